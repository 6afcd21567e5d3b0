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

enum class Mode : std::uint8_t {
  run,
  help,
  version,
  listTypes,
  listType,
  matrix,
  vectors,
  network
};

struct Options {
  Mode mode = Mode::run;
  // What the run is asked for, filled in here as the console takes it (its
  // format also that of the listings); explain is the program's own.
  ConsoleOptions run;
  bool plain = false;                   // no line editing
  bool noHistory = false;               // no history file
  std::uint64_t seed = 1;               // of the draws of --vectors
  std::vector<std::string_view> lines;  // of --line, read in place of files
  std::vector<std::string_view> files;
  CodecType listed = FR_AMR;         // for Mode::listType
  CodecType matrixLocal = FR_AMR;    // for Mode::matrix
  CodecType matrixDistant = FR_AMR;  // for Mode::matrix
  std::string_view inventory;        // for Mode::network: its file, "-" standard input
  std::string_view traffic;          // and the traffic file, when given
  unsigned jobs = 1;                 // threads for the network's change search
  std::string error;                 // why the command line is refused, when it is; one line
};

// Reads the arguments after the program's name (tfo-explain with explain).
// "--name=value" and "--name value" are the same; "--" ends the options; "-"
// is standard input.
Options parseOptions(std::span<const std::string_view> arguments, bool explain = false);

// The usage text of --help, for the program of that name (tfo-explain with
// explain).
void writeUsage(Output& out, std::string_view program, bool explain);

}  // namespace tfo
