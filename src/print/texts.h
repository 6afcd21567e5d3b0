// SPDX-License-Identifier: Apache-2.0
// The console's fixed texts: the help text, the prompt, the separator before
// each verdict, and the closing banner.
#pragma once

#include <string_view>

namespace tfo {

extern const std::string_view helpText;
extern const std::string_view bannerText;
// The separator before each verdict: 69 hyphens and a blank, then the arrow.
// Its length is known here, so that its copy is made without a call
// (Output::writeFixed).
inline constexpr std::string_view separatorText =
    "---------------------------------------------------------------------"
    " \n==> ";
static_assert(separatorText.find_first_not_of('-') == 69);
inline constexpr std::string_view promptText =
    " \nYour input, please; (e=exit h=help ;=comment):\n\n";
inline constexpr std::string_view exitAcknowledged = " OK exit now\n";

}  // namespace tfo
