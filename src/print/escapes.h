// SPDX-License-Identifier: Apache-2.0
// Text as the records write it, into any sink with put(text) and put(char):
// made valid UTF-8 (a byte that is no part of a character becomes U+FFFD),
// as a JSON string or as a CSV field. The general writer and the fixed
// pieces both write their texts through these.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace tfo {

namespace escapes {

inline constexpr std::string_view replacement =
    "\xEF\xBF\xBD";  // U+FFFD, for bytes that are no UTF-8

// The length of the valid UTF-8 character at the start of text, or 0.
inline std::size_t utf8Length(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned first = byte(0);
  if (first < 0x80) return 1;
  std::size_t length;
  unsigned low = 0x80, high = 0xBF;  // the range of the second byte
  if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    if (first == 0xE0) low = 0xA0;   // no overlong forms
    if (first == 0xED) high = 0x9F;  // no surrogates
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    if (first == 0xF0) low = 0x90;
    if (first == 0xF4) high = 0x8F;  // nothing beyond U+10FFFF
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

// Writes the text as valid UTF-8, each byte that is no part of a character
// replaced by U+FFFD, and each ASCII character that escape() says needs it
// passed to write().
template <class Sink, class Escape, class Write>
void putText(Sink* out, std::string_view text, Escape escape, Write write) {
  std::size_t plain = 0;  // the start of the run not yet written
  std::size_t at = 0;
  auto flushRun = [&] {
    if (at > plain) out->put(text.substr(plain, at - plain));
  };
  while (at < text.size()) {
    const char c = text[at];
    const bool ascii = static_cast<unsigned char>(c) < 0x80;
    if (ascii && !escape(c)) {
      ++at;
      continue;
    }
    const std::size_t length = ascii ? 1 : utf8Length(text.substr(at));
    if (length > 1) {
      at += length;
      continue;
    }
    flushRun();
    if (length == 0) {
      out->put(replacement);
    } else {
      write(c);
    }
    plain = ++at;
  }
  flushRun();
}

// The ASCII characters that JSON strings and CSV fields write otherwise.
inline constexpr auto escapedIn = [](bool json) {
  std::array<bool, 128> escaped{};
  for (int c = 0; c < 0x20; ++c) escaped[c] = json;
  escaped['"'] = true;
  escaped['\\'] = json;
  escaped[0] = true;
  return escaped;
};
inline constexpr auto jsonEscaped = escapedIn(true);
inline constexpr auto csvEscaped = escapedIn(false);

// The characters for which a CSV field is quoted.
constexpr bool quotedInCsv(unsigned char c) {
  return c == ',' || c == '"' || c < 0x20 || c == 0x7F;
}

}  // namespace escapes

// A JSON string: quoted, its quotes, backslashes and control characters escaped.
template <class Sink>
void putJsonText(Sink* out, std::string_view text) {
  out->put('"');
  const auto escape = [](char c) { return escapes::jsonEscaped[static_cast<unsigned char>(c)]; };
  escapes::putText(out, text, escape, [out](char c) {
    switch (c) {
      case '"': out->put("\\\""); return;
      case '\\': out->put("\\\\"); return;
      case '\n': out->put("\\n"); return;
      case '\r': out->put("\\r"); return;
      case '\t': out->put("\\t"); return;
      default: {
        constexpr char hex[] = "0123456789abcdef";
        const char escaped[6] = {'\\', 'u', '0', '0', hex[(c >> 4) & 0xF], hex[c & 0xF]};
        out->put({escaped, sizeof escaped});
      }
    }
  });
  out->put('"');
}

// A CSV field: quoted when it holds a comma, a quote, a line end or any
// other control character; a quote is doubled, a NUL (which CSV readers
// refuse) becomes U+FFFD.
template <class Sink>
void putCsvField(Sink* out, std::string_view text) {
  bool quote = false;
  for (char c : text) {
    if (escapes::quotedInCsv(static_cast<unsigned char>(c))) quote = true;
  }
  if (quote) out->put('"');
  const auto escape = [](char c) { return escapes::csvEscaped[static_cast<unsigned char>(c)]; };
  escapes::putText(out, text, escape, [out](char c) {
    out->put(c == '"' ? std::string_view("\"\"") : escapes::replacement);
  });
  if (quote) out->put('"');
}

}  // namespace tfo
