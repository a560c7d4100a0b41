// Histograms (bin rule, range order, NaN, values beyond the range, order
// independence), equalization and byte-order swapping by type name.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <numeric>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "tests/stats/stats_test_util.h"

namespace histogram_endian_test {

using namespace kovo_library;
using namespace pointwise_test;
using namespace stats_test;

namespace {

std::vector<double> counts_of(const Kovo<kovo_uint64> &h) { return std::vector<double>(h.begin(), h.end()); }

TEST(StatsHistogram, BinsAndRange) {
  const Kovo<float> img = image({ 0, 127.5, 255 });
  std::vector<double> expected(256, 0);
  expected[0] = expected[128] = expected[255] = 1;
  EXPECT_TRUE(same_values(counts_of(img.get_histogram(256, 0, 255)), expected));
  EXPECT_TRUE(same_values(counts_of(img.get_histogram(256, 255, 0)), expected));
  const Kovo<kovo_uint64> h = img.get_histogram(256, 0, 255);
  EXPECT_EQ(h.width, 256u);
  EXPECT_EQ(h.height * h.depth * h.spectrum, 1u);
  // Outside values are not counted; NaN and the upper bound go to the last bin.
  const Kovo<float> mixed = image({ -1, 0.2, 0.7, 1, 2, nan_value });
  EXPECT_TRUE(same_values(counts_of(mixed.get_histogram(2, 0, 1)), { 1, 3 }));
  EXPECT_TRUE(same_values(counts_of(mixed.get_histogram(1, 0, 1)), { 4 }));
  // A range of zero width counts only its bound (and NaN), in the last bin.
  EXPECT_TRUE(same_values(counts_of(image({ 3, 3, 4, nan_value }).get_histogram(3, 3, 3)), { 0, 0, 3 }));
  EXPECT_TRUE(image({ 1 }).get_histogram(0, 0, 1).is_empty());
  EXPECT_TRUE(Kovo<float>().get_histogram(4, 0, 1).is_empty());
  EXPECT_TRUE(same_values(counts_of(image<int>({ 0, 5, 9, 10 }).get_histogram(2, 0, 10)), { 1, 3 }));
}

TEST(StatsHistogram, RangeFarWiderThanTheValues) {
  // v - lo rounds to hi - lo: the bin would be one past the end.
  const Kovo<float> img = image({ 0, 0.5, 0.999 });
  std::vector<double> expected(256, 0);
  expected[255] = 3;
  EXPECT_TRUE(same_values(counts_of(img.get_histogram(256, -1e30f, 1)), expected));
  const Kovo<double> wide = image<double>({ 0, 1e-300 });
  EXPECT_TRUE(same_values(counts_of(wide.get_histogram(4, -1e300, 1e-300)), { 0, 0, 0, 2 }));
  const Kovo<double> tiny = image<double>({ 0, 2e-323, 4e-323 });
  EXPECT_TRUE(same_values(counts_of(tiny.get_histogram(2, 0, 4e-323)), { 1, 2 }));
}

TEST(StatsHistogram, BinOfEveryValueAndOrderIndependence) {
  // Bins by the rule itself, computed here with the division, for values
  // that often fall exactly on a bin edge.
  const struct {
    unsigned int levels;
    float lo, hi;
  } ranges[] = { { 255, 0, 255 }, { 256, 0, 255 }, { 3, 0, 0.3f }, { 10, -1, 1 }, { 1000, 0.1f, 7.7f } };
  std::mt19937 gen(7);
  for (const auto &r : ranges) {
    std::vector<float> values;
    for (int k = 0; k <= 2000; ++k) values.push_back(r.lo + (r.hi - r.lo) * (float)k / 2000);
    for (int k = 0; k < 255; ++k) values.push_back((float)k);
    std::uniform_real_distribution<float> any(r.lo, r.hi);
    for (int k = 0; k < 5000; ++k) values.push_back(any(gen));
    std::vector<double> expected(r.levels, 0);
    for (const float v : values) {
      if (v < r.lo || v > r.hi) continue;
      const std::size_t bin = v == r.hi ? r.levels - 1
                                        : (std::size_t)(((double)v - r.lo) * r.levels / ((double)r.hi - r.lo));
      ++expected[std::min<std::size_t>(bin, r.levels - 1)];
    }
    Kovo<float> img((unsigned int)values.size(), 1, 1, 1);
    std::copy(values.begin(), values.end(), img.data);
    EXPECT_TRUE(same_values(counts_of(img.get_histogram(r.levels, r.lo, r.hi)), expected)) << r.levels;
    std::shuffle(img.begin(), img.end(), gen);
    EXPECT_TRUE(same_values(counts_of(img.get_histogram(r.levels, r.hi, r.lo)), expected)) << r.levels;
  }
}

TEST(StatsEqualize, CumulativeMapping) {
  // Two levels over [0, 1]: counts (2, 3) (NaN counts in the last bin),
  // C = (2, 5). Index = trunc(v - lo): -0.5 and everything below 1 take
  // C[0] / 5; 1 and 1.5 take C[1] / 5; 2.5 gives index 2 and stays; NaN stays.
  Kovo<float> img = image({ -0.5, 0, 0.25, 0.75, 1, 1.5, 2.5, nan_value });
  EXPECT_TRUE(same_values(img.equalize(2, 1, 0), { 0.4f, 0.4f, 0.4f, 0.4f, 1, 1, 2.5, nan_value }));
  Kovo<float> quarter = image({ 0, 0.25, 0.5, 0.75, 1 });
  EXPECT_TRUE(same_values(quarter.equalize(2, 0, 1), { 0.4f, 0.4f, 0.4f, 0.4f, 1 }));
  // A constant image over its own range (zero width) is unchanged.
  Kovo<float> constant = image({ 7, 7, 7 });
  EXPECT_TRUE(same_values(constant.equalize(256, 7, 7), { 7, 7, 7 }));
  // Four levels over [0, 4]: counts (1, 1, 0, 2), C = (1, 2, 2, 4); the index
  // factor is 3, not 4: 1.5 gives index 1 and 3.5 index 2.
  Kovo<float> four = image({ 0, 1.5, 3.5, 4 });
  EXPECT_TRUE(same_values(four.equalize(4, 0, 4), { 1, 2, 2, 4 }));
  Kovo<float> untouched = image({ 1, 2 });
  EXPECT_TRUE(same_values(untouched.equalize(0, 0, 2), { 1, 2 }));
}

float float_with_bytes_reversed(float v) {
  unsigned char b[4];
  std::memcpy(b, &v, 4);
  std::reverse(b, b + 4);
  std::memcpy(&v, b, 4);
  return v;
}

TEST(StatsEndian, ByTypeName) {
  const struct {
    const char *name;
    std::vector<double> before, after;
  } cases[] = {
    { "ushort", { 1, 256, 0 }, { 256, 1, 0 } },
    { "unsigned short", { 1, 258 }, { 256, 513 } },
    { "short", { -2, 1 }, { -257, 256 } },
    { "uint", { 1 }, { 16777216 } },
    { "unsigned int", { 16777216 }, { 1 } },
    { "int", { 1, -1 }, { 16777216, -1 } },
    { "uint64", { 1 }, { 72057594037927936.0 } },
    { "unsigned int64", { 2 }, { 144115188075855872.0 } },
    { "int64", { 1 }, { 72057594037927936.0 } },
    { "char", { 1, 300 }, { 1, 300 } },
    { "bool", { 5 }, { 5 } },
    { "uchar", { 7 }, { 7 } },
    { "unsigned char", { 7 }, { 7 } },
    { "double", { 1 }, { 0 } },  // 3F F0 00 .. 00 reversed: a double far below the floats
    { "float", { 1 }, { float_with_bytes_reversed(1) } },
    { "Float", { 1, 3.5 }, { float_with_bytes_reversed(1), float_with_bytes_reversed(3.5f) } },
    { "", { 2 }, { float_with_bytes_reversed(2) } },
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    Kovo<float> img((unsigned int)c.before.size(), 1, 1, 1);
    for (std::size_t k = 0; k < c.before.size(); ++k) img[k] = (float)c.before[k];
    EXPECT_TRUE(same_values(img.invert_endianness(c.name), c.after));
  }
  EXPECT_NEAR(float_with_bytes_reversed(1), 4.6e-41, 0.01e-41);
}

TEST(StatsEndian, TwiceRestoresAndDoubleImages) {
  Kovo<float> shorts = image({ -32768, -2, 0, 1, 32767, 12345 });
  const Kovo<float> original(shorts, false);
  shorts.invert_endianness("short").invert_endianness("short");
  EXPECT_TRUE(same_values(shorts, values_of(original)));
  Kovo<float> any = image({ 0.1, -7.25, 3e38, nan_value });
  const Kovo<float> before(any, false);
  any.invert_endianness("float").invert_endianness("float");
  EXPECT_EQ(std::memcmp(any.data, before.data, any.size() * sizeof(float)), 0);
  // A double image: its own name and unknown names reverse its 8 bytes;
  // "float" goes through float.
  Kovo<double> d = image<double>({ 1 });
  std::uint64_t bits = 0;
  d.invert_endianness("double");
  std::memcpy(&bits, d.data, 8);
  EXPECT_EQ(bits, 0x000000000000F03FULL);
  d.invert_endianness("whatever");
  EXPECT_EQ(d[0], 1.0);
  d.invert_endianness("float");
  EXPECT_EQ(d[0], (double)float_with_bytes_reversed(1));
  // Values beyond the named type give some value, never undefined behaviour.
  Kovo<float> wild = image({ -1, 1e30, nan_value, -3e38 });
  wild.invert_endianness("ushort").invert_endianness("uint64").invert_endianness("int");
  Kovo<float> empty;
  EXPECT_TRUE(empty.invert_endianness("short").is_empty());
}

} // namespace

} // namespace histogram_endian_test
