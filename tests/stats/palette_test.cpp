// Palette indexing (nearest colour, ties, error diffusion, slices of a
// volume, the spectrum check) and mapping through a palette under each
// boundary rule.
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/stats/stats_test_util.h"

namespace palette_test {

using namespace kovo_library;
using namespace pointwise_test;
using namespace stats_test;

namespace {

TEST(StatsIndex, SpectrumCheck) {
  CapturedOutput quiet(0);  // the exceptions built here print nothing
  const Kovo<float> palette = image({ 0, 255 }, 2, 1, 1, 1);
  const Kovo<float> rgb(2, 2, 1, 3, 0.0f), empty;
  for (const Kovo<float> *img : { &rgb, &empty }) {
    try {
      img->index(palette, 0, false);
      ADD_FAILURE() << "no exception";
    } catch (KovoArgumentException &e) {
      char tail[160];
      std::snprintf(tail, sizeof(tail), "index(): Instance and specified colormap (2,1,1,1,%p) have incompatible "
                                        "dimensions.", (const void *)palette.data);
      EXPECT_EQ(std::string(e.what()), instance_part(*img) + tail);
    }
  }
  EXPECT_TRUE(empty.index(Kovo<float>(), 1, true).is_empty());
}

TEST(StatsIndex, NearestColourAndDiffusion) {
  const Kovo<float> palette = image({ 0, 255 });
  const Kovo<float> pair = image({ 100, 100 });
  // Without dithering both are nearer to 0. With dithering 1 the constant
  // image uses the range [0, 255]: pixel 1 becomes 100 + 7 * 6.25 = 143.75.
  const struct {
    float dithering;
    std::vector<double> expected;
  } cases[] = { { 0, { 0, 0 } }, { -1, { 0, 0 } }, { 1, { 0, 1 } }, { 2, { 0, 1 } }, { 0.5f, { 0, 0 } } };
  for (const auto &c : cases) {
    const Kovo<float> res = pair.index(palette, c.dithering, false);
    EXPECT_EQ(sizes_of(res), (std::vector<unsigned int>{ 2, 1, 1, 1 }));
    EXPECT_TRUE(same_values(res, c.expected)) << c.dithering;
  }
  // Halfway between two colours: the smaller number wins.
  EXPECT_TRUE(same_values(image({ 50 }).index(image({ 100, 0 }), 0, false), { 0 }));
  EXPECT_TRUE(same_values(image({ 50 }).index(image({ 0, 100 }), 0, false), { 0 }));
  // Colours, when mapped; a column palette numbers its colours top down.
  const Kovo<float> column = image({ 0, 10, 20, 0, 10, 20, 0, 10, 20 }, 1, 3, 1, 3);
  const Kovo<float> rgb = image({ 11, 1, 19, 2, 1, 3 }, 2, 1, 1, 3);
  EXPECT_TRUE(same_values(rgb.index(column, 0, false), { 1, 0 }));
  const Kovo<float> mapped = rgb.index(column, 0, true);
  EXPECT_EQ(sizes_of(mapped), (std::vector<unsigned int>{ 2, 1, 1, 3 }));
  EXPECT_TRUE(same_values(mapped, { 10, 0, 10, 0, 10, 0 }));
  // Distances that all overflow choose colour 0.
  EXPECT_TRUE(same_values(image({ 3e38 }).index(image({ -3e38, -2e38 }), 0, false), { 0 }));
}

TEST(StatsIndex, VolumeDitheredSliceBySlice) {
  // Each slice starts with fresh error lines: both slices of this 2x1x2
  // volume give (0, 1), like the pair above.
  const Kovo<float> volume = image({ 100, 100, 100, 100 }, 2, 1, 2);
  EXPECT_TRUE(same_values(volume.index(image({ 0, 255 }), 1, false), { 0, 1, 0, 1 }));
  // Rows: in a 1x2x2 volume the second row of each slice takes 5/16 of the
  // error of the first; the first row of slice 1 takes nothing from slice 0.
  const Kovo<float> rows = image({ 100, 100, 100, 100 }, 1, 2, 2);
  // Row 0: 100 -> colour 0, error 100/16 = 6.25; row 1: 100 + 5 * 6.25 =
  // 131.25 -> colour 1 (255).
  EXPECT_TRUE(same_values(rows.index(image({ 0, 255 }), 1, false), { 0, 1, 0, 1 }));
  // One pixel per slice: no error reaches the next slice.
  EXPECT_TRUE(same_values(image({ 100, 100 }, 1, 1, 2).index(image({ 0, 255 }), 1, false), { 0, 0 }));
}

// The algorithm as described, written plainly for any channel count.
Kovo<float> reference_index(const Kovo<float> &img, const Kovo<float> &pal, float dithering, bool map_palette) {
  const unsigned int s = img.spectrum, W = img.width, H = img.height;
  const std::size_t P = (std::size_t)pal.width * pal.height * pal.depth;
  Kovo<float> res(W, H, img.depth, map_palette ? s : 1);
  float vmin = 0, vmax = img.max_min(vmin);
  if (vmax <= 255 && vmin == vmax && vmin >= 0) vmin = 0, vmax = 255;
  const float f = std::fmax(std::fmin(dithering, 1.0f), 0.0f) * 0.0625f;
  for (unsigned int z = 0; z < img.depth; ++z) {
    std::vector<std::vector<float>> cur(s, std::vector<float>(W + 2, 0)), next = cur;
    for (unsigned int c = 0; c < s; ++c)
      for (unsigned int x = 0; x < W; ++x) {
        cur[c][x + 1] = img(x, 0, z, c);
        next[c][x + 1] = H > 1 ? img(x, 1, z, c) : 0;
      }
    for (unsigned int y = 0; y < H; ++y) {
      if (y + 1 < H)
        for (unsigned int c = 0; c < s; ++c)
          for (unsigned int x = 0; x < W; ++x) next[c][x + 1] = img(x, y + 1, z, c);
      for (unsigned int x = 0; x < W; ++x) {
        std::vector<float> v(s);
        for (unsigned int c = 0; c < s; ++c) {
          v[c] = dithering > 0 ? cur[c][x + 1] : img(x, y, z, c);
          if (dithering > 0) v[c] = v[c] < vmin ? vmin : v[c] > vmax ? vmax : v[c];
        }
        float best = std::numeric_limits<float>::max();
        std::size_t chosen = 0;
        for (std::size_t k = 0; k < P; ++k) {
          float d = 0;
          for (unsigned int c = 0; c < s; ++c) d += (pal[k + c * P] - v[c]) * (pal[k + c * P] - v[c]);
          if (d < best) best = d, chosen = k;
        }
        if (map_palette)
          for (unsigned int c = 0; c < s; ++c) res(x, y, z, c) = pal[chosen + c * P];
        else
          res(x, y, z) = (float)chosen;
        if (dithering > 0)
          for (unsigned int c = 0; c < s; ++c) {
            const float e = (v[c] - pal[chosen + c * P]) * f;
            cur[c][x + 2] += 7 * e;
            next[c][x] += 3 * e;
            next[c][x + 1] += 5 * e;
            next[c][x + 2] += e;
          }
      }
      std::swap(cur, next);
    }
  }
  return res;
}

TEST(StatsIndex, EveryChannelCountAgreesWithTheDescription) {
  std::mt19937 gen(3);
  std::uniform_real_distribution<float> any(0, 255);
  for (unsigned int s = 1; s <= 5; ++s)
    for (const float dithering : { 0.0f, 0.3f, 1.0f }) {
      SCOPED_TRACE(s);
      Kovo<float> img(9, 7, 2, s), pal(5, 1, 1, s);
      for (float &v : img) v = any(gen);
      for (float &v : pal) v = any(gen);
      for (const bool map_palette : { false, true }) {
        const Kovo<float> expected = reference_index(img, pal, dithering, map_palette);
        const Kovo<float> got = img.index(pal, dithering, map_palette);
        ASSERT_EQ(sizes_of(got), sizes_of(expected));
        EXPECT_TRUE(same_values(got, values_of(expected))) << "dithering " << dithering;
      }
    }
}

TEST(StatsMap, BoundaryRules) {
  // 256 entries holding 1000 + their number; 0 stands for no entry.
  Kovo<float> palette(256, 1, 1, 1);
  for (unsigned int k = 0; k < 256; ++k) palette[k] = 1000.0f + k;
  const Kovo<float> indices = image({ 2.7, 300, -1, -0.5 });
  const struct {
    unsigned int boundary;
    std::vector<double> expected;
  } cases[] = {
    { 0, { 1002, 0, 0, 1000 } },
    { 1, { 1002, 1255, 1000, 1000 } },
    { 2, { 1002, 1044, 1255, 1000 } },
    { 3, { 1002, 1211, 1000, 1000 } },
    { 7, { 1002, 0, 0, 1000 } },  // other codes act as dirichlet
  };
  for (const auto &c : cases)
    EXPECT_TRUE(same_values(indices.get_map(palette, kovo::boundary_of_code(c.boundary)), c.expected)) << c.boundary;
  // Mirror folds with each entry repeated at every turn, for any channel count.
  Kovo<float> ramp(12, 1, 1, 1);
  for (unsigned int k = 0; k < 12; ++k) ramp[k] = (float)k;
  for (const unsigned int t : { 1u, 2u, 3u, 5u }) {
    Kovo<float> pal(4, 1, 1, t);
    for (unsigned int j = 0; j < t; ++j)
      for (unsigned int e = 0; e < 4; ++e) pal(e, 0, 0, j) = (float)(e + 10 * j);
    const Kovo<float> res = ramp.get_map(pal, kovo::boundary::mirror);
    ASSERT_EQ(sizes_of(res), (std::vector<unsigned int>{ 12, 1, 1, t }));
    const int folded[12] = { 0, 1, 2, 3, 3, 2, 1, 0, 0, 1, 2, 3 };
    for (unsigned int j = 0; j < t; ++j)
      for (unsigned int k = 0; k < 12; ++k) EXPECT_EQ(res(k, 0, 0, j), (float)(folded[k] + 10 * j)) << t;
  }
}

TEST(StatsMap, ChannelsAndShapes) {
  // Two index channels, a 3-channel palette: six result channels.
  const Kovo<float> pal = image({ 1, 2, 10, 20, 100, 200 }, 2, 1, 1, 3);
  const Kovo<float> idx = image({ 0, 1, 1, 0 }, 2, 1, 1, 2);
  const Kovo<float> res = idx.get_map(pal, kovo::boundary::dirichlet);
  EXPECT_EQ(sizes_of(res), (std::vector<unsigned int>{ 2, 1, 1, 6 }));
  EXPECT_TRUE(same_values(res, { 1, 2, 10, 20, 100, 200, 2, 1, 20, 10, 200, 100 }));
  // A 16x16 palette has 256 entries in buffer order.
  Kovo<float> square(16, 16, 1, 3);
  for (std::size_t k = 0; k < square.size(); ++k) square[k] = (float)k;
  EXPECT_TRUE(same_values(image({ 17 }).get_map(square, kovo::boundary::dirichlet), { 17, 273, 529 }));
  EXPECT_TRUE(idx.get_map(Kovo<float>(), kovo::boundary::neumann).is_empty());
  EXPECT_TRUE(Kovo<float>().get_map(pal, kovo::boundary::neumann).is_empty());
  // Indices that are NaN or beyond 64 bits read some entry or give zeros.
  const Kovo<float> wild = image({ nan_value, 1e30, -1e30, 3.4e38 });
  for (unsigned int b = 0; b < 4; ++b) {
    const Kovo<float> r = wild.get_map(pal, kovo::boundary_of_code(b));
    for (std::size_t k = 0; k < r.size(); ++k) {
      const float v = r[k];
      EXPECT_TRUE(v == 0 || v == 1 || v == 2 || v == 10 || v == 20 || v == 100 || v == 200) << b << " " << v;
    }
  }
}

} // namespace

} // namespace palette_test
