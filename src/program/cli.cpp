// SPDX-License-Identifier: Apache-2.0
// The modes of the program: usage, version, the listings, and the console
// run over the files, with line editing where a person types. The process's
// streams, its name and its exit are the program's: the library is handed
// an output that writes to them.
#include "program/cli.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/vectors.h"
#include "output/output.h"
#include "output/shown_text.h"
#include "print/listing.h"
#include "program/line_editor.h"
#include "program/options.h"
#include "tfo/network.h"

namespace tfo {

namespace {

// A standard output that cannot be written ends the program: there is no
// one left to tell but standard error.
void standardOutputFailed(void* output, int error) {
  static_cast<Output*>(output)->reportOutputFailure(error);
  std::_Exit(outputFailureStatus);
}

// What --version says after the program's name and version.
constexpr std::string_view versionNotice =
    "Copyright 2026 tfo developers\n"
    "Licence Apache-2.0: <https://www.apache.org/licenses/LICENSE-2.0>\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

// The reference vectors: the script, or as JSON a first record naming the
// tool, its version and the seed, then each line's record as --format=json
// gives it.
void writeVectors(Output& output, std::uint64_t seed, RecordFormat format) {
  const std::string script = vectorScript(seed);
  if (format != RecordFormat::json) {
    output.write(script);
    return;
  }
  std::string records, errors;
  ConsoleOptions options;
  options.format = RecordFormat::json;
  (void)runConsoleOnText(script, &records, &errors, options);
  const long lines = std::count(script.begin(), script.end(), '\n');
  output.write("{\"tool\":\"tfo\",\"version\":\"");
  output.write(version());
  output.write("\",\"seed\":" + std::to_string(seed) + ",\"lines\":" + std::to_string(lines) +
               "}\n");
  output.write(records);
}

// The status, or 74 when a message could not be written: the largest wins.
int finish(Output& output, int status) {
  output.flush();
  return output.errorFailed() ? std::max(status, outputFailureStatus) : status;
}

// A whole file ("-" standard input) into text: 0, or with why the status of
// a file not opened (66) or not read (74). At most a quarter of a gigabyte:
// an endless file is no inventory.
int readWhole(std::string_view path, std::string* text, std::string* why) {
  constexpr std::size_t largest = std::size_t{1} << 28;
  const bool standardInput = path == "-";
  const int fd = standardInput ? STDIN_FILENO : ::open(std::string(path).c_str(), O_RDONLY);
  if (fd < 0) {
    *why = std::strerror(errno);
    return unopenedFileStatus;
  }
  char block[1 << 16];
  for (;;) {
    const ssize_t got = ::read(fd, block, sizeof block);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) *why = std::strerror(errno);
    if (got > 0 && text->size() + static_cast<std::size_t>(got) > largest)
      *why = "larger than 256 MiB";
    if (got <= 0 || !why->empty()) break;
    // A NUL byte makes it no text: what follows is not read (/dev/zero ends).
    const std::string_view read(block, static_cast<std::size_t>(got));
    const std::size_t nul = read.find('\0');
    text->append(read.substr(0, nul == std::string_view::npos ? read.size() : nul + 1));
    if (nul != std::string_view::npos) break;
  }
  if (!standardInput) ::close(fd);
  return why->empty() ? 0 : outputFailureStatus;
}

// The change search's progress at a terminal, once it has run a second.
struct Progress {
  std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point shown{};
  bool any = false;
};

void showProgress(void* context, double done) {
  auto& progress = *static_cast<Progress*>(context);
  const auto now = std::chrono::steady_clock::now();
  if (now - progress.start < std::chrono::seconds(1) ||
      now - progress.shown < std::chrono::milliseconds(200))
    return;
  progress.shown = now;
  progress.any = true;
  const std::string line =
      "\rtfo: searching the changes: " + std::to_string(static_cast<int>(done * 100)) + "%";
  static_cast<void>(::write(STDERR_FILENO, line.data(), line.size()));
}

int runNetwork(Output& output, const Options& options) {
  std::string inventory, traffic, why;
  const auto shownName = [](std::string_view path) {
    return path == "-" ? std::string_view("<stdin>") : path;
  };
  for (const auto& [path, text] :
       {std::pair(options.inventory, &inventory), std::pair(options.traffic, &traffic)}) {
    if (path.empty()) continue;
    const int failure = readWhole(path, text, &why);
    if (failure == unopenedFileStatus) output.problem({shownText(path), ": ", why});
    if (failure == outputFailureStatus) {
      const std::string_view what = path == "-" ? "standard input" : path;
      output.problem({"cannot read ", shownText(what), ": ", why});
    }
    if (failure != 0) return finish(output, failure);
  }
  Progress progress;
  NetworkOptions asked;
  asked.limit = options.run.suggestLimit;
  asked.jobs = options.jobs;
  if (::isatty(STDERR_FILENO) != 0) {
    asked.progress = showProgress;
    asked.context = &progress;
  }
  const NetworkReport report = networkReport(inventory, shownName(options.inventory), traffic,
                                             shownName(options.traffic), asked);
  if (progress.any) {
    constexpr std::string_view clear = "\r                                   \r";
    static_cast<void>(::write(STDERR_FILENO, clear.data(), clear.size()));
  }
  if (!report.messages.empty()) output.message(report.messages);
  writeNetworkText(
      report, options.run.format, shownName(options.inventory),
      [](void* context, std::string_view piece) { static_cast<Output*>(context)->write(piece); },
      &output, options.jobs);
  return finish(output, report.faulty ? refusedLineStatus : 0);
}

int runFiles(Output& output, const Options& options) {
  RunSettings settings;
  settings.options = options.run;
  settings.files = options.files;
  // Lines of the command line: read in place of the files, as a batch run.
  std::string lines;
  for (const std::string_view line : options.lines) {
    lines += line;
    lines += '\n';
  }
  settings.lines = lines;
  if (!lines.empty()) settings.options.batch = true;
  // A person types at the prompt: lines are edited, and kept in the history.
  const bool typing = ::isatty(STDIN_FILENO) != 0 && ::isatty(STDOUT_FILENO) != 0;
  std::string history;
  bool editing = false;
  if (typing && !options.plain) {
    // TFO_HISTORY names another file, or none when it is empty.
    const char* named = std::getenv("TFO_HISTORY");
    const char* home = std::getenv("HOME");
    if (options.noHistory) {
      // none
    } else if (named != nullptr) {
      history = named;
    } else if (home != nullptr && *home != '\0') {
      history = std::string(home) + "/.tfo_history";
    }
    editing = startLineEditor(history.empty() ? nullptr : history.c_str());
  }
  if (editing) settings.editor = readEditedLine;
  const int status = Console(settings, output).run();
  if (editing) stopLineEditor();
  return status;
}

}  // namespace

