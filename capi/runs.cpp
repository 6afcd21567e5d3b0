// SPDX-License-Identifier: Apache-2.0
// Console runs in memory and a network's report, each kept in a handle with
// its two streams and its exit status.
#include <memory>
#include <string>
#include <string_view>

#include "guard.h"
#include "results.h"
#include "tfo/network.h"
#include "tfo/tfo.h"

// What a run wrote; a handle of the kind run.
struct tfo_run {
  // tfo_run_output hands out pointers into these two strings, so nothing may change them once the
  // handle is out.
  std::string out, err;
  int status = 0;
};

namespace {

using tfo_c::HandleKind;

// Both bounds count, because the number is later cast to an enum: -1 is refused, and so is
// TFO_FORMAT_COUNT itself.
bool validFormat(int32_t format) { return format >= 0 && format < TFO_FORMAT_COUNT; }

// The console's options from the C struct; false for a value outside its
// range, or for coverage with suggest, which go apart as on the command line.
bool consoleOptions(const tfo_options& given, tfo::ConsoleOptions* options) {
  // One bit for each kind: five kinds, for example, would give (1 << 5) - 1 = 0x1F, and a higher
  // bit in fail_on names no kind.
  constexpr unsigned everyKind = (1u << TFO_KIND_COUNT) - 1;
  // All checks come before the first write, so a refused struct leaves the options as they were.
  // The check on suggest_sides also keeps the index into searchSides below within its three
  // entries.
  if (!validFormat(given.format) || !validFormat(given.input_format) ||
      given.suggest_sides > TFO_SIDES_DISTANT || (given.fail_on & ~everyKind) != 0 ||
      (given.coverage != 0 && given.suggest != 0) || given.suggest_limit > tfo::largestLimit) {
    return false;
  }
  // The casts need tfo::RecordFormat to number its formats as TFO_FORMAT_ does.
  options->format = static_cast<tfo::RecordFormat>(given.format);
  options->inputFormat = static_cast<tfo::RecordFormat>(given.input_format);
  options->batch = given.batch != 0;
  options->explain = given.explain != 0;
  options->warnExtra = given.warn_extra != 0;
  options->strict = given.strict != 0;
  options->summary = given.summary != 0;
  options->coverage = given.coverage != 0;
  options->suggest = given.suggest != 0;
  options->suggestSides = tfo_c::searchSides[given.suggest_sides];
  // 0 keeps the limit that tfo::ConsoleOptions starts with.
  if (given.suggest_limit != 0) options->suggestLimit = given.suggest_limit;
  options->failOn = given.fail_on;
  return true;
}

// Hands the new run out as a live handle.
tfo_status handOut(tfo_run* made, tfo_run** run) {
  tfo_c::addHandle(made, HandleKind::run);
  *run = made;
  return TFO_OK;
}

}  // namespace

extern "C" {

tfo_status tfo_run_script(const char* script, size_t size, const tfo_options* options,
                          tfo_run** run) {
  return tfo_c::guarded([&] {
    // A null script of size 0 passes as an empty one.
    if ((script == nullptr && size != 0) || run == nullptr) return TFO_ERR_NULL;
    tfo::ConsoleOptions asked;
    if (options != nullptr && !consoleOptions(*options, &asked)) return TFO_ERR_RANGE;
    auto made = std::make_unique<tfo_run>();
    // What the script came to is kept in the run: a refused line can make this status non-zero
    // while the call still returns TFO_OK.
    made->status =
        tfo::runConsoleOnText(std::string_view(script, size), &made->out, &made->err, asked);
    return handOut(made.release(), run);
  });
}

tfo_status tfo_run_network(const char* inventory, size_t inventory_size, const char* inventory_name,
                           const char* traffic, size_t traffic_size, const char* traffic_name,
                           int32_t format, uint32_t limit, tfo_run** run) {
  return tfo_c::guarded([&] {
    if ((inventory == nullptr && inventory_size != 0) ||
        (traffic == nullptr && traffic_size != 0) || run == nullptr) {
      return TFO_ERR_NULL;
    }
    if (!validFormat(format) || limit > tfo::largestLimit) return TFO_ERR_RANGE;
    const std::string_view inventoryName = inventory_name ? inventory_name : "inventory";
    // The size decides, not the pointer: with size 0 there is no traffic, and a name given for it
    // is dropped.
    const bool withTraffic = traffic_size != 0;
    const std::string_view trafficName = !withTraffic   ? ""
                                         : traffic_name ? traffic_name
                                                        : "traffic";
    tfo::NetworkOptions asked;
    if (limit != 0) asked.limit = limit;
    const tfo::NetworkReport report =
        tfo::networkReport(std::string_view(inventory, inventory_size), inventoryName,
                           std::string_view(traffic, traffic_size), trafficName, asked);
    auto made = std::make_unique<tfo_run>();
    // The text is rendered into the run's own string now, while the caller's inventory and traffic
    // are still there to be read.
    made->out = tfo::networkText(report, static_cast<tfo::RecordFormat>(format), inventoryName);
    made->err = report.messages;
    // Faulty input shows only here and in the messages; the call itself returns TFO_OK.
    made->status = report.faulty ? 65 : 0;
    return handOut(made.release(), run);
  });
}

tfo_status tfo_run_output(const tfo_run* run, int32_t stream, const char** text, size_t* size) {
  return tfo_c::readHandle(run, HandleKind::run, text, [&] {
    if (stream != TFO_STDOUT && stream != TFO_STDERR) return TFO_ERR_RANGE;
    // A reference, not a copy: the pointer handed out must outlast this call, and it holds until
    // the run is freed.
    const std::string& written = stream == TFO_STDOUT ? run->out : run->err;
    *text = written.c_str();
    // The size leaves out the closing NUL, and a caller who doesn't want it passes null.
    if (size != nullptr) *size = written.size();
    return TFO_OK;
  });
}

tfo_status tfo_run_status(const tfo_run* run, int32_t* status) {
  return tfo_c::readHandle(run, HandleKind::run, status, [&] {
    *status = run->status;
    return TFO_OK;
  });
}

tfo_status tfo_run_free(tfo_run* run) { return tfo_c::freeHandle(run, HandleKind::run); }

}  // extern "C"
