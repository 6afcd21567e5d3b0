// SPDX-License-Identifier: Apache-2.0
// Input lines of the 4-item format: every pair of codec types with every pair
// of preferred configuration numbers in a range, whether accepted or not.
#pragma once

#include <string>
#include <vector>

namespace tfo {

inline std::vector<std::string> preferredLines(int lowest, int highest) {
  static const char* const keywords[] = {"HR_AMR",      "FR_AMR",    "UMTS_AMR",   "UMTS_AMR_2",
                                         "OHR_AMR",     "FR_AMR-WB", "OHR_AMR-WB", "OFR_AMR-WB",
                                         "UMTS_AMR-WB", "GSM_EFR",   "GSM_FR",     "GSM_HR"};
  std::vector<std::string> lines;
  for (const char* local : keywords) {
    for (const char* distant : keywords) {
      for (int l = lowest; l <= highest; ++l) {
        for (int d = lowest; d <= highest; ++d) {
          lines.push_back(std::string(local) + " " + std::to_string(l) + " " + distant + " " +
                          std::to_string(d));
        }
      }
    }
  }
  return lines;
}

}  // namespace tfo