int runProgram(int argc, char** argv, bool explain) {
  const std::string_view programName = explain ? "tfo-explain" : "tfo";
  Output output;
  output.toStandardStreams(programName, standardOutputFailed);
  const std::vector<std::string_view> arguments(argv + std::min(argc, 1), argv + argc);
  const Options options = parseOptions(arguments, explain);
  if (!options.error.empty()) {
    output.problem({options.error, " (see '", programName, " --help')"});
    return finish(output, usageStatus);
  }
  switch (options.mode) {
    case Mode::help: writeUsage(output, programName, explain); return finish(output, 0);
    case Mode::version:
      output.write(programName);
      output.write(" ");
      output.write(version());
      output.write("\n");
      output.write(versionNotice);
      return finish(output, 0);
    case Mode::listTypes: writeTypeList(output, options.run.format); return finish(output, 0);
    case Mode::listType:
      writePresetList(output, options.listed, options.run.format);
      return finish(output, 0);
    case Mode::matrix:
      writeMatrix(output, options.matrixLocal, options.matrixDistant, options.run.format);
      return finish(output, 0);
    case Mode::vectors:
      writeVectors(output, options.seed, options.run.format);
      return finish(output, 0);
    case Mode::network: return runNetwork(output, options);
    case Mode::run: break;
  }
  return runFiles(output, options);
}

}  // namespace tfo
