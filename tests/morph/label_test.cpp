// Connected-component labelling against a plain flood fill on random
// images (several tolerances, channel counts, norms, both connectivities,
// 2-D and 3-D), plus the small cases whose labels are known by hand.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "library/kovo.h"
#include "tests/pointwise/pointwise_test_util.h"

namespace label_test {

namespace {

using kovo_library::Kovo;
using kovo_library::kovo_uint64;
using pointwise_test::image;
using pointwise_test::same_values;

// Small integer values from a private generator, so that every distance
// is exact and no comparison sits on a rounding boundary.
Kovo<float> random_levels(unsigned int w, unsigned int h, unsigned int d, unsigned int s, unsigned int levels,
                          std::uint32_t seed) {
  Kovo<float> img(w, h, d, s);
  std::uint64_t state = seed * 2654435761ULL + 7;
  for (float &v : img) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    v = (float)((state >> 33) % levels);
  }
  return img;
}

// Breadth-first flood fill over the full 4/8 (6/26) neighbourhood, started
// from each unlabelled pixel in storage order.
std::vector<double> flood_labels(const Kovo<float> &img, bool is_high, double tolerance, bool is_L2) {
  const int w = (int)img.width, h = (int)img.height, d = (int)img.depth, s = (int)img.spectrum;
  const std::size_t n = (std::size_t)w * h * d;
  std::vector<double> label(n, -1);
  auto close = [&](std::size_t p, std::size_t q) {
    double sum = 0;
    for (int c = 0; c < s; ++c) {
      const double diff = (double)img.data[p + c * n] - (double)img.data[q + c * n];
      sum += s == 1 ? std::fabs(diff) : is_L2 ? diff * diff : std::fabs(diff);
    }
    if (s > 1 && is_L2) return std::sqrt(sum) <= tolerance;
    return sum <= tolerance;
  };
  double next = 0;
  for (std::size_t start = 0; start < n; ++start) {
    if (label[start] >= 0) continue;
    std::vector<std::size_t> stack = { start };
    label[start] = next;
    while (!stack.empty()) {
      const std::size_t p = stack.back();
      stack.pop_back();
      const int x = (int)(p % w), y = (int)(p / w % h), z = (int)(p / ((std::size_t)w * h));
      for (int dz = -1; dz <= 1; ++dz)
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int away = std::abs(dx) + std::abs(dy) + std::abs(dz);
            if (!away || (!is_high && away > 1)) continue;
            const int nx = x + dx, ny = y + dy, nz = z + dz;
            if (nx < 0 || ny < 0 || nz < 0 || nx >= w || ny >= h || nz >= d) continue;
            const std::size_t q = nx + (std::size_t)w * (ny + (std::size_t)h * nz);
            if (label[q] < 0 && close(p, q)) {
              label[q] = next;
              stack.push_back(q);
            }
          }
    }
    ++next;
  }
  return label;
}

TEST(Label, MatchesFloodFillOnRandomImages) {
  const struct {
    unsigned int w, h, d, s, levels;
    float tolerance;
  } cases[] = {
    { 37, 23, 1, 1, 2, 0 },  { 40, 31, 1, 1, 5, 1 },  { 16, 16, 1, 2, 3, 1 },  { 16, 16, 1, 2, 3, 1.5f },
    { 12, 9, 7, 1, 2, 0 },   { 11, 10, 6, 1, 6, 2 },  { 9, 8, 5, 3, 2, 1.5f }, { 64, 1, 1, 1, 3, 1 },
    { 1, 50, 1, 1, 2, 0 },   { 1, 1, 40, 1, 2, 0 },   { 13, 7, 3, 5, 2, 2 },   { 20, 20, 1, 4, 2, 1 },
  };
  std::uint32_t seed = 1;
  for (const auto &c : cases)
    for (bool is_high : { false, true })
      for (bool is_L2 : { false, true }) {
        const Kovo<float> img = random_levels(c.w, c.h, c.d, c.s, c.levels, seed++);
        SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << "x" << c.d << "x" << c.s << " tolerance "
                                          << c.tolerance << (is_high ? " high" : " low") << (is_L2 ? " L2" : " L1"));
        const Kovo<kovo_uint64> map = img.get_label_map(is_high, c.tolerance, is_L2);
        ASSERT_EQ(map.width, c.w);
        ASSERT_EQ(map.height, c.h);
        ASSERT_EQ(map.depth, c.d);
        ASSERT_EQ(map.spectrum, 1U);
        EXPECT_TRUE(same_values(map, flood_labels(img, is_high, c.tolerance, is_L2)));
      }
}

