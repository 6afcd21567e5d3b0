// The console: its streams, the run loop with help text and banner, the
// result table, and the input reader with its keyword and configuration tables.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <type_traits>

#include "tfo.h"

namespace tfo {

// ---- Streams ---------------------------------------------------------------

namespace {

// Collects output and hands it on in large blocks, to a descriptor or to memory.
class Writer {
 public:
  using FailureHandler = void (*)(int error);

  void toDescriptor(int fd, FailureHandler onFailure) {
    fd_ = fd;
    memory_ = nullptr;
    onFailure_ = onFailure;
    used_ = 0;
  }
  void toMemory(std::string* memory) {
    fd_ = -1;
    memory_ = memory;
    used_ = 0;
  }
  // Runs several times for every line.
  [[gnu::always_inline]] void put(std::string_view text) {
    while (text.size() > sizeof buffer_ - used_) {
      const std::size_t room = sizeof buffer_ - used_;
      std::memcpy(buffer_ + used_, text.data(), room);
      used_ = sizeof buffer_;
      text.remove_prefix(room);
      flush();
    }
    if (text.empty()) return;
    std::memcpy(buffer_ + used_, text.data(), text.size());
    used_ += text.size();
  }
  void flush() {
    if (used_ == 0) return;
    const std::size_t size = used_;
    used_ = 0;
    emit({buffer_, size});
  }

 private:
  void emit(std::string_view text) {
    if (memory_ != nullptr) {
      memory_->append(text);
      return;
    }
    while (!text.empty()) {
      const ssize_t written = ::write(fd_, text.data(), text.size());
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        if (onFailure_ != nullptr) onFailure_(written < 0 ? errno : EIO);
        return;
      }
      text.remove_prefix(static_cast<std::size_t>(written));
    }
  }

  int fd_ = -1;
  std::string* memory_ = nullptr;
  FailureHandler onFailure_ = nullptr;
  std::size_t used_ = 0;
  char buffer_[1 << 16];
};

void flushStreams();

// One read takes at most this many characters of a line, its line end included.
constexpr std::size_t maxRead = 254;

// Hands out lines as the console reads them: up to and including a line end,
// at most maxRead characters at a time.
class LineReader {
 public:
  void fromDescriptor(int fd) {
    fd_ = fd;
    data_ = buffer_;
    begin_ = end_ = 0;
    ended_ = false;
  }
  void fromMemory(std::string_view text) {
    fd_ = -1;
    data_ = text.data();
    begin_ = 0;
    end_ = text.size();
    ended_ = true;
  }
  // False once input has ended or can no longer be read.
  bool next(std::string_view* line) {
    for (;;) {
      const std::size_t available = end_ - begin_;
      const std::size_t window = std::min(available, maxRead);
      const char* start = data_ + begin_;
      const void* lineEnd = window > 0 ? std::memchr(start, '\n', window) : nullptr;
      std::size_t length;
      if (lineEnd != nullptr) {
        length = static_cast<std::size_t>(static_cast<const char*>(lineEnd) - start) + 1;
      } else if (available >= maxRead || ended_) {
        length = window;
      } else {
        refill();
        continue;
      }
      if (length == 0) return false;
      *line = {start, length};
      begin_ += length;
      return true;
    }
  }

 private:
  void refill() {
    if (begin_ > 0) {
      std::memmove(buffer_, buffer_ + begin_, end_ - begin_);
      end_ -= begin_;
      begin_ = 0;
    }
    // Whatever was printed so far (the prompt) shows before the tool waits.
    flushStreams();
    for (;;) {
      const ssize_t got = ::read(fd_, buffer_ + end_, sizeof buffer_ - end_);
      if (got > 0) {
        end_ += static_cast<std::size_t>(got);
        return;
      }
      if (got < 0 && errno == EINTR) continue;
      ended_ = true;  // end of input, or input that cannot be read
      return;
    }
  }

  int fd_ = -1;
  const char* data_ = buffer_;
  std::size_t begin_ = 0;
  std::size_t end_ = 0;
  bool ended_ = false;
  char buffer_[1 << 16];
};

void standardOutputFailed(int error);

}  // namespace

// The streams of a run: the process's own unless a MemoryConsole stands in.
struct Console {
  Console() {
    out.toDescriptor(STDOUT_FILENO, standardOutputFailed);
    err.toDescriptor(STDERR_FILENO, nullptr);
    in.fromDescriptor(STDIN_FILENO);
  }
  LineReader in;
  Writer out;
  Writer err;
  // Where messages go: out itself when both streams lead to the same place,
  // so that one buffer keeps them in the order they happened.
  Writer* messages = &err;
  bool messagesAtOnce = false;  // standard error is a terminal
};

