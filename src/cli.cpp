// SPDX-License-Identifier: Apache-2.0
// The modes of the program: usage, version, the listings, and the console
// run over the files, with line editing where a person types.
#include "cli.h"

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "console.h"
#include "line_editor.h"
#include "listing.h"
#include "options.h"
#include "output.h"

namespace tfo {

namespace {

// A nonzero status passes through unchanged, so a usage error keeps usageStatus even when error
// output also failed; only a status of 0 can turn into outputFailureStatus.
int finish(int status) {
  flushOutput();
  return status != 0 ? status : errorOutputFailed() ? outputFailureStatus : 0;
}

// The status comes straight from runConsole, without finish, because the console run flushes and
// works out its own exit status.
int runFiles(const Options& options, bool explain) {
  RunSettings settings;
  settings.explain = explain;
  settings.batch = options.batch;
  settings.format = options.format;
  settings.strict = options.strict;
  // Batch, suggest or a non-text format turns the warnings on by itself; a plain text run at the
  // prompt passes over extra words silently unless warnExtra is set.
  settings.warnExtra =
      options.warnExtra || options.batch || options.suggest || options.format != OutputFormat::text;
  settings.files = options.files;
  settings.suggest = options.suggest;
  settings.suggestSides = options.suggestSides;
  settings.suggestLimit = options.limit;
  // A person types at the prompt: lines are edited, and kept in the history.
  const bool typing = ::isatty(STDIN_FILENO) != 0 && ::isatty(STDOUT_FILENO) != 0;
  std::string history;
  bool editing = false;
  if (typing && !options.plain) {
    const char* home = std::getenv("HOME");
    // An empty HOME counts as unset; otherwise the path would become "/.tfo_history", in the root
    // directory.
    if (!options.noHistory && home != nullptr && *home != '\0')
      history = std::string(home) + "/.tfo_history";
    // The string is declared outside this block so that the pointer stays valid until
    // stopLineEditor. If the start fails, the run goes on without the editor.
    editing = startLineEditor(history.empty() ? nullptr : history.c_str());
  }
  if (editing) settings.editor = readEditedLine;
  const int status = runConsole(settings);
  if (editing) stopLineEditor();
  return status;
}

}  // namespace

int runProgram(int argc, char** argv, bool explain) {
  programName = explain ? "tfo-explain" : "tfo";
  useStandardOutput();
  // Skips the program name; with argc 0 the range is empty instead of starting past its end.
  const std::vector<std::string_view> arguments(argv + std::min(argc, 1), argv + argc);
  const Options options = parseOptions(arguments);
  // Checked before the mode, so a bad option wins even over a request for help.
  if (!options.error.empty()) {
    writeProblem({options.error, " (see '", programName, " --help')"});
    return finish(usageStatus);
  }
  switch (options.mode) {
    case Mode::help: writeUsage(programName); return finish(0);
    case Mode::version:
      writeOut(programName);
      writeOut(" " TFO_VERSION "\n");
      return finish(0);
    case Mode::listTypes: writeTypeList(options.format); return finish(0);
    case Mode::listType: writePresetList(options.listed, options.format); return finish(0);
    case Mode::matrix:
      writeMatrix(options.matrixLocal, options.matrixDistant, options.format);
      return finish(0);
    case Mode::run: break;
  }
  return runFiles(options, explain);
}

}  // namespace tfo
