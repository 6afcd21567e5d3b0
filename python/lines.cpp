// SPDX-License-Identifier: Apache-2.0
// The objects of a line and of a decision (tfo.Line, tfo.Decision): each
// field worked out when it is read, named as the records' fields.
#include <pybind11/pybind11.h>

#include <optional>
#include <string>
#include <string_view>

#include "binding.h"

namespace tfopy {

namespace {

// The caller must have checked d.decided() first, since the verdict is dereferenced here without a
// test. The decision starts as a copy of the line; then its pair is replaced by the decided
// result, and that is where iACS, oACS and cSCS are later read from. Of the table only its
// presence is kept, not its text.
Decision decisionOf(const Line& line, const tfo::Decision& d) {
  Decision decision{line, *d.verdict, !d.tableText().empty()};
  decision.outcome.pair = d.result;
  return decision;
}

// The names of a set's modes, highest first, as the library names them.
py::list modeNames(tfo::ModeSet set, bool wideband) {
  py::list names;
  // Counts down from the highest bit, so a set with bits 0 and 2 gives the name of mode 2, then
  // that of mode 0. An empty set gives an empty list.
  for (int bit = tfo::setModeCount(wideband) - 1; bit >= 0; --bit)
    if ((set >> bit & 1) != 0) names.append(py::str(std::string(tfo::modeNameOf(bit, wideband))));
  return names;
}

// A side's fields of a pair, by the record's names, and how the line gave it.
struct SideView : tfo::PairSide {
  tfo::SideForm form;
};

SideView sideOf(const tfo::TfoConfig& c, const tfo::LineOutcome& o, bool local) {
  const tfo::Side which = local ? tfo::Side::local : tfo::Side::distant;
  // The enum's value indexes forms, so the order of that array must follow the values of
  // tfo::Side.
  return {tfo::side(c, which), o.forms[static_cast<int>(which)]};
}

// Called once for each side on the Line class; Decision inherits the properties, which then read
// the pair that decisionOf put in.
template <class Class>
void sideFields(Class& cls, bool local) {
  const tfo::Side which = local ? tfo::Side::local : tfo::Side::distant;
  // Each field of the side by its record's name (the modes' by the set's
  // name and "_modes"), or None for a line that is no pair.
  const auto field = [&cls, which, local](int item, const char* suffix, auto value,
                                          const char* doc) {
    // The suffix lets one item serve two properties: item 2 is registered once with "" for the
    // notation and once with "_modes" for the list of names.
    const std::string name = std::string(fieldName(tfo::sideField(which, item))) + suffix;
    cls.def_property_readonly(
        name.c_str(),
        [local, value](const Line& line) -> py::object {
          // Tested before the pair is touched, so the value functions below may take a valid pair
          // for granted.
          if (!line.accepted()) return py::none();
          return value(sideOf(line.outcome.pair, line.outcome, local));
        },
        doc);
  };
  // The numbers 0 to 5 passed from here on are the item numbers of tfo::sideField: type, number,
  // ACS, SCS, MACS, OM. A change of order there must be followed here, or a value appears under
  // another field's name.
  field(
      0, "",
      [](const SideView& s) { return py::object(py::str(std::string(tfo::codecKeyword(s.type)))); },
      "the side's codec type keyword; None for a line that is no pair");
  field(
      1, "",
      [](const SideView& s) {
        // The number has a meaning only for a side given by its preferred configuration, so the
        // form is asked before it is read.
        return s.form.preferred ? py::object(py::int_(s.form.number)) : py::none();
      },
      "the preferred configuration number; None when the side is given explicitly");
  field(
      2, "",
      [](const SideView& s) {
        // The codec type decides how the bits of the set are written, so a set is always passed on
        // together with its side's type.
        return py::object(py::str(tfo::setNotation(s.acs, isWideband(s.type))));
      },
      "the ACS in the input's notation, highest mode first ('x--x-x-x')");
  field(
      3, "",
      [](const SideView& s) {
        return py::object(py::str(tfo::setNotation(s.scs, isWideband(s.type))));
      },
      "the SCS in the input's notation");
  field(
      2, "_modes",
      [](const SideView& s) { return py::object(modeNames(s.acs, isWideband(s.type))); },
      "the ACS's modes by name, highest first");
  field(
      3, "_modes",
      [](const SideView& s) { return py::object(modeNames(s.scs, isWideband(s.type))); },
      "the SCS's modes by name, highest first");
  field(
      4, "", [](const SideView& s) { return py::object(py::int_(s.macs)); },
      "the largest number of modes the ACS may hold");
  field(
      5, "", [](const SideView& s) { return py::object(py::str(s.om != 0 ? "y" : "n")); },
      "'y' when the side may be modified, else 'n'");
}

}  // namespace

// Keeps the owner beside the outcome because the outcome's views point into the owner's bytes; a
// copied Line holds the same object and so stays valid. "a\n" passes oneLine, as the line end at
// index 1 is the last of 2 bytes, while "a\nb" raises ValueError.
Line readText(const Text& text) { return {text.owner, tfo::readLine(oneLine(text).bytes)}; }

// Gives nothing for a comment, a command or a refused line, so callers must test the result. The
// verdict is checked here before decisionOf dereferences it.
std::optional<Decision> decided(const Line& line) {
  if (!line.accepted()) return std::nullopt;
  const tfo::Decision d = tfo::decidePair(line.outcome.pair);
  if (!d.decided()) return std::nullopt;  // no line gives such a pair
  return decisionOf(line, d);
}

// Answers in the type of the kept input: bytes for bytes, else str. With surrogateescape, bytes
// that are no UTF-8 become lone surrogates instead of raising an error.
py::object likeInput(const Line& line, std::string_view bytes) {
  if (PyBytes_Check(line.input.ptr())) return py::bytes(bytes.data(), bytes.size());
  return py::reinterpret_steal<py::object>(
      PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), "surrogateescape"));
}

