// SPDX-License-Identifier: Apache-2.0
// Every pair of preferred configurations of two types, decided as the
// console decides the line "LOCAL l DISTANT d".
#include "decide/tfo_decision.h"
#include "read/presets.h"

namespace tfo {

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
