// SPDX-License-Identifier: Apache-2.0
// The Python module's native part (tfo._tfo): lines read, pairs decided and
// changes suggested through the library's public calls, each result a small
// immutable object whose fields are worked out when they are read. The
// Python part (tfo/__init__.py) adds the enumeration of kinds, the errors and
// the records.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frames.h"
#include "line_text.h"
#include "tfo/network.h"
#include "tfo/tfo.h"

namespace py = pybind11;

namespace {

constexpr std::string_view lineKinds[] = {"comment", "exit", "help", "refused", "accepted"};

// The module's enumerations, Python enums made here whose values are the
// records' words; the str ones compare equal to their words.
struct Enums {
  py::object kind, lineKind, side, recordFormat;
};

py::object makeEnum(py::module_& m, const char* name, const std::vector<std::string>& values,
                    bool text, const char* doc) {
  py::list members;
  for (const std::string& value : values) {
    std::string member = value;
    for (char& c : member) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    members.append(py::make_tuple(member, value));
  }
  py::dict options;
  options["module"] = "tfo";
  if (text) options["type"] = py::module_::import("builtins").attr("str");
  py::object made = py::module_::import("enum").attr("Enum")(name, members, **options);
  made.attr("__doc__") = doc;
  made.attr("__qualname__") = name;
  m.attr(name) = made;
  return made;
}

// What a line is: its outcome as the console reads it, and the text given.
struct Line {
  py::object input;          // str or bytes, as given
  tfo::LineOutcome outcome;  // its views point into the bytes of input, which it keeps
  bool accepted() const { return outcome.kind == tfo::LineKind::accepted; }
};

// An accepted line, decided: its pair holds the computed sets.
struct Decision : Line {
  tfo::Verdict verdict;
  bool hasTable;  // an AMR or AMR-WB pair: the sets are shown
};

Decision decisionOf(const Line& line, const tfo::Decision& d) {
  Decision decision{line, *d.verdict, !d.tableText().empty()};
  decision.outcome.pair = d.result;
  return decision;
}

// The names of a set's modes, highest first, as the library names them.
py::list modeNames(tfo::ModeSet set, bool wideband) {
  py::list names;
  for (int bit = tfo::setModeCount(wideband) - 1; bit >= 0; --bit)
    if ((set >> bit & 1) != 0) names.append(py::str(std::string(tfo::modeNameOf(bit, wideband))));
  return names;
}

bool widebandType(tfo::CodecType type) { return tfo::familyOf(type) == tfo::Family::amrWb; }

// A side's fields of a pair, by the record's names, and how the line gave it.
struct SideView : tfo::PairSide {
  tfo::SideForm form;
};

SideView sideOf(const tfo::TfoConfig& c, const tfo::LineOutcome& o, bool local) {
  const tfo::Side which = local ? tfo::Side::local : tfo::Side::distant;
  return {tfo::side(c, which), o.forms[static_cast<int>(which)]};
}

template <class Class>
void sideFields(Class& cls, const char* prefix, bool local) {
  const std::string p(prefix);
  const auto side = [local](const Line& line) -> std::optional<SideView> {
    if (!line.accepted()) return std::nullopt;
    return sideOf(line.outcome.pair, line.outcome, local);
  };
  cls.def_property_readonly(
      (p + "type").c_str(),
      [side](const Line& line) -> py::object {
        const auto s = side(line);
        return s ? py::object(py::str(std::string(tfo::codecKeyword(s->type)))) : py::none();
      },
      "the side's codec type keyword; None for a line that is no pair");
  cls.def_property_readonly(
      (p + "number").c_str(),
      [side](const Line& line) -> py::object {
        const auto s = side(line);
        return s && s->form.preferred ? py::object(py::int_(s->form.number)) : py::none();
      },
      "the preferred configuration number; None when the side is given explicitly");
  cls.def_property_readonly(
      (p + "acs").c_str(),
      [side](const Line& line) -> py::object {
        const auto s = side(line);
        return s ? py::object(py::str(tfo::setNotation(s->acs, widebandType(s->type))))
                 : py::none();
      },
      "the ACS in the input's notation, highest mode first ('x--x-x-x')");
  cls.def_property_readonly(
      (p + "scs").c_str(),
      [side](const Line& line) -> py::object {
        const auto s = side(line);
        return s ? py::object(py::str(tfo::setNotation(s->scs, widebandType(s->type))))
                 : py::none();
      },
      "the SCS in the input's notation");
  cls.def_property_readonly((p + "acs_modes").c_str(),
                            [side](const Line& line) -> py::object {
                              const auto s = side(line);
                              return s ? py::object(modeNames(s->acs, widebandType(s->type)))
                                       : py::none();
                            },
                            "the ACS's modes by name, highest first");
  cls.def_property_readonly((p + "scs_modes").c_str(),
                            [side](const Line& line) -> py::object {
                              const auto s = side(line);
                              return s ? py::object(modeNames(s->scs, widebandType(s->type)))
                                       : py::none();
                            },
                            "the SCS's modes by name, highest first");
  cls.def_property_readonly((p + "macs").c_str(),
                            [side](const Line& line) -> py::object {
                              const auto s = side(line);
                              return s ? py::object(py::int_(s->macs)) : py::none();
                            },
                            "the largest number of modes the ACS may hold");
  cls.def_property_readonly((p + "om").c_str(),
                            [side](const Line& line) -> py::object {
                              const auto s = side(line);
                              return s ? py::object(py::str(s->om != 0 ? "y" : "n")) : py::none();
                            },
                            "'y' when the side may be modified, else 'n'");
}

Line readText(const Text& text) { return {text.owner, tfo::readLine(oneLine(text).bytes)}; }

// The line decided, or the line itself when it is no pair.
std::optional<Decision> decided(const Line& line) {
  if (!line.accepted()) return std::nullopt;
  const tfo::Decision d = tfo::decidePair(line.outcome.pair);
  if (!d.decided()) return std::nullopt;  // no line gives such a pair
  return decisionOf(line, d);
}

// Bytes of the line given back in the input's type: bytes, or str (bytes
// that are no UTF-8 kept by surrogateescape).
py::object likeInput(const Line& line, std::string_view bytes) {
  if (PyBytes_Check(line.input.ptr())) return py::bytes(bytes.data(), bytes.size());
  return py::reinterpret_steal<py::object>(
      PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), "surrogateescape"));
}

