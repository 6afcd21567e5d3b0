// SPDX-License-Identifier: Apache-2.0
// The network's calls by kind, a name's, and the line a change shows.
#include "decide/network_search_figures.h"

#include <algorithm>

#include "read/line_words.h"

namespace tfo {

// Adds up calls by verdict kind, for the whole network or for one name, and picks the pair line
// that shows what a change of configuration gains. With traffic the totals are sums of its lines'
// calls; without it they are products of two names' calls, not yet divided, so the two stand on
// different scales. The network's totals prepare the columns first; the rest take the network as
// const and read its columns and kinds as they find them. A line is sought with the changed
// configuration as local, then as distant.
std::array<Wide, verdictKindCount> networkCalls(Network& network) {
  std::array<Wide, verdictKindCount> calls{};
  network.prepareColumns();
  const Kinds& kinds = network.kinds();
  if (const std::vector<TrafficEntry>* traffic = network.traffic(); traffic != nullptr) {
    for (const TrafficEntry& t : *traffic) {
      const std::size_t distant = network.column(network.holder(t.distant));
      calls[kinds.asLocal(network.holder(t.local))[distant]] += t.calls;
    }
    return calls;
  }
  // Each configuration's pairs with the network, from the calls its kinds keep.
  for (const std::size_t local : network.columns())
    for (std::size_t k = 0; k < verdictKindCount; ++k)
      calls[k] += static_cast<Wide>(network.weight(local)) * kinds.calls(local).asLocal[k];
  return calls;
}

// Counts the pairs the name is in on either side, so these figures summed over several names count
// the pairs between them twice.
std::array<Wide, verdictKindCount> nameCalls(const Network& network, std::size_t name) {
  std::array<Wide, verdictKindCount> calls{};
  const Kinds& kinds = network.kinds();
  const std::size_t x = network.holder(name);
  if (network.traffic() != nullptr) {
    for (const auto& [other, t] : network.out(name))
      calls[kinds.asLocal(x)[network.column(network.holder(other))]] += t;
    for (const auto& [other, t] : network.in(name))
      calls[kinds.asDistant(x)[network.column(network.holder(other))]] += t;
    // The name's pair with itself has one configuration on both sides, so it is added once here,
    // under the self kind.
    calls[kinds.self(x)] += network.selfCalls(name);
    return calls;
  }
  const std::int64_t c = network.callsOfName(name);
  for (std::size_t k = 0; k < verdictKindCount; ++k)
    calls[k] = static_cast<Wide>(c) * kinds.calls(x).asLocal[k] +
               static_cast<Wide>(c) * kinds.calls(x).asDistant[k];
  // Both products above include the name's pair with itself, so one is taken off. With c = 2 and
  // another name of 5 at the same configuration, each side gives 2 * 7 = 14; 28 - 4 = 24 is 2 * 5
  // + 5 * 2 + 2 * 2.
  calls[kinds.self(x)] -= static_cast<Wide>(c) * c;
  return calls;
}

namespace {

// The calls of the movers' pairs among themselves (as local: with their
// pairs with themselves).
Wide ownCalls(const Network& network, const std::vector<std::size_t>& movers, bool asLocal) {
  Wide own = 0;
  if (network.traffic() == nullptr) {
    std::int64_t moved = 0;
    for (const std::size_t name : movers) moved += network.callsOfName(name);
    // Widened before multiplying, as the product of two call sums may not fit 64 bits.
    return static_cast<Wide>(moved) * moved;
  }
  // The binary search needs the movers in ascending order.
  for (const std::size_t name : movers) {
    for (const auto& [other, t] : asLocal ? network.out(name) : network.in(name))
      if (std::binary_search(movers.begin(), movers.end(), other)) own += t;
    if (asLocal) own += network.selfCalls(name);
  }
  return own;
}

// Each network configuration's calls with the movers, where it has any (as
// local, or as distant), handed to visit by column in the columns' order.
template <class Visit>
void eachMoversCalls(const Network& network, std::size_t from,
                     const std::vector<std::size_t>& movers, bool asLocal, Visit visit) {
  if (network.traffic() == nullptr) {
    std::int64_t moved = 0;
    for (const std::size_t name : movers) moved += network.callsOfName(name);
    const std::vector<std::size_t>& columns = network.columns();
    for (std::size_t j = 0; j < columns.size(); ++j) {
      // The weight of the configuration they leave still includes the movers; their pairs among
      // themselves belong to ownCalls. With a weight of 10 and movers of 4, the pairs with those
      // that stay carry 4 * 6 = 24.
      const std::int64_t others = network.weight(columns[j]) - (columns[j] == from ? moved : 0);
      if (others != 0) visit(j, static_cast<Wide>(moved) * others);
    }
    return;
  }
  std::vector<std::pair<std::size_t, std::int64_t>> calls;
  for (const std::size_t name : movers)
    for (const auto& [other, t] : asLocal ? network.out(name) : network.in(name))
      if (!std::binary_search(movers.begin(), movers.end(), other))
        calls.emplace_back(network.column(network.holder(other)), t);
  // Sorting brings a column's lines together, so that each run sums to one visit, in column order.
  std::sort(calls.begin(), calls.end());
  for (std::size_t i = 0; i < calls.size();) {
    Wide sum = 0;
    const std::size_t j = calls[i].first;
    for (; i < calls.size() && calls[i].first == j; ++i) sum += calls[i].second;
    visit(j, sum);
  }
}

}  // namespace

namespace {

// The configuration's line with its partner, as local or as distant.
std::string lineOf(const Config& changed, const Config& partner, bool asLocal) {
  return asLocal ? pairLine(changed.side, changed.form, partner.side, partner.form)
                 : pairLine(partner.side, partner.form, changed.side, changed.form);
}

}  // namespace

// Does the pass over the columns once for a change, so that of() answers for any one name's calls
// without another. A name's calls multiply every other configuration's weight alike, so the
// heaviest that gains is the same for all names.
ShownLines::ShownLines(const Network& network, std::size_t from, std::size_t to)
    : network_(network), from_(from), to_(to) {
  const Kinds& kinds = network.kinds();
  const std::vector<std::size_t>& columns = network.columns();
  const std::size_t x = network.column(from);
  selfGains_ = gains(stepFrom(kinds.self(from), kinds.self(to)));
  for (std::size_t s = 0; s < 2; ++s) {
    const auto& before = s == 0 ? kinds.asLocal(from) : kinds.asDistant(from);
    const auto& after = s == 0 ? kinds.asLocal(to) : kinds.asDistant(to);
    fromGains_[s] = gains(stepFrom(before[x], after[x]));
    other_[s] = Network::npos;
    for (std::size_t j = 0; j < columns.size(); ++j) {
      const std::int64_t calls = network.weight(columns[j]);
      // The column of the configuration left is kept apart in fromGains_, because what stays there
      // depends on the calls of the name that moves.
      if (j == x || calls <= 0 || !gains(stepFrom(before[j], after[j]))) continue;
      if (calls > otherCalls_[s] ||
          (calls == otherCalls_[s] &&
           orderOf(network.config(columns[j])) < orderOf(network.config(columns[other_[s]]))))
        other_[s] = j, otherCalls_[s] = calls;
    }
  }
}

std::string ShownLines::of(std::int64_t calls) const {
  const std::vector<std::size_t>& columns = network_.columns();
  const std::size_t x = network_.column(from_);
  const Config& changed = network_.config(to_);
  for (std::size_t s = 0; s < 2; ++s) {
    // The most calls that gain, above those of the name with itself, the
    // first in the report's order on ties.
    std::size_t best = Network::npos;
    // The pair with itself counts as local only. With calls of 3, it carries 9; 10 at the
    // configuration left offer 3 * 7 = 21 and another configuration of 6 offers 18, so the line
    // shows the one left.
    Wide bestCalls = s == 0 && calls > 0 && selfGains_ ? static_cast<Wide>(calls) * calls : 0;
    const auto offer = [&](std::size_t j, Wide c) {
      if (c <= 0) return;
      if (c > bestCalls ||
          (c == bestCalls && best != Network::npos &&
           orderOf(network_.config(columns[j])) < orderOf(network_.config(columns[best]))))
        best = j, bestCalls = c;
    };
    if (fromGains_[s]) offer(x, static_cast<Wide>(calls) * (network_.weight(from_) - calls));
    if (other_[s] != Network::npos) offer(other_[s], static_cast<Wide>(calls) * otherCalls_[s]);
    // Calls without a best column mean that the pair with itself leads, which is a line to show;
    // only neither sends the search to the other side.
    if (best == Network::npos && bestCalls == 0) continue;
    return lineOf(changed, best == Network::npos ? changed : network_.config(columns[best]),
                  s == 0);
  }
  // No pair with calls gains on either side: the new configuration is shown with itself.
  return lineOf(changed, changed, true);
}

// The movers must all be held at from, and in ascending order where there is traffic.
std::string showingLine(const Network& network, std::size_t from, std::size_t to,
                        const std::vector<std::size_t>& movers) {
  // One name without traffic needs only its calls; a group, or traffic, takes a pass over the
  // pairs below, with the same order of sides and the same ties.
  if (network.traffic() == nullptr && movers.size() == 1)
    return ShownLines(network, from, to).of(network.callsOfName(movers.front()));
  const Kinds& kinds = network.kinds();
  const std::vector<std::size_t>& columns = network.columns();
  const Config& changed = network.config(to);
  for (const bool asLocal : {true, false}) {
    const auto& before = asLocal ? kinds.asLocal(from) : kinds.asDistant(from);
    const auto& after = asLocal ? kinds.asLocal(to) : kinds.asDistant(to);
    std::size_t best = Network::npos;
    Wide bestCalls = 0;
    const Wide own = ownCalls(network, movers, asLocal);
    // Set before the others are offered, so a configuration must carry more calls than the movers
    // among themselves to replace them; a tie keeps them.
    if (asLocal && own > 0 && gains(stepFrom(kinds.self(from), kinds.self(to)))) bestCalls = own;
    eachMoversCalls(network, from, movers, asLocal, [&](std::size_t j, Wide c) {
      if (c <= 0 || !gains(stepFrom(before[j], after[j]))) return;
      if (c > bestCalls ||
          (c == bestCalls && best != Network::npos &&
           orderOf(network.config(columns[j])) < orderOf(network.config(columns[best]))))
        best = j, bestCalls = c;
    });
    if (best == Network::npos && bestCalls == 0) continue;
    return lineOf(changed, best == Network::npos ? changed : network.config(columns[best]),
                  asLocal);
  }
  return lineOf(changed, changed, true);
}

}  // namespace tfo
