// Distance transforms: the separable metrics against a brute-force search
// on random 1-D, 2-D and 3-D images, long rows, seedless channels; the
// fast marching and the Dijkstra distances on hand-computed cases, against
// a reference Dijkstra on small volumes, and the path codes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <queue>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/kovo.h"
#include "tests/common/quiet_exceptions.h"
#include "tests/pointwise/pointwise_test_util.h"

namespace distance_test {

namespace {

using kovo_library::Kovo;
using kovo_library::KovoArgumentException;
using pointwise_test::image;
using pointwise_test::instance_part;
using pointwise_test::same_values;

// Repeatable random source: the state wraps modulo 2^64, which is well defined for unsigned
// arithmetic, so a fixed starting value gives the same test images on each run and a failure can
// be reproduced.
struct lcg {
  std::uint64_t s;
  unsigned int next(unsigned int n) {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    // The low bits of such a generator repeat with short periods, so the 31 high bits are used.
    // The result lies in 0..n-1, and n must not be 0.
    return (unsigned int)((s >> 33) % n);
  }
};

// Seeds (value 0) scattered with probability 1/density, other pixels 1..9.
Kovo<float> seeded(unsigned int w, unsigned int h, unsigned int d, unsigned int s, unsigned int density,
                   std::uint64_t seed) {
  lcg g{ seed };
  Kovo<float> img(w, h, d, s);
  // A draw of 0 makes a seed; otherwise a second draw picks the value. Nothing forces a seed to
  // appear, so a channel may end up without one, which brute_distance covers.
  for (float &v : img) v = g.next(density) ? (float)(1 + g.next(9)) : 0.0f;
  return img;
}

// The distance of every pixel to the nearest 0 of its channel by metric.
std::vector<double> brute_distance(const Kovo<float> &img, int metric) {
  // Signed copies of the sizes, because the coordinate differences below go negative and would
  // wrap in unsigned arithmetic.
  const int w = (int)img.width, h = (int)img.height, d = (int)img.depth;
  const std::size_t n = (std::size_t)w * h * d;
  std::vector<double> res(img.size());
  for (unsigned int c = 0; c < img.spectrum; ++c)
    for (int z = 0; z < d; ++z)
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          // Distances are never negative, so -1 can stand for "no seed seen yet" in this channel.
          double best = -1;
          for (int k = 0; k < d; ++k)
            for (int j = 0; j < h; ++j)
              for (int i = 0; i < w; ++i) {
                if (img(i, j, k, c) != 0) continue;
                const double ax = std::abs(x - i), ay = std::abs(y - j), az = std::abs(z - k);
                // Metrics 2 and 3 both compare squared lengths here, and only 2 takes the root at
                // the end. For an offset of (3,4,0), metric 0 gives 4, metric 1 gives 7, metric 2
                // gives 5 and metric 3 gives 25.
                const double v = metric == 0   ? std::max(ax, std::max(ay, az))
                                 : metric == 1 ? ax + ay + az
                                               : ax * ax + ay * ay + az * az;
                if (best < 0 || v < best) best = v;
              }
          if (best < 0) best = 99999999;
          // x runs fastest, then y, z and the channel, the order in which the test walks res.data.
          res[x + (std::size_t)w * (y + (std::size_t)h * z) + c * n] = metric == 2 ? std::sqrt(best) : best;
        }
  return res;
}

TEST(Distance, MetricsMatchBruteForce) {
  // The shapes include lines along each axis alone and a plane with a height of 1, so that axes of
  // length 1 are met in different positions.
  const struct {
    unsigned int w, h, d, s, density;
  } shapes[] = { { 57, 1, 1, 1, 9 }, { 31, 23, 1, 2, 40 }, { 12, 9, 7, 1, 60 }, { 1, 40, 1, 1, 7 },
                 { 1, 1, 30, 1, 8 }, { 17, 1, 9, 1, 20 }, { 64, 48, 1, 1, 400 } };
  std::uint64_t seed = 5;
  for (const auto &sh : shapes)
    for (int metric : { 0, 1, 2, 3 }) {
      SCOPED_TRACE(::testing::Message() << sh.w << "x" << sh.h << "x" << sh.d << "x" << sh.s << " metric "
                                        << metric);
      const Kovo<float> img = seeded(sh.w, sh.h, sh.d, sh.s, sh.density, seed++);
      const Kovo<float> res = img.get_distance(0, metric);
      const std::vector<double> expected = brute_distance(img, metric);
      ASSERT_EQ(res.size(), expected.size());
      // The tolerance is relative: a seed, expected at 0, must be exactly 0, while a seedless
      // value near 1e8 may be off by about 100.
      for (std::size_t k = 0; k < expected.size(); ++k)
        ASSERT_NEAR(res.data[k], expected[k], expected[k] * 1e-6) << "value " << k;
    }
}

TEST(Distance, EdgeCases) {
  // No value equal: the largest float everywhere, for every metric.
  for (int metric : { 0, 1, 2, 3, 7 })
    EXPECT_TRUE(same_values(image({ 1, 2, 3 }).distance(0, metric), std::vector<double>(3, 3.4028234663852886e38)));
  // One seed at x = 0 of a 5 x 1 row.
  const Kovo<float> row = image({ 0, 1, 1, 1, 1 });
  EXPECT_TRUE(same_values(row.get_distance(0, 0), { 0, 1, 2, 3, 4 }));
  EXPECT_TRUE(same_values(row.get_distance(0, 1), { 0, 1, 2, 3, 4 }));
  // Metric 3 leaves the squares: the last pixel is 4 away and holds 16.
  EXPECT_TRUE(same_values(row.get_distance(0, 3), { 0, 1, 4, 9, 16 }));
  EXPECT_TRUE(same_values(row.get_distance(0, 2), { 0, 1, 2, 3, 4 }));
  // A metric number outside 0..3 gives the same plain Euclidean distances as metric 2.
  EXPECT_TRUE(same_values(row.get_distance(0, 7), { 0, 1, 2, 3, 4 }));
  // A seed at the centre of 3 x 3.
  const Kovo<float> centre = image({ 1, 1, 1, 1, 0, 1, 1, 1, 1 }, 3, 3);
  EXPECT_TRUE(same_values(centre.get_distance(0, 0), { 1, 1, 1, 1, 0, 1, 1, 1, 1 }));
  EXPECT_TRUE(same_values(centre.get_distance(0, 1), { 2, 1, 2, 1, 0, 1, 2, 1, 2 }));
  EXPECT_TRUE(same_values(centre.get_distance(0, 3), { 2, 1, 2, 1, 0, 1, 2, 1, 2 }));
  const float r2 = std::sqrt(2.0f);
  EXPECT_TRUE(same_values(centre.get_distance(0, 2), { r2, 1, r2, 1, 0, 1, r2, 1, r2 }));
  // A channel without a seed beside one with a seed.
  const Kovo<float> two = image({ 0, 5, 5, /**/ 5, 5, 5 }, 3, 1, 1, 2);
  // Floats near 1e8 are 8 apart, so 99999999 is stored as 1e8, and its root under metric 2 is 1e4.
  // The channels are independent: the seed in the first does not reach the second.
  EXPECT_TRUE(same_values(two.get_distance(0, 1), { 0, 1, 2, 1e8, 1e8, 1e8 }));
  EXPECT_TRUE(same_values(two.get_distance(0, 3), { 0, 1, 4, 1e8, 1e8, 1e8 }));
  EXPECT_TRUE(same_values(two.get_distance(0, 2), { 0, 1, 2, 1e4, 1e4, 1e4 }));
  // The seed value need not be 0: the only pixel equals 3, so it is its own nearest seed.
  EXPECT_TRUE(same_values(image({ 3 }).distance(3, 2), { 0 }));
  EXPECT_TRUE(Kovo<float>().distance(0, 2).is_empty());
  Kovo<double> dbl(4, 1, 1, 1, 1.0);
  dbl(3) = 0;
  EXPECT_TRUE(same_values(dbl.distance(0, 3), { 9, 4, 1, 0 }));
}

TEST(Distance, LongRowKeepsItsTrueDistances) {
  // Seedless pixels must not compete as candidates at 99999999.
  Kovo<float> row(20001, 1, 1, 1, 1.0f);
  row(0) = 0;
  const Kovo<float> squared = row.get_distance(0, 3), plain = row.get_distance(0, 2);
  EXPECT_EQ(squared(15000), 225000000.0f);
  EXPECT_EQ(squared(20000), 400000000.0f);
  EXPECT_EQ(plain(15000), 15000.0f);
  EXPECT_EQ(row.get_distance(0, 1)(20000), 20000.0f);
  EXPECT_EQ(row.get_distance(0, 0)(20000), 20000.0f);
}

// ---- fast marching and Dijkstra ----

TEST(MetricDistance, RowAndPlane) {
  const Kovo<float> row = image({ 0, 1, 1, 1, 1 }), two(5, 1, 1, 1, 2.0f);
  // Each step costs the metric value of the pixel entered, so four steps at 2 give 8.
  EXPECT_TRUE(same_values(row.distance_eikonal(0, two), { 0, 2, 4, 6, 8 }));
  EXPECT_TRUE(same_values(row.distance_dijkstra(0, two, false), { 0, 2, 4, 6, 8 }));
  EXPECT_TRUE(same_values(row.distance_dijkstra(0, two, true), { 0, 2, 4, 6, 8 }));
  const Kovo<float> centre = image({ 1, 1, 1, 1, 0, 1, 1, 1, 1 }, 3, 3), ones(3, 3, 1, 1, 1.0f);
  const Kovo<float> fm = centre.distance_eikonal(0, ones);
  for (unsigned int k : { 1U, 3U, 5U, 7U }) EXPECT_FLOAT_EQ(fm.data[k], 1) << k;
  for (unsigned int k : { 0U, 2U, 6U, 8U }) EXPECT_NEAR(fm.data[k], 1 + std::sqrt(2.0) / 2, 1e-6) << k;
  EXPECT_TRUE(same_values(centre.distance_dijkstra(0, ones, false), { 2, 1, 2, 1, 0, 1, 2, 1, 2 }));
  const float r2 = 1.4142135f;
  EXPECT_TRUE(same_values(centre.distance_dijkstra(0, ones, true), { r2, 1, r2, 1, 0, 1, r2, 1, r2 }));
  // A zero metric costs nothing.
  const Kovo<float> zero(3, 3, 1, 1, 0.0f);
  EXPECT_TRUE(same_values(centre.distance_eikonal(0, zero), std::vector<double>(9, 0)));
  EXPECT_TRUE(same_values(centre.distance_dijkstra(0, zero, true), std::vector<double>(9, 0)));
}

TEST(MetricDistance, ChannelsAndErrors) {
  // A one-channel metric serves three channels; a seedless channel.
  const Kovo<float> img = image({ 0, 1, 1, /**/ 1, 1, 0, /**/ 1, 1, 1 }, 3, 1, 1, 3), metric = image({ 1, 2, 3 });
  // Here a channel without a seed keeps the largest float, even beside channels that have one,
  // unlike the 1e8 of distance().
  const float big = std::numeric_limits<float>::max();
  // The cost belongs to the pixel entered, so direction matters. From the left seed the row costs
  // 2, then 2 + 3 = 5; from the right seed it costs 2, then 2 + 1 = 3.
  EXPECT_TRUE(same_values(img.distance_eikonal(0, metric), { 0, 2, 5, 3, 2, 0, big, big, big }));
  EXPECT_TRUE(same_values(img.distance_dijkstra(0, metric), { 0, 2, 5, 3, 2, 0, big, big, big }));
  Kovo<float> path(1, 1, 1, 1, 0.0f);
  const Kovo<double> dist = img.get_distance_dijkstra(0, metric, false, path);
  // Code 1 means reached from x - 1 and code 2 from x + 1. Seeds and pixels that no seed reaches
  // both hold 0, so the code alone does not tell them apart. The 1 x 1 path image has been resized
  // to the instance.
  EXPECT_TRUE(same_values(path, { 0, 1, 1, 2, 2, 0, 0, 0, 0 }));
  EXPECT_EQ(dist(2, 0, 0, 2), (double)big);
  // An empty path image stays empty.
  Kovo<float> none;
  img.get_distance_dijkstra(0, metric, true, none);
  EXPECT_TRUE(none.is_empty());
  // An empty instance empties the path image.
  Kovo<float> filled(2, 2, 1, 1, 1.0f);
  EXPECT_TRUE(Kovo<float>().get_distance_dijkstra(0, metric, false, filled).is_empty());
  EXPECT_TRUE(filled.is_empty());
  // The metric does not match an empty instance either, yet no exception comes: emptiness is
  // decided before the sizes are compared.
  EXPECT_TRUE(Kovo<float>().distance_eikonal(0, metric).is_empty());
  // A metric of another depth, or empty.
  const Kovo<float> deep(3, 1, 2, 1, 1.0f);
  const struct {
    std::function<void()> call;
    std::string method;
  } cases[] = {
    { [&] { img.distance_eikonal(0, deep); }, "distance_eikonal" },
    { [&] { img.distance_dijkstra(0, deep); }, "distance_dijkstra" },
    { [&] { img.get_distance_dijkstra(0, deep, true, path); }, "distance_dijkstra" },
  };
  // The whole message is compared, and the get_ form with a path image also reports itself as
  // distance_dijkstra.
  for (const auto &c : cases) {
    try {
      c.call();
      // Reached only when the call returns normally, so a missing exception fails the test instead
      // of passing unnoticed.
      ADD_FAILURE() << c.method;
    } catch (const KovoArgumentException &e) {
      EXPECT_EQ(std::string(e.what()), instance_part(img) + c.method +
                                         "(): image instance and metric map (3,1,2,1) have incompatible dimensions.");
    }
  }
  EXPECT_THROW(img.distance_eikonal(0, Kovo<float>()), KovoArgumentException);
}

// First-discovery Dijkstra with a standard queue (no ties expected: the
// metric values are random reals).
std::vector<double> reference_dijkstra(const Kovo<float> &img, const Kovo<float> &metric, bool is_high) {
  const int w = (int)img.width, h = (int)img.height, d = (int)img.depth;
  // -1 marks a pixel not reached yet; a reached pixel holds 0 or more because the metric values
  // used are positive.
  std::vector<double> dist((std::size_t)w * h * d, -1);
  typedef std::pair<double, int> entry;
  std::priority_queue<entry, std::vector<entry>, std::greater<entry>> q;
  for (int k = 0; k < w * h * d; ++k)
    if (img.data[k] == 0) {
      dist[k] = 0;
      q.push({ 0.0, k });
    }
  // std::greater puts the smallest distance on top. Each pixel is pushed once, at the moment its
  // distance is set, so no outdated entries need skipping.
  while (!q.empty()) {
    const entry e = q.top();
    q.pop();
    // Undoes x + w * (y + h * z): with w = 4 and h = 3, index 17 gives x = 1, y = 1, z = 1.
    const int x = e.second % w, y = e.second / w % h, z = e.second / (w * h);
    for (int dz = -1; dz <= 1; ++dz)
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int away = std::abs(dx) + std::abs(dy) + std::abs(dz);
          // The number of axes that change: 1 for a face neighbour, 2 for an edge, 3 for a corner.
          // Without is_high only the 6 face neighbours remain of the 26.
          if (!away || (!is_high && away > 1)) continue;
          const int nx = x + dx, ny = y + dy, nz = z + dz;
          // Must come before the index is formed, since x = -1 would otherwise land on the last
          // pixel of the previous row.
          if (nx < 0 || ny < 0 || nz < 0 || nx >= w || ny >= h || nz >= d) continue;
          const int nk = nx + w * (ny + h * nz);
          // The first distance stays. For face steps it is also the cheapest, but with diagonals
          // it need not be: a pixel of metric 1.4 found diagonally from a seed keeps 1.98, even if
          // a face neighbour at 0.5 would later offer 1.9.
          if (dist[nk] >= 0) continue;
          const float factor = away == 1 ? 1 : away == 2 ? 1.4142135f : 1.7320508f;
          // The diagonal product is rounded to float before widening. A product taken in double
          // could differ by more than the 1e-9 the comparison allows.
          dist[nk] = e.first + (away == 1 ? (double)metric.data[nk] : (double)(metric.data[nk] * factor));
          q.push({ dist[nk], nk });
        }
  }
  return dist;
}

