// SPDX-License-Identifier: Apache-2.0
// The records of a run over many lines as columns: the lines read where
// they are, in parts that a pool of threads decides without the
// interpreter's lock, each part's records kept in columns of small codes (a
// set, a type, a verdict are each one of a few hundred values) and its texts
// as places in the lines; the parts' columns joined and the Python objects
// made at the end, a note that many records share made once.
#include "frames.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "binding.h"
#include "line_text.h"
#include "tfo/console.h"
#include "tfo/tfo.h"

namespace {

using tfopy::Field;
using tfopy::fieldName;

// A text of a record: in the lines, or among the texts a sink keeps.
struct TextAt {
  const char* at;
  std::uint32_t size;
  std::string_view view() const { return {at, size}; }
};

// A text of only some records, by its record's row.
struct SparseText {
  std::size_t row;
  TextAt text;
};

// Texts of records that do not lie in the lines (a record's input made from
// its fields), kept where they do not move.
class KeptTexts {
 public:
  TextAt keep(std::string_view text) {
    if (text.size() > room_) {
      const std::size_t size = std::max(text.size(), block);
      blocks_.emplace_back(new char[size]);
      free_ = blocks_.back().get();
      room_ = size;
    }
    if (!text.empty()) std::memcpy(free_, text.data(), text.size());
    const TextAt kept{free_, static_cast<std::uint32_t>(text.size())};
    free_ += text.size();
    room_ -= text.size();
    return kept;
  }

 private:
  static constexpr std::size_t block = 1 << 16;
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* free_ = nullptr;
  std::size_t room_ = 0;
};

// The distinct texts among many (the notes of refused lines: a few kinds
// for thousands of lines), each a code from 0 in the order first seen.
class TextCodes {
 public:
  std::int32_t code(std::string_view text) {
    if (latest_ >= 0 && texts_[static_cast<std::size_t>(latest_)] == text) return latest_;
    const auto found = codes_.find(text);
    if (found != codes_.end()) return latest_ = found->second;
    latest_ = static_cast<std::int32_t>(texts_.size());
    codes_.emplace(texts_.emplace_back(text), latest_);
    return latest_;
  }
  const std::deque<std::string>& texts() const { return texts_; }

