// SPDX-License-Identifier: Apache-2.0
// The version and the names of the ids: every table of names made once from
// the library's own, as NUL-terminated constants that outlive every call.
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "guard.h"
#include "tfo/tfo.h"

namespace {

using Table = std::vector<std::string>;

// Indexed by status value, so the order must follow the status constants. An entry left out would
// still compile, as a null pointer that tableOf then hands to std::string.
constexpr const char* statusWords[TFO_STATUS_COUNT] = {
    "ok",
    "a pointer the call needs is null",
    "the buffer is too small",
    "no live handle of the kind the call takes",
    "a number outside the values the call takes",
    "pair fields that no input line can give",
    "a line that gives no pair",
    "out of memory",
    "a fault of the library",
};
static_assert(TFO_LINE_KIND_COUNT == tfo::lineKindCount);
// Indexed by format id; a new format goes at the position of its id.
constexpr const char* formatIds[TFO_FORMAT_COUNT] = {"text", "csv", "json"};

// Asks for the names of ids 0 to count - 1 in order, so a name's position is its id. Each is
// copied into a std::string, which gives a NUL-terminated text even where the library returns a
// view.
template <typename Name>
Table tableOf(int count, Name name) {
  Table table;
  for (int id = 0; id < count; ++id) table.emplace_back(name(id));
  return table;
}

// Each table is placed by its TFO_NAMES constant. A constant added without a table here would
// leave an empty one, and tfo_name would answer TFO_ERR_RANGE for every id in it.
std::array<Table, TFO_NAMES_COUNT> makeTables() {
  using tfo::Refusal, tfo::Verdict, tfo::VerdictKind;
  const auto verdict = [](int id) { return static_cast<Verdict>(id); };
  const auto kind = [](int id) { return static_cast<VerdictKind>(id); };
  std::array<Table, TFO_NAMES_COUNT> tables;
  tables[TFO_NAMES_STATUS] = tableOf(TFO_STATUS_COUNT, [](int id) { return statusWords[id]; });
  tables[TFO_NAMES_CODEC] = tableOf(
      TFO_CODEC_COUNT, [](int id) { return tfo::codecKeyword(static_cast<tfo::CodecType>(id)); });
  tables[TFO_NAMES_LINE_KIND] = tableOf(
      TFO_LINE_KIND_COUNT, [](int id) { return tfo::lineKindId(static_cast<tfo::LineKind>(id)); });
  // Refused is a kind of the C interface only, not a VerdictKind, so it is picked out before the
  // id is cast; the same holds for the words below.
  tables[TFO_NAMES_KIND] = tableOf(TFO_KIND_COUNT, [&](int id) {
    return id == TFO_KIND_REFUSED ? tfo::refusedKindId : tfo::verdictKindId(kind(id));
  });
  tables[TFO_NAMES_KIND_WORDS] = tableOf(TFO_KIND_COUNT, [&](int id) {
    return id == TFO_KIND_REFUSED ? tfo::lineKindWords(tfo::LineKind::refused)
                                  : tfo::verdictKindWords(kind(id));
  });
  tables[TFO_NAMES_VERDICT] =
      tableOf(TFO_VERDICT_COUNT, [&](int id) { return tfo::verdictId(verdict(id)); });
  tables[TFO_NAMES_VERDICT_LINE] =
      tableOf(TFO_VERDICT_COUNT, [&](int id) { return tfo::verdictLine(verdict(id)); });
  tables[TFO_NAMES_VERDICT_TEXT] =
      tableOf(TFO_VERDICT_COUNT, [&](int id) { return tfo::verdictText(verdict(id)); });
  tables[TFO_NAMES_REFUSAL] =
      tableOf(TFO_REFUSAL_COUNT, [](int id) { return tfo::refusalId(static_cast<Refusal>(id)); });
  tables[TFO_NAMES_REFUSAL_MESSAGE] = tableOf(
      TFO_REFUSAL_COUNT, [](int id) { return tfo::refusalMessage(static_cast<Refusal>(id)); });
  // The id here is the bit number that modeNameOf takes, and the table's length comes from the
  // library rather than from a TFO constant.
  tables[TFO_NAMES_MODE] =
      tableOf(tfo::setModeCount(false), [](int bit) { return tfo::modeNameOf(bit, false); });
  tables[TFO_NAMES_WB_MODE] =
      tableOf(tfo::setModeCount(true), [](int bit) { return tfo::modeNameOf(bit, true); });
  tables[TFO_NAMES_FORMAT] = tableOf(TFO_FORMAT_COUNT, [](int id) { return formatIds[id]; });
  return tables;
}

// Made on the first call, on whichever thread; constant after it.
const std::array<Table, TFO_NAMES_COUNT>& tables() {
  // The language lets one thread build this while others wait. If building throws, guarded turns
  // that into a status and the next call tries again. The strings must not change afterwards,
  // because callers hold pointers into them.
  static const std::array<Table, TFO_NAMES_COUNT> made = makeTables();
  return made;
}

// The C interface's counts are the library's.
static_assert(TFO_CODEC_COUNT == tfo::codecTypeCount);
static_assert(TFO_VERDICT_COUNT == tfo::verdictCount);
// One more than the library's verdict kinds, for refused.
static_assert(TFO_KIND_COUNT == tfo::verdictKindCount + 1);
static_assert(TFO_REFUSAL_COUNT == tfo::refusalCount);
static_assert(TFO_LINE_ACCEPTED == static_cast<int>(tfo::LineKind::accepted));
static_assert(TFO_LINE_REFUSED == static_cast<int>(tfo::LineKind::refused));
// Only these two values and the count are compared, so types between them must be kept in the same
// order by hand.
static_assert(TFO_GSM_HR == tfo::GSM_HR && TFO_FR_AMR_WB == tfo::FR_AMR_WB);
static_assert(TFO_FORMAT_JSON == static_cast<int>(tfo::RecordFormat::json));
static_assert(TFO_VERSION_NUMBER ==
              TFO_VERSION_MAJOR * 10000 + TFO_VERSION_MINOR * 100 + TFO_VERSION_PATCH);

}  // namespace

extern "C" {

const char* tfo_version(void) {
  // The library's own version, NUL-terminated once.
  static const std::string text(tfo::version());
  // The pointer stays the library's, the same on each call; the caller must not free it.
  return text.c_str();
}

tfo_status tfo_name(int32_t table, int32_t id, const char** name) {
  return tfo_c::guarded([&] {
    if (name == nullptr) return TFO_ERR_NULL;
    // Tested before the lookup, because indexing a std::array checks nothing.
    if (table < 0 || table >= TFO_NAMES_COUNT) return TFO_ERR_RANGE;
    const Table& names = tables()[table];
    // Tables differ in length, so the id is held against the chosen table's own size. On an error
    // *name is left untouched.
    if (id < 0 || static_cast<std::size_t>(id) >= names.size()) return TFO_ERR_RANGE;
    *name = names[id].c_str();
    return TFO_OK;
  });
}

tfo_status tfo_codec_named(const char* keyword, int32_t* type) {
  return tfo_c::guarded([&] {
    if (keyword == nullptr || type == nullptr) return TFO_ERR_NULL;
    const auto found = tfo::codecTypeNamed(keyword);
    // An unknown keyword is a range error, and *type keeps its old value.
    if (!found) return TFO_ERR_RANGE;
    *type = *found;
    return TFO_OK;
  });
}

}  // extern "C"
