// SPDX-License-Identifier: Apache-2.0
// Runs on many threads at once give what one thread gives: the library keeps
// no state of its own. Run under ThreadSanitizer too.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "tfo/tfo.h"

namespace tfo {
namespace {

// Each test first takes a result on the calling thread, then repeats the work on several threads
// and compares. Console runs are compared by their output, error text and status; decisions by
// verdict, trace and table text; script parts by the text of their records. Each thread writes
// only to an element that is its own at the time, in a vector sized before the threads start, so
// the tests need no lock. The results are read after the joins.
struct RunOutput {
  std::string out, err, merged;
  int status = 0;
};

// The second run passes one string as both output and error, so merged also records the order in
// which the two streams were written. Its status is dropped; the one kept is from the first run.
RunOutput runOnce(const std::string& input, const ConsoleOptions& options) {
  RunOutput run;
  run.status = runConsoleOnText(input, &run.out, &run.err, options);
  static_cast<void>(runConsoleOnText(input, &run.merged, &run.merged, options));
  return run;
}

// Eight different runs: the modes of the console, each on its own input.
TEST(Threads, ConsoleRunsOnManyThreadsGiveWhatOneGives) {
  const std::string lines =
      "FR_AMR 11 FR_AMR 13\nbad\nUMTS_AMR 11 UMTS_AMR_2 13\n; note\nHR_AMR 7 HR_AMR 1\n"
      "UMTS_AMR-WB 3 UMTS_AMR-WB 5\nFR_AMR x--x-x-x xxxxxxxx 4 y HR_AMR ---x-x-x --xxxxxx 3 n\n";
  struct Job {
    std::string input;
    ConsoleOptions options;
  };
  std::vector<Job> jobs;
  for (int i = 0; i < 8; ++i) {
    // Job i starts with i + 1 empty lines, so no two inputs are equal and the same script line has
    // a different number in each job.
    Job job{std::string(static_cast<std::size_t>(i + 1), '\n') + lines, {}};
    for (int repeat = 0; repeat < 40; ++repeat) job.input += lines;
    // Explaining overlaps the other modes: job 3 explains with JSON and job 5 with suggestions,
    // while job 0 keeps the defaults.
    job.options.explain = i % 2 == 1;
    job.options.batch = i == 2;
    job.options.format = i == 3   ? RecordFormat::json
                         : i == 4 ? RecordFormat::csv
                                  : job.options.format;
    job.options.suggest = i == 5;
    job.options.strict = i == 6;
    jobs.push_back(job);
  }
  std::vector<RunOutput> alone;
  for (const Job& job : jobs) alone.push_back(runOnce(job.input, job.options));
  std::vector<RunOutput> together(jobs.size());
  std::vector<std::thread> threads;
  // The index is captured by value, since the loop changes it while earlier threads may still be
  // running.
  for (std::size_t i = 0; i < jobs.size(); ++i)
    threads.emplace_back([&, i] { together[i] = runOnce(jobs[i].input, jobs[i].options); });
  for (std::thread& thread : threads) thread.join();
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    EXPECT_EQ(together[i].out, alone[i].out) << "run " << i;
    EXPECT_EQ(together[i].err, alone[i].err) << "run " << i;
    EXPECT_EQ(together[i].merged, alone[i].merged) << "run " << i;
    EXPECT_EQ(together[i].status, alone[i].status) << "run " << i;
    // Two empty outputs would also compare equal, so each run must have printed something.
    EXPECT_FALSE(alone[i].out.empty()) << "run " << i;
  }
  EXPECT_EQ(alone[6].status, 65);  // strict, with refused lines
}

// Decisions with traces and suggestion searches on many threads at once.
TEST(Threads, DecisionsOnManyThreads) {
  const LineOutcome line = readLine("UMTS_AMR 4 UMTS_AMR_2 -x-----x xxxxxxxx 2 n");
  ASSERT_EQ(line.kind, LineKind::accepted);
  DecisionTrace expectedTrace;
  const Decision expected = decidePair(line.pair, &expectedTrace);
  const Suggestions expectedFound = suggestChanges(line.pair, line.forms, SearchSides::both);
  std::vector<int> agreed(8, 0);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < agreed.size(); ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 20; ++i) {
        DecisionTrace trace;
        const Decision decision = decidePair(line.pair, &trace);
        const Suggestions found = suggestChanges(line.pair, line.forms, SearchSides::both);
        // A slot reaches 20 only if each round of its thread matched in full.
        if (decision.verdict == expected.verdict && trace.text() == expectedTrace.text() &&
            decision.tableText() == expected.tableText() &&
            found.searched == expectedFound.searched &&
            found.suggestions.size() == expectedFound.suggestions.size())
          ++agreed[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int count : agreed) EXPECT_EQ(count, 20);
}

// The parts of one script, decided on many threads at once as the Python
// module decides them, give the records of one run over the whole.
TEST(Threads, PartsOfOneScriptOnManyThreads) {
  // The fields are copied into a string of its own for each record; a record without a pair gives
  // its note in place of a verdict.
  struct Said final : RecordSink {
    std::vector<std::string> records;
    void take(const RunRecord& r) override {
      std::string said = std::to_string(r.line) + ":" + std::to_string(r.column) + " ";
      said.append(r.input).append(" ").append(refusalId(r.refusal)).append(" ");
      said.append(r.pair != nullptr ? verdictId(r.verdict) : r.note);
      records.push_back(said);
    }
  };
  // The explicit length of 9 keeps the text that begins with a NUL, which would otherwise end the
  // string at once.
  const std::vector<std::string> some = {
      "FR_AMR 11 FR_AMR 13",
      "bad",
      "; note",
      std::string("\0 goes on", 9),
      "UMTS_AMR-WB 3 UMTS_AMR-WB 5 #cell",
      "FR_AMX 1 HR_AMR 1",
      std::string(300, 'x'),
      "FR_AMR x--x-x-x xxxxxxxx 4 y HR_AMR ---x-x-x --xxxxxx 3 n",
      ""};
  std::vector<std::string> lines;
  // 7 and 9 share no factor, so any nine lines in a row hold every sample once, in the order 0, 7,
  // 5, 3, 1, 8, 6, 4, 2.
  for (int i = 0; i < 3000; ++i) lines.push_back(some[static_cast<std::size_t>(i * 7 % 9)]);
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  Said whole;
  runConsoleRecords(text, &whole, nullptr);
  // The views point into lines, which must stay unchanged until the threads are joined.
  const std::vector<std::string_view> views(lines.begin(), lines.end());
  constexpr std::size_t partLines = 97;
  // Rounded up: 3000 lines in parts of 97 give 31 parts, the last with 90 lines.
  const std::size_t partCount = (views.size() + partLines - 1) / partLines;
  std::vector<Said> parts(partCount);
  std::atomic<std::size_t> next{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      // The atomic counter hands out each part once; a thread stops at its first number past the
      // end.
      for (std::size_t p; (p = next.fetch_add(1)) < partCount;) {
        const std::size_t begin = p * partLines;
        const std::size_t end = std::min(views.size(), begin + partLines);
        // The part is given as a range within all the lines, because the records carry line
        // numbers that must match those of the whole run.
        runConsoleRecords({views.data(), views.size(), begin, end}, &parts[p]);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::vector<std::string> joined;
  // Joined by part number, not by the order in which the threads finished.
  for (const Said& part : parts)
    joined.insert(joined.end(), part.records.begin(), part.records.end());
  EXPECT_GT(whole.records.size(), 2000u);
  EXPECT_EQ(joined, whole.records);
}

}  // namespace
}  // namespace tfo
