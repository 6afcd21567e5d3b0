// SPDX-License-Identifier: Apache-2.0
// The six classes into which a pair of codec types falls, and its rate kind.
#pragma once

#include <cstdint>

#include "tfo/tfo.h"

namespace tfo {

// Fixed AMR-WB pair, adaptive AMR-WB pair, AMR pair, UMTS AMR pair, equal
// GSM pair, and any other pair.
enum class PairClass : std::uint8_t { fixedWb, adaptiveWb, amr, umtsAmr, equalGsm, other };
PairClass pairClass(CodecType local, CodecType distant);
// Whether a pair of the class has computed sets (iACS, oACS, cSCS) to show:
// all but GSM pairs and mixed ones.
constexpr bool showsSets(PairClass kind) {
  return kind != PairClass::equalGsm && kind != PairClass::other;
}
// The two AMR-WB classes, whose tables have five mode rows.
constexpr bool isWideband(PairClass kind) {
  return kind == PairClass::fixedWb || kind == PairClass::adaptiveWb;
}
// The same from the families, which the table of pairClass is worked out from.
constexpr PairClass classifyByFamilies(CodecType local, CodecType distant) {
  const Family family = familyOf(local);
  if (family != familyOf(distant)) return PairClass::other;
  switch (family) {
    case Family::amrWb: {
      constexpr auto fixed = [](CodecType t) { return t == FR_AMR_WB || t == OHR_AMR_WB; };
      return fixed(local) || fixed(distant) ? PairClass::fixedWb : PairClass::adaptiveWb;
    }
    case Family::amr:
      // UMTS_AMR meets only itself as an AMR pair, and UMTS_AMR_2 as a UMTS AMR pair.
      if ((local == UMTS_AMR) == (distant == UMTS_AMR)) return PairClass::amr;
      if (local == UMTS_AMR_2 || distant == UMTS_AMR_2) return PairClass::umtsAmr;
      return PairClass::other;
    case Family::gsm: return local == distant ? PairClass::equalGsm : PairClass::other;
    case Family::none: break;
  }
  return PairClass::other;
}

// Rate kind of a pair: 0 (half rate) when a side is HR_AMR, else 1 (full rate).
constexpr int rateKind(CodecType local, CodecType distant) {
  return local == HR_AMR || distant == HR_AMR ? 0 : 1;
}

}  // namespace tfo
