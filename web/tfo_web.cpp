// SPDX-License-Identifier: Apache-2.0
// The library for the web page: each entry point takes bytes with their
// size (a line, a script) and gives the console's answer as JSON or as the
// text the tfo program would print, built from the library's public calls
// alone. An answer stays valid until the next call; tfoweb_answer_size gives
// its size. The entry points are named tfoweb_, the page's own, apart
// from the C interface's tfo_ names.
#include <emscripten/emscripten.h>

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "json_writer.h"
#include "tfo/network.h"
#include "tfo/tfo.h"

namespace {

constexpr std::string_view familyNames[] = {"none", "amr", "amrWb", "gsm"};

// The records' name of a field, as a key of the page's answers.
using F = tfo::RecordField;
constexpr std::string_view field(F which) { return tfo::recordFieldName(which); }
using S = tfo::SuggestionField;
constexpr std::string_view field(S which) { return tfo::suggestionFieldName(which); }

// The steps of a trace: [{"kind" (its id), "depth", "text", "held"}].
void traceSteps(JsonWriter& json, const tfo::DecisionTrace& trace) {
  json.beginArray();
  for (const tfo::TraceStep& step : trace.steps) {
    json.beginObject();
    json.key("kind").string(tfo::traceKindId(step.kind));
    json.key("depth").number(step.depth);
    json.key("text").string(step.text);
    json.key("held").boolean(step.held);
    json.endObject();
  }
  json.endArray();
}

void sideObject(JsonWriter& json, const tfo::TfoConfig& c, tfo::Side which,
                const tfo::SideForm& form) {
  const tfo::PairSide s = tfo::side(c, which);
  json.beginObject();
  json.key("type").string(tfo::codecKeyword(s.type));
  json.key("number");
  if (form.preferred) {
    json.number(form.number);
  } else {
    json.null();
  }
  json.key("acs").number(s.acs);
  json.key("scs").number(s.scs);
  json.key("macs").number(s.macs);
  json.key("om").number(s.om);
  json.endObject();
}

// The verdict's identifier, its kind and the verdict on one line, named as
// the records name them.
void verdictFields(JsonWriter& json, tfo::Verdict verdict) {
  json.key(field(F::verdict)).string(tfo::verdictId(verdict));
  json.key(field(F::kind)).string(tfo::verdictKindId(tfo::verdictKind(verdict)));
  json.key(field(F::verdictLine)).string(tfo::verdictLine(verdict));
}

// A text of a record that may be none: null when it is empty.
void textOrNull(JsonWriter& json, std::string_view text) {
  if (text.empty()) {
    json.null();
  } else {
    json.string(text);
  }
}

void numberList(JsonWriter& json, const tfo::PreferredNumbers& accepted) {
  json.beginArray();
  for (int i = 0; i < accepted.count; ++i) json.number(accepted.numbers[i]);
  json.endArray();
}

// The options of `tfo --batch`, its messages naming the script as given.
tfo::ConsoleOptions batchOptions(std::string_view name = "<stdin>") {
  tfo::ConsoleOptions options;
  options.batch = true;
  options.inputName = name;
  return options;
}

// What `tfo --batch` says of the line beside its output: at most this many
// of its messages, and how many there were.
constexpr std::size_t messagesShown = 8;

// A message as the page shows it beside its one line: without the script's
// name and line number, a piece's column said in words.
std::string withoutLocation(std::string_view message) {
  constexpr std::string_view source = "<stdin>:";
  if (!message.starts_with(source)) return std::string(message);
  std::size_t at = message.find_first_not_of("0123456789", source.size());
  if (at == std::string_view::npos || message[at] != ':') return std::string(message);
  const std::size_t column = at + 1;
  at = message.find_first_not_of("0123456789", column);
  if (at != column && at != std::string_view::npos && message[at] == ':')
    return "from column " + std::string(message.substr(column, at - column)) + ":" +
           std::string(message.substr(at + 1));
  return std::string(message.substr(column + (message[column] == ' ' ? 1 : 0)));
}

void batchMessages(JsonWriter& json, std::string_view line) {
  std::string out;
  std::string messages;
  static_cast<void>(tfo::runConsoleOnText(line, &out, &messages, batchOptions()));
  std::size_t count = 0;
  json.key("messages").beginArray();
  for (std::size_t at = 0; at < messages.size(); ++count) {
    const std::size_t end = std::min(messages.find('\n', at), messages.size());
    if (count < messagesShown)
      json.string(withoutLocation(std::string_view(messages).substr(at, end - at)));
    at = end + 1;
  }
  json.endArray();
  json.key("messageCount").number(static_cast<long>(count));
}

// A word of the line as where its bytes start in the line and how many.
void wordFields(JsonWriter& json, std::string_view at, std::string_view size, std::string_view line,
                std::string_view word) {
  json.key(at).number(word.empty() ? 0 : word.data() - line.data());
  json.key(size).number(static_cast<long>(word.size()));
}

tfo::CodecType typeOf(const char* keyword) {
  return tfo::codecTypeNamed(keyword).value_or(tfo::FR_AMR);
}

// The answer of the latest call, which the page copies before the next.
std::string answer;

// A run of `tfo --batch` over the script, or over a part of it, its
// messages in place, as both streams into one file give them, taken a few
// lines at a time, the messages naming the script as `tfo --batch NAME`
// names its file. The script must stay until tfoweb_run_end.
struct Run {
  Run(std::string_view text, std::string_view scriptName, const tfo::RunStart& start)
      : name(scriptName), run(text, batchOptions(name), start), script(text) {}
  std::string name;  // before the run, which keeps a view of it
  tfo::SteppedRun run;
  std::string_view script;
  // Three numbers a line read: where it starts in the script (or part), its
  // size with its code above it (its LineKind, in the order of
  // tfoweb_line_kinds; a pair's 4 plus its verdict's kind; 8 more when words
  // of it were ignored), and the number of the script's line it is of.
  std::vector<std::uint32_t> lines;
};

// What the lines before a part of a script leave to it, as bits: a comment
// came before it (1), the latest line with a word was a comment (2); and
// more of the script follows the part (4).
constexpr int afterAComment = 1, latestAComment = 2, moreFollows = 4;

}  // namespace