TEST(Label, KnownCases) {
  // Constant image: one region for every connectivity and tolerance.
  const Kovo<float> flat(5, 4, 3, 2, 7.0f);
  for (bool is_high : { false, true })
    for (float tolerance : { 0.0f, 3.0f })
      EXPECT_TRUE(same_values(flat.get_label_map(is_high, tolerance, true), std::vector<double>(60, 0)));
  // Checkerboard: every pixel alone (low), two regions (high).
  Kovo<float> board(4, 3);
  for (unsigned int y = 0; y < 3; ++y)
    for (unsigned int x = 0; x < 4; ++x) board(x, y) = (float)((x + y) % 2);
  std::vector<double> alone(12);
  for (unsigned int k = 0; k < 12; ++k) alone[k] = k;
  EXPECT_TRUE(same_values(board.get_label_map(false, 0, true), alone));
  EXPECT_TRUE(same_values(board.get_label_map(true, 0, true), { 0, 1, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1 }));
  // A chain 0, 1, 2 with tolerance 1 is one region.
  EXPECT_TRUE(same_values(image({ 0, 1, 2 }).get_label_map(false, 1, true), { 0, 0, 0 }));
  // Two channels with differences 3 and 4, tolerance 5: L2 joins, L1 does not.
  const Kovo<float> pair = image({ 0, 3, 0, 4 }, 2, 1, 1, 2);
  EXPECT_TRUE(same_values(pair.get_label_map(false, 5, true), { 0, 0 }));
  EXPECT_TRUE(same_values(pair.get_label_map(false, 5, false), { 0, 1 }));
  EXPECT_TRUE(same_values(pair.get_label_map(false, 7, false), { 0, 0 }));
  // One channel: the tolerance is not squared, whatever the norm flag.
  for (bool is_L2 : { false, true }) {
    EXPECT_TRUE(same_values(image({ 0, 3 }).get_label_map(false, 2, is_L2), { 0, 1 }));
    EXPECT_TRUE(same_values(image({ 0, 3 }).get_label_map(false, 3, is_L2), { 0, 0 }));
  }
  // NaN joins its neighbours on both sides.
  EXPECT_TRUE(same_values(image({ 0, NAN, 9, 20 }).get_label_map(false, 0, true), { 0, 0, 0, 1 }));
  // A volume: (0,0,0) and (1,1,1) share only a corner.
  Kovo<float> corner(2, 2, 2, 1, 0.0f);
  corner(0, 0, 0) = corner(1, 1, 1) = 1;
  EXPECT_TRUE(same_values(corner.get_label_map(false, 0, true), { 0, 1, 1, 1, 1, 1, 1, 2 }));
  EXPECT_TRUE(same_values(corner.get_label_map(true, 0, true), { 0, 1, 1, 1, 1, 1, 1, 0 }));
  // Diagonal neighbours within a slice of a volume.
  Kovo<float> diagonal(2, 2, 2, 1, 0.0f);
  diagonal(0, 0, 1) = diagonal(1, 1, 1) = 1;
  EXPECT_TRUE(same_values(diagonal.get_label_map(false, 0, true), { 0, 0, 0, 0, 1, 0, 0, 2 }));
  EXPECT_TRUE(same_values(diagonal.get_label_map(true, 0, true), { 0, 0, 0, 0, 1, 0, 0, 1 }));
  EXPECT_TRUE(same_values(Kovo<float>(1, 1, 1, 1, 5.0f).get_label_map(true, 0, true), { 0 }));
  EXPECT_TRUE(Kovo<float>().get_label_map(true, 0, true).is_empty());
  EXPECT_TRUE(same_values(Kovo<double>(3, 1, 1, 1, 2.0).get_label_map(false, 0, false), { 0, 0, 0 }));
}

} // namespace

} // namespace label_test