namespace {

Console standardConsole;
Console* active = &standardConsole;

void standardOutputFailed(int error) {
  // Messages already made still reach standard error. A reader that went away
  // ends the run quietly; anything else is reported.
  if (active->messages != &active->out) active->err.flush();
  if (error != EPIPE) {
    char line[256];
    const int length = std::snprintf(line, sizeof line, "tfo: cannot write standard output: %s\n",
                                     std::strerror(error));
    if (length > 0) {
      const auto size = std::min(static_cast<std::size_t>(length), sizeof line - 1);
      [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, line, size);
    }
  }
  std::_Exit(outputFailureStatus);
}

bool sameTarget(int first, int second) {
  struct stat a {};
  struct stat b {};
  if (::fstat(first, &a) != 0 || ::fstat(second, &b) != 0) return false;
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

void flushStreams() {
  active->out.flush();
  active->err.flush();
}

}  // namespace

// For the other files; this one, which owns the writer, uses it directly.
void writeOut(std::string_view text) { active->out.put(text); }

void writeErr(std::string_view text) {
  active->messages->put(text);
  if (active->messagesAtOnce) active->messages->flush();
}

void failInternally(std::string_view message) {
  writeErr(message);
  flushStreams();
  std::exit(internalFailureStatus);
}

// ---- Fixed texts -----------------------------------------------------------

namespace {

// A line of a fixed-width text: its words, then the fill up to the width.
struct PaddedLine {
  char fill;
  std::string_view text;
};

template <std::size_t Width, std::size_t Count>
consteval std::array<char, (Width + 1) * Count> paddedBlock(const PaddedLine (&lines)[Count]) {
  std::array<char, (Width + 1) * Count> block{};
  std::size_t at = 0;
  for (const PaddedLine& line : lines) {
    if (line.text.size() > Width) throw "a line is wider than its block";
    for (std::size_t i = 0; i < Width; ++i)
      block[at++] = i < line.text.size() ? line.text[i] : line.fill;
    block[at++] = '\n';
  }
  return block;
}

template <std::size_t Size>
constexpr std::string_view asText(const std::array<char, Size>& block) {
  return {block.data(), block.size()};
}

constexpr PaddedLine rule = {'=', ""};
constexpr PaddedLine blank = {' ', ""};

constexpr PaddedLine helpLines[] = {
    rule,
    {' ', "TFO Decision Algorithm; Morvandelix for TS 28.062, C.0.0 and beyond"},
    blank,
    {' ', "for GSM_FR     GSM_HR      GSM_EFR"},
    {' ', "    FR_AMR     HR_AMR      OHR_AMR     UMTS_AMR_2    UMTS_AMR"},
    {' ', "    FR_AMR-WB  OFR_AMR-WB  OHR_AMR-WB  UMTS_AMR-WB"},
    blank,
    {' ', "This TFO Decision Algorithm determines, if TFO can be established"},
    {' ', "                                        and on which Configuration."},
    blank,
    {' ', "Several input formats are supported (l_=local and d_=distant):"},
    blank,
    {' ', "l_Type      Preferred_Config.        d_Type     Preferred_Config."},
    {' ', "l_Type      Preferred_Config.        d_Type     ACS      SCS  MACS OM"},
    {' ', "l_Type      ACS      SCS   MACS OM   d_Type     ACS      SCS  MACS OM"},
    blank,
    {' ', "Preferred_Config.: 0..15 for AMR and 0..5 for AMR-WB."},
    blank,
    {' ', "ACS and SCS: highest ... lowest mode; x: mode present, -: not present"},
    {' ', "MACS: 1..8; OM: n or y."},
    blank,
    {' ', "Please separate parameters by blanks or tabs. Valid examples are:"},
    blank,
    {' ', "GSM_EFR     1                        GSM_EFR    1"},
    {' ', "FR_AMR      12                       HR_AMR     10"},
    {' ', "FR_AMR      x--x-x-x xxxxxxxx 4 y    HR_AMR     ---x-x-x --xxxxxx 3 n"},
    {' ', "UMTS_AMR    x------- xxxxxxxx 1 n    UMTS_AMR_2 x------- xxxxxxxx 1 n"},
    {' ', "UMTS_AMR_2  1                        HR_AMR     ---x-x-x --xxxxxx 3 n"},
    {' ', "UMTS_AMR-WB 5                        FR_AMR-WB  0"},
    rule,
};
constexpr auto helpBlock = paddedBlock<69>(helpLines);

constexpr PaddedLine bannerLines[] = {rule, {' ', "Exiting TFO Morvandelix"}, rule};
constexpr auto bannerBlock = paddedBlock<75>(bannerLines);

// The separator before each verdict: 69 hyphens and a blank, then the arrow.
constexpr auto separatorBlock = [] {
  constexpr std::string_view tail = " \n==> ";
  std::array<char, 69 + tail.size()> block{};
  std::fill_n(block.begin(), 69, '-');
  std::copy(tail.begin(), tail.end(), block.begin() + 69);
  return block;
}();

constexpr std::string_view prompt = " \nYour input, please; (e=exit h=help ;=comment):\n\n";
constexpr std::string_view exitAcknowledged = " OK exit now\n";

}  // namespace

int helptext() {
  active->out.put(asText(helpBlock));
  return 1;
}

// ---- Result table ----------------------------------------------------------

namespace {

void append(TableText* table, std::string_view text) {
  std::copy(text.begin(), text.end(), table->data.begin() + table->size);
  table->size += text.size();
}

// A text of fixed length: copied without a call.
template <std::size_t Size>
void append(TableText* table, const char (&text)[Size]) {
  std::copy_n(text, Size - 1, table->data.begin() + table->size);
  table->size += Size - 1;
}

void appendNumber(TableText* table, std::int32_t number) {
  char* at = table->data.data() + table->size;
  table->size =
      static_cast<std::size_t>(std::to_chars(at, at + 11, number).ptr - table->data.data());
}

// The OM line and the column header, by (local OM, distant OM).
constexpr std::string_view omLines[2][2] = {
    {"\n\tOM   = no\t\t\t\tOM   = no\n\n\tSCS\tACS\tiACS\toACS\tcSCS\tACS\tSCS\n",
     "\n\tOM   = no\t\t\t\tOM   = yes\n\n\tSCS\tACS\tiACS\toACS\tcSCS\tACS\tSCS\n"},
    {"\n\tOM   = yes\t\t\t\tOM   = no\n\n\tSCS\tACS\tiACS\toACS\tcSCS\tACS\tSCS\n",
     "\n\tOM   = yes\t\t\t\tOM   = yes\n\n\tSCS\tACS\tiACS\toACS\tcSCS\tACS\tSCS\n"},
};

// A mode row is its name, then a TAB and a mark for each of the seven sets.
constexpr std::size_t tableColumns = 7;
using RowMarks = std::array<char, 2 * tableColumns>;

// The marks of a row, indexed by seven bits: bit k is set when the set of
// column k holds the row's mode.
constexpr auto rowMarks = [] {
  std::array<RowMarks, 1 << tableColumns> marks{};
  for (std::size_t held = 0; held < marks.size(); ++held) {
    for (std::size_t k = 0; k < tableColumns; ++k) {
      marks[held][2 * k] = '\t';
      marks[held][2 * k + 1] = (held >> k & 1) != 0 ? 'x' : '-';
    }
  }
  return marks;
}();

// Each set spread over eight bytes, byte b holding bit b of the set: shifted
// by k and ORed together, they give every row's seven bits at once.
constexpr auto spreadBits = [] {
  std::array<std::uint64_t, 256> spread{};
  for (unsigned set = 0; set < spread.size(); ++set) {
    for (unsigned bit = 0; bit < 8; ++bit) {
      if ((set >> bit & 1) != 0) spread[set] |= std::uint64_t{1} << (8 * bit);
    }
  }
  return spread;
}();

template <std::size_t NameWidth>
using RowName = std::array<char, NameWidth>;
// Highest mode first.
constexpr RowName<4> amrRowNames[] = {
    {'1', '2', '.', '2'}, {'1', '0', '.', '2'}, {'7', '.', '9', '5'}, {'7', '.', '4', '0'},
    {'6', '.', '7', '0'}, {'5', '.', '9', '0'}, {'5', '.', '1', '5'}, {'4', '.', '7', '5'}};
constexpr RowName<5> wbRowNames[] = {{'2', '3', '.', '8', '5'},
                                     {'1', '5', '.', '8', '5'},
                                     {'1', '2', '.', '6', '5'},
                                     {' ', '8', '.', '8', '5'},
                                     {' ', '6', '.', '6', '0'}};

template <std::size_t Rows, std::size_t NameWidth>
void appendRows(TableText* table, const RowName<NameWidth> (&names)[Rows],
                const ModeSet (&columns)[tableColumns]) {
  std::uint64_t held = 0;
  for (std::size_t k = 0; k < tableColumns; ++k) held |= spreadBits[columns[k]] << k;
  char* at = table->data.data() + table->size;
  for (std::size_t row = 0; row < Rows; ++row) {
    const std::size_t bit = Rows - 1 - row;
    at = std::copy_n(names[row].begin(), NameWidth, at);
    at = std::copy_n(rowMarks[held >> (8 * bit) & 0x7F].begin(), 2 * tableColumns, at);
    *at++ = '\n';
  }
  table->size = static_cast<std::size_t>(at - table->data.data());
}

}  // namespace

bool formatTable(const TfoConfig* c, TableText* table) {
  const PairClass kind = pairClass(c->l_Type, c->d_Type);
  const bool wideband = kind == PairClass::fixedWb || kind == PairClass::adaptiveWb;
  if (!wideband && kind != PairClass::amr && kind != PairClass::umtsAmr) return false;
  table->size = 0;
  append(table, "\n\t");
  append(table, codecName(c->l_Type));
  append(table, "\t\t\t\t");
  append(table, codecName(c->d_Type));
  append(table, "\n\tMACS = ");
  appendNumber(table, c->l_MACS);
  append(table, "\t\t\t\tMACS = ");
  appendNumber(table, c->d_MACS);
  append(table, omLines[c->l_OM != 0][c->d_OM != 0]);
  const ModeSet columns[tableColumns] = {c->l_SCS, c->l_ACS, c->iACS, c->oACS,
                                         c->cSCS,  c->d_ACS, c->d_SCS};
  if (wideband) {
    appendRows(table, wbRowNames, columns);
  } else {
    appendRows(table, amrRowNames, columns);
  }
  return true;
}

int printData(TfoConfig* config) {
  TableText table;
  if (formatTable(config, &table)) active->out.put(table.view());
  return 0;
}

// ---- Scanning --------------------------------------------------------------

namespace {

// How the scanner sees a character: white space as the C locale knows it,
// the NUL that ends the text, or anything else.
enum class CharClass : std::uint8_t { ordinary, space, end };
constexpr auto charClasses = [] {
  std::array<CharClass, 256> classes{};
  for (char c : std::string_view(" \t\n\v\f\r"))
    classes[static_cast<unsigned char>(c)] = CharClass::space;
  classes[0] = CharClass::end;
  return classes;
}();
constexpr CharClass classOf(char c) { return charClasses[static_cast<unsigned char>(c)]; }

// A line as one read hands it out, with the NUL that ends it for the scanner.
// Text after a NUL byte is not part of what the line says.
class ScanText {
 public:
  explicit ScanText(std::string_view line) {
    const std::size_t size = std::min(line.size(), maxRead);
    std::copy_n(line.data(), size, text_);
    text_[size] = '\0';
  }
  const char* text() const { return text_; }
  // The items read from the copy, as parts of the line it was made from.
  void pointInto(std::string_view line, ScanItem* items, int count) const {
    for (int i = 0; i < count; ++i) {
      const auto offset = static_cast<std::size_t>(items[i].text.data() - text_);
      items[i].text = line.substr(offset, items[i].text.size());
    }
  }

