// SPDX-License-Identifier: Apache-2.0
// The matrix of preferred pairs: for two codec types, the verdict of every
// pair of the preferred configurations that each accepts.
#pragma once

#include <array>
#include <cstdint>

#include "tfo/tfo.h"

namespace tfo {

// The preferred configuration numbers 0 to 15 that a type accepts, in order.
struct PreferredNumbers {
  std::array<std::int8_t, 16> numbers;
  int count = 0;
};
PreferredNumbers preferredNumbers(CodecType type);

struct PreferredMatrix {
  PreferredNumbers local, distant;
  // [i][j]: the verdict of local.numbers[i] with distant.numbers[j].
  std::array<std::array<Verdict, 16>, 16> verdicts;
};
PreferredMatrix preferredMatrix(CodecType local, CodecType distant);

}  // namespace tfo
