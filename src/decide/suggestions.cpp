// SPDX-License-Identifier: Apache-2.0
// The search for changes that make a pair's verdict better: each side's
// configurations within its equipment, their product decided, the best kept
// in ranking order, and each written as a console line and in words.
#include <algorithm>
#include <array>
#include <bit>
#include <queue>
#include <string>
#include <tuple>
#include <vector>

#include "decide/names.h"
#include "decide/side_candidates.h"
#include "decide/tfo_decision.h"
#include "decide/trace.h"
#include "decide/trace_words.h"
#include "read/explicit_config.h"
#include "read/line_words.h"
#include "read/presets.h"
#include "read/sides.h"
#include "tfo/tfo.h"

namespace tfo {

namespace {

// A changed pair found better, in ranking order: smaller is better.
struct Ranked {
  std::uint8_t kind;
  std::uint8_t changes;
  std::uint8_t sides;
  std::uint8_t removed;
  std::uint8_t notAdded;  // the complement of the modes added, so that more high modes rank first
  std::uint16_t local;    // the candidates' places in their sides' orders
  std::uint16_t distant;
  Verdict verdict;
  auto key() const { return std::tie(kind, changes, sides, removed, notAdded, local, distant); }
  bool operator<(const Ranked& other) const { return key() < other.key(); }
};

// Local by number and distant explicit is the 7-item line; a local side
// written out needs the distant side written out too (the 10-item line).
std::string consoleLine(const TfoConfig& pair, std::array<SideForm, 2>* forms) {
  if (!(*forms)[0].preferred) (*forms)[1].preferred = false;
  return pairLine(side(pair, Side::local), (*forms)[0], side(pair, Side::distant), (*forms)[1]);
}

// The changes in words: numbers first, then the ACSs, then the OMs, each
// local before distant ("distant ACS: remove 12.2; local OM: n to y").
std::string describe(const SideCandidate& local, const SideCandidate& distant,
                     const TfoConfig& pair, const std::array<SideForm, 2>& forms) {
  std::string words;
  for (const Respect respect : {Respect::number, Respect::acs, Respect::om}) {
    for (const std::string& clause :
         {clauseOf(respect, "local", local, configOf(pair, Side::local), forms[0]),
          clauseOf(respect, "distant", distant, configOf(pair, Side::distant), forms[1])}) {
      if (clause.empty()) continue;
      if (!words.empty()) words += "; ";
      words += clause;
    }
  }
  return words;
}

// Why the forms cannot be those of a line that gives the pair; empty when they can.
std::string_view formFault(const TfoConfig& pair, const std::array<SideForm, 2>& forms) {
  constexpr std::string_view faults[3][2] = {
      {"local preferred number does not give the local side",
       "distant preferred number does not give the distant side"},
      {"local AMR-WB side is not given by a preferred number",
       "distant AMR-WB side is not given by a preferred number"},
      {"no line gives an explicit local side beside an AMR-WB distant side", {}},
  };
  for (const Side side : {Side::local, Side::distant}) {
    const int s = static_cast<int>(side);
    const CodecType type = side == Side::local ? pair.l_Type : pair.d_Type;
    SideConfig row;
    if (forms[s].preferred &&
        (!presetRow(type, forms[s].number, &row) || !sameConfig(row, configOf(pair, side))))
      return faults[0][s];
    if (forms[s].preferred) continue;
    if (familyOf(type) == Family::amrWb) return faults[1][s];
  }
  if (!forms[0].preferred && familyOf(pair.d_Type) == Family::amrWb) return faults[2][0];
  return {};
}

constexpr std::string_view immediateNote = "TFO is immediate already: nothing to change";
constexpr std::string_view noTfoNote = "no configuration within the equipment's sets gives TFO: ";
constexpr std::string_view noBetterNote =
    "no configuration within the equipment's sets gives a better verdict: ";

void search(const TfoConfig& pair, const std::array<SideForm, 2>& forms, SearchSides sides,
            std::size_t limit, std::uint8_t ownKind, Suggestions* found);

TfoConfig withSides(TfoConfig pair, const SideConfig& local, const SideConfig& distant) {
  store(fieldsOf(&pair, Side::local), local);
  store(fieldsOf(&pair, Side::distant), distant);
  pair.oACS = pair.cSCS = pair.iACS = 0;
  return pair;
}

}  // namespace

Suggestions suggestChanges(const TfoConfig& pair, const std::array<SideForm, 2>& forms,
                           SearchSides sides, std::size_t limit) {
  Suggestions found;
  const Decision own = decidePair(pair);
  found.verdict = own.verdict;
  found.error = own.error;
  if (found.error.empty()) found.error = formFault(pair, forms);
  if (!found.error.empty()) return found;
  found.pairClass = pairClassWords(pair.l_Type, pair.d_Type);
  const VerdictKind ownKind = verdictKind(*own.verdict);
  search(pair, forms, sides, limit, static_cast<std::uint8_t>(ownKind), &found);
  if (ownKind == VerdictKind::immediate) {
    found.note = immediateNote;
  } else if (found.better == 0) {
    found.note = std::string(ownKind == VerdictKind::notPossible ? noTfoNote : noBetterNote) +
                 found.pairClass;
  }
  return found;
}

namespace {

void search(const TfoConfig& pair, const std::array<SideForm, 2>& forms, SearchSides sides,
            std::size_t limit, std::uint8_t ownKind, Suggestions* out) {
  Suggestions& found = *out;
  if (ownKind == static_cast<std::uint8_t>(VerdictKind::immediate)) return;

  const SideConfig givenLocal = configOf(pair, Side::local);
  const SideConfig givenDistant = configOf(pair, Side::distant);
  const Family distantFamily = familyOf(pair.d_Type);
  const std::vector<SideCandidate> local =
      sideCandidates(pair.l_Type, givenLocal, forms[0], sides != SearchSides::distant,
                     distantFamily == Family::amr || distantFamily == Family::gsm);
  const std::vector<SideCandidate> distant =
      sideCandidates(pair.d_Type, givenDistant, forms[1], sides != SearchSides::local, true);

  std::priority_queue<Ranked> best;  // the worst of the best on top
  // Counted and read through locals: stores to found could otherwise alias
  // the candidates' vectors, which would then be read again for every pair.
  const SideCandidate* const locals = local.data();
  const SideCandidate* const distants = distant.data();
  const std::size_t localCount = local.size();
  const std::size_t distantCount = distant.size();
  std::size_t searched = 0;
  std::size_t better = 0;
  for (std::size_t l = 0; l < localCount; ++l) {
    const SideCandidate& localSide = locals[l];
    for (std::size_t d = l == 0 ? 1 : 0; d < distantCount; ++d) {
      const SideCandidate& distantSide = distants[d];
      TfoConfig changed = withSides(pair, localSide.config, distantSide.config);
      QuietNotes notes;  // no side the search makes reaches a point or a failure
      const Verdict verdict = decideTfo(notes, &changed);
      ++searched;
      const auto kind = static_cast<std::uint8_t>(verdictKind(verdict));
      if (kind >= ownKind) continue;
      ++better;
      const Ranked ranked{kind,
                          static_cast<std::uint8_t>(localSide.changes + distantSide.changes),
                          static_cast<std::uint8_t>((l != 0) + (d != 0)),
                          static_cast<std::uint8_t>(localSide.removed | distantSide.removed),
                          static_cast<std::uint8_t>(~(localSide.added | distantSide.added)),
                          static_cast<std::uint16_t>(l),
                          static_cast<std::uint16_t>(d),
                          verdict};
      // A limit of 0 keeps none, but the pairs found better are still counted.
      if (best.size() < limit) {
        best.push(ranked);
      } else if (limit != 0 && ranked < best.top()) {
        best.pop();
        best.push(ranked);
      }
    }
  }
  found.searched += searched;
  found.better += better;

  found.suggestions.resize(best.size());
  for (auto at = found.suggestions.rbegin(); at != found.suggestions.rend(); ++at, best.pop()) {
    const Ranked& r = best.top();
    const SideCandidate& l = local[r.local];
    const SideCandidate& d = distant[r.distant];
    Suggestion& s = *at;
    s.pair = withSides(pair, l.config, d.config);
    s.forms = {l.form, d.form};
    s.verdict = r.verdict;
    s.changes = r.changes;
    s.sidesChanged = r.sides;
    s.line = consoleLine(s.pair, &s.forms);
    s.changed = describe(l, d, pair, forms);
  }
}

}  // namespace

}  // namespace tfo
