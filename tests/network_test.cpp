// SPDX-License-Identifier: Apache-2.0
// The network report against the plain way: every change of every name
// tried on every ordered pair of names, its records against the tool's own
// for the lines they describe, and the same report on any number of threads.
#include "tfo/network.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "decide/side_candidates.h"
#include "read/inventory.h"

namespace tfo {
namespace {

// What the plain count needs of one inventory entry. The list of these keeps the order of the
// inventory's entries, because plainGain matches a position in it against the local and distant
// numbers of a traffic entry.
struct Named {
  std::string name;
  PairSide side;
  SideForm form;
  double calls;
};

// A made-up inventory of a few configurations of AMR and GSM types, some
// shared by several names, and its traffic when asked.
std::string madeInventory(unsigned seed, bool traffic, std::string* calls) {
  std::mt19937 draw(seed);
  const std::vector<std::string> sides = {"FR_AMR 12",
                                          "FR_AMR 1",
                                          "HR_AMR 10",
                                          "HR_AMR 3",
                                          "UMTS_AMR_2 1",
                                          "FR_AMR x--x-x-x xxxxxxxx 4 y",
                                          "FR_AMR x--x-x-x xxxxxxxx 4 n",
                                          "UMTS_AMR_2 x------- xxxxxxxx 1 n",
                                          "GSM_EFR 1",
                                          "OHR_AMR 1"};
  std::string inventory;
  // From 7 to 10 names draw from ten sides with repeats allowed, so two names can land on the same
  // configuration.
  const int names = 7 + static_cast<int>(draw() % 4);
  for (int n = 0; n < names; ++n) {
    inventory += "n" + std::to_string(n) + ' ' + sides[draw() % sides.size()] +
                 " calls=" + std::to_string(1 + draw() % 40) + '\n';
  }
  // Traffic is drawn after the inventory is complete, so a seed gives the same names and sides
  // with traffic or without. About one ordered pair in three gets a line, a name with itself
  // included, and the count may be 0.
  if (traffic) {
    for (int a = 0; a < names; ++a)
      for (int b = 0; b < names; ++b)
        if (draw() % 3 == 0)
          *calls += "n" + std::to_string(a) + " n" + std::to_string(b) + ' ' +
                    std::to_string(draw() % 20) + '\n';
  }
  return inventory;
}

// The verdict's kind as a number, for comparison only: plainGain takes a lower number as the
// better outcome, so the order of the kinds matters here. The verdict is dereferenced unchecked,
// so both sides must form a pair that gets one.
std::uint8_t kindOf(const PairSide& local, const PairSide& distant) {
  TfoConfig pair{};
  setSide(&pair, Side::local, local);
  setSide(&pair, Side::distant, distant);
  return static_cast<std::uint8_t>(verdictKind(*decidePair(pair).verdict));
}

// The calls and pairs of names a change of one name gains, counted pair by
// pair of names.
struct Gain {
  // Both fields are net figures and go below zero when a change spoils more than it mends.
  double calls;
  long pairs;
};
// Decides each ordered pair that holds the changed name twice, with its old side and with the new
// one, and adds up the difference. A null traffic list means the calls are spread by the names'
// own counts.
Gain plainGain(const std::vector<Named>& names, const std::vector<TrafficEntry>* traffic,
               std::size_t changed, const PairSide& to) {
  double total = 0;
  if (traffic != nullptr) {
    for (const TrafficEntry& t : *traffic) total += t.calls;
  } else {
    for (const Named& n : names) total += n.calls;
  }
  Gain gain{0, 0};
  for (std::size_t a = 0; a < names.size(); ++a) {
    for (std::size_t b = 0; b < names.size(); ++b) {
      // A pair without the changed name keeps its verdict and adds nothing. The changed name
      // paired with itself passes once, with the new side at both ends. Of 7 names, 13 of the 49
      // pairs are counted.
      if (a != changed && b != changed) continue;
      const PairSide& local = a == changed ? to : names[a].side;
      const PairSide& distant = b == changed ? to : names[b].side;
      const int before = kindOf(names[a].side, names[b].side);
      const int after = kindOf(local, distant);
      // Only the direction counts, not how many kinds the pair moves: from 3 to 0 is one pair
      // gained, just as from 1 to 0.
      const int moved = after < before ? 1 : after > before ? -1 : 0;
      double calls = 0;
      if (traffic != nullptr) {
        // Entries for the same ordered pair add up. A pair without an entry weighs no calls but
        // still counts as a pair below.
        for (const TrafficEntry& t : *traffic)
          if (t.local == a && t.distant == b) calls += t.calls;
      } else if (total > 0) {
        // Calls are shared out in proportion, and the check on the total keeps the division from
        // meeting zero. With two names of 10 and 30 calls the total is 40: the pairs weigh 2.5,
        // 7.5, 7.5 and 22.5, which is 40 again.
        calls = names[a].calls * names[b].calls / total;
      }
      gain.calls += moved * calls;
      gain.pairs += moved;
    }
  }
  return gain;
}

// Works out the best single change by brute force and holds the report's first greedy step and its
// list of single changes against it, both with given traffic and without.
TEST(Network, TheFirstChangesAreTheBestOfEveryChangeTriedPairByPair) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    for (const bool withTraffic : {false, true}) {
      std::string calls;
      const std::string text = madeInventory(seed, withTraffic, &calls);
      const Inventory inventory = readInventory(text);
      ASSERT_TRUE(inventory.faults.empty());
      std::vector<InventoryFault> faults;
      const std::vector<TrafficEntry> traffic = readTraffic(calls, inventory, &faults);
      std::vector<Named> names;
      for (const InventoryEntry& e : inventory.entries)
        names.push_back({e.name, e.side, e.form, e.calls});
      NetworkOptions options;
      options.limit = 3;
      const NetworkReport report =
          networkReport(text, "inv", calls, withTraffic ? "calls" : "", options);
      // Null, not an empty list, is what makes plainGain fall back to the names' own call counts.
      const std::vector<TrafficEntry>* used = withTraffic ? &traffic : nullptr;
      // The best of every change of every name, tried the plain way.
      Gain best{0, 0};
      bool any = false;
      for (std::size_t n = 0; n < names.size(); ++n) {
        const SideConfig given{names[n].side.acs, names[n].side.scs, names[n].side.macs,
                               names[n].side.om};
        const auto candidates =
            sideCandidates(names[n].side.type, given, names[n].form, true, true);
        for (std::size_t c = 1; c < candidates.size(); ++c) {
          const SideConfig& to = candidates[c].config;
          // The codec type stays as it is; a change touches only the configuration.
          const Gain gain =
              plainGain(names, used, n, {names[n].side.type, to.acs, to.scs, to.macs, to.om});
          // Calls come first and pairs only break a tie, so 0 calls and 2 pairs is a gain, while
          // half a call lost and 3 pairs won is not. The margin of 1e-6 absorbs rounding, since
          // the calls are sums of fractions.
          const bool gains = gain.calls > 1e-6 || (std::abs(gain.calls) <= 1e-6 && gain.pairs > 0);
          if (!gains) continue;
          // The same order picks the best. On a full tie the earlier change stays, which does no
          // harm: only the calls and pairs are compared with the report, not the name.
          if (!any || gain.calls > best.calls + 1e-6 ||
              (std::abs(gain.calls - best.calls) <= 1e-6 && gain.pairs > best.pairs))
            best = gain;
          any = true;
        }
      }
      SCOPED_TRACE(text + calls);
      // The report must offer a first step exactly when some change gains. It is an assertion
      // because the lines below take the front of the list.
      ASSERT_EQ(report.greedy.empty(), !any);
      if (!any) continue;
      ASSERT_FALSE(report.best.empty());
      EXPECT_NEAR(report.greedy.front().callsGained, best.calls, 1e-5);
      EXPECT_EQ(report.greedy.front().pairsGained, best.pairs);
      // Each single change gains what the plain way says it gains.
      for (const NetworkChange& change : report.best) {
        // A change carries its name, not its position, so the position is looked up; this relies
        // on the report naming only entries of the inventory.
        std::size_t n = 0;
        while (names[n].name != change.name) ++n;
        const Gain gain = plainGain(names, used, n, change.side);
        EXPECT_NEAR(change.callsGained, gain.calls, 1e-5) << change.name << " to " << change.to;
        EXPECT_EQ(change.pairsGained, gain.pairs) << change.name << " to " << change.to;
      }
      // Exact equality is meant, unlike the margins above: both figures come from the same report
      // and describe a change to the untouched inventory.
      EXPECT_EQ(report.best.front().callsGained, report.greedy.front().callsGained);
    }
  }
}