 private:
  // The scanner reads eight characters at a time, so it may look past the NUL.
  char text_[maxRead + 1 + 8];
};

// How many of the eight characters at p come before the first one below
// '!': white space, the NUL, or another control character. Most items are
// shorter than eight, so one test usually finds where an item ends, where a
// test per character would often be mispredicted. In the word the first
// character is the lowest byte; the borrow of the subtraction can mark bytes
// after the first such byte, never before it.
std::size_t charsBeforeControl(const char* p) {
  if constexpr (std::endian::native != std::endian::little) return 0;  // go byte by byte
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  const std::uint64_t below = (word - 0x2121212121212121u) & ~word & 0x8080808080808080u;
  return below == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(below)) / 8;
}

// Formatted scanning of one line, item by item, by the rules of the C
// library: every item first skips white space; text runs to the next white
// space, a number is an optional sign and digits, a character is one byte.
class Scanner {
 public:
  explicit Scanner(const ScanText& line) : at_(line.text()) {}

  // Each reads one item of its kind; false when it cannot be assigned. They
  // run for every item of every line, so they are always inlined.
  [[gnu::always_inline]] bool text(ScanItem* item) {
    const char* at = itemStart();
    if (*at == '\0') return false;
    const char* const start = at;
    for (std::size_t run = 8; run == 8; at += run) run = charsBeforeControl(at);
    while (classOf(*at) == CharClass::ordinary) ++at;  // past other control characters
    return assign(start, at, item);
  }
  [[gnu::always_inline]] bool number(ScanItem* item) {
    const char* at = itemStart();
    if (*at == '\0') return false;
    const char* const start = at;
    const bool read = scanNumber(&at, &item->number);
    at_ = at;
    return read && assign(start, at, item);
  }
  [[gnu::always_inline]] bool character(ScanItem* item) {
    const char* at = itemStart();
    if (*at == '\0') return false;
    return assign(at, at + 1, item);
  }
  bool scan(ItemKind kind, ScanItem* item) {
    switch (kind) {
      case ItemKind::text: return text(item);
      case ItemKind::number: return number(item);
      case ItemKind::character: return character(item);
    }
    return false;
  }
  bool exhausted() const { return *at_ == '\0'; }

