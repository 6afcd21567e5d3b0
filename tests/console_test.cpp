// SPDX-License-Identifier: Apache-2.0
// The console on the process's own streams: no heap allocation per line,
// in any mode; a run's buffers are allocated once.
#include "console/console.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "print/texts.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace tfo {
namespace {

struct FileRun {
  long allocations;
  off_t outputSize;
};

// Runs the console with standard input from a file of the given text,
// standard output to a file and standard error to /dev/null.
FileRun runOnFiles(const std::string& input, const RunSettings& settings = {}) {
  char inPath[] = "/tmp/tfo-console-in-XXXXXX";
  char outPath[] = "/tmp/tfo-console-out-XXXXXX";
  const int in = mkstemp(inPath);
  const int out = mkstemp(outPath);
  EXPECT_EQ(write(in, input.data(), input.size()), static_cast<ssize_t>(input.size()));
  lseek(in, 0, SEEK_SET);
  const int null = open("/dev/null", O_WRONLY);
  const int savedIn = dup(0), savedOut = dup(1), savedErr = dup(2);
  dup2(in, 0);
  dup2(out, 1);
  dup2(null, 2);
  const long before = allocations.load();
  int status;
  {
    Output output;
    output.toStandardStreams("tfo", nullptr);
    status = Console(settings, output).run();
  }
  const long made = allocations.load() - before;
  dup2(savedIn, 0);
  dup2(savedOut, 1);
  dup2(savedErr, 2);
  const off_t size = lseek(out, 0, SEEK_END);
  for (int fd : {savedIn, savedOut, savedErr, null, in, out}) close(fd);
  unlink(inPath);
  unlink(outPath);
  EXPECT_EQ(status, 0);
  return {made, size};
}

TEST(Console, NoHeapAllocationPerLine) {
  const std::string lines =
      "; comment\n"
      "FR_AMR x--x-x-x xxxxxxxx 4 y HR_AMR ---x-x-x --xxxxxx 3 n\n"
      "UMTS_AMR 11 UMTS_AMR_2 13\n"
      "UMTS_AMR-WB 5 FR_AMR-WB 0\n"
      "FR_AMR 11 FR_AMR 13\n"
      "GSM_EFR 1 GSM_EFR 1\n"
      "bad line\n"
      "HR_AMR 7 HR_AMR 1\n"
      "h\n"
      "\n";
  std::string many;
  for (int i = 0; i < 2000; ++i) many += lines;
  // A run allocates its three buffers (output, messages, input) once.
  const FileRun few = runOnFiles(lines);
  const FileRun lots = runOnFiles(many);
  EXPECT_LE(few.allocations, 3);
  EXPECT_EQ(lots.allocations, few.allocations);
  // The second run really read its lines: all but the help text, the first
  // prompt and the banner repeat.
  const off_t fixed = static_cast<off_t>(helpText.size() + promptText.size() + bannerText.size());
  EXPECT_EQ(lots.outputSize - fixed, 2000 * (few.outputSize - fixed));

  // Nor in batch mode, nor for CSV and JSON records (whose fixed pieces are
  // made once, at the start), with warnings on.
  for (RecordFormat format : {RecordFormat::text, RecordFormat::csv, RecordFormat::json}) {
    RunSettings settings;
    settings.options.batch = true;
    settings.options.format = format;
    const std::string extra = many + "FR_AMR 1 FR_AMR 1 and more\n";
    const FileRun once = runOnFiles(lines, settings);
    const FileRun batch = runOnFiles(extra, settings);
    EXPECT_EQ(batch.allocations, once.allocations) << static_cast<int>(format);
    if (format == RecordFormat::text) {
      EXPECT_EQ(batch.allocations, few.allocations);
    }
    EXPECT_GT(batch.outputSize, 2000 * 5 * 60) << static_cast<int>(format);
  }
}

}  // namespace
}  // namespace tfo
