// SPDX-License-Identifier: Apache-2.0
// The module's calls over lines: read_line, decide, decide_many, suggest
// and run_console; the long ones release the interpreter's lock.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <vector>

#include "binding.h"

namespace tfopy {

namespace {

// Raises tfo.RefusedLine for the line.
[[noreturn]] void raiseRefused(const py::object& refusedLine, const Line& line) {
  // Calling the Python class with the line builds the exception instance, so the error that
  // reaches the caller carries the whole Line.
  const py::object error = refusedLine(py::cast(line));
  // error_already_set takes over the Python error that is pending, so the error must be set before
  // the throw.
  PyErr_SetObject(refusedLine.ptr(), error.ptr());
  throw py::error_already_set();
}

// The member of an enumeration that a value (the member or its word) names.
py::object memberOf(const py::object& kind, const py::object& value, const char* what) {
  try {
    return kind(value);
  } catch (py::error_already_set& e) {
    // Only the ValueError of a value that names no member goes on to the message below; another
    // error keeps its own type and text. Catching it has also taken it off the interpreter, so the
    // Python calls below start with no error pending.
    if (!e.matches(PyExc_ValueError)) throw;
  }
  std::string words;
  // Iterating the enumeration itself keeps the list of words in the message in step with its
  // members.
  for (const py::handle member : kind) {
    if (!words.empty()) words += ", ";
    words += py::repr(member.attr("value"));
  }
  throw py::value_error(std::string(what) + " is one of " + words + ", not " +
                        std::string(py::repr(value)));
}

// memberOf has already raised for a word that names no member, so the last branch takes the member
// that is left and not a misspelt word.
tfo::SearchSides searchSides(const Enums& enums, const py::object& sides) {
  const std::string word = py::str(memberOf(enums.side, sides, "sides").attr("value"));
  return word == "local"     ? tfo::SearchSides::local
         : word == "distant" ? tfo::SearchSides::distant
                             : tfo::SearchSides::both;
}

// As in searchSides, an unknown format raises in memberOf and never falls through to text.
tfo::RecordFormat recordFormat(const Enums& enums, const py::object& format) {
  const std::string word = py::str(memberOf(enums.recordFormat, format, "format").attr("value"));
  return word == "json"  ? tfo::RecordFormat::json
         : word == "csv" ? tfo::RecordFormat::csv
                         : tfo::RecordFormat::text;
}

// Refuses one text where lines are expected: its characters are no lines.
void refuseOneText(const py::handle& lines) {
  // These types are iterable too, so the signature's py::iterable lets them through; without this
  // check the text "ab" would be taken as the two lines "a" and "b".
  if (PyUnicode_Check(lines.ptr()) || PyBytes_Check(lines.ptr()) || PyByteArray_Check(lines.ptr()))
    throw py::type_error("lines is an iterable of lines, not one " +
                         std::string(py::str(py::type::handle_of(lines).attr("__name__"))) +
                         ": give a script's text as text.splitlines()");
}

}  // namespace

// A limit as tfo --limit takes it, or 0 (the changes counted, none kept);
// an int of any size, so that a huge one is the same error.
std::size_t checkedLimit(const py::object& limit) {
  // bool is a subclass of int in Python, so PyLong_Check alone would take True as a limit of 1.
  if (PyBool_Check(limit.ptr()) || !PyLong_Check(limit.ptr()))
    throw py::type_error("limit is an int, not " +
                         std::string(py::str(py::type::handle_of(limit).attr("__name__"))));
  int overflow = 0;
  // A number too large for long long sets overflow and raises nothing, so 2**70 gets the
  // ValueError below, like 1000001, and not an OverflowError.
  const long long value = PyLong_AsLongLongAndOverflow(limit.ptr(), &overflow);
  if (overflow != 0 || value < 0 || static_cast<unsigned long long>(value) > tfo::largestLimit)
    throw py::value_error("limit is 0 to " + std::to_string(tfo::largestLimit) + ", not " +
                          std::string(py::str(limit)));
  return static_cast<std::size_t>(value);
}

// The enumerations must be filled before this runs: the defaults of sides and format are read from
// them once, as the functions are defined.
void defineCalls(py::module_& m, const Enums& enums) {
  m.def(
      "read_line", [](const py::object& text) { return readText(textOf(text)); }, py::arg("line"),
      R"(What one line of tfo's input is, as the console reads it after its prompt.

A comment, "e", "h", a refused line (with its refusal identifier and
message) or a pair; as in the console, only its first 254 bytes are read
and a NUL byte ends what it says.)");
  // The lambdas below capture these classes by value, so each function holds its own reference and
  // looks nothing up when called.
  const py::object ownTypes = py::module_::import("tfo._types");
  const py::object refusedLine = ownTypes.attr("RefusedLine");
  const py::object consoleRun = ownTypes.attr("ConsoleRun");
  m.def(
      "decide",
      [refusedLine](const py::object& item, bool strict) -> py::object {
        const Line line = lineOf(item);
        auto d = decided(line);
        if (!d) raiseRefused(refusedLine, line);
        // Where the line has a label nothing counts as ignored, so strict accepts a labelled pair.
        const std::string_view ignored = d->outcome.label.empty() ? d->outcome.ignored : "";
        if (strict && !ignored.empty())
          throw py::value_error("words after the pair are ignored: " +
                                std::string(py::repr(likeInput(*d, ignored))));
        // What lies past the bytes a line is read by (the console reads it
        // as a line of its own) is no part of the pair either.
        constexpr std::size_t readBytes = 254;
        // The input is read again because the outcome covers only what the console reads; text
        // must stay in scope while whole and past point into its bytes.
        const Text text = textOf(line.input);
        const std::string_view whole = tfo::withoutLineEnd(text.bytes);
        // substr throws for a start past the end, hence the min: a line of 100 bytes gives an
        // empty rest, one of 300 bytes the 46 bytes from offset 254.
        const std::string_view past = whole.substr(std::min(whole.size(), readBytes));
        // Blanks, tabs and carriage returns past the limit are let pass even with strict; the
        // message quotes from the first other byte on.
        if (const std::size_t word = past.find_first_not_of(" \t\r");
            strict && word != std::string_view::npos)
          throw py::value_error("the line is longer than 254 bytes: " +
                                std::string(py::repr(likeInput(*d, past.substr(word)))) +
                                " is not read");
        // The move hands on the reference to the input object and leaves its bytes where they are,
        // so the outcome's views stay valid.
        return py::cast(std::move(*d));
      },
      py::arg("line"), py::kw_only(), py::arg("strict") = false,
      R"(Decides the pair that a line (str, bytes or a tfo.Line) gives.

Raises tfo.RefusedLine (a ValueError) for a line that is no pair, and with
strict for words after the pair, which are otherwise ignored (as
Decision.ignored says), and for words past its first 254 bytes, which are
not read. One line end at the end is not read; one before it
raises ValueError.)");
  m.def(
      "decide_many",
      [](const py::iterable& lines) {
        refuseOneText(lines);
        std::vector<Text> texts;
        // Every text is taken before any line is decided, so an error from the iterable or an item
        // ends the call with nothing worked out. Each Text keeps its bytes alive after the
        // iterator has moved on.
        for (const py::handle item : lines) texts.push_back(oneLine(textOf(item)));
        // Worked out without the interpreter's lock: no Python object is touched.
        struct Worked {
          tfo::LineOutcome outcome;
          std::optional<tfo::Verdict> verdict;
          bool hasTable;
        };
        // A slot for each text, filled by index; hasTable is read below only where verdict is set.
        std::vector<Worked> worked(texts.size());
        {
          py::gil_scoped_release unlocked;
          for (std::size_t i = 0; i < texts.size(); ++i) {
            Worked& w = worked[i];
            w.outcome = tfo::readLine(texts[i].bytes);
            // The verdict stays empty here, which is how the loop below tells a plain Line from a
            // Decision.
            if (w.outcome.kind != tfo::LineKind::accepted) continue;
            const tfo::Decision d = tfo::decidePair(w.outcome.pair);
            w.verdict = d.verdict;
            w.hasTable = !d.tableText().empty();
            // The pair as read is replaced by the decided one, which holds the computed sets.
            w.outcome.pair = d.result;
          }
        }
        py::list outcomes(texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
          Worked& w = worked[i];
          // The owner of the bytes moves into the Line together with the outcome whose views point
          // into them.
          Line line{std::move(texts[i].owner), w.outcome};
          py::object item = w.verdict ? py::cast(Decision{std::move(line), *w.verdict, w.hasTable})
                                      : py::cast(std::move(line));
          // The list was made with empty slots and PyList_SET_ITEM steals a reference, so
          // release() gives up ours; every slot is filled before the list is returned.
          PyList_SET_ITEM(outcomes.ptr(), static_cast<Py_ssize_t>(i), item.release().ptr());
        }
        return outcomes;
      },
      py::arg("lines"),
      R"(Decides every line, in order: a tfo.Decision for each pair, the tfo.Line
itself for every other line (refused lines and comments are values, so one
bad line never stops a batch); one str or bytes is no lines, and raises
TypeError. Releases the interpreter's lock while it decides; to_records()
gives rows that pandas.DataFrame takes as they are.)");
  m.def(
      "suggest",
      [refusedLine, enums](const py::object& item, const py::object& sides,
                           const py::object& limit) {
        const Line line = lineOf(item);
        // Sides and limit are checked before the line, so a wrong option is reported even when the
        // line is refused too.
        const tfo::SearchSides which = searchSides(enums, sides);
        const std::size_t most = checkedLimit(limit);
        // The search needs only the pair as read and its forms, so the line is not decided first.
        if (!line.accepted()) raiseRefused(refusedLine, line);
        tfo::Suggestions found;
        {
          py::gil_scoped_release unlocked;
          found = tfo::suggestChanges(line.outcome.pair, line.outcome.forms, which, most);
        }
        // Back under the lock, pybind11's STL conversion makes a Python list of the vector; the
        // move avoids a copy, which returning a member would otherwise make.
        return std::move(found.suggestions);
      },
      py::arg("line"), py::arg("sides") = enums.side.attr("BOTH"), py::arg("limit") = 5,
      R"(The best changes of the pair within its equipment's sets, best first, as
`tfo --suggest` ranks them: at most limit, of the local side, the distant
side or both (a tfo.Side or its word). Raises tfo.RefusedLine for a line
that is no pair, ValueError for other sides or a limit past 0 to 1000000 (as
tfo --limit takes it, and 0: the changes counted, none kept), and TypeError
for a limit that is no int.)");
  m.def(
      "run_console",
      [enums, consoleRun](const py::object& input, bool batch, const py::object& format,
                          bool explain, bool strict, bool suggest, const py::object& sides,
                          const py::object& limit) {
        const Text text = textOf(input);
        tfo::ConsoleOptions options;
        options.batch = batch;
        // Format, sides and limit are checked whether or not they are used: a limit of -1 raises
        // even with suggest false.
        options.format = recordFormat(enums, format);
        options.explain = explain;
        options.strict = strict;
        options.suggest = suggest;
        options.suggestSides = searchSides(enums, sides);
        options.suggestLimit = checkedLimit(limit);
        std::string out, err;
        int status;
        {
          // The run touches only C++ strings and options; text, held outside this scope, keeps the
          // input's bytes alive meanwhile.
          py::gil_scoped_release unlocked;
          status = tfo::runConsoleOnText(text.bytes, &out, &err, options);
        }
        // str for a str input, bytes that are no UTF-8 kept by surrogateescape.
        const auto like = [&input](const std::string& written) -> py::object {
          if (PyBytes_Check(input.ptr())) return py::bytes(written);
          // With surrogateescape a stray byte 0xFF becomes U+DCFF, and encoding with the same
          // handler gives the byte back. The decoder returns a new reference, which is taken over
          // without another count.
          return py::reinterpret_steal<py::object>(PyUnicode_DecodeUTF8(
              written.data(), static_cast<Py_ssize_t>(written.size()), "surrogateescape"));
        };
        return consoleRun(like(out), like(err), status);
      },
      py::arg("text"), py::kw_only(), py::arg("batch") = false,
      py::arg("format") = enums.recordFormat.attr("TEXT"), py::arg("explain") = false,
      py::arg("strict") = false, py::arg("suggest") = false,
      py::arg("sides") = enums.side.attr("BOTH"), py::arg("limit") = 5,
      R"(Runs the whole console on the text as the tfo program runs it on its
standard input with these options (format a tfo.RecordFormat or its word;
explain as tfo-explain does). stdout and stderr are str for a str input
(bytes that are no UTF-8 kept by surrogateescape) and bytes for bytes.)");
}

}  // namespace tfopy
