// SPDX-License-Identifier: Apache-2.0
// Line editing for standard input at a terminal: the typed line can be
// edited, earlier lines recalled, and codec types completed with Tab.
// Built with editline where the build found it, and absent otherwise.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace tfo {

// Starts line editing; false when the build has none. The history is read
// from and kept in historyFile, unless that is null.
bool startLineEditor(const char* historyFile);
// The bytes of the next edited line, its line end included, as a ReadBytes.
ssize_t readEditedLine(void* state, char* into, std::size_t room);
// Ends line editing and keeps the history.
void stopLineEditor();

}  // namespace tfo