 private:
  std::deque<std::string> texts_;  // which do not move, so that the keys stay
  std::unordered_map<std::string_view, std::int32_t> codes_;
  std::int32_t latest_ = -1;
};

constexpr int amrSetCodes = 256;  // then the 32 AMR-WB sets

std::int16_t setCode(tfo::ModeSet set, bool wideband) {
  return static_cast<std::int16_t>(wideband ? amrSetCodes + (set & tfo::wbAllModes) : set);
}

// The texts that a column's codes stand for, code by code.
struct Categories {
  py::tuple types, messages, refusals, sets, oms, verdicts, kinds, texts, verdictLines;
};

Categories categories() {
  const auto tuple = [](int count, auto name) {
    py::tuple made(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
      made[static_cast<std::size_t>(i)] = py::str(std::string(name(i)));
    return made;
  };
  const auto verdict = [](int v) { return static_cast<tfo::Verdict>(v); };
  return {
      tuple(tfo::codecTypeCount,
            [](int t) { return tfo::codecKeyword(static_cast<tfo::CodecType>(t)); }),
      tuple(tfo::refusalCount,
            [](int r) { return tfo::refusalMessage(static_cast<tfo::Refusal>(r)); }),
      tuple(tfo::refusalCount - 1,
            [](int r) { return tfo::refusalId(static_cast<tfo::Refusal>(r + 1)); }),
      tuple(amrSetCodes + 32,
            [](int code) {
              return code < amrSetCodes
                         ? tfo::setNotation(static_cast<tfo::ModeSet>(code), false)
                         : tfo::setNotation(static_cast<tfo::ModeSet>(code - amrSetCodes), true);
            }),
      py::make_tuple("n", "y"),
      tuple(tfo::verdictCount, [&](int v) { return tfo::verdictId(verdict(v)); }),
      tuple(tfo::verdictKindCount + 1,
            [](int k) {
              return k < tfo::verdictKindCount
                         ? tfo::verdictKindId(static_cast<tfo::VerdictKind>(k))
                         : tfo::refusedKindId;
            }),
      tuple(tfo::verdictCount, [&](int v) { return tfo::verdictText(verdict(v)); }),
      tuple(tfo::verdictCount, [&](int v) { return tfo::verdictLine(verdict(v)); }),
  };
}

// The fields of one part's records in columns, as its run hands them over.
struct Columns {
  struct Side {
    std::vector<std::int8_t> type, om;
    std::vector<std::int32_t> number, macs;  // with their nulls beside them
    std::vector<std::uint8_t> numberNull, macsNull;
    std::vector<std::int16_t> acs, scs;
  };
  std::vector<std::int64_t> line, column;
  std::vector<std::uint8_t> accepted;
  std::vector<std::int8_t> message, refusal, verdict, kind;
  std::vector<TextAt> input;
  std::vector<SparseText> ignored, label;
  std::vector<std::int32_t> note;  // a code of the part's notes, -1 for none
  Side sides[2];
  std::vector<std::int16_t> computed[3];

  std::size_t rows() const { return line.size(); }
};

// What takes the records of one part: the lines they come from (or the text
// of records they were read from), for the places of their texts.
class ColumnSink final : public tfo::RecordSink {
 public:
  // Room for about the rows expected: each vector grows once, if at all.
  ColumnSink(std::span<const std::string_view> lines, bool ofRecords, std::size_t rows)
      : lines_(lines), ofRecords_(ofRecords) {
    Columns& c = columns_;
    for (auto* column : {&c.line, &c.column}) column->reserve(rows);
    for (auto* column : {&c.message, &c.refusal, &c.verdict, &c.kind}) column->reserve(rows);
    c.accepted.reserve(rows);
    c.input.reserve(rows);
    c.note.reserve(rows);
    for (Columns::Side& s : c.sides) {
      for (auto* column : {&s.type, &s.om}) column->reserve(rows);
      for (auto* column : {&s.number, &s.macs}) column->reserve(rows);
      for (auto* column : {&s.numberNull, &s.macsNull}) column->reserve(rows);
      for (auto* column : {&s.acs, &s.scs}) column->reserve(rows);
    }
    for (auto& column : c.computed) column.reserve(rows);
  }

  void take(const tfo::RunRecord& r) override {
    Columns& c = columns_;
    const std::size_t row = c.rows();
    const std::string_view source = ofRecords_ ? lines_[0] : lines_[lineIndex(r)];
    c.line.push_back(r.line);
    c.column.push_back(r.column);
    const bool decided = r.pair != nullptr;
    c.accepted.push_back(decided);
    c.message.push_back(static_cast<std::int8_t>(r.refusal));
    c.refusal.push_back(decided ? std::int8_t{-1}
                                : static_cast<std::int8_t>(static_cast<int>(r.refusal) - 1));
    c.input.push_back(place(r.input, source));
    if (!r.ignored.empty()) c.ignored.push_back({row, place(r.ignored, source)});
    if (!r.label.empty()) c.label.push_back({row, place(r.label, source)});
    c.note.push_back(r.note.empty() ? -1 : notes_.code(r.note));
    for (int s = 0; s < 2; ++s) takeSide(r, s);
    c.verdict.push_back(decided ? static_cast<std::int8_t>(r.verdict) : std::int8_t{-1});
    c.kind.push_back(decided ? static_cast<std::int8_t>(tfo::verdictKind(r.verdict))
                             : std::int8_t{tfo::verdictKindCount});  // refused
    const bool sets = decided && r.computedSets;
    const bool wide = sets && tfopy::isWideband(r.pair->l_Type);
    c.computed[0].push_back(sets ? setCode(r.pair->iACS, wide) : std::int16_t{-1});
    c.computed[1].push_back(sets ? setCode(r.pair->oACS, wide) : std::int16_t{-1});
    c.computed[2].push_back(sets ? setCode(r.pair->cSCS, wide) : std::int16_t{-1});
  }

  const Columns& columns() const { return columns_; }
  const TextCodes& notes() const { return notes_; }

 private:
  static std::size_t lineIndex(const tfo::RunRecord& r) {
    return static_cast<std::size_t>(r.line - 1);
  }

  // A text where it lies in its line (or text of records), or else kept.
  TextAt place(std::string_view text, std::string_view source) {
    if (text.data() >= source.data() && text.data() + text.size() <= source.data() + source.size())
      return {text.data(), static_cast<std::uint32_t>(text.size())};
    return kept_.keep(text);
  }

  void takeSide(const tfo::RunRecord& r, int s) {
    Columns::Side& c = columns_.sides[s];
    if (r.pair == nullptr) {
      c.type.push_back(-1), c.om.push_back(-1), c.acs.push_back(-1), c.scs.push_back(-1);
      c.number.push_back(0), c.macs.push_back(0), c.numberNull.push_back(1),
          c.macsNull.push_back(1);
      return;
    }
    const tfo::PairSide side = tfo::side(*r.pair, static_cast<tfo::Side>(s));
    const tfo::SideForm form = r.forms[static_cast<std::size_t>(s)];
    const bool wide = tfopy::isWideband(side.type);
    c.type.push_back(static_cast<std::int8_t>(side.type));
    c.number.push_back(form.preferred ? form.number : 0);
    c.numberNull.push_back(form.preferred ? 0 : 1);
    c.acs.push_back(setCode(side.acs, wide));
    c.scs.push_back(setCode(side.scs, wide));
    c.macs.push_back(side.macs);
    c.macsNull.push_back(0);
    c.om.push_back(side.om != 0 ? 1 : 0);
  }

  std::span<const std::string_view> lines_;
  bool ofRecords_;
  Columns columns_;
  KeptTexts kept_;
  TextCodes notes_;
};

// A text as the records write it: valid UTF-8, a byte that is none U+FFFD.
py::object textObject(std::string_view bytes) {
  PyObject* text =
      PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), "strict");
  if (text == nullptr) {
    PyErr_Clear();
    std::string valid;
    tfo::appendRecordText(&valid, bytes);
    text = PyUnicode_DecodeUTF8(valid.data(), static_cast<Py_ssize_t>(valid.size()), "strict");
    if (text == nullptr) throw py::error_already_set();
  }
  return py::reinterpret_steal<py::object>(text);
}