 private:
  // Every item first skips white space.
  [[gnu::always_inline]] const char* itemStart() {
    while (classOf(*at_) == CharClass::space) ++at_;
    return at_;
  }
  bool assign(const char* start, const char* end, ScanItem* item) {
    at_ = end;
    item->text = {start, static_cast<std::size_t>(end - start)};
    return true;
  }

  // Values beyond 32 bits saturate, so they meet the ordinary range checks.
  [[gnu::always_inline]] static bool scanNumber(const char** cursor, std::int32_t* number) {
    const char* at = *cursor;
    const bool negative = *at == '-';
    if (*at == '-' || *at == '+') ++at;
    const char* const digits = at;
    constexpr std::int64_t cap = std::int64_t{1} << 31;
    std::int64_t magnitude = 0;
    for (; *at >= '0' && *at <= '9'; ++at) magnitude = std::min(cap, magnitude * 10 + (*at - '0'));
    *cursor = at;
    if (at == digits) return false;
    *number = static_cast<std::int32_t>(negative ? -magnitude : std::min(magnitude, cap - 1));
    return true;
  }

  const char* at_;
};

}  // namespace

int scanItems(std::string_view line, const ItemKind* pattern, int patternLength, ScanItem* items) {
  const ScanText text(line);
  Scanner scanner(text);
  int assigned = 0;
  while (assigned < patternLength && scanner.scan(pattern[assigned], &items[assigned])) ++assigned;
  text.pointInto(line, items, assigned);
  return assigned == 0 && scanner.exhausted() ? -1 : assigned;
}

// ---- Codec keywords --------------------------------------------------------

