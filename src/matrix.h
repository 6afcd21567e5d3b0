// SPDX-License-Identifier: Apache-2.0
// The matrix of preferred pairs: for two codec types, the verdict of every
// pair of the preferred configurations that each accepts.
#pragma once

#include "tfo/tfo.h"

namespace tfo {

PreferredNumbers preferredNumbers(CodecType type);

}  // namespace tfo