// The lines as the Python part gave them: each line's bytes without its line
// end, and whether the line is a str that is its own record's input when
// read whole.
struct GivenLines {
  // A tuple of them, which holds them while they are read without the lock
  // (a list might lose them to another thread meanwhile).
  py::object sequence;
  std::vector<std::string_view> bytes;
  std::vector<std::uint8_t> whole;
  std::vector<py::object> owners;  // the bytes of lines whose str holds none
  PyObject* item(std::size_t i) const {
    return PyTuple_GET_ITEM(sequence.ptr(), static_cast<Py_ssize_t>(i));
  }
};

GivenLines givenLines(const py::object& lines) {
  GivenLines given;
  given.sequence = py::reinterpret_steal<py::object>(PySequence_Tuple(lines.ptr()));
  if (!given.sequence) throw py::error_already_set();
  const std::size_t count = static_cast<std::size_t>(PyTuple_GET_SIZE(given.sequence.ptr()));
  given.bytes.reserve(count);
  given.whole.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const py::handle item = given.item(i);
    Text text = textOf(item);
    std::string_view b = text.bytes;
    const bool ends = !b.empty() && b.back() == '\n';
    if (ends) b.remove_suffix(1);
    const bool itself = text.owner.is(item);
    given.whole.push_back(!ends && itself && PyUnicode_Check(item.ptr()) ? 1 : 0);
    given.bytes.push_back(b);
    if (!itself) given.owners.push_back(std::move(text.owner));  // keeps its bytes alive
  }
  return given;
}

