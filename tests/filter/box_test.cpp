// The box filters: line cases of the running sum, fractional sizes against
// the weighted window they stand for, percentages, the four-size and the
// one-size box blurs, and the refusal of box sizes that overflow.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/filter/filter_test_util.h"

namespace box_test {

namespace kovo = kovo_library::kovo;

namespace {

using namespace filter_test;
using pointwise_test::same_values;

TEST(BoxRunningSum, LineCases) {
  struct Case {
    std::vector<double> line;
    float size;
    int order;
    bool neumann;
    unsigned int nb_iter;
    std::vector<double> expected;
  };
  const Case cases[] = {
    { { 0, 0, 3 }, 3, 0, true, 1, { 0, 1, 2 } },
    { { 3, 0, 0 }, 3, 0, false, 1, { 1, 1, 0 } },
    { { 0, 4, 0 }, 2, 0, false, 1, { 1, 2, 1 } },
    // Sizes up to 1 smooth nothing; the derivative still applies.
    { { 1, 2, 4 }, 1, 0, true, 1, { 1, 2, 4 } },
    { { 1, 2, 4 }, 0.5f, 0, false, 3, { 1, 2, 4 } },
    { { 1, 2, 4 }, 1, 1, true, 1, { 0.5, 1.5, 1 } },
    { { 1, 2, 4 }, 0.5f, 1, false, 1, { 1, 1.5, -1 } },
    { { 1, 2, 4 }, 3, 1, true, 0, { 0.5, 1.5, 1 } },
    { { 1, 2, 4 }, 1, 2, true, 1, { 1, 1, -2 } },
    { { 1, 2, 4 }, 1, 2, false, 1, { 0, 1, -6 } },
    // One value.
    { { 3 }, 1, 1, true, 1, { 0 } },
    { { 3 }, 1, 1, false, 1, { 0 } },
    { { 3 }, 1, 2, true, 1, { 0 } },
    { { 3 }, 1, 2, false, 1, { -6 } },
    { { 3 }, 3, 0, true, 1, { 3 } },
    { { 3 }, 3, 0, false, 1, { 1 } },
    // A box longer than the line reads boundary values on both sides.
    { { 1, 2 }, 5, 0, true, 1, { 1.4, 1.6 } },
    { { 1, 2 }, 5, 0, false, 1, { 0.6, 0.6 } },
    // Two passes, the second on the result of the first.
    { { 0, 0, 6, 0, 0 }, 3, 0, false, 2, { 2.0 / 3, 4.0 / 3, 2, 4.0 / 3, 2.0 / 3 } },
    // Orders other than 1 and 2 take no derivative.
    { { 1, 2, 4 }, 1, 3, true, 1, { 1, 2, 4 } },
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(::testing::Message() << "size " << c.size << " order " << c.order << " neumann " << c.neumann
                                      << " iterations " << c.nb_iter << " on " << c.line.size() << " values");
    Kovo<float> img(3, (unsigned int)c.line.size(), 1, 1, 9.0f);  // line along y, in column 1
    for (unsigned int k = 0; k < c.line.size(); ++k) img(1, k) = (float)c.line[k];
    Kovo<float>::box_running_sum(img.data + 1, (int)c.line.size(), 3, c.order,
                                 kovo::boundary_of_code(c.neumann), c.nb_iter, c.size);
    for (unsigned int k = 0; k < c.line.size(); ++k) {
      EXPECT_NEAR(img(1, k), c.expected[k], 1e-6) << "at " << k;
      EXPECT_EQ(img(0, k), 9.0f);
      EXPECT_EQ(img(2, k), 9.0f);
    }
  }
}

// The box of a size as the weighted window it stands for, on a line with
// the boundary rule.
std::vector<double> weighted_window(const std::vector<double> &v, double size, bool neumann) {
  const int N = (int)v.size();
  const int h = (int)(float)(size - 1) / 2;
  const double f = (size - (2 * h + 1)) / 2;
  auto at = [&](int k) { return k < 0 ? (neumann ? v[0] : 0) : k >= N ? (neumann ? v[N - 1] : 0) : v[k]; };
  std::vector<double> res(N);
  for (int p = 0; p < N; ++p) {
    double s = f * (at(p - h - 1) + at(p + h + 1));
    for (int k = p - h; k <= p + h; ++k) s += at(k);
    res[p] = s / size;
  }
  return res;
}

TEST(BoxRunningSum, FractionalSizesWeighTheEdges) {
  const Kovo<float> src = random_image(23, 1, 1, 1, 21);
  const std::vector<double> line(src.begin(), src.end());
  for (const float size : { 1.5f, 2.0f, 2.75f, 3.0f, 4.25f, 7.0f, 30.5f, 100.0f })
    for (const bool neumann : { false, true }) {
      SCOPED_TRACE(::testing::Message() << size << " " << neumann);
      Kovo<float> img(src);
      img.boxfilter(size, 0, 'x', kovo::boundary_of_code(neumann), 2);
      EXPECT_TRUE(near_values(img, weighted_window(weighted_window(line, size, neumann), size, neumann), 1e-5));
    }
}

TEST(BoxFilter, PercentagesOfTheAxis) {
  const Kovo<float> src = random_image(10, 4, 1, 1, 22);
  Kovo<float> a(src), b(src);
  a.boxfilter(-50, 0, 'x', kovo::boundary::neumann, 1);
  b.boxfilter(5, 0, 'x', kovo::boundary::neumann, 1);
  EXPECT_TRUE(same_values(a, values_of(b)));
  // -10% of 40 is 3.9999998 in single precision: h = 1 and an edge weight
  // just under 0.5.
  const Kovo<float> wide = random_image(40, 1, 1, 1, 23);
  Kovo<float> c(wide);
  c.boxfilter(-10, 0, 'x', kovo::boundary::dirichlet, 1);
  const float s = 3.9999998f;
  EXPECT_EQ(-10.0f * -0.01f * 40.0f, s);
  EXPECT_TRUE(near_values(c, weighted_window(std::vector<double>(wide.begin(), wide.end()), s, false), 1e-6));
  // Along the channels and with an upper-case letter.
  const Kovo<float> colour = random_image(3, 2, 1, 6, 24);
  Kovo<float> d(colour), e(colour), f(colour);
  d.boxfilter(-50, 1, 'c', kovo::boundary::neumann, 1);
  e.boxfilter(3, 1, 'q', kovo::boundary::neumann, 1);
  f.boxfilter(3, 1, 'C', kovo::boundary::neumann, 1);
  EXPECT_TRUE(same_values(d, values_of(e)));
  EXPECT_TRUE(same_values(f, values_of(e)));
}

TEST(BoxFilter, NothingToDo) {
  const Kovo<float> src = random_image(7, 5, 1, 1, 25);
  for (const float size : { 0.0f, std::numeric_limits<float>::quiet_NaN() }) {
    Kovo<float> img(src);
    EXPECT_TRUE(same_values(img.boxfilter(size, 2, 'x', kovo::boundary::dirichlet, 3), values_of(src)));
  }
  Kovo<float> img(src);
  EXPECT_TRUE(same_values(img.boxfilter(1, 0, 'y', kovo::boundary::dirichlet, 3), values_of(src)));
  Kovo<float> empty;
  EXPECT_TRUE(empty.boxfilter(1e30f, 1, 'x', kovo::boundary::neumann, 1).is_empty());
}

TEST(BoxFilter, OversizedBoxesAreRefused) {
  const Kovo<float> src = random_image(6, 4, 1, 1, 26);
  for (const float size : { std::numeric_limits<float>::infinity(), 2147483648.0f, 1e30f,
                            -std::numeric_limits<float>::infinity() }) {
    SCOPED_TRACE(size);
    Kovo<float> img(src);
    const float shown = size < 0 ? std::numeric_limits<float>::infinity() : size;
    char expected[64];
    std::snprintf(expected, sizeof(expected), "boxfilter(): Invalid box size %g.", (double)shown);
    EXPECT_EQ(thrown_message([&] { img.boxfilter(size, 0, 'x',
                                                 kovo::boundary::neumann, 1); }), instance_part(img) + expected);
    EXPECT_TRUE(same_values(img, values_of(src)));
    // The four-size blur refuses it before the x axis changes.
    EXPECT_EQ(thrown_message([&] { img.blur_box(3, size, 0, 0, 0,
                                                kovo::boundary::neumann, 1); }), instance_part(img) + expected);
    EXPECT_TRUE(same_values(img, values_of(src)));
  }
  // The largest size below 2^31 is accepted: half the box repeats the first
  // value, half the last one.
  Kovo<float> img(src);
  img.boxfilter(2147483520.0f, 0, 'x', kovo::boundary::neumann, 1);
  for (unsigned int y = 0; y < 4; ++y) EXPECT_NEAR(img(0, y), (src(0, y) + src(5, y)) / 2, 1e-3);
}

TEST(BlurBox, FourSizes) {
  const Kovo<float> src = random_image(12, 9, 3, 2, 27);
  Kovo<float> img(src), expected(src);
  img.blur_box(-50, 3, 0, 2.5f, 1, kovo::boundary::dirichlet, 2);
  const kovo::boundary zero = kovo::boundary::dirichlet;
  expected.boxfilter(6, 1, 'x', zero, 2).boxfilter(3, 1, 'y', zero, 2).boxfilter(2.5f, 1, 'c', zero, 2);
  EXPECT_TRUE(same_values(img, values_of(expected)));
  // Axes of size 1 are skipped, even for a derivative.
  const Kovo<float> row = random_image(12, 1, 1, 1, 28);
  Kovo<float> a(row), b(row);
  a.blur_box(3, 3, 3, 3, 1, kovo::boundary::neumann, 1);
  b.boxfilter(3, 1, 'x', kovo::boundary::neumann, 1);
  EXPECT_TRUE(same_values(a, values_of(b)));
}

TEST(BlurBox, OneSize) {
  const Kovo<float> src = random_image(40, 20, 1, 2, 29);
  Kovo<float> img(src), expected(src);
  img.blur_box(-50);
  expected.boxfilter(20, 0, 'x', kovo::boundary::neumann, 1).boxfilter(20, 0, 'y', kovo::boundary::neumann, 1);
  EXPECT_TRUE(same_values(img, values_of(expected)));
}

TEST(BoxFilter, DoubleInstance) {
  Kovo<double> line(4, 1, 1, 1, 0.0);
  line[1] = 4;
  line.boxfilter(2, 0, 'x', kovo::boundary::dirichlet, 1);
  EXPECT_TRUE(same_values(line, { 1, 2, 1, 0 }));
  Kovo<double>::box_running_sum(line.data, 4, 1, 1, kovo::boundary::neumann, 0, 1);
  EXPECT_TRUE(same_values(line, { 0.5, 0, -1, -0.5 }));
}

} // namespace

} // namespace box_test
