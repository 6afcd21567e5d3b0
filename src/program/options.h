// SPDX-License-Identifier: Apache-2.0
// The command line, read once before anything runs into one record of what
// was asked: a mode, a format, flags and the files.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "output/output.h"
#include "tfo/tfo.h"

namespace tfo {

enum class Mode : std::uint8_t { run, help, version, listTypes, listType, matrix, vectors };

struct Options {
  Mode mode = Mode::run;
  RecordFormat format = RecordFormat::text;
  bool batch = false;
  bool strict = false;
  bool warnExtra = false;
  bool plain = false;      // no line editing
  bool noHistory = false;  // no history file
  bool suggest = false;    // the best changes of each pair instead of its table
  SearchSides suggestSides = SearchSides::both;
  std::size_t limit = 5;    // suggestions per pair
  std::uint8_t failOn = 0;  // the kinds of --fail-on, as ConsoleOptions has them
  bool summary = false;
  RecordFormat inputFormat = RecordFormat::text;
  bool coverage = false;                // the items reached instead of tables
  std::uint64_t seed = 1;               // of the draws of --vectors
  std::vector<std::string_view> lines;  // of --line, read in place of files
  std::vector<std::string_view> files;
  CodecType listed = FR_AMR;         // for Mode::listType
  CodecType matrixLocal = FR_AMR;    // for Mode::matrix
  CodecType matrixDistant = FR_AMR;  // for Mode::matrix
  std::string error;                 // why the command line is refused, when it is; one line
};

// Reads the arguments after the program's name. "--name=value" and
// "--name value" are the same; "--" ends the options; "-" is standard input.
Options parseOptions(std::span<const std::string_view> arguments);

// The usage text of --help, for the program of that name (tfo-explain with
// explain).
void writeUsage(Output& out, std::string_view program, bool explain);

}  // namespace tfo
