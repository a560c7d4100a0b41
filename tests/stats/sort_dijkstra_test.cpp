// Sorting all values or whole slabs by their first line, the sort with a
// permutation on many equal values, and shortest paths on adjacency
// matrices (heap order, ending node, missing edges, errors).
#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/stats/stats_test_util.h"

using namespace kovo_library;
using namespace pointwise_test;
using namespace stats_test;

namespace {

TEST(StatsSort, AllValuesAndSlabs) {
  Kovo<float> a = image({ 3, 1, 2 }), b = image({ 3, 1, 2 });
  EXPECT_TRUE(same_values(a.sort(true), { 1, 2, 3 }));
  EXPECT_TRUE(same_values(b.sort(false), { 3, 2, 1 }));
  // Rows (5, 50), (1, 10), (3, 30) move whole by the order of column 0.
  Kovo<float> rows = image({ 5, 50, 1, 10, 3, 30 }, 2, 3);
  EXPECT_TRUE(same_values(rows.sort(true, 'y'), { 1, 10, 3, 30, 5, 50 }));
  // Columns by their first row, decreasing; 'X' is 'x'.
  Kovo<float> columns = image({ 1, 3, 2, 10, 30, 20 }, 3, 2);
  EXPECT_TRUE(same_values(columns.sort(false, 'X'), { 3, 2, 1, 30, 20, 10 }));
  // Slices and channels, each with several values.
  Kovo<float> slices = image({ 9, 90, 4, 40 }, 2, 1, 2);
  EXPECT_TRUE(same_values(slices.sort(true, 'z'), { 4, 40, 9, 90 }));
  Kovo<float> channels = image({ 2, 20, 0, 0, 1, 10 }, 2, 1, 1, 3);
  EXPECT_TRUE(same_values(channels.sort(true, 'c'), { 0, 0, 1, 10, 2, 20 }));
  // NaN values: the sort ends, and keeps every value.
  Kovo<float> with_nan = image({ nan_value, 3, nan_value, 1, 2, nan_value, 0 });
  with_nan.sort(true);
  std::size_t nans = 0;
  double sum = 0;
  for (const float v : with_nan) std::isnan(v) ? (void)++nans : (void)(sum += v);
  EXPECT_EQ(nans, 3u);
  EXPECT_EQ(sum, 6.0);
}

TEST(StatsSort, RangesWithNaNStayInPlace) {
  // Ranges full of NaN inside a buffer whose outside values would draw any
  // scan that ran past the range ends (-inf after, +inf before).
  std::mt19937 gen(5);
  for (int round = 0; round < 400; ++round) {
    const long n = 1 + (long)(gen() % 40);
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
    ASSERT_EQ(got_sum, sum);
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
  EXPECT_NO_THROW(empty.sort(true, 'q'));
}

TEST(StatsSort, PermutationOfManyEqualValues) {
  Kovo<float> img(1000, 1000, 1, 1, 4.0f);
  Kovo<int> permutation;
  img.sort(permutation, true);
  ASSERT_EQ(permutation.size(), 1000000u);
  std::vector<char> seen(1000000, 0);
  for (const int k : permutation) {
    ASSERT_TRUE(k >= 0 && k < 1000000);
    ASSERT_FALSE(seen[k]);
    seen[k] = 1;
  }
}

// An N x N matrix with every entry "no edge" but the edges given (from,
// to, length).
Kovo<float> graph(unsigned int n, std::initializer_list<std::vector<float>> edges, float none = FLT_MAX) {
  Kovo<float> m(n, n, 1, 1, none);
  for (const std::vector<float> &e : edges) m((unsigned int)e[1], (unsigned int)e[0]) = e[2];
  return m;
}

struct PathCase {
  const char *what;
  Kovo<float> matrix;
  unsigned int start, end;
  std::vector<double> distances, previous;
};

TEST(StatsDijkstra, Paths) {
  const double far = FLT_MAX;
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
    EXPECT_TRUE(same_values(previous, { 7 }));
  }
  Kovo<float> previous(1, 1, 1, 1, 7.0f);
  try {
    Kovo<float>(3, 3, 1, 1, 1.0f).dijkstra(3, 0, previous);
    ADD_FAILURE() << "no exception";
  } catch (KovoArgumentException &e) {
    EXPECT_EQ(std::string(e.what()),
              "Kovo<float>::dijkstra(): Specified index of starting node 3 is higher than number of nodes 3.");
  }
  EXPECT_TRUE(same_values(previous, { 7 }));
}

} // namespace