// The first of the lines from begin to end that holds a line end, or the
// count of all lines.
std::size_t firstWithLineEnd(std::span<const std::string_view> lines, std::size_t begin,
                             std::size_t end) {
  for (std::size_t i = begin; i < end; ++i) {
    if (lines[i].find('\n') != std::string_view::npos) return i;
  }
  return lines.size();
}

// Runs task(0) to task(count - 1) on `jobs` threads (the caller's among
// them, and fewer where no more can be had), each taking the next task not
// yet taken; a task's failure is thrown once every thread has ended.
template <class Task>
void onThreads(std::size_t count, std::size_t jobs, const Task& task) {
  jobs = std::max<std::size_t>(1, std::min(jobs, count));  // a thread a task at most
  std::atomic<std::size_t> next{0};
  std::vector<std::exception_ptr> failures(jobs);
  const auto work = [&](std::size_t job) {
    try {
      for (std::size_t i; (i = next.fetch_add(1)) < count;) task(i);
    } catch (...) {
      failures[job] = std::current_exception();
    }
  };
  {
    std::vector<std::jthread> helpers;
    for (std::size_t job = 1; job < jobs; ++job) {
      try {
        helpers.emplace_back(work, job);
      } catch (const std::system_error&) {
        break;  // those there are take every task
      }
    }
    work(0);
  }
  for (const std::exception_ptr& failure : failures) {
    if (failure) std::rethrow_exception(failure);
  }
}

// The lines decided in parts of partLines lines by `jobs` threads; the
// parts after one that stopped are not run. The sinks of the parts up to
// that one, in order, the status of the first that has one, and the first
// line that holds a line end (the count when none does).
struct Decided {
  std::vector<std::unique_ptr<ColumnSink>> parts;
  int status = 0;
  std::size_t badLine;
};

Decided decideInParts(std::span<const std::string_view> lines, std::size_t jobs,
                      std::size_t partLines) {
  const std::size_t count = lines.size();
  const std::size_t partCount = std::max<std::size_t>(1, (count + partLines - 1) / partLines);
  std::vector<std::unique_ptr<ColumnSink>> sinks(partCount);
  std::vector<tfo::PartEnd> ends(partCount, tfo::PartEnd{0, false});
  std::vector<std::size_t> bad(partCount, count);
  std::atomic<std::size_t> stoppedAt{partCount};  // the first part known to have stopped
  onThreads(partCount, jobs, [&](std::size_t part) {
    const std::size_t begin = part * partLines, end = std::min(count, begin + partLines);
    bad[part] = firstWithLineEnd(lines, begin, end);
    if (part > stoppedAt.load()) return;  // its lines are not read
    sinks[part] = std::make_unique<ColumnSink>(lines, false, end - begin);
    ends[part] = tfo::runConsoleRecords({lines.data(), count, begin, end}, sinks[part].get());
    if (!ends[part].stopped) return;
    std::size_t known = stoppedAt.load();
    while (part < known && !stoppedAt.compare_exchange_weak(known, part)) {
    }
  });
  Decided decided{{}, 0, count};
  const std::size_t used = std::min(partCount, stoppedAt.load() + 1);
  for (std::size_t part = 0; part < partCount; ++part) {
    decided.badLine = std::min(decided.badLine, bad[part]);
    if (part >= used) continue;
    if (decided.status == 0) decided.status = ends[part].status;
    decided.parts.push_back(std::move(sinks[part]));
  }
  return decided;
}

// An array of the Python part's, its bytes writable, so that NumPy's view of
// them needs no copy.
py::object byteArray(std::size_t size, char** bytes) {
  auto made = py::reinterpret_steal<py::object>(
      PyByteArray_FromStringAndSize(nullptr, static_cast<Py_ssize_t>(size)));
  if (!made) throw py::error_already_set();
  *bytes = PyByteArray_AS_STRING(made.ptr());
  return made;
}

// The records of every part as the columns the Python part makes arrays
// of: each a tuple of its form ("codes", "int", "nullable", "bool",
// "object", "shared" or "sparse"), then its data. The arrays are made with
// the interpreter's lock, the parts' columns copied into them without it.
class JoinedColumns {
 public:
  JoinedColumns(const std::vector<const Columns*>& parts,
                const std::vector<const TextCodes*>& notes, const GivenLines* given)
      : parts_(parts), notes_(notes), given_(given), copies_(parts.size()) {
    for (const Columns* part : parts) {
      firstRows_.push_back(rows_);
      rows_ += part->rows();
    }
  }

