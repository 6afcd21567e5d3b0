// SPDX-License-Identifier: Apache-2.0
// The usual line record copied together from fixed pieces, its texts from
// the input escaped or quoted where they need it.
#include "print/record_pieces.h"

#include <array>
#include <charconv>
#include <cstring>
#include <string>
#include <utility>

#include "decide/names.h"
#include "decide/verdicts.h"
#include "output/output.h"
#include "print/escapes.h"
#include "print/text_care.h"

namespace tfo {

namespace {

// The record of these fields alone, without its braces or line end, and
// with a separator before it: what the fields add to a longer record.
std::string fieldsText(RecordFormat format, const FieldList& fields) {
  std::string text, errors;
  Output output;
  output.toMemory(&text, &errors);
  writeFields(output, format, fields);
  output.flush();
  const bool json = format == RecordFormat::json;
  text.erase(text.size() - 2);  // "}\n" or "\r\n"
  if (json) text.erase(0, 1);   // "{"
  return "," + text;
}

using F = RecordField;

std::string fieldText(RecordFormat format, F field, std::string_view value) {
  FieldList fields;
  fields.text(recordFieldName(field), value);
  return fieldsText(format, fields);
}

// The key of a field, before its value: ',"name":' in JSON, ',' in CSV.
std::string keyText(RecordFormat format, F field) {
  return format == RecordFormat::json ? ",\"" + std::string(recordFieldName(field)) + "\":" : ",";
}

}  // namespace

RecordPieces::RecordPieces(RecordFormat format) : json(format == RecordFormat::json) {
  const auto key = [&](F field) { return keyText(format, field); };
  const std::string_view quote = json ? "\"" : "";
  arena.reserve(1 << 17);                     // all the pieces fit: one allocation
  const std::string source = key(F::source);  // the first key, without a separator before it
  start = json ? add({"{", std::string_view(source).substr(1)}) : add(std::string_view());
  line = add(key(F::line));
  input = add(key(F::input));
  const std::string ignored = key(F::ignored);
  acceptedMessage = add(key(F::accepted) + "true" + fieldText(format, F::message, "") + ignored);
  for (int r = 0; r < refusalCount; ++r) {
    const auto why = static_cast<Refusal>(r);
    refusedMessage[r] = add(key(F::accepted) + "false" +
                            fieldText(format, F::message, refusalMessage(why)) + ignored);
    FieldList fields;
    fields.text(recordFieldName(F::refusal), refusalId(why));
    fields.none(recordFieldName(F::verdictLine));
    refusalFields[r] = add(fieldsText(format, fields));
  }
  for (int s = 0; s < 2; ++s) {
    const auto name = [s](int item) { return sideField(static_cast<Side>(s), item); };
    for (CodecType type : codecTypes)
      typeAndNumber[s][type] = add(fieldText(format, name(0), codecKeyword(type)) + key(name(1)));
    om[s][0] = add(fieldText(format, name(5), "n"));
    om[s][1] = add(fieldText(format, name(5), "y"));
  }
  // Most of a record's sets with the keys around them: one piece each.
  const std::string resultKeys[3] = {key(F::iAcs), key(F::oAcs), key(F::cScs)};
  char setChars[2][256][8];  // AMR and AMR-WB
  std::string_view setTexts[2][256];
  for (int wide = 0; wide < 2; ++wide) {
    for (int set = 0; set < 256; ++set)
      setTexts[wide][set] = modeSetText(static_cast<ModeSet>(set), wide != 0, &setChars[wide][set]);
  }
  const auto addSets = [&](SetPieces* pieces, std::string_view before, std::string_view after) {
    for (int wide = 0; wide < 2; ++wide) {
      // The pieces differ in the set's text alone: each is the first copied
      // with its own text written in.
      const std::string first = std::string(before) + std::string(quote) +
                                std::string(setTexts[wide][0]) + std::string(quote) +
                                std::string(after);
      const std::size_t at = before.size() + quote.size();
      for (int set = 0; set < 256; ++set) {
        const auto offset = static_cast<std::uint32_t>(arena.size());
        arena += first;
        const std::string_view text = setTexts[wide][set];
        std::memcpy(arena.data() + offset + at, text.data(), text.size());
        (*pieces)[wide][set] = {offset, static_cast<std::uint32_t>(first.size())};
      }
    }
  };
  for (int s = 0; s < 2; ++s) {
    const auto name = [s](int item) { return sideField(static_cast<Side>(s), item); };
    addSets(&acsAndScsKey[s], key(name(2)), key(name(3)));
    addSets(&scsAndMacsKey[s], {}, key(name(4)));
  }
  for (int r = 0; r < 3; ++r) addSets(&resultSets[r], resultKeys[r], {});
  for (int v = 0; v < verdictCount; ++v) {
    const auto verdict = static_cast<Verdict>(v);
    FieldList fields;
    fields.text(recordFieldName(F::verdict), verdictId(verdict));
    fields.text(recordFieldName(F::kind), verdictKindId(verdictKind(verdict)));
    fields.text(recordFieldName(F::text), verdictText(verdict));
    verdictFields[v] = add(fieldsText(format, fields));
    FieldList line;
    line.none(recordFieldName(F::refusal));
    line.text(recordFieldName(F::verdictLine), verdictLineText(verdict));
    verdictLineFields[v] = add(fieldsText(format, line));
  }
  FieldList noSideFields;
  for (const Side which : {Side::local, Side::distant}) {
    for (int item = 0; item < sideFieldCount; ++item)
      noSideFields.none(recordFieldName(sideField(which, item)));
  }
  FieldList none;
  none.none(recordFieldName(F::verdict));
  none.text(recordFieldName(F::kind), refusedKindId);
  for (const F field : {F::text, F::iAcs, F::oAcs, F::cScs}) none.none(recordFieldName(field));
  noSidesOrVerdict = add(fieldsText(format, noSideFields) + fieldsText(format, none));
  const std::string_view nullText = json ? "null" : "";
  const std::string_view recordEnd = json ? "}\n" : "\r\n";
  null = add(nullText);
  noSets = add({resultKeys[0], nullText, resultKeys[1], nullText, resultKeys[2], nullText});
  column = add(key(F::column));
  label = add(key(F::label));
  note = add(key(F::note));
  end = add(recordEnd);
  plainEnd = add({key(F::column), "1", key(F::label), nullText, key(F::note), nullText, recordEnd});
  arena.append(paddingBytes, '\0');  // what a copy of a piece may read beyond it
}

RecordPieces::Piece RecordPieces::add(std::initializer_list<std::string_view> parts) {
  const auto first = static_cast<std::uint32_t>(arena.size());
  for (std::string_view part : parts) arena += part;
  return {first, static_cast<std::uint32_t>(arena.size()) - first};
}

namespace {

// Writes into space reserved in the output, with room beyond what it
// writes for the padded copies.
struct Writing {
  char* at;
  const char* arena;
  // A piece in copies of 16 bytes: fixed-size moves, no call; a short one
  // (most are) in two, without a loop. What is copied past its end is
  // written over by what follows.
  [[gnu::always_inline]] void put(RecordPieces::Piece piece) {
    const char* from = arena + piece.offset;
    if (piece.size <= 32) {
      std::memcpy(at, from, 16);
      std::memcpy(at + 16, from + 16, 16);
    } else {
      for (std::uint32_t i = 0; i < piece.size; i += 16) std::memcpy(at + i, from + i, 16);
    }
    at += piece.size;
  }
  [[gnu::always_inline]] void text(std::string_view text) {
    if (text.size() <= shortCopy) {
      copyShort(at, text.data(), text.size());
    } else {
      std::memcpy(at, text.data(), text.size());
    }
    at += text.size();
  }
  // As a sink of the escaping writers.
  void put(std::string_view piece) { text(piece); }
  void put(char c) { *at++ = c; }
  [[gnu::always_inline]] void number(long value) {
    if (value >= 0 && value < 10) {
      *at++ = static_cast<char>('0' + value);
    } else if (value >= 10 && value < 100) {
      *at++ = static_cast<char>('0' + value / 10);
      *at++ = static_cast<char>('0' + value % 10);
    } else if (value >= 100 && value < 100000) {
      char digits[5];
      int size = 0;
      for (; value != 0; value /= 10) digits[size++] = static_cast<char>('0' + value % 10);
      while (size > 0) *at++ = digits[--size];
    } else {
      at = std::to_chars(at, at + 24, value).ptr;
    }
  }
};

// A text from the input: most are copied as they are, the others escaped
// or quoted by the general writers.
[[gnu::noinline]] void putEscaped(Writing& out, bool json, std::string_view value) {
  if (json) {
    putJsonText(&out, value);
  } else {
    putCsvField(&out, value);
  }
}
[[gnu::always_inline]] inline void putPlain(Writing& out, bool json, std::string_view value) {
  if (json) *out.at++ = '"';
  out.text(value);
  if (json) *out.at++ = '"';
}
// Out of line: inlined at each of its calls, it costs more than the call.
[[gnu::noinline]] void putText(Writing& out, bool json, std::string_view value) {
  if (!value.empty() && needsCare(value, json)) [[unlikely]] {
    putEscaped(out, json, value);
    return;
  }
  putPlain(out, json, value);
}

// An empty text as none: null in JSON, an empty field in CSV.
[[gnu::always_inline]] inline void putTextOrNull(Writing& out, bool json, RecordPieces::Piece null,
                                                 std::string_view value) {
  if (value.empty()) {
    out.put(null);
  } else {
    putText(out, json, value);
  }
}

// Room for a record beside its texts from the input: the longest verdict
// fields, the sides, the sets and the padding.
constexpr std::size_t fixedRoom = 4096;

}  // namespace

bool writeRecordFast(Output& output, RecordPieces& p, const RunRecord& r) {
  if (!r.trace.empty()) return false;
  // The source is the same for many records: it is checked once.
  if (r.source.data() != p.checkedSource.data() || r.source.size() != p.checkedSource.size()) {
    p.checkedSource = r.source;
    p.sourcePlain = !needsCare(r.source, p.json);
  }
  if (!p.sourcePlain) return false;
  // Room for the texts from the input as the longest escapes make them.
  std::size_t room = fixedRoom + r.source.size();
  for (std::string_view text : {r.input, r.ignored, r.label, r.note}) room += 6 * text.size();
  // The writer hands out at most one block in place, and no block is smaller
  // than the one to memory: a longer record goes through the general writer.
  if (room > smallestBlock) return false;
  const bool json = p.json;
  Writing out{output.reserve(room), p.arena.data()};
  out.put(p.start);
  putPlain(out, json, r.source);
  out.put(p.line);
  out.number(r.line);
  out.put(p.input);
  putText(out, json, r.input);
  const TfoConfig* c = r.pair;
  out.put(c != nullptr ? p.acceptedMessage : p.refusedMessage[static_cast<int>(r.refusal)]);
  putText(out, json, r.ignored);
  if (c == nullptr) {
    out.put(p.noSidesOrVerdict);
    out.put(p.refusalFields[static_cast<int>(r.refusal)]);
  } else {
    for (const Side which : {Side::local, Side::distant}) {
      const int s = static_cast<int>(which);
      const PairSide fields = side(*c, which);
      const int wide = familyOf(fields.type) == Family::amrWb ? 1 : 0;
      out.put(p.typeAndNumber[s][fields.type]);
      const SideForm& form = r.forms[static_cast<std::size_t>(s)];
      if (form.preferred) {
        out.number(form.number);
      } else {
        out.put(p.null);
      }
      out.put(p.acsAndScsKey[s][wide][fields.acs]);
      out.put(p.scsAndMacsKey[s][wide][fields.scs]);
      out.number(fields.macs);
      out.put(p.om[s][fields.om != 0 ? 1 : 0]);
    }
    const int v = static_cast<int>(r.verdict);
    out.put(p.verdictFields[v]);
    if (r.computedSets) {
      const int wide = familyOf(c->l_Type) == Family::amrWb ? 1 : 0;
      out.put(p.resultSets[0][wide][c->iACS]);
      out.put(p.resultSets[1][wide][c->oACS]);
      out.put(p.resultSets[2][wide][c->cSCS]);
    } else {
      out.put(p.noSets);
    }
    out.put(p.verdictLineFields[v]);
  }
  if (r.column == 1 && r.label.empty() && r.note.empty()) {
    out.put(p.plainEnd);
  } else {
    out.put(p.column);
    out.number(r.column);
    out.put(p.label);
    putTextOrNull(out, json, p.null, r.label);
    out.put(p.note);
    putTextOrNull(out, json, p.null, r.note);
    out.put(p.end);
  }
  output.commit(out.at);
  return true;
}

}  // namespace tfo
