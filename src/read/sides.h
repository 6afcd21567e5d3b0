// SPDX-License-Identifier: Apache-2.0
// One side of the record: its configuration fields, reached by side.
#pragma once

#include <cstdint>

#include "tfo/tfo.h"

namespace tfo {

// The four configuration fields of one side.
struct SideConfig {
  ModeSet acs;
  ModeSet scs;
  std::int32_t macs;
  std::int32_t om;
};

// The fields of one side of a record, by reference.
struct SideFields {
  CodecType& type;
  ModeSet& acs;
  ModeSet& scs;
  std::int32_t& macs;
  std::int32_t& om;
};

inline SideFields fieldsOf(TfoConfig* c, Side side) {
  if (side == Side::local) return {c->l_Type, c->l_ACS, c->l_SCS, c->l_MACS, c->l_OM};
  return {c->d_Type, c->d_ACS, c->d_SCS, c->d_MACS, c->d_OM};
}

// The four configuration fields of one side, as values.
inline SideConfig configOf(const TfoConfig& c, Side which) {
  const PairSide s = side(c, which);
  return {s.acs, s.scs, s.macs, s.om};
}

inline void store(const SideFields& fields, const SideConfig& row) {
  fields.acs = row.acs;
  fields.scs = row.scs;
  fields.macs = row.macs;
  fields.om = row.om;
}

// What GSM sides hold, however they are given.
inline constexpr SideConfig gsmRow = {0x00, 0x00, 1, 0};

}  // namespace tfo
