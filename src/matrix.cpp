// SPDX-License-Identifier: Apache-2.0
// Every pair of preferred configurations of two types, decided as the
// console decides the line "LOCAL l DISTANT d".
#include "matrix.h"

#include "presets.h"
#include "tfo_decision.h"

namespace tfo {

PreferredNumbers preferredNumbers(CodecType type) {
  PreferredNumbers accepted;
  SideConfig row;
  for (int number = 0; number < 16; ++number) {
    if (presetRow(type, number, &row))
      accepted.numbers[accepted.count++] = static_cast<std::int8_t>(number);
  }
  return accepted;
}

PreferredMatrix preferredMatrix(CodecType local, CodecType distant) {
  PreferredMatrix matrix;
  matrix.local = preferredNumbers(local);
  matrix.distant = preferredNumbers(distant);
  for (int i = 0; i < matrix.local.count; ++i) {
    for (int j = 0; j < matrix.distant.count; ++j) {
      TfoConfig pair{};
      pair.l_Type = local;
      pair.d_Type = distant;
      preferredConfigRefusal(&pair, Side::local, matrix.local.numbers[i]);
      preferredConfigRefusal(&pair, Side::distant, matrix.distant.numbers[j]);
      QuietNotes notes;  // preferred rows reach no point and no failure
      matrix.verdicts[i][j] = decideTfo(notes, &pair);
    }
  }
  return matrix;
}

}  // namespace tfo
