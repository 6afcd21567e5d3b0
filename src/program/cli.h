// SPDX-License-Identifier: Apache-2.0
// The program's front end: the command line read, then the one mode it asks
// for run.
#pragma once

namespace tfo {

// The whole program, tfo or (with explain) tfo-explain; returns its status.
int runProgram(int argc, char** argv, bool explain);

}  // namespace tfo
