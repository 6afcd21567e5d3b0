// SPDX-License-Identifier: Apache-2.0
// The fixed texts, padded to their widths at compile time.
#include "print/texts.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace tfo {

namespace {

// A line of a fixed-width text: its words, then the fill up to the width.
struct PaddedLine {
  char fill;
  std::string_view text;
};

// Width is given by the caller and Count is deduced from the array, so a line added to a list
// enlarges its block by itself. Three lines at width 75 make 3 * 76 = 228 bytes, the line ends
// included and no terminating NUL.
template <std::size_t Width, std::size_t Count>
consteval std::array<char, (Width + 1) * Count> paddedBlock(const PaddedLine (&lines)[Count]) {
  std::array<char, (Width + 1) * Count> block{};
  std::size_t at = 0;
  for (const PaddedLine& line : lines) {
    // Being consteval, a throw reached here stops the build, so an overlong line is never cut
    // short. A text of exactly Width characters passes and gets no fill.
    if (line.text.size() > Width) throw "a line is wider than its block";
    for (std::size_t i = 0; i < Width; ++i)
      block[at++] = i < line.text.size() ? line.text[i] : line.fill;
    block[at++] = '\n';
  }
  return block;
}

// The view points into the block without copying it, so the block must outlive it; a temporary
// array would leave it dangling. Its size comes from the array, as no NUL marks the end.
template <std::size_t Size>
constexpr std::string_view asText(const std::array<char, Size>& block) {
  return {block.data(), block.size()};
}

// With no words, the fill takes the whole width, so the same line serves blocks of different
// widths.
constexpr PaddedLine rule = {'=', ""};
constexpr PaddedLine blank = {' ', ""};

constexpr PaddedLine helpLines[] = {
    rule,
    {' ', "TFO Decision Algorithm; Morvandelix for TS 28.062, C.0.0 and beyond"},
    blank,
    {' ', "for GSM_FR     GSM_HR      GSM_EFR"},
    {' ', "    FR_AMR     HR_AMR      OHR_AMR     UMTS_AMR_2    UMTS_AMR"},
    {' ', "    FR_AMR-WB  OFR_AMR-WB  OHR_AMR-WB  UMTS_AMR-WB"},
    blank,
    {' ', "This TFO Decision Algorithm determines, if TFO can be established"},
    {' ', "                                        and on which Configuration."},
    blank,
    {' ', "Several input formats are supported (l_=local and d_=distant):"},
    blank,
    {' ', "l_Type      Preferred_Config.        d_Type     Preferred_Config."},
    {' ', "l_Type      Preferred_Config.        d_Type     ACS      SCS  MACS OM"},
    {' ', "l_Type      ACS      SCS   MACS OM   d_Type     ACS      SCS  MACS OM"},
    blank,
    {' ', "Preferred_Config.: 0..15 for AMR and 0..5 for AMR-WB."},
    blank,
    {' ', "ACS and SCS: highest ... lowest mode; x: mode present, -: not present"},
    {' ', "MACS: 1..8; OM: n or y."},
    blank,
    {' ', "Please separate parameters by blanks or tabs. Valid examples are:"},
    blank,
    {' ', "GSM_EFR     1                        GSM_EFR    1"},
    {' ', "FR_AMR      12                       HR_AMR     10"},
    {' ', "FR_AMR      x--x-x-x xxxxxxxx 4 y    HR_AMR     ---x-x-x --xxxxxx 3 n"},
    {' ', "UMTS_AMR    x------- xxxxxxxx 1 n    UMTS_AMR_2 x------- xxxxxxxx 1 n"},
    {' ', "UMTS_AMR_2  1                        HR_AMR     ---x-x-x --xxxxxx 3 n"},
    {' ', "UMTS_AMR-WB 5                        FR_AMR-WB  0"},
    rule,
};
constexpr auto helpBlock = paddedBlock<69>(helpLines);

constexpr PaddedLine bannerLines[] = {rule, {' ', "Exiting TFO Morvandelix"}, rule};
constexpr auto bannerBlock = paddedBlock<75>(bannerLines);

}  // namespace

// The extern declaration in the header gives this const external linkage; without it the name
// would stay local to this source. Its initializer is a constant expression, so the view is ready
// before any dynamic initialization runs.
const std::string_view helpText = asText(helpBlock);
const std::string_view bannerText = asText(bannerBlock);

}  // namespace tfo
