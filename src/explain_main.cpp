// SPDX-License-Identifier: Apache-2.0
#include "cli.h"

int main(int argc, char** argv) { return tfo::runProgram(argc, argv, /*explain=*/true); }