TEST(MetricDistance, DijkstraMatchesReferenceOnVolumes) {
  lcg g{ 11 };
  for (int trial = 0; trial < 6; ++trial)
    for (bool is_high : { false, true }) {
      const unsigned int w = 4 + g.next(5), h = 3 + g.next(5), d = 2 + g.next(4);
      Kovo<float> img(w, h, d, 1, 1.0f), metric(w, h, d, 1);
      // Values from 0.5 to just under 1.5 in steps of 2^-20: positive, and fine enough to make
      // equal path costs unlikely.
      for (float &v : metric) v = 0.5f + (float)g.next(1 << 20) / (1 << 20);
      // Both draws may hit the same pixel, but one seed always exists, so the whole volume is
      // reached and no -1 is left in the reference.
      for (int k = 0; k < 2; ++k) img(g.next(w), g.next(h), g.next(d)) = 0;
      Kovo<float> path(1, 1, 1, 1, 0.0f);
      const Kovo<double> dist = img.get_distance_dijkstra(0, metric, is_high, path);
      const std::vector<double> expected = reference_dijkstra(img, metric, is_high);
      for (std::size_t k = 0; k < expected.size(); ++k) ASSERT_NEAR(dist.data[k], expected[k], 1e-9) << k;
      // Each path code points at the neighbour the pixel was reached from.
      for (unsigned int z = 0; z < d; ++z)
        for (unsigned int y = 0; y < h; ++y)
          for (unsigned int x = 0; x < w; ++x) {
            const unsigned int code = (unsigned int)path(x, y, z);
            if (img(x, y, z) == 0) {
              EXPECT_EQ(code, 0U);
              continue;
            }
            // Each axis has two bits, the lower one for the neighbour at -1 and the higher for the
            // one at +1. Code 9 = 1 + 8 points at (x - 1, y + 1).
            const int px = (int)x - (code & 1 ? 1 : 0) + (code & 2 ? 1 : 0),
                      py = (int)y - (code & 4 ? 1 : 0) + (code & 8 ? 1 : 0),
                      pz = (int)z - (code & 16 ? 1 : 0) + (code & 32 ? 1 : 0);
            const int away = std::abs(px - (int)x) + std::abs(py - (int)y) + std::abs(pz - (int)z);
            // A zero code, or two opposite bits that cancel out, would make a pixel its own
            // source. Diagonal sources are allowed only with is_high.
            ASSERT_TRUE(away >= 1 && (is_high || away == 1)) << code;
            const float factor = away == 1 ? 1 : away == 2 ? 1.4142135f : 1.7320508f;
            const double step = away == 1 ? (double)metric(x, y, z) : (double)(metric(x, y, z) * factor);
            // Checked at each pixel, this ties the codes to the distances: as every step costs
            // more than 0, following the codes goes strictly downhill and ends at a seed.
            EXPECT_NEAR(dist(x, y, z), dist(px, py, pz) + step, 1e-9);
          }
    }
}

