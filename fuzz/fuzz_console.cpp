// The whole console path (read, recognise, fill, decide, print) on arbitrary
// bytes: it must end normally, with no line that no input may cause.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "invariants.h"
#include "tfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string out, err;
  const int status = tfo::runConsoleOnText({reinterpret_cast<const char*>(data), size}, &out, &err);
  const std::string problem = tfo::forbiddenErrorIn(err);
  constexpr std::string_view banner = "Exiting TFO Morvandelix";
  if (status != 0 || !problem.empty() || out.find(banner) == std::string::npos) {
    std::fprintf(stderr, "status %d: %s\n", status, problem.c_str());
    std::abort();
  }
  return 0;
}
