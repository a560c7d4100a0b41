// Sharpening by inverse diffusion and by shock filters, against steps
// worked out by hand: the velocities of small rows and columns, the common
// scale of all channels, the clamping to the input's range, and the cases
// that leave the image as it is.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "tests/anisotropic/anisotropic_test_util.h"

namespace sharpen_test {

namespace {

using namespace anisotropic_test;

struct SharpenCase {
  const char *what;
  Kovo<float> img;
  float amplitude;
  std::vector<double> expected;
};

TEST(Sharpen, InverseDiffusionSteps) {
  const Kovo<float> dot = spot(5, 5, 1, 2, 2);
  const SharpenCase cases[] = {
    // The spot's velocity is 4, its neighbours' -1: scaled by 10 / 4 they
    // become 11 and -2.5, clamped back to [0, 1].
    { "spot", dot, 10, values_of(dot) },
    // A row (each value its own upper and lower neighbour): velocities
    // -2, 2, 0, -2, 2; scaled to 1; the ends clamped to [2, 6].
    { "row", image({ 2, 4, 4, 4, 6 }), 1, { 2, 5, 4, 3, 6 } },
    // Two channels share the scale of the larger velocity (2) and the range
    // [1, 6] of all values.
    { "channels", image({ 2, 4, 4, 4, 6, 1, 2, 2, 2, 3 }, 5, 1, 1, 2), 1, { 1, 5, 4, 3, 6, 1, 2.5, 2, 1.5, 3.5 } },
    // A column of depth 3 runs the 3-D stencil: 2 I - I(z-1) - I(z+1), that is
    // -1, -2, 3, scaled to 0.3.
    { "depth", image({ 0, 1, 4 }, 1, 1, 3), 0.3f, { 0, 0.8, 4 } },
    { "amplitude 0", image({ 2, 4, 4, 4, 6 }), 0, { 2, 4, 4, 4, 6 } },
    { "constant", Kovo<float>(4, 3, 2, 2, 1.5f), 10, std::vector<double>(48, 1.5) },
    { "one pixel", image({ 7 }), 10, { 7 } },
  };
  for (const SharpenCase &c : cases) {
    SCOPED_TRACE(c.what);
    Kovo<float> res(c.img, false);
    res.sharpen(c.amplitude);
    EXPECT_TRUE(near_values(res, c.expected, 1e-6));
  }
}

TEST(Sharpen, ShockFilterStep) {
  // A convex row 0, 1, 3, 6, 10: centred derivatives g, structure tensors
  // g^2 along x, edge 2 (exponent 1): amp = 1 - 1 / (1 + g^2). The second
  // difference is positive inside, so the velocity is -amp |minmod(forward,
  // backward)|.
  const std::vector<double> I = { 0, 1, 3, 6, 10 }, g = { 0.5, 1.5, 2.5, 3.5, 2 };
  const std::vector<double> it = { 0, 1, 2, 3, 0 };
  std::vector<double> v(5), expected(5);
  double m = 0;
  for (int k = 0; k < 5; ++k) {
    v[k] = -(1 - 1 / (1 + g[k] * g[k])) * it[k];
    m = std::max(m, std::fabs(v[k]));
  }
  for (int k = 0; k < 5; ++k) expected[k] = I[k] + v[k] / m;
  Kovo<float> res = image({ 0, 1, 3, 6, 10 });
  res.sharpen(1, true, 2, 0, 0);
  EXPECT_TRUE(near_values(res, expected, 1e-5));
  // The same row as a column along y.
  Kovo<float> column = image({ 0, 1, 3, 6, 10 }, 1, 5);
  column.sharpen(1, true, 2, 0, 0);
  EXPECT_TRUE(near_values(column, expected, 1e-5));
}

TEST(Sharpen, ShockFilterLimits) {
  const Kovo<float> img = random_image(12, 10, 1, 3, 31);
  // Edge 0: amp is 0 everywhere, the image is unchanged.
  Kovo<float> flat_edge(img, false);
  flat_edge.sharpen(5, true, 0, 1, 1);
  EXPECT_TRUE(near_images(flat_edge, img, 0));
  // Negative alpha and sigma are no blur (not percentages).
  Kovo<float> negative(img, false), none(img, false), blurred(img, false);
  negative.sharpen(0.5f, true, 1, -3, -3);
  none.sharpen(0.5f, true, 1, 0, 0);
  blurred.sharpen(0.5f, true, 1, 1.5f, 1.5f);
  EXPECT_TRUE(near_images(negative, none, 0));
  EXPECT_FALSE(near_images(none, img, 0.01));
  EXPECT_FALSE(near_images(blurred, none, 1e-3));
}

TEST(Sharpen, ResultStaysInsideTheInputRange) {
  struct Case {
    unsigned int w, h, d, s;
    bool is_shock;
  };
  for (const Case c : { Case{ 16, 12, 1, 3, false }, Case{ 16, 12, 1, 3, true }, Case{ 7, 6, 5, 2, false },
                        Case{ 7, 6, 5, 2, true } }) {
    SCOPED_TRACE(testing::Message() << c.d << " " << c.is_shock);
    const Kovo<float> img = random_image(c.w, c.h, c.d, c.s, 32);
    Kovo<float> res(img, false);
    res.sharpen(0.8f, c.is_shock, 1, 0.5f, 0.5f);
    EXPECT_TRUE(changed_within_range(res, img));
  }
}

TEST(Sharpen, DoubleImagesBehaveAlike) {
  Kovo<double> row(5, 1, 1, 1);
  const double values[] = { 2, 4, 4, 4, 6 };
  for (int k = 0; k < 5; ++k) row[k] = values[k];
  row.sharpen(1);
  const double expected[] = { 2, 5, 4, 3, 6 };
  for (int k = 0; k < 5; ++k) EXPECT_DOUBLE_EQ(row[k], expected[k]);
}

} // namespace

} // namespace sharpen_test
