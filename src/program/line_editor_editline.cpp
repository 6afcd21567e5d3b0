// SPDX-License-Identifier: Apache-2.0
// Line editing with editline: its readline() at an empty prompt (the
// console has printed its own), history, and Tab completing keywords.
// editline is loaded only when a person types at a terminal, so that batch
// runs start without it; where it cannot be loaded, there is no editing.
// The keys are read here, so that every byte typed reaches the line as it
// was typed (or the line is refused), and Ctrl-C drops the line being typed;
// the history file is read and written here, never by editline's own parser.
#include <dlfcn.h>
#include <editline/readline.h>
#include <fcntl.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "output/shown_text.h"
#include "print/texts.h"
#include "program/line_editor.h"
#include "read/keywords.h"

namespace tfo {

namespace {

// What the console uses of editline, found in the loaded library.
struct Editline {
  decltype(&::readline) readline;
  decltype(&::add_history) addHistory;
  decltype(&::using_history) usingHistory;
  decltype(&::rl_completion_matches) completionMatches;
  decltype(&::rl_readline_name) readlineName;
  decltype(&::rl_basic_word_break_characters) wordBreaks;
  decltype(&::rl_attempted_completion_function) completion;
  decltype(&::rl_attempted_completion_over) completionOver;
  decltype(&::rl_completion_append_character) appendCharacter;
  decltype(&::rl_getc_function) getcFunction;
  decltype(&::rl_catch_signals) catchSignals;
};

constexpr std::size_t historyLines = 1000;     // kept in the file
constexpr off_t largestHistory = 1 << 20;      // kept of a larger file: its end
constexpr std::size_t longestKeptLine = 4096;  // a longer line is not kept
constexpr std::string_view editlineHeader = "_HiStOrY_V2_\n";

// The state of line editing: there is one terminal, and editline's
// interface is the process's, so this is the program's alone.
struct EditorState {
  Editline editline;
  std::string path;            // the history file, or empty for none
  int historyFd = -1;          // open for appending each line
  std::size_t lines = 0;       // in the file
  off_t bytes = 0;             // in the file
  bool writeFailed = false;    // said once, and no more lines written
  struct termios terminal {};  // as the editor found it, given back at a signal
  bool terminalSaved = false;
  std::string pending;       // what the latest edited line has not yet handed out
  bool undecodable = false;  // a byte of the line typed is no character of UTF-8
  int pushedBack = -1;       // a byte read after a broken sequence, read again next
};
EditorState editor;
volatile std::sig_atomic_t interrupted = 0;

template <class Pointer>
bool find(void* library, const char* name, Pointer* pointer) {
  *pointer = reinterpret_cast<Pointer>(dlsym(library, name));
  return *pointer != nullptr;
}

bool load() {
  void* library = dlopen("libedit.so.2", RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return false;
  Editline& e = editor.editline;
  return find(library, "readline", &e.readline) && find(library, "add_history", &e.addHistory) &&
         find(library, "using_history", &e.usingHistory) &&
         find(library, "rl_completion_matches", &e.completionMatches) &&
         find(library, "rl_readline_name", &e.readlineName) &&
         find(library, "rl_basic_word_break_characters", &e.wordBreaks) &&
         find(library, "rl_attempted_completion_function", &e.completion) &&
         find(library, "rl_attempted_completion_over", &e.completionOver) &&
         find(library, "rl_completion_append_character", &e.appendCharacter) &&
         find(library, "rl_getc_function", &e.getcFunction) &&
         find(library, "rl_catch_signals", &e.catchSignals);
}

// The keywords that begin with the text, one a call, as editline asks.
// Whether a keyword is its type's own spelling (the first of its type in
// the table), not another that the reader accepts too.
bool isOwnSpelling(std::span<const Keyword> keywords, std::size_t i) {
  return std::none_of(keywords.begin(), keywords.begin() + static_cast<std::ptrdiff_t>(i),
                      [&](const Keyword& earlier) { return earlier.type == keywords[i].type; });
}

// Tab offers the types' own spellings; another spelling only once the text
// fits none of them, typed past where it differs (UMTS_AMR_ completes to
// UMTS_AMR_2, UMTS_AMR_W to UMTS_AMR_WB).
char* nextKeyword(const char* text, int state) {
  static std::size_t at;
  static bool otherSpellings;
  const std::span<const Keyword> keywords = allKeywords();
  const std::string_view typed(text);
  if (state == 0) {
    at = 0;
    otherSpellings = true;
    for (std::size_t i = 0; i < keywords.size(); ++i) {
      if (isOwnSpelling(keywords, i) && keywords[i].word.starts_with(typed)) otherSpellings = false;
    }
  }
  while (at < keywords.size()) {
    const std::size_t i = at++;
    if ((otherSpellings || isOwnSpelling(keywords, i)) && keywords[i].word.starts_with(typed))
      return strndup(keywords[i].word.data(), keywords[i].word.size());
  }
  return nullptr;
}

// A word that no keyword begins with (a number, a set, y or n): the Tab
// typed after it is the blank between items that it is at a prompt without
// completion, so the word comes back with the Tab after it, as its one match.
char** tabAfter(const char* text) {
  const std::size_t size = std::strlen(text);
  char* word = static_cast<char*>(std::malloc(size + 2));
  char** matches = static_cast<char**>(std::malloc(2 * sizeof(char*)));
  if (word == nullptr || matches == nullptr) {
    std::free(word);
    std::free(matches);
    return nullptr;
  }
  std::memcpy(word, text, size);
  word[size] = '\t';
  word[size + 1] = '\0';
  matches[0] = word;
  matches[1] = nullptr;
  *editor.editline.appendCharacter = '\0';
  return matches;
}

char** completeKeyword(const char* text, int, int) {
  Editline& e = editor.editline;
  *e.completionOver = 1;  // no file names
  *e.appendCharacter = ' ';
  const std::string_view typed(text);
  const bool someKeyword = std::any_of(allKeywords().begin(), allKeywords().end(),
                                       [&](const Keyword& k) { return k.word.starts_with(typed); });
  if (!typed.empty() && !someKeyword) return tabAfter(text);
  return e.completionMatches(text, nextKeyword);
}

void say(std::string_view text) {
  [[maybe_unused]] ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
}

void onInterrupt(int) { interrupted = 1; }

// While the history is written, a file-size limit (ulimit -f) fails the
// write with EFBIG instead of ending the tool with SIGXFSZ; the tool's own
// output keeps the default, as it does for SIGPIPE.
class FileSizeSignalIgnored {
 public:
  FileSizeSignalIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, &before_);
  }
  ~FileSizeSignalIgnored() { ::sigaction(SIGXFSZ, &before_, nullptr); }
  FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
  FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

