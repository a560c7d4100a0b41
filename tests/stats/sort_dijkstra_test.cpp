// Sorting all values or whole slabs by their first line, the sort with a
// permutation on many equal values, and shortest paths on adjacency
// matrices (heap order, ending node, missing edges, errors).
#include <algorithm>
#include <cfloat>
#include <functional>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/stats/stats_test_util.h"

namespace sort_dijkstra_test {

using namespace kovo_library;
using namespace pointwise_test;
using namespace stats_test;

namespace {

// Values given to image() fill x first, then y, z and channels. Each sort works on the image
// itself and returns it, so the result can be compared directly. With an axis, only the first
// value of each slab along it is the key, and the other values travel with it.
TEST(StatsSort, AllValuesAndSlabs) {
  Kovo<float> a = image({ 3, 1, 2 }), b = image({ 3, 1, 2 });
  EXPECT_TRUE(same_values(a.sort(true), { 1, 2, 3 }));
  EXPECT_TRUE(same_values(b.sort(false), { 3, 2, 1 }));
  // Rows (5, 50), (1, 10), (3, 30) move whole by the order of column 0.
  Kovo<float> rows = image({ 5, 50, 1, 10, 3, 30 }, 2, 3);
  EXPECT_TRUE(same_values(rows.sort(true, 'y'), { 1, 10, 3, 30, 5, 50 }));
  // Columns by their first row, decreasing; 'X' is 'x'.
  Kovo<float> columns = image({ 1, 3, 2, 10, 30, 20 }, 3, 2);
  // Row 0 holds the keys 1, 3, 2, so the columns come out in the order 1, 2, 0, which turns the
  // second row 10, 30, 20 into 30, 20, 10.
  EXPECT_TRUE(same_values(columns.sort(false, 'X'), { 3, 2, 1, 30, 20, 10 }));
  // Slices and channels, each with several values.
  Kovo<float> slices = image({ 9, 90, 4, 40 }, 2, 1, 2);
  EXPECT_TRUE(same_values(slices.sort(true, 'z'), { 4, 40, 9, 90 }));
  Kovo<float> channels = image({ 2, 20, 0, 0, 1, 10 }, 2, 1, 1, 3);
  EXPECT_TRUE(same_values(channels.sort(true, 'c'), { 0, 0, 1, 10, 2, 20 }));
  // NaN values: the sort ends, and keeps every value (their order: below).
  Kovo<float> with_nan = image({ nan_value, 3, nan_value, 1, 2, nan_value, 0 });
  with_nan.sort(true);
  std::size_t nans = 0;
  double sum = 0;
  // NaNs are counted apart because a single one would turn the sum into NaN. The void casts give
  // both branches of the conditional the same type.
  for (const float v : with_nan) std::isnan(v) ? (void)++nans : (void)(sum += v);
  EXPECT_EQ(nans, 3u);
  EXPECT_EQ(sum, 6.0);
}

// Sorts with NaN: the numbers in order, the NaNs after them in increasing
// order and before them in decreasing order, each NaN's permutation entry
// in the order the NaNs had.
TEST(StatsSort, NaNsGoAfterTheNumbersIncreasingAndBeforeThemDecreasing) {
  const double N = nan_value, inf = INFINITY;
  const struct {
    std::vector<double> values;
    bool increasing;
    std::vector<double> sorted;
    // Entry k is the source position of sorted value k. For N, 1, N, 0, 2 increasing, 0 came from
    // 3, 1 from 1 and 2 from 4, then the NaNs from 0 and 2, hence 3, 1, 4, 0, 2.
    std::vector<double> permutation;
  } cases[] = {
    { { N, 1, N, 0, 2 }, true, { 0, 1, 2, N, N }, { 3, 1, 4, 0, 2 } },
    { { N, 1, N, 0, 2 }, false, { N, N, 2, 1, 0 }, { 0, 2, 4, 1, 3 } },
    { { N, N, N }, true, { N, N, N }, { 0, 1, 2 } },
    { { N, N, N }, false, { N, N, N }, { 0, 1, 2 } },
    { { N, 5, N }, true, { 5, N, N }, { 1, 0, 2 } },
    { { N, 5, N }, false, { N, N, 5 }, { 0, 2, 1 } },
    { { 3, N }, true, { 3, N }, { 0, 1 } },
    { { 3, N }, false, { N, 3 }, { 1, 0 } },
    { { N, inf, -inf, 0 }, true, { -inf, 0, inf, N }, { 2, 3, 1, 0 } },
    { { N, inf, -inf, 0 }, false, { N, inf, 0, -inf }, { 0, 1, 3, 2 } },
    { { 4, N, 3, 2, N, 1, 0, N, 9, 8, 7 }, true, { 0, 1, 2, 3, 4, 7, 8, 9, N, N, N },
      { 6, 5, 3, 2, 0, 10, 9, 8, 1, 4, 7 } },
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.values) + (c.increasing ? " increasing" : " decreasing"));
    Kovo<float> img((unsigned int)c.values.size(), 1, 1, 1);
    Kovo<double> wide((unsigned int)c.values.size(), 1, 1, 1);
    std::copy(c.values.begin(), c.values.end(), img.begin());
    std::copy(c.values.begin(), c.values.end(), wide.begin());
    // Copied before img is sorted in place, so that the overload without a permutation starts from
    // the same unsorted values.
    Kovo<float> plain(img);
    Kovo<int> permutation, wide_permutation;
    img.sort(permutation, c.increasing);
    EXPECT_TRUE(same_values(img, c.sorted));
    EXPECT_TRUE(same_values(permutation, c.permutation));
    wide.sort(wide_permutation, c.increasing);
    EXPECT_TRUE(same_values(wide, c.sorted));
    EXPECT_TRUE(same_values(wide_permutation, c.permutation));
    EXPECT_TRUE(same_values(plain.sort(c.increasing), c.sorted));
  }
  // Whole rows by their first column, NaN first in that column.
  Kovo<float> rows = image({ nan_value, 50, 1, 10, 3, 30 }, 2, 3);
  EXPECT_TRUE(same_values(rows.sort(true, 'y'), { 1, 10, 3, 30, nan_value, 50 }));
  Kovo<float> columns = image({ 1, nan_value, 2, 10, 20, 30 }, 3, 2);
  // The keys 1, NaN, 2 put column 1 first, then 2, then 0. The second row holds no NaN and just
  // follows: 20, 30, 10.
  EXPECT_TRUE(same_values(columns.sort(false, 'x'), { nan_value, 2, 1, 20, 30, 10 }));
}