namespace {

// Column A serves the sides given by a preferred configuration number,
// column B the sides given explicitly.
enum class Column : std::uint8_t { a, b };

struct Keyword {
  std::string_view word;
  CodecType type;
  bool inColumnA;
  bool inColumnB;
};

// clang-format off
constexpr Keyword keywords[] = {
    // word            type          A      B
    {"FR_AMR",         FR_AMR,       true,  true},
    {"HR_AMR",         HR_AMR,       true,  true},
    {"OHR_AMR",        OHR_AMR,      true,  true},
    {"UMTS_AMR",       UMTS_AMR,     true,  true},
    {"UMTS_AMR_2",     UMTS_AMR_2,   true,  true},
    {"UMTS_AMR2",      UMTS_AMR_2,   true,  true},
    {"FR_AMR-WB",      FR_AMR_WB,    true,  false},
    {"OFR_AMR-WB",     OFR_AMR_WB,   true,  false},
    {"OHR_AMR-WB",     OHR_AMR_WB,   true,  false},
    {"UMTS_AMR-WB",    UMTS_AMR_WB,  true,  false},
    {"FR_AMR_WB",      FR_AMR_WB,    true,  false},
    {"OFR_AMR_WB",     OFR_AMR_WB,   true,  false},
    {"OHR_AMR_WB",     OHR_AMR_WB,   true,  false},
    {"UMTS_AMR_WB",    UMTS_AMR_WB,  true,  false},
    {"GSM_EFR",        GSM_EFR,      true,  true},
    {"GSM_FR",         GSM_FR,       true,  true},
    {"GSM_HR",         GSM_HR,       true,  true},
};
// clang-format on

// The keywords ordered by length, and where each length begins: a word is
// compared only with the keywords of its own length.
constexpr std::size_t longestKeyword = 11;
// A word of 4 to 16 characters as two numbers, from two loads of fixed size
// that overlap where it is short: two words of the same length are equal
// exactly when their packed forms are.
struct PackedWord {
  std::uint64_t head, tail;
  bool operator==(const PackedWord&) const = default;
};
template <std::size_t Size>
constexpr std::uint64_t packedBytes(const char* text) {
  using Word = std::conditional_t<Size == 8, std::uint64_t, std::uint32_t>;
  if (!std::is_constant_evaluated() && std::endian::native == std::endian::little) {
    Word word;
    std::memcpy(&word, text, Size);  // one load
    return word;
  }
  std::uint64_t value = 0;  // the first character in the lowest byte
  for (std::size_t i = 0; i < Size; ++i)
    value |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
  return value;
}
constexpr PackedWord packedWord(std::string_view word) {
  const char* last = word.data() + word.size();
  if (word.size() >= 8) return {packedBytes<8>(word.data()), packedBytes<8>(last - 8)};
  return {packedBytes<4>(word.data()), packedBytes<4>(last - 4)};
}
constexpr std::size_t shortestKeyword = 6;
static_assert(shortestKeyword >= 4 && longestKeyword <= 16);

struct KeywordIndex {
  std::array<Keyword, std::size(keywords)> byLength;
  std::array<PackedWord, std::size(keywords)> packed;
  std::array<std::size_t, longestKeyword + 2> firstOfLength;
};
constexpr KeywordIndex keywordIndex = [] {
  KeywordIndex index{};
  std::size_t next = 0;
  for (std::size_t length = 0; length <= longestKeyword; ++length) {
    index.firstOfLength[length] = next;
    for (const Keyword& keyword : keywords) {
      if (keyword.word.size() != length) continue;
      index.packed[next] = packedWord(keyword.word);
      index.byLength[next++] = keyword;
    }
  }
  index.firstOfLength[longestKeyword + 1] = next;
  if (next != std::size(keywords) || index.firstOfLength[shortestKeyword] != 0)
    throw "a keyword is shorter than shortestKeyword or longer than longestKeyword";
  return index;
}();

// Runs for both sides of every pair.
[[gnu::always_inline]] inline bool lookupKeyword(std::string_view word, Column column,
                                                 CodecType* type) {
  if (word.size() < shortestKeyword || word.size() > longestKeyword) return false;
  const std::size_t end = keywordIndex.firstOfLength[word.size() + 1];
  const PackedWord packed = packedWord(word);
  for (std::size_t i = keywordIndex.firstOfLength[word.size()]; i < end; ++i) {
    const Keyword& keyword = keywordIndex.byLength[i];
    if (keywordIndex.packed[i] == packed &&
        (column == Column::a ? keyword.inColumnA : keyword.inColumnB)) {
      *type = keyword.type;
      return true;
    }
  }
  return false;
}

// ---- Configuration of one side ---------------------------------------------

struct SideFields {
  CodecType& type;
  ModeSet& acs;
  ModeSet& scs;
  std::int32_t& macs;
  std::int32_t& om;
};

SideFields fieldsOf(TfoConfig* c, Side side) {
  if (side == Side::local) return {c->l_Type, c->l_ACS, c->l_SCS, c->l_MACS, c->l_OM};
  return {c->d_Type, c->d_ACS, c->d_SCS, c->d_MACS, c->d_OM};
}

void store(const SideFields& fields, const SideConfig& row) {
  fields.acs = row.acs;
  fields.scs = row.scs;
  fields.macs = row.macs;
  fields.om = row.om;
}

constexpr SideConfig amrPresets[16] = {
    {0x01, 0x01, 1, 0}, {0x95, 0x95, 4, 0}, {0x04, 0x04, 1, 0}, {0x08, 0x08, 1, 0},
    {0x10, 0x10, 1, 0}, {0x20, 0x20, 1, 0}, {0x40, 0x40, 1, 0}, {0x80, 0x80, 1, 0},
    {0x05, 0x05, 2, 0}, {0x0D, 0x0D, 3, 0}, {0x1D, 0x1D, 4, 0}, {0x1D, 0xFD, 4, 1},
    {0x4D, 0x4D, 4, 0}, {0x4D, 0xFD, 4, 1}, {0xA5, 0xA5, 4, 0}, {0xA5, 0xFD, 4, 1},
};
// HR_AMR takes this row in place of row 1, which holds 12.2.
constexpr SideConfig hrAmrRow1 = {0x15, 0x15, 3, 0};
// FR_AMR_WB and OHR_AMR_WB, numbers 0 and 1.
constexpr SideConfig wbFixedPreset = {0x07, 0x07, 3, 0};
// OFR_AMR_WB and UMTS_AMR_WB.
constexpr SideConfig wbAdaptivePresets[6] = {
    {0x07, 0x07, 3, 0}, {0x07, 0x1F, 4, 1}, {0x0F, 0x0F, 4, 0},
    {0x0F, 0x1F, 4, 1}, {0x17, 0x17, 4, 0}, {0x17, 0x1F, 4, 1},
};
constexpr SideConfig gsmRow = {0x00, 0x00, 1, 0};

constexpr std::string_view presetRefusals[2] = {
    "\a\aERROR in local Codec Type: This Preferred Configuration is not allowed \n",
    "\a\aERROR in distant Codec Type: This Preferred Configuration is not allowed \n",
};

// The explicit checks, in the order they run.
enum ExplicitCheck {
  acsLength,
  scsLength,
  macsOver4,
  macsRange,
  omValue,
  acsInScs,
  acsSize,
  hrTop
};
constexpr std::string_view explicitRefusals[8][2] = {
    {"\a\aERROR: l_ACS not 8 chars long\n", "\a\aERROR: d_ACS not 8 chars long\n"},
    {"\a\aERROR: l_SCS not 8 chars long\n", "\a\aERROR: d_SCS not 8 chars long\n"},
    {"\a\aERROR: l_MACS bigger than 4\n", "\a\aERROR: d_MACS bigger than 4\n"},
    {"\a\aERROR: l_MACS not between 1 and 8\n", "\a\aERROR: d_MACS not between 1 and 8\n"},
    {"\a\aERROR: l_OM not 'y' or 'n'\n", "\a\aERROR: d_OM not 'y' or 'n'\n"},
    {"\a\aERROR: l_ACS not in l_SCS\n", "\a\aERROR: d_ACS not in d_SCS\n"},
    {"\a\aERROR: More modes in l_ACS than what l_MACS allows \n",
     "\a\aERROR: More modes in d_ACS than what d_MACS allows \n"},
    {"\a\aERROR: Highest two AMR modes not allowed in local HR_AMR:\n",
     "\a\aERROR: Highest two AMR modes not allowed in distant HR_AMR:\n"},
};

}  // namespace

