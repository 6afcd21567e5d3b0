// SPDX-License-Identifier: Apache-2.0
// Line editing with editline: its readline() at an empty prompt (the
// console has printed its own), history, and Tab completing keywords.
// editline is loaded only when a person types at a terminal, so that batch
// runs start without it; where it cannot be loaded, there is no editing.
#include <dlfcn.h>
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

// What the console uses of editline, found in the loaded library.
struct Editline {
  decltype(&::readline) readline;
  decltype(&::add_history) addHistory;
  decltype(&::using_history) usingHistory;
  decltype(&::stifle_history) stifleHistory;
  decltype(&::read_history) readHistory;
  decltype(&::write_history) writeHistory;
  decltype(&::rl_completion_matches) completionMatches;
  decltype(&::rl_readline_name) readlineName;
  decltype(&::rl_basic_word_break_characters) wordBreaks;
  decltype(&::rl_attempted_completion_function) completion;
  decltype(&::rl_attempted_completion_over) completionOver;
};

Editline editline;
const char* history = nullptr;
std::string pending;  // what the latest edited line has not yet handed out

template <class Pointer>
bool find(void* library, const char* name, Pointer* pointer) {
  *pointer = reinterpret_cast<Pointer>(dlsym(library, name));
  return *pointer != nullptr;
}

bool load() {
  void* library = dlopen("libedit.so.2", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return false;
  Editline& e = editline;
  return find(library, "readline", &e.readline) && find(library, "add_history", &e.addHistory) &&
         find(library, "using_history", &e.usingHistory) &&
         find(library, "stifle_history", &e.stifleHistory) &&
         find(library, "read_history", &e.readHistory) &&
         find(library, "write_history", &e.writeHistory) &&
         find(library, "rl_completion_matches", &e.completionMatches) &&
         find(library, "rl_readline_name", &e.readlineName) &&
         find(library, "rl_basic_word_break_characters", &e.wordBreaks) &&
         find(library, "rl_attempted_completion_function", &e.completion) &&
         find(library, "rl_attempted_completion_over", &e.completionOver);
}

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
  *editline.completionOver = 1;  // no file names
  return editline.completionMatches(text, nextKeyword);
}

}  // namespace

bool startLineEditor(const char* historyFile) {
  if (!load()) return false;
  history = historyFile;
  *editline.readlineName = "tfo";
  *editline.wordBreaks = " \t";
  *editline.completion = completeKeyword;
  editline.usingHistory();
  editline.stifleHistory(1000);
  if (history != nullptr) editline.readHistory(history);
  return true;
}

ssize_t readEditedLine(void*, char* into, std::size_t room) {
  if (pending.empty()) {
    char* line = editline.readline("");
    if (line == nullptr) return 0;
    if (*line != '\0') editline.addHistory(line);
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
  editline.writeHistory(history);
}

}  // namespace tfo
