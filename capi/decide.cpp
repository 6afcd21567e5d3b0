// SPDX-License-Identifier: Apache-2.0
// One line read and decided, its refusal's note, and a pair decided from
// its fields: the library's LineOutcome and Decision as the C structs.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "guard.h"
#include "results.h"
#include "tfo/tfo.h"

namespace tfo_c {

// The number is -1 unless the side was given as a preferred configuration; form.number is read
// only when form.preferred is set.
tfo_side sideOf(const tfo::TfoConfig& pair, tfo::Side which, const tfo::SideForm& form) {
  const tfo::PairSide s = tfo::side(pair, which);
  tfo_side out{};
  out.type = s.type;
  out.acs = s.acs;
  out.scs = s.scs;
  out.preferred = form.preferred ? 1 : 0;
  out.number = form.preferred ? form.number : -1;
  out.macs = s.macs;
  out.om = s.om;
  return out;
}

int32_t kindOf(tfo::Verdict verdict) { return static_cast<int32_t>(tfo::verdictKind(verdict)); }

// Cuts the text to fit and always ends it with NUL: ten characters into a capacity of 4 leave
// three and the NUL. The capacity must be at least 1, since 0 - 1 wraps to the largest size_t and
// nothing would be cut, so callers test for 0 first.
void copyText(std::string_view text, char* buffer, std::size_t capacity) {
  const std::size_t copied = std::min(text.size(), capacity - 1);
  std::memcpy(buffer, text.data(), copied);
  buffer[copied] = '\0';
}

namespace {

// The result of a decided pair, the forms its line gave.
void setDecided(tfo_result* result, const tfo::Decision& decision,
                const std::array<tfo::SideForm, 2>& forms) {
  const tfo::TfoConfig& pair = decision.result;
  result->line_kind = TFO_LINE_ACCEPTED;
  // The verdict is read without a test here, so both callers return first when decided() is false.
  result->verdict = static_cast<int32_t>(*decision.verdict);
  result->kind = kindOf(*decision.verdict);
  result->local = sideOf(pair, tfo::Side::local, forms[0]);
  result->distant = sideOf(pair, tfo::Side::distant, forms[1]);
  // The table is printed exactly for the pairs whose computed sets are shown.
  if (!decision.tableText().empty()) {
    // For other pairs computed and the three sets stay 0 from emptyResult; computed tells an empty
    // set from one that is not shown.
    result->computed = 1;
    result->iacs = pair.iACS;
    result->oacs = pair.oACS;
    result->cscs = pair.cSCS;
  }
}

tfo_result emptyResult(int32_t lineKind) {
  tfo_result result{};
  result.line_kind = lineKind;
  result.kind = result.verdict = TFO_NONE;
  result.refusal = TFO_REFUSAL_NONE;
  return result;
}

// A side as a pair's fields give it.
tfo::PairSide pairSideOf(const tfo_side& s) {
  // A PairSide has no place for preferred and number, so what a caller puts in them cannot change
  // the decision.
  return {static_cast<tfo::CodecType>(s.type), s.acs, s.scs, s.macs, s.om};
}

}  // namespace

}  // namespace tfo_c

extern "C" {

tfo_status tfo_decide_line(const char* line, size_t size, tfo_result* result) {
  return tfo_c::guarded([&] {
    // A null line of size 0 passes as an empty line.
    if ((line == nullptr && size != 0) || result == nullptr) return TFO_ERR_NULL;
    const tfo::LineOutcome read = tfo::readLine(std::string_view(line, size));
    // The answer is built in a local and copied out last, so an error or an exception leaves the
    // caller's struct as it was. A line neither refused nor accepted keeps TFO_NONE as kind and
    // verdict, and still returns TFO_OK.
    tfo_result out = tfo_c::emptyResult(static_cast<int32_t>(read.kind));
    if (read.kind == tfo::LineKind::refused) {
      out.kind = TFO_KIND_REFUSED;
      out.refusal = static_cast<int32_t>(read.refusal);
    } else if (read.kind == tfo::LineKind::accepted) {
      const tfo::Decision decision = tfo::decidePair(read.pair);
      if (!decision.decided()) return TFO_ERR_INTERNAL;  // a line read is always decided
      tfo_c::setDecided(&out, decision, read.forms);
    }
    *result = out;
    return TFO_OK;
  });
}

tfo_status tfo_refusal_note(const char* line, size_t size, char* buffer, size_t capacity,
                            size_t* needed) {
  return tfo_c::guarded([&] {
    if ((line == nullptr && size != 0) || (buffer == nullptr && capacity != 0)) {
      return TFO_ERR_NULL;
    }
    const std::string note = tfo::refusalNote(std::string_view(line, size));
    // Set before the buffer is judged, so a call with a null buffer and capacity 0 learns the
    // size, NUL included, although it returns TFO_ERR_SHORT_BUFFER.
    if (needed != nullptr) *needed = note.size() + 1;
    if (capacity != 0) tfo_c::copyText(note, buffer, capacity);
    // Strictly less, to leave room for the NUL: a note of 10 characters needs 11, and with 10 the
    // caller gets the first 9 and the error.
    return note.size() < capacity ? TFO_OK : TFO_ERR_SHORT_BUFFER;
  });
}

tfo_status tfo_decide_pair(const tfo_side* local, const tfo_side* distant, tfo_result* result,
                           char* fault, size_t fault_capacity) {
  return tfo_c::guarded([&] {
    if (local == nullptr || distant == nullptr || result == nullptr ||
        (fault == nullptr && fault_capacity != 0)) {
      return TFO_ERR_NULL;
    }
    // Emptied first, so that after a success the caller does not read an old message.
    if (fault_capacity != 0) fault[0] = '\0';
    tfo::TfoConfig pair{};
    tfo::setSide(&pair, tfo::Side::local, tfo_c::pairSideOf(*local));
    tfo::setSide(&pair, tfo::Side::distant, tfo_c::pairSideOf(*distant));
    const tfo::Decision decision = tfo::decidePair(pair);
    if (!decision.decided()) {
      if (fault_capacity != 0) tfo_c::copyText(decision.error, fault, fault_capacity);
      return TFO_ERR_INVALID_PAIR;
    }
    tfo_result out = tfo_c::emptyResult(TFO_LINE_ACCEPTED);
    // No line gave these sides, so both forms are default ones.
    tfo_c::setDecided(&out, decision, {});
    *result = out;
    return TFO_OK;
  });
}

}  // extern "C"