namespace {

// The row that a type's preferred configuration number gives, by the rules in
// their order; false for a number that is refused. Negative numbers are
// refused too, except for the GSM types, whose row never depends on it.
constexpr bool presetRow(CodecType type, std::int32_t number, SideConfig* row) {
  if (type == HR_AMR && (number == 6 || number == 7 || number > 10)) return false;
  if (number > 15) return false;
  switch (familyOf(type)) {
    case Family::amr:
      if (number < 0) return false;
      *row = amrPresets[number];
      if (type == HR_AMR && row->scs == 0x95) *row = hrAmrRow1;
      return true;
    case Family::amrWb:
      if (type == FR_AMR_WB || type == OHR_AMR_WB) {
        if (number < 0 || number > 1) return false;
        *row = wbFixedPreset;
      } else {
        if (number < 0 || number > 5) return false;
        *row = wbAdaptivePresets[number];
      }
      return true;
    case Family::gsm: *row = gsmRow; return true;
    case Family::none: break;
  }
  return false;
}

// The rows of every type for the numbers 0 to 15, by the rules above, worked
// out at compile time; a MACS of 0 marks a refused number.
constexpr auto presetRows = [] {
  std::array<std::array<SideConfig, 16>, codecTypeCount> rows{};
  for (int type = 0; type < codecTypeCount; ++type) {
    for (int number = 0; number < 16; ++number) {
      if (!presetRow(static_cast<CodecType>(type), number, &rows[type][number]))
        rows[type][number] = {};
    }
  }
  return rows;
}();

}  // namespace

std::string_view preferredConfigRefusal(TfoConfig* config, Side side, std::int32_t number) {
  const SideFields fields = fieldsOf(config, side);
  const auto type = static_cast<std::uint32_t>(fields.type);
  SideConfig row{};
  if (type < codecTypeCount && number >= 0 && number < 16) {
    row = presetRows[type][number];
  } else if (!presetRow(fields.type, number, &row)) {
    row = {};
  }
  if (row.macs == 0) return presetRefusals[static_cast<int>(side)];
  store(fields, row);
  return {};
}

namespace {

constexpr auto presentMarks = [] {
  std::array<std::uint8_t, 256> marks{};
  marks['x'] = marks['X'] = 1;
  return marks;
}();

}  // namespace

ModeSet s2cs(std::string_view text) {
  if (text.size() != 8) return 0;
  unsigned set = 0;
  for (std::size_t i = 0; i < 8; ++i)
    set |= unsigned{presentMarks[static_cast<unsigned char>(text[i])]} << (7 - i);
  return static_cast<ModeSet>(set);
}

