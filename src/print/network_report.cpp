// SPDX-License-Identifier: Apache-2.0
// The network's report: its configurations, the grid of kinds, the counts
// and shares, and the changes, in words; or the same as records, a pair's
// record holding the fields of its console line's own record.
#include "print/network_report.h"

#include <condition_variable>
#include <cstdio>
#include <mutex>

#include "decide/network_search.h"
#include "decide/network_search_threads.h"
#include "decide/pair_classes.h"
#include "decide/tfo_decision.h"
#include "output/shown_text.h"
#include "print/listing.h"
#include "print/notes.h"
#include "print/records.h"

namespace tfo {

namespace {

// What each fault says, and the note under it (for a bad side: the
// console's note for its refused word).
struct FaultWords {
  std::string_view before, after;  // around its value, quoted
  std::string_view note;
};
// Indexed by the numeric value of LineFault in appendFaultMessages(), so entries must stay in that
// enum's order. An entry with an empty first part starts its message with the quoted value; an
// empty note means that the table has none to offer.
constexpr FaultWords faultWords[] = {
    {"the line is no named configuration",
     {},
     "a line is NAME TYPE NUMBER or NAME TYPE ACS SCS MACS OM, then calls=N if it carries other "
     "than 1 call"},
    {{}, " is no name", "a name is letters, digits and -_.:/, and no codec type keyword"},
    {{}, " names a configuration already, at line ", {}},
    {{},
     " is no number of calls",
     "calls are a number of 0 or more with at most 15 significant digits and six decimals, such "
     "as 12 or 0.5, and a network's add up to at most 2000000000000"},
    {"the side is refused", {}, {}},
    {{}, " names no configuration of the inventory", {}},
    {"the pair ", " is given already, at line ", {}},
    {"the row ", {}, {}},
    {"the header row names ", " twice", {}},
    {{},
     " is more than a named configuration holds",
     "a line is NAME TYPE NUMBER or NAME TYPE ACS SCS MACS OM, then calls=N if it carries other "
     "than 1 call"},
    {"the lines end in CR alone: the file is not read",
     {},
     "lines end in LF or CR LF; tr '\\r' '\\n' turns CR line ends into LF"},
    {"the line holds a NUL byte: the file is no text, and is read no further", {}, {}},
    {"the line's calls bring the file's total past 2000000000000",
     {},
     "a network's calls add up to at most 2000000000000"},
};

// A bad side's refusal in words of the side alone, by its local twin.
std::string_view sideRefusalWords(Refusal asLocal) {
  // Only the local refusals are listed: the caller passes the local counterpart for a fault of
  // either side. A refusal without a case of its own falls to the general words at the end.
  switch (asLocal) {
    case Refusal::unknownLocalType: return "unknown codec type";
    case Refusal::localTypeNotAllowed: return "the codec type takes no explicit sets";
    case Refusal::localPreferredNotAllowed:
      return "the codec type takes no such preferred configuration";
    case Refusal::localAcsLength: return "the ACS is not eight characters";
    case Refusal::localScsLength: return "the SCS is not eight characters";
    case Refusal::localMacsOver4: return "the MACS is over 4";
    case Refusal::localMacsRange: return "the MACS is not 1 to 8";
    case Refusal::localOmValue: return "the OM is not y or n";
    case Refusal::localAcsNotWithinScs: return "the ACS is not within the SCS";
    case Refusal::localAcsOverMacs: return "the ACS holds more modes than the MACS";
    case Refusal::localHrTopModes: return "HR_AMR takes neither 12.2 nor 10.2";
    default: return "the side fits neither way of giving a side";
  }
}

// Calls to a millionth, as records give them: "150", "12.5", "0.333333".
std::string decimalText(Calls calls) {
  const std::int64_t value = calls.millionths;
  // The sign is taken off in unsigned arithmetic, since negating the smallest int64 as a signed
  // number would overflow.
  const std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  char text[32];
  std::snprintf(text, sizeof text, "%s%llu.%06llu", value < 0 ? "-" : "",
                static_cast<unsigned long long>(magnitude / 1'000'000),
                static_cast<unsigned long long>(magnitude % 1'000'000));
  // All six decimals are printed and then the zeros at the end removed: 12500000 gives
  // "12.500000", then "12.5". For 150000000 the loop stops at the point, so the zero of "150"
  // itself stays, and the bare point goes next.
  std::string shown(text);
  while (shown.back() == '0') shown.pop_back();
  if (shown.back() == '.') shown.pop_back();
  return shown;
}

// Calls as the text gives them: whole, or to a tenth where they are not.
std::string callsText(Calls calls) {
  const std::int64_t value = calls.millionths;
  // Whole numbers take the exact way, so a decimal in the text tells the reader that the figure is
  // not whole.
  if (value % 1'000'000 == 0) return decimalText(calls);
  const std::uint64_t magnitude =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  // Rounds the magnitude half up to tenths: 12340000 gives 123, shown as "12.3"; 1950000 gives 20,
  // shown as "2.0", which keeps its decimal because the value is not exactly 2.
  const std::uint64_t tenths = (magnitude + 50'000) / 100'000;
  char text[32];
  std::snprintf(text, sizeof text, "%s%llu.%llu", value < 0 ? "-" : "",
                static_cast<unsigned long long>(tenths / 10),
                static_cast<unsigned long long>(tenths % 10));
  return text;
}

// For gains and losses: a negative figure brings its own minus from callsText(), and zero gets a
// plus, "+0".
std::string signedText(Calls calls) {
  std::string text = callsText(calls);
  if (calls.millionths >= 0) text.insert(text.begin(), '+');
  return text;
}

std::string shareText(double part, double whole) {
  // Guards the division: a network without calls, or without pairs, shows a dash. Otherwise 1 of 3
  // shows as "33.3%".
  if (whole <= 0) return "-";
  char text[16];
  std::snprintf(text, sizeof text, "%.1f%%", 100 * part / whole);
  return text;
}
std::string shareText(Calls part, Calls whole) { return shareText(part.value(), whole.value()); }

std::string padded(std::string text, std::size_t width, bool right = false) {
  // Returning here also keeps the unsigned subtraction below from wrapping when the text is wider
  // than the column.
  if (text.size() >= width) return text;
  const std::string pad(width - text.size(), ' ');
  return right ? pad + text : text + pad;
}

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  // Both arms of the conditional are the string itself, so the name is appended in place, after a
  // blank unless the text is still empty.
  for (const std::string& name : names) (text.empty() ? text : text += ' ') += name;
  return text;
}

// A table of text: each column as wide as its widest cell, two blanks apart.
class TextTable {
 public:
  // The columns' headings; those to the right are aligned right.
  TextTable(std::vector<std::string> headings, std::vector<bool> right) : right_(std::move(right)) {
    // The headings become row 0, so they count towards the column widths and are aligned like the
    // cells under them.
    rows_.push_back(std::move(headings));
  }
  void add(std::vector<std::string> row) { rows_.push_back(std::move(row)); }
  void write(Output& out, std::string_view indent) const {
    // Two passes, since no line can be laid out before the widest cell of each column is known.
    // The number of columns is that of right_, so a row may have no more cells than that.
    std::vector<std::size_t> widths(right_.size(), 0);
    for (const auto& row : rows_)
      for (std::size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
    for (const auto& row : rows_) {
      std::string line(indent);
      for (std::size_t i = 0; i < row.size(); ++i) {
        if (i > 0) line += "  ";
        // A last column that is aligned left goes unpadded, so lines have no blanks at the end;
        // one aligned right still needs its blanks in front.
        line += i + 1 == row.size() && !right_[i] ? row[i] : padded(row[i], widths[i], right_[i]);
      }
      out.write(line + '\n');
    }
  }

 private:
  std::vector<bool> right_;
  std::vector<std::vector<std::string>> rows_;
};

// Gives no line end: the list of best changes adds one, while the greedy sequence first adds the
// TFO calls reached after the step.
std::string changeLine(std::size_t rank, const NetworkChange& change) {
  return "  " + std::to_string(rank) + ". " + change.name + ": " + change.from + " -> " +
         change.to + " (" + change.changed + "): " + signedText(change.tfoGained) +
         " calls with TFO, " + signedText(change.immediateGained) + " immediate, " +
         signedText(change.mismatchGained) + " from not possible to mismatch";
}

// The first names that lose calls, worst first, each with its best change.
void writeLosses(Output& out, const NetworkReport& report) {
  out.write(
      "\nthe names that lose most (their calls without TFO, worst first; the records list every "
      "name):\n");
  TextTable table(
      {"#", "name", "configuration", "calls", "lost", "TFO", "immediate", "best change"},
      {true, false, false, true, true, true, true, false});
  std::size_t shown = 0;
  for (const NetworkName& name : report.names) {
    // Stopping at the first name that lost nothing is right only because the names come sorted,
    // worst first. The report's limit counts rows shown.
    if (shown == report.limit || name.lost.millionths == 0) break;
    // Kind 0 is immediate TFO and kind 1 TFO after modification, so their sum is all calls with
    // TFO. A name with 10 calls, 4 of kind 0 and 3 of kind 1, shows 70.0% TFO and 40.0% immediate.
    const Calls tfo{name.callsOfKind[0].millionths + name.callsOfKind[1].millionths};
    const NetworkChange& change = name.change;
    table.add({std::to_string(++shown), name.name, name.items, callsText(name.calls),
               callsText(name.lost), shareText(tfo, name.calls),
               shareText(name.callsOfKind[0], name.calls),
               name.hasChange ? "-> " + change.to + " (" + change.changed +
                                    "): " + signedText(change.tfoGained) + " with TFO, " +
                                    signedText(change.immediateGained) + " immediate"
                              : "none gives TFO to more calls"});
  }
  if (shown == 0) return out.write("  none loses calls\n");
  table.write(out, "  ");
}

// The most configurations whose grid of kinds the text draws (a million
// cells, three characters each); the records carry every pair's kind.
constexpr std::size_t largestTextGrid = 1000;

// Writes the report from top to bottom: totals, configurations, grid, counts by kind, losses, best
// changes, greedy sequence. A section without entries keeps its heading and says so, except the
// grid, which is left out for an empty network.
void writeText(Output& out, const NetworkReport& report, std::string_view inventoryName) {
  const std::size_t count = report.configurations.size();
  out.write("network ");
  // The inventory's name comes from outside, so its control characters are replaced before they
  // can reach a terminal.
  out.write(shownText(inventoryName));
  out.write(": " + std::to_string(report.named) + " named configurations, " +
            std::to_string(count) + " distinct, " + std::to_string(count * count) +
            " ordered pairs of them, " + callsText(report.calls) + " calls\n\n");
  TextTable configurations({"#", "configuration", "calls", "names"}, {true, false, true, false});
  for (std::size_t c = 0; c < count; ++c) {
    const NetworkConfiguration& shown = report.configurations[c];
    // The number given here, from 1, is what labels the rows and columns of the grid below; the
    // two must count alike for the grid to be readable.
    configurations.add(
        {std::to_string(c + 1), shown.items, callsText(shown.calls), joined(shown.names)});
  }
  configurations.write(out, "  ");
  // Past the limit only the drawing is dropped; the counts by kind and all later sections still
  // cover every pair.
  if (count > largestTextGrid) {
    out.write("\nthe kinds of the " + std::to_string(count * count) +
              " ordered pairs are not drawn above " + std::to_string(largestTextGrid) +
              " distinct configurations: --format=json or csv gives each\n");
  } else if (count > 0) {
    out.write("\nthe kind of each ordered pair, local (rows) with distant (columns):\n\n");
    std::vector<long> labels(count);
    for (std::size_t c = 0; c < count; ++c) labels[c] = static_cast<long>(c + 1);
    writeKindGrid(out, labels, labels, [&](std::size_t l, std::size_t d) {
      // The verdicts lie in one flat array, a row for each local configuration. With 3
      // configurations, local #2 with distant #3 is l = 1 and d = 2, at index 1 * 3 + 2 = 5.
      return verdictKind(report.verdicts[l * count + d]);
    });
  }
  out.write("\n");
  TextTable kinds({"kind", "pairs", "share", "calls", "share"}, {false, true, true, true, true});
  for (int k = 0; k < verdictKindCount; ++k) {
    const auto kind = static_cast<std::size_t>(k);
    // A kind without pairs still gets its row, with zeros, so the table has the same rows for each
    // network. Pairs are weighted equally in the first share and by their calls in the second.
    kinds.add({std::string(verdictKindWords(static_cast<VerdictKind>(k))),
               std::to_string(report.pairsOfKind[kind]),
               shareText(static_cast<double>(report.pairsOfKind[kind]),
                         static_cast<double>(count * count)),
               callsText(report.callsOfKind[kind]),
               shareText(report.callsOfKind[kind], report.calls)});
  }
  kinds.write(out, "");
  out.write("\ncalls with TFO (immediate or after modification): " + callsText(report.tfoCalls) +
            " (" + shareText(report.tfoCalls, report.calls) + ")\n");
  writeLosses(out, report);
  out.write(
      "\nthe best changes (each figure the calls that gain it less those that lose it; a change "
      "of names that share a configuration moves them all):\n");
  if (report.best.empty()) out.write("  none gives TFO to more calls\n");
  for (std::size_t i = 0; i < report.best.size(); ++i)
    out.write(changeLine(i + 1, report.best[i]) + "\n");
  out.write(
      "\nthe greedy sequence (each change chosen after those before it are made; a name changed "
      "again is shown from its inventory configuration):\n");
  if (report.greedy.empty()) out.write("  none gives TFO to more calls\n");
  for (std::size_t i = 0; i < report.greedy.size(); ++i) {
    const NetworkChange& change = report.greedy[i];
    // The share is of all the network's calls, so the steps can be compared with one another and
    // with the total above.
    out.write(changeLine(i + 1, change) + "; then TFO for " + callsText(change.tfoAfter) +
              " calls (" + shareText(change.tfoAfter, report.calls) + ")\n");
  }
}

// The fields of every network record, in one order; a record has its own
// (and in CSV, empty ones for the others, so that every row has them all).
class NetworkFields : public FieldList {
 public:
  // The values index kindNames, so both lists must keep one order.
  enum class Kind : std::uint8_t { pair, summary, name, change, step };
  NetworkFields(Kind kind, bool csv) : kind_(kind), csv_(csv) {
    text("record", kindNames[static_cast<int>(kind)]);
  }
  // Fields of one kind of record: given, or empty ones in CSV.
  bool part(Kind kind) const { return kind == kind_; }
  // In CSV an absent field still takes its column; in JSON it is left out. Code that builds a
  // record must therefore give or skip each field name in the same order for all kinds, or the
  // values slide under the wrong headings of the one shared header.
  void skip(std::string_view name) {
    if (csv_) none(name);
  }
  bool csv() const { return csv_; }
  // Holds a made text for as long as the record, so that a field can refer to it. The slots are a
  // fixed array, so texts kept earlier do not move when another is added.
  std::string& keep(std::string text) { return kept_[keptCount_++] = std::move(text); }

