// SPDX-License-Identifier: Apache-2.0
// The Python module's native part (tfo._tfo): lines read, pairs decided and
// changes suggested through the library's public calls, each result a small
// immutable object whose fields are worked out when they are read; made here
// from its parts (binding.h says which). The Python part (tfo/__init__.py)
// adds the errors and the records.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "binding.h"
#include "frames.h"

namespace {

// Calls Python's Enum through its functional form, with a list of (NAME, value) pairs, then sets
// the class as a module attribute and returns it. The order of values becomes the order of
// iteration, which memberOf also uses when it lists the choices in an error.
py::object makeEnum(py::module_& m, const char* name, const std::vector<std::string>& values,
                    bool text, const char* doc) {
  py::list members;
  for (const std::string& value : values) {
    std::string member = value;
    // The member's name is its value in capitals, so "local" gives LOCAL. The cast to unsigned
    // char is needed because toupper is undefined for a negative char.
    for (char& c : member) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    members.append(py::make_tuple(member, value));
  }
  py::dict options;
  // Without this, Enum would have to guess the module from the calling frame. Pickle looks a class
  // up by its module and qualified name, so the public package is named here and not the native
  // part.
  options["module"] = "tfo";
  // The str base is what makes a member compare equal to its plain word. With text false the
  // option is left out and a member equals only itself.
  if (text) options["type"] = py::module_::import("builtins").attr("str");
  py::object made = py::module_::import("enum").attr("Enum")(name, members, **options);
  made.attr("__doc__") = doc;
  made.attr("__qualname__") = name;
  m.attr(name) = made;
  return made;
}

}  // namespace

PYBIND11_MODULE(_tfo, m) {
  m.doc() = "The native part of the tfo module; import tfo instead.";

  std::vector<std::string> kindIds, lineKindIds;
  for (int k = 0; k < tfo::verdictKindCount; ++k)
    kindIds.emplace_back(tfo::verdictKindId(static_cast<tfo::VerdictKind>(k)));
  for (int k = 0; k < tfo::lineKindCount; ++k)
    lineKindIds.emplace_back(tfo::lineKindId(static_cast<tfo::LineKind>(k)));
  const tfopy::Enums enums{
      makeEnum(m, "Kind", kindIds, false,
               "What a verdict means for the call; the value is the record's kind."),
      makeEnum(m, "LineKind", lineKindIds, true,
               "What a line is; the value (a str) is the word the records use."),
      makeEnum(m, "Side", {"local", "distant", "both"}, true,
               "The side or sides of a pair that a suggestion may change."),
      makeEnum(m, "RecordFormat", {"text", "csv", "json"}, true,
               "How a console run writes what it decides: as the console, or as records."),
  };

  tfopy::defineLines(m, enums);
  tfopy::defineSuggestions(m, enums);
  tfopy::defineCalls(m, enums);
  tfopy::defineNetwork(m);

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
  py::list fields;  // a line's record, as tfo --format=json writes it (tfo-explain's trace aside)
  for (int f = 0; f < tfo::recordFieldCount; ++f) {
    const auto field = static_cast<tfo::RecordField>(f);
    if (field != tfo::RecordField::trace) fields.append(std::string(tfo::recordFieldName(field)));
  }
  m.attr("RECORD_FIELDS") = py::tuple(fields);
  // For the notebook's tables (tfo/_html.py): each kind of verdict and of
  // line in words by its id, and the modes whose marks a record's set
  // holds, highest first, by its length.
  py::dict kindWords;
  for (int k = 0; k < tfo::verdictKindCount; ++k) {
    const auto kind = static_cast<tfo::VerdictKind>(k);
    kindWords[py::str(std::string(tfo::verdictKindId(kind)))] =
        std::string(tfo::verdictKindWords(kind));
  }
  for (int k = 0; k < tfo::lineKindCount; ++k) {
    const auto kind = static_cast<tfo::LineKind>(k);
    kindWords[py::str(std::string(tfo::lineKindId(kind)))] = std::string(tfo::lineKindWords(kind));
  }
  m.attr("_KIND_WORDS") = kindWords;
  py::dict setModes;
  for (const bool wideband : {false, true}) {
    py::list names;
    for (int bit = tfo::setModeCount(wideband) - 1; bit >= 0; --bit)
      names.append(std::string(tfo::modeNameOf(bit, wideband)));
    setModes[py::int_(tfo::setModeCount(wideband))] = py::tuple(names);
  }
  m.attr("_SET_MODES") = setModes;
  m.attr("__version__") = std::string(tfo::version());
  defineRecordColumns(m);
}
