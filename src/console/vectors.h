// SPDX-License-Identifier: Apache-2.0
// Reference vectors: a short script that reaches every item of the decision
// that a line can reach, for checking another implementation against this one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "decide/coverage.h"

namespace tfo {

// The items one line reaches, read and decided as the console reads and
// decides the first line after its prompt.
// With warned, whether the console warns of the line (words it ignores).
ItemSet lineItems(std::string_view line, bool* warned = nullptr);

// The script: lines drawn from the seed (the same on every machine), chosen
// greedily for the items they add, each followed by a '#' label naming them.
std::string vectorScript(std::uint64_t seed);

}  // namespace tfo
