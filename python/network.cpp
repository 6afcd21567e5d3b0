// SPDX-License-Identifier: Apache-2.0
// The module's call for a network's report, as columns that the Python part
// makes frames of: the pairs' as record_columns gives a run's (each pair's
// record handed on as the report makes it, none kept), with their names and
// calls; the summary; and the changes, steps and names from the report's
// own values, each field under the name network.h gives it.
#include <pybind11/pybind11.h>

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "binding.h"
#include "frames.h"

namespace tfopy {

namespace {

using Field = tfo::NetworkChangeField;
using Summary = tfo::NetworkSummaryField;

template <class Number>
py::bytes bytesOf(const std::vector<Number>& column) {
  return py::bytes(reinterpret_cast<const char*>(column.data()), column.size() * sizeof(Number));
}

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) (text.empty() ? text : text += ' ') += name;
  return text;
}

// The pairs' own fields beside their records: their configurations (codes of
// the configurations' names) and calls.
class PairColumns final : public tfo::NetworkPairSink {
 public:
  // Where each pair's record goes on to.
  void handTo(tfo::RecordSink* records) { records_ = records; }
  void take(const tfo::RunRecord& record, const tfo::NetworkPair& pair) override {
    records_->take(record);
    local_.push_back(static_cast<std::int32_t>(pair.local));
    distant_.push_back(static_cast<std::int32_t>(pair.distant));
    calls_.push_back(pair.calls.value());
  }
  void addTo(py::dict* columns, const tfo::NetworkReport& report) const {
    py::tuple names(report.configurations.size());
    for (std::size_t c = 0; c < report.configurations.size(); ++c)
      names[c] = py::str(joined(report.configurations[c].names));
    (*columns)[py::str(field(0))] = py::make_tuple("codes", bytesOf(local_), "i", names);
    (*columns)[py::str(field(1))] = py::make_tuple("codes", bytesOf(distant_), "i", names);
    (*columns)[py::str(field(2))] = py::make_tuple("float", bytesOf(calls_), "d");
  }

 private:
  static std::string field(std::size_t i) { return std::string(tfo::networkPairFields[i]); }
  tfo::RecordSink* records_ = nullptr;
  std::vector<std::int32_t> local_, distant_;
  std::vector<double> calls_;
};

// Columns of a few rows, built field by field in the records' order: each a
// tuple of its form and data, as record_columns gives them. A field's value
// of a row is optional: a number (a nullable integer), calls (a float, NaN
// for none: the value the records' decimal gives) or a text (None for none).
class SmallColumns {
 public:
  explicit SmallColumns(std::size_t rows) : rows_(rows) {}
  template <class Value>
  void add(std::string_view name, const Value& value) {
    using Kept = typename std::invoke_result_t<Value, std::size_t>::value_type;
    py::tuple column;
    if constexpr (std::is_same_v<Kept, std::string>) {
      py::list texts(rows_);
      for (std::size_t row = 0; row < rows_; ++row) {
        const std::optional<std::string> v = value(row);
        texts[row] = v.has_value() ? py::object(py::str(*v)) : py::object(py::none());
      }
      column = py::make_tuple("object", texts);
    } else if constexpr (std::is_same_v<Kept, tfo::Calls>) {
      std::vector<double> floats(rows_, std::numeric_limits<double>::quiet_NaN());
      for (std::size_t row = 0; row < rows_; ++row) {
        if (const std::optional<tfo::Calls> v = value(row)) floats[row] = v->value();
      }
      column = py::make_tuple("float", bytesOf(floats), "d");
    } else {
      std::vector<std::int64_t> numbers(rows_);
      std::vector<std::uint8_t> nulls(rows_, 1);
      for (std::size_t row = 0; row < rows_; ++row) {
        if (const std::optional<Kept> v = value(row)) numbers[row] = *v, nulls[row] = 0;
      }
      column = py::make_tuple("nullable", bytesOf(numbers), "q", bytesOf(nulls));
    }
    columns_[py::str(std::string(name))] = column;
  }
  py::tuple made() const { return py::make_tuple(columns_, rows_); }

 private:
  std::size_t rows_;
  py::dict columns_;
};

template <class Value>
std::optional<Value> some(Value value) {
  return value;
}

// The fields of a change after its rank, name, names and from; none where
// change(row) is null (a name without one).
template <class Change>
void addChange(SmallColumns* c, const Change& change) {
  const auto field = [&](Field name, auto member) {
    c->add(tfo::networkChangeFieldName(name), [&](std::size_t row) {
      const tfo::NetworkChange* of = change(row);
      return of != nullptr ? some(of->*member) : std::nullopt;
    });
  };
  field(Field::to, &tfo::NetworkChange::to);
  field(Field::change, &tfo::NetworkChange::changed);
  field(Field::changes, &tfo::NetworkChange::changes);
  field(Field::tfoGained, &tfo::NetworkChange::tfoGained);
  field(Field::immediateGained, &tfo::NetworkChange::immediateGained);
  field(Field::mismatchGained, &tfo::NetworkChange::mismatchGained);
  field(Field::callingPairsGained, &tfo::NetworkChange::callingPairsGained);
  field(Field::pairLine, &tfo::NetworkChange::pairLine);
}

// The calls of each kind and with TFO, under the summary's names.
template <class Kinds, class Tfo>
void addKinds(SmallColumns* c, const Kinds& kinds, const Tfo& tfo) {
  for (std::size_t k = 0; k < tfo::verdictKindCount; ++k)
    c->add(tfo::networkSummaryFieldName(Summary::callsOfKind, k),
           [&](std::size_t row) { return some(kinds(row)[k]); });
  c->add(tfo::networkSummaryFieldName(Summary::tfoCalls),
         [&](std::size_t row) { return some(tfo(row)); });
}

