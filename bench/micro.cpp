// SPDX-License-Identifier: Apache-2.0
// Microbenchmarks of the work done per input line: scanning each line
// format, deciding typical pairs, and formatting a result table.
#include <benchmark/benchmark.h>

#include <string_view>

#include "decide/tfo_decision.h"
#include "print/table.h"
#include "read/reader.h"

namespace {

// Times one stage of the line work per benchmark, on the line that BENCHMARK_CAPTURE hands it. The
// two text stages, recognise and scan, start from the raw line in every iteration. decide and
// formatTable get their pair from pairOf before the loop, so reading the text is not part of their
// times.
void recognise(benchmark::State& state, std::string_view line) {
  tfo::TfoConfig config{};
  for (auto _ : state) {
    tfo::LineContext context;
    benchmark::DoNotOptimize(tfo::recogniseLine(line, &context, &config));
    // Nothing here reads config, so this makes the compiler treat its stores as observed.
    benchmark::ClobberMemory();
  }
}
BENCHMARK_CAPTURE(recognise, four_items, "FR_AMR      12                       HR_AMR     10\n");
BENCHMARK_CAPTURE(recognise, seven_items,
                  "UMTS_AMR_2  1                        HR_AMR     ---x-x-x --xxxxxx 3 n\n");
BENCHMARK_CAPTURE(recognise, ten_items,
                  "FR_AMR      x--x-x-x xxxxxxxx 4 y    HR_AMR     ---x-x-x --xxxxxx 3 n\n");
BENCHMARK_CAPTURE(recognise, refused, "FR_AMR 1 FR_AMR\n");

void scan(benchmark::State& state, std::string_view line) {
  // Reused by all iterations, unlike the context, which starts fresh in each.
  tfo::ScannedLine scanned;
  for (auto _ : state) {
    tfo::LineContext context;
    tfo::scanLine(line, &context, &scanned);
    benchmark::DoNotOptimize(scanned);
  }
}
BENCHMARK_CAPTURE(scan, four_items, "FR_AMR      12                       HR_AMR     10\n");
BENCHMARK_CAPTURE(scan, seven_items,
                  "UMTS_AMR_2  1                        HR_AMR     ---x-x-x --xxxxxx 3 n\n");
BENCHMARK_CAPTURE(scan, ten_items,
                  "FR_AMR      x--x-x-x xxxxxxxx 4 y    HR_AMR     ---x-x-x --xxxxxx 3 n\n");
// The items of four_items with single spaces, so the two differ in the cost of the padding.
BENCHMARK_CAPTURE(scan, short_four, "FR_AMR 12 HR_AMR 10\n");

// Drops the result of recogniseLine, so the line must be one it accepts.
tfo::TfoConfig pairOf(std::string_view line) {
  tfo::TfoConfig config{};
  tfo::LineContext context;
  tfo::recogniseLine(line, &context, &config);
  return config;
}

void decide(benchmark::State& state, std::string_view line) {
  const tfo::TfoConfig pair = pairOf(line);
  for (auto _ : state) {
    // decideTfo writes into its argument; a new copy gives each iteration the same undecided pair,
    // at the price of timing the copy.
    tfo::TfoConfig config = pair;
    tfo::DecisionNotes notes;
    benchmark::DoNotOptimize(tfo::decideTfo(notes, &config));
    benchmark::DoNotOptimize(config);
  }
}
BENCHMARK_CAPTURE(decide, amr_both_adapt, "FR_AMR 11 FR_AMR 13");
BENCHMARK_CAPTURE(decide, amr_fr_hr, "FR_AMR x--x-x-x xxxxxxxx 4 y HR_AMR ---x-x-x --xxxxxx 3 n");
BENCHMARK_CAPTURE(decide, umts_amr, "UMTS_AMR 11 UMTS_AMR_2 13");
BENCHMARK_CAPTURE(decide, amr_wb, "UMTS_AMR_WB 3 UMTS_AMR_WB 5");

void formatTable(benchmark::State& state, std::string_view line) {
  tfo::TfoConfig config = pairOf(line);
  tfo::DecisionNotes notes;
  // Decided once, untimed, because the table shows the sets that the decision fills in.
  tfo::decideTfo(notes, &config);
  char table[tfo::largestTable];
  for (auto _ : state) {
    benchmark::DoNotOptimize(tfo::formatTable(&config, table));
    benchmark::DoNotOptimize(table);
  }
}
BENCHMARK_CAPTURE(formatTable, amr, "FR_AMR 11 FR_AMR 13");
BENCHMARK_CAPTURE(formatTable, amr_wb, "UMTS_AMR_WB 3 UMTS_AMR_WB 5");

}  // namespace

// Defines main, so an executable can hold this only once.
BENCHMARK_MAIN();
