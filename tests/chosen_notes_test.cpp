// SPDX-License-Identifier: Apache-2.0
// The notes chosen for refused lines against the notes composed for them,
// on every shape of refusal, every type and words misspelt in turn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "print/notes.h"
#include "read/reader.h"

namespace tfo {
namespace {

std::vector<std::string> refusedLines() {
  const std::vector<std::string> types = {"HR_AMR",      "FR_AMR",    "UMTS_AMR",   "UMTS_AMR_2",
                                          "OHR_AMR",     "FR_AMR-WB", "OHR_AMR-WB", "OFR_AMR-WB",
                                          "UMTS_AMR-WB", "GSM_EFR",   "GSM_FR",     "GSM_HR",
                                          "fr_amr",      "qqq",       "FR_AMR",     "fr_amr"};
  std::vector<std::string> lines;
  for (const std::string& a : types) {
    for (const std::string& b : types) {
      for (const char* number : {"1", "11", "17", "-1"}) {
        lines.push_back(a + " " + number + " " + b + " 3");
        lines.push_back(a + " 2 " + b + " " + number);
      }
      for (const char* macs : {"1", "5", "9"}) {
        lines.push_back(a + " 1 " + b + " x-x-x-x- x-x-x-x- " + macs + " n");
        lines.push_back(a + " x------- x------- " + macs + " n " + b + " ---x-x-x ---x-x-x 3 q");
      }
    }
    lines.push_back(a + " a b");
  }
  // A misspelt word again, another word, the same word where explicit sets
  // are taken: each note of its own.
  for (const char* line :
       {"HR_AMR 1 fr_amr 3", "HR_AMR 1 fr_amr 3", "HR_AMR 1 qqq 3", "fr_amr 1 HR_AMR 3",
        "fr_amr x-x-x-x- x-x-x-x- 4 n HR_AMR ---x-x-x ---x-x-x 3 n",
        "FR_AMR x-x-x-x- x-x-x-x- 4 n fr_amr ---x-x-x ---x-x-x 3 n", "fr_amr 1 HR_AMR 3"})
    lines.emplace_back(line);
  // More misspelt words in turn than are kept, and as many: each kept one
  // looked up again, each one replaced made anew.
  const std::vector<std::string> misspelt = {"fr_amr", "qqq",      "FR_AMX", "HR-AMR",
                                             "UMTS",   "x",        "GSM",    "FR_AMR_WB",
                                             "OHR",    "umts_amr", "HRAMR",  "FR_AM"};
  for (const std::size_t words : {misspelt.size(), std::size_t{8}, std::size_t{3}}) {
    for (int round = 0; round < 3; ++round) {
      for (std::size_t w = 0; w < words; ++w) {
        lines.push_back("HR_AMR 1 " + misspelt[w] + " 3");
        lines.push_back(misspelt[w] + " x-x-x-x- x-x-x-x- 4 n HR_AMR ---x-x-x ---x-x-x 3 n");
      }
    }
  }
  return lines;
}

TEST(ChosenNotes, AsComposed) {
  ChosenNotes notes;
  int chosen = 0;
  for (int round = 0; round < 2; ++round) {  // made the first time, then kept
    for (const std::string& line : refusedLines()) {
      LineContext context;
      TfoConfig pair{};
      const ScannedLine scanned = recogniseLine(line, &context, &pair);
      if (scanned.kind != LineKind::refused) continue;
      NoteText composed;
      refusalNote(scanned, pair, &composed);
      const ChosenNotes::Note note = notes.choose(scanned, pair);
      if (note.line.empty()) continue;
      ++chosen;
      EXPECT_EQ(note.note, composed.view()) << line;
      EXPECT_EQ(note.line, "note: " + std::string(composed.view()) + "\n") << line;
    }
  }
  EXPECT_GT(chosen, 1000);
}

}  // namespace
}  // namespace tfo
