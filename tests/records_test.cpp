// SPDX-License-Identifier: Apache-2.0
// The fast writer of line records against the general one, record by
// record, in both formats: on lines drawn from the input's words, on the
// reference vectors and on hostile bytes. Records read back where they lie
// in the input's buffer, or from a pipe in pieces, against the same records
// read from memory.
#include "print/records.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "console/console.h"
#include "console/vectors.h"
#include "output/output.h"
#include "print/record_pieces.h"
#include "tfo/console.h"

namespace tfo {
namespace {

// Writes each record both ways and keeps the first that differs.
class BothWriters final : public RecordSink {
 public:
  explicit BothWriters(RecordFormat format) : format_(format), pieces_(format) {}

  void take(const RunRecord& record) override {
    std::string fast, general, errors;
    Output fastOutput, generalOutput;
    fastOutput.toMemory(&fast, &errors);
    generalOutput.toMemory(&general, &errors);
    const bool wroteFast = writeRecordFast(fastOutput, pieces_, record);
    writeRecord(generalOutput, format_, record, false);
    fastOutput.flush();
    generalOutput.flush();
    ++records;
    if (!wroteFast) return;  // left to the general writer, as the console does
    ++fastRecords;
    if (fast != general && !firstDifference)
      firstDifference =
          "line " + std::to_string(record.line) + ":\n fast:    " + fast + "\n general: " + general;
  }

  long records = 0, fastRecords = 0;
  std::optional<std::string> firstDifference;

 private:
  RecordFormat format_;
  RecordPieces pieces_;
};

// Lines of the input's words, numbers and sets in any order, with labels,
// CRs, long lines and bytes that are no UTF-8 among them.
std::string drawnLines(std::uint32_t seed, int count) {
  static constexpr std::string_view words[] = {
      "FR_AMR", "HR_AMR",   "UMTS_AMR2", "UMTS_AMR", "FR_AMR-WB", "OFR_AMR-WB", "OHR_AMR-WB",
      "GSM_FR", "GSM_EFR",  "12",        "10",       "1",         "0",          "15",
      "99",     "-3",       "x--x-x-x",  "xxxxxxxx", "-x--xx-x",  "x-x-x",      "xxxxx",
      "4",      "2",        "y",         "n",        "#cell 7",   "spare",      "\"q\"",
      "a,b",    "\xe2\x82", "\xff",      "\t",       "\r",        "\\",         "\x1b]0;X\a"};
  std::mt19937 draw(seed);
  std::string script;
  for (int i = 0; i < count; ++i) {
    const int size = 1 + static_cast<int>(draw() % 12);
    for (int w = 0; w < size; ++w) {
      if (w != 0) script += ' ';
      script += words[draw() % std::size(words)];
    }
    if (draw() % 50 == 0) script += std::string(250 + draw() % 300, 'x');
    script += draw() % 10 == 0 ? "\r\n" : "\n";
  }
  return script;
}

std::string hostileBytes(std::uint32_t seed, std::size_t size) {
  std::mt19937 draw(seed);
  std::string script(size, '\0');
  for (char& c : script) {
    c = static_cast<char>(draw() % 7 == 0 ? '\n' : draw() % 256);
    if (c == 'e') c = 'E';  // no line that ends the run
  }
  return script;
}

void expectWritersAgree(std::string_view script, std::string_view what) {
  for (const RecordFormat format : {RecordFormat::json, RecordFormat::csv}) {
    BothWriters both(format);
    std::string errors;
    static_cast<void>(runConsoleRecords(script, &both, &errors));
    EXPECT_FALSE(both.firstDifference) << what << ": " << *both.firstDifference;
    EXPECT_GT(both.records, 100) << what;
    EXPECT_GT(both.fastRecords, both.records / 2) << what;
  }
}

TEST(LineRecords, TheFastWriterIsTheGeneralOneOnDrawnLines) {
  expectWritersAgree(drawnLines(42, 20000), "drawn lines");
}

TEST(LineRecords, TheFastWriterIsTheGeneralOneOnTheVectors) {
  std::string vectors;
  for (std::uint64_t seed = 1; seed <= 8; ++seed) vectors += vectorScript(seed);
  expectWritersAgree(vectors, "vectors");
}

TEST(LineRecords, TheFastWriterIsTheGeneralOneOnHostileBytes) {
  expectWritersAgree(hostileBytes(7, 200000), "hostile bytes");
}

// Each occurrence of a name replaced by another.
std::string renamed(std::string text, const std::string& name, std::string_view as) {
  for (std::size_t at = 0; (at = text.find(name, at)) != std::string::npos; at += as.size())
    text.replace(at, name.size(), as);
  return text;
}

// tfo's own records of a script, each tenth mutated: bytes that end or open
// a string, a key or a number put in, taken out or changed, some records cut
// short; after each hundredth a record of 60 to 90 KiB, in lines for CSV (a
// quoted field), in one for JSON; the last one without its line end.
std::string mutatedRecords(const std::string& script, RecordFormat format, std::uint32_t seed) {
  ConsoleOptions options;
  options.format = format;
  std::string records, err;
  runConsoleOnText(script, &records, &err, options);
  static constexpr std::string_view bytes = "\"\\,:{}[]0123456789.eE-+ \t\r\nnultrfase#;x\x01\xC3";
  std::mt19937 draw(seed);
  std::string mutated;
  for (std::size_t at = 0, end; (end = records.find('\n', at)) != std::string::npos; at = end + 1) {
    std::string record = records.substr(at, end + 1 - at);
    if (draw() % 10 == 0) {
      for (unsigned n = 1 + draw() % 3; n > 0 && !record.empty(); --n) {
        const std::size_t place = draw() % record.size();
        const char byte = bytes[draw() % bytes.size()];
        switch (draw() % 4) {
          case 0: record.insert(place, 1, byte); break;
          case 1: record.erase(place, 1); break;
          case 2: record[place] = byte; break;
          default: record.resize(place); record += '\n';
        }
      }
    }
    mutated += record;
    if (draw() % 100 == 0) {
      const std::string text(60000 + draw() % 30000, 'x');
      mutated += format == RecordFormat::csv
                     ? "FR_AMR,12,\"" + renamed(text, std::string(90, 'x'), "\n") + "\"\n"
                     : "{\"l_type\":\"FR_AMR\",\"l_number\":12,\"label\":\"" + text + "\"}\n";
    }
  }
  if (!mutated.empty()) mutated.pop_back();
  return mutated;
}

// A run over the records in the file at path against the same records read
// from memory: the same status, and the same output but for the file's
// name. What memory gave, for the case's own checks.
std::pair<std::string, std::string> expectAsFromMemory(const std::string& path,
                                                       const std::string& records, RecordFormat in,
                                                       RecordFormat out) {
  RunSettings settings;
  settings.options.inputFormat = in;
  settings.options.format = out;
  const std::string_view files[] = {path};
  settings.files = files;
  std::string fileOut, fileErr, memoryOut, memoryErr;
  Output output;
  output.toMemory(&fileOut, &fileErr);
  const int status = Console(settings, output).run();
  EXPECT_EQ(status, runConsoleOnText(records, &memoryOut, &memoryErr, settings.options));
  EXPECT_EQ(renamed(fileOut, path, standardInputName), memoryOut);
  EXPECT_EQ(renamed(fileErr, path, standardInputName), memoryErr);
  return {memoryOut, memoryErr};
}

TEST(RecordsIn, ReadWhereTheyLieAsFromMemory) {
  const std::string script = drawnLines(5, 6000) + vectorScript(3);
  char path[] = "/tmp/tfo-records-in-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  for (const RecordFormat format : {RecordFormat::json, RecordFormat::csv}) {
    const std::string records = mutatedRecords(script, format, 11);
    ASSERT_EQ(pwrite(fd, records.data(), records.size(), 0), static_cast<ssize_t>(records.size()));
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(records.size())), 0);
    for (const RecordFormat out : {RecordFormat::json, RecordFormat::csv}) {
      const std::string err = expectAsFromMemory(path, records, format, out).second;
      EXPECT_NE(err.find("ERROR: the record gives no pair"), std::string::npos);
    }
  }
  close(fd);
  unlink(path);
}

