// SPDX-License-Identifier: Apache-2.0
#include "console.h"

int main() { return tfo::runConsole(); }
