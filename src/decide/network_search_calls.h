// SPDX-License-Identifier: Apache-2.0
// Exact calls: millionths of a call, their products and sums kept whole,
// and a figure rounded once, to a millionth, where it is shown.
#pragma once

#include <cstdint>

#include "tfo/network.h"

namespace tfo {

// Sums of products of millionths, which a network's calls (at most 2^61
// millionths) keep within 2^125.
__extension__ typedef __int128 Wide;

// The figure num / den (den above zero) to a millionth, rounded half away
// from zero.
inline Calls rounded(Wide num, Wide den) {
  const bool negative = num < 0;
  const Wide magnitude = negative ? -num : num;
  Wide whole = magnitude / den;
  if (2 * (magnitude % den) >= den) ++whole;
  return Calls{static_cast<std::int64_t>(negative ? -whole : whole)};
}

// What moving names of these calls gains without traffic, where each pair
// of names carries the product of their calls: against the network's
// calls (sum, counted with the movers), less the movers' pairs with the
// configuration they leave (ownStep), plus their pairs among themselves.
inline Wide movedGain(std::int64_t calls, std::int64_t sum, std::int64_t ownStep,
                      std::int64_t selfStep) {
  const Wide c = calls;
  return c * (sum - c * ownStep) + c * c * selfStep;
}

}  // namespace tfo
