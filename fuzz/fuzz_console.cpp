// SPDX-License-Identifier: Apache-2.0
// The whole console path (read, recognise, fill, decide, print), plain and
// with traces, on arbitrary bytes: it must end normally, with no line that no
// input may cause.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "invariants.h"
#include "tfo/tfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // The plain console, then the same with each decision's trace.
  for (bool explain : {false, true}) {
    std::string out, err;
    const int status = tfo::runConsoleOnText(input, &out, &err, {.explain = explain});
    const std::string problem = tfo::forbiddenErrorIn(err);
    constexpr std::string_view banner = "Exiting TFO Morvandelix";
    if (status != 0 || !problem.empty() || out.find(banner) == std::string::npos) {
      std::fprintf(stderr, "explain %d, status %d: %s\n", explain, status, problem.c_str());
      std::abort();
    }
  }
  return 0;
}
