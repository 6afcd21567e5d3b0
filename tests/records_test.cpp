// SPDX-License-Identifier: Apache-2.0
// The fast writer of line records against the general one, record by
// record, in both formats: on lines drawn from the input's words, on the
// reference vectors and on hostile bytes.
#include "print/records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <string_view>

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

}  // namespace
}  // namespace tfo