py::object lineInput(const Line& line) {
  return likeInput(line, tfo::withoutLineEnd(textOf(line.input).bytes));
}

std::string quoted(const py::object& text) { return py::repr(text); }

// The result table drawn as the page draws it, for notebooks: the verdict's
// kind in its colour and words, then the sets, a filled cell for each mode.
std::string escapedHtml(std::string_view text) {
  std::string out;
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

constexpr std::string_view kindColours[] = {"#1a7f37", "#0969da", "#9a6700", "#6e7781"};

std::string decisionHtml(const Decision& d) {
  const tfo::VerdictKind kind = tfo::verdictKind(d.verdict);
  const tfo::TfoConfig& c = d.outcome.pair;
  const bool wideband = widebandType(c.l_Type);
  std::string html = "<div class=\"tfo-decision\"><div style=\"border-left:6px solid ";
  html += kindColours[static_cast<int>(kind)];
  html += ";padding:2px 8px\"><strong>" + escapedHtml(tfo::verdictKindWords(kind)) +
          "</strong>: " + escapedHtml(tfo::verdictLine(d.verdict)) + "</div>";
  if (!d.hasTable) return html + "</div>";
  const tfo::PairSide local = tfo::side(c, tfo::Side::local);
  const tfo::PairSide distant = tfo::side(c, tfo::Side::distant);
  const std::pair<const char*, tfo::ModeSet> columns[] = {
      {"SCS", local.scs}, {"ACS", local.acs},   {"iACS", c.iACS},    {"oACS", c.oACS},
      {"cSCS", c.cSCS},   {"ACS", distant.acs}, {"SCS", distant.scs}};
  html +=
      "<table style=\"border-collapse:collapse;text-align:center\"><thead><tr><th></th>"
      "<th colspan=\"2\">local " +
      escapedHtml(tfo::codecKeyword(local.type)) +
      "</th><th colspan=\"3\">computed</th><th colspan=\"2\">distant " +
      escapedHtml(tfo::codecKeyword(distant.type)) + "</th></tr><tr><th>mode</th>";
  for (const auto& [name, set] : columns) html += std::string("<th>") + name + "</th>";
  html += "</tr></thead><tbody>";
  for (int bit = tfo::setModeCount(wideband) - 1; bit >= 0; --bit) {
    html += "<tr><th>" + std::string(tfo::modeNameOf(bit, wideband)) + "</th>";
    for (const auto& [name, set] : columns) {
      const bool held = (set >> bit & 1) != 0;
      html += std::string("<td title=\"") + (held ? "x" : "-") +
              "\" style=\"width:2.5em;border:1px solid #d0d7de;background:" +
              (held ? std::string(kindColours[static_cast<int>(kind)]) + ";color:#fff"
                    : std::string("transparent")) +
              "\">" + (held ? "x" : "-") + "</td>";
    }
    html += "</tr>";
  }
  return html + "</tbody></table></div>";
}

// A tfo.Line as given, or read from the text given.
Line lineOf(const py::object& item) {
  return py::isinstance<Line>(item) ? item.cast<const Line&>() : readText(textOf(item));
}

// Raises tfo.RefusedLine for the line.
[[noreturn]] void raiseRefused(const py::object& refusedLine, const Line& line) {
  const py::object error = refusedLine(py::cast(line));
  PyErr_SetObject(refusedLine.ptr(), error.ptr());
  throw py::error_already_set();
}

// The member of an enumeration that a value (the member or its word) names.
py::object memberOf(const py::object& kind, const py::object& value, const char* what) {
  try {
    return kind(value);
  } catch (py::error_already_set& e) {
    if (!e.matches(PyExc_ValueError)) throw;
  }
  std::string words;
  for (const py::handle member : kind) {
    if (!words.empty()) words += ", ";
    words += py::repr(member.attr("value"));
  }
  throw py::value_error(std::string(what) + " is one of " + words + ", not " +
                        std::string(py::repr(value)));
}

tfo::SearchSides searchSides(const Enums& enums, const py::object& sides) {
  const std::string word = py::str(memberOf(enums.side, sides, "sides").attr("value"));
  return word == "local"     ? tfo::SearchSides::local
         : word == "distant" ? tfo::SearchSides::distant
                             : tfo::SearchSides::both;
}

tfo::RecordFormat recordFormat(const Enums& enums, const py::object& format) {
  const std::string word = py::str(memberOf(enums.recordFormat, format, "format").attr("value"));
  return word == "json"  ? tfo::RecordFormat::json
         : word == "csv" ? tfo::RecordFormat::csv
                         : tfo::RecordFormat::text;
}

std::size_t checkedLimit(long limit) {
  if (limit < 0) throw py::value_error("limit is 0 or more, not " + std::to_string(limit));
  return static_cast<std::size_t>(limit);
}

}  // namespace

