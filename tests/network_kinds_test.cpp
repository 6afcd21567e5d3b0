// SPDX-License-Identifier: Apache-2.0
// The network search's shared rows of kinds against a row of its own for
// each configuration: rows shared on several threads, then grown a few
// columns at a time by some of those that share them, alike and not.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <thread>
#include <vector>

#include "decide/network_search_kinds_rows.h"

namespace tfo {
namespace {

std::uint8_t kindAt(const std::uint8_t* row, std::size_t j) {
  return (row[j >> 1] >> (4 * (j & 1))) & 0xF;
}

void expectRows(const KindRows& rows, const std::vector<std::vector<std::uint8_t>>& plain) {
  for (std::size_t c = 0; c < plain.size(); ++c) {
    ASSERT_EQ(rows.columns(c), plain[c].size()) << "configuration " << c;
    for (std::size_t j = 0; j < plain[c].size(); ++j)
      ASSERT_EQ(kindAt(rows.of(c), j), plain[c][j]) << "configuration " << c << ", column " << j;
  }
}

std::size_t distinctRows(const std::vector<std::vector<std::uint8_t>>& plain) {
  std::size_t distinct = 0;
  for (std::size_t c = 0; c < plain.size(); ++c)
    distinct += std::find(plain.begin(), plain.begin() + static_cast<std::ptrdiff_t>(c),
                          plain[c]) == plain.begin() + static_cast<std::ptrdiff_t>(c);
  return distinct;
}

TEST(KindRows, SharedAndGrownRowsHoldEachConfigurationsKinds) {
  for (const std::size_t columns : {1, 2, 7, 8, 64, 301}) {
    std::mt19937 draw(static_cast<unsigned>(columns));
    // 400 configurations drawn from 40 rows of kinds, so that many share one.
    constexpr std::size_t configs = 400;
    std::vector<std::vector<std::uint8_t>> models(40, std::vector<std::uint8_t>(columns));
    for (auto& model : models)
      for (std::uint8_t& kinds : model) kinds = static_cast<std::uint8_t>(draw() % 16);
    std::vector<std::vector<std::uint8_t>> plain(configs);
    for (auto& row : plain) row = models[draw() % models.size()];

    KindRows rows;
    rows.fit(configs);
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < 4; ++t) {
      threads.emplace_back([&, t] {
        std::vector<std::uint8_t> packed;
        for (std::size_t c = t; c < configs; c += 4) {
          packed.assign((columns + 1) / 2, 0);
          for (std::size_t j = 0; j < columns; ++j)
            packed[j >> 1] |= static_cast<std::uint8_t>(plain[c][j] << (4 * (j & 1)));
          rows.share(c, packed.data(), columns);
        }
      });
    }
    for (std::thread& thread : threads) thread.join();
    expectRows(rows, plain);
    EXPECT_EQ(rows.kept(), distinctRows(plain));

    // Steps that add a column or a few, to every configuration or to some,
    // alike for those of one row or not.
    for (int step = 0; step < 12; ++step) {
      std::vector<RowGrowth> growths;
      const std::size_t added = 1 + draw() % 3;
      const bool alike = step % 2 == 0, everyone = step % 4 == 0;
      const std::size_t before = rows.kept();
      for (std::size_t c = 0; c < configs; ++c) {
        if (!everyone && draw() % 4 == 0) continue;  // not wanted in this step
        RowGrowth growth{c, {}};
        for (std::size_t k = 0; k < added; ++k)
          growth.kinds.push_back(static_cast<std::uint8_t>(alike ? plain[c][k] : draw() % 3));
        plain[c].insert(plain[c].end(), growth.kinds.begin(), growth.kinds.end());
        growths.push_back(std::move(growth));
      }
      rows.grow(&growths);
      expectRows(rows, plain);
      EXPECT_LE(rows.kept(), configs);
      // Rows that all grow alike stay shared, each grown in place.
      if (alike && everyone) {
        EXPECT_EQ(rows.kept(), before) << "step " << step;
      }
    }
  }
}

}  // namespace
}  // namespace tfo