TEST(StatsSort, NaNsAmongManyValuesAgainstTheStandardSort) {
  std::mt19937 gen(77);
  for (const unsigned int n : { 10u, 1000u, 100000u }) {
    Kovo<double> original(n, 1, 1, 1);
    // About one value in seven is NaN. The rest are whole numbers below 1000, so the larger sizes
    // are full of duplicates.
    for (unsigned int k = 0; k < n; ++k) original[k] = gen() % 7 == 0 ? nan_value : (double)(gen() % 1000);
    for (const bool increasing : { true, false }) {
      Kovo<double> sorted(original);
      Kovo<int> permutation;
      sorted.sort(permutation, increasing);
      std::vector<double> numbers;
      std::vector<int> nan_positions;
      for (unsigned int k = 0; k < n; ++k)
        std::isnan(original[k]) ? nan_positions.push_back((int)k) : numbers.push_back(original[k]);
      // std::sort sees the numbers alone, since NaN breaks the strict weak ordering it requires.
      if (increasing) std::sort(numbers.begin(), numbers.end());
      else std::sort(numbers.begin(), numbers.end(), std::greater<double>());
      // With 10 values of which 3 are NaN, increasing order has numbers at 0 to 6 and NaNs from 7;
      // decreasing order has NaNs at 0 to 2 and numbers from 3.
      const std::size_t first_number = increasing ? 0 : nan_positions.size();
      const std::size_t first_nan = increasing ? numbers.size() : 0;
      for (std::size_t k = 0; k < numbers.size(); ++k) {
        ASSERT_EQ(sorted[first_number + k], numbers[k]) << "n " << n << " at " << k;
        // Equal numbers may be permuted in any order among themselves, so the entry is checked
        // through the value it points to. NaN entries below must match exactly, because their
        // original order is kept.
        ASSERT_EQ(original[permutation[first_number + k]], numbers[k]);
      }
      for (std::size_t k = 0; k < nan_positions.size(); ++k)
        ASSERT_EQ(permutation[first_nan + k], nan_positions[k]) << "n " << n << " NaN " << k;
    }
  }
}

