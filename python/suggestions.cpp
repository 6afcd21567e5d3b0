// SPDX-License-Identifier: Apache-2.0
// The object of a suggested change (tfo.Suggestion).
#include <pybind11/pybind11.h>

#include <string>

#include "binding.h"

namespace tfopy {

// Registers the Python class through which a suggestion is read: each property is a getter that
// works out its value from the C++ object when asked. Most names come from fieldName, so
// attributes and record fields share one spelling. The module must make its enums before this
// call, as the kind getter hands out their members.
void defineSuggestions(py::module_& m, const Enums& enums) {
  // No init is bound, so Python code cannot construct one; objects come only from C++.
  py::class_<tfo::Suggestion>(m, "Suggestion",
                              "One change of the pair that gives a better verdict; immutable.")
      .def_property_readonly(
          "line", [](const tfo::Suggestion& s) { return s.line; },
          "the console line that gives the changed pair")
      .def_property_readonly(
          fieldName(tfo::SuggestionField::changed),
          [](const tfo::Suggestion& s) { return s.changed; }, "what changed, in words")
      .def_property_readonly(
          fieldName(tfo::SuggestionField::changes),
          [](const tfo::Suggestion& s) { return s.changes; },
          "modes added or removed, OM flips and numbers changed, over both sides")
      .def_property_readonly(
          fieldName(tfo::SuggestionField::sidesChanged),
          [](const tfo::Suggestion& s) { return s.sidesChanged; }, "1 or 2")
      .def_property_readonly(
          fieldName(Field::verdict),
          [](const tfo::Suggestion& s) { return std::string(tfo::verdictId(s.verdict)); },
          "the changed pair's verdict identifier")
      .def_property_readonly(
          fieldName(Field::kind),
          [enums](const tfo::Suggestion& s) {
            // The lambda holds its own copy of enums because it outlives this call. Kind has no
            // str base, so a bare identifier would not compare equal to its member.
            return enums.kind(std::string(tfo::verdictKindId(tfo::verdictKind(s.verdict))));
          },
          "the kind of the changed pair's verdict, a tfo.Kind")
      .def_property_readonly(
          fieldName(Field::verdictLine),
          [](const tfo::Suggestion& s) { return tfo::verdictLine(s.verdict); },
          "the changed pair's verdict on one line")
      .def("__repr__",
           [](const tfo::Suggestion& s) {
             return "tfo.Suggestion(" + quoted(py::str(s.line)) +
                    ", changed=" + quoted(py::str(s.changed)) + ", verdict='" +
                    std::string(tfo::verdictId(s.verdict)) + "')";
           })
      .def("__eq__",
           [](const tfo::Suggestion& a, const tfo::Suggestion& b) {
             // The hash below uses the line alone: equal objects have equal lines, so they hash
             // alike, while two that differ only in verdict merely collide.
             return a.line == b.line && a.verdict == b.verdict && a.changed == b.changed;
           })
      .def("__hash__", [](const tfo::Suggestion& s) { return py::hash(py::str(s.line)); });
}

}  // namespace tfopy
