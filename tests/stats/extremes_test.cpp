// Extremes and clamping: which value min, max and max_min designate (NaN
// rules included), their errors on an empty image, and cut in either
// bound order.
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "tests/stats/stats_test_util.h"

namespace extremes_test {

using namespace kovo_library;
using namespace pointwise_test;
using namespace stats_test;

namespace {

struct ExtremeCase {
  const char *what;
  std::vector<double> values;
  long min_at, max_at;  // offsets designated by min() and max()
};

TEST(StatsExtremes, DesignatedValues) {
  const ExtremeCase cases[] = {
    { "first of equal minima", { 3, 1, 1, 2 }, 1, 0 },
    { "first of equal maxima", { 2, 5, 5 }, 0, 1 },
    { "NaN inside", { 1, nan_value, 0 }, 2, 2 },
    { "NaN first stays the minimum", { nan_value, 1 }, 0, 1 },
    { "NaN last is the maximum", { 1, nan_value }, 0, 1 },
    { "one value", { 7 }, 0, 0 },
  };
  for (const ExtremeCase &c : cases) {
    SCOPED_TRACE(c.what);
    Kovo<float> img((unsigned int)c.values.size(), 1, 1, 1);
    for (std::size_t k = 0; k < c.values.size(); ++k) img[k] = (float)c.values[k];
    EXPECT_EQ(&img.min() - img.data, c.min_at);
    EXPECT_EQ(&img.max() - img.data, c.max_at);
    const Kovo<float> &constant = img;
    EXPECT_EQ(&constant.min() - img.data, c.min_at);
    EXPECT_EQ(&constant.max() - img.data, c.max_at);
  }
}

TEST(StatsExtremes, MaxMinWithDoubleMinimum) {
  // The minimum of max_min takes every value it is not smaller than: a NaN
  // replaces it, and the next value replaces the NaN.
  Kovo<float> img = image({ 1, nan_value, 0 });
  double m = -1;
  float &M = img.max_min(m);
  EXPECT_EQ(&M - img.data, 2);
  EXPECT_EQ(m, 0.0);
  Kovo<float> tail = image({ 2, 1, nan_value });
  EXPECT_TRUE(std::isnan(*&tail.max_min(m)));
  EXPECT_TRUE(std::isnan(m));
  Kovo<float> one = image({ 0.1 });
  EXPECT_EQ(one.max_min(m), 0.1f);
  EXPECT_EQ(m, (double)0.1f);  // the float minimum, widened
  Kovo<int> ints = image<int>({ 4, -3, 9 });
  EXPECT_EQ(ints.max_min(m), 9);
  EXPECT_EQ(m, -3.0);
}

TEST(StatsExtremes, EmptyInstance) {
  CapturedOutput quiet(0);  // the exceptions built here print nothing
  Kovo<float> empty;
  const std::string prefix = instance_part(empty);
  double m = 0;
  const struct {
    const char *method;
    void (*call)(Kovo<float> &, double &);
  } calls[] = {
    { "min", [](Kovo<float> &img, double &) { img.min(); } },
    { "max", [](Kovo<float> &img, double &) { img.max(); } },
    { "max_min", [](Kovo<float> &img, double &v) { img.max_min(v); } },
  };
  for (const auto &c : calls) {
    SCOPED_TRACE(c.method);
    try {
      c.call(empty, m);
      ADD_FAILURE() << "no exception";
    } catch (KovoInstanceException &e) {
      EXPECT_EQ(std::string(e.what()), prefix + c.method + "(): Empty instance.");
    }
  }
}

TEST(StatsCut, BoundsInEitherOrderAndNaN) {
  const Kovo<float> source = image({ -5, 0, 100, 300, nan_value, 255 });
  const std::vector<double> expected = { 0, 0, 100, 255, 0, 255 };
  Kovo<float> a(source, false), b(source, false);
  EXPECT_TRUE(same_values(a.cut(0, 255), expected));
  EXPECT_TRUE(same_values(b.cut(255, 0), expected));
  const Kovo<float> c = source.get_cut(255, 0);
  EXPECT_TRUE(same_values(c, expected));
  EXPECT_FALSE(c.is_shared);
  EXPECT_TRUE(same_values(source, { -5, 0, 100, 300, nan_value, 255 }));  // source unchanged
  Kovo<unsigned char> bytes = image<unsigned char>({ 0, 10, 200 });
  EXPECT_TRUE(same_values(bytes.cut(150, 5), { 5, 10, 150 }));
  Kovo<float> empty;
  EXPECT_TRUE(empty.cut(0, 1).is_empty());
}

} // namespace

} // namespace extremes_test
