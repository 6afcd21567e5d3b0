// SPDX-License-Identifier: Apache-2.0
// One field of a CSV row, read into a string.
#include "read/csv_fields.h"

namespace tfo {

CsvFault readCsvField(std::string_view text, std::size_t* at, std::string* value, bool* more) {
  std::string_view view;
  const CsvFault fault = readCsvField(text, at, &view, value, more);
  if (view.data() != value->data()) value->assign(view);
  return fault;
}

}  // namespace tfo