  std::size_t rows() const { return rows_; }
  // Every column, its arrays still to be filled by copyParts().
  py::dict columns(const Categories& named);
  // Copies each part's columns into the arrays, on `jobs` threads.
  void copyParts(std::size_t jobs) const;

 private:
  // One part's column, to be copied to its rows of an array.
  struct Copy {
    char* to;
    const void* from;
    std::size_t size;
  };

  // A column of all parts, as the bytes of one array; get takes the column
  // from a part's columns.
  template <class Get>
  py::object joined(Get get) {
    using Number = typename std::remove_cvref_t<decltype(get(*parts_[0]))>::value_type;
    char* bytes;
    py::object made = byteArray(rows_ * sizeof(Number), &bytes);
    for (std::size_t p = 0; p < parts_.size(); ++p) {
      const auto& column = get(*parts_[p]);
      copies_[p].push_back(
          {bytes + firstRows_[p] * sizeof(Number), column.data(), column.size() * sizeof(Number)});
    }
    return made;
  }
  template <class Get>
  py::tuple codes(Get get, const py::tuple& categories) {
    using Number = typename std::remove_cvref_t<decltype(get(*parts_[0]))>::value_type;
    return py::make_tuple("codes", joined(get), sizeof(Number) == 1 ? "b" : "h", categories);
  }
  py::list inputs() const;
  py::tuple sparse(std::vector<SparseText> Columns::*texts, const py::object& otherwise) const;
  py::tuple notes();

  const std::vector<const Columns*>& parts_;
  const std::vector<const TextCodes*>& notes_;
  const GivenLines* given_;  // null for a text of records
  std::size_t rows_ = 0;
  std::vector<std::size_t> firstRows_;     // of each part among all
  std::vector<std::vector<Copy>> copies_;  // a part's
  // The notes' codes: where all parts' go, and each part's codes as codes of all.
  std::int32_t* noteCodes_ = nullptr;
  std::vector<std::vector<std::int32_t>> noteCodesOfAll_;
};

void JoinedColumns::copyParts(std::size_t jobs) const {
  onThreads(parts_.size(), jobs, [this](std::size_t p) {
    for (const Copy& copy : copies_[p]) {
      if (copy.size != 0) std::memcpy(copy.to, copy.from, copy.size);
    }
    std::int32_t* code = noteCodes_ + firstRows_[p];
    for (const std::int32_t own : parts_[p]->note)
      *code++ = own < 0 ? -1 : noteCodesOfAll_[p][static_cast<std::size_t>(own)];
  });
}

// Each record's input: a line given as str and read whole is its own input,
// and no new object.
py::list JoinedColumns::inputs() const {
  py::list made(rows_);
  Py_ssize_t row = 0;
  for (const Columns* part : parts_) {
    for (std::size_t i = 0; i < part->rows(); ++i, ++row) {
      const TextAt& t = part->input[i];
      const std::size_t line = static_cast<std::size_t>(part->line[i] - 1);
      PyObject* text;
      if (given_ != nullptr && given_->whole[line] != 0 && t.at == given_->bytes[line].data() &&
          t.size == given_->bytes[line].size()) {
        text = given_->item(line);
        Py_INCREF(text);
      } else {
        text = textObject(t.view()).release().ptr();
      }
      PyList_SET_ITEM(made.ptr(), row, text);
    }
  }
  return made;
}

