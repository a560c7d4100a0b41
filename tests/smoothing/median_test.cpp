// The median filter against a brute-force median of each clipped window
// (sorted in the test), the networks against sorting, and the edge cases of
// small images, even sizes, thresholds, volumes and channels.
#include <algorithm>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#pragma GCC diagnostic ignored "-Wpsabi"
#include "library/filter/median/median_merge.h"
#include "library/filter/median/median_network.h"
#include "tests/filter/filter_test_util.h"

namespace median_test {

namespace {

using namespace filter_test;

// The median of the values in a window clipped to the image, by sorting:
// the middle one, or the mean of the two middle ones (in float).
float sorted_median(std::vector<float> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) * 0.5f;
}

// Brute force: the window of n reaches n - 1 - n/2 back and n/2 forward,
// clipped; with threshold > 0 only the values within it of the centre.
Kovo<float> brute_median(const Kovo<float> &img, unsigned int n, float threshold = 0) {
  Kovo<float> res(img.width, img.height, img.depth, img.spectrum);
  const std::int64_t hr = n / 2, hl = (std::int64_t)n - hr - 1;
  const bool is_volume = img.depth > 1;
  auto lo = [&](std::int64_t p) { return std::max<std::int64_t>(p - hl, 0); };
  auto hi = [&](std::int64_t p, unsigned int size) { return std::min<std::int64_t>(p + hr, (std::int64_t)size - 1); };
  for (unsigned int c = 0; c < img.spectrum; ++c)
    for (std::int64_t z = 0; z < img.depth; ++z)
      for (std::int64_t y = 0; y < img.height; ++y)
        for (std::int64_t x = 0; x < img.width; ++x) {
          std::vector<float> v;
          const float centre = img(x, y, z, c);
          for (std::int64_t k = is_volume ? lo(z) : z; k <= (is_volume ? hi(z, img.depth) : z); ++k)
            for (std::int64_t j = lo(y); j <= hi(y, img.height); ++j)
              for (std::int64_t i = lo(x); i <= hi(x, img.width); ++i) {
                const float value = img(i, j, k, c);
                if (threshold > 0 && std::fabs(value - centre) > threshold) continue;
                v.push_back(value);
              }
          res(x, y, z, c) = v.empty() ? centre : sorted_median(v);
        }
  return res;
}

TEST(Median9, EveryZeroOneInput) {
  for (unsigned int bits = 0; bits < 512; ++bits) {
    float v[9];
    for (int k = 0; k < 9; ++k) v[k] = (float)((bits >> k) & 1);
    const float got = kovo_library::kovo::median9(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
    std::sort(v, v + 9);
    ASSERT_EQ(got, v[4]) << "bits " << bits;
  }
}

// The 25-value network on every 0/1 input, 64 inputs side by side in a
// vector of bytes: a comparison network that takes the median of every 0/1
// input takes the median of every input.
TEST(MedianNetwork, TwentyFiveOnEveryZeroOneInput) {
  typedef unsigned char bytes __attribute__((vector_size(64)));
  bytes low[6];  // inputs 0..5 follow the lane number
  for (int k = 0; k < 6; ++k)
    for (int lane = 0; lane < 64; ++lane) low[k][lane] = (unsigned char)((lane >> k) & 1);
  const std::uint64_t total = 1ULL << 25;
  for (std::uint64_t base = 0; base < total; base += 64) {
    bytes v[25];
    for (int k = 0; k < 25; ++k) {
      if (k < 6) v[k] = low[k];
      else {
        const unsigned char bit = (unsigned char)((base >> k) & 1);
        for (int lane = 0; lane < 64; ++lane) v[k][lane] = bit;
      }
    }
    const bytes got = kovo_library::kovo::median_of_values<25>(v);
    for (int lane = 0; lane < 64; ++lane)
      ASSERT_EQ(got[lane], __builtin_popcountll(base + lane) >= 13 ? 1 : 0) << "input " << base + lane;
  }
}

// The 5 x 5 steps (columns sorted, alone or two windows' at once,
// neighbouring columns merged into pairs, the window from two pairs and a
// column) on every 0/1 input, as above.
TEST(MedianNetwork, MergedColumnsOnEveryZeroOneInput) {
  typedef unsigned char bytes __attribute__((vector_size(64)));
  bytes low[6];
  for (int k = 0; k < 6; ++k)
    for (int lane = 0; lane < 64; ++lane) low[k][lane] = (unsigned char)((lane >> k) & 1);
  const std::uint64_t total = 1ULL << 25;
  for (std::uint64_t base = 0; base < total; base += 64) {
    bytes columns[5][5];  // value k of column j: input 5 j + k
    for (int j = 0; j < 5; ++j) {
      for (int k = 0; k < 5; ++k) {
        const int input = 5 * j + k;
        if (input < 6) columns[j][k] = low[input];
        else {
          const unsigned char bit = (unsigned char)((base >> input) & 1);
          for (int lane = 0; lane < 64; ++lane) columns[j][k][lane] = bit;
        }
      }
      // Columns 0..2 sorted on their own; 3 and 4 as the lower and the
      // upper of two windows one above the other.
      if (j < 3) kovo_library::kovo::sort_column5(columns[j]);
      else {
        bytes shared[4], own = columns[j][j == 3 ? 0 : 4];
        for (int k = 0; k < 4; ++k) shared[k] = columns[j][j == 3 ? k + 1 : k];
        kovo_library::kovo::sort_column4(shared);
        kovo_library::kovo::insert_into_column4(own, shared, columns[j]);
      }
    }
    bytes pairs[20], both[10];
    for (int k = 0; k < 5; ++k) {
      both[k] = columns[0][k];
      both[5 + k] = columns[1][k];
    }
    kovo_library::kovo::merge_columns(both, pairs);
    for (int k = 0; k < 5; ++k) {
      both[k] = columns[2][k];
      both[5 + k] = columns[3][k];
    }
    kovo_library::kovo::merge_columns(both, pairs + 10);
    const bytes got = kovo_library::kovo::median_of_pairs(pairs, columns[4]);
    for (int lane = 0; lane < 64; ++lane)
      ASSERT_EQ(got[lane], __builtin_popcountll(base + lane) >= 13 ? 1 : 0) << "input " << base + lane;
  }
}

template<int N>
void check_network_on_random_values(int rounds) {
  std::uint64_t state = 7;
  for (int r = 0; r < rounds; ++r) {
    float v[N];
    std::vector<float> sorted(N);
    for (int k = 0; k < N; ++k) {
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      // Few distinct values, so that ties are frequent.
      v[k] = sorted[k] = (float)((state >> 33) % (r % 2 ? 7 : 1000));
    }
    std::sort(sorted.begin(), sorted.end());
    ASSERT_EQ(kovo_library::kovo::median_of_values<N>(v), sorted[N / 2]) << "round " << r;
  }
}

TEST(MedianNetwork, RandomInputsWithTies) {
  check_network_on_random_values<25>(20000);
  check_network_on_random_values<49>(20000);
}

// The network roads (n = 3, 5, 7) and the general road for other sizes,
// on random images narrower, as wide as and wider than the window.
TEST(MedianFilter, EqualsBruteForceOnManySizes) {
  const unsigned int sides[] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 21 };
  std::uint32_t seed = 1;
  for (unsigned int n : { 2U, 3U, 4U, 5U, 7U })
    for (unsigned int w : sides)
      for (unsigned int h : sides) {
        if (n == 4 && w > 9 && h > 9) continue;
        const Kovo<float> img = random_image(w, h, 1, 2, seed++);
        SCOPED_TRACE(testing::Message() << "n " << n << ", " << w << " x " << h);
        const Kovo<float> got = img.get_median_filtered(n);
        ASSERT_TRUE(near_images(got, brute_median(img, n), 0));
      }
}

TEST(MedianFilter, DoubleImagesTakeTheSameRoads) {
  const Kovo<double> img = random_image<double>(19, 11, 1, 1, 5);
  for (unsigned int n : { 3U, 5U, 7U }) {
    const Kovo<double> got = img.get_median_filtered(n);
    const Kovo<float> expected = brute_median(Kovo<float>(img), n);
    EXPECT_TRUE(near_values(got, std::vector<double>(expected.begin(), expected.end()), 1e-6)) << n;
  }
}

TEST(MedianFilter, ThresholdAndVolumes) {
  const Kovo<float> flat = random_image(9, 7, 1, 2, 11);
  const Kovo<float> volume = random_image(5, 6, 3, 2, 12);
  for (unsigned int n : { 2U, 3U, 4U, 5U }) {
    SCOPED_TRACE(n);
    EXPECT_TRUE(near_images(flat.get_median_filtered(n, 0.4f), brute_median(flat, n, 0.4f), 0));
    EXPECT_TRUE(near_images(volume.get_median_filtered(n), brute_median(volume, n), 0));
    EXPECT_TRUE(near_images(volume.get_median_filtered(n, 0.5f), brute_median(volume, n, 0.5f), 0));
  }
}

TEST(MedianFilter, SmallCases) {
  const Kovo<float> ramp = image({ 1, 2, 3, 4, 5, 6, 7, 8, 9 }, 3, 3);
  // n = 2 reaches forward: (1, 1) takes the median of 5, 6, 8, 9.
  EXPECT_TRUE(pointwise_test::same_values(ramp.get_median_filtered(2), { 3, 4, 4.5, 6, 7, 7.5, 7.5, 8.5, 9 }));
  // n = 3: the corners take the mean of the middle two of their 2 x 2 block.
  EXPECT_TRUE(pointwise_test::same_values(ramp.get_median_filtered(3), { 3, 3.5, 4, 4.5, 5, 5.5, 6, 6.5, 7 }));
  // A one-pixel-wide column with n = 3: two values at the ends.
  EXPECT_TRUE(pointwise_test::same_values(image({ 5, 1, 4, 2, 8 }, 1, 5).get_median_filtered(3), { 3, 4, 2, 4, 5 }));
  // n 0 and 1 copy; one pixel stays.
  for (unsigned int n : { 0U, 1U, 2U, 7U, 100U })
    EXPECT_TRUE(pointwise_test::same_values(image({ 4 }).get_median_filtered(n), { 4 })) << n;
  Kovo<float> shared_source = ramp;
  const Kovo<float> view = shared_source.get_shared();
  const Kovo<float> copy = view.get_median_filtered(1);
  EXPECT_FALSE(copy.is_shared);
  EXPECT_NE(copy.data, view.data);
  EXPECT_TRUE(pointwise_test::same_values(copy, values_of(ramp)));
  EXPECT_TRUE(Kovo<float>().get_median_filtered(3).is_empty());
  // A threshold below every difference keeps the image.
  EXPECT_TRUE(pointwise_test::same_values(ramp.get_median_filtered(3, 0.5f), values_of(ramp)));
  // n = 7 on 4 x 10 and n = 5 on 2 x 6: border pixels only.
  const Kovo<float> narrow = random_image(4, 10, 1, 1, 3), thin = random_image(2, 6, 1, 1, 4);
  EXPECT_TRUE(near_images(narrow.get_median_filtered(7), brute_median(narrow, 7), 0));
  EXPECT_TRUE(near_images(thin.get_median_filtered(5), brute_median(thin, 5), 0));
}

TEST(MedianFilter, ChannelsStayApart) {
  // Channel 1 is far above channel 0: a window reading across channels
  // would pull values over.
  Kovo<float> img = random_image(8, 8, 1, 2, 9);
  for (unsigned int k = 64; k < 128; ++k) img[k] += 100;
  for (unsigned int n : { 3U, 4U, 5U }) {
    const Kovo<float> got = img.get_median_filtered(n);
    for (unsigned int k = 0; k < 64; ++k) ASSERT_LT(got[k], 2) << n;
    for (unsigned int k = 64; k < 128; ++k) ASSERT_GT(got[k], 98) << n;
  }
}

TEST(MedianFilter, HugeSizeOnASmallImage) {
  // The window and its buffer are clipped to the image.
  const Kovo<float> img = random_image(6, 5, 1, 1, 8);
  EXPECT_TRUE(near_images(img.get_median_filtered(4294967295U), brute_median(img, 4294967295U), 0));
  EXPECT_TRUE(near_images(img.get_median_filtered(4294967295U, 0.3f), brute_median(img, 4294967295U, 0.3f), 0));
}

} // namespace

} // namespace median_test
