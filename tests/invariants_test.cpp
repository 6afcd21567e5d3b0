// SPDX-License-Identifier: Apache-2.0
// Every 4-item line over all codec types and the numbers -1 to 16 on each
// side: every accepted pair is complete and meets the invariants.
#include "invariants.h"

#include <gtest/gtest.h>

#include <string>

#include "preferred_lines.h"
#include "read/mode_sets.h"
#include "read/reader.h"

namespace tfo {
namespace {

bool sideComplete(ModeSet acs, ModeSet scs, int macs, int om, CodecType type) {
  if (om != 0 && om != 1) return false;
  if (familyOf(type) == Family::gsm) return acs == 0 && scs == 0 && macs == 1 && om == 0;
  return acs != 0 && (acs & ~scs) == 0 && macs >= 1 && macs <= 8 && nModes(acs) <= macs;
}

TEST(Invariants, EveryPreferredPair) {
  int accepted = 0;
  for (const std::string& line : preferredLines(-1, 16)) {
    TfoConfig config{};
    LineContext context;
    if (recogniseLine(line, &context, &config).kind != LineKind::accepted) continue;
    ++accepted;
    ASSERT_TRUE(sideComplete(config.l_ACS, config.l_SCS, config.l_MACS, config.l_OM, config.l_Type))
        << line;
    ASSERT_TRUE(sideComplete(config.d_ACS, config.d_SCS, config.d_MACS, config.d_OM, config.d_Type))
        << line;
    const std::string problem = checkAcceptedPair(config);
    ASSERT_EQ(problem, "") << line;
  }
  // 16 numbers for four AMR types, 9 for HR_AMR, 2 and 6 for AMR-WB, 17 for GSM.
  const int perSide = 4 * 16 + 9 + 2 * 2 + 2 * 6 + 3 * 17;
  EXPECT_EQ(accepted, perSide * perSide);
}

}  // namespace
}  // namespace tfo
