// Flood fill: the filled region against a breadth-first search over the
// same closeness rule on random images, the region mask handed back, the
// tolerance as a distance over the channels, the opacity rule of the fill
// and the seeds that fill nothing.
#include <cmath>
#include <cstdint>
#include <deque>
#include <random>
#include <vector>

#include "tests/draw/draw_test_util.h"

namespace flood_fill_test {

using namespace draw_test;

namespace {

// The pixels connected to the seed whose colours are within the tolerance
// of the seed's colour (squared euclidean distance in float), by
// breadth-first search over the 4/6 or 8/26 neighbours.
template<typename T>
std::vector<unsigned char> reference_region(const Kovo<T> &img, int x, int y, int z, float tolerance, bool high) {
  const long long W = img.width, H = img.height, D = img.depth;
  std::vector<unsigned char> res((std::size_t)(W * H * D), 0);
  const auto close = [&](long long px, long long py, long long pz) {
    float sum = 0;
    for (unsigned int c = 0; c < img.spectrum; ++c) {
      const float d = (float)img(px, py, pz, c) - (float)img(x, y, z, c);
      sum += d * d;
    }
    return sum <= tolerance * tolerance;
  };
  std::deque<std::vector<long long>> queue;
  if (close(x, y, z)) {
    res[(std::size_t)((z * H + y) * W + x)] = 1;
    queue.push_back({ x, y, z });
  }
  while (!queue.empty()) {
    const std::vector<long long> p = queue.front();
    queue.pop_front();
    for (long long dz = -1; dz <= 1; ++dz)
      for (long long dy = -1; dy <= 1; ++dy)
        for (long long dx = -1; dx <= 1; ++dx) {
          const int steps = (dx != 0) + (dy != 0) + (dz != 0);
          if (!steps || (!high && steps > 1)) continue;
          const long long nx = p[0] + dx, ny = p[1] + dy, nz = p[2] + dz;
          if (nx < 0 || ny < 0 || nz < 0 || nx >= W || ny >= H || nz >= D) continue;
          unsigned char &seen = res[(std::size_t)((nz * H + ny) * W + nx)];
          if (seen || !close(nx, ny, nz)) continue;
          seen = 1;
          queue.push_back({ nx, ny, nz });
        }
  }
  return res;
}

std::vector<unsigned char> mask_values(const Kovo<unsigned char> &region) {
  return std::vector<unsigned char>(region.data, region.data + region.size());
}

TEST(FloodFill, MatchesABreadthFirstSearch) {
  std::mt19937 random(20261217);
  for (int round = 0; round < 120; ++round) {
    const bool volume = round % 3 == 2;
    const unsigned int W = 3 + random() % 60, H = 1 + random() % 20, D = volume ? 2 + random() % 4 : 1,
                       S = 1 + random() % 2, levels = 2 + random() % 3;
    Kovo<float> img(W, H, D, S);
    for (std::size_t k = 0; k < img.size(); ++k) img[k] = (float)(random() % levels);
    const int x = (int)(random() % W), y = (int)(random() % H), z = (int)(random() % D);
    const float tolerance = round % 4 == 3 ? 1.0f : 0.0f;
    for (const bool high : { false, true }) {
      Kovo<float> filled(img);
      Kovo<unsigned char> region;
      const float colour[2] = { 50, 60 };
      filled.draw_flood_fill(x, y, z, colour, region, 1, tolerance, high);
      const std::vector<unsigned char> expected = reference_region(img, x, y, z, tolerance, high);
      ASSERT_EQ(region.width, W);
      ASSERT_EQ(region.height, H);
      ASSERT_EQ(region.depth, D);
      ASSERT_EQ(region.spectrum, 1U);
      ASSERT_EQ(mask_values(region), expected) << "round " << round << " high " << high;
      // Exactly the region takes the colour.
      for (std::size_t k = 0; k < expected.size(); ++k)
        for (unsigned int c = 0; c < S; ++c)
          ASSERT_EQ(filled[k + c * expected.size()], expected[k] ? colour[c] : img[k + c * expected.size()]);
    }
  }
}

TEST(FloodFill, UniformImageAndDiagonalLine) {
  Kovo<unsigned char> uniform(5, 5, 1, 1, 3);
  Kovo<unsigned char> region;
  const unsigned char seven[1] = { 7 };
  uniform.draw_flood_fill(2, 2, 0, seven, region);
  EXPECT_EQ(mask_values(region), std::vector<unsigned char>(25, 1));
  EXPECT_EQ(with_value(uniform, 7).size(), 25U);
  for (const bool high : { false, true }) {
    Kovo<double> line(6, 6, 1, 1, 0.0);
    for (unsigned int k = 0; k < 6; ++k) line(k, k) = 1;
    const double two[1] = { 2 };
    line.draw_flood_fill(3, 3, 0, two, region, 1, 0, high);
    EXPECT_EQ(with_value(line, 2).size(), high ? 6U : 1U);
    EXPECT_EQ(with_value(line, 1).size(), high ? 0U : 5U);
  }
}

TEST(FloodFill, ToleranceIsADistanceOverTheChannels) {
  struct tolerance_case {
    std::vector<float> other;  // colour of the neighbour of the seed (0, 0, 0)
    float tolerance;
    bool filled;
  };
  for (const tolerance_case &c : std::vector<tolerance_case>{
         { { 3, 4, 0 }, 5, true },
         { { 3, 4, 0 }, 4.9f, false },
         { { 3, 4, 0 }, -5, true },  // the absolute value counts
         { { 0, 0, 0.5f }, 0.5f, true },
         { { 0, 0, 0.5f }, 0.49f, false },
         { { 0, 0, 0 }, 0, true },
         { { 1e30f, 0, 0 }, INFINITY, true },
         { { 0, 0, 0 }, NAN, false },
       }) {
    Kovo<float> img(2, 1, 1, 3, 0.0f);
    for (unsigned int k = 0; k < 3; ++k) img(1, 0, 0, k) = c.other[k];
    Kovo<unsigned char> region;
    const float colour[3] = { -1, -1, -1 };
    img.draw_flood_fill(0, 0, 0, colour, region, 1, c.tolerance);
    EXPECT_EQ(region[1] == 1, c.filled) << c.tolerance;
    EXPECT_EQ(img(1, 0, 0, 0) == -1, c.filled) << c.tolerance;
  }
}

TEST(FloodFill, OpacityRule) {
  // Old value 10, colour 4: 0.5 averages, 1 replaces, -1 adds, 2
  // extrapolates to 2 * colour - old, 0 keeps.
  struct opacity_case {
    float opacity;
    double expected;
  };
  for (const opacity_case &c : std::vector<opacity_case>{
         { 0.5f, 7 }, { 1, 4 }, { -1, 14 }, { 2, -2 }, { 0, 10 }, { 1.5f, 1 } }) {
    Kovo<float> img(3, 2, 1, 1, 10.0f);
    img(2, 1) = 99;
    Kovo<unsigned char> region;
    const float colour[1] = { 4 };
    img.draw_flood_fill(0, 0, 0, colour, region, c.opacity);
    EXPECT_EQ(img(0, 0), c.expected) << c.opacity;
    EXPECT_EQ(img(1, 1), c.expected) << c.opacity;
    EXPECT_EQ(img(2, 1), 99) << c.opacity;
  }
  // On bytes the colour is converted and the result truncated and saturated.
  Kovo<unsigned char> bytes(2, 1, 1, 1, 100);
  Kovo<unsigned char> region;
  const float colour[1] = { 300 };
  bytes.draw_flood_fill(0, 0, 0, colour, region, -1);
  EXPECT_EQ(bytes[0], 255);
}

TEST(FloodFill, SeedsThatFillNothing) {
  struct seed_case {
    int x, y, z;
  };
  for (const seed_case &s : std::vector<seed_case>{ { 4, 0, 0 }, { -1, 0, 0 }, { 0, 3, 0 }, { 0, 0, 1 }, { 0, 0, -1 } }) {
    Kovo<float> img(4, 3, 1, 1, 1.0f);
    Kovo<unsigned char> region(2, 2, 1, 1, 9);
    const float colour[1] = { 5 };
    img.draw_flood_fill(s.x, s.y, s.z, colour, region);
    EXPECT_TRUE(with_value(img, 5).empty()) << s.x << "," << s.y << "," << s.z;
    EXPECT_EQ(region.width, 2U);
    EXPECT_EQ(region[0], 9);
  }
  Kovo<float> empty;
  Kovo<unsigned char> region;
  const float colour[1] = { 5 };
  empty.draw_flood_fill(0, 0, 0, colour, region);
  EXPECT_TRUE(region.is_empty());
}

TEST(FloodFill, VolumesCrossSlices) {
  // Two slices joined at one voxel; with depth 1 each slice is on its own.
  Kovo<float> volume(4, 4, 2, 1, 1.0f);
  for (unsigned int y = 0; y < 4; ++y)
    for (unsigned int x = 0; x < 4; ++x) volume(x, y, 1) = 0;
  volume(3, 3, 1) = 1;
  volume(2, 3, 1) = 1;
  Kovo<unsigned char> region;
  const float colour[1] = { 8 };
  volume.draw_flood_fill(0, 0, 0, colour, region);
  EXPECT_EQ(volume(2, 3, 1), 8);
  EXPECT_EQ(volume(1, 1, 1), 0);
  // Diagonal across slices only with high connectivity.
  Kovo<float> diagonal(2, 1, 2, 1, 0.0f);
  diagonal(0, 0, 0) = diagonal(1, 0, 1) = 1;
  for (const bool high : { false, true }) {
    Kovo<float> img(diagonal);
    img.draw_flood_fill(0, 0, 0, colour, region, 1, 0, high);
    EXPECT_EQ(img(1, 0, 1), high ? 8 : 1);
  }
  // A corner reached only from the seed itself: (3, 0, 0) from (2, 1, 1),
  // while the scan also pushes the diagonal (1, 0, 1) in the seed's plane.
  Kovo<float> corner(4, 2, 2, 1, 1.0f);
  corner(3, 0, 0) = corner(1, 0, 1) = corner(2, 1, 1) = 0;
  Kovo<float> filled(corner);
  filled.draw_flood_fill(2, 1, 1, colour, region, 1, 0, true);
  EXPECT_EQ(mask_values(region), reference_region(corner, 2, 1, 1, 0, true));
  EXPECT_EQ(filled(3, 0, 0), 8);
  // The same plane as a flat image is never searched along z.
  Kovo<float> flat(4, 4, 1, 1, 1.0f);
  flat.draw_flood_fill(3, 3, 0, colour, region);
  EXPECT_EQ(with_value(flat, 8).size(), 16U);
}

TEST(FloodFill, CombNeedsAGrowingStack) {
  // A comb: a spine along the bottom row and a tooth on every other column;
  // filling from the spine pushes one seed per tooth, far more than 256.
  const unsigned int W = 2001, H = 40;
  Kovo<float> comb(W, H, 1, 1, 0.0f);
  for (unsigned int x = 0; x < W; ++x) comb(x, H - 1) = 1;
  for (unsigned int x = 0; x < W; x += 2)
    for (unsigned int y = 0; y < H; ++y) comb(x, y) = 1;
  const std::size_t teeth = (W + 1) / 2, size = W + teeth * (H - 1);
  for (const bool high : { false, true }) {
    Kovo<float> img(comb);
    Kovo<unsigned char> region;
    const float colour[1] = { 2 };
    img.draw_flood_fill((int)W - 1, (int)H - 1, 0, colour, region, 1, 0, high);
    EXPECT_EQ(with_value(img, 2).size(), size);
    EXPECT_EQ(mask_values(region), reference_region(comb, (int)W - 1, (int)H - 1, 0, 0, high));
  }
}

TEST(FloodFill, SharedRegionIsWrittenThrough) {
  Kovo<unsigned char> storage(3, 3, 1, 1, 7);
  Kovo<unsigned char> view(storage, true);
  Kovo<float> img(3, 3, 1, 1, 0.0f);
  img(2, 2) = 1;
  const float colour[1] = { 4 };
  img.draw_flood_fill(0, 0, 0, colour, view);
  EXPECT_EQ(view.data, storage.data);
  EXPECT_EQ(mask_values(storage), (std::vector<unsigned char>{ 1, 1, 1, 1, 1, 1, 1, 1, 0 }));
  EXPECT_EQ(argument_error([&] { img.draw_flood_fill(0, 0, 0, (const float *)nullptr, view); }),
            message(img, "draw_flood_fill(): Specified color is (null)."));
}

} // namespace

} // namespace flood_fill_test