// Worked out from the kept object at each read. Since the line end is dropped, "x" and "x\n" have
// the same input here, and so compare and hash alike below.
py::object lineInput(const Line& line) {
  return likeInput(line, tfo::withoutLineEnd(textOf(line.input).bytes));
}

// A Line is taken over without being read again, and so is a Decision, which counts as a Line
// here; the copy holds only its Line part. Anything else must be str or bytes, or textOf raises
// TypeError.
Line lineOf(const py::object& item) {
  return py::isinstance<Line>(item) ? item.cast<const Line&>() : readText(textOf(item));
}

void defineLines(py::module_& m, const Enums& enums) {
  m.def(
      "_record_text",
      [](const py::bytes& bytes) {
        std::string text;
        // Must come before the conversion to str, which decodes strict UTF-8 and would raise an
        // error on other bytes.
        tfo::appendRecordText(&text, std::string_view(bytes));
        return py::str(text);
      },
      "The bytes as a record's field holds them: each byte that is no UTF-8 as U+FFFD.");
  // No constructor is registered, so Python code gets these objects only from the module's
  // functions.
  py::class_<Line> line(m, "Line", R"(What one input line is, as the console reads it.

Made by read_line() and decide_many(); immutable. Its fields are named as
the fields of tfo's records: input, accepted, refusal, message and the
sides l_type, l_number, l_acs, l_scs, l_macs, l_om (and d_...), which are
None for a line that is no pair.)");
  line.def_property_readonly(fieldName(Field::input), &lineInput,
                             "the line as given, without its line end")
      .def_property_readonly(
          "line_kind",
          [enums](const Line& l) {
            // The getter holds its own copy of enums, because it runs long after defineLines has
            // returned.
            return enums.lineKind(std::string(tfo::lineKindId(l.outcome.kind)));
          },
          "a tfo.LineKind: comment, exit, help, refused or accepted")
      .def_property_readonly(fieldName(Field::accepted), &Line::accepted,
                             "True for a pair the console accepts")
      .def_property_readonly(
          fieldName(Field::refusal),
          [](const Line& l) -> py::object {
            if (l.outcome.refusal == tfo::Refusal::none) return py::none();
            return py::str(std::string(tfo::refusalId(l.outcome.refusal)));
          },
          "the refusal's stable identifier, such as 'local_acs_not_within_scs'; None "
          "when the line is not refused")
      .def_property_readonly(
          fieldName(Field::message), [](const Line& l) { return std::string(l.outcome.message); },
          "the console's message for a refused line, without bells and line end; '' otherwise")
      .def_property_readonly(
          fieldName(Field::note),
          [](const Line& l) -> py::object {
            // The note is not stored but worked out anew from the input at each read. None has two
            // causes: the line was not refused, or its refusal has no note.
            if (l.outcome.kind != tfo::LineKind::refused) return py::none();
            const std::string note = tfo::refusalNote(textOf(l.input).bytes);
            if (note.empty()) return py::none();
            // It may quote bytes of the line that are no UTF-8: as the records write them.
            std::string text;
            tfo::appendRecordText(&text, note);
            return py::str(text);
          },
          "what the refused place accepts, as the console's note says it; None without one")
      .def_property_readonly(
          fieldName(Field::ignored),
          [](const Line& l) {
            const tfo::LineOutcome& read = l.outcome;  // its views point into l.input
            // A label takes precedence: when there is one, the result is an empty value of the
            // input's type, and the words appear under label alone.
            return likeInput(l, read.label.empty() ? read.ignored : std::string_view());
          },
          "the words after the pair's items that the console ignores, as its records give "
          "them: empty when there are none and when they are a label")
      .def_property_readonly(
          fieldName(Field::label),
          [](const Line& l) -> py::object {
            const std::string_view label = l.outcome.label;
            return label.empty() ? py::none() : likeInput(l, label);
          },
          "the words after a '#' that follows the pair's items, without the blanks after it; "
          "None without them");
  sideFields(line, true);
  sideFields(line, false);
  line.def("__repr__",
           [](const Line& l) {
             return "tfo.Line(" + quoted(lineInput(l)) + ", line_kind='" +
                    std::string(tfo::lineKindId(l.outcome.kind)) + "'" +
                    (l.outcome.refusal != tfo::Refusal::none
                         ? ", refusal='" + std::string(tfo::refusalId(l.outcome.refusal)) + "'"
                         : std::string()) +
                    ")";
           })
      .def("__eq__",
           [](const Line& a, const py::object& other) -> py::object {
             // NotImplemented rather than False leaves the other operand its say; when neither
             // side knows the other, Python falls back to identity, so comparing a line with 5
             // gives False and no error.
             if (!py::isinstance<Line>(other))
               return py::reinterpret_borrow<py::object>(Py_NotImplemented);
             const Line& b = other.cast<const Line&>();
             // A Decision passes the isinstance test above, being a Line too, so it is excluded
             // here: a line never equals the decision made from it. The inputs compare as Python
             // objects, so b"x" and "x" differ.
             return py::bool_(py::isinstance<Decision>(other) == false &&
                              lineInput(a).equal(lineInput(b)) && a.outcome.kind == b.outcome.kind);
           })
      .def("__hash__", [](const Line& l) { return py::hash(lineInput(l)); });

  // Line must be registered before this, as pybind11 needs the base class to be known.
  py::class_<Decision, Line> decision(m, "Decision", R"(A pair decided, as the console decides it.

Made by decide() and decide_many(); immutable. Beside the fields of its
line: verdict (the identifier), kind (a tfo.Kind), text (the verdict as
printed after "==> "), verdict_line (on one line), iACS, oACS and cSCS in the
input's notation (None for pairs without a table) and as mode names
(iACS_modes, ...), table (the result table as printed) and explain().)");
  decision
      .def_property_readonly(
          fieldName(Field::verdict),
          [](const Decision& d) { return std::string(tfo::verdictId(d.verdict)); },
          "the verdict's stable identifier, such as 'amr_fr_hr_matching'")
      .def_property_readonly(
          fieldName(Field::kind),
          [enums](const Decision& d) {
            return enums.kind(std::string(tfo::verdictKindId(tfo::verdictKind(d.verdict))));
          },
          "the kind of the verdict, a tfo.Kind")
      .def_property_readonly(
          fieldName(Field::text),
          [](const Decision& d) { return std::string(tfo::verdictText(d.verdict)); },
          "the verdict exactly as the console prints it after '==> '")
      .def_property_readonly(
          fieldName(Field::verdictLine),
          [](const Decision& d) { return tfo::verdictLine(d.verdict); }, "the verdict on one line")
      .def_property_readonly(
          "table",
          [](const Decision& d) {
            // Decides the stored pair again, which relies on a decided pair giving the same table
            // as the first time. The text is copied before the temporary decision is gone.
            return std::string(tfo::decidePair(d.outcome.pair).tableText());
          },
          "the result table as the console prints it; '' for pairs without one");
  for (const Field set : {Field::iAcs, Field::oAcs, Field::cScs}) {
    const char* name = fieldName(set);
    // Captures the loop's field by value, since the getters outlive the loop.
    const auto value = [set](const Decision& d) {
      const tfo::TfoConfig& c = d.outcome.pair;
      return set == Field::iAcs ? c.iACS : set == Field::oAcs ? c.oACS : c.cSCS;
    };
    decision.def_property_readonly(
        name,
        [value](const Decision& d) -> py::object {
          if (!d.hasTable) return py::none();
          // The local side's codec type sets the notation for all three computed sets.
          return py::str(tfo::setNotation(value(d), isWideband(d.outcome.pair.l_Type)));
        },
        "a computed set in the input's notation; None for pairs without a table");
    decision.def_property_readonly(
        (std::string(name) + "_modes").c_str(),
        [value](const Decision& d) -> py::object {
          if (!d.hasTable) return py::none();
          return modeNames(value(d), isWideband(d.outcome.pair.l_Type));
        },
        "a computed set's modes by name, highest first; None for pairs without a table");
  }
  decision
      .def(
          "explain",
          [](const Decision& d) {
            tfo::DecisionTrace trace;
            // Run only for its trace, so the decision itself is dropped.
            static_cast<void>(tfo::decidePair(d.outcome.pair, &trace));
            py::list steps;
            for (const tfo::TraceStep& step : trace.steps)
              steps.append(std::string(2 * static_cast<std::size_t>(step.depth), ' ') + step.text);
            return steps;
          },
          "How the verdict came about: the steps of the decision, one line each, "
          "indented by two blanks a level, as tfo-explain prints them.")
      .def("__repr__",
           [](const Decision& d) {
             return "tfo.Decision(" + quoted(lineInput(d)) + ", verdict='" +
                    std::string(tfo::verdictId(d.verdict)) + "')";
           })
      .def("__eq__",
           [](const Decision& a, const py::object& other) -> py::object {
             if (!py::isinstance<Decision>(other))
               return py::reinterpret_borrow<py::object>(Py_NotImplemented);
             // Two decisions are equal when input and verdict agree. This class needs its own
             // __hash__ below, because a class that defines __eq__ does not keep the inherited
             // one; it hashes the input alone, so equal decisions hash alike.
             const Decision& b = other.cast<const Decision&>();
             return py::bool_(lineInput(a).equal(lineInput(b)) && a.verdict == b.verdict);
           })
      .def("__hash__", [](const Decision& d) { return py::hash(lineInput(d)); });
}

}  // namespace tfopy
