// SPDX-License-Identifier: Apache-2.0
// The C interface from many threads at once, as ThreadSanitizer watches it:
// each thread decides lines, runs a script and searches suggestions, making
// and freeing handles while the others do, and gets what one thread alone
// gets.
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "tfo/tfo_c.h"

namespace {

constexpr const char* lines[] = {
    "FR_AMR 12 HR_AMR 10",      "UMTS_AMR_2 x--x-x-x xxxxxxxx 4 y UMTS_AMR_2 1",
    "OFR_AMR-WB 0 FR_AMR-WB 2", "FR_AMR 16 FR_AMR 1",
    "GSM_EFR 1 GSM_FR 2",
};
constexpr const char* script = "FR_AMR 12 HR_AMR 10\nUMTS_AMR 1 UMTS_AMR 2\nbad\n";

// What one thread sees: every result and output in one text.
std::string work() {
  std::string seen;
  for (const char* line : lines) {
    tfo_result r;
    if (tfo_decide_line(line, std::strlen(line), &r) != TFO_OK) return "decide failed";
    const char* verdict = "";
    if (r.verdict != TFO_NONE) tfo_name(TFO_NAMES_VERDICT, r.verdict, &verdict);
    seen +=
        std::string(verdict) + " " + std::to_string(r.kind) + " " + std::to_string(r.iacs) + "\n";
    tfo_suggestions* found = nullptr;
    if (tfo_suggest(line, std::strlen(line), TFO_SIDES_BOTH, 3, &found) == TFO_OK) {
      std::size_t count = 0;
      tfo_suggestions_count(found, &count);
      for (std::size_t i = 0; i < count; ++i) {
        tfo_suggestion s;
        tfo_suggestion_at(found, i, &s);
        seen += std::string(s.line) + "\n";
      }
      if (tfo_suggestions_free(found) != TFO_OK) return "free failed";
    }
  }
  tfo_options options{};
  options.format = TFO_FORMAT_CSV;
  tfo_run* run = nullptr;
  if (tfo_run_script(script, std::strlen(script), &options, &run) != TFO_OK) return "run failed";
  const char* text = nullptr;
  tfo_run_output(run, TFO_STDOUT, &text, nullptr);
  seen += text;
  tfo_run_output(run, TFO_STDERR, &text, nullptr);
  seen += text;
  if (tfo_run_free(run) != TFO_OK) return "free failed";
  return seen;
}

}  // namespace

int main() {
  const std::string alone = work();
  std::vector<std::string> seen(16);
  std::vector<std::thread> threads;
  for (std::string& s : seen) {
    threads.emplace_back([&s] {
      for (int round = 0; round < 4; ++round) s = work();
    });
  }
  for (std::thread& t : threads) t.join();
  for (const std::string& s : seen) {
    if (s != alone) {
      std::fprintf(stderr, "a thread saw:\n%s\nwhere one alone sees:\n%s\n", s.c_str(),
                   alone.c_str());
      return 1;
    }
  }
  std::printf("%zu threads agree\n", seen.size());
  return 0;
}
