// SPDX-License-Identifier: Apache-2.0
// One field of a CSV row, read.
#include "read/csv_fields.h"

#include <algorithm>

namespace tfo {

// Copies a quoted field up to its closing quote, or cuts an unquoted one at the next comma, then
// tests what follows. On a fault *at stays at the field's start.
CsvFault readCsvField(std::string_view text, std::size_t* at, std::string* value, bool* more) {
  value->clear();
  std::size_t i = *at;
  if (i < text.size() && text[i] == '"') {
    for (++i;; ++i) {
      if (i >= text.size()) return CsvFault::unclosed;
      if (text[i] != '"') {
        value->push_back(text[i]);
      } else if (i + 1 < text.size() && text[i + 1] == '"') {
        value->push_back('"');
        ++i;
      } else {
        ++i;
        break;
      }
    }
  } else {
    const std::size_t end = std::min(text.find(',', i), text.size());
    value->assign(text.substr(i, end - i));
    if (value->find('"') != std::string::npos) return CsvFault::quoteInUnquoted;
    i = end;
  }
  *more = i < text.size();
  // For the row "a," the first call leaves *at at 2 with more true, and the next reads an empty
  // last field.
  if (*more && text[i] != ',') return CsvFault::moreAfterQuoted;
  *at = *more ? i + 1 : i;
  return CsvFault::none;
}

}  // namespace tfo