TEST(MetricDistance, EikonalInAVolume) {
  // A seed in a corner of a 3-D field of ones: face neighbours at 1; the
  // pixel (1,1,0) solves the two-axis update, (1,1,1) the three-axis one
  // from its three neighbours at 1 + sqrt(2)/2.
  Kovo<float> img(3, 3, 3, 1, 1.0f);
  img(0, 0, 0) = 0;
  const Kovo<float> res = img.distance_eikonal(0, Kovo<float>(3, 3, 3, 1, 1.0f));
  EXPECT_FLOAT_EQ(res(1, 0, 0), 1);
  EXPECT_FLOAT_EQ(res(0, 0, 1), 1);
  EXPECT_NEAR(res(1, 1, 0), 1 + std::sqrt(2.0) / 2, 1e-6);
  EXPECT_NEAR(res(0, 1, 1), 1 + std::sqrt(2.0) / 2, 1e-6);
  // (1,1,1): a = b = c = 1.70710678, f = 1.
  const double a = 1 + std::sqrt(2.0) / 2, s = 3 * a, M = 4 * s * s - 12 * (3 * a * a - 1);
  // The larger root of 3 * (t - a)^2 = 1, because the front arrives after its neighbours: t = a +
  // 1 / sqrt(3), about 2.2845.
  EXPECT_NEAR(res(1, 1, 1), (std::sqrt(M) + 2 * s) / 6, 1e-5);
  // The update itself: outside neighbours read as unknown.
  const float dist[3] = { 0, std::numeric_limits<float>::max(), std::numeric_limits<float>::max() };
  // At x = 1 only the left neighbour, at 0, is known, so the update falls back to one axis and
  // gives 0 + 2.
  EXPECT_FLOAT_EQ(Kovo<float>::eikonal_update(3, 1, 1, dist, 1, 0, 0, 2), 2);
  // A negative metric value does not lower the distance: the result is the neighbour's 0, not -1.
  EXPECT_FLOAT_EQ(Kovo<float>::eikonal_update(3, 1, 1, dist, 1, 0, 0, -1), 0);
}

} // namespace

} // namespace distance_test
