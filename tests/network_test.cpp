// SPDX-License-Identifier: Apache-2.0
// The network report against the plain way: every change of every name
// tried on every ordered pair of names, its records against the tool's own
// for the lines they describe, and the same report on any number of threads.
#include "tfo/network.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "decide/network_search_threads.h"
#include "decide/side_candidates.h"
#include "read/inventory.h"

namespace tfo {
namespace {

// A made-up inventory of a few configurations of AMR and GSM types, some
// shared by several names, and its traffic when asked.
std::string madeInventory(unsigned seed, bool traffic, std::string* calls) {
  std::mt19937 draw(seed);
  const std::vector<std::string> sides = {"FR_AMR 12",
                                          "FR_AMR 1",
                                          "HR_AMR 10",
                                          "HR_AMR 3",
                                          "UMTS_AMR_2 1",
                                          "FR_AMR x--x-x-x xxxxxxxx 4 y",
                                          "FR_AMR x--x-x-x xxxxxxxx 4 n",
                                          "UMTS_AMR_2 x------- xxxxxxxx 1 n",
                                          "GSM_EFR 1",
                                          "OHR_AMR 1"};
  std::string inventory;
  // From 7 to 10 names draw from ten sides with repeats allowed, so two names can land on the same
  // configuration.
  const int names = 7 + static_cast<int>(draw() % 4);
  for (int n = 0; n < names; ++n) {
    inventory += "n" + std::to_string(n) + ' ' + sides[draw() % sides.size()] +
                 " calls=" + std::to_string(1 + draw() % 40) + '\n';
  }
  // Traffic is drawn after the inventory is complete, so a seed gives the same names and sides
  // with traffic or without. About one ordered pair in three gets a line, a name with itself
  // included, and the count may be 0.
  if (traffic) {
    for (int a = 0; a < names; ++a)
      for (int b = 0; b < names; ++b)
        if (draw() % 3 == 0)
          *calls += "n" + std::to_string(a) + " n" + std::to_string(b) + ' ' +
                    std::to_string(draw() % 20) + '\n';
  }
  return inventory;
}

TEST(Network, AnyNumberOfThreadsGivesTheSameReport) {
  std::string calls;
  const std::string text = madeInventory(3, true, &calls);
  std::string reports[3];
  for (unsigned jobs : {1u, 2u, 7u}) {
    NetworkOptions options;
    options.jobs = jobs;
    const NetworkReport report = networkReport(text, "inv", calls, "calls", options);
    // The runs with 1, 2 and 7 threads fill places 0, 1 and 2. Both formats are joined, so a
    // difference in either one shows.
    reports[jobs == 1   ? 0
            : jobs == 2 ? 1
                        : 2] = networkText(report, RecordFormat::json, "inv") +
                               networkText(report, RecordFormat::text, "inv");
  }
  EXPECT_EQ(reports[0], reports[1]);
  EXPECT_EQ(reports[0], reports[2]);
}

// The pairs' records are made in slices on several threads and handed on
// in order: the same text as made on one, each piece whole.
TEST(Network, RecordsWrittenOnThreadsComeInOrder) {
  std::string text;
  for (int n = 0; n < 130; ++n) {  // 130 distinct sides: some slices of rows each
    std::string acs;
    for (int mode = 0; mode < 8; ++mode) acs += ((n + 1) >> mode & 1) != 0 ? 'x' : '-';
    text += "n" + std::to_string(n) + " UMTS_AMR_2 " + acs + " xxxxxxxx 8 " + "yn"[n % 2] +
            " calls=" + std::to_string(1 + n % 7) + '\n';
  }
  NetworkOptions options;
  options.limit = 1;
  const NetworkReport report = networkReport(text, "inv", "", "", options);
  ASSERT_EQ(report.configurations.size(), 130u);
  for (const RecordFormat format : {RecordFormat::json, RecordFormat::csv}) {
    const std::string whole = networkText(report, format, "inv");
    for (const unsigned jobs : {2u, 5u}) {
      std::string pieces;
      writeNetworkText(
          report, format, "inv",
          [](void* context, std::string_view piece) {
            static_cast<std::string*>(context)->append(piece);
          },
          &pieces, jobs);
      EXPECT_EQ(pieces, whole) << jobs;
    }
  }
}

// The workers run each item of each piece once, on threads numbered below
// their count, piece after piece; work that shares out more runs it itself.
TEST(Network, WorkersRunEachItemOnce) {
  for (const unsigned jobs : {1u, 2u, 4u, 9u}) {
    Workers workers(jobs);
    ASSERT_GE(workers.count(), 1u);
    ASSERT_LE(workers.count(), std::max(jobs, 1u));
    for (const std::size_t count : {0u, 1u, 2u, 3u, 100u, 5000u}) {
      std::vector<int> runs(count, 0);
      std::vector<unsigned> by(count, 0);
      onThreads(workers, count, [&](std::size_t i, unsigned t) { ++runs[i], by[i] = t; });
      EXPECT_EQ(std::count(runs.begin(), runs.end(), 1), static_cast<long>(count)) << jobs;
      for (const unsigned t : by) EXPECT_LT(t, workers.count());
    }
    std::vector<int> inner(64 * 64, 0);
    onThreads(workers, 64, [&](std::size_t i, unsigned) {
      onThreads(workers, 64, [&](std::size_t j, unsigned t) {
        EXPECT_EQ(t, 0u);  // on the thread that was given i
        ++inner[i * 64 + j];
      });
    });
    EXPECT_EQ(std::count(inner.begin(), inner.end(), 1), 64 * 64) << jobs;
  }
}

// The search says how far it has come, now and then, from 0 to 1, never back.
TEST(Network, ProgressGoesFromStartToEnd) {
  // As 3 and 16 share no factor, the 48 names get 48 different sides: numbers 0, 16 and 32 all
  // have configuration 0, but of three different types.
  std::string text;
  const char* types[] = {"FR_AMR", "UMTS_AMR_2", "OHR_AMR"};
  for (int n = 0; n < 48; ++n)
    text += "n" + std::to_string(n) + ' ' + types[n % 3] + ' ' + std::to_string(n % 16) + '\n';
  std::vector<double> said;
  NetworkOptions options;
  options.limit = 2;
  options.context = &said;
  // The lambda captures nothing, so the list it fills reaches it through the context pointer and
  // must outlive the call.
  options.progress = [](void* context, double done) {
    static_cast<std::vector<double>*>(context)->push_back(done);
  };
  static_cast<void>(networkReport(text, "inv", {}, {}, options));
  // An assertion, since the first and last values are read below.
  ASSERT_GT(said.size(), 2u);
  // Equal neighbours pass: progress may stand still but not fall.
  EXPECT_TRUE(std::is_sorted(said.begin(), said.end()));
  EXPECT_GE(said.front(), 0.0);
  EXPECT_LE(said.back(), 1.0);
  EXPECT_GT(said.back(), 0.9);
}

// A pair's record holds the fields of the tool's record of its line, but
// for where the line is.
TEST(Network, APairsRecordIsTheToolsRecordOfItsLine) {
  const std::string text =
      "a FR_AMR 12\nb UMTS_AMR_2 x------- xxxxxxxx 1 n\nc GSM_EFR 1\nd FR_AMR-WB 0\n"
      "e FR_AMR x--x-x-x xxxxxxxx 4 y\n";
  const NetworkReport report = networkReport(text, "inv");
  const std::string records = networkText(report, RecordFormat::json, "inv");
  std::size_t at = 0;
  const std::size_t count = report.configurations.size();
  for (std::size_t i = 0; i < count * count; ++i) {
    const NetworkPair pair = report.pair(i / count, i % count);
    const std::size_t end = records.find('\n', at);
    const std::string record = records.substr(at, end - at);
    at = end + 1;
    const std::size_t input = record.find(",\"input\":");
    const std::size_t names = record.find(",\"local_names\":");
    ASSERT_NE(names, std::string::npos);
    if (pair.line.empty()) {  // an explicit local side beside an AMR-WB side: no line gives it
      EXPECT_NE(record.find("\"kind\":\"not_possible\""), std::string::npos) << record;
      EXPECT_NE(record.find("\"note\":\"no console line gives this pair"), std::string::npos)
          << record;
      continue;
    }
    std::string out, err;
    ConsoleOptions options;
    options.format = RecordFormat::json;
    runConsoleOnText(pair.line + "\n", &out, &err, options);
    const std::size_t toolInput = out.find(",\"input\":");
    EXPECT_EQ(record.substr(input, names - input),
              out.substr(toolInput, out.size() - 2 - toolInput))
        << pair.line;
  }
}

// The records a NetworkPairSink is handed are those the report writes, and
// those that its JSON pair records give again when read back as records:
// input, sides, forms, verdict and note, pair by pair, those that no line
// gives among them.
TEST(Network, PairRecordsAreHandedAsWrittenAndReadBackAsTheyWere) {
  const std::string text =
      "a FR_AMR 12\nb UMTS_AMR_2 x------- xxxxxxxx 1 n\nc GSM_EFR 1\nd FR_AMR-WB 1\n"
      "e FR_AMR x--x-x-x xxxxxxxx 4 y\nf GSM_FR -------- -------- 1 n\ng OFR_AMR-WB 3\n";
  const NetworkReport report = networkReport(text, "inv");
  struct Kept {
    long line;
    std::string input, note;
    std::array<int, 10> sides;
    std::array<SideForm, 2> forms;
    Verdict verdict;
  };
  struct Keep final : NetworkPairSink, RecordSink {
    std::vector<Kept> kept;
    std::vector<NetworkPair> pairs;
    void take(const RunRecord& r) override {
      ASSERT_NE(r.pair, nullptr) << r.input;
      std::array<int, 10> sides{};
      for (const Side which : {Side::local, Side::distant}) {
        const PairSide s = side(*r.pair, which);
        const std::size_t at = which == Side::local ? 0 : 5;
        sides[at] = s.type, sides[at + 1] = s.acs, sides[at + 2] = s.scs;
        sides[at + 3] = s.macs, sides[at + 4] = s.om;
      }
      kept.push_back(
          {r.line, std::string(r.input), std::string(r.note), sides, r.forms, r.verdict});
    }
    void take(const RunRecord& r, const NetworkPair& pair) override {
      take(r);
      pairs.push_back(pair);
    }
  } handed, readBack;
  networkPairRecords(report, "inv", &handed);
  const std::size_t count = report.configurations.size();
  ASSERT_EQ(handed.kept.size(), count * count);
  // The report's pairs in its order, each with the verdict the report gives it.
  std::size_t noLine = 0;
  for (std::size_t i = 0; i < handed.kept.size(); ++i) {
    const NetworkPair pair = report.pair(i / count, i % count);
    EXPECT_EQ(handed.pairs[i].local, pair.local);
    EXPECT_EQ(handed.pairs[i].distant, pair.distant);
    EXPECT_EQ(handed.kept[i].verdict, pair.verdict);
    EXPECT_EQ(handed.kept[i].line, static_cast<long>(i + 1));
    if (pair.line.empty()) {
      ++noLine;
      EXPECT_TRUE(handed.kept[i].forms[1].preferred) << handed.kept[i].input;
      EXPECT_FALSE(handed.kept[i].note.empty());
    } else {
      EXPECT_EQ(handed.kept[i].input, pair.line);
      EXPECT_TRUE(handed.kept[i].note.empty());
    }
  }
  EXPECT_EQ(noLine, 2u * 3u);  // b, e, f beside d and g
  // The JSON pair records read back as records.
  const std::string records = networkText(report, RecordFormat::json, "inv");
  std::string pairs;
  for (std::size_t at = 0, end; (end = records.find('\n', at)) != std::string::npos; at = end + 1)
    if (records.compare(at, 16, "{\"record\":\"pair\"") == 0)
      pairs += records.substr(at, end - at + 1);
  ConsoleOptions options;
  options.inputFormat = RecordFormat::json;
  std::string err;
  EXPECT_EQ(runConsoleRecords(pairs, &readBack, &err, options), 0) << err;
  ASSERT_EQ(readBack.kept.size(), handed.kept.size()) << err;
  for (std::size_t i = 0; i < handed.kept.size(); ++i) {
    const Kept& a = handed.kept[i];
    const Kept& b = readBack.kept[i];
    EXPECT_EQ(a.line, b.line);
    EXPECT_EQ(a.input, b.input);
    EXPECT_EQ(a.note, b.note) << a.input;
    EXPECT_EQ(a.sides, b.sides) << a.input;
    for (std::size_t s = 0; s < 2; ++s) {
      EXPECT_EQ(a.forms[s].preferred, b.forms[s].preferred) << a.input;
      if (a.forms[s].preferred) {
        EXPECT_EQ(a.forms[s].number, b.forms[s].number) << a.input;
      }
    }
    EXPECT_EQ(a.verdict, b.verdict) << a.input;
  }
}

}  // namespace
}  // namespace tfo
