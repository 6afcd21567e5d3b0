// SPDX-License-Identifier: Apache-2.0
// What the parts of the Python module's native part share: the objects of
// a line and a decision, the module's enumerations, and the helpers that
// more than one part uses. Each part (lines.cpp, suggestions.cpp, calls.cpp,
// network.cpp, frames.cpp) binds one kind of thing; tfo_module.cpp makes the
// module from them.
#pragma once

#include <pybind11/pybind11.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "line_text.h"
#include "tfo/network.h"
#include "tfo/tfo.h"

namespace tfopy {

// A record's field, and its name as the module's attributes and columns
// take it (the library's constant, which ends in a NUL).
using Field = tfo::RecordField;
inline const char* fieldName(Field field) { return tfo::recordFieldName(field).data(); }
inline const char* fieldName(tfo::SuggestionField field) {
  return tfo::suggestionFieldName(field).data();
}

// The module's enumerations, Python enums whose values are the records'
// words; the str ones compare equal to their words.
struct Enums {
  py::object kind, lineKind, side, recordFormat;
};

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

// Whether sets of the type are AMR-WB's: five modes, 23.85 first.
inline bool isWideband(tfo::CodecType type) { return tfo::familyOf(type) == tfo::Family::amrWb; }

// The line that a text gives, as the console reads it after its prompt.
Line readText(const Text& text);
// A tfo.Line as given, or read from the text given.
Line lineOf(const py::object& item);
// The line decided, or nothing when it is no pair.
std::optional<Decision> decided(const Line& line);
// Bytes of the line given back in the input's type: bytes, or str (bytes
// that are no UTF-8 kept by surrogateescape).
py::object likeInput(const Line& line, std::string_view bytes);
// The line as given, without its line end.
py::object lineInput(const Line& line);
inline std::string quoted(const py::object& text) { return py::repr(text); }

// The bindings of each part.
void defineLines(py::module_& m, const Enums& enums);
void defineSuggestions(py::module_& m, const Enums& enums);
void defineCalls(py::module_& m, const Enums& enums);
void defineNetwork(py::module_& m);
// Raises ValueError for a negative limit.
std::size_t checkedLimit(const py::object& limit);

}  // namespace tfopy
