// SPDX-License-Identifier: Apache-2.0
// Scanning a line by a pattern of item kinds.
#include "read/scanner.h"

namespace tfo {

int scanItems(std::string_view line, const ItemKind* pattern, int patternLength, ScanItem* items) {
  Scanner scanner(line);
  int assigned = 0;
  while (assigned < patternLength && scanner.scan(pattern[assigned], &items[assigned])) ++assigned;
  return assigned == 0 && scanner.exhausted() ? -1 : assigned;
}

}  // namespace tfo
