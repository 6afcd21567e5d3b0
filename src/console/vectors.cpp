// SPDX-License-Identifier: Apache-2.0
// The reference vectors: a pool of lines (every pair of preferred
// configurations, some of them again with one word spoiled, and pairs with
// explicit sets drawn at random, some of them spoiled too), from which lines
// are chosen greedily until no line adds an item; a line whose label would
// be read as ignored words is passed over. Fixed lines fill in any item the
// drawn pool lacks, so that every seed reaches every reachable item.
#include "console/vectors.h"

#include <array>
#include <vector>

#include "console/console.h"
#include "decide/names.h"
#include "read/mode_sets.h"

namespace tfo {

namespace {

// splitmix64: the same draws on every machine and standard library.
class Draws {
 public:
  explicit Draws(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = state_ += 0x9E3779B97F4A7C15u;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
    return z ^ (z >> 31);
  }
  int below(int bound) { return static_cast<int>(next() % static_cast<std::uint64_t>(bound)); }
  bool chance(int percent) { return below(100) < percent; }

 private:
  std::uint64_t state_;
};

constexpr int pooledExplicitLines = 60000;
constexpr int spoiledPreferredLines = 5000;
constexpr std::size_t longestLine = 253;  // a line of the console is at most 254 bytes, its end too

// Words that spoil an item: wrong lengths, values out of range, unknown types.
constexpr std::string_view spoilers[] = {
    "x",  "xxxxxxxxx", "x--x-x-",  "0",        "5",   "9",      "-1",     "16",
    "99", "y",         "n",        "q",        "yes", "FR_AMR", "fr_amr", "GSM_XR",
    "",   "x--x-x-x",  "--------", "xxxxxxxx", "3",   "1",      "12"};

std::string setText(ModeSet set) {
  char text[8];
  return std::string(modeSetText(set, false, &text));
}

// An explicit side of an AMR type: an ACS within an SCS within the type's
// modes, mostly within its MACS.
std::string explicitSide(Draws& draws, CodecType type) {
  const SideRules rules = sideRules(type);
  ModeSet acs = 0;
  while (acs == 0) acs = static_cast<ModeSet>(draws.next() & rules.modes);
  const int acsModes = nModes(acs);
  if (acsModes > 4 && draws.chance(70)) {
    while (nModes(acs) > 1 + draws.below(4)) acs = static_cast<ModeSet>(acs & (acs - 1));
  }
  const ModeSet scs =
      draws.chance(40) ? acs : static_cast<ModeSet>(acs | (draws.next() & rules.modes));
  int macs = nModes(acs) + draws.below(3);
  if (macs > rules.largestMacs) macs = rules.largestMacs;
  return std::string(codecKeyword(type)) + " " + setText(acs) + " " + setText(scs) + " " +
         std::to_string(macs) + (draws.chance(50) ? " y" : " n");
}

std::string preferredSide(Draws& draws, CodecType type) {
  const PreferredNumbers numbers = sideRules(type).preferred;
  const int number = numbers.count > 0 ? numbers.numbers[draws.below(numbers.count)] : 0;
  return std::string(codecKeyword(type)) + " " + std::to_string(number);
}

// The same line with one of its words replaced.
std::string spoiled(Draws& draws, const std::string& line) {
  std::vector<std::string> words;
  for (std::size_t at = 0; at < line.size();) {
    const std::size_t end = std::min(line.find(' ', at), line.size());
    words.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  words[static_cast<std::size_t>(draws.below(static_cast<int>(words.size())))] =
      spoilers[draws.below(static_cast<int>(std::size(spoilers)))];
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

std::vector<std::string> pool(Draws& draws) {
  std::vector<std::string> lines;
  std::vector<std::string> preferred;
  for (CodecType type : codecTypes) {
    const PreferredNumbers numbers = sideRules(type).preferred;
    for (int i = 0; i < numbers.count; ++i)
      preferred.push_back(std::string(codecKeyword(type)) + " " +
                          std::to_string(numbers.numbers[i]));
  }
  for (const std::string& local : preferred) {
    for (const std::string& distant : preferred) lines.push_back(local + " " + distant);
  }
  // Pairs of preferred numbers with one word spoiled.
  const std::size_t preferredPairs = lines.size();
  for (int i = 0; i < spoiledPreferredLines; ++i) {
    const std::size_t at = static_cast<std::size_t>(draws.next() % preferredPairs);
    lines.push_back(spoiled(draws, lines[at]));
  }
  std::vector<CodecType> explicitTypes;
  for (CodecType type : codecTypes) {
    if (sideRules(type).explicitAllowed) explicitTypes.push_back(type);
  }
  const auto anyType = [&] {
    return codecTypes[static_cast<std::size_t>(draws.below(codecTypeCount))];
  };
  const auto explicitType = [&] {
    return explicitTypes[static_cast<std::size_t>(
        draws.below(static_cast<int>(explicitTypes.size())))];
  };
  for (int i = 0; i < pooledExplicitLines; ++i) {
    std::string line =
        draws.chance(30)
            ? preferredSide(draws, anyType()) + " " + explicitSide(draws, explicitType())
            : explicitSide(draws, explicitType()) + " " + explicitSide(draws, explicitType());
    if (draws.chance(15)) line = spoiled(draws, line);
    lines.push_back(std::move(line));
  }
  return lines;
}

// Lines that together reach every reachable item (the script of seed 1):
// a drawn pool that lacks an item gets the first of them that reaches it.
constexpr std::string_view backstopLines[] = {
    "HR_AMR --x---x- --x-xxx- 3 y FR_AMR -xxx--x- -xxx--x- 4 y",
    "UMTS_AMR -x-x-x-x -xxx-x-x 4 y UMTS_AMR_2 ----x--- x-x-x-x- 1 y",
    "OFR_AMR-WB 1 OFR_AMR-WB 1",
    "UMTS_AMR 0 UMTS_AMR_2 11",
    "UMTS_AMR_2 11 UMTS_AMR 0",
    "OHR_AMR x---x--- x---x--- 2 y HR_AMR ---xxx-x ---xxx-x 4 y",
    "UMTS_AMR_2 15 UMTS_AMR_2 -xx-x--- xxx-xx-x 4 y",
    "HR_AMR 0 HR_AMR 0",
    "UMTS_AMR_2 xxx----- xxx----x 5 y UMTS_AMR xxxx-xxx xxxx-xxx 8 n",
    "FR_AMR -----x-x xx---x-x 2 y OHR_AMR xxx-x--- xxx-x--- 4 y",
    "FR_AMR 0 FR_AMR 1",
    "OHR_AMR 0 OHR_AMR 2",
    "FR_AMR-WB 0 GSM_EFR 0",
    "UMTS_AMR-WB 0 UMTS_AMR-WB 1",
    "GSM_FR 0 GSM_FR 0",
    "UMTS_AMR 12 UMTS_AMR_2 ---xx-xx ---xx-xx 6 y",
    "FR_AMR 14 HR_AMR ------xx -----xxx 4 n",
    "OHR_AMR-WB 0 FR_AMR-WB 0",
    "UMTS_AMR_2 2 UMTS_AMR xxx--x-- xxx--x-- 5 n",
    "UMTS_AMR 0 UMTS_AMR_2 0",
    "OFR_AMR-WB 1 OFR_AMR-WB 0",
    "GSM_EFR 0 OHR_AMR-WB 0",
    "GSM_HR 0 GSM_HR 0",
    "OHR_AMR-WB 0 OHR_AMR -xxxx--- -xxxx--- 4 y",
    "HR_AMR 8 FR_AMR x-xx---- x-xx---- 4 n",
    "GSM_FR x-x---x- x-xx--xx 3 n GSM_EFR ------x- ---x-xx- 3 n",
    "FR_AMR-WB 1 GSM_FR xxxx--xx xxxx--xx 8 y",
    "GSM_FR 15 GSM_HR xx--x--- xx-xx--x 3 n",
    "GSM_HR xxx-x-x- xxx-x-x- 5 y GSM_HR --xxxxxx --xxxxxx 6 y",
    "GSM_EFR 1 GSM_EFR x---xxx- xx--xxxx 5 y",
    "GSM_EFR x--x---x xx-xx--x 3 n GSM_FR ------x- x--x--xx 2 n",
    "UMTS_AMR_2 x------- x------- 2 n UMTS_AMR -x---x-x -xx-xx-x 4 y",
    "HR_AMR -------x -------x 1 y FR_AMR xxx----- xxx----- 4 y",
    "UMTS_AMR_2 xx------ xx-x-x-- 2 y UMTS_AMR --x----- --x----- 1 n",
    "OFR_AMR-WB 0 OFR_AMR-WB 0",
    "OFR_AMR-WB 1 OFR_AMR-WB 3",
    "OFR_AMR-WB 2 OFR_AMR-WB 2",
    "OHR_AMR 1 x--x-x- 8",
    "q 13 GSM_FR 14",
    "GSM_EFR yes GSM_EFR 4",
    "GSM_HR 8 OHR_AMR 16",
    "GSM_FR 16 FR_AMR 15",
    "FR_AMR xx-x-x-- xxxx-x-- 4 n OHR_AMR xxx-xxxx xxx-xxxx 4 n",
    "UMTS_AMR-WB 3 UMTS_AMR_2 xx--xx-- xx--xx-- 4 n",
    "GSM_FR xx-x-xxx xxxx-xxx 7 y HR_AMR GSM_XR --xx---- 2 n",
    "FR_AMR xx-xx-x- xx-xx-x- 4 y OHR_AMR x------- x------- 3 n",
    "OFR_AMR-WB 2 UMTS_AMR_2 --x-x-x- --x-x-x- 5 n",
    "FR_AMR GSM_XR xx-xxxx- 2 y HR_AMR -----xxx -----xxx 4 n",
    "OHR_AMR 13 UMTS_AMR ---x-xxx xxxxxxxx 4 n",
    "OHR_AMR 3 GSM_XR ---x-xxx ---x-xxx 4 y",
    "x--x-x-x -xxx---- xxxxx--- 4 y GSM_HR x--x--x- x-xxxxx- 3 y",
    "GSM_HR 0 GSM_HR ---x-xxx ---xxxxx 5 y",
    "GSM_HR -----xxx -xxxxxxx 5 y UMTS_AMR x-xx--x- 5 5 n",
    "OHR_AMR 11 FR_AMR -x---x-x xx---xxx 9 n",
    "UMTS_AMR x-xxx--- x-xxx--- 5 y UMTS_AMR xxx----- xxx--xxx 99 n",
    "FR_AMR x---x-xx x---x-xx 4 x FR_AMR ----xxxx ----xxxx 4 y",
    "FR_AMR x-x-x-xx 1 4 y HR_AMR --x-x--x --xxxxxx 4 n",
    "UMTS_AMR xxxxxxxx xxxxxxx- 4 n OHR_AMR xx-x--xx xx-x--xx 4 y",
    "HR_AMR ---xxx-- xxxxxxxx 4 y OHR_AMR -----xxx --xxxxxx 4 y",
    "FR_AMR xxx-xx-- xxx-xx-x 6 n HR_AMR ---x-xxx ---x-xxx 4 y",
    "UMTS_AMR-WB 3 UMTS_AMR_2 xx--xxx- xx--xxx- 5 3",
    "UMTS_AMR_2 ------xx ----x-xx 4 y UMTS_AMR x------- x------- 2 y",
    "OHR_AMR ----x--- xxx-x--- 3 n UMTS_AMR_2 x--x-x-x --x--xx- 3 n",
    "OHR_AMR ----xx-x ----xx-x -1 n HR_AMR --xxxx-- --xxxx-- 4 n",
    "GSM_EFR xx---xxx xxx-xxxx 7  OHR_AMR -xxx-x-- -xxx-x-- 4 y",
};

// The label of the line: the names of the items it adds, as many as fit.
std::string labelled(const std::string& line, const ItemSet& added) {
  std::string text = line + " #";
  int left = added.size();
  for (int item = 0; item < items::count; ++item) {
    if (!added.has(item)) continue;
    const std::string name = itemName(item);
    const std::string more = " +" + std::to_string(left);
    if (text.size() + 1 + name.size() + (left > 1 ? more.size() : 0) > longestLine) {
      text += more;
      break;
    }
    text += " " + name;
    --left;
  }
  return text;
}

}  // namespace

ItemSet lineItems(std::string_view line, bool* warned) {
  // Through a console of its own, so that the line is read and decided as
  // the console does it, by the one reading of a line there is.
  std::string out, err;
  Output output;
  output.toMemory(&out, &err);
  ConsoleOptions options;
  options.coverage = true;
  Console console(options, line, output);
  console.reportCoverage(false);
  (void)console.run();
  if (warned != nullptr) *warned = err.find(": warning: ") != std::string::npos;
  return console.reached();
}

std::string vectorScript(std::uint64_t seed) {
  Draws draws(seed);
  std::vector<std::string> lines = pool(draws);
  std::vector<ItemSet> reached;
  reached.reserve(lines.size());
  for (const std::string& line : lines) reached.push_back(lineItems(line));
  ItemSet pooled;
  for (const ItemSet& items : reached) pooled.addAll(items);
  for (const std::string_view line : backstopLines) {
    const ItemSet items = lineItems(line);
    if (items.without(pooled).size() == 0) continue;
    lines.emplace_back(line);
    reached.push_back(items);
    pooled.addAll(items);
  }
  ItemSet taken;
  std::string script;
  // The lines that may still add an item, in the pool's order: one that adds
  // none now never will, and leaves the list.
  std::vector<std::size_t> live(lines.size());
  for (std::size_t i = 0; i < live.size(); ++i) live[i] = i;
  for (;;) {
    std::size_t best = lines.size();
    int bestCount = 0;
    std::erase_if(live, [&](std::size_t i) {
      const int count = reached[i].without(taken).size();
      if (count > bestCount) best = i, bestCount = count;
      return count == 0;
    });
    if (best == lines.size()) return script;
    const ItemSet added = reached[best].without(taken);
    const std::string line = labelled(lines[best], added);
    // A label read as a label, and the line read as it was without it;
    // otherwise another line gives the same items.
    bool warned = false;
    if (lineItems(line, &warned).words != reached[best].words || warned) {
      reached[best] = {};
      continue;
    }
    script += line + "\n";
    taken.addAll(added);
  }
}

}  // namespace tfo