std::string_view explicitConfigRefusal(TfoConfig* config, Side side, std::string_view acsText,
                                       std::string_view scsText, std::int32_t macs, char om) {
  const SideFields fields = fieldsOf(config, side);
  auto refuse = [side](ExplicitCheck check) {
    return explicitRefusals[check][static_cast<int>(side)];
  };
  const CodecType type = fields.type;
  if (familyOf(type) == Family::gsm) {
    store(fields, gsmRow);
    return {};
  }
  const ModeSet acs = fields.acs = s2cs(acsText);
  if (acs == 0) return refuse(acsLength);
  const ModeSet scs = fields.scs = s2cs(scsText);
  if (scs == 0) return refuse(scsLength);
  if ((type == FR_AMR || type == HR_AMR || type == OHR_AMR) && macs > 4) return refuse(macsOver4);
  if (macs < 1 || macs > 8) return refuse(macsRange);
  fields.macs = macs;
  if (om != 'y' && om != 'n') return refuse(omValue);
  fields.om = om == 'y' ? 1 : 0;
  if ((scs & acs) != acs) return refuse(acsInScs);
  if (macs < nModes(acs)) return refuse(acsSize);
  if (type == HR_AMR && (scs > 0x3F || acs > 0x3F)) return refuse(hrTop);
  return {};
}

int setPreferredConfig(TfoConfig* config, Side side, std::int32_t number) {
  const std::string_view refusal = preferredConfigRefusal(config, side, number);
  if (!refusal.empty()) writeErr(refusal);
  return refusal.empty() ? 1 : 0;
}

int setExplicitConfig(TfoConfig* config, Side side, std::string_view acsText,
                      std::string_view scsText, std::int32_t macs, char om) {
  const std::string_view refusal = explicitConfigRefusal(config, side, acsText, scsText, macs, om);
  if (!refusal.empty()) writeErr(refusal);
  return refusal.empty() ? 1 : 0;
}

// ---- Recognising a line ----------------------------------------------------

namespace {

// The three line formats, tried in this order; the first that fits decides
// and the rest of the line is ignored. Scanned as their patterns would be:
//   4 items:  "%s    %d      %s     %d"
//   7 items:  "%s    %d      %s     %s    %s    %d      %c"
//   10 items: "%s    %s     %s   %d      %c    %s     %s    %s    %d      %c"
// The 4- and 7-item formats share their first three items and all three
// their first, so those are read once: a second scan would read the same.
int fittingFormat(Scanner afterFirstItem, ScanItem* item) {
  Scanner scanner = afterFirstItem;
  if (scanner.number(&item[1]) && scanner.text(&item[2])) {
    const Scanner afterThirdItem = scanner;
    if (scanner.number(&item[3])) return 4;
    scanner = afterThirdItem;
    if (scanner.text(&item[3]) && scanner.text(&item[4]) && scanner.number(&item[5]) &&
        scanner.character(&item[6]))
      return 7;
  }
  scanner = afterFirstItem;
  if (scanner.text(&item[1]) && scanner.text(&item[2]) && scanner.number(&item[3]) &&
      scanner.character(&item[4]) && scanner.text(&item[5]) && scanner.text(&item[6]) &&
      scanner.text(&item[7]) && scanner.number(&item[8]) && scanner.character(&item[9]))
    return 10;
  return 0;
}

constexpr std::string_view notSupported =
    "\a\aERROR! This combination of parameters is not supported by this program\n";
constexpr std::string_view unknownLocal = "\a\aERROR: unknown local Codec Type\n";
constexpr std::string_view unknownDistant = "\a\aERROR: unknown distant codec type\n";
constexpr std::string_view localNotAllowed = "\a\aERROR: local Codec Type not allowed here\n";
constexpr std::string_view distantNotAllowed = "\a\aERROR: distant Codec Type not allowed here\n";

// Each returns the refusal, or an empty view when both sides are accepted.
std::string_view fourItemPair(const ScanItem* item, TfoConfig* c) {
  if (!lookupKeyword(item[0].text, Column::a, &c->l_Type)) return unknownLocal;
  if (auto refusal = preferredConfigRefusal(c, Side::local, item[1].number); !refusal.empty())
    return refusal;
  if (!lookupKeyword(item[2].text, Column::a, &c->d_Type)) return unknownDistant;
  return preferredConfigRefusal(c, Side::distant, item[3].number);
}

std::string_view sevenItemPair(const ScanItem* item, TfoConfig* c) {
  if (!lookupKeyword(item[0].text, Column::a, &c->l_Type)) return unknownLocal;
  if (auto refusal = preferredConfigRefusal(c, Side::local, item[1].number); !refusal.empty())
    return refusal;
  if (!lookupKeyword(item[2].text, Column::b, &c->d_Type)) return distantNotAllowed;
  return explicitConfigRefusal(c, Side::distant, item[3].text, item[4].text, item[5].number,
                               item[6].text[0]);
}

std::string_view tenItemPair(const ScanItem* item, TfoConfig* c) {
  if (!lookupKeyword(item[0].text, Column::b, &c->l_Type)) return localNotAllowed;
  if (auto refusal = explicitConfigRefusal(c, Side::local, item[1].text, item[2].text,
                                           item[3].number, item[4].text[0]);
      !refusal.empty())
    return refusal;
  if (!lookupKeyword(item[5].text, Column::b, &c->d_Type)) return distantNotAllowed;
  return explicitConfigRefusal(c, Side::distant, item[6].text, item[7].text, item[8].number,
                               item[9].text[0]);
}

RecognisedLine pairOutcome(std::string_view refusal) {
  if (refusal.empty()) return {LineKind::accepted, {}};
  return {LineKind::refused, refusal};
}

}  // namespace

