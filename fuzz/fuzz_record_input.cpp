// SPDX-License-Identifier: Apache-2.0
// Records in, from two files: every record that is not blank gives exactly
// one record out (its pair or its refusal), a CSV header only when it is
// refused; each record out names the file and the line where its record
// starts, so nothing is read from the other file; and the run reads both to
// their ends. The records are found here by RFC 4180's own rule, apart from
// the reader: a line end ends a record outside a quoted field, and a quote
// opens one only at a field's start.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace {

[[noreturn]] void fail(const std::string& why) {
  std::fprintf(stderr, "%s\n", why.c_str());
  std::abort();
}

bool blank(std::string_view text) {
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// The line where each record that is not blank starts, from 1.
std::vector<long> recordLines(std::string_view text, bool csv) {
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  enum { fieldStart, unquoted, quoted, quoteSeen } state = fieldStart;
  std::vector<long> lines;
  long line = 1, startLine = 1;
  std::size_t start = 0;
  for (std::size_t at = 0; at <= text.size(); ++at) {
    const bool end = at == text.size();
    const char c = end ? '\n' : text[at];
    if (csv && !end) {
      switch (state) {
        case fieldStart: state = c == '"' ? quoted : c == ',' ? fieldStart : unquoted; break;
        case unquoted: state = c == ',' ? fieldStart : unquoted; break;
        case quoted: state = c == '"' ? quoteSeen : quoted; break;
        case quoteSeen: state = c == '"' ? quoted : c == ',' ? fieldStart : unquoted; break;
      }
    }
    if (c == '\n') ++line;
    if (c != '\n' || (state == quoted && !end)) continue;
    if (!blank(text.substr(start, at - start))) lines.push_back(startLine);
    start = at + 1;
    startLine = line;
    state = fieldStart;
  }
  return lines;
}

void writeFile(const std::string& path, std::string_view text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) fail("cannot write " + path);
  for (std::size_t at = 0; at < text.size();) {
    const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
    if (n <= 0) fail("cannot write " + path);
    at += static_cast<std::size_t>(n);
  }
  ::close(fd);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
  const bool csv = (data[0] & 1) != 0;
  // Two files: the input split at its first form feed, the first without a
  // line end at its end as often as not.
  const std::size_t split = std::min(bytes.find('\f'), bytes.size());
  const std::string_view texts[2] = {bytes.substr(0, split),
                                     split < bytes.size() ? bytes.substr(split + 1) : ""};
  static const std::string folder = [] {
    char name[] = "/tmp/fuzz_record_input.XXXXXX";
    if (::mkdtemp(name) == nullptr) fail("no folder");
    return std::string(name);
  }();
  const std::string paths[2] = {folder + "/a", folder + "/b"};
  for (int f = 0; f < 2; ++f) writeFile(paths[f], texts[f]);
  const std::string_view files[2] = {paths[0], paths[1]};

  tfo::RunSettings settings;
  settings.options.format = tfo::RecordFormat::json;
  settings.options.inputFormat = csv ? tfo::RecordFormat::csv : tfo::RecordFormat::json;
  settings.files = files;
  std::string out, err;
  tfo::Output output;
  output.toMemory(&out, &err);
  tfo::Console(settings, output).run();

  std::vector<long> seen[2];
  for (std::size_t at = 0; at < out.size();) {
    const std::size_t end = out.find('\n', at);
    if (end == std::string::npos) fail("a record without its line end");
    const auto record = nlohmann::json::parse(out.substr(at, end - at), nullptr, false);
    if (record.is_discarded() || !record.is_object()) fail("not a JSON object");
    const std::string source = record["source"];
    const int f = source == paths[0] ? 0 : source == paths[1] ? 1 : -1;
    if (f < 0) fail("a record of no file: " + source);
    seen[f].push_back(record["line"]);
    at = end + 1;
  }
  for (int f = 0; f < 2; ++f) {
    std::vector<long> expected = recordLines(texts[f], csv);
    // A CSV file's header gives a record only when it is refused.
    if (csv && !expected.empty() && (seen[f].empty() || seen[f].front() != expected.front()))
      expected.erase(expected.begin());
    if (seen[f] != expected) {
      std::string why = "file " + std::to_string(f) + ": records at lines";
      for (long line : seen[f]) why += " " + std::to_string(line);
      why += ", expected at";
      for (long line : expected) why += " " + std::to_string(line);
      fail(why + "\n" + err);
    }
  }
  return 0;
}
