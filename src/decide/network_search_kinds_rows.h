// SPDX-License-Identifier: Apache-2.0
// The rows of kinds the search keeps, one for each configuration that has
// them, shared by the configurations whose kinds are the same: most
// candidates of a large network have the kinds of others (at 3,000
// distinct configurations with supported sets of their own, 61,576 rows
// hold 13,084 different ones).
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace tfo {

// A configuration's kinds against the columns after those it had, one
// column a byte (local | distant << 2), for KindRows::grow.
struct RowGrowth {
  std::size_t config;
  std::vector<std::uint8_t> kinds;
};

class KindRows {
 public:
  // Room for the table's configurations (those new without a row).
  void fit(std::size_t configs);

  // The configuration's row, two columns a byte, and how many columns it
  // covers (0 without one).
  const std::uint8_t* of(std::size_t config) const;
  std::size_t columns(std::size_t config) const {
    return rowOf_[config] == none ? 0 : rows_[rowOf_[config]].columns;
  }

  // Gives a configuration without a row these kinds of the first columns
  // (two columns a byte, the unused half of an odd last byte zero), in a
  // row shared with those that have the same. Safe on several threads at
  // once, and only beside other calls of it.
  void share(std::size_t config, const std::uint8_t* row, std::size_t columns);

  // Adds to each configuration's row its kinds against the columns after
  // those it covers, a row of their own made only for those of a shared
  // row that now differ from the others (a row is never left unheld).
  void grow(std::vector<RowGrowth>* growths);

  // The different rows kept.
  std::size_t kept() const { return rows_.size(); }

 private:
  static constexpr std::uint32_t none = static_cast<std::uint32_t>(-1);
  struct Row {
    std::vector<std::uint8_t> bytes;  // with a little room to grow
    std::uint32_t columns = 0, users = 0;
    std::uint64_t hash = 0;  // of its kinds as shared, while it is in the index
    bool indexed = false;
  };
  std::uint32_t make(const std::uint8_t* row, std::size_t columns);
  void unindex(std::uint32_t r);

  std::vector<Row> rows_;
  std::vector<std::uint32_t> rowOf_;  // each configuration's row, or none
  std::unordered_multimap<std::uint64_t, std::uint32_t> index_;  // shared rows by their kinds
  std::mutex sharing_;
};

// Puts a column's kinds into a row whose later columns are still zero.
inline void setPairKinds(std::uint8_t* row, std::size_t j, std::uint8_t both) {
  row[j >> 1] |= static_cast<std::uint8_t>(both << (4 * (j & 1)));
}

}  // namespace tfo