 private:
  struct sigaction before_ {};
};

// Writes all of the text, or says why not: 0, or the errno of the write
// that failed (a short write is followed by one that says why).
int writeAll(int fd, std::string_view text) {
  const FileSizeSignalIgnored ignored;
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return EIO;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

// A signal that ends the tool at the prompt: the terminal is given back as
// the editor found it (it may be in raw mode), then the signal ends the
// process as it would have.
void onEndingSignal(int signal) {
  if (editor.terminalSaved) ::tcsetattr(STDIN_FILENO, TCSANOW, &editor.terminal);
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(signal, &action, nullptr);
  ::raise(signal);
}

// One byte typed, or EOF; a Ctrl-C ends the wait with '\n'.
int readByte() {
  if (editor.pushedBack >= 0) return std::exchange(editor.pushedBack, -1);
  unsigned char byte;
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, &byte, 1);
    if (got == 1) return byte;
    if (got < 0 && errno == EINTR && interrupted != 0) return '\n';
    if (got < 0 && errno == EINTR) continue;
    return EOF;
  }
}

// One key: a byte, or the character of a UTF-8 sequence, which editline
// writes back as the same bytes. A byte that starts no character of UTF-8
// marks the line as one that cannot be carried, and shows as U+FFFD. Ctrl-C
// ends the line, which is then dropped.
int readKey(FILE*) {
  const auto broken = [] {
    editor.undecodable = true;
    return 0xFFFD;
  };
  const int byte = readByte();
  if (byte < 0x80) return byte;  // EOF too
  const int length = byte >= 0xF0 && byte <= 0xF4  ? 4
                     : byte >= 0xE0 && byte < 0xF0 ? 3
                     : byte >= 0xC2 && byte < 0xE0 ? 2
                                                   : 0;
  if (length == 0) return broken();
  std::uint32_t code = static_cast<std::uint32_t>(byte) & (0x7Fu >> length);
  for (int i = 1; i < length; ++i) {
    const int next = readByte();
    if (next < 0 || (next & 0xC0) != 0x80) {
      if (next >= 0) editor.pushedBack = next;  // the start of what comes next
      return broken();
    }
    code = code << 6 | (static_cast<std::uint32_t>(next) & 0x3F);
  }
  if ((length == 3 && (code < 0x800 || (code >= 0xD800 && code < 0xE000))) ||
      (length == 4 && (code < 0x10000 || code > 0x10FFFF)))
    return broken();
  return static_cast<int>(code);
}

