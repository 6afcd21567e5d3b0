// SPDX-License-Identifier: Apache-2.0
// The decision and the table on arbitrary records that the input reader
// could have accepted, checked against the invariants; and any record at all
// through the library, which must never print or end.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/console.h"
#include "decide/tfo_decision.h"
#include "invariants.h"
#include "output/output.h"
#include "print/table.h"
#include "read/explicit_config.h"
#include "read/presets.h"

namespace {

class Bytes {
 public:
  Bytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t next() { return at_ < size_ ? data_[at_++] : 0; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

std::string modeText(std::uint8_t set) {
  std::string text(8, '-');
  for (int i = 0; i < 8; ++i) {
    if (set & (0x80 >> i)) text[i] = 'x';
  }
  return text;
}

// Fills one side as a preferred configuration or, where the reader allows
// it, explicitly; false when the reader would refuse the side.
bool fillSide(tfo::TfoConfig* config, tfo::Side side, Bytes* bytes) {
  const auto type = static_cast<tfo::CodecType>(bytes->next() % tfo::codecTypeCount);
  (side == tfo::Side::local ? config->l_Type : config->d_Type) = type;
  const std::uint8_t how = bytes->next();
  if ((how & 1) == 0 || tfo::familyOf(type) == tfo::Family::amrWb) {
    const auto number = static_cast<std::int8_t>(bytes->next());
    return tfo::preferredConfigRefusal(config, side, number) == tfo::Refusal::none;
  }
  const std::string acs = modeText(bytes->next());
  const std::string scs = modeText(bytes->next());
  const std::int32_t macs = static_cast<std::int8_t>(bytes->next()) % 10;
  const char om = (how & 2) != 0 ? 'y' : 'n';
  return tfo::explicitConfigRefusal(config, side, acs, scs, macs, om) == tfo::Refusal::none;
}

// Any record at all through the library: it is decided or refused with a
// message, and nothing is printed.
std::string anyRecordProblem(Bytes* bytes) {
  tfo::TfoConfig record{};
  auto field = [bytes] { return static_cast<std::int8_t>(bytes->next()); };
  record.l_Type = static_cast<tfo::CodecType>(field() % 14);
  record.l_ACS = bytes->next();
  record.l_SCS = bytes->next();
  record.l_MACS = field();
  record.l_OM = field() % 3;
  record.d_Type = static_cast<tfo::CodecType>(field() % 14);
  record.d_ACS = bytes->next();
  record.d_SCS = bytes->next();
  record.d_MACS = field();
  record.d_OM = field() % 3;
  tfo::DecisionTrace trace;
  const tfo::Decision decision = tfo::decidePair(record, &trace);
  if (decision.decided() == !decision.error.empty()) return "a verdict beside an error";
  if (!decision.decided() && decision.tableText() != "") return "a table for a refused record";
  return {};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    Bytes raw(data, size);
    if (const std::string problem = anyRecordProblem(&raw); !problem.empty()) {
      std::fprintf(stderr, "%s\n", problem.c_str());
      std::abort();
    }
  }
  Bytes bytes(data, size);
  tfo::TfoConfig config{};
  config.cMACS = static_cast<std::int8_t>(bytes.next());  // what an earlier pair left
  if (!fillSide(&config, tfo::Side::local, &bytes)) return 0;
  if (!fillSide(&config, tfo::Side::distant, &bytes)) return 0;
  std::string out, err;
  std::string problem = tfo::checkAcceptedPair(config);
  {
    tfo::Output output;
    output.toMemory(&out, &err);
    tfo::Console console(tfo::ConsoleOptions{}, "", output);
    console.tfo_decision_main(&config);
    console.printData(&config);
    output.flush();
  }
  if (problem.empty()) problem = tfo::forbiddenErrorIn(err);
  // Recording the decision's steps changes nothing about it.
  tfo::DecisionTrace trace;
  const tfo::Decision traced = tfo::decidePair(config, &trace);
  const tfo::Decision plain = tfo::decidePair(config);
  if (problem.empty() &&
      (traced.verdict != plain.verdict || traced.result.iACS != plain.result.iACS ||
       traced.result.oACS != plain.result.oACS || traced.result.cSCS != plain.result.cSCS ||
       trace.steps.empty() || trace.steps.back().kind != tfo::TraceKind::verdict))
    problem = "the trace changed the decision, or does not end in its verdict";
  if (!problem.empty()) {
    std::fprintf(stderr, "%s\n", problem.c_str());
    std::abort();
  }
  return 0;
}
