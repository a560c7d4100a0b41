// The median filter on random float and double images, with the generic and
// the AVX2 kernels, against the definition computed here (every value the
// median of its window clipped to the image: the middle of the sorted
// values, or the mean of the two middle ones), on sizes that are no multiple
// of a vector, one-pixel and one-line images and windows larger than the
// image, rows of the 5 x 5 pass that end inside a block; signed zeros and
// NaN; and the abort flag ending long medians early.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "library/core/abort.h"
#include "library/core/simd.h"
#include "library/kovo.h"
#include "library/filter/median/median_network.h"

namespace median_paths_test {

namespace {

using kovo_library::Kovo;
using kovo_library::KovoAbortException;
using kovo_library::kovo_detail::scoped_simd_level;
using kovo_library::kovo_detail::simd_level;

int time_scale() {
  const char *scale = std::getenv("VAMO_TEST_TIME_SCALE");
  return scale && std::atoi(scale) > 1 ? std::atoi(scale) : 1;
}

template<typename T>
Kovo<T> random_image(unsigned int w, unsigned int h, unsigned int s, unsigned int seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> value(-100, 100);
  Kovo<T> img(w, h, 1, s);
  for (T &v : img) v = (T)value(rng);
  return img;
}

template<typename T>
std::vector<T> median_reference(const Kovo<T> &img, unsigned int n) {
  const std::int64_t w = img.width, h = img.height, hr = n / 2, hl = (std::int64_t)n - hr - 1;
  std::vector<T> res, window;
  for (unsigned int c = 0; c < img.spectrum; ++c)
    for (std::int64_t y = 0; y < h; ++y)
      for (std::int64_t x = 0; x < w; ++x) {
        window.clear();
        for (std::int64_t j = std::max<std::int64_t>(0, y - hl); j <= std::min(h - 1, y + hr); ++j)
          for (std::int64_t i = std::max<std::int64_t>(0, x - hl); i <= std::min(w - 1, x + hr); ++i)
            window.push_back(img(i, j, 0, c));
        std::sort(window.begin(), window.end());
        const std::size_t m = window.size();
        res.push_back(m % 2 ? window[m / 2] : (T)((T)(window[m / 2 - 1] + window[m / 2]) * (T)0.5));
      }
  return res;
}

template<typename T>
void check_sizes() {
  const struct {
    unsigned int w, h, s, n;
  } cases[] = {
    { 1, 1, 1, 5 },  { 37, 23, 1, 5 }, { 37, 23, 2, 3 }, { 41, 19, 1, 7 }, { 2, 6, 1, 5 },  { 4, 10, 1, 7 },
    { 1, 17, 1, 5 }, { 17, 1, 1, 5 },  { 5, 5, 1, 5 },   { 6, 40, 1, 5 }, { 70, 9, 1, 4 }, { 12, 11, 1, 9 },
    // The 5 x 5 pass in blocks of 128 float or 64 double outputs: one
    // block and a few outputs more, blocks that end at the row's end, and
    // a last block much shorter than the others.
    { 261, 6, 1, 5 }, { 263, 7, 1, 5 }, { 260, 5, 1, 5 }, { 517, 6, 1, 5 }, { 133, 8, 1, 5 }, { 135, 5, 2, 5 },
    { 389, 5, 1, 5 }, { 68, 7, 1, 5 },  { 132, 6, 1, 5 },
  };
  const auto check = [](unsigned int w, unsigned int h, unsigned int s, unsigned int n) {
    for (const simd_level level : { simd_level::generic, simd_level::avx2 }) {
      SCOPED_TRACE(::testing::Message() << w << "x" << h << "x" << s << " window " << n
                                        << (level == simd_level::avx2 ? " avx2" : " generic"));
      const scoped_simd_level scope(level);
      const Kovo<T> img = random_image<T>(w, h, s, w * 97 + h + n);
      const Kovo<T> res = img.get_median_filtered(n, 0);
      EXPECT_EQ(std::vector<T>(res.begin(), res.end()), median_reference(img, n));
    }
  };
  for (const auto &c : cases) check(c.w, c.h, c.s, c.n);
  // Every small size: interiors narrower than a vector of either kind, of
  // one, two and a few pixels, and none.
  for (unsigned int w = 1; w <= 13; ++w)
    for (unsigned int h = 1; h <= 9; ++h) check(w, h, 1, 5);
}

TEST(MedianPaths, RandomFloatImages) { check_sizes<float>(); }
TEST(MedianPaths, RandomDoubleImages) { check_sizes<double>(); }

// Few distinct values: many ties inside every window.
TEST(MedianPaths, RepeatedValues) {
  for (const simd_level level : { simd_level::generic, simd_level::avx2 }) {
    const scoped_simd_level scope(level);
    std::mt19937 rng(4);
    Kovo<float> img(53, 31, 1, 1);
    for (float &v : img) v = (float)(rng() % 4);
    for (const unsigned int n : { 3U, 5U, 7U }) {
      const Kovo<float> res = img.get_median_filtered(n, 0);
      EXPECT_EQ(std::vector<float>(res.begin(), res.end()), median_reference(img, n)) << n;
    }
  }
}

// The median network of N values applied to a window's values in row
// order.
template<typename T, int N>
T network_median(const std::vector<T> &window) {
  T v[N];
  std::copy(window.begin(), window.end(), v);
  return kovo_library::kovo::median_of_values<N>(v);
}

// Values drawn from -0, +0, -1, 1 and NaN, where the result depends on the
// order of comparisons. Windows inside the image give, bit for bit, what
// the median network of their values in row order gives (that zero, that
// NaN or number); windows clipped by the edge rank NaN after every number.
// The values of the window of (x, y), clipped, in row order.
template<typename T>
std::vector<T> window_values(const Kovo<T> &img, unsigned int n, std::int64_t x, std::int64_t y) {
  const std::int64_t hr = n / 2, hl = (std::int64_t)n - hr - 1, w = img.width, h = img.height;
  std::vector<T> window;
  for (std::int64_t j = std::max<std::int64_t>(0, y - hl); j <= std::min(h - 1, y + hr); ++j)
    for (std::int64_t i = std::max<std::int64_t>(0, x - hl); i <= std::min(w - 1, x + hr); ++i)
      window.push_back(img(i, j));
  return window;
}

template<typename T>
void check_order_dependent_values(const Kovo<T> &img, unsigned int n) {
  const Kovo<T> res = img.get_median_filtered(n, 0);
  for (std::int64_t y = 0; y < img.height; ++y)
    for (std::int64_t x = 0; x < img.width; ++x) {
      std::vector<T> window = window_values(img, n, x, y);
      const T got = res(x, y);
      if (window.size() == (std::size_t)n * n) {
        const T expected = n == 3 ? network_median<T, 9>(window)
                           : n == 5 ? network_median<T, 25>(window)
                                    : network_median<T, 49>(window);
        ASSERT_EQ(std::memcmp(&got, &expected, sizeof(T)), 0) << x << "," << y << ": " << got << " " << expected;
        continue;
      }
      std::sort(window.begin(), window.end(), [](T a, T b) { return a < b || (a == a && b != b); });
      const std::size_t m = window.size();
      const T expected = m % 2 ? window[m / 2] : (T)((T)(window[m / 2 - 1] + window[m / 2]) * (T)0.5);
      if (expected != expected) {
        ASSERT_NE(got, got) << x << "," << y;
      } else {
        ASSERT_EQ(got, expected) << x << "," << y;
      }
    }
}

template<typename T>
void check_zeros_and_nan() {
  const T nan = std::numeric_limits<T>::quiet_NaN();
  // Zeros of both signs among +-1; NaN among distinct numbers; both; and a
  // few of them far apart among small integers (rows of several 5 x 5
  // blocks, some without any).
  const struct {
    const char *what;
    unsigned int w, h;
  } images[] = { { "zeros", 61, 23 }, { "nan", 61, 23 }, { "both", 61, 23 }, { "sparse", 530, 9 } };
  for (const auto &image : images)
    for (const simd_level level : { simd_level::generic, simd_level::avx2 }) {
      const scoped_simd_level scope(level);
      std::mt19937 rng(12);
      Kovo<T> img(image.w, image.h, 1, 1);
      const T choices[] = { (T)0, -(T)0, (T)1, (T)-1, nan };
      for (T &v : img) {
        const unsigned int r = rng() % 300;
        switch (image.what[0]) {
          case 'z': v = choices[r % 4]; break;
          case 'n': v = r % 16 ? (T)r / 7 : nan; break;
          case 'b': v = choices[r % (r % 4 ? 4 : 5)]; break;
          default: v = r ? (T)(1 + rng() % 9) : choices[rng() % 5];
        }
      }
      for (const unsigned int n : { 3U, 5U, 7U }) {
        SCOPED_TRACE(::testing::Message() << image.what << " window " << n
                                          << (level == simd_level::avx2 ? " avx2" : " generic"));
        check_order_dependent_values(img, n);
      }
    }
}

TEST(MedianPaths, SignedZerosAndNotANumber) {
  check_zeros_and_nan<float>();
  check_zeros_and_nan<double>();
}

// A median that takes seconds ends soon after its flag is raised, and the
// instance keeps its values.
TEST(MedianPaths, AbortEndsALongMedian) {
  const struct {
    unsigned int side, n;
  } cases[] = { { 1000, 15 }, { 2000, 31 } };
  for (const auto &c : cases) {
    const Kovo<float> img = random_image<float>(c.side, c.side, 3, 9);
    const Kovo<float> before(img);
    std::atomic<bool> flag{ false };
    std::atomic<bool> aborted{ false };
    std::chrono::steady_clock::time_point ended;
    std::thread worker([&] {
      const kovo_library::kovo::abort_flag_scope scope(&flag);
      try {
        img.get_median_filtered(c.n, 0);
      } catch (const KovoAbortException &) {
        aborted = true;
      }
      ended = std::chrono::steady_clock::now();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto raised = std::chrono::steady_clock::now();
    flag = true;
    worker.join();
    EXPECT_TRUE(aborted) << "median " << c.n;
    EXPECT_LT(ended - raised, std::chrono::milliseconds(250 * time_scale())) << "median " << c.n;
    EXPECT_TRUE(std::equal(img.begin(), img.end(), before.begin()));
  }
}

} // namespace

} // namespace median_paths_test