extern "C" {

// The size of the latest answer, in bytes.
EMSCRIPTEN_KEEPALIVE std::size_t tfoweb_answer_size() { return answer.size(); }

// The line as tfo --format=json names its fields: {"line_kind" (comment,
// exit, help, refused or accepted), "accepted", "kind" (the verdict's kind,
// "refused" for a refused line, null for a line that is no pair), "message",
// "refusal" and "note" (null but for a refused line), "messages" (what
// `tfo --batch` says of the line: its first lines, without the script's name
// and line), "messageCount", "refusedAt" and "refusedSize" (the bytes of the
// word a refusal is about)} and, for an accepted line, "local", "distant"
// (type, number or null, acs, scs, macs, om), "verdict" (its identifier),
// "text" (the verdict as printed), "verdict_line" (on one line), "output"
// (what the console prints after "==> "), "table" (whether it has one),
// "wideband", "iACS", "oACS", "cSCS" (the computed sets, a bit a mode),
// "steps" (the trace's steps: kind, depth, text, held), and "ignoredAt" and
// "ignoredSize", the bytes of the words it ignores.
EMSCRIPTEN_KEEPALIVE const char* tfoweb_decide(const char* bytes, std::size_t size) {
  const std::string_view line(bytes, size);
  const tfo::LineOutcome input = tfo::readLine(line);
  answer.clear();
  JsonWriter json(&answer);
  json.beginObject();
  const bool accepted = input.kind == tfo::LineKind::accepted;
  const bool refused = input.kind == tfo::LineKind::refused;
  json.key("line_kind").string(tfo::lineKindId(input.kind));
  json.key(field(F::accepted)).boolean(accepted);
  json.key(field(F::message)).string(input.message);
  json.key(field(F::refusal));
  textOrNull(json, tfo::refusalId(input.refusal));
  json.key(field(F::note));
  textOrNull(json, refused ? tfo::refusalNote(line) : std::string());
  batchMessages(json, line);
  wordFields(json, "refusedAt", "refusedSize", line, input.refusedWord);
  if (!accepted) {
    json.key(field(F::kind));
    textOrNull(json, refused ? tfo::refusedKindId : std::string_view());
  } else {
    tfo::DecisionTrace trace;
    const tfo::Decision decision = tfo::decidePair(input.pair, &trace);
    const tfo::Verdict verdict = decision.verdict.value_or(tfo::Verdict::notPossible);
    json.key("local");
    sideObject(json, input.pair, tfo::Side::local, input.forms[0]);
    json.key("distant");
    sideObject(json, input.pair, tfo::Side::distant, input.forms[1]);
    verdictFields(json, verdict);
    json.key(field(F::text)).string(decision.printedVerdict());
    json.key("output").string(std::string(decision.printedVerdict()) +
                              std::string(decision.tableText()));
    json.key("table").boolean(!decision.tableText().empty());
    json.key("wideband")
        .boolean(tfo::familyOf(input.pair.l_Type) == tfo::Family::amrWb &&
                 tfo::familyOf(input.pair.d_Type) == tfo::Family::amrWb);
    json.key(field(F::iAcs)).number(decision.result.iACS);
    json.key(field(F::oAcs)).number(decision.result.oACS);
    json.key(field(F::cScs)).number(decision.result.cSCS);
    json.key("steps");
    traceSteps(json, trace);
    wordFields(json, "ignoredAt", "ignoredSize", line, input.ignored);
  }
  json.endObject();
  return answer.c_str();
}

// The best changes of the pair on the line, both sides searched, as `tfo
// --suggest` gives them: {"note" (why there are none, or empty), "better",
// "searched", "suggestions": [{"suggestion" (its console line), "changed",
// "changes", and its verdict's "verdict", "kind" and "verdict_line"}]}; null
// for a line that is no accepted pair.
EMSCRIPTEN_KEEPALIVE const char* tfoweb_suggest(const char* bytes, std::size_t size) {
  const tfo::LineOutcome input = tfo::readLine({bytes, size});
  if (input.kind != tfo::LineKind::accepted) return "null";
  const tfo::Suggestions found =
      tfo::suggestChanges(input.pair, input.forms, tfo::SearchSides::both, 5);
  answer.clear();
  JsonWriter json(&answer);
  json.beginObject();
  json.key(field(F::note)).string(found.note);
  json.key(field(S::better)).number(static_cast<long>(found.better));
  json.key(field(S::searched)).number(static_cast<long>(found.searched));
  json.key("suggestions").beginArray();
  for (const tfo::Suggestion& s : found.suggestions) {
    json.beginObject();
    json.key(field(S::suggestion)).string(s.line);
    json.key(field(S::changed)).string(s.changed);
    json.key(field(S::changes)).number(s.changes);
    verdictFields(json, s.verdict);
    json.endObject();
  }
  json.endArray();
  json.endObject();
  return answer.c_str();
}

// The four kinds of verdict, in order: [{"id", "words", "symbol"}].
EMSCRIPTEN_KEEPALIVE const char* tfoweb_kinds() {
  answer.clear();
  JsonWriter json(&answer);
  json.beginArray();
  for (int k = 0; k < tfo::verdictKindCount; ++k) {
    const auto kind = static_cast<tfo::VerdictKind>(k);
    const char symbol = tfo::verdictKindSymbol(kind);
    json.beginObject();
    json.key("id").string(tfo::verdictKindId(kind));
    json.key("words").string(tfo::verdictKindWords(kind));
    json.key("symbol").string({&symbol, 1});
    json.endObject();
  }
  json.endArray();
  return answer.c_str();
}

// The kinds of line, in the order of their codes in tfoweb_run_step:
// [{"id", "words"}].
EMSCRIPTEN_KEEPALIVE const char* tfoweb_line_kinds() {
  answer.clear();
  JsonWriter json(&answer);
  json.beginArray();
  for (int k = 0; k < tfo::lineKindCount; ++k) {
    const auto kind = static_cast<tfo::LineKind>(k);
    json.beginObject();
    json.key("id").string(tfo::lineKindId(kind));
    json.key("words").string(tfo::lineKindWords(kind));
    json.endObject();
  }
  json.endArray();
  return answer.c_str();
}

// The codec types in the order the page offers them: by family, GSM first,
// as the help text lists them.
constexpr tfo::CodecType offeredTypes[] = {
    tfo::GSM_FR,    tfo::GSM_HR,     tfo::GSM_EFR,    tfo::FR_AMR,
    tfo::HR_AMR,    tfo::OHR_AMR,    tfo::UMTS_AMR,   tfo::UMTS_AMR_2,
    tfo::FR_AMR_WB, tfo::OFR_AMR_WB, tfo::OHR_AMR_WB, tfo::UMTS_AMR_WB,
};
static_assert(std::size(offeredTypes) == tfo::codecTypeCount);

// The codec types' keywords, in the order offered: ["GSM_FR", ...].
EMSCRIPTEN_KEEPALIVE const char* tfoweb_types() {
  answer.clear();
  JsonWriter json(&answer);
  json.beginArray();
  for (const tfo::CodecType type : offeredTypes) json.string(tfo::codecKeyword(type));
  json.endArray();
  return answer.c_str();
}

// The modes' names, highest first: {"amr": ["12.2", ...], "wb": ["23.85", ...]}.
EMSCRIPTEN_KEEPALIVE const char* tfoweb_modes() {
  answer.clear();
  JsonWriter json(&answer);
  json.beginObject();
  for (const bool wideband : {false, true}) {
    json.key(wideband ? "wb" : "amr").beginArray();
    for (int bit = tfo::setModeCount(wideband) - 1; bit >= 0; --bit)
      json.string(tfo::modeNameOf(bit, wideband));
    json.endArray();
  }
  json.endObject();
  return answer.c_str();
}

// A set in the input's notation: "x--x-x-x", or five characters for AMR-WB.
EMSCRIPTEN_KEEPALIVE const char* tfoweb_set_notation(unsigned set, int wideband) {
  answer = tfo::setNotation(static_cast<tfo::ModeSet>(set), wideband != 0);
  return answer.c_str();
}

// What the console accepts for a side of the type: {"numbers" (the preferred
// numbers), "explicit" (whether it may be given explicitly), "largestMacs",
// "modes" (the modes an explicit side may hold), "family"}.
EMSCRIPTEN_KEEPALIVE const char* tfoweb_side_rules(const char* keyword) {
  const tfo::CodecType type = typeOf(keyword);
  const tfo::SideRules rules = tfo::sideRules(type);
  answer.clear();
  JsonWriter json(&answer);
  json.beginObject();
  json.key("numbers");
  numberList(json, rules.preferred);
  json.key("explicit").boolean(rules.explicitAllowed);
  json.key("largestMacs").number(rules.largestMacs);
  json.key("modes").number(rules.modes);
  json.key("family").string(familyNames[static_cast<int>(tfo::familyOf(type))]);
  json.endObject();
  return answer.c_str();
}

// For two codec types: the preferred configuration numbers that each accepts
// and, for every pair of them, the kind of the verdict.
// The ACS of each preferred configuration of a side, in the input's
// notation, as the line of the pair of the matrix's first numbers gives it
// (null for a GSM side, which has none).
void preferredSets(JsonWriter& json, const tfo::PreferredMatrix& matrix, tfo::Side which,
                   std::string_view localType, std::string_view distantType) {
  const tfo::PreferredNumbers& numbers = which == tfo::Side::local ? matrix.local : matrix.distant;
  json.beginArray();
  for (int i = 0; i < numbers.count; ++i) {
    const int local = which == tfo::Side::local ? numbers.numbers[i] : matrix.local.numbers[0];
    const int distant = which == tfo::Side::local ? matrix.distant.numbers[0] : numbers.numbers[i];
    const std::string line = std::string(localType) + " " + std::to_string(local) + " " +
                             std::string(distantType) + " " + std::to_string(distant);
    const tfo::LineOutcome input = tfo::readLine(line);
    const tfo::PairSide s = tfo::side(input.pair, which);
    if (input.kind != tfo::LineKind::accepted || tfo::familyOf(s.type) == tfo::Family::gsm) {
      json.null();
    } else {
      json.string(tfo::setNotation(s.acs, tfo::familyOf(s.type) == tfo::Family::amrWb));
    }
  }
  json.endArray();
}

// {"local", "distant" (the numbers), "localAcs", "distantAcs" (their ACSs,
// or null), "cells" (the kind of each pair, a row a local number)}.
EMSCRIPTEN_KEEPALIVE const char* tfoweb_matrix(const char* localType, const char* distantType) {
  const tfo::PreferredMatrix matrix = tfo::preferredMatrix(typeOf(localType), typeOf(distantType));
  answer.clear();
  JsonWriter json(&answer);
  json.beginObject();
  json.key("local");
  numberList(json, matrix.local);
  json.key("distant");
  numberList(json, matrix.distant);
  if (matrix.local.count > 0 && matrix.distant.count > 0) {
    const std::string_view local = tfo::codecKeyword(typeOf(localType));
    const std::string_view distant = tfo::codecKeyword(typeOf(distantType));
    json.key("localAcs");
    preferredSets(json, matrix, tfo::Side::local, local, distant);
    json.key("distantAcs");
    preferredSets(json, matrix, tfo::Side::distant, local, distant);
  }
  json.key("cells").beginArray();
  for (int i = 0; i < matrix.local.count; ++i) {
    json.beginArray();
    for (int j = 0; j < matrix.distant.count; ++j)
      json.string(tfo::verdictKindId(tfo::verdictKind(matrix.verdicts[i][j])));
    json.endArray();
  }
  json.endArray();
  json.endObject();
  return answer.c_str();
}

// What `tfo --matrix LOCAL DISTANT --format=csv` prints.
EMSCRIPTEN_KEEPALIVE const char* tfoweb_matrix_csv(const char* localType, const char* distantType) {
  answer = tfo::matrixText(typeOf(localType), typeOf(distantType), tfo::RecordFormat::csv);
  return answer.c_str();
}

// A run of `tfo --batch NAME` over the script, or over a part of it cut
// after a line end: the number of its first line, and what the lines before
// it leave to it (the bits above, 0 at the script's start). The script must
// stay until tfoweb_run_end, the name need not.
EMSCRIPTEN_KEEPALIVE Run* tfoweb_run_start(const char* bytes, std::size_t size, const char* name,
                                           std::size_t nameSize, long line, int before) {
  const tfo::RunStart start{line, (before & afterAComment) != 0, (before & latestAComment) != 0,
                            (before & moreFollows) != 0};
  return new Run({bytes, size}, {name, nameSize}, start);
}

// Once the run has ended: whether an "e" line ended it; the number of the
// line after its script, and what its lines leave to the part after it (as
// tfoweb_run_start takes them, without 4).
EMSCRIPTEN_KEEPALIVE int tfoweb_run_exited(Run* run) { return run->run.exited() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE long tfoweb_run_next_line(Run* run) { return run->run.next().line; }
EMSCRIPTEN_KEEPALIVE int tfoweb_run_next_state(Run* run) {
  const tfo::RunStart next = run->run.next();
  return (next.echoing ? afterAComment : 0) | (next.afterComment ? latestAComment : 0);
}

// Reads at least `lines` more lines, or up to the end; 0 once the run has ended.
EMSCRIPTEN_KEEPALIVE int tfoweb_run_step(Run* run, std::size_t lines) {
  run->run.clear();
  run->lines.clear();
  const bool more = run->run.step(lines);
  for (const tfo::LineSummary& line : run->run.lines()) {
    std::uint32_t code = static_cast<std::uint32_t>(line.kind);
    if (line.kind == tfo::LineKind::accepted) code += static_cast<std::uint32_t>(line.verdict);
    if (line.warned) code += 8;
    run->lines.push_back(static_cast<std::uint32_t>(line.line.data() - run->script.data()));
    run->lines.push_back(static_cast<std::uint32_t>(line.line.size()) | code << 8);
    run->lines.push_back(static_cast<std::uint32_t>(line.number));
  }
  return more ? 1 : 0;
}

// What the latest step wrote, and its size.
EMSCRIPTEN_KEEPALIVE const char* tfoweb_run_output(Run* run) { return run->run.output().data(); }
EMSCRIPTEN_KEEPALIVE std::size_t tfoweb_run_output_size(Run* run) {
  return run->run.output().size();
}
// The lines the latest step read, three numbers each, and how many lines.
EMSCRIPTEN_KEEPALIVE const std::uint32_t* tfoweb_run_lines(Run* run) { return run->lines.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t tfoweb_run_line_count(Run* run) { return run->lines.size() / 3; }
// The bytes of the script read so far.
EMSCRIPTEN_KEEPALIVE std::size_t tfoweb_run_consumed(Run* run) { return run->run.consumed(); }
EMSCRIPTEN_KEEPALIVE void tfoweb_run_end(Run* run) { delete run; }

}  // extern "C"

namespace {

// The network view's report, in two parts, so that its heat map is drawn
// while its changes are searched: first the configurations and the kind and
// calls of every ordered pair of them (no change searched), then the names'
// losses and the changes. The pairs' records are never written: at 1,000
// distinct configurations they would be 700 MB of JSON.

// The most distinct configurations whose pairs the page is given (their
// million cells); above it the page says how many pairs there are instead,
// as the text report leaves its grid out above as many.
constexpr std::size_t mostDrawn = 1000;

// A cell a pair: its kind's place in the kinds' order, 4 more where no
// console line gives the pair; and its calls, a cell a double.
std::vector<std::uint8_t> networkCells;
std::vector<double> networkCalls;

// Tells the page, from the network's worker, the share of the change search
// done (0 to 1), at most once a hundredth.
EM_JS(void, postSearchProgress, (double done), {
  if (typeof WorkerGlobalScope != "undefined") postMessage({progress : done});
});

void searchProgress(void* context, double done) {
  double& posted = *static_cast<double*>(context);
  if (done < posted + 0.01) return;
  posted = done;
  postSearchProgress(done);
}

// An inventory and its traffic (none when empty) as the page hands them over:
// one after the other in one piece of memory, then the names their messages
// give them.
struct NetworkFiles {
  std::string_view inventory, traffic, inventoryName, trafficName;
  NetworkFiles(const char* bytes, std::size_t inventorySize, std::size_t trafficSize,
               std::size_t inventoryNameSize, std::size_t trafficNameSize)
      : inventory(bytes, inventorySize),
        traffic(bytes + inventorySize, trafficSize),
        inventoryName(traffic.data() + trafficSize, inventoryNameSize),
        trafficName(inventoryName.data() + inventoryNameSize, trafficNameSize) {}
};

tfo::NetworkReport networkOf(const NetworkFiles& files, int limit) {
  tfo::NetworkOptions options;
  options.limit = static_cast<std::size_t>(limit < 0 ? 0 : limit);
  double posted = 0;
  options.progress = searchProgress;
  options.context = &posted;
  return tfo::networkReport(files.inventory, files.inventoryName, files.traffic,
                            files.traffic.empty() ? "" : files.trafficName, options);
}

// The records of tfo --network --format=json other than the pairs' (the
// summary, the names, the changes, the steps), as a JSON array: those of the
// report with its configurations left out, so that its summary's
// "distinct" and "pairs" are 0 and the page takes them from the cells.
std::string recordsWithoutPairs(tfo::NetworkReport report, std::string_view inventoryName) {
  report.configurations.clear();
  report.verdicts.clear();
  const std::string records = tfo::networkText(report, tfo::RecordFormat::json, inventoryName);
  std::string list = "[";
  for (std::size_t at = 0; at < records.size();) {
    const std::size_t end = records.find('\n', at);
    if (at != 0) list += ',';
    list.append(records, at, end - at);
    at = end + 1;
  }
  return list + "]";
}

}  // namespace

extern "C" {

// The network's configurations and pairs, no change searched: {"faulty",
// "messages" (each bad line, as tfo --network says it), "distinct",
// "drawn" (whether the cells are given: at most 1,000 distinct
// configurations), "configurations" ([{"items", "family", "names",
// "callsMillionths"}], in the report's order), "summary" (its record, its
// "distinct" and "pairs" 0)}; the cells follow from tfoweb_network_cells and
// tfoweb_network_calls, a row a local configuration. The bytes are the
// inventory, its traffic and their names, one after the other.
EMSCRIPTEN_KEEPALIVE const char* tfoweb_network_grid(const char* bytes, std::size_t inventorySize,
                                                     std::size_t trafficSize,
                                                     std::size_t inventoryNameSize,
                                                     std::size_t trafficNameSize) {
  const NetworkFiles files(bytes, inventorySize, trafficSize, inventoryNameSize, trafficNameSize);
  tfo::NetworkReport report = networkOf(files, 0);
  const std::size_t count = report.configurations.size();
  const bool drawn = count <= mostDrawn;
  networkCells.assign(drawn ? count * count : 0, 0);
  networkCalls.assign(drawn ? count * count : 0, 0);
  for (std::size_t l = 0; drawn && l < count; ++l) {
    for (std::size_t d = 0; d < count; ++d) {
      const tfo::NetworkPair pair = report.pair(l, d);
      networkCells[l * count + d] = static_cast<std::uint8_t>(
          static_cast<int>(tfo::verdictKind(pair.verdict)) + (pair.line.empty() ? 4 : 0));
      networkCalls[l * count + d] = pair.calls.value();
    }
  }
  answer.clear();
  JsonWriter json(&answer);
  json.beginObject();
  json.key("faulty").boolean(report.faulty);
  json.key("messages").string(report.messages);
  json.key("distinct").number(static_cast<long>(count));
  json.key("drawn").boolean(drawn);
  json.key("configurations").beginArray();
  for (std::size_t c = 0; drawn && c < count; ++c) {
    const tfo::NetworkConfiguration& configuration = report.configurations[c];
    json.beginObject();
    json.key("items").string(configuration.items);
    json.key("family").string(
        familyNames[static_cast<int>(tfo::familyOf(configuration.side.type))]);
    json.key("names").beginArray();
    for (const std::string& name : configuration.names) json.string(name);
    json.endArray();
    json.key("callsMillionths").number(static_cast<long>(configuration.calls.millionths));
    json.endObject();
  }
  json.endArray();
  const std::string records = recordsWithoutPairs(std::move(report), files.inventoryName);
  json.key("summary");
  answer.append(records, 1, records.size() - 2);  // the one record: no change was searched
  json.endObject();
  return answer.c_str();
}

// The cells of the latest tfoweb_network_grid, and their calls.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* tfoweb_network_cells() { return networkCells.data(); }
EMSCRIPTEN_KEEPALIVE const double* tfoweb_network_calls() { return networkCalls.data(); }

// The network's records other than its pairs, with at most limit changes:
// {"records": [the summary, each name (those that lose most first), each
// change, each step]}.
EMSCRIPTEN_KEEPALIVE const char* tfoweb_network_changes(const char* bytes,
                                                        std::size_t inventorySize,
                                                        std::size_t trafficSize,
                                                        std::size_t inventoryNameSize,
                                                        std::size_t trafficNameSize, int limit) {
  const NetworkFiles files(bytes, inventorySize, trafficSize, inventoryNameSize, trafficNameSize);
  answer =
      "{\"records\":" + recordsWithoutPairs(networkOf(files, limit), files.inventoryName) + "}";
  return answer.c_str();
}

// The console line of the pair of two configurations as an inventory line
// gives them ("FR_AMR 12"), as the network report makes it: an explicit
// local side takes the distant side explicitly; empty where no console line
// gives the pair.
EMSCRIPTEN_KEEPALIVE const char* tfoweb_network_line(const char* local, const char* distant) {
  const std::string inventory = std::string("l ") + local + "\nd " + distant + "\n";
  tfo::NetworkOptions options;
  options.limit = 0;
  const tfo::NetworkReport report = tfo::networkReport(inventory, "", {}, {}, options);
  const auto place = [&](std::string_view name) {
    for (std::size_t c = 0; c < report.configurations.size(); ++c)
      for (const std::string& held : report.configurations[c].names)
        if (held == name) return c;
    return std::size_t{0};
  };
  answer = report.configurations.empty() ? "" : report.pair(place("l"), place("d")).line;
  return answer.c_str();
}

}  // extern "C"
