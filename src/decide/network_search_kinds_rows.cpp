// SPDX-License-Identifier: Apache-2.0
// Rows of kinds shared by the configurations that have the same.
#include "decide/network_search_kinds_rows.h"

#include <algorithm>
#include <cstring>
#include <tuple>

namespace tfo {

namespace {

constexpr std::size_t bytesOf(std::size_t columns) { return (columns + 1) / 2; }

// Room in a row for columns: a few more than asked, as each step of the
// plan may add one, without doubling what a row holds.
void fitRow(std::vector<std::uint8_t>* row, std::size_t columns) {
  constexpr std::size_t spare = 32;  // bytes: 64 columns
  const std::size_t bytes = bytesOf(columns);
  if (bytes > row->capacity()) row->reserve(bytes + spare);
  row->resize(bytes, 0);
}

// The row's kinds mixed into a word, eight bytes at a time.
std::uint64_t hashOf(const std::uint8_t* row, std::size_t columns) {
  const std::size_t bytes = bytesOf(columns);
  std::uint64_t h = columns * 0x9E3779B97F4A7C15ull;
  std::size_t i = 0;
  for (; i + 8 <= bytes; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, row + i, 8);
    h = (h ^ word) * 0xFF51AFD7ED558CCDull;
    h ^= h >> 32;
  }
  std::uint64_t tail = 0;
  std::memcpy(&tail, row + i, bytes - i);
  h = (h ^ tail) * 0xC4CEB9FE1A85EC53ull;
  return h ^ (h >> 29);
}

}  // namespace

void KindRows::fit(std::size_t configs) {
  if (configs > rowOf_.size()) rowOf_.insert(rowOf_.end(), configs - rowOf_.size(), none);
}

const std::uint8_t* KindRows::of(std::size_t config) const {
  return rowOf_[config] == none ? nullptr : rows_[rowOf_[config]].bytes.data();
}

std::uint32_t KindRows::make(const std::uint8_t* row, std::size_t columns) {
  const auto r = static_cast<std::uint32_t>(rows_.size());
  Row& made = rows_.emplace_back();
  fitRow(&made.bytes, columns);
  std::memcpy(made.bytes.data(), row, bytesOf(columns));
  made.columns = static_cast<std::uint32_t>(columns);
  return r;
}

void KindRows::unindex(std::uint32_t r) {
  if (!rows_[r].indexed) return;
  const auto [first, last] = index_.equal_range(rows_[r].hash);
  for (auto at = first; at != last; ++at) {
    if (at->second == r) {
      index_.erase(at);
      break;
    }
  }
  rows_[r].indexed = false;
}

void KindRows::share(std::size_t config, const std::uint8_t* row, std::size_t columns) {
  const std::uint64_t hash = hashOf(row, columns);
  const std::lock_guard<std::mutex> lock(sharing_);
  std::uint32_t r = none;
  const auto [first, last] = index_.equal_range(hash);
  for (auto at = first; at != last && r == none; ++at) {
    const Row& known = rows_[at->second];
    if (known.columns == columns && std::memcmp(known.bytes.data(), row, bytesOf(columns)) == 0)
      r = at->second;
  }
  if (r == none) {
    r = make(row, columns);
    rows_[r].hash = hash;
    rows_[r].indexed = true;
    index_.emplace(hash, r);
  }
  ++rows_[r].users;
  rowOf_[config] = r;
}

void KindRows::grow(std::vector<RowGrowth>* growths) {
  // By the row they share, then by what they add: each run one new row.
  std::sort(growths->begin(), growths->end(), [&](const RowGrowth& a, const RowGrowth& b) {
    return std::tie(rowOf_[a.config], a.kinds, a.config) <
           std::tie(rowOf_[b.config], b.kinds, b.config);
  });
  std::vector<std::uint8_t> row;
  for (std::size_t i = 0; i < growths->size();) {
    const std::uint32_t r = rowOf_[(*growths)[i].config];
    const std::vector<std::uint8_t>& kinds = (*growths)[i].kinds;
    std::size_t end = i;
    while (end < growths->size() && rowOf_[(*growths)[end].config] == r &&
           (*growths)[end].kinds == kinds)
      ++end;
    const std::size_t columns = rows_[r].columns;
    const auto extend = [&](std::vector<std::uint8_t>* bytes) {
      fitRow(bytes, columns + kinds.size());
      for (std::size_t k = 0; k < kinds.size(); ++k)
        setPairKinds(bytes->data(), columns + k, kinds[k]);
    };
    if (end - i == rows_[r].users) {
      // All that share it (or all those left) grow alike: it grows in place.
      unindex(r);
      extend(&rows_[r].bytes);
      rows_[r].columns = static_cast<std::uint32_t>(columns + kinds.size());
    } else {
      row.assign(rows_[r].bytes.begin(),
                 rows_[r].bytes.begin() + static_cast<std::ptrdiff_t>(bytesOf(columns)));
      extend(&row);
      const std::uint32_t grown = make(row.data(), columns + kinds.size());
      rows_[grown].users = static_cast<std::uint32_t>(end - i);
      rows_[r].users -= static_cast<std::uint32_t>(end - i);
      for (std::size_t k = i; k < end; ++k) rowOf_[(*growths)[k].config] = grown;
    }
    i = end;
  }
}

}  // namespace tfo
