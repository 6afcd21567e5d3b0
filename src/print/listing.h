// SPDX-License-Identifier: Apache-2.0
// What the tool can say without input: the codec types, the preferred
// configurations of one type, and the matrix of two types' preferred pairs.
#pragma once

#include "output/output.h"
#include "print/records.h"
#include "tfo/tfo.h"

namespace tfo {

void writeTypeList(Output& out, RecordFormat format);
void writePresetList(Output& out, CodecType type, RecordFormat format);
void writeMatrix(Output& out, CodecType local, CodecType distant, RecordFormat format);

}  // namespace tfo