TEST(Network, AnyNumberOfThreadsGivesTheSameReport) {
  std::string calls;
  const std::string text = madeInventory(3, true, &calls);
  std::string reports[3];
  for (unsigned jobs : {1u, 2u, 7u}) {
    NetworkOptions options;
    options.jobs = jobs;
    const NetworkReport report = networkReport(text, "inv", calls, "calls", options);
    // The runs with 1, 2 and 7 threads fill places 0, 1 and 2. Both formats are joined, so a
    // difference in either one shows.
    reports[jobs == 1   ? 0
            : jobs == 2 ? 1
                        : 2] = networkText(report, RecordFormat::json, "inv") +
                               networkText(report, RecordFormat::text, "inv");
  }
  EXPECT_EQ(reports[0], reports[1]);
  EXPECT_EQ(reports[0], reports[2]);
}

// The search says how far it has come, now and then, from 0 to 1, never back.
TEST(Network, ProgressGoesFromStartToEnd) {
  // As 3 and 16 share no factor, the 48 names get 48 different sides: numbers 0, 16 and 32 all
  // have configuration 0, but of three different types.
  std::string text;
  const char* types[] = {"FR_AMR", "UMTS_AMR_2", "OHR_AMR"};
  for (int n = 0; n < 48; ++n)
    text += "n" + std::to_string(n) + ' ' + types[n % 3] + ' ' + std::to_string(n % 16) + '\n';
  std::vector<double> said;
  NetworkOptions options;
  options.limit = 2;
  options.context = &said;
  // The lambda captures nothing, so the list it fills reaches it through the context pointer and
  // must outlive the call.
  options.progress = [](void* context, double done) {
    static_cast<std::vector<double>*>(context)->push_back(done);
  };
  static_cast<void>(networkReport(text, "inv", {}, {}, options));
  // An assertion, since the first and last values are read below.
  ASSERT_GT(said.size(), 2u);
  // Equal neighbours pass: progress may stand still but not fall.
  EXPECT_TRUE(std::is_sorted(said.begin(), said.end()));
  EXPECT_GE(said.front(), 0.0);
  EXPECT_LE(said.back(), 1.0);
  EXPECT_GT(said.back(), 0.9);
}