// A line of editline's own history format, its characters encoded by
// strvis(3): "\\ooo" in octal, "\\^X" and "\\M-X" for control and high
// bytes, "\\\\" for a backslash.
std::string unvis(std::string_view text) {
  std::string line;
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at++];
    if (c != '\\' || at >= text.size()) {
      line += c;
      continue;
    }
    const char e = text[at];
    if (e >= '0' && e <= '7') {
      int value = 0, digits = 0;
      while (digits < 3 && at < text.size() && text[at] >= '0' && text[at] <= '7')
        value = value * 8 + (text[at++] - '0'), ++digits;
      line += static_cast<char>(value & 0xFF);
      continue;
    }
    ++at;
    int high = 0;
    char kind = e;
    if (e == 'M' && at < text.size()) {
      high = 0x80;
      kind = text[at++];  // '-' or '^'
      if (kind == '-' && at < text.size()) {
        line += static_cast<char>(high | static_cast<unsigned char>(text[at++]));
        continue;
      }
    }
    if (kind == '^' && at < text.size()) {
      const char x = text[at++];
      line += static_cast<char>(high | (x == '?' ? 0x7F : (x & 0x1F)));
      continue;
    }
    switch (kind) {
      case 's': line += ' '; break;
      case 'n': line += '\n'; break;
      case 't': line += '\t'; break;
      case 'r': line += '\r'; break;
      case '\\': line += '\\'; break;
      default: line += kind;
    }
  }
  return line;
}

// Writes the lines to the history file anew, through a file beside it and
// a rename, readable by its owner alone.
void rewriteHistory(const std::vector<std::string>& lines) {
  std::string temporary = editor.path + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) return;
  ::fchmod(fd, 0600);
  // The last lines, at most historyLines of them and largestHistory bytes.
  std::size_t first = lines.size();
  off_t size = 0;
  while (first > 0 && lines.size() - first < historyLines &&
         size + static_cast<off_t>(lines[first - 1].size() + 1) <= largestHistory)
    size += static_cast<off_t>(lines[--first].size() + 1);
  std::string text;
  text.reserve(static_cast<std::size_t>(size));
  for (std::size_t i = first; i < lines.size(); ++i) text += lines[i] + '\n';
  const bool written = writeAll(fd, text) == 0;
  ::close(fd);
  if (!written || ::rename(temporary.c_str(), editor.path.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return;
  }
  editor.lines = lines.size() - first;
  editor.bytes = size;
}

// The lines of the history file, from the tool's format or editline's own,
// each a C string of one line as the editor is handed it.
// Of a file over 1 MiB, its last MiB is read, from its first whole line.
std::vector<std::string> historyLinesOf(int fd, const struct stat& file, bool* editlineFormat) {
  const off_t start = file.st_size > largestHistory ? file.st_size - largestHistory : 0;
  std::string text(static_cast<std::size_t>(file.st_size - start), '\0');
  std::size_t got = 0;
  while (got < text.size()) {
    const ssize_t n =
        ::pread(fd, text.data() + got, text.size() - got, start + static_cast<off_t>(got));
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  text.resize(got);
  *editlineFormat = text.starts_with(editlineHeader);
  if (*editlineFormat) text.erase(0, editlineHeader.size());
  if (start > 0) text.erase(0, std::min(text.size(), text.find('\n') + 1));
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (*editlineFormat) line = unvis(line);
    line = line.substr(0, line.find_first_of(std::string_view("\0\n", 2)));
    if (!line.empty() && line.size() <= longestKeptLine) lines.push_back(std::move(line));
    at = end + 1;
  }
  return lines;
}

