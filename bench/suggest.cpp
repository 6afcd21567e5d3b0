// SPDX-License-Identifier: Apache-2.0
// The search for suggested changes: one side and both sides, for pairs whose
// sides hold few and many configurations.
#include <benchmark/benchmark.h>

#include <string_view>

#include "tfo/tfo.h"

namespace {

void suggest(benchmark::State& state, std::string_view line, tfo::SearchSides sides) {
  const tfo::LineOutcome pair = tfo::readLine(line);
  for (auto _ : state) benchmark::DoNotOptimize(tfo::suggestChanges(pair.pair, pair.forms, sides));
}
// Preferred numbers: a few dozen configurations a side.
BENCHMARK_CAPTURE(suggest, preferred_one_side, "HR_AMR 3 FR_AMR 12", tfo::SearchSides::local)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(suggest, preferred_both_sides, "FR_AMR 11 HR_AMR 1", tfo::SearchSides::both)
    ->Unit(benchmark::kMicrosecond);
// The largest search: every mode supported and MACS 8 on both sides, 510 a side.
constexpr std::string_view widest =
    "UMTS_AMR x------- xxxxxxxx 8 n UMTS_AMR_2 xx------ xxxxxxxx 8 n";
BENCHMARK_CAPTURE(suggest, widest_one_side, widest, tfo::SearchSides::distant)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(suggest, widest_both_sides, widest, tfo::SearchSides::both)
    ->Unit(benchmark::kMillisecond);

}  // namespace
