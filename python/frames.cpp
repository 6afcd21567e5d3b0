// SPDX-License-Identifier: Apache-2.0
// The records of a run over many lines as columns: the lines joined into one
// script, a console record run over it without the interpreter's lock, each
// record's fields kept as small codes (a set, a type, a verdict are each one
// of a few hundred values) and its texts as places in the script; Python
// objects are made only for the texts, at the end.
#include "frames.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "binding.h"
#include "line_text.h"
#include "tfo/tfo.h"

namespace {

// A text of a record: in the run's script, or in the sink's own copy.
struct TextAt {
  std::size_t offset;
  std::uint32_t size;
  bool copied;
};

// A text of only some records, by its record's row.
struct SparseText {
  std::size_t row;
  TextAt text;
};

constexpr int amrSetCodes = 256;  // then the 32 AMR-WB sets

std::int16_t setCode(tfo::ModeSet set, bool wideband) {
  return static_cast<std::int16_t>(wideband ? amrSetCodes + (set & tfo::wbAllModes) : set);
}

template <class Number>
py::bytes bytesOfColumn(const std::vector<Number>& column) {
  return py::bytes(reinterpret_cast<const char*>(column.data()), column.size() * sizeof(Number));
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

// The fields of the records in columns, as the run hands them over.
class ColumnSink final : public tfo::RecordSink {
 public:
  // Room for about the rows expected: each vector grows once, if at all.
  ColumnSink(std::string_view script, std::size_t rows) : script_(script) {
    for (auto* column : {&line_, &column_}) column->reserve(rows);
    for (auto* column : {&message_, &refusal_, &verdict_, &kind_}) column->reserve(rows);
    accepted_.reserve(rows);
    input_.reserve(rows);
    for (SideColumns& c : sides_) {
      for (auto* column : {&c.type, &c.om}) column->reserve(rows);
      for (auto* column : {&c.number, &c.macs}) column->reserve(rows);
      for (auto* column : {&c.numberNull, &c.macsNull}) column->reserve(rows);
      for (auto* column : {&c.acs, &c.scs}) column->reserve(rows);
    }
    for (auto& column : computed_) column.reserve(rows);
  }

  void take(const tfo::RunRecord& r) override {
    const std::size_t row = line_.size();
    line_.push_back(r.line);
    column_.push_back(r.column);
    accepted_.push_back(r.pair != nullptr);
    message_.push_back(static_cast<std::int8_t>(r.refusal));
    refusal_.push_back(r.pair == nullptr ? static_cast<std::int8_t>(static_cast<int>(r.refusal) - 1)
                                         : std::int8_t{-1});
    input_.push_back(place(r.input));
    if (!r.ignored.empty()) ignored_.push_back({row, place(r.ignored)});
    if (!r.label.empty()) label_.push_back({row, place(r.label)});
    if (!r.note.empty()) note_.push_back({row, place(r.note)});
    for (int s = 0; s < 2; ++s) takeSide(r, s);
    const bool decided = r.pair != nullptr;
    verdict_.push_back(decided ? static_cast<std::int8_t>(r.verdict) : std::int8_t{-1});
    kind_.push_back(decided ? static_cast<std::int8_t>(tfo::verdictKind(r.verdict))
                            : std::int8_t{tfo::verdictKindCount});  // refused
    const bool sets = decided && r.computedSets;
    const bool wide = sets && tfopy::isWideband(r.pair->l_Type);
    computed_[0].push_back(sets ? setCode(r.pair->iACS, wide) : std::int16_t{-1});
    computed_[1].push_back(sets ? setCode(r.pair->oACS, wide) : std::int16_t{-1});
    computed_[2].push_back(sets ? setCode(r.pair->cSCS, wide) : std::int16_t{-1});
  }

  std::size_t rows() const { return line_.size(); }

  // The columns, for the Python part to make arrays of: each a tuple of its
  // form ("codes", "int", "nullable", "bool", "object" or "sparse"), then
  // its data.
  py::dict columns(const Categories& named, const std::vector<py::object>& items,
                   const std::vector<std::uint8_t>& whole,
                   const std::vector<std::size_t>& starts) const;

 private:
  struct SideColumns {
    std::vector<std::int8_t> type, om;
    std::vector<std::int32_t> number, macs;  // with their nulls beside them
    std::vector<std::uint8_t> numberNull, macsNull;
    std::vector<std::int16_t> acs, scs;
  };

  TextAt place(std::string_view text) {
    const char* begin = script_.data();
    if (text.data() >= begin && text.data() + text.size() <= begin + script_.size())
      return {static_cast<std::size_t>(text.data() - begin),
              static_cast<std::uint32_t>(text.size()), false};
    const std::size_t at = copies_.size();
    copies_.append(text);
    return {at, static_cast<std::uint32_t>(text.size()), true};
  }

  void takeSide(const tfo::RunRecord& r, int s) {
    SideColumns& c = sides_[s];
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

  std::string_view bytesOf(const TextAt& t) const {
    return (t.copied ? std::string_view(copies_) : script_).substr(t.offset, t.size);
  }
  py::object textObject(const TextAt& t) const;
  py::tuple sparse(const std::vector<SparseText>& texts, const py::object& otherwise) const;

  std::string_view script_;
  std::string copies_;
  std::vector<std::int64_t> line_, column_;
  std::vector<std::uint8_t> accepted_;
  std::vector<std::int8_t> message_, refusal_, verdict_, kind_;
  std::vector<TextAt> input_;
  std::vector<SparseText> ignored_, label_, note_;
  SideColumns sides_[2];
  std::vector<std::int16_t> computed_[3];
};

// A text as the records write it: valid UTF-8, a byte that is none U+FFFD.
py::object ColumnSink::textObject(const TextAt& t) const {
  const std::string_view bytes = bytesOf(t);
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

// A column of texts that only some records have: the rows that have one,
// and their texts; the Python part fills in the rest.
py::tuple ColumnSink::sparse(const std::vector<SparseText>& texts,
                             const py::object& otherwise) const {
  std::vector<std::int64_t> rows;
  rows.reserve(texts.size());
  py::list values(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    rows.push_back(static_cast<std::int64_t>(texts[i].row));
    PyList_SET_ITEM(values.ptr(), static_cast<Py_ssize_t>(i),
                    textObject(texts[i].text).release().ptr());
  }
  return py::make_tuple("sparse", bytesOfColumn(rows), "q", values, otherwise);
}

template <class Number>
py::tuple codes(const std::vector<Number>& column, const py::tuple& categories) {
  return py::make_tuple("codes", bytesOfColumn(column), sizeof(Number) == 1 ? "b" : "h",
                        categories);
}

py::dict ColumnSink::columns(const Categories& named, const std::vector<py::object>& items,
                             const std::vector<std::uint8_t>& whole,
                             const std::vector<std::size_t>& starts) const {
  py::list input(rows());
  for (std::size_t row = 0; row < rows(); ++row) {
    const TextAt& t = input_[row];
    // A line given as valid str and read whole is its own input: no new object.
    const std::size_t item = static_cast<std::size_t>(line_[row] - 1);
    const bool itself = !t.copied && item < items.size() && whole[item] != 0 &&
                        starts[item] == t.offset && starts[item + 1] - 1 == t.offset + t.size;
    py::object text = itself ? items[item] : textObject(t);
    PyList_SET_ITEM(input.ptr(), static_cast<Py_ssize_t>(row), text.release().ptr());
  }
  py::dict columns;
  const auto number = [](const std::vector<std::int64_t>& column) {
    return py::make_tuple("int", bytesOfColumn(column), "q");
  };
  const auto nullable = [](const std::vector<std::int32_t>& column,
                           const std::vector<std::uint8_t>& nulls) {
    return py::make_tuple("nullable", bytesOfColumn(column), "i", bytesOfColumn(nulls));
  };
  columns["line"] = number(line_);
  columns["input"] = py::make_tuple("object", input);
  columns["accepted"] = py::make_tuple("bool", bytesOfColumn(accepted_), "B");
  columns["message"] = codes(message_, named.messages);
  columns["ignored"] = sparse(ignored_, py::str(""));
  static constexpr const char* prefixes[] = {"l_", "d_"};
  for (int s = 0; s < 2; ++s) {
    const SideColumns& c = sides_[s];
    const std::string p = prefixes[s];
    columns[py::str(p + "type")] = codes(c.type, named.types);
    columns[py::str(p + "number")] = nullable(c.number, c.numberNull);
    columns[py::str(p + "acs")] = codes(c.acs, named.sets);
    columns[py::str(p + "scs")] = codes(c.scs, named.sets);
    columns[py::str(p + "macs")] = nullable(c.macs, c.macsNull);
    columns[py::str(p + "om")] = codes(c.om, named.oms);
  }
  columns["verdict"] = codes(verdict_, named.verdicts);
  columns["kind"] = codes(kind_, named.kinds);
  columns["text"] = codes(verdict_, named.texts);
  columns["iACS"] = codes(computed_[0], named.sets);
  columns["oACS"] = codes(computed_[1], named.sets);
  columns["cSCS"] = codes(computed_[2], named.sets);
  columns["refusal"] = codes(refusal_, named.refusals);
  columns["verdict_line"] = codes(verdict_, named.verdictLines);
  columns["column"] = number(column_);
  columns["label"] = sparse(label_, py::none());
  columns["note"] = sparse(note_, py::none());
  return columns;
}

}  // namespace

void defineRecordColumns(py::module_& m) {
  m.def(
      "record_columns",
      // The categories made once, owned by the function and so by the module.
      [named = categories()](const py::object& lines, bool records) {
        // The lines (or a text of records) kept, with where each starts in the script.
        std::vector<py::object> items;
        std::vector<std::uint8_t> whole;  // a str given whole and valid, its own input
        std::vector<std::size_t> starts{0};
        std::string script;
        if (records) {
          script = textOf(lines).bytes;
        } else {
          std::vector<std::string_view> bytes;
          for (const py::handle item : lines) {
            const Text text = oneLine(textOf(item));
            std::string_view b = text.bytes;
            const bool ends = !b.empty() && b.back() == '\n';
            if (ends) b.remove_suffix(1);
            whole.push_back(!ends && PyUnicode_Check(item.ptr()) && text.owner.is(item) ? 1 : 0);
            items.push_back(py::reinterpret_borrow<py::object>(item));
            bytes.push_back(b);
            starts.push_back(starts.back() + b.size() + 1);
            if (!text.owner.is(item)) items.back() = text.owner;  // keeps its bytes alive
          }
          py::gil_scoped_release unlocked;
          script.resize(starts.back());
          for (std::size_t i = 0; i < bytes.size(); ++i) {
            std::memcpy(script.data() + starts[i], bytes[i].data(), bytes[i].size());
            script[starts[i + 1] - 1] = '\n';
          }
        }
        ColumnSink sink(script, records ? 0 : items.size());
        int status;
        {
          py::gil_scoped_release unlocked;
          tfo::ConsoleOptions options;
          if (records) options.inputFormat = tfo::RecordFormat::json;
          std::string messages;
          status = tfo::runConsoleRecords(script, &sink, &messages, options);
        }
        return py::make_tuple(sink.columns(named, items, whole, starts), sink.rows(), status);
      },
      py::arg("lines"), py::arg("records"),
      "The records of the lines read as one script (or of a text of JSON records), as "
      "columns: a dict of field name to (form, data, ...).");
}