// Whether the file lies on a file system of the kernel's own (/proc, /sys
// and the like), whose "regular files" are no place for a history.
bool onPseudoFileSystem(int fd) {
  constexpr unsigned long pseudo[] = {
      0x9fa0,      // proc
      0x62656572,  // sysfs
      0x64626720,  // debugfs
      0x74726163,  // tracefs
      0x73636673,  // securityfs
      0x27e0eb,    // cgroup
      0x63677270,  // cgroup2
      0x1cd1,      // devpts
      0xcafe4a11,  // bpf
      0x62656570,  // configfs
      0x6165676c,  // pstore
      0xde5e81e4,  // efivarfs
      0xf97cff8c,  // selinuxfs
      0x65735543,  // fusectl
  };
  struct statfs system {};
  if (::fstatfs(fd, &system) != 0) return true;
  for (const unsigned long type : pseudo) {
    if (static_cast<unsigned long>(system.f_type) == type) return true;
  }
  return false;
}

// A last line without its line end (a write that failed before this tool
// kept lines whole) is cut off, so that the next line starts a line.
void cutPartialLine(int fd, struct stat* file) {
  char last = '\n';
  if (file->st_size == 0 || ::pread(fd, &last, 1, file->st_size - 1) != 1 || last == '\n') return;
  char block[4096];
  off_t end = file->st_size - 1;
  while (end > 0) {
    const off_t start = end > static_cast<off_t>(sizeof block) ? end - sizeof block : 0;
    const ssize_t got = ::pread(fd, block, static_cast<std::size_t>(end - start), start);
    if (got != end - start) return;
    const void* found = ::memrchr(block, '\n', static_cast<std::size_t>(got));
    if (found != nullptr) {
      end = start + (static_cast<const char*>(found) - block) + 1;
      break;
    }
    end = start;
  }
  if (::ftruncate(fd, end) == 0) file->st_size = end;
}