// A column of texts that only some records have: the rows that have one,
// and their texts; the Python part fills in the rest.
py::tuple JoinedColumns::sparse(std::vector<SparseText> Columns::*texts,
                                const py::object& otherwise) const {
  std::size_t count = 0;
  for (const Columns* part : parts_) count += (part->*texts).size();
  char* bytes;
  py::object rows = byteArray(count * sizeof(std::int64_t), &bytes);
  py::list values(count);
  Py_ssize_t at = 0;
  for (std::size_t p = 0; p < parts_.size(); ++p) {
    for (const SparseText& text : parts_[p]->*texts) {
      const auto row = static_cast<std::int64_t>(firstRows_[p] + text.row);
      std::memcpy(bytes, &row, sizeof row);
      bytes += sizeof row;
      PyList_SET_ITEM(values.ptr(), at++, textObject(text.text.view()).release().ptr());
    }
  }
  return py::make_tuple("sparse", rows, "q", values, otherwise);
}

// The notes of refused lines, each distinct one a str that its rows share:
// a code a row (-1 for none) and the texts.
py::tuple JoinedColumns::notes() {
  TextCodes all;
  noteCodesOfAll_.assign(parts_.size(), {});
  for (std::size_t p = 0; p < parts_.size(); ++p) {
    for (const std::string& text : notes_[p]->texts()) noteCodesOfAll_[p].push_back(all.code(text));
  }
  char* bytes;
  py::object codes = byteArray(rows_ * sizeof(std::int32_t), &bytes);
  noteCodes_ = reinterpret_cast<std::int32_t*>(bytes);
  py::tuple texts(all.texts().size());
  for (std::size_t i = 0; i < all.texts().size(); ++i) texts[i] = textObject(all.texts()[i]);
  return py::make_tuple("shared", codes, "i", texts);
}

py::dict JoinedColumns::columns(const Categories& named) {
  py::dict columns;
  const auto number = [&](auto get) { return py::make_tuple("int", joined(get), "q"); };
  const auto nullable = [&](auto get, auto nulls) {
    return py::make_tuple("nullable", joined(get), "i", joined(nulls));
  };
  columns[fieldName(Field::line)] = number([](const Columns& c) -> auto& { return c.line; });
  columns[fieldName(Field::input)] = py::make_tuple("object", inputs());
  columns[fieldName(Field::accepted)] =
      py::make_tuple("bool", joined([](const Columns& c) -> auto& { return c.accepted; }), "B");
  columns[fieldName(Field::message)] = codes(
      [](const Columns& c) -> auto& { return c.message; }, named.messages);
  columns[fieldName(Field::ignored)] = sparse(&Columns::ignored, py::str(""));
  for (int s = 0; s < 2; ++s) {
    const auto name = [s](int item) {
      return fieldName(tfo::sideField(static_cast<tfo::Side>(s), item));
    };
    const auto side = [s](const Columns& c) -> const Columns::Side& { return c.sides[s]; };
    columns[name(0)] = codes(
        [&](const Columns& c) -> auto& { return side(c).type; }, named.types);
    columns[name(1)] = nullable(
        [&](const Columns& c) -> auto& { return side(c).number; },
        [&](const Columns& c) -> auto& { return side(c).numberNull; });
    columns[name(2)] = codes(
        [&](const Columns& c) -> auto& { return side(c).acs; }, named.sets);
    columns[name(3)] = codes(
        [&](const Columns& c) -> auto& { return side(c).scs; }, named.sets);
    columns[name(4)] = nullable(
        [&](const Columns& c) -> auto& { return side(c).macs; },
        [&](const Columns& c) -> auto& { return side(c).macsNull; });
    columns[name(5)] = codes(
        [&](const Columns& c) -> auto& { return side(c).om; }, named.oms);
  }
  const auto verdicts = [](const Columns& c) -> auto& { return c.verdict; };
  columns[fieldName(Field::verdict)] = codes(verdicts, named.verdicts);
  columns[fieldName(Field::kind)] = codes(
      [](const Columns& c) -> auto& { return c.kind; }, named.kinds);
  columns[fieldName(Field::text)] = codes(verdicts, named.texts);
  static constexpr Field computed[] = {Field::iAcs, Field::oAcs, Field::cScs};
  for (int i = 0; i < 3; ++i) {
    columns[fieldName(computed[i])] = codes(
        [i](const Columns& c) -> auto& { return c.computed[i]; }, named.sets);
  }
  columns[fieldName(Field::refusal)] = codes(
      [](const Columns& c) -> auto& { return c.refusal; }, named.refusals);
  columns[fieldName(Field::verdictLine)] = codes(verdicts, named.verdictLines);
  columns[fieldName(Field::column)] = number([](const Columns& c) -> auto& { return c.column; });
  columns[fieldName(Field::label)] = sparse(&Columns::label, py::none());
  columns[fieldName(Field::note)] = notes();
  return columns;
}

