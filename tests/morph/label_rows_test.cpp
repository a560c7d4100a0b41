// Connected-component labelling of images with long runs and regions that
// meet far from where they start (combs, spirals, blobs and their inverse),
// in float and double, against a breadth-first flood fill in storage order;
// and an aborted labelling.
#include <atomic>
#include <cmath>
#include <cstdint>
#include <deque>
#include <vector>

#include <gtest/gtest.h>

#include "library/core/abort.h"
#include "library/kovo.h"

namespace label_rows_test {

namespace {

using kovo_library::Kovo;
using kovo_library::KovoAbortException;
using kovo_library::kovo_uint64;

// Labels by flood fill: regions numbered in the order of their first pixel.
// Two neighbours join when the sum of squared (L2) or absolute (L1)
// channel differences is not above the tolerance (squared for L2 with
// several channels); one channel compares the absolute difference.
template<typename T>
std::vector<kovo_uint64> flood(const Kovo<T> &img, bool is_high, double tolerance, bool is_L2) {
  const long w = img.width, h = img.height, d = img.depth, s = img.spectrum;
  const std::size_t n = (std::size_t)w * h * d;
  const double limit = is_L2 && s > 1 ? tolerance * tolerance : tolerance;
  std::vector<kovo_uint64> label(n, ~(kovo_uint64)0);
  kovo_uint64 next = 0;
  for (std::size_t start = 0; start < n; ++start) {
    if (label[start] != ~(kovo_uint64)0) continue;
    std::deque<std::size_t> queue{ start };
    label[start] = next;
    while (!queue.empty()) {
      const std::size_t p = queue.front();
      queue.pop_front();
      const long x = (long)(p % w), y = (long)(p / w % h), z = (long)(p / ((std::size_t)w * h));
      for (long dz = -1; dz <= 1; ++dz)
        for (long dy = -1; dy <= 1; ++dy)
          for (long dx = -1; dx <= 1; ++dx) {
            const long away = std::labs(dx) + std::labs(dy) + std::labs(dz);
            if (!away || (!is_high && away > 1)) continue;
            if (x + dx < 0 || y + dy < 0 || z + dz < 0 || x + dx >= w || y + dy >= h || z + dz >= d) continue;
            const std::size_t q = p + dx + w * (dy + h * dz);
            if (label[q] != ~(kovo_uint64)0) continue;
            double sum = 0;
            for (long c = 0; c < s; ++c) {
              const double diff = (double)img.data[p + c * n] - (double)img.data[q + c * n];
              sum += s > 1 && is_L2 ? diff * diff : std::fabs(diff);
            }
            if (sum > limit) continue;
            label[q] = next;
            queue.push_back(q);
          }
    }
    ++next;
  }
  return label;
}

template<typename T>
::testing::AssertionResult same_labels(const Kovo<T> &img, bool is_high, double tolerance, bool is_L2) {
  const Kovo<kovo_uint64> map = img.get_label_map(is_high, (T)tolerance, is_L2);
  if (map.width != img.width || map.height != img.height || map.depth != img.depth || map.spectrum != 1)
    return ::testing::AssertionFailure() << "sizes of the map";
  const std::vector<kovo_uint64> expected = flood(img, is_high, tolerance, is_L2);
  for (std::size_t k = 0; k < expected.size(); ++k)
    if (map.data[k] != expected[k])
      return ::testing::AssertionFailure() << "label " << map.data[k] << " at " << k << ", expected " << expected[k];
  return ::testing::AssertionSuccess();
}

// Patterns of 0 and 1 (width, height, depth, kind).
template<typename T> Kovo<T> pattern(unsigned int w, unsigned int h, unsigned int d, int kind) {
  Kovo<T> img(w, h, d, 1, (T)0);
  std::uint64_t state = 12345;
  for (unsigned int z = 0; z < d; ++z)
    for (unsigned int y = 0; y < h; ++y)
      for (unsigned int x = 0; x < w; ++x) {
        bool on = false;
        switch (kind) {
        case 0: on = x % 2 == 0 || (y == h - 1 && x % 4 == 0) || (y == 0 && x % 4 == 2); break; // a zigzag comb
        case 1: { // a square spiral, one wide wall and one wide path
          const unsigned int ring = std::min(std::min(x, y), std::min(w - 1 - x, h - 1 - y));
          on = ring % 2 == 0 && !(x == ring + 1 && y == ring && ring + 1 < w);
          break;
        }
        case 2: { // blobs: sums of a few random bumps, cut in half
          state = state * 6364136223846793005ULL + 1442695040888963407ULL;
          const double bump = std::sin(x * 0.37 + z) * std::cos(y * 0.23) + std::sin((x + y) * 0.11);
          on = bump + (double)(state >> 40) / (1 << 24) * 0.6 > 0.3;
          break;
        }
        default: on = (x / 3 + y / 2 + z) % 2 == 0; // staircase
        }
        img(x, y, z) = (T)on;
      }
  return img;
}

template<typename T> void check_patterns() {
  const struct { unsigned int w, h, d; } shapes[] = { { 1, 1, 1 }, { 1, 9, 1 }, { 9, 1, 1 }, { 23, 17, 1 },
                                                      { 64, 48, 1 }, { 13, 11, 4 }, { 2, 3, 7 } };
  for (const auto &s : shapes)
    for (int kind = 0; kind < 4; ++kind)
      for (const bool is_inverse : { false, true })
        for (const bool is_high : { false, true }) {
          SCOPED_TRACE(::testing::Message() << s.w << "x" << s.h << "x" << s.d << " pattern " << kind
                                            << (is_inverse ? " inverse" : "") << (is_high ? " high" : " low"));
          Kovo<T> img = pattern<T>(s.w, s.h, s.d, kind);
          if (is_inverse)
            for (T &v : img) v = (T)1 - v;
          EXPECT_TRUE(same_labels(img, is_high, 0, true));
        }
}

TEST(LabelRows, PatternsMatchTheFloodFill) {
  check_patterns<float>();
  check_patterns<double>();
}

TEST(LabelRows, DoubleValuesWithSeveralChannelsAndNaN) {
  Kovo<double> img(31, 19, 3, 3);
  std::uint64_t state = 99;
  for (double &v : img) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    v = (double)((state >> 33) % 3);
  }
  img(4, 5, 1, 0) = img(20, 0, 0, 2) = NAN;
  for (const bool is_high : { false, true })
    for (const bool is_L2 : { false, true })
      for (const double tolerance : { 0.0, 1.0, 1.5 }) {
        SCOPED_TRACE(::testing::Message() << (is_high ? "high " : "low ") << (is_L2 ? "L2 " : "L1 ") << tolerance);
        EXPECT_TRUE(same_labels(img, is_high, tolerance, is_L2));
      }
}

TEST(LabelRows, AbortedLabellingThrows) {
  const Kovo<float> img = pattern<float>(300, 200, 1, 2);
  std::atomic<bool> flag(true);
  kovo_library::kovo::abort_flag_scope scope(&flag);
  EXPECT_THROW(img.get_label_map(false, 0, true), KovoAbortException);
  flag = false;
  EXPECT_EQ(img.get_label_map(false, 0, true).width, 300u);
}

} // namespace

} // namespace label_rows_test
