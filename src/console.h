// SPDX-License-Identifier: Apache-2.0
// The console: the prompt and the reading of lines until a pair is
// accepted, the printing forms of the side checks, and the run loop in its
// modes (the interactive console, batch, CSV and JSON records).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "line_input.h"
#include "records.h"
#include "tfo/tfo.h"

namespace tfo {

// How a run reads and writes. The defaults are the console as it has always
// been: the help text, prompts and banner, messages as they are.
struct RunSettings {
  bool explain = false;  // each verdict followed by how it came about (tfo-explain)
  // No banner, help text or prompts; messages as FILE:LINE: message, without bells.
  bool batch = false;
  OutputFormat format = OutputFormat::text;  // csv and json imply batch
  bool warnExtra = false;                    // a warning for words after a line's format
  bool strict = false;                       // a refused line makes the exit status 65
  std::span<const std::string_view> files;   // read in turn; none: standard input
  // Instead of each pair's table, the changes that give it a better verdict (implies batch).
  bool suggest = false;
  SearchSides suggestSides = SearchSides::both;
  std::size_t suggestLimit = 5;
  // Standard input through a line editor instead of its descriptor.
  ReadBytes editor = nullptr;
  void* editorState = nullptr;
};

// Reads lines until one gives an accepted pair (1, the record filled) or the
// run ends with "e" or the end of input (0). Prints the prompt, the copies of
// input lines once echoInput is set, the help text and the refusals.
int getInputData(TfoConfig* config, int* echoInput);

// The side from a preferred number or from explicit items: 1 when accepted,
// else 0 after the refusal has been written to standard error.
int setPreferredConfig(TfoConfig* config, Side side, std::int32_t number);
int setExplicitConfig(TfoConfig* config, Side side, std::string_view acsText,
                      std::string_view scsText, std::int32_t macs, char om);

// The whole run on the process's standard streams and the given files;
// returns the exit status.
int runConsole(const RunSettings& settings);
// The same on a text in memory, named as standard input; the files and the
// editor of the settings are not used.
int runConsoleOnText(std::string_view input, std::string* out, std::string* err,
                     const RunSettings& settings);

}  // namespace tfo