// Lines a part, where the caller leaves it to the module: enough that a
// part's start costs nothing beside its lines, parts enough that threads
// that finish early take more, and at most 65,536, so that a part's columns
// stay small blocks that the allocator hands out again from call to call
// (a part of a million lines on one thread found fresh pages each time:
// 40,000 faults a call, a quarter of its time).
std::size_t partLinesFor(std::size_t lines, std::size_t jobs) {
  constexpr std::size_t fewest = 8192, most = 65536;
  return std::clamp((lines + 4 * jobs - 1) / (4 * jobs), fewest, most);
}

}  // namespace

void defineRecordColumns(py::module_& m) {
  m.def(
      "record_columns",
      // The categories made once, owned by the function and so by the module.
      [named = categories()](const py::object& lines, bool records, std::size_t jobs,
                             std::size_t partLines) {
        if (jobs == 0) throw py::value_error("jobs is at least 1");
        std::vector<const Columns*> columns;
        std::vector<const TextCodes*> notes;
        if (records) {
          const Text text = textOf(lines);
          const std::string_view script[] = {text.bytes};
          ColumnSink sink(script, true, 0);
          int status;
          {
            py::gil_scoped_release unlocked;
            tfo::ConsoleOptions options;
            options.inputFormat = tfo::RecordFormat::json;
            status = tfo::runConsoleRecords(text.bytes, &sink, nullptr, options);
          }
          columns.push_back(&sink.columns());
          notes.push_back(&sink.notes());
          JoinedColumns frame(columns, notes, nullptr);
          const py::dict made = frame.columns(named);
          frame.copyParts(1);
          return py::make_tuple(made, frame.rows(), status);
        }
        const GivenLines given = givenLines(lines);
        Decided decided;
        {
          py::gil_scoped_release unlocked;
          const std::size_t count = given.bytes.size();
          // More threads than lines would idle, and 4 * jobs must not wrap to 0.
          jobs = std::min(jobs, std::max<std::size_t>(count, 1));
          decided = decideInParts(given.bytes, jobs,
                                  partLines != 0 ? partLines : partLinesFor(count, jobs));
        }
        if (decided.badLine < given.bytes.size())
          throw py::value_error("a line holds a line end before its last byte: " +
                                std::string(py::repr(given.item(decided.badLine))));
        for (const auto& part : decided.parts) {
          columns.push_back(&part->columns());
          notes.push_back(&part->notes());
        }
        JoinedColumns frame(columns, notes, &given);
        const py::dict made = frame.columns(named);
        {
          py::gil_scoped_release unlocked;
          frame.copyParts(jobs);
        }
        return py::make_tuple(made, frame.rows(), decided.status);
      },
      py::arg("lines"), py::arg("records"), py::arg("jobs") = 1, py::arg("part_lines") = 0,
      "The records of the lines read as one script (or of a text of JSON records), as "
      "columns: a dict of field name to (form, data, ...); decided in parts of part_lines "
      "lines (0: chosen for the jobs) by jobs threads.");
}

std::pair<py::dict, std::size_t> recordColumnsOf(
    const std::function<void(tfo::RecordSink*)>& feed) {
  const std::string_view noText[] = {{}};  // every text is kept
  ColumnSink sink(noText, true, 0);
  {
    py::gil_scoped_release unlocked;
    feed(&sink);
  }
  const std::vector<const Columns*> columns{&sink.columns()};
  const std::vector<const TextCodes*> notes{&sink.notes()};
  JoinedColumns frame(columns, notes, nullptr);
  py::dict made = frame.columns(categories());
  frame.copyParts(1);
  return {made, frame.rows()};
}