TEST(StatsSort, RangesWithNaNStayInPlace) {
  // Ranges full of NaN inside a buffer whose outside values would draw any
  // scan that ran past the range ends (-inf after, +inf before).
  std::mt19937 gen(5);
  for (int round = 0; round < 400; ++round) {
    const long n = 1 + (long)(gen() % 40);
    // Four guard cells stand on each side of the range, which occupies positions 4 to n + 3.
    Kovo<float> buffer((unsigned int)n + 8, 1, 1, 1);
    for (long k = 0; k < 4; ++k) buffer[k] = INFINITY, buffer[n + 4 + k] = -INFINITY;
    std::vector<float> inside;
    for (long k = 0; k < n; ++k) {
      const unsigned int r = gen() % 4;
      inside.push_back(r == 0 ? (float)nan_value : (float)(gen() % 5));
      buffer[4 + k] = inside.back();
    }
    Kovo<int> unused;
    const bool increasing = round % 2 == 0;
    // Both bounds are inclusive: n = 3 sorts positions 4 to 6, and position 7 is already a guard.
    buffer.quicksort(4, 4 + n - 1, unused, increasing, false);
    for (long k = 0; k < 4; ++k) {
      ASSERT_EQ(buffer[k], INFINITY);
      ASSERT_EQ(buffer[n + 4 + k], -INFINITY);
    }
    std::size_t nans = 0, got_nans = 0;
    double sum = 0, got_sum = 0;
    for (std::size_t k = 0; k < inside.size(); ++k) {
      std::isnan(inside[k]) ? (void)++nans : (void)(sum += inside[k]);
      std::isnan(buffer[4 + k]) ? (void)++got_nans : (void)(got_sum += buffer[4 + k]);
    }
    ASSERT_EQ(got_nans, nans);
    // Exact comparison is fine here: the numbers are whole and at most 4, so 40 of them sum to 160
    // at most, without rounding.
    ASSERT_EQ(got_sum, sum);
    // Numbers in order, NaNs after them (before them when decreasing).
    for (long k = 0; k < n; ++k) {
      // For n = 5 with 2 NaNs, the NaN part is k >= 3 when increasing and k < 2 when decreasing.
      const bool in_nan_part = increasing ? k >= n - (long)nans : k < (long)nans;
      ASSERT_EQ((bool)std::isnan(buffer[4 + k]), in_nan_part) << "round " << round << " at " << k;
      // The first k is skipped because its left neighbour is a guard. In decreasing order the
      // first number follows a NaN, and any comparison with NaN would be false.
      if (k > 0 && !in_nan_part && !std::isnan(buffer[3 + k])) {
        ASSERT_TRUE(increasing ? buffer[3 + k] <= buffer[4 + k] : buffer[3 + k] >= buffer[4 + k]);
      }
    }
  }
}

TEST(StatsSort, InvalidAxis) {
  CapturedOutput quiet(0);  // the exceptions built here print nothing
  Kovo<float> img = image({ 2, 1 });
  try {
    img.sort(true, 'q');
    ADD_FAILURE() << "no exception";
  } catch (KovoArgumentException &e) {
    EXPECT_EQ(std::string(e.what()),
              instance_part(img) + "sort(): Invalid specified axis 'q' (should be { x | y | z | c }).");
  }
  EXPECT_TRUE(same_values(img, { 2, 1 }));
  Kovo<float> empty;
  // An empty image is returned before the axis is looked at, so even 'q' must not throw.
  EXPECT_NO_THROW(empty.sort(true, 'q'));
}

// With a million equal keys, a quicksort whose splits became one-sided would take quadratic time.
TEST(StatsSort, PermutationOfManyEqualValues) {
  Kovo<float> img(1000, 1000, 1, 1, 4.0f);
  Kovo<int> permutation;
  img.sort(permutation, true);
  ASSERT_EQ(permutation.size(), 1000000u);
  std::vector<char> seen(1000000, 0);
  for (const int k : permutation) {
    ASSERT_TRUE(k >= 0 && k < 1000000);
    // A million entries, all in range and none repeated, must name each position exactly once. No
    // particular order is demanded, as all the values are equal.
    ASSERT_FALSE(seen[k]);
    seen[k] = 1;
  }
}

// An N x N matrix with every entry "no edge" but the edges given (from,
// to, length).
Kovo<float> graph(unsigned int n, std::initializer_list<std::vector<float>> edges, float none = FLT_MAX) {
  Kovo<float> m(n, n, 1, 1, none);
  // The column is the destination and the row the source: edge (0, 1, 2) is stored at x = 1, y =
  // 0.
  for (const std::vector<float> &e : edges) m((unsigned int)e[1], (unsigned int)e[0]) = e[2];
  return m;
}

