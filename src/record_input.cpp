// SPDX-License-Identifier: Apache-2.0
// Reading a record: a CSV row by its header, or a JSON object, into the
// fields of a pair, and the pair into its line.
#include "record_input.h"

#include <cstdint>

namespace tfo {

namespace {

// Turns the text of one CSV row or JSON object into the line of input that gives its pair. read()
// resets the per-record state and hands the text to readCsv or readJson, which fill values_ and
// given_ by field index; addSide then joins the given values into line_, and fail() words a fault.
// A CSV header has to be read before its rows, since it sets the map from column to field. These
// names must stay in the order of RecordInput::Field, because an index here is cast to that enum.
constexpr std::string_view fieldNames[] = {"l_type", "l_number", "l_acs",    "l_scs", "l_macs",
                                           "l_om",   "d_type",   "d_number", "d_acs", "d_scs",
                                           "d_macs", "d_om",     "label"};

// Matches exactly, case included. An unknown name gives 13, one past the last index and also the
// value of Field::none, so readCsv can cast the result directly.
std::size_t fieldOf(std::string_view name) {
  for (std::size_t f = 0; f < std::size(fieldNames); ++f) {
    if (fieldNames[f] == name) return f;
  }
  return std::size(fieldNames);
}

// The leading byte holds the length mark and the top bits, each further byte six bits more. For
// example 0xE9 is below 0x800 and becomes 0xC3 (0xC0 | 3) and 0xA9 (0x80 | 0x29).
void appendUtf8(std::string* out, std::uint32_t code) {
  if (code < 0x80) {
    out->push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out->push_back(static_cast<char>(0xC0 | code >> 6));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | code >> 12));
    out->push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | code >> 18));
    out->push_back(static_cast<char>(0x80 | (code >> 12 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// A small reader of one JSON text.
class JsonText {
 public:
  explicit JsonText(std::string_view text) : text_(text) {}
  void blanks() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
      ++at_;
  }
  bool take(char c) {
    blanks();
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  bool atEnd() {
    blanks();
    return at_ == text_.size();
  }
  char peek() {
    blanks();
    return at_ < text_.size() ? text_[at_] : '\0';
  }
  // A string, unescaped into out.
  bool string(std::string* out) {
    out->clear();
    if (!take('"')) return false;
    while (at_ < text_.size()) {
      const char c = text_[at_++];
      if (c == '"') return true;
      // JSON wants control characters escaped. The cast keeps bytes from 0x80 up, the parts of
      // UTF-8 sequences, from comparing as negative where char is signed.
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c != '\\') {
        out->push_back(c);
        continue;
      }
      if (at_ >= text_.size()) return false;
      switch (const char e = text_[at_++]) {
        case '"':
        case '\\':
        case '/': out->push_back(e); break;
        case 'b': out->push_back('\b'); break;
        case 'f': out->push_back('\f'); break;
        case 'n': out->push_back('\n'); break;
        case 'r': out->push_back('\r'); break;
        case 't': out->push_back('\t'); break;
        case 'u': {
          std::uint32_t code;
          if (!hex4(&code)) return false;
          if (code >= 0xD800 && code < 0xDC00) {  // a surrogate pair
            std::uint32_t low;
            if (!take('\\') || !take('u') || !hex4(&low) || low < 0xDC00 || low >= 0xE000)
              return false;
            // Each half carries ten bits: D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          }
          appendUtf8(out, code);
          break;
        }
        default: return false;
      }
    }
    return false;
  }
  // Any other value, as its text (a number, true, false, null), or skipped
  // whole (an array or an object).
  bool other(std::string_view* text) {
    blanks();
    const std::size_t start = at_;
    int depth = 0;
    std::string skipped;
    while (at_ < text_.size()) {
      const char c = text_[at_];
      // A string is passed over as a unit, so that brackets and commas inside it do not count;
      // string() has already moved at_ past its closing quote.
      if (c == '"') {
        if (!string(&skipped)) return false;
        continue;
      }
      if (c == '[' || c == '{') {
        ++depth;
      } else if (c == ']' || c == '}') {
        // At depth 0 this bracket belongs to the enclosing object and is left for the caller, like
        // a comma at that depth.
        if (depth == 0) break;
        --depth;
      } else if (c == ',' && depth == 0) {
        break;
      }
      ++at_;
    }
    // Refuses brackets still open at the end of the text, and a value that is not there at all, as
    // in {"label":,}.
    if (depth != 0 || at_ == start) return false;
    *text = text_.substr(start, at_ - start);
    while (!text->empty() && (text->back() == ' ' || text->back() == '\t')) text->remove_suffix(1);
    return true;
  }

 private:
  bool hex4(std::uint32_t* code) {
    // One check covers all four digits, so the loop reads without further bounds checks.
    if (at_ + 4 > text_.size()) return false;
    *code = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[at_++];
      const int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
      if (digit < 0) return false;
      *code = *code << 4 | static_cast<std::uint32_t>(digit);
    }
    return true;
  }
  std::string_view text_;
  std::size_t at_ = 0;
};

std::string_view withoutLineEnd(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
  return text;
}

bool isBlank(std::string_view text) {
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

}  // namespace

// Goes by the parity of the quotes: "a""b" has four and is whole, while "a has one, so its field
// runs on past this text.
bool RecordInput::complete(std::string_view text) const {
  if (json_) return true;
  bool quoted = false;
  for (const char c : text) {
    if (c == '"') quoted = !quoted;  // a doubled quote turns it twice
  }
  return !quoted;
}

bool RecordInput::fail(std::string_view why, Field field) {
  fault_.assign(field == none ? std::string_view("the record") : fieldNames[field]);
  fault_ += ' ';
  fault_ += why;
  return false;
}

RecordInput::Outcome RecordInput::read(std::string_view text) {
  text = withoutLineEnd(text);
  // Returns before anything is reset, so a blank line ahead of the CSV header is not taken for the
  // header.
  if (isBlank(text)) return Outcome::blank;
  // values_ keeps strings from earlier records; a value counts only while its given_ flag is set,
  // so clearing the flags is what separates one record from the next.
  given_.fill(false);
  line_.clear();
  label_.clear();
  fault_.clear();
  if (!json_ && !headerRead_) {
    readCsv(text, true);
    headerRead_ = true;
    return Outcome::header;
  }
  if (!(json_ ? readJson(text) : readCsv(text, false))) return Outcome::fault;
  // A local side given by its sets goes with a distant side given by its
  // sets (the ten-item line), whatever number that side also has.
  const bool localBySets = !given_[lNumber];
  // Both calls append to line_, so the local side must come first. Numbers on both sides make 4
  // items, a local number with distant sets 7, and sets on both sides 10.
  if (!addSide(true, false) || !addSide(false, localBySets)) return Outcome::fault;
  if (given_[labelField]) label_ = values_[labelField];
  return Outcome::line;
}

bool RecordInput::addSide(bool local, bool bySets) {
  const int base = local ? lType : dType;
  // Relies on both sides' fields standing in the same order in Field: for the distant side, offset
  // 3 gives 6 + 3 = 9, which is dScs.
  const auto field = [base](int offset) { return static_cast<Field>(base + offset); };
  if (!given_[field(0)]) return fail("is missing", field(0));
  if (!line_.empty()) line_ += ' ';
  line_ += values_[field(0)];
  if (given_[field(1)] && !bySets) {
    line_ += ' ';
    line_ += values_[field(1)];
    return true;
  }
  for (int offset = 2; offset <= 5; ++offset) {
    if (!given_[field(offset)])
      return fail(bySets
                      ? "is missing: a local side given by its sets needs the distant side's sets"
                      : "is missing (or the side's number)",
                  field(offset));
    line_ += ' ';
    line_ += values_[field(offset)];
  }
  return true;
}

// Each pass of the outer loop reads one field into scratch_, for the header and for rows alike.
// The row a,"b,""c""" gives a and b,"c". After a trailing comma the loop runs once more and finds
// a last, empty field.
bool RecordInput::readCsv(std::string_view text, bool header) {
  std::size_t column = 0;
  std::size_t at = 0;
  for (;;) {
    scratch_.clear();
    if (at < text.size() && text[at] == '"') {
      ++at;
      for (;;) {
        if (at >= text.size()) return fail("a quoted field is not closed", none);
        if (text[at] == '"') {
          if (at + 1 < text.size() && text[at + 1] == '"') {
            scratch_.push_back('"');
            at += 2;
            continue;
          }
          ++at;
          break;
        }
        scratch_.push_back(text[at++]);
      }
    } else {
      const std::size_t end = std::min(text.find(',', at), text.size());
      scratch_.assign(text.substr(at, end - at));
      at = end;
    }
    if (header) {
      // Columns past the 64 that columns_ can hold are left out of the map. Each header sets
      // columnCount_ anew, so entries left over from a longer, earlier header are not used.
      if (column < columns_.size())
        columns_[column] = static_cast<Field>(fieldOf(withoutLineEnd(scratch_)));
      columnCount_ = std::min(column + 1, columns_.size());
    } else if (column < columnCount_ && columns_[column] != none) {
      const Field field = columns_[column];
      values_[field] = scratch_;
      // An empty field counts as absent. When two columns map to the same field, the later one
      // decides, even if it is empty.
      given_[field] = !scratch_.empty();
    }
    ++column;
    if (at >= text.size()) return true;
    if (text[at] != ',') return fail("is not a CSV row: a quoted field is followed by more", none);
    ++at;
  }
}

bool RecordInput::readJson(std::string_view text) {
  JsonText json(text);
  if (!json.take('{')) return fail("is not a JSON object", none);
  std::string name;
  // An empty object passes here; read() then reports l_type as missing.
  if (json.take('}')) return json.atEnd() || fail("is not one JSON object", none);
  for (;;) {
    if (!json.string(&name) || !json.take(':')) return fail("is not a JSON object", none);
    const std::size_t f = fieldOf(name);
    const Field field = f < fieldCount ? static_cast<Field>(f) : none;
    if (json.peek() == '"') {
      if (!json.string(&scratch_)) return fail("is not a JSON object", none);
      if (field != none) {
        values_[field] = scratch_;
        given_[field] = !scratch_.empty();
      }
    } else {
      std::string_view value;
      if (!json.other(&value)) return fail("is not a JSON object", none);
      if (field != none) {
        // null counts as absent, so it is accepted for a text field too. An unquoted 12 is kept as
        // its text for l_macs but refused for l_acs.
        given_[field] = value != "null";
        values_[field] = value;
        if (field != lNumber && field != dNumber && field != lMacs && field != dMacs &&
            given_[field])
          return fail("is not a string", field);
      }
    }
    // After a comma the loop demands another name, so a comma right before the closing brace is
    // refused.
    if (json.take(',')) continue;
    if (!json.take('}') || !json.atEnd()) return fail("is not a JSON object", none);
    return true;
  }
}

}  // namespace tfo