// Opens the history, reads it into editline and keeps it open for appending:
// only a regular file of the user's own on a real file system; anything else
// is left alone, with one warning. A file over the limits is trimmed.
void openHistory() {
  if (editor.path.empty()) return;
  const int fd = ::open(editor.path.c_str(),
                        O_RDWR | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  std::string why;
  struct stat file {};
  if (fd < 0) {
    why = errno == ELOOP ? "it is a symbolic link" : std::strerror(errno);
  } else if (::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode) || onPseudoFileSystem(fd)) {
    why = "it is not a regular file";
  } else if (file.st_uid != ::getuid()) {
    why = "it is not yours";
  }
  if (!why.empty()) {
    if (fd >= 0) ::close(fd);
    say("tfo: the history " + shownText(editor.path) + " is not used: " + why + "\n");
    editor.path.clear();
    return;
  }
  cutPartialLine(fd, &file);
  bool editlineFormat = false;
  const std::vector<std::string> lines = historyLinesOf(fd, file, &editlineFormat);
  for (std::size_t i = lines.size() > historyLines ? lines.size() - historyLines : 0;
       i < lines.size(); ++i)
    editor.editline.addHistory(lines[i].c_str());
  editor.lines = lines.size();
  editor.bytes = file.st_size;
  if (editlineFormat || lines.size() > historyLines || file.st_size > largestHistory) {
    ::close(fd);
    rewriteHistory(lines);  // in the tool's own format, the last lines only
    editor.historyFd = ::open(editor.path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
    return;
  }
  editor.historyFd = fd;
}

// Rewrites the history to its last lines, read again: another session may
// have added to it.
void trimHistory() {
  const int fd = ::open(editor.path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return;
  struct stat file {};
  bool editlineFormat = false;
  std::vector<std::string> lines;
  if (::fstat(fd, &file) == 0 && S_ISREG(file.st_mode))
    lines = historyLinesOf(fd, file, &editlineFormat);
  ::close(fd);
  if (!lines.empty()) rewriteHistory(lines);
}

// A line typed, into editline's history and the file's; a line too long to
// be worth recalling is not kept. Trimmed once it holds twice what is kept.
void keepLine(const char* line) {
  const std::size_t size = std::strlen(line);
  if (size > longestKeptLine) return;
  editor.editline.addHistory(line);
  if (editor.historyFd < 0 || editor.writeFailed) return;
  std::string record(line, size);
  record += '\n';
  // A line is kept whole or not at all: what a failed write left of it is
  // cut off again, so that the next line does not join it.
  struct stat file {};
  const bool sized = ::fstat(editor.historyFd, &file) == 0;
  if (const int error = writeAll(editor.historyFd, record); error != 0) {
    [[maybe_unused]] const int cut = sized ? ::ftruncate(editor.historyFd, file.st_size) : 0;
    editor.writeFailed = true;
    say("tfo: the history " + shownText(editor.path) +
        " cannot be written: " + std::strerror(error) + "; no more lines are kept in it\n");
    return;
  }
  ++editor.lines;
  editor.bytes += static_cast<off_t>(record.size());
  if (editor.lines > 2 * historyLines || editor.bytes > 2 * largestHistory) {
    ::close(editor.historyFd);
    trimHistory();
    editor.historyFd = ::open(editor.path.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
  }
}

}  // namespace

bool startLineEditor(const char* historyFile) {
  if (!load()) return false;
  // Characters as the terminal's UTF-8 has them: the locale of the editor
  // only, the tool's own reading and writing do not depend on it.
  if (std::setlocale(LC_CTYPE, "") == nullptr || std::string_view(nl_langinfo(CODESET)) != "UTF-8")
    std::setlocale(LC_CTYPE, "C.UTF-8");
  Editline& e = editor.editline;
  *e.readlineName = "tfo";
  *e.wordBreaks = " \t";
  *e.completion = completeKeyword;
  *e.getcFunction = readKey;
  *e.catchSignals = 0;  // Ctrl-C is the tool's: it drops the line
  struct sigaction action {};
  action.sa_handler = onInterrupt;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: the read of a key ends
  sigaction(SIGINT, &action, nullptr);
  editor.terminalSaved = ::tcgetattr(STDIN_FILENO, &editor.terminal) == 0;
  action.sa_handler = onEndingSignal;
  for (const int signal : {SIGTERM, SIGHUP, SIGQUIT}) sigaction(signal, &action, nullptr);
  e.usingHistory();
  editor.path = historyFile != nullptr ? historyFile : "";
  openHistory();
  return true;
}

ssize_t readEditedLine(void*, char* into, std::size_t room) {
  while (editor.pending.empty()) {
    editor.undecodable = false;
    interrupted = 0;
    char* line = editor.editline.readline("");
    if (line == nullptr) {
      // The end of input, on a line of its own.
      [[maybe_unused]] const ssize_t n = ::write(STDOUT_FILENO, "\n", 1);
      return 0;
    }
    if (interrupted != 0) {
      // Ctrl-C: the line typed is dropped, and the prompt shown again.
      std::free(line);
      [[maybe_unused]] const ssize_t n =
          ::write(STDOUT_FILENO, promptText.data(), promptText.size());
      continue;
    }
    if (editor.undecodable) {
      std::free(line);
      say("tfo: the line held a byte that is no character of UTF-8, which line editing cannot "
          "carry: it is not read (--plain reads any bytes)\n");
      editor.pending = "\x01\n";  // refused by the console, as no format
      break;
    }
    if (*line != '\0') keepLine(line);
    editor.pending = line;
    editor.pending += '\n';
    std::free(line);
  }
  const std::size_t size = editor.pending.copy(into, room);
  editor.pending.erase(0, size);
  return static_cast<ssize_t>(size);
}

void stopLineEditor() {
  if (editor.historyFd < 0) return;
  ::close(editor.historyFd);
  editor.historyFd = -1;
  // Rewritten to its last lines, once it has grown beyond them.
  if (editor.lines > historyLines || editor.bytes > largestHistory) trimHistory();
}

}  // namespace tfo
