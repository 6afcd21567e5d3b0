// SPDX-License-Identifier: Apache-2.0
// Each hot-path shortcut of the console against the plain way of doing the
// same, on the same inputs: a shortcut stays where its benchmark is faster.
#include <benchmark/benchmark.h>

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "decide/acs_sets.h"
#include "decide/oacs.h"
#include "decide/pair_classes.h"
#include "decide/tfo_decision.h"
#include "decide/trace.h"
#include "decide/trace_words.h"
#include "output/output.h"
#include "print/record_pieces.h"
#include "print/records.h"
#include "print/table.h"
#include "print/text_care.h"
#include "read/explicit_config.h"
#include "read/keywords.h"
#include "read/line_input.h"
#include "read/mode_sets.h"
#include "read/presets.h"
#include "read/reader.h"
#include "read/scanner.h"

namespace tfo {
namespace {

// 1,024 numbers from fewest to most, drawn the same way every run.
std::vector<std::size_t> drawnNumbers(unsigned seed, std::size_t fewest, std::size_t most) {
  std::vector<std::size_t> numbers;
  for (int i = 0; i < 1024; ++i) {
    seed = seed * 1103515245u + 12345u;
    numbers.push_back(fewest + (seed >> 16) % (most - fewest + 1));
  }
  return numbers;
}

// ---- Text items: eight characters a test, or one ----------------------------

// Lines of varied items, so that no branch pattern can be learnt by heart.
std::vector<std::string> variedLines() {
  constexpr std::string_view types[] = {"FR_AMR",     "HR_AMR",    "OHR_AMR", "UMTS_AMR",
                                        "UMTS_AMR_2", "FR_AMR-WB", "GSM_EFR", "UMTS_AMR-WB"};
  std::vector<std::string> lines;
  unsigned seed = 12345;
  auto next = [&seed](unsigned range) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % range;
  };
  for (int i = 0; i < 1024; ++i) {
    std::string line;
    const int sides = 2;
    for (int side = 0; side < sides; ++side) {
      line += types[next(std::size(types))];
      line += std::string(1 + next(4), ' ');
      if (next(2) == 0) {
        line += std::to_string(next(16));
      } else {
        for (int set = 0; set < 2; ++set) {
          for (int mode = 0; mode < 8; ++mode) line += next(2) == 0 ? 'x' : '-';
          line += ' ';
        }
        line += std::to_string(1 + next(8)) + (next(2) == 0 ? " y" : " n");
      }
      line += std::string(1 + next(4), side == 0 ? ' ' : '\n');
    }
    lines.push_back(line);
  }
  return lines;
}

// Every item of the line read as a text item.
template <bool byWords>
int countItems(std::string_view line) {
  const char* at = line.data();
  const char* const end = at + std::min(line.size(), maxRead);
  int items = 0;
  for (;;) {
    while (at < end && classOf(*at) == CharClass::space) ++at;
    if (at == end || *at == '\0') return items;
    if constexpr (byWords) {
      for (std::size_t run = 8; run == 8 && end - at >= 8; at += run) run = charsBeforeControl(at);
    }
    while (at < end && classOf(*at) == CharClass::ordinary) ++at;
    ++items;
  }
}

template <bool byWords>
void textItems(benchmark::State& state) {
  const std::vector<std::string> lines = variedLines();
  for (auto _ : state) {
    for (std::string_view line : lines) benchmark::DoNotOptimize(countItems<byWords>(line));
  }
}
BENCHMARK(textItems<true>)->Name("textItemsByWords");
BENCHMARK(textItems<false>)->Name("textItemsByCharacters");

// ---- Preferred rows: a table worked out at compile time, or the rules --------

template <bool (*rowOf)(CodecType, std::int32_t, SideConfig*)>
void presetRows(benchmark::State& state) {
  auto row = rowOf;
  benchmark::DoNotOptimize(row);
  SideConfig found{};
  for (auto _ : state) {
    for (int type = 0; type < codecTypeCount; ++type) {
      for (int number = 0; number < 16; ++number)
        benchmark::DoNotOptimize(row(static_cast<CodecType>(type), number, &found));
    }
  }
}
BENCHMARK(presetRows<presetRow>)->Name("presetRowsFromTable");
BENCHMARK(presetRows<presetRowByRules>)->Name("presetRowsByRules");

// ---- Pair classes: a table, or the families --------------------------------

template <PairClass (*classOfPair)(CodecType, CodecType)>
void pairClasses(benchmark::State& state) {
  auto classify = classOfPair;
  benchmark::DoNotOptimize(classify);  // called, not folded away
  for (auto _ : state) {
    for (int l = 0; l < codecTypeCount; ++l) {
      for (int d = 0; d < codecTypeCount; ++d)
        benchmark::DoNotOptimize(classify(static_cast<CodecType>(l), static_cast<CodecType>(d)));
    }
  }
}
BENCHMARK(pairClasses<pairClass>)->Name("pairClassesFromTable");
BENCHMARK(pairClasses<classifyByFamilies>)->Name("pairClassesFromFamilies");

// ---- Mode counts: a table, or the bit count of the language ------------------

int popcountModes(ModeSet set) { return std::popcount(set); }

template <int (*countModes)(ModeSet)>
void modeCounts(benchmark::State& state) {
  auto count = countModes;
  benchmark::DoNotOptimize(count);
  for (auto _ : state) {
    int total = 0;
    for (unsigned set = 0; set < 256; ++set) total += count(static_cast<ModeSet>(set));
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(modeCounts<nModes>)->Name("modeCountsFromTable");
BENCHMARK(modeCounts<popcountModes>)->Name("modeCountsByPopcount");

// ---- Highest modes: a table, or the bit scan of the language -----------------

ModeSet highestByBitScan(ModeSet set) { return static_cast<ModeSet>(std::bit_floor(set)); }

// Each way inlined, as in the decision, over sets in no order.
template <ModeSet (*highestOf)(ModeSet)>
void highestModes(benchmark::State& state) {
  std::vector<ModeSet> sets;
  for (const std::size_t set : drawnNumbers(31, 0, 255)) sets.push_back(static_cast<ModeSet>(set));
  for (auto _ : state) {
    unsigned total = 0;
    for (const ModeSet set : sets) total += highestOf(set);
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(highestModes<findHighest>)->Name("highestModesFromTable");
BENCHMARK(highestModes<highestByBitScan>)->Name("highestModesByBitScan");

// ---- Table rows: seven marks from one lookup, or a mark at a time -----------

// The mode rows of an AMR table, each mark tested on its own.
[[gnu::noinline]] std::size_t plainRows(const TfoConfig* c, char* at) {
  constexpr std::string_view names[] = {"12.2", "10.2", "7.95", "7.40",
                                        "6.70", "5.90", "5.15", "4.75"};
  const ModeSet columns[] = {c->l_SCS, c->l_ACS, c->iACS, c->oACS, c->cSCS, c->d_ACS, c->d_SCS};
  char* const start = at;
  for (int row = 0; row < 8; ++row) {
    at = std::copy(names[row].begin(), names[row].end(), at);
    for (ModeSet set : columns) {
      *at++ = '\t';
      *at++ = (set >> (7 - row) & 1) != 0 ? 'x' : '-';
    }
    *at++ = '\n';
  }
  return static_cast<std::size_t>(at - start);
}

TfoConfig decided(std::string_view line) {
  TfoConfig config{};
  LineContext context;
  recogniseLine(line, &context, &config);
  DecisionNotes notes;
  decideTfo(notes, &config);
  return config;
}

void tableRowsBySpreadBits(benchmark::State& state) {
  const TfoConfig config = decided("FR_AMR 11 FR_AMR 13");
  char table[largestTable];
  for (auto _ : state) {
    benchmark::DoNotOptimize(formatTable(&config, table));
    benchmark::DoNotOptimize(table);
  }
}
BENCHMARK(tableRowsBySpreadBits);

// The whole table the plain way: its header as formatTable writes it, then the rows.
void tableRowsPlain(benchmark::State& state) {
  const TfoConfig config = decided("FR_AMR 11 FR_AMR 13");
  char table[largestTable];
  const std::size_t header = formatTable(&config, table) - 8 * (4 + 14 + 1);
  for (auto _ : state) {
    char plain[largestTable];
    std::copy_n(table, header, plain);
    const std::size_t size = header + plainRows(&config, plain + header);
    benchmark::DoNotOptimize(plain);
    benchmark::DoNotOptimize(size);
  }
}
BENCHMARK(tableRowsPlain);

// ---- Optimised sets: the table worked out when compiled, or the sequences ---

// Common SCSs and MACSs drawn over all sets and limits, selected as
// determine_OACS does when both sides may be modified: quiet notes take the
// table, observed ones with nothing to observe follow the sequences.
template <class Notes>
void optimisedSets(benchmark::State& state) {
  std::vector<std::pair<ModeSet, int>> inputs;
  unsigned seed = 4711;
  for (int i = 0; i < 4096; ++i) {
    seed = seed * 1103515245u + 12345u;
    inputs.emplace_back(static_cast<ModeSet>(seed >> 8), 1 + static_cast<int>(seed >> 20) % 8);
  }
  for (auto _ : state) {
    unsigned total = 0;
    for (const auto& [candidates, limit] : inputs) {
      Notes notes;
      total += calc_OACS(notes, candidates, limit, limit & 1);
    }
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(optimisedSets<QuietNotes>)->Name("optimisedSetsFromTable");
BENCHMARK(optimisedSets<DecisionNotes>)->Name("optimisedSetsBySequences");

// ---- The cut to a lower part: at once, or a mode at a time -----------------

ModeSet cutByModes(ModeSet candidate, int localFlag, int distantFlag, ModeSet local,
                   ModeSet distant, int limit) {
  return lowerPartCutByModes(candidate, localFlag, distantFlag, local, distant, limit);
}

// The common modes of ACS pairs drawn over all sets, cut as determine_IACS does.
template <ModeSet (*cut)(ModeSet, int, int, ModeSet, ModeSet, int)>
void lowerPartCuts(benchmark::State& state) {
  std::vector<std::pair<ModeSet, ModeSet>> sets;
  unsigned seed = 2024;
  for (int i = 0; i < 4096; ++i) {
    seed = seed * 1103515245u + 12345u;
    sets.emplace_back(static_cast<ModeSet>(seed >> 8), static_cast<ModeSet>(seed >> 20));
  }
  auto cutting = cut;
  benchmark::DoNotOptimize(cutting);
  for (auto _ : state) {
    unsigned total = 0;
    for (const auto& [local, distant] : sets)
      total += cutting(static_cast<ModeSet>(local & distant), 0, 0, local, distant, 4);
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(lowerPartCuts<lowerPartCut>)->Name("lowerPartCutAtOnce");
BENCHMARK(lowerPartCuts<cutByModes>)->Name("lowerPartCutByModes");

// ---- Line ends: sixteen bytes a test, or memchr ------------------------------

// A script's worth of lines of the benchmark's lengths (4 to 70 bytes), with
// the reader's room after it.
std::string scriptOfLines() {
  std::string text;
  unsigned seed = 7;
  while (text.size() < (1 << 16)) {
    seed = seed * 1103515245u + 12345u;
    text.append(4 + (seed >> 16) % 66, 'x');
    text += '\n';
  }
  text.append(16, '\0');
  return text;
}

const char* lineEndByMemchr(const char* start, std::size_t window) {
  return static_cast<const char*>(std::memchr(start, '\n', window));
}

template <const char* (*find)(const char*, std::size_t)>
void lineEnds(benchmark::State& state) {
  const std::string text = scriptOfLines();
  const std::size_t size = text.size() - 16;
  for (auto _ : state) {
    std::size_t lines = 0;
    for (std::size_t at = 0; at < size; ++lines) {
      const char* end = find(text.data() + at, std::min(size - at, maxRead));
      at = end == nullptr ? at + std::min(size - at, maxRead)
                          : static_cast<std::size_t>(end - text.data()) + 1;
    }
    benchmark::DoNotOptimize(lines);
  }
}
BENCHMARK(lineEnds<lineEndIn>)->Name("lineEndsBySixteen");
BENCHMARK(lineEnds<lineEndByMemchr>)->Name("lineEndsByMemchr");

// ---- Short texts: moves of fixed sizes, or memcpy ---------------------------

// Texts of the lengths a line writes (echoes, verdicts, messages: 4 to 200
// bytes), copied one after another as the writer puts them; each way inlined
// where it is used, as in the writer.
template <bool fixedMoves>
void shortCopies(benchmark::State& state) {
  const std::string source(256, 'x');
  const std::vector<std::size_t> sizes = drawnNumbers(17, 4, 200);
  std::vector<char> out(1024 * 256);
  for (auto _ : state) {
    char* at = out.data();
    for (const std::size_t size : sizes) {
      if constexpr (fixedMoves) {
        copyShort(at, source.data(), size);
      } else {
        std::memcpy(at, source.data(), size);
      }
      at += size;
    }
    benchmark::DoNotOptimize(at);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(shortCopies<true>)->Name("shortCopiesFixed");
BENCHMARK(shortCopies<false>)->Name("shortCopiesByMemcpy");

// ---- A record's texts: sixteen bytes a test, or eight ------------------------

// Plain texts of the lengths of input lines (16 to 80 bytes), each tested as
// a record writer tests it before it copies it.
template <bool (*careTest)(std::string_view, bool)>
void careTests(benchmark::State& state) {
  const std::string source(80, 'x');
  std::vector<std::string_view> texts;
  for (const std::size_t size : drawnNumbers(23, 16, 80)) texts.emplace_back(source.data(), size);
  for (auto _ : state) {
    int cared = 0;
    for (const std::string_view text : texts) cared += careTest(text, true) ? 1 : 0;
    benchmark::DoNotOptimize(cared);
  }
}
bool careBySixteen(std::string_view text, bool json) { return needsCare(text, json); }
bool careByWords(std::string_view text, bool json) { return needsCareByWords(text, json); }
BENCHMARK(careTests<careBySixteen>)->Name("careTestsBySixteen");
BENCHMARK(careTests<careByWords>)->Name("careTestsByWords");

// ---- A line's record: from fixed pieces, or by the general writer -----------

// The records of 1,024 lines of the benchmark's shapes (preferred and explicit
// sides of several types, a refusal now and then), written into memory.
template <bool fromPieces>
void lineRecords(benchmark::State& state) {
  constexpr std::string_view lines[] = {
      "FR_AMR 12 HR_AMR 10",
      "UMTS_AMR_2 1 HR_AMR ---x-x-x --xxxxxx 3 n",
      "FR_AMR x--x-x-x xxxxxxxx 4 y HR_AMR ---x-x-x --xxxxxx 3 n",
      "OFR_AMR-WB 2 UMTS_AMR-WB 3",
      "GSM_FR 1 GSM_EFR 1",
      "FR_AMR 99 HR_AMR 10",
  };
  struct Line {
    TfoConfig pair;
    ScannedLine scanned;
    Verdict verdict;
  };
  std::vector<Line> read;
  for (const std::size_t at : drawnNumbers(41, 0, std::size(lines) - 1)) {
    Line line{};
    LineContext context;
    recogniseLine(lines[at], &context, &line.pair, &line.scanned);
    QuietNotes notes;
    if (line.scanned.kind == LineKind::accepted) line.verdict = decideTfo(notes, &line.pair);
    read.push_back(line);
  }
  std::string out, err;
  Output output;
  output.toMemory(&out, &err);
  RecordPieces pieces(RecordFormat::json);
  for (auto _ : state) {
    for (const Line& line : read) {
      const bool accepted = line.scanned.kind == LineKind::accepted;
      const RunRecord record{"<stdin>",
                             1,
                             1,
                             "FR_AMR 12 HR_AMR 10",
                             line.scanned.refusal,
                             {},
                             {},
                             {},
                             accepted ? &line.pair : nullptr,
                             sideForms(line.scanned),
                             line.verdict,
                             accepted && showsSets(pairClass(line.pair.l_Type, line.pair.d_Type)),
                             {}};
      if (!fromPieces || !writeRecordFast(output, pieces, record))
        writeRecord(output, RecordFormat::json, record, false);
    }
    output.flush();
    out.clear();
  }
}
BENCHMARK(lineRecords<true>)->Name("lineRecordsFromPieces");
BENCHMARK(lineRecords<false>)->Name("lineRecordsByTheWriter");

// ---- Sets: eight characters in one load, or one at a time -------------------

ModeSet setByCharacters(std::string_view text) {
  if (text.size() != 8) return 0;
  unsigned set = 0;
  for (std::size_t i = 0; i < 8; ++i) set |= unsigned{(text[i] | 0x20) == 'x'} << (7 - i);
  return static_cast<ModeSet>(set);
}

template <ModeSet (*read)(std::string_view)>
void setReads(benchmark::State& state) {
  std::vector<std::string> sets;
  unsigned seed = 11;
  for (int i = 0; i < 1024; ++i) {
    seed = seed * 1103515245u + 12345u;
    std::string set;
    for (int bit = 0; bit < 8; ++bit) set += (seed >> (8 + bit)) & 1 ? 'x' : '-';
    sets.push_back(set);
  }
  for (auto _ : state) {
    unsigned total = 0;
    for (const std::string& set : sets) total += read(set);
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(setReads<modeSetOfText>)->Name("setReadsAtOnce");
BENCHMARK(setReads<setByCharacters>)->Name("setReadsByCharacters");

// ---- Keywords: the table in order, or a slot each ---------------------------
//
// The lookup the console once had: the first and last four characters and the
// length of a word, multiplied by a constant, give each keyword a slot of its
// own among 32, and one comparison decides. It lost to the plain loop over the
// table, whose comparisons with constant words the compiler makes cheap.

constexpr std::size_t shortest = 6, longest = 11;
constexpr std::uint64_t slotFactor = 0x2aa3300b2b711343u;

constexpr std::uint64_t fourAt(const char* at) {
  std::uint64_t four = 0;
  for (std::size_t i = 0; i < 4; ++i)
    four |= std::uint64_t{static_cast<unsigned char>(at[i])} << (8 * i);
  return four;
}

constexpr std::size_t slotOf(std::string_view word) {
  const std::uint64_t ends = fourAt(word.data()) << 32 | fourAt(word.data() + word.size() - 4);
  return static_cast<std::size_t>((ends ^ word.size()) * slotFactor >> 59);
}

bool lookupBySlot(std::string_view word, Column column, CodecType* type) {
  static const auto slots = [] {
    std::array<std::uint8_t, 32> slot{};
    const auto keywords = allKeywords();
    for (std::size_t i = 0; i < keywords.size(); ++i) slot[slotOf(keywords[i].word)] = i + 1;
    return slot;
  }();
  if (word.size() < shortest || word.size() > longest) return false;
  const std::size_t slot = slots[slotOf(word)];
  if (slot == 0) return false;
  const Keyword& keyword = allKeywords()[slot - 1];
  if (keyword.word != word || !(column == Column::a ? keyword.inColumnA : keyword.inColumnB))
    return false;
  *type = keyword.type;
  return true;
}

// Keywords drawn from the whole table, and one word in sixteen that is none.
template <bool (*lookup)(std::string_view, Column, CodecType*)>
void keywordLookups(benchmark::State& state) {
  std::vector<std::string_view> words;
  unsigned seed = 13;
  const auto keywords = allKeywords();
  for (int i = 0; i < 1024; ++i) {
    seed = seed * 1103515245u + 12345u;
    words.push_back(seed % 16 == 0 ? std::string_view("FR_AMR_X")
                                   : keywords[(seed >> 8) % keywords.size()].word);
  }
  for (auto _ : state) {
    unsigned found = 0;
    CodecType type;
    for (const std::string_view word : words) found += lookup(word, Column::a, &type);
    benchmark::DoNotOptimize(found);
  }
}
BENCHMARK(keywordLookups<lookupKeyword>)->Name("keywordsInOrder");
BENCHMARK(keywordLookups<lookupBySlot>)->Name("keywordsBySlot");

}  // namespace
}  // namespace tfo
