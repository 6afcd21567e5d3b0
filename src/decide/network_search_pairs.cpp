// SPDX-License-Identifier: Apache-2.0
// A report's pairs as their records give them: one pair's line and calls,
// and each pair decided again, with its computed sets, for its record.
#include <algorithm>
#include <limits>

#include "decide/network_search.h"
#include "decide/network_search_calls.h"
#include "decide/tfo_decision.h"

namespace tfo {

NetworkPair NetworkReport::pair(std::size_t local, std::size_t distant) const {
  const NetworkConfiguration& l = configurations[local];
  const NetworkConfiguration& d = configurations[distant];
  const std::size_t place = local * configurations.size() + distant;
  NetworkPair shown{local,
                    distant,
                    verdicts[place],
                    pairLine(l.side, l.form, d.side, d.form),
                    {},
                    static_cast<long>(l.names.size() * d.names.size())};
  if (withTraffic) {
    const auto at =
        std::lower_bound(trafficCalls.begin(), trafficCalls.end(),
                         std::pair(place, Calls{std::numeric_limits<std::int64_t>::min()}),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    if (at != trafficCalls.end() && at->first == place) shown.calls = at->second;
  } else if (calls.millionths > 0) {
    shown.calls =
        rounded(static_cast<Wide>(l.calls.millionths) * d.calls.millionths, calls.millionths);
  }
  return shown;
}

void eachDecidedPair(const NetworkReport& report, std::size_t first, std::size_t last,
                     const std::function<void(const DecidedNetworkPair&)>& take) {
  const std::size_t count = report.configurations.size();
  DecidedNetworkPair decided{};
  for (std::size_t l = first; l < std::min(last, count); ++l) {
    for (std::size_t d = 0; d < count; ++d) {
      const NetworkConfiguration& local = report.configurations[l];
      const NetworkConfiguration& distant = report.configurations[d];
      decided.shown = report.pair(l, d);
      decided.pair = TfoConfig{};
      setSide(&decided.pair, Side::local, local.side);
      setSide(&decided.pair, Side::distant, distant.side);
      QuietNotes notes;
      decided.shown.verdict = decideTfo(notes, &decided.pair);
      // As the line gives them: after an explicit local side, the distant one
      // explicitly too (and both so where no line gives the pair).
      decided.forms = {local.form, local.form.preferred ? distant.form : SideForm{}};
      take(decided);
    }
  }
}

}  // namespace tfo
