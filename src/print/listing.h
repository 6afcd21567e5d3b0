// SPDX-License-Identifier: Apache-2.0
// What the tool can say without input: the codec types, the preferred
// configurations of one type, and the matrix of two types' preferred pairs.
#pragma once

#include <functional>
#include <vector>

#include "output/output.h"
#include "print/records.h"
#include "tfo/tfo.h"

namespace tfo {

void writeTypeList(Output& out, RecordFormat format);
void writePresetList(Output& out, CodecType type, RecordFormat format);
void writeMatrix(Output& out, CodecType local, CodecType distant, RecordFormat format);
// A grid of verdict kinds, its rows and columns labelled by numbers, then
// the kinds' legend, as --matrix draws it.
void writeKindGrid(Output& out, const std::vector<long>& rows, const std::vector<long>& columns,
                   const std::function<VerdictKind(std::size_t, std::size_t)>& kindAt);

}  // namespace tfo
