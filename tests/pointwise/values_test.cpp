// Constant powers, squares and normalisation.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "pointwise_test_util.h"

namespace values_test {

using namespace kovo_library;
using namespace pointwise_test;

namespace {

// Checks the in-place pow() and normalize() and the copying get_sqr() and get_normalize() on small
// images with hand-computed results. The cases centre on special values, swapped bounds, constant
// and empty images, and on whether the source image stays as it was.
TEST(ConstantPower, ExactPathsAndTheGeneralCase) {
  struct Case {
    double p, v, expected;
  } cases[] = {
    { 0, NAN, 1 },        { 0, 0, 1 },        { 0, INFINITY, 1 }, { 2, -3, 9 },
    { 3, -2, -8 },        { 4, 2, 16 },       { -1, 0, INFINITY }, { -1, 4, 0.25 },
    { -2, 2, 0.25 },      { -3, 2, 0.125 },   { -4, 2, 0.0625 },  { 0.5, -4, NAN },
    { 0.5, 16, 4 },       { -0.5, 4, 0.5 },   { 2.5, 4, 32 },     { 1.5, 4, 8 },
    { -1, -0.0, -INFINITY },
  };
  for (const Case &c : cases) {
    SCOPED_TRACE("p=" + std::to_string(c.p) + " v=" + std::to_string(c.v));
    Kovo<float> img = image({ c.v });
    // pow() works in place and returns the image itself, so calls can be chained.
    EXPECT_EQ(&img.pow(c.p), &img);
    // Exponent 0 gives 1 even for NaN, and -1 keeps the sign of a zero, so -0.0 becomes minus
    // infinity. Exponent -3 on 2 gives 1 / 8 = 0.125.
    EXPECT_TRUE(same_values(img, { c.expected }));
  }
}

TEST(ConstantPower, OneLeavesEveryValue) {
  Kovo<float> img = image({ NAN, -0.0, 3.25 });
  img.pow(1);
  EXPECT_TRUE(std::isnan(img.data[0]));
  // -0.0 == 0.0 holds, so only the sign bit shows that the zero was left alone.
  EXPECT_TRUE(std::signbit(img.data[1]));
  EXPECT_EQ(img.data[2], 3.25f);
  Kovo<float> empty;
  EXPECT_NO_THROW(empty.pow(2));
}

TEST(ConstantPower, GeneralExponentIsSinglePrecision) {
  // The exponent 0.1 rounded to float: pow(2, 0.1f) and pow(2, 0.1) differ
  // in double, the float result comes from the float exponent.
  Kovo<float> img = image({ 2 });
  img.pow(0.1);
  EXPECT_EQ(img.data[0], std::pow(2.0f, 0.1f));
}

TEST(Square, NewUnsharedImage) {
  Kovo<float> whole = image({ 1, -2, 3, 0.5 });
  // Both ends are included: points 1 to 3 are -2, 3 and 0.5.
  const Kovo<float> view = whole.get_shared_points(1, 3);
  const Kovo<float> sq = view.get_sqr();
  EXPECT_FALSE(sq.is_shared);
  EXPECT_NE(sq.data, view.data);
  EXPECT_TRUE(same_values(sq, { 4, 9, 0.25 }));
  EXPECT_TRUE(same_values(whole, { 1, -2, 3, 0.5 }));
  EXPECT_TRUE(Kovo<float>().get_sqr().is_empty());
}

TEST(Normalize, LinearMapOntoTheRange) {
  // Both orders of the bounds must give the same rising map, with 15 going to (15 - 10) * 255 / 10
  // = 127.5.
  for (auto [a, b] : { std::pair<float, float>{ 0, 255 }, { 255, 0 } }) {
    Kovo<float> img = image({ 10, 15, 20 });
    img.normalize(a, b);
    EXPECT_TRUE(same_values(img, { 0, 127.5, 255 }));
  }
  Kovo<float> neg = image({ -1, 0, 3 });
  neg.normalize(-2, 2);
  EXPECT_TRUE(same_values(neg, { -2, -1, 2 }));
}

TEST(Normalize, ConstantImageUsesTheRatio) {
  struct Case {
    float ratio;
    double expected;
  } cases[] = { { 0, 0 }, { 1, 10 }, { 0.5f, 5 }, { 2, 20 }, { -1, -10 } };
  // A constant image has no range to stretch, so its own value 7 plays no part. The result is the
  // ratio times the way from 0 to 10, without clamping: 0.5 gives 5, 2 gives 20 and -1 gives -10.
  for (const Case &c : cases) {
    Kovo<float> img(3, 1, 1, 1, 7.0f);
    img.normalize(10, 0, c.ratio);
    EXPECT_TRUE(same_values(img, { c.expected, c.expected, c.expected })) << c.ratio;
  }
}

TEST(Normalize, RangeAlreadyRightIsNotWritten) {
  // A value that the map would move by rounding: ((v - 0) * 255) / 255 != v.
  float v = 1.1f;
  while (((v - 0.0f) * 255.0f) / 255.0f + 0.0f == v) v = std::nextafter(v, 200.0f);
  // The 0 and 255 around v make the image's range equal to the requested one.
  Kovo<float> img = image({ 0, v, 255 });
  img.normalize(0, 255);
  EXPECT_EQ(img.data[1], v);
  // With another range the same value moves.
  Kovo<float> moved = image({ 0, v, 255 });
  moved.normalize(0, 255.5f);
  EXPECT_NE(moved.data[1], v);
}

TEST(Normalize, EmptyImageAndCopyForm) {
  Kovo<float> empty;
  EXPECT_NO_THROW(empty.normalize(0, 1));
  const Kovo<float> img = image({ 2, 4 });
  EXPECT_TRUE(same_values(img.get_normalize(0, 1), { 0, 1 }));
  EXPECT_TRUE(same_values(img, { 2, 4 }));
}

} // namespace

} // namespace values_test
