// The priority queue (growth, ties on insertion and removal, the marker)
// and the watershed on cases worked out by hand: the tie rule of the
// neighbour order, connectivity, NaN and negative seeds, channels, a seed
// table that has to grow, and the size check.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/kovo.h"
#include "tests/common/quiet_exceptions.h"
#include "tests/pointwise/pointwise_test_util.h"

namespace watershed_test {

namespace {

using kovo_library::Kovo;
using kovo_library::KovoArgumentException;
using pointwise_test::image;
using pointwise_test::instance_part;
using pointwise_test::same_values;

// ---- queue ----

struct queue_fixture {
  Kovo<float> queue;
  Kovo<unsigned int> marker{ 300, 1, 1, 1, 0U };
  unsigned int count = 0;
  bool insert(float priority, unsigned int x) { return queue.priority_queue_insert(marker, count, priority, x, 0, 0, 1); }
  float top_x() const { return queue(0, 1); }
};

TEST(PriorityQueue, GrowsWhenTheCountReachesItsWidth) {
  queue_fixture q;
  EXPECT_TRUE(q.queue.is_empty());
  q.insert(0, 0);
  EXPECT_EQ(q.queue.width, 64U);
  EXPECT_EQ(q.queue.height, 4U);
  for (unsigned int x = 1; x < 63; ++x) q.insert((float)x, x);
  EXPECT_EQ(q.count, 63U);
  EXPECT_EQ(q.queue.width, 64U);
  q.insert(63, 63);
  EXPECT_EQ(q.queue.width, 128U);
  for (unsigned int x = 64; x < 127; ++x) q.insert((float)x, x);
  EXPECT_EQ(q.queue.width, 128U);
  q.insert(127, 127);
  EXPECT_EQ(q.queue.width, 256U);
  // Every entry survives the growth: removal gives them highest first.
  for (int expected = 127; expected >= 0; --expected) {
    ASSERT_EQ(q.queue(0, 0), (float)expected);
    ASSERT_EQ(q.top_x(), (float)expected);
    q.queue.priority_queue_remove(q.count);
  }
  EXPECT_EQ(q.count, 0U);
}

TEST(PriorityQueue, MarkerKeepsAPixelOut) {
  queue_fixture q;
  EXPECT_TRUE(q.queue.priority_queue_insert(q.marker, q.count, 5, 7, 0, 0, 3));
  EXPECT_EQ(q.marker(7), 3U);
  EXPECT_FALSE(q.queue.priority_queue_insert(q.marker, q.count, 9, 7, 0, 0, 4));
  EXPECT_EQ(q.marker(7), 3U);
  EXPECT_EQ(q.count, 1U);
  EXPECT_EQ(q.queue(0, 0), 5.0f);
  // The offset uses the marker's width and height.
  Kovo<unsigned int> volume(3, 2, 2, 1, 0U);
  q.queue.priority_queue_insert(volume, q.count, 1, 2, 1, 1, 8);
  EXPECT_EQ(volume(2, 1, 1), 8U);
  EXPECT_EQ(q.queue(1, 1), 2.0f);
  EXPECT_EQ(q.queue(1, 2), 1.0f);
  EXPECT_EQ(q.queue(1, 3), 1.0f);
}

TEST(PriorityQueue, EqualPriorities) {
  // A new entry does not rise above a parent of equal priority.
  queue_fixture q;
  q.insert(5, 0);
  q.insert(5, 1);
  EXPECT_EQ(q.top_x(), 0.0f);
  // Removal: of two equal children above the moved entry, the right one rises.
  queue_fixture r;
  r.insert(9, 0);
  r.insert(5, 1);
  r.insert(5, 2);
  r.insert(1, 3);
  r.queue.priority_queue_remove(r.count);
  EXPECT_EQ(r.top_x(), 2.0f);
  EXPECT_EQ(r.queue(1, 1), 1.0f);
  EXPECT_EQ(r.queue(2, 1), 3.0f);
  // A larger left child rises instead.
  queue_fixture s;
  s.insert(9, 0);
  s.insert(6, 1);
  s.insert(5, 2);
  s.insert(1, 3);
  s.queue.priority_queue_remove(s.count);
  EXPECT_EQ(s.top_x(), 1.0f);
}

// ---- watershed ----

TEST(Watershed, RowsWithATie) {
  const struct {
    std::vector<double> labels, priority, expected;
  } cases[] = {
    { { 1, 0, 0, 0, 2 }, { 0, 0, 0, 0, 0 }, { 1, 1, 1, 2, 2 } },
    { { 1, 0, 0, 0, 0, 2 }, { 0, 0, 0, 0, 0, 0 }, { 1, 1, 1, 2, 2, 2 } },
    { { 7, 0, 0, 0 }, { 3, 1, 4, 1 }, { 7, 7, 7, 7 } },
    { { 0, 0, 0, 0 }, { 3, 1, 4, 1 }, { 0, 0, 0, 0 } },
    { { 1, NAN, 0, -2 }, { 0, 0, 0, 0 }, { 1, 1, -2, -2 } },
  };
  for (const auto &c : cases) {
    Kovo<float> img((unsigned int)c.labels.size()), pr((unsigned int)c.priority.size());
    for (unsigned int k = 0; k < img.width; ++k) {
      img(k) = (float)c.labels[k];
      pr(k) = (float)c.priority[k];
    }
    EXPECT_TRUE(same_values(img.watershed(pr, false), c.expected));
  }
}

TEST(Watershed, PriorityDecidesWhichSeedWins) {
  // (2) has the higher priority and is claimed first, from seed 2; then (1)
  // sees seed 1 at distance 1 and seed 2 (through (2)) at distance 4.
  Kovo<float> img = image({ 1, 0, 0, 2 });
  EXPECT_TRUE(same_values(img.get_watershed(image({ 0, 1, 5, 0 }), false), { 1, 1, 2, 2 }));
  // With three gap pixels the order of claims decides the middle one.
  Kovo<float> longer = image({ 1, 0, 0, 0, 2 });
  EXPECT_TRUE(same_values(longer.get_watershed(image({ 0, 1, 8, 9, 0 }), false), { 1, 1, 2, 2, 2 }));
  EXPECT_TRUE(same_values(longer.get_watershed(image({ 0, 9, 8, 1, 0 }), false), { 1, 1, 1, 2, 2 }));
}

TEST(Watershed, Connectivity) {
  // 5 in a corner, 9 in the centre, constant priority: (2,0) is reached
  // from (1,0) (seed 5) with 4 neighbours, and queued by the centre seed
  // first with 8 neighbours.
  Kovo<float> img = image({ 5, 0, 0, 0, 9, 0, 0, 0, 0 }, 3, 3);
  const Kovo<float> pr(3, 3, 1, 1, 0.0f);
  EXPECT_TRUE(same_values(img.get_watershed(pr, false), { 5, 5, 5, 9, 9, 9, 9, 9, 9 }));
  EXPECT_TRUE(same_values(img.get_watershed(pr, true), { 5, 5, 9, 9, 9, 9, 9, 9, 9 }));
  // NaN pixels are unlabelled and flooded.
  Kovo<float> nan = image({ 3, NAN, NAN, 0 }, 2, 2);
  EXPECT_TRUE(same_values(nan.get_watershed(Kovo<float>(2, 2, 1, 1, 0.0f), false), { 3, 3, 3, 3 }));
  // Along z, the previous slice comes before the next one on a tie.
  Kovo<float> column = image({ 1, 0, 0, 0, 2 }, 1, 1, 5);
  EXPECT_TRUE(same_values(column.get_watershed(Kovo<float>(1, 1, 5, 1, 0.0f), true), { 1, 1, 1, 2, 2 }));
}

// A 3x3x3 volume whose centre has the highest priority, so that it is
// claimed while only the seeds around it are labelled.
Kovo<float> centre_first(bool with_edges) {
  Kovo<float> img(3, 3, 3, 1, 0.0f);
  for (unsigned int z = 0; z < 3; ++z)
    for (unsigned int y = 0; y < 3; ++y)
      for (unsigned int x = 0; x < 3; ++x) {
        const unsigned int ends = (x != 1) + (y != 1) + (z != 1);
        if ((with_edges && ends == 2) || (!with_edges && ends == 3)) img(x, y, z) = (float)(1 + x + 3 * y + 9 * z);
      }
  return img;
}

TEST(Watershed, VolumeNeighbourOrder) {
  Kovo<float> pr(3, 3, 3, 1, 0.0f);
  pr(1, 1, 1) = 10;
  // Corners only, (0,0,0) left out: of the seven corners at equal
  // distance, (nx, py, pz) comes first.
  Kovo<float> corners = centre_first(false);
  corners(0, 0, 0) = 0;
  EXPECT_EQ(corners.get_watershed(pr, true)(1, 1, 1), 1 + 2.0f);
  // Edge midpoints only: the in-plane diagonal (px, py, z) comes first.
  EXPECT_EQ(centre_first(true).get_watershed(pr, true)(1, 1, 1), 1 + 9.0f);
  // Without it, (nx, py, z) does.
  Kovo<float> edges = centre_first(true);
  edges(0, 0, 1) = 0;
  EXPECT_EQ(edges.get_watershed(pr, true)(1, 1, 1), 1 + 2 + 9.0f);
  // Without the four in-plane diagonals, (px, y, pz).
  edges(2, 0, 1) = edges(0, 2, 1) = edges(2, 2, 1) = 0;
  EXPECT_EQ(edges.get_watershed(pr, true)(1, 1, 1), 1 + 3.0f);
  // With 6 neighbours the edges do not queue the centre: it is claimed
  // after a face pixel and takes that pixel's label.
  const Kovo<float> low = centre_first(true).get_watershed(pr, false);
  const float faces[6] = { low(0, 1, 1), low(2, 1, 1), low(1, 0, 1), low(1, 2, 1), low(1, 1, 0), low(1, 1, 2) };
  EXPECT_NE(std::find(faces, faces + 6, low(1, 1, 1)), faces + 6);
  EXPECT_NE(low(1, 1, 1), 0.0f);
}

TEST(Watershed, SeedTableGrowsPast64) {
  // 100 seeds 1..100 every third pixel of a row: each gap pixel takes its
  // nearer seed.
  Kovo<float> img(300, 1, 1, 1, 0.0f);
  for (unsigned int k = 0; k < 100; ++k) img(3 * k) = (float)(k + 1);
  img.watershed(Kovo<float>(300, 1, 1, 1, 1.0f), false);
  for (unsigned int x = 0; x < 300; ++x) {
    const unsigned int nearest = x % 3 == 2 && x + 1 < 300 ? x + 1 : x - x % 3;
    ASSERT_EQ(img(x), (float)(nearest / 3 + 1)) << x;
  }
}

TEST(Watershed, ChannelsAndPriorities) {
  // Three channels flooded with the same one-channel priority.
  Kovo<float> img = image({ 1, 0, 0, 0, 2, /**/ 0, 0, 3, 0, 0, /**/ 4, 0, 0, 0, 0 }, 5, 1, 1, 3);
  img.watershed(Kovo<float>(5, 1, 1, 1, 0.0f), false);
  EXPECT_TRUE(same_values(img, { 1, 1, 1, 2, 2, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4 }));
  // A two-channel priority on one channel: its first channel is used.
  Kovo<float> one = image({ 1, 0, 0, 0, 2 });
  const Kovo<float> two = image({ 0, 1, 8, 9, 0, /**/ 0, 9, 8, 1, 0 }, 5, 1, 1, 2);
  EXPECT_TRUE(same_values(one.get_watershed(two, false), { 1, 1, 2, 2, 2 }));
  // Channels take the priority's channels cyclically.
  Kovo<float> pair = image({ 1, 0, 0, 0, 2, /**/ 1, 0, 0, 0, 2 }, 5, 1, 1, 2);
  EXPECT_TRUE(same_values(pair.get_watershed(two, false), { 1, 1, 2, 2, 2, 1, 1, 1, 2, 2 }));
  // A double priority for a float image.
  EXPECT_TRUE(same_values(one.get_watershed(Kovo<double>(5, 1, 1, 3, 0.0), false), { 1, 1, 1, 2, 2 }));
}

TEST(Watershed, PriorityOfAnotherSize) {
  Kovo<float> img = image({ 1, 0, 2, 0 }, 2, 2);
  const Kovo<float> pr(2, 2, 2, 1, 0.0f);
  try {
    img.watershed(pr, false);
    FAIL() << "no exception";
  } catch (const KovoArgumentException &e) {
    char tail[256];
    std::snprintf(tail, sizeof(tail), "watershed(): image instance and specified priority (2,2,2,1,%p) have "
                                      "different dimensions.", (const void *)pr.data);
    EXPECT_EQ(std::string(e.what()), instance_part(img) + tail);
  }
  EXPECT_TRUE(same_values(img, { 1, 0, 2, 0 }));
  // An empty instance returns before the check.
  Kovo<float> empty;
  EXPECT_TRUE(empty.watershed(pr, false).is_empty());
}

} // namespace

} // namespace watershed_test
