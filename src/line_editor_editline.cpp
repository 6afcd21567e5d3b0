// SPDX-License-Identifier: Apache-2.0
// Line editing with editline: its readline() at an empty prompt (the
// console has printed its own), history, and Tab completing keywords.
#include <editline/readline.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "keywords.h"
#include "line_editor.h"

namespace tfo {

namespace {

const char* history = nullptr;
std::string pending;  // what the latest edited line has not yet handed out

// The keywords that begin with the text, one a call, as editline asks.
char* nextKeyword(const char* text, int state) {
  static std::size_t at;
  if (state == 0) at = 0;
  const std::span<const Keyword> keywords = allKeywords();
  const std::size_t length = std::strlen(text);
  while (at < keywords.size()) {
    const std::string_view word = keywords[at++].word;
    if (word.substr(0, length) == std::string_view(text, length))
      return strndup(word.data(), word.size());
  }
  return nullptr;
}

char** completeKeyword(const char* text, int, int) {
  rl_attempted_completion_over = 1;  // no file names
  return rl_completion_matches(text, nextKeyword);
}

}  // namespace

bool startLineEditor(const char* historyFile) {
  history = historyFile;
  rl_readline_name = "tfo";
  rl_basic_word_break_characters = const_cast<char*>(" \t");
  rl_attempted_completion_function = completeKeyword;
  using_history();
  stifle_history(1000);
  if (history != nullptr) read_history(history);
  return true;
}

ssize_t readEditedLine(void*, char* into, std::size_t room) {
  if (pending.empty()) {
    char* line = readline("");
    if (line == nullptr) return 0;
    if (*line != '\0') add_history(line);
    pending = line;
    pending += '\n';
    std::free(line);
  }
  const std::size_t size = pending.copy(into, room);
  pending.erase(0, size);
  return static_cast<ssize_t>(size);
}

void stopLineEditor() {
  if (history == nullptr) return;
  // The history is the user's own: readable by nobody else.
  const int fd = ::open(history, O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd >= 0) ::close(fd);
  write_history(history);
}

}  // namespace tfo