// The best changes or the greedy sequence: a row each, ranked from 1, with
// the network's calls after it.
py::tuple changeColumns(const std::vector<tfo::NetworkChange>& changes) {
  constexpr auto f = tfo::networkChangeFieldName;
  SmallColumns c(changes.size());
  c.add(f(Field::rank), [](std::size_t row) { return some<std::int64_t>(row + 1); });
  c.add(f(Field::name), [&](std::size_t row) { return some(changes[row].name); });
  c.add(f(Field::names), [&](std::size_t row) { return some(joined(changes[row].names)); });
  c.add(f(Field::from), [&](std::size_t row) { return some(changes[row].from); });
  addChange(&c, [&](std::size_t row) { return &changes[row]; });
  addKinds(
      &c, [&](std::size_t row) { return changes[row].callsAfter; },
      [&](std::size_t row) { return changes[row].tfoAfter; });
  return c.made();
}

// Every name, those that lose most first: its calls, its best change alone
// (none where it has none), its calls by kind, with TFO and lost.
py::tuple nameColumns(const std::vector<tfo::NetworkName>& names) {
  constexpr auto f = tfo::networkChangeFieldName;
  SmallColumns c(names.size());
  c.add(tfo::networkPairFields[2], [&](std::size_t row) { return some(names[row].calls); });
  c.add(f(Field::rank), [](std::size_t row) { return some<std::int64_t>(row + 1); });
  c.add(f(Field::name), [&](std::size_t row) { return some(names[row].name); });
  c.add(f(Field::names), [&](std::size_t row) {
    const tfo::NetworkName& name = names[row];
    return some(name.hasChange ? joined(name.change.names) : name.name);
  });
  c.add(f(Field::from), [&](std::size_t row) { return some(names[row].items); });
  addChange(&c,
            [&](std::size_t row) { return names[row].hasChange ? &names[row].change : nullptr; });
  const auto kinds = [&](std::size_t row) { return names[row].callsOfKind; };
  addKinds(&c, kinds, [&](std::size_t row) {
    return tfo::Calls{kinds(row)[0].millionths + kinds(row)[1].millionths};
  });
  c.add(tfo::networkNameFields[0], [&](std::size_t row) { return some(names[row].lost); });
  return c.made();
}

// The summary, as its record gives it: counts as int, calls as float.
py::dict summaryOf(const tfo::NetworkReport& report) {
  const auto count = static_cast<long>(report.configurations.size());
  py::dict summary;
  const auto put = [&](std::string_view name, py::object value) {
    summary[py::str(std::string(name))] = std::move(value);
  };
  put(tfo::networkPairFields[2], py::float_(report.calls.value()));
  using tfo::networkSummaryFieldName;
  put(networkSummaryFieldName(Summary::configurations), py::int_(static_cast<long>(report.named)));
  put(networkSummaryFieldName(Summary::distinct), py::int_(count));
  put(networkSummaryFieldName(Summary::pairs), py::int_(count * count));
  for (std::size_t k = 0; k < tfo::verdictKindCount; ++k)
    put(networkSummaryFieldName(Summary::pairsOfKind, k), py::int_(report.pairsOfKind[k]));
  for (std::size_t k = 0; k < tfo::verdictKindCount; ++k)
    put(networkSummaryFieldName(Summary::callsOfKind, k),
        py::float_(report.callsOfKind[k].value()));
  put(networkSummaryFieldName(Summary::tfoCalls), py::float_(report.tfoCalls.value()));
  return summary;
}

}  // namespace

void defineNetwork(py::module_& m) {
  m.def(
      "network_columns",
      [](const py::object& inventory, const py::object& traffic, const py::object& limit,
         long jobs) {
        const Text inventoryText = textOf(inventory, "the inventory");
        const Text trafficText = traffic.is_none() ? Text{} : textOf(traffic, "the traffic");
        tfo::NetworkOptions options;
        options.limit = checkedLimit(limit);
        if (jobs < 1 || jobs > 256)
          throw py::value_error("jobs is 1 to 256, not " + std::to_string(jobs));
        options.jobs = static_cast<unsigned>(jobs);
        tfo::NetworkReport report;
        {
          py::gil_scoped_release unlocked;
          report = tfo::networkReport(inventoryText.bytes, "<inventory>", trafficText.bytes,
                                      traffic.is_none() ? "" : "<traffic>", options);
        }
        PairColumns pairs;
        auto [columns, rows] = recordColumnsOf([&](tfo::RecordSink* records) {
          pairs.handTo(records);
          tfo::networkPairRecords(report, "<inventory>", &pairs);
        });
        pairs.addTo(&columns, report);
        return py::make_tuple(py::make_tuple(columns, rows), summaryOf(report),
                              changeColumns(report.best), changeColumns(report.greedy),
                              nameColumns(report.names), py::bytes(report.messages), report.faulty);
      },
      py::arg("inventory"), py::arg("traffic") = py::none(), py::arg("limit") = 5,
      py::arg("jobs") = 1,
      "The report of tfo --network for the inventory's text (and the traffic's) as columns: "
      "(the pairs' columns and rows, the summary, the changes', the steps' and the names' "
      "columns and rows, the messages, whether a line was bad).");
}

}  // namespace tfopy
