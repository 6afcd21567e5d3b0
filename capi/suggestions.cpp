// SPDX-License-Identifier: Apache-2.0
// The suggestions for the pair of a line, kept in a handle: the library's
// search and, for each changed pair, its C struct.
#include <memory>
#include <string_view>
#include <vector>

#include "guard.h"
#include "results.h"
#include "tfo/tfo.h"

// The search's outcome and its structs, whose texts point into it.
struct tfo_suggestions {
  // Must stay unchanged once items is filled, since a moved or altered string would leave the
  // structs' pointers dangling.
  tfo::Suggestions found;
  std::vector<tfo_suggestion> items;
};

namespace {

using tfo_c::HandleKind;

// Takes the suggestion by reference, because the struct keeps pointers to its strings; those of a
// copy would die on return.
tfo_suggestion itemOf(const tfo::Suggestion& s) {
  tfo_suggestion item{};
  item.local = tfo_c::sideOf(s.pair, tfo::Side::local, s.forms[0]);
  item.distant = tfo_c::sideOf(s.pair, tfo::Side::distant, s.forms[1]);
  item.verdict = static_cast<int32_t>(s.verdict);
  item.kind = tfo_c::kindOf(s.verdict);
  item.changes = s.changes;
  item.sides_changed = s.sidesChanged;
  item.line = s.line.c_str();
  item.changed = s.changed.c_str();
  return item;
}

}  // namespace

extern "C" {

tfo_status tfo_suggest(const char* line, size_t size, int32_t sides, uint32_t limit,
                       tfo_suggestions** suggestions) {
  return tfo_c::guarded([&] {
    if ((line == nullptr && size != 0) || suggestions == nullptr) return TFO_ERR_NULL;
    // The sides are signed and index searchSides, so both ends are checked.
    if (sides < TFO_SIDES_BOTH || sides > TFO_SIDES_DISTANT || limit > tfo::largestLimit)
      return TFO_ERR_RANGE;
    const tfo::LineOutcome read = tfo::readLine(std::string_view(line, size));
    // Only a line that gives a pair can be searched: a command such as "h" and a refused line both
    // end here.
    if (read.kind != tfo::LineKind::accepted) return TFO_ERR_NOT_A_PAIR;
    auto made = std::make_unique<tfo_suggestions>();
    // The outcome goes to its final place in the handle before any struct points into it.
    made->found = tfo::suggestChanges(read.pair, read.forms, tfo_c::searchSides[sides],
                                      limit != 0 ? limit : 5);
    // Nothing is registered yet, so returning here simply destroys the half-made handle.
    if (!made->found.error.empty()) return TFO_ERR_INVALID_PAIR;
    for (const tfo::Suggestion& s : made->found.suggestions) made->items.push_back(itemOf(s));
    // Registered while the unique_ptr still owns it: if this throws, the object is freed and the
    // caller's pointer is not written.
    tfo_c::addHandle(made.get(), HandleKind::suggestions);
    *suggestions = made.release();
    return TFO_OK;
  });
}

tfo_status tfo_suggestions_count(const tfo_suggestions* suggestions, size_t* count) {
  return tfo_c::readHandle(suggestions, HandleKind::suggestions, count, [&] {
    *count = suggestions->items.size();
    return TFO_OK;
  });
}

tfo_status tfo_suggestion_at(const tfo_suggestions* suggestions, size_t index,
                             tfo_suggestion* suggestion) {
  return tfo_c::readHandle(suggestions, HandleKind::suggestions, suggestion, [&] {
    // With no suggestions even index 0 is out of range.
    if (index >= suggestions->items.size()) return TFO_ERR_RANGE;
    *suggestion = suggestions->items[index];
    return TFO_OK;
  });
}

tfo_status tfo_suggestions_note(const tfo_suggestions* suggestions, const char** note) {
  // An empty search is no error: the count is 0 and the note has the words for it. The text
  // belongs to the handle and ends with it.
  return tfo_c::readHandle(suggestions, HandleKind::suggestions, note, [&] {
    *note = suggestions->found.note.c_str();
    return TFO_OK;
  });
}

tfo_status tfo_suggestions_free(tfo_suggestions* suggestions) {
  return tfo_c::freeHandle(suggestions, HandleKind::suggestions);
}

}  // extern "C"
