// SPDX-License-Identifier: Apache-2.0
// What the tool can say without input: the codec types, the preferred
// configurations of one type, and the matrix of two types' preferred pairs.
#pragma once

#include "records.h"
#include "tfo/tfo.h"

namespace tfo {

void writeTypeList(OutputFormat format);
void writePresetList(CodecType type, OutputFormat format);
void writeMatrix(CodecType local, CodecType distant, OutputFormat format);

}  // namespace tfo