// Records whose tails (their pairs from "verdict" on) start at each place
// near the end of the input's first block read, where their reading looks
// ahead of them up to the end of the bytes read and no further (a sanitizer
// build tells a look past them): as from memory.
TEST(RecordsIn, TailsAtTheEndOfTheBytesReadAsFromMemory) {
  ConsoleOptions options;
  options.format = RecordFormat::json;
  std::string record, err;
  runConsoleOnText("HR_AMR 1 GSM_EFR 10\n", &record, &err, options);
  const std::size_t tail = record.find("\"verdict\"");
  ASSERT_NE(tail, std::string::npos);
  char path[] = "/tmp/tfo-records-tails-XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  for (std::size_t before = 140; before <= 200; ++before) {
    // A first record, a blank line that moves the rest, and records to
    // past the first block, one of whose tails starts `before` its end.
    const std::size_t start = record.size();
    std::size_t shift = (inputBlock - before - tail - start) % record.size();
    if (shift == 0) shift = record.size();
    std::string records = record + std::string(shift - 1, ' ') + "\n";
    while (records.size() < inputBlock + 2 * record.size()) records += record;
    ASSERT_EQ(pwrite(fd, records.data(), records.size(), 0), static_cast<ssize_t>(records.size()));
    ASSERT_EQ(ftruncate(fd, static_cast<off_t>(records.size())), 0);
    SCOPED_TRACE(before);
    expectAsFromMemory(path, records, RecordFormat::json, RecordFormat::json);
  }
  close(fd);
  unlink(path);
}

// Records read from a pipe whose writer hands them over in pieces of a byte
// to 70 KiB, so that a read ends anywhere in a record (a record among the
// bytes ahead is then not whole there), as from memory; with a line end of
// CR LF too.
TEST(RecordsIn, ReadFromAPipeInPiecesAsFromMemory) {
  const std::string script = drawnLines(9, 4000) + vectorScript(5);
  for (const std::string_view lineEnd : {"\n", "\r\n"}) {
    const std::string records =
        renamed(mutatedRecords(script, RecordFormat::json, 13), "\n", lineEnd);
    char path[] = "/tmp/tfo-records-pipe-XXXXXX";
    ASSERT_NE(mkdtemp(path), nullptr);
    const std::string fifo = std::string(path) + "/records";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] {
      const int fd = open(fifo.c_str(), O_WRONLY);
      static constexpr std::size_t pieces[] = {1, 13, 200, 555, 4096, 70000, 3};
      for (std::size_t at = 0, i = 0; fd >= 0 && at < records.size(); ++i) {
        const std::size_t size = std::min(pieces[i % std::size(pieces)], records.size() - at);
        if (write(fd, records.data() + at, size) != static_cast<ssize_t>(size)) break;
        at += size;
      }
      if (fd >= 0) close(fd);
    });
    const std::string out =
        expectAsFromMemory(fifo, records, RecordFormat::json, RecordFormat::json).first;
    writer.join();
    EXPECT_GT(out.size(), records.size() / 2);
    unlink(fifo.c_str());
    rmdir(path);
  }
}

}  // namespace
}  // namespace tfo