// A pair's record holds the fields of the tool's record of its line, but
// for where the line is.
TEST(Network, APairsRecordIsTheToolsRecordOfItsLine) {
  const std::string text =
      "a FR_AMR 12\nb UMTS_AMR_2 x------- xxxxxxxx 1 n\nc GSM_EFR 1\nd FR_AMR-WB 0\n"
      "e FR_AMR x--x-x-x xxxxxxxx 4 y\n";
  const NetworkReport report = networkReport(text, "inv");
  const std::string records = networkText(report, RecordFormat::json, "inv");
  std::size_t at = 0;
  for (const NetworkPair& pair : report.pairs) {
    const std::size_t end = records.find('\n', at);
    const std::string record = records.substr(at, end - at);
    // Moved on before any skip below, so that records and pairs stay in step: the text holds one
    // record a line, in the order of the report's pairs.
    at = end + 1;
    // The part to compare runs from the input field up to the local names, which the tool's own
    // record does not have.
    const std::size_t input = record.find(",\"input\":");
    const std::size_t names = record.find(",\"local_names\":");
    ASSERT_NE(names, std::string::npos);
    if (pair.line.empty()) {  // an explicit local side beside an AMR-WB side: no line gives it
      EXPECT_NE(record.find("\"kind\":\"not_possible\""), std::string::npos) << record;
      continue;
    }
    std::string out, err;
    ConsoleOptions options;
    options.format = RecordFormat::json;
    runConsoleOnText(pair.line + "\n", &out, &err, options);
    // The tool's record ends in a closing brace and a line end; the 2 taken off drops both,
    // leaving the bare fields.
    const std::size_t toolInput = out.find(",\"input\":");
    EXPECT_EQ(record.substr(input, names - input),
              out.substr(toolInput, out.size() - 2 - toolInput))
        << pair.line;
  }
}

}  // namespace
}  // namespace tfo
