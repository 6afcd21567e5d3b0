// SPDX-License-Identifier: Apache-2.0
// Line editing in a build without editline: there is none, and standard
// input is read as it is.
#include "program/line_editor.h"

namespace tfo {

bool startLineEditor(const char*) { return false; }

ssize_t readEditedLine(void*, char*, std::size_t) { return 0; }

void stopLineEditor() {}

}  // namespace tfo