int lineFormat(std::string_view line, ScanItem* items) {
  const ScanText text(line);
  Scanner scanner(text);
  if (!scanner.text(&items[0])) return 0;
  const int format = fittingFormat(scanner, items);
  text.pointInto(line, items, format);
  return format;
}

RecognisedLine recogniseLine(std::string_view line, LineContext* context, TfoConfig* config) {
  const ScanText text(line);
  Scanner scanner(text);
  ScanItem items[10];
  if (!scanner.text(&items[0])) {
    // A line without a token continues a comment, and is refused otherwise.
    if (context->afterComment) return {LineKind::comment, {}};
    return {LineKind::refused, notSupported};
  }
  const std::string_view token = items[0].text;
  context->afterComment = token == ";";
  if (context->afterComment) return {LineKind::comment, {}};
  if (token == "e") return {LineKind::exit, {}};
  if (token == "h") return {LineKind::help, {}};
  switch (fittingFormat(scanner, items)) {
    case 4: return pairOutcome(fourItemPair(items, config));
    case 7: return pairOutcome(sevenItemPair(items, config));
    case 10: return pairOutcome(tenItemPair(items, config));
  }
  return {LineKind::refused, notSupported};
}

// ---- For other front ends -------------------------------------------------

LineOutcome readLine(std::string_view line) {
  LineOutcome outcome{};
  LineContext context;
  const RecognisedLine recognised = recogniseLine(line, &context, &outcome.pair);
  outcome.kind = recognised.kind;
  outcome.message = recognised.message;
  return outcome;
}

std::string Decision::printedVerdict() const {
  std::string text;
  for (std::string_view part : verdictText(verdict)) text += part;
  return text;
}

// The same steps as tfo_decision_main and printData, without printing.
Decision decidePair(const TfoConfig& pair, DecisionTrace* trace) {
  Decision decision{};
  decision.result = pair;
  decision.result.oACS = decision.result.cSCS = decision.result.iACS = 0;
  {
    const TraceScope scope(trace != nullptr ? trace : activeTrace);
    decision.verdict = decideTfo(&decision.result);
  }
  formatTable(&decision.result, &decision.table);  // leaves the empty table of pairs without one
  return decision;
}

// ---- The run ---------------------------------------------------------------

int getInputData(TfoConfig* config, int* echoInput) {
  LineContext context;
  for (;;) {
    config->l_MACS = 0;
    config->oACS = config->cSCS = config->iACS = 0;
    active->out.put(prompt);
    RecognisedLine recognised;
    do {
      std::string_view line;
      if (!active->in.next(&line)) return 0;
      recognised = recogniseLine(line, &context, config);
      if (recognised.kind == LineKind::comment) *echoInput = 1;
      if (*echoInput != 0) active->out.put(line);
    } while (recognised.kind == LineKind::comment);
    switch (recognised.kind) {
      case LineKind::exit: active->out.put(exitAcknowledged); return 0;
      case LineKind::accepted: return 1;
      case LineKind::help: helptext(); break;
      case LineKind::refused: writeErr(recognised.message); break;
      case LineKind::comment: break;
    }
  }
}

namespace {

// Decides the pair as tfo_decision_main does, then prints its table and the
// steps by which the decision reached its verdict.
void explainPair(TfoConfig* config) {
  DecisionTrace trace;
  {
    TraceScope scope(&trace);
    tfo_decision_main(config);
  }
  printData(config);
  active->out.put("\nWhy:\n");
  active->out.put(trace.text(1));
}

int runLoop(bool explain) {
  TfoConfig config{};
  int echoInput = 0;
  helptext();
  while (getInputData(&config, &echoInput) != 0) {
    active->out.put(asText(separatorBlock));
    if (explain) {
      explainPair(&config);
      continue;
    }
    tfo_decision_main(&config);
    printData(&config);
  }
  active->out.put(asText(bannerBlock));
  flushStreams();
  return 0;
}

}  // namespace

int runConsole(bool explain) {
  Console& console = standardConsole;
  console.in.fromDescriptor(STDIN_FILENO);
  console.messages = sameTarget(STDOUT_FILENO, STDERR_FILENO) ? &console.out : &console.err;
  console.messagesAtOnce = ::isatty(STDERR_FILENO) != 0;
  active = &console;
  return runLoop(explain);
}

MemoryConsole::MemoryConsole(std::string_view input, std::string* out, std::string* err)
    : console_(std::make_unique<Console>()), previous_(active) {
  console_->out.toMemory(out);
  console_->err.toMemory(err);
  console_->in.fromMemory(input);
  console_->messagesAtOnce = true;  // so err is always up to date
  active = console_.get();
}

MemoryConsole::~MemoryConsole() {
  flushStreams();
  active = previous_;
}

int runConsoleOnText(std::string_view input, std::string* out, std::string* err, bool explain) {
  MemoryConsole console(input, out, err);
  return runLoop(explain);
}

}  // namespace tfo
