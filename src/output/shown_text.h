// SPDX-License-Identifier: Apache-2.0
// A name or text from outside (a file name, a word or line of the input) as
// messages and headers show it: each control character as '?', so that no
// byte of it acts on a terminal. Records keep such texts as they are, in
// their own escaping.
#pragma once

#include <string>
#include <string_view>

namespace tfo {

constexpr bool isControlByte(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte < 0x20 || byte == 0x7F;
}

inline void appendShown(std::string* out, std::string_view text) {
  for (const char c : text) out->push_back(isControlByte(c) ? '?' : c);
}

inline std::string shownText(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  appendShown(&shown, text);
  return shown;
}

}  // namespace tfo