 private:
  static constexpr std::string_view kindNames[] = {"pair", "summary", "name", "change", "step"};
  Kind kind_;
  bool csv_;
  // keep() does not grow this, so a record may keep at most 24 texts. A name's record with a
  // change keeps the most: its calls, the joined names, three gains, one text for each kind, the
  // TFO calls and the lost calls, that is 7 + verdictKindCount.
  std::array<std::string, 24> kept_;
  std::size_t keptCount_ = 0;
};

// The field names, as network.h spells them.
constexpr std::string_view localNamesField = networkPairFields[0];
constexpr std::string_view distantNamesField = networkPairFields[1];
constexpr std::string_view callsField = networkPairFields[2];
constexpr std::string_view lostCallsField = networkNameFields[0];

using S = NetworkSummaryField;
// The summary's counts come before its calls: a change's record has the calls alone.
constexpr std::size_t callsOfKindAt = static_cast<std::size_t>(S::callsOfKind);
// Relies on the numeric value of S::callsOfKind being the index in networkSummaryFields where the
// calls begin; the fields before it are the counts.
void skipCounts(NetworkFields* f) {
  for (std::size_t i = 0; i < callsOfKindAt; ++i) f->skip(networkSummaryFields[i]);
}

// The order, the kinds by number and then the TFO total, must match the end of
// networkSummaryFields, since addSummary() skips those same columns by walking that array.
void addCallsOfKinds(NetworkFields* f, const std::array<Calls, verdictKindCount>& calls,
                     Calls tfo) {
  for (std::size_t k = 0; k < verdictKindCount; ++k)
    f->decimal(networkSummaryFieldName(S::callsOfKind, k), f->keep(decimalText(calls[k])));
  f->decimal(networkSummaryFieldName(S::tfoCalls), f->keep(decimalText(tfo)));
}

// The summary's fields (each record has them: a summary's given, a change's
// calls after it, the others' empty).
void addSummary(NetworkFields* f, const NetworkReport* report, const NetworkChange* after) {
  // Three cases: with a report, counts and calls are given; with a change, the counts are skipped
  // and the calls are those after it; with neither, as for a pair, all are skipped.
  if (report != nullptr) {
    const std::size_t count = report->configurations.size();
    f->number(networkSummaryFieldName(S::configurations), static_cast<long>(report->named));
    f->number(networkSummaryFieldName(S::distinct), static_cast<long>(count));
    f->number(networkSummaryFieldName(S::pairs), static_cast<long>(count * count));
    for (std::size_t k = 0; k < verdictKindCount; ++k)
      f->number(networkSummaryFieldName(S::pairsOfKind, k), report->pairsOfKind[k]);
    addCallsOfKinds(f, report->callsOfKind, report->tfoCalls);
    return;
  }
  skipCounts(f);
  if (after != nullptr) return addCallsOfKinds(f, after->callsAfter, after->tfoAfter);
  for (std::size_t i = callsOfKindAt; i < std::size(networkSummaryFields); ++i)
    f->skip(networkSummaryFields[i]);
}

// The fields below must follow the order of networkChangeFields, because the null case skips by
// that array and both have to fill the same CSV columns.
void addChange(NetworkFields* f, std::size_t rank, const NetworkChange* change) {
  if (change == nullptr) {
    for (const std::string_view name : networkChangeFields) f->skip(name);
    return;
  }
  f->number(networkChangeFieldName(NetworkChangeField::rank), static_cast<long>(rank));
  f->text(networkChangeFieldName(NetworkChangeField::name), change->name);
  // The joined names are a temporary string, so the record keeps them; the other texts belong to
  // the change itself, which outlives the record.
  f->text(networkChangeFieldName(NetworkChangeField::names), f->keep(joined(change->names)));
  f->text(networkChangeFieldName(NetworkChangeField::from), change->from);
  f->text(networkChangeFieldName(NetworkChangeField::to), change->to);
  f->text(networkChangeFieldName(NetworkChangeField::change), change->changed);
  f->number(networkChangeFieldName(NetworkChangeField::changes), change->changes);
  f->decimal(networkChangeFieldName(NetworkChangeField::tfoGained),
             f->keep(decimalText(change->tfoGained)));
  f->decimal(networkChangeFieldName(NetworkChangeField::immediateGained),
             f->keep(decimalText(change->immediateGained)));
  f->decimal(networkChangeFieldName(NetworkChangeField::mismatchGained),
             f->keep(decimalText(change->mismatchGained)));
  f->number(networkChangeFieldName(NetworkChangeField::callingPairsGained),
            static_cast<long>(change->callingPairsGained));
  f->text(networkChangeFieldName(NetworkChangeField::pairLine), change->pairLine);
}

// The line fields of every record: a pair's from its line's record.
void addLineFields(NetworkFields* f, const RecordFields* line) {
  if (line != nullptr) {
    for (const Field& field : *line) f->add(field);
    return;
  }
  // A record without content, built only to learn the names and order of the line fields. It is
  // made with the same second argument as a pair's RecordFields, so the skipped columns line up
  // with those of the pairs.
  const RecordFields empty(
      {{}, 0, 1, {}, Refusal::none, {}, {}, {}, nullptr, {}, Verdict::notPossible, false, {}},
      false);
  for (const Field& field : empty) f->skip(field.name);  // names of constants: they outlive it
}

// The pairs' records, the first with the CSV header: a slice of local
// configurations at a time, each slice made on a thread into a buffer of
// its own, the buffers written in order (by whichever thread finds the
// next one ready) and drained after each.
void writePairRecords(Output& out, const NetworkReport& report, RecordFormat format,
                      std::string_view inventoryName, const std::function<void()>& drain,
                      unsigned jobs) {
  const bool csv = format == RecordFormat::csv;
  const std::size_t count = report.configurations.size();
  // No pair means no header from here either; writeRecords() checks for the same case and puts the
  // header before the summary.
  if (count == 0) return;
  // Each configuration's names, as every pair of its row and column gives them.
  std::vector<std::string> names(count);
  for (std::size_t c = 0; c < count; ++c) names[c] = joined(report.configurations[c].names);
  const auto writeSlice = [&](Output& to, std::size_t first, std::size_t last) {
    // Only the slice that begins at row 0 carries the header, before its first record. Since the
    // buffers are written in slice order, it comes first in the output whichever thread finishes
    // first.
    bool header = csv && first == 0;
    eachPairRecord(
        report, inventoryName,
        [&](const RunRecord& record, const NetworkPair& p) {
          // Stays alive until writeFields() is done, as the fields copied from it may refer to its
          // texts.
          const RecordFields line(record, false);
          NetworkFields f(NetworkFields::Kind::pair, csv);
          // This order (line, names, calls, change, summary, lost calls) is the column order of
          // the CSV; the records in writeRecords() repeat it.
          addLineFields(&f, &line);
          f.text(localNamesField, names[p.local]);
          f.text(distantNamesField, names[p.distant]);
          f.decimal(callsField, f.keep(decimalText(p.calls)));
          addChange(&f, 0, nullptr);
          addSummary(&f, nullptr, nullptr);
          f.skip(lostCallsField);
          if (header) writeHeader(to, format, f);
          header = false;
          writeFields(to, format, f);
        },
        first, last);
  };
  // Some thousands of pairs a slice; a ring of buffers, two for each thread.
  constexpr std::size_t slicePairs = 4096;
  // Whole rows, at least one: 100 configurations give 40 rows, or 4000 pairs, a slice; 5000
  // configurations give 4096 / 5000 = 0, raised to a single row of 5000 pairs.
  const std::size_t rows = std::max<std::size_t>(1, slicePairs / count);
  // Rounded up, so that the rows left over get a slice: 100 configurations at 40 rows make 139 /
  // 40 = 3 slices.
  const std::size_t slices = (count + rows - 1) / rows;
  Workers workers(jobs);
  struct Buffer {
    std::string text;
    bool ready = false;
  };
  std::vector<Buffer> ring(2 * static_cast<std::size_t>(workers.count()));
  // Guards written, writing and the ready flags. A buffer's text is used without the lock: it
  // belongs to the thread that fills it until ready is set, and to the writing thread until ready
  // is cleared.
  std::mutex mutex;
  std::condition_variable freed;
  std::size_t written = 0;  // slices written
  bool writing = false;     // a thread is writing them
  onThreads(workers, slices, [&](std::size_t slice, unsigned) {
    Buffer& buffer = ring[slice % ring.size()];
    {
      std::unique_lock<std::mutex> lock(mutex);
      // Waits until the slice that last used this buffer is written, which also bounds the memory
      // in use. With a ring of 4, slice 5 shares buffer 1 with slice 1 and goes on once written is
      // at least 2. The next slice due for writing never waits here, so the others cannot be held
      // up for good.
      freed.wait(lock, [&] { return slice < written + ring.size(); });
    }
    buffer.text.clear();
    {
      Output to;
      to.toMemory(&buffer.text, &buffer.text);
      writeSlice(to, slice * rows, (slice + 1) * rows);
      // The output hands its text to the string only when its block is full or on a flush; without
      // this call the end of the slice would be lost.
      to.flush();
    }
    std::unique_lock<std::mutex> lock(mutex);
    buffer.ready = true;
    // No slice is left behind: the writing thread looks at the ready flag and clears writing under
    // the same hold of the lock, so it either sees this buffer or has already let go of the role.
    if (writing) return;  // the thread that is will find it
    writing = true;
    // Goes on as long as the next slice in order is ready, so one thread may write several that
    // others made. It stops at the first gap, and the thread that fills the gap takes over.
    for (Buffer* next; (next = &ring[written % ring.size()])->ready;) {
      // The lock is released for the slow part, so other threads can go on making slices. As
      // writing stays true, out and drain() are used by one thread at a time.
      lock.unlock();
      out.write(next->text);
      drain();
      lock.lock();
      // The flag is cleared before written grows, both under the lock, so a thread let into this
      // buffer cannot find the old slice's flag still set. All waiters are woken because each
      // waits for a different slice.
      next->ready = false;
      ++written;
      freed.notify_all();
    }
    writing = false;
  });
}

// Writes the pairs, the summary, the names, the best changes and the greedy steps, in that order.
// All go through NetworkFields, so that in CSV they share one header.
void writeRecords(Output& out, const NetworkReport& report, RecordFormat format,
                  std::string_view inventoryName, const std::function<void()>& drain,
                  unsigned jobs) {
  const bool csv = format == RecordFormat::csv;
  using Kind = NetworkFields::Kind;
  bool first = report.configurations.empty();  // else the pairs' records have the header
  // Puts the header before the first record written here, and only when there were no pairs to
  // bring it.
  const auto write = [&](const NetworkFields& fields) {
    if (first && csv) writeHeader(out, format, fields);
    first = false;
    writeFields(out, format, fields);
  };
  // The end that the summary, change and step records share. The last argument says whether the
  // calls after the change fill the summary's call columns.
  const auto others = [](NetworkFields* f, const NetworkReport* summary, std::size_t rank,
                         const NetworkChange* change, bool after) {
    addChange(f, rank, change);
    addSummary(f, summary, after ? change : nullptr);
    f->skip(lostCallsField);
  };
  // Must be finished before the summary is written, as both write to the same output.
  writePairRecords(out, report, format, inventoryName, drain, jobs);
  NetworkFields summary(Kind::summary, csv);
  addLineFields(&summary, nullptr);
  summary.skip(localNamesField);
  summary.skip(distantNamesField);
  summary.decimal(callsField, summary.keep(decimalText(report.calls)));
  others(&summary, &report, 0, nullptr, false);
  write(summary);
  // Each name, those that lose most first: its calls by kind and its best change.
  for (std::size_t i = 0; i < report.names.size(); ++i) {
    const NetworkName& name = report.names[i];
    NetworkFields f(Kind::name, csv);
    addLineFields(&f, nullptr);
    f.skip(localNamesField);
    f.skip(distantNamesField);
    f.decimal(callsField, f.keep(decimalText(name.calls)));
    if (name.hasChange) {
      addChange(&f, i + 1, &name.change);
    } else {
      // Without a change, the rank, the name and its present configuration are still known, and
      // the names are just this one. The loop then skips from "to" onwards, which needs these four
      // to be the first of networkChangeFields.
      f.number(networkChangeFieldName(NetworkChangeField::rank), static_cast<long>(i + 1));
      f.text(networkChangeFieldName(NetworkChangeField::name), name.name);
      f.text(networkChangeFieldName(NetworkChangeField::names), name.name);
      f.text(networkChangeFieldName(NetworkChangeField::from), name.items);
      for (std::size_t k = static_cast<std::size_t>(NetworkChangeField::to);
           k < std::size(networkChangeFields); ++k)
        f.skip(networkChangeFields[k]);
    }
    // A name's record fills the summary's call columns with the name's own calls by kind, so it
    // skips the counts directly instead of going through addSummary().
    skipCounts(&f);
    addCallsOfKinds(&f, name.callsOfKind,
                    Calls{name.callsOfKind[0].millionths + name.callsOfKind[1].millionths});
    f.decimal(lostCallsField, f.keep(decimalText(name.lost)));
    write(f);
  }
  for (const auto& [changes, kind] :
       {std::pair(&report.best, Kind::change), std::pair(&report.greedy, Kind::step)}) {
    for (std::size_t i = 0; i < changes->size(); ++i) {
      NetworkFields f(kind, csv);
      addLineFields(&f, nullptr);
      f.skip(localNamesField);
      f.skip(distantNamesField);
      // A change has no single figure of calls; its gains and the calls by kind after it are in
      // the columns that follow.
      f.skip(callsField);
      others(&f, nullptr, i + 1, &(*changes)[i], true);
      write(f);
    }
  }
}

}  // namespace

void eachPairRecord(const NetworkReport& report, std::string_view inventoryName,
                    const std::function<void(const RunRecord&, const NetworkPair&)>& take,
                    std::size_t first, std::size_t last) {
  // Starts from the number of pairs in the rows before this slice, so a pair gets the same number
  // however the work is cut: with 100 configurations, a slice from row 40 starts at 4000 and its
  // first record is 4001. The minimum keeps a first row past the end from counting pairs that do
  // not exist.
  long written = static_cast<long>(std::min(first, report.configurations.size()) *
                                   report.configurations.size());
  eachDecidedPair(report, first, last, [&](const DecidedNetworkPair& decided) {
    const NetworkPair& p = decided.shown;
    const NetworkConfiguration& local = report.configurations[p.local];
    const NetworkConfiguration& distant = report.configurations[p.distant];
    // The pair's own record, as tfo --format=json gives it for its line; or,
    // where no line gives it, with its sides as the inventory gives them
    // (the AMR-WB distant side by its number), as records read back take it.
    const bool noLine = p.line.empty();
    // The record may refer to this string and points to the decided pair, so take() has to be done
    // with the record when it returns.
    const std::string shownLine = noLine ? local.items + ' ' + distant.items : p.line;
    std::array<SideForm, 2> forms = decided.forms;
    // Only the distant side's form is replaced; the local side keeps the form it was decided with.
    if (noLine) forms[1] = distant.form;
    // Filled by position, so the values must follow the order of RunRecord's members. The number
    // is that of the pair in the whole report, not of a line in the inventory.
    const RunRecord record{inventoryName,
                           ++written,
                           1,
                           shownLine,
                           Refusal::none,
                           {},
                           {},
                           noLine ? noLineNote : std::string_view(),
                           &decided.pair,
                           forms,
                           p.verdict,
                           showsSets(pairClass(decided.pair.l_Type, decided.pair.d_Type)),
                           {}};
    take(record, p);
  });
}

// Adds to the string, for each listed fault, an error line and, where there is something to
// explain, a note line. The traffic flag changes the wording where the two kinds of file differ in
// what a line or header must hold.
void appendFaultMessages(std::string* messages, std::string_view file, bool traffic,
                         const Faults& faults) {
  // A value of the file, quoted as the batch runs' notes quote words: each
  // control character as '?', so that no byte of it acts on a terminal.
  const auto quoted = [](std::string_view value) {
    NoteText text;
    return std::string(text.quoted(value).view());
  };
  const std::string shownFile = shownText(file);
  for (const InventoryFault& fault : faults.list()) {
    // The prefix of both lines of a fault, such as "net.txt:12: ", so that the note points to the
    // same place as its error.
    const std::string at = shownFile + ':' + std::to_string(fault.line) + ": ";
    const FaultWords& words = faultWords[static_cast<int>(fault.fault)];
    std::string message = at + "error: ";
    NoteText note;
    switch (fault.fault) {
      case LineFault::notALine:
        message += traffic ? "the line is no traffic" : words.before;
        // A value here is the one item that holds more than a single word; without one, the line
        // as a whole has the wrong shape.
        if (!fault.value.empty()) message += ": " + quoted(fault.value) + " is more than one word";
        note.add(traffic ? "a line is LOCAL DISTANT CALLS: two names of the inventory and the "
                           "calls from the first to the second"
                         : words.note);
        break;
      case LineFault::badSide: {
        // The refusal is worked out again from the fault as for a console line, so a side gets the
        // same explanation here as in a pair.
        const ScannedLine scanned = refusedLine(fault);
        const RefusedPlace place = refusedPlace(scanned);
        message += sideRefusalWords(place.asLocal);
        // With no items to point to, the side fits no way of being written, and the note gives the
        // two forms instead of the console's explanation.
        if (place.items == nullptr) {
          note.add("a side is TYPE NUMBER or TYPE ACS SCS MACS OM");
          break;
        }
        NoteText sided;  // the console's note, of a side of a pair: said of the side alone
        refusalNote(scanned, fault.pair, &sided);
        // The console's note speaks of a local or a distant side, which means nothing for a single
        // configuration: "the local ACS" becomes "the ACS". Each replacement shortens the text, so
        // the inner loop ends.
        std::string text(sided.view());
        for (const std::string_view side : {"the local ", "the distant "})
          for (std::size_t at; (at = text.find(side)) != std::string::npos;)
            text.replace(at, side.size(), "the ");
        note.add(text);
        break;
      }
      // The value completes the sentence begun by "the row ", so it is added without quotes.
      case LineFault::badCsv: message += std::string(words.before) + fault.value; break;
      // These faults concern the line or file as a whole and have no value to quote.
      case LineFault::crLineEnds:
      case LineFault::nulByte:
      case LineFault::callsPast:
        message += words.before;
        if (!words.note.empty()) note.add(words.note);
        break;
      case LineFault::badHeader:
        // An empty value means that needed columns are missing, which differ between the two kinds
        // of file; otherwise the value is the column named twice.
        if (fault.value.empty()) {
          message += traffic ? "the header row names no local, distant and calls columns"
                             : "the header row names no name and type columns";
        } else {
          message += std::string(words.before) + quoted(fault.value) + std::string(words.after);
        }
        break;
      default:
        message += std::string(words.before) + quoted(fault.value) + std::string(words.after);
        // For a repeated name or pair this is the line where it was first given, which completes
        // "at line "; 0 means that there is no such line.
        if (fault.other != 0) message += std::to_string(fault.other);
        note.add(words.note);
    }
    *messages += message + '\n';
    if (!note.empty()) *messages += at + "note: " + std::string(note.view()) + '\n';
  }
  // The list may hold fewer faults than were counted. With 250 counted and 20 listed, this closing
  // line gives both numbers, so the reader knows that more remain.
  if (faults.count() > faults.list().size())
    *messages += shownFile + ": error: " + std::to_string(faults.count()) +
                 " bad lines in all; the first " + std::to_string(faults.list().size()) +
                 " are shown\n";
}

void writeNetworkReport(Output& out, const NetworkReport& report, RecordFormat format,
                        std::string_view inventoryName, const std::function<void()>& drain,
                        unsigned jobs) {
  // The text form is written by the calling thread alone and uses neither drain nor jobs; they
  // matter only for the records, whose number grows with the square of the configurations.
  if (format == RecordFormat::text) return writeText(out, report, inventoryName);
  writeRecords(out, report, format, inventoryName, drain, jobs);
}

}  // namespace tfo