struct PathCase {
  const char *what;
  Kovo<float> matrix;
  unsigned int start, end;
  // One entry per node. An unreached node has distance FLT_MAX and previous -1, and the start is
  // its own previous node.
  std::vector<double> distances, previous;
};

TEST(StatsDijkstra, Paths) {
  const double far = FLT_MAX;
  // Going 0 to 1 to 2 costs 2 + 3 = 5 and beats the direct edge of 10. When the search ends at
  // node 1, node 2 still shows the provisional 10 with previous node 0. An ending node past the
  // last one, such as 5, lets the search visit every reachable node.
  const Kovo<float> chain = graph(3, { { 0, 1, 2 }, { 1, 2, 3 }, { 0, 2, 10 } });
  const PathCase cases[] = {
    { "ending node is the start", chain, 0, 0, { 0, far, far }, { 0, -1, -1 } },
    { "three nodes", chain, 0, 5, { 0, 2, 5 }, { 0, 0, 1 } },
    { "stops at the ending node", chain, 0, 1, { 0, 2, 10 }, { 0, 0, 0 } },
    { "from the middle", chain, 1, 9, { far, 0, 3 }, { -1, 1, 1 } },
    { "diamond: right child among equals", graph(4, { { 0, 1, 1 }, { 0, 2, 1 }, { 1, 3, 1 }, { 2, 3, 1 } }), 0, 4,
      { 0, 1, 1, 2 }, { 0, 0, 0, 2 } },
    { "zero is an edge", Kovo<float>(3, 3, 1, 1, 0.0f), 2, 3, { 0, 0, 0 }, { 2, 2, 2 } },
    { "infinity and NaN are no edge",
      graph(3, { { 0, 1, std::numeric_limits<float>::infinity() }, { 0, 2, (float)nan_value } }), 0, 3,
      { 0, far, far }, { 0, -1, -1 } },
  };
  for (const PathCase &c : cases) {
    SCOPED_TRACE(c.what);
    // Starts with the wrong size and filled with 9, so the checks below also prove that dijkstra
    // resizes it and overwrites every entry.
    Kovo<float> previous(5, 5, 1, 1, 9.0f);
    const Kovo<float> d = c.matrix.dijkstra(c.start, c.end, previous);
    EXPECT_EQ(d.width, 1u);
    EXPECT_EQ(d.height, c.matrix.width);
    EXPECT_TRUE(same_values(d, c.distances));
    EXPECT_EQ(previous.width, 1u);
    EXPECT_TRUE(same_values(previous, c.previous));
  }
  // Negative lengths are accepted (the results are then not shortest paths).
  Kovo<float> previous;
  // The cycle 0 to 1 to 0 has length -10, so a search that kept going while distances shrank would
  // never end here.
  EXPECT_NO_THROW(graph(3, { { 0, 1, -5 }, { 1, 0, -5 }, { 1, 2, 1 } }).dijkstra(0, 3, previous));
}

TEST(StatsDijkstra, Errors) {
  CapturedOutput quiet(0);  // the exceptions built here print nothing
  const Kovo<float> not_square(3, 2, 1, 1, 1.0f), volume(2, 2, 2, 1, 1.0f), empty;
  for (const Kovo<float> *m : { &not_square, &volume, &empty }) {
    Kovo<float> previous(1, 1, 1, 1, 7.0f);
    try {
      m->dijkstra(0, 0, previous);
      ADD_FAILURE() << "no exception";
    } catch (KovoInstanceException &e) {
      EXPECT_EQ(std::string(e.what()), instance_part(*m) + "dijkstra(): Instance is not a graph adjacency matrix.");
    }
    // The matrix is checked before the output is touched, so a failed call leaves previous as it
    // was.
    EXPECT_TRUE(same_values(previous, { 7 }));
  }
  Kovo<float> previous(1, 1, 1, 1, 7.0f);
  try {
    // Nodes are numbered 0 to 2, so 3 is the smallest start that is refused.
    Kovo<float>(3, 3, 1, 1, 1.0f).dijkstra(3, 0, previous);
    ADD_FAILURE() << "no exception";
  } catch (KovoArgumentException &e) {
    EXPECT_EQ(std::string(e.what()),
              "Kovo<float>::dijkstra(): Specified index of starting node 3 is higher than number of nodes 3.");
  }
  EXPECT_TRUE(same_values(previous, { 7 }));
}

} // namespace

} // namespace sort_dijkstra_test
