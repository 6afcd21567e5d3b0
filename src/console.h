// SPDX-License-Identifier: Apache-2.0
// The console: the prompt and the reading of lines until a pair is
// accepted, the printing forms of the side checks, and the run loop.
#pragma once

#include <cstdint>
#include <string_view>

#include "tfo/tfo.h"

namespace tfo {

// Reads lines until one gives an accepted pair (1, the record filled) or the
// run ends with "e" or the end of input (0). Prints the prompt, the copies of
// input lines once echoInput is set, the help text and the refusals.
int getInputData(TfoConfig* config, int* echoInput);

// The side from a preferred number or from explicit items: 1 when accepted,
// else 0 after the refusal has been written to standard error.
int setPreferredConfig(TfoConfig* config, Side side, std::int32_t number);
int setExplicitConfig(TfoConfig* config, Side side, std::string_view acsText,
                      std::string_view scsText, std::int32_t macs, char om);

// The whole run on the process's standard streams; returns the exit status.
// With explain, each accepted pair is followed by how its verdict came
// about (the tfo-explain program).
int runConsole(bool explain = false);

}  // namespace tfo
