// SPDX-License-Identifier: Apache-2.0
// The C interface's line call on arbitrary bytes, every length from none:
// it answers TFO_OK with a result whose ids all have names and agree with
// each other, the note fits the size it asks for, and the same bytes with a
// byte after them (the line needs no NUL) give the same result.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tfo/tfo_c.h"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

bool named(int32_t table, int32_t id) {
  const char* name = nullptr;
  return tfo_name(table, id, &name) == TFO_OK && name != nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* line = reinterpret_cast<const char*>(data);
  tfo_result result;
  check(tfo_decide_line(line, size, &result) == TFO_OK);
  check(named(TFO_NAMES_LINE_KIND, result.line_kind));
  if (result.line_kind == TFO_LINE_ACCEPTED) {
    check(named(TFO_NAMES_VERDICT, result.verdict) && named(TFO_NAMES_KIND, result.kind));
    check(result.kind != TFO_KIND_REFUSED && result.refusal == TFO_REFUSAL_NONE);
    check(named(TFO_NAMES_CODEC, result.local.type) && named(TFO_NAMES_CODEC, result.distant.type));
    check((result.local.acs & ~result.local.scs) == 0 || result.local.preferred);
  } else if (result.line_kind == TFO_LINE_REFUSED) {
    check(result.kind == TFO_KIND_REFUSED && result.verdict == TFO_NONE);
    check(result.refusal != TFO_REFUSAL_NONE && named(TFO_NAMES_REFUSAL_MESSAGE, result.refusal));
  } else {
    check(result.kind == TFO_NONE && result.refusal == TFO_REFUSAL_NONE);
  }
  size_t needed = 0;
  const tfo_status asked = tfo_refusal_note(line, size, nullptr, 0, &needed);
  check(asked == TFO_ERR_SHORT_BUFFER && needed >= 1);
  std::vector<char> note(needed);
  check(tfo_refusal_note(line, size, note.data(), needed, nullptr) == TFO_OK);
  check(std::strlen(note.data()) == needed - 1);
  check((needed > 1) <= (result.line_kind == TFO_LINE_REFUSED));

  std::vector<char> longer(line, line + size);
  longer.push_back('x');
  tfo_result again;
  check(tfo_decide_line(longer.data(), size, &again) == TFO_OK);
  check(std::memcmp(&result, &again, sizeof result) == 0);
  return 0;
}
