// SPDX-License-Identifier: Apache-2.0
// A side's words and a pair's console line, written from their values.
#include "read/line_words.h"

namespace tfo {

std::string sideItems(const PairSide& side, SideForm form) {
  std::string items(codecKeyword(side.type));
  // The number stands for the sets, MACS and OM, so those fields are not read here.
  if (form.preferred) return items + ' ' + std::to_string(form.number);
  const bool wideband = familyOf(side.type) == Family::amrWb;
  // ACS comes before SCS, the order in which the reader's explicit formats take them.
  for (const ModeSet set : {side.acs, side.scs}) items += ' ' + setNotation(set, wideband);
  return items + ' ' + std::to_string(side.macs) + (side.om != 0 ? " y" : " n");
}

std::string pairLine(const PairSide& local, SideForm localForm, const PairSide& distant,
                     SideForm distantForm) {
  if (!localForm.preferred && distantForm.preferred) {
    if (familyOf(distant.type) == Family::amrWb) return {};
    // With its number dropped, the distant side is written from its own sets, MACS and OM, which
    // must therefore already be filled in.
    distantForm = {};
  }
  return sideItems(local, localForm) + ' ' + sideItems(distant, distantForm);
}

}  // namespace tfo
