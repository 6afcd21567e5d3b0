// SPDX-License-Identifier: Apache-2.0
#include "program/cli.h"

int main(int argc, char** argv) { return tfo::runProgram(argc, argv, /*explain=*/true); }
