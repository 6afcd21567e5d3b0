// SPDX-License-Identifier: Apache-2.0
// The command line and the records on arbitrary bytes: the option parser
// never fails but with one line, and the JSON and CSV records of any input,
// read as lines or as input records, are read back by real parsers
// (nlohmann's JSON, libcsv in strict mode), one object a line and the same
// number of fields in every row.
#include <csv.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "program/options.h"

namespace {

[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "%s\n", why.c_str());
  std::abort();
}

void checkOptions(std::string_view bytes) {
  std::vector<std::string> words;
  for (std::size_t at = 0; at <= bytes.size() && words.size() < 8;) {
    const std::size_t end = std::min(bytes.find('\0', at), bytes.size());
    words.emplace_back(bytes.substr(at, end - at));
    at = end + 1;
  }
  const std::vector<std::string_view> arguments(words.begin(), words.end());
  const tfo::Options options = tfo::parseOptions(arguments);
  if (options.error.find('\n') != std::string::npos) fail("an option error of two lines");
  // --help and --version end the reading where they stand, files or not.
  const bool listing = options.mode == tfo::Mode::listTypes ||
                       options.mode == tfo::Mode::listType || options.mode == tfo::Mode::matrix;
  if (options.error.empty() && listing && !options.files.empty()) fail("files with a listing");
  if (options.error.empty() && !options.lines.empty() && !options.files.empty())
    fail("lines with files");
}

struct CsvRows {
  std::size_t fields = 0;
  std::vector<std::size_t> widths;
};

void checkRecords(std::string_view input) {
  for (tfo::RecordFormat format : {tfo::RecordFormat::json, tfo::RecordFormat::csv}) {
    tfo::ConsoleOptions settings;
    settings.format = format;
    // The input read as records too, CSV or JSON by its first byte.
    if (input.size() % 3 == 1)
      settings.inputFormat =
          input.starts_with("{") ? tfo::RecordFormat::json : tfo::RecordFormat::csv;
    settings.explain = input.size() % 2 == 0;
    std::string out, err;
    tfo::runConsoleOnText(input, &out, &err, settings);
    if (format == tfo::RecordFormat::json) {
      std::size_t at = 0;
      while (at < out.size()) {
        const std::size_t end = out.find('\n', at);
        if (end == std::string::npos) fail("a JSON record without its line end");
        const auto record = nlohmann::json::parse(out.substr(at, end - at), nullptr, false);
        if (record.is_discarded() || !record.is_object())
          fail("not a JSON object: " + out.substr(at, end - at));
        at = end + 1;
      }
      continue;
    }
    csv_parser parser;
    csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI);
    CsvRows rows;
    auto field = [](void*, std::size_t, void* data) { ++static_cast<CsvRows*>(data)->fields; };
    auto row = [](int, void* data) {
      auto* rows = static_cast<CsvRows*>(data);
      rows->widths.push_back(rows->fields);
      rows->fields = 0;
    };
    if (csv_parse(&parser, out.data(), out.size(), field, row, &rows) != out.size() ||
        csv_fini(&parser, field, row, &rows) != 0)
      fail(std::string("not valid CSV: ") + csv_strerror(csv_error(&parser)));
    csv_free(&parser);
    for (std::size_t width : rows.widths) {
      if (width != rows.widths.front()) fail("CSV rows of different widths");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::size_t split = bytes.find("\n\n");
  checkOptions(bytes.substr(0, split));
  checkRecords(split == std::string_view::npos ? bytes : bytes.substr(split + 2));
  return 0;
}