PYBIND11_MODULE(_tfo, m) {
  m.doc() = "The native part of the tfo module; import tfo instead.";

  std::vector<std::string> kindIds, lineKindIds(std::begin(lineKinds), std::end(lineKinds));
  for (int k = 0; k < tfo::verdictKindCount; ++k)
    kindIds.emplace_back(tfo::verdictKindId(static_cast<tfo::VerdictKind>(k)));
  const Enums enums{
      makeEnum(m, "Kind", kindIds, false,
               "What a verdict means for the call; the value is the record's kind."),
      makeEnum(m, "LineKind", lineKindIds, true,
               "What a line is; the value (a str) is the word the records use."),
      makeEnum(m, "Side", {"local", "distant", "both"}, true,
               "The side or sides of a pair that a suggestion may change."),
      makeEnum(m, "RecordFormat", {"text", "csv", "json"}, true,
               "How a console run writes what it decides: as the console, or as records."),
  };

  py::class_<Line> line(m, "Line", R"(What one input line is, as the console reads it.

Made by read_line() and decide_many(); immutable. Its fields are named as
the fields of tfo's records: input, accepted, refusal, message and the
sides l_type, l_number, l_acs, l_scs, l_macs, l_om (and d_...), which are
None for a line that is no pair.)");
  line.def_property_readonly("input", &lineInput, "the line as given, without its line end")
      .def_property_readonly(
          "line_kind",
          [enums](const Line& l) {
            return enums.lineKind(std::string(lineKinds[static_cast<int>(l.outcome.kind)]));
          },
          "a tfo.LineKind: comment, exit, help, refused or accepted")
      .def_property_readonly("accepted", &Line::accepted, "True for a pair the console accepts")
      .def_property_readonly(
          "refusal",
          [](const Line& l) -> py::object {
            if (l.outcome.refusal == tfo::Refusal::none) return py::none();
            return py::str(std::string(tfo::refusalId(l.outcome.refusal)));
          },
          "the refusal's stable identifier, such as 'local_acs_not_within_scs'; None "
          "when the line is not refused")
      .def_property_readonly(
          "message", [](const Line& l) { return std::string(l.outcome.message); },
          "the console's message for a refused line, without bells and line end; '' otherwise")
      .def_property_readonly(
          "note",
          [](const Line& l) -> py::object {
            if (l.outcome.kind != tfo::LineKind::refused) return py::none();
            const std::string note = tfo::refusalNote(textOf(l.input).bytes);
            if (note.empty()) return py::none();
            // It may quote bytes of the line that are no UTF-8: as the records write them.
            return py::reinterpret_steal<py::object>(
                PyUnicode_DecodeUTF8(note.data(), static_cast<Py_ssize_t>(note.size()), "replace"));
          },
          "what the refused place accepts, as the console's note says it; None without one")
      .def_property_readonly(
          "ignored",
          [](const Line& l) {
            const tfo::LineOutcome& read = l.outcome;  // its views point into l.input
            return likeInput(l, read.label.empty() ? read.ignored : std::string_view());
          },
          "the words after the pair's items that the console ignores, as its records give "
          "them: empty when there are none and when they are a label")
      .def_property_readonly(
          "label",
          [](const Line& l) -> py::object {
            const std::string_view label = l.outcome.label;
            return label.empty() ? py::none() : likeInput(l, label);
          },
          "the words after a '#' that follows the pair's items, without the blanks after it; "
          "None without them");
  sideFields(line, "l_", true);
  sideFields(line, "d_", false);
  line.def("__repr__",
           [](const Line& l) {
             return "tfo.Line(" + quoted(lineInput(l)) + ", line_kind='" +
                    std::string(lineKinds[static_cast<int>(l.outcome.kind)]) + "'" +
                    (l.outcome.refusal != tfo::Refusal::none
                         ? ", refusal='" + std::string(tfo::refusalId(l.outcome.refusal)) + "'"
                         : std::string()) +
                    ")";
           })
      .def("__eq__",
           [](const Line& a, const py::object& other) -> py::object {
             if (!py::isinstance<Line>(other))
               return py::reinterpret_borrow<py::object>(Py_NotImplemented);
             const Line& b = other.cast<const Line&>();
             return py::bool_(py::isinstance<Decision>(other) == false &&
                              lineInput(a).equal(lineInput(b)) && a.outcome.kind == b.outcome.kind);
           })
      .def("__hash__", [](const Line& l) { return py::hash(lineInput(l)); });

  py::class_<Decision, Line> decision(m, "Decision", R"(A pair decided, as the console decides it.

Made by decide() and decide_many(); immutable. Beside the fields of its
line: verdict (the identifier), kind (a tfo.Kind), text (the verdict as
printed after "==> "), verdict_line (on one line), iACS, oACS and cSCS in the
input's notation (None for pairs without a table) and as mode names
(iACS_modes, ...), table (the result table as printed) and explain().)");
  decision
      .def_property_readonly(
          "verdict", [](const Decision& d) { return std::string(tfo::verdictId(d.verdict)); },
          "the verdict's stable identifier, such as 'amr_fr_hr_matching'")
      .def_property_readonly(
          "kind",
          [enums](const Decision& d) {
            return enums.kind(std::string(tfo::verdictKindId(tfo::verdictKind(d.verdict))));
          },
          "the kind of the verdict, a tfo.Kind")
      .def_property_readonly(
          "text", [](const Decision& d) { return std::string(tfo::verdictText(d.verdict)); },
          "the verdict exactly as the console prints it after '==> '")
      .def_property_readonly(
          "verdict_line", [](const Decision& d) { return tfo::verdictLine(d.verdict); },
          "the verdict on one line")
      .def_property_readonly(
          "table",
          [](const Decision& d) {
            return std::string(tfo::decidePair(d.outcome.pair).tableText());
          },
          "the result table as the console prints it; '' for pairs without one");
  for (const char* name : {"iACS", "oACS", "cSCS"}) {
    const std::string set(name);
    const auto value = [set](const Decision& d) {
      const tfo::TfoConfig& c = d.outcome.pair;
      return set == "iACS" ? c.iACS : set == "oACS" ? c.oACS : c.cSCS;
    };
    decision.def_property_readonly(
        name,
        [value](const Decision& d) -> py::object {
          if (!d.hasTable) return py::none();
          return py::str(tfo::setNotation(value(d), widebandType(d.outcome.pair.l_Type)));
        },
        "a computed set in the input's notation; None for pairs without a table");
    decision.def_property_readonly(
        (set + "_modes").c_str(),
        [value](const Decision& d) -> py::object {
          if (!d.hasTable) return py::none();
          return modeNames(value(d), widebandType(d.outcome.pair.l_Type));
        },
        "a computed set's modes by name, highest first; None for pairs without a table");
  }
  decision
      .def(
          "explain",
          [](const Decision& d) {
            tfo::DecisionTrace trace;
            static_cast<void>(tfo::decidePair(d.outcome.pair, &trace));
            py::list steps;
            for (const tfo::TraceStep& step : trace.steps)
              steps.append(std::string(2 * static_cast<std::size_t>(step.depth), ' ') + step.text);
            return steps;
          },
          "How the verdict came about: the steps of the decision, one line each, "
          "indented by two blanks a level, as tfo-explain prints them.")
      .def("_repr_html_", &decisionHtml, "The verdict and its sets as a table, for notebooks.")
      .def("__repr__",
           [](const Decision& d) {
             return "tfo.Decision(" + quoted(lineInput(d)) + ", verdict='" +
                    std::string(tfo::verdictId(d.verdict)) + "')";
           })
      .def("__eq__",
           [](const Decision& a, const py::object& other) -> py::object {
             if (!py::isinstance<Decision>(other))
               return py::reinterpret_borrow<py::object>(Py_NotImplemented);
             const Decision& b = other.cast<const Decision&>();
             return py::bool_(lineInput(a).equal(lineInput(b)) && a.verdict == b.verdict);
           })
      .def("__hash__", [](const Decision& d) { return py::hash(lineInput(d)); });

  py::class_<tfo::Suggestion>(m, "Suggestion",
                              "One change of the pair that gives a better verdict; immutable.")
      .def_property_readonly(
          "line", [](const tfo::Suggestion& s) { return s.line; },
          "the console line that gives the changed pair")
      .def_property_readonly(
          "changed", [](const tfo::Suggestion& s) { return s.changed; }, "what changed, in words")
      .def_property_readonly(
          "changes", [](const tfo::Suggestion& s) { return s.changes; },
          "modes added or removed, OM flips and numbers changed, over both sides")
      .def_property_readonly(
          "sides_changed", [](const tfo::Suggestion& s) { return s.sidesChanged; }, "1 or 2")
      .def_property_readonly(
          "verdict",
          [](const tfo::Suggestion& s) { return std::string(tfo::verdictId(s.verdict)); },
          "the changed pair's verdict identifier")
      .def_property_readonly(
          "kind",
          [enums](const tfo::Suggestion& s) {
            return enums.kind(std::string(tfo::verdictKindId(tfo::verdictKind(s.verdict))));
          },
          "the kind of the changed pair's verdict, a tfo.Kind")
      .def_property_readonly(
          "verdict_line", [](const tfo::Suggestion& s) { return tfo::verdictLine(s.verdict); },
          "the changed pair's verdict on one line")
      .def("__repr__",
           [](const tfo::Suggestion& s) {
             return "tfo.Suggestion(" + quoted(py::str(s.line)) +
                    ", changed=" + quoted(py::str(s.changed)) + ", verdict='" +
                    std::string(tfo::verdictId(s.verdict)) + "')";
           })
      .def("__eq__",
           [](const tfo::Suggestion& a, const tfo::Suggestion& b) {
             return a.line == b.line && a.verdict == b.verdict && a.changed == b.changed;
           })
      .def("__hash__", [](const tfo::Suggestion& s) { return py::hash(py::str(s.line)); });

  m.def(
      "read_line", [](const py::object& text) { return readText(textOf(text)); }, py::arg("line"),
      R"(What one line of tfo's input is, as the console reads it after its prompt.

A comment, "e", "h", a refused line (with its refusal identifier and
message) or a pair; as in the console, only its first 254 bytes are read
and a NUL byte ends what it says.)");
  const py::object ownTypes = py::module_::import("tfo._types");
  const py::object refusedLine = ownTypes.attr("RefusedLine");
  const py::object consoleRun = ownTypes.attr("ConsoleRun");
  m.def(
      "decide",
      [refusedLine](const py::object& item, bool strict) -> py::object {
        const Line line = lineOf(item);
        auto d = decided(line);
        if (!d) raiseRefused(refusedLine, line);
        const std::string_view ignored = d->outcome.label.empty() ? d->outcome.ignored : "";
        if (strict && !ignored.empty())
          throw py::value_error("words after the pair are ignored: " +
                                std::string(py::repr(likeInput(*d, ignored))));
        return py::cast(std::move(*d));
      },
      py::arg("line"), py::kw_only(), py::arg("strict") = false,
      R"(Decides the pair that a line (str, bytes or a tfo.Line) gives.

Raises tfo.RefusedLine (a ValueError) for a line that is no pair, and with
strict for words after the pair, which are otherwise ignored (as
Decision.ignored says). One line end at the end is not read; one before it
raises ValueError.)");
  m.def(
      "decide_many",
      [](const py::iterable& lines) {
        std::vector<Text> texts;
        for (const py::handle item : lines) texts.push_back(oneLine(textOf(item)));
        // Worked out without the interpreter's lock: no Python object is touched.
        struct Worked {
          tfo::LineOutcome outcome;
          std::optional<tfo::Verdict> verdict;
          bool hasTable;
        };
        std::vector<Worked> worked(texts.size());
        {
          py::gil_scoped_release unlocked;
          for (std::size_t i = 0; i < texts.size(); ++i) {
            Worked& w = worked[i];
            w.outcome = tfo::readLine(texts[i].bytes);
            if (w.outcome.kind != tfo::LineKind::accepted) continue;
            const tfo::Decision d = tfo::decidePair(w.outcome.pair);
            w.verdict = d.verdict;
            w.hasTable = !d.tableText().empty();
            w.outcome.pair = d.result;
          }
        }
        py::list outcomes(texts.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
          Worked& w = worked[i];
          Line line{std::move(texts[i].owner), w.outcome};
          py::object item = w.verdict ? py::cast(Decision{std::move(line), *w.verdict, w.hasTable})
                                      : py::cast(std::move(line));
          PyList_SET_ITEM(outcomes.ptr(), static_cast<Py_ssize_t>(i), item.release().ptr());
        }
        return outcomes;
      },
      py::arg("lines"),
      R"(Decides every line, in order: a tfo.Decision for each pair, the tfo.Line
itself for every other line (refused lines and comments are values, so one
bad line never stops a batch). Releases the interpreter's lock while it
decides; to_records() gives rows that pandas.DataFrame takes as they are.)");
  m.def(
      "suggest",
      [refusedLine, enums](const py::object& item, const py::object& sides, long limit) {
        const Line line = lineOf(item);
        const tfo::SearchSides which = searchSides(enums, sides);
        const std::size_t most = checkedLimit(limit);
        if (!line.accepted()) raiseRefused(refusedLine, line);
        tfo::Suggestions found;
        {
          py::gil_scoped_release unlocked;
          found = tfo::suggestChanges(line.outcome.pair, line.outcome.forms, which, most);
        }
        return std::move(found.suggestions);
      },
      py::arg("line"), py::arg("sides") = enums.side.attr("BOTH"), py::arg("limit") = 5,
      R"(The best changes of the pair within its equipment's sets, best first, as
`tfo --suggest` ranks them: at most limit, of the local side, the distant
side or both (a tfo.Side or its word). Raises tfo.RefusedLine for a line
that is no pair, and ValueError for other sides or a negative limit.)");
  m.def(
      "run_console",
      [enums, consoleRun](const py::object& input, bool batch, const py::object& format,
                          bool explain, bool strict, bool suggest, const py::object& sides,
                          long limit) {
        const Text text = textOf(input);
        tfo::ConsoleOptions options;
        options.batch = batch;
        options.format = recordFormat(enums, format);
        options.explain = explain;
        options.strict = strict;
        options.suggest = suggest;
        options.suggestSides = searchSides(enums, sides);
        options.suggestLimit = checkedLimit(limit);
        std::string out, err;
        int status;
        {
          py::gil_scoped_release unlocked;
          status = tfo::runConsoleOnText(text.bytes, &out, &err, options);
        }
        // str for a str input, bytes that are no UTF-8 kept by surrogateescape.
        const auto like = [&input](const std::string& written) -> py::object {
          if (PyBytes_Check(input.ptr())) return py::bytes(written);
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

  m.def(
      "network_records",
      [](const py::object& inventory, const py::object& traffic, long limit, long jobs) {
        const Text inventoryText = textOf(inventory);
        const Text trafficText = traffic.is_none() ? Text{} : textOf(traffic);
        tfo::NetworkOptions options;
        options.limit = checkedLimit(limit);
        if (jobs < 1 || jobs > 256)
          throw py::value_error("jobs is 1 to 256, not " + std::to_string(jobs));
        options.jobs = static_cast<unsigned>(jobs);
        std::string records;
        tfo::NetworkReport report;
        {
          py::gil_scoped_release unlocked;
          report = tfo::networkReport(inventoryText.bytes, "<inventory>", trafficText.bytes,
                                      traffic.is_none() ? "" : "<traffic>", options);
          records = tfo::networkText(report, tfo::RecordFormat::json, "<inventory>");
        }
        return py::make_tuple(py::bytes(records), py::bytes(report.messages), report.faulty);
      },
      py::arg("inventory"), py::arg("traffic") = py::none(), py::arg("limit") = 5,
      py::arg("jobs") = 1,
      "The JSON records of tfo --network for the inventory's text (and the traffic's), "
      "its messages and whether a line was bad.");

  py::list types;
  for (const tfo::CodecType type : tfo::codecTypes)
    types.append(std::string(tfo::codecKeyword(type)));
  m.attr("CODEC_TYPES") = py::tuple(types);
  py::list verdicts;
  for (int v = 0; v < tfo::verdictCount; ++v) {
    const auto verdict = static_cast<tfo::Verdict>(v);
    verdicts.append(py::make_tuple(std::string(tfo::verdictId(verdict)),
                                   std::string(tfo::verdictKindId(tfo::verdictKind(verdict))),
                                   std::string(tfo::verdictText(verdict))));
  }
  m.attr("VERDICTS") = py::tuple(verdicts);
  py::list refusals;
  for (int r = 1; r < tfo::refusalCount; ++r) {
    const auto refusal = static_cast<tfo::Refusal>(r);
    refusals.append(py::make_tuple(std::string(tfo::refusalId(refusal)),
                                   std::string(tfo::refusalMessage(refusal))));
  }
  m.attr("REFUSALS") = py::tuple(refusals);
  m.attr("__version__") = std::string(tfo::version());
  defineRecordColumns(m);
}
