// SPDX-License-Identifier: Apache-2.0
// The checks of an explicit side, in the order they run, with their messages.
#include "read/explicit_config.h"

#include "read/refusals.h"

namespace tfo {

Refusal sideFault(CodecType type, const SideConfig& c, Side side) {
  if (familyOf(type) == Family::gsm) return Refusal::none;  // nothing of it is read
  const auto fault = [side](Refusal local) { return onSide(local, side); };
  if (c.acs == 0) return fault(Refusal::localAcsLength);
  if (c.scs == 0) return fault(Refusal::localScsLength);
  if (c.macs > largestMacs(type) && largestMacs(type) == 4) return fault(Refusal::localMacsOver4);
  if (c.macs < 1 || c.macs > 8) return fault(Refusal::localMacsRange);
  if (c.om != 0 && c.om != 1) return fault(Refusal::localOmValue);
  if ((c.scs & c.acs) != c.acs) return fault(Refusal::localAcsNotWithinScs);
  if (c.macs < nModes(c.acs)) return fault(Refusal::localAcsOverMacs);
  if (((c.scs | c.acs) & ~allowedModes(type)) != 0) return fault(Refusal::localHrTopModes);
  return Refusal::none;
}

}  // namespace tfo
