// Gradients: the difference schemes on small lines and ramps worked out by
// hand, every scheme and axis against a direct per-pixel evaluation of its
// formula (clamped neighbours) on random images of awkward sizes, the
// recursive schemes, axis letters, default axes, sizes of 1 and empty
// images, and the axes message.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/filter/clamped_value.h"
#include "tests/filter/filter_test_util.h"

namespace gradient_test {

namespace kovo = kovo_library::kovo;

namespace {

using namespace filter_test;
using pointwise_test::CapturedOutput;
using pointwise_test::same_values;
using kovo_library::KovoList;

// The derivative as the scheme table defines it, pixel by pixel.
template<typename T>
Kovo<T> reference_derivative(const Kovo<T> &img, char axis, int scheme) {
  // The weights are rounded in single precision first and only then cast to T, so a double image
  // uses the widened float values. Weights computed in double would differ in their low bits,
  // which the comparison at tolerance 0 would notice.
  const float r = 1.41421356237309504880f, fa = 0.25f * (2.0f - r), fb = 0.5f * (r - 1.0f);
  const T a = (T)fa, b = (T)fb;
  Kovo<T> res(img.width, img.height, img.depth, img.spectrum);
  // Length along the chosen axis; a letter other than x and y counts as z. It decides the all-zero
  // case n == 1 and the last index of the forward difference.
  const long n = axis == 'x' ? img.width : axis == 'y' ? img.height : img.depth;
  for (long c = 0; c < (long)img.spectrum; ++c)
    for (long z = 0; z < (long)img.depth; ++z)
      for (long y = 0; y < (long)img.height; ++y)
        for (long x = 0; x < (long)img.width; ++x) {
          // Reads the value at an offset from the current pixel. The offsets may point one pixel
          // outside the image, so the formulas below need no border cases of their own.
          auto I = [&](long dx, long dy, long dz) { return clamped(img, x + dx, y + dy, z + dz, c); };
          auto step = [&](long s) { return axis == 'x' ? I(s, 0, 0) : axis == 'y' ? I(0, s, 0) : I(0, 0, s); };
          const long i = axis == 'x' ? x : axis == 'y' ? y : z;
          T v;
          // The order of the branches matters: a size of 1 gives 0 under every scheme, and
          // whatever no branch claims ends in the centred difference. That covers scheme 0,
          // unknown codes, and schemes 2 and 3 along z, which have no branch for that axis.
          if (n == 1) v = 0;
          else if (scheme == -1) v = i == 0 ? (T)0 : step(0) - step(-1);
          else if (scheme == 1) v = i == n - 1 ? (T)0 : step(1) - step(0);
          else if (scheme == 2 && axis == 'x')
            v = (I(1, -1, 0) + 2 * I(1, 0, 0) + I(1, 1, 0)) - (I(-1, -1, 0) + 2 * I(-1, 0, 0) + I(-1, 1, 0));
          else if (scheme == 2 && axis == 'y')
            v = (I(-1, 1, 0) + 2 * I(0, 1, 0) + I(1, 1, 0)) - (I(-1, -1, 0) + 2 * I(0, -1, 0) + I(1, -1, 0));
          else if (scheme == 3 && axis == 'x')
            v = a * ((I(1, -1, 0) + I(1, 1, 0)) - (I(-1, -1, 0) + I(-1, 1, 0))) + b * (I(1, 0, 0) - I(-1, 0, 0));
          else if (scheme == 3 && axis == 'y')
            v = a * ((I(-1, 1, 0) + I(1, 1, 0)) - (I(-1, -1, 0) + I(1, -1, 0))) + b * (I(0, 1, 0) - I(0, -1, 0));
          else v = (T)0.5 * (step(1) - step(-1));
          res((unsigned int)x, (unsigned int)y, (unsigned int)z, (unsigned int)c) = v;
        }
  return res;
}

// Compares get_gradient with reference_derivative for each size, scheme and axis, 7 * 5 * 3 = 105
// combinations per value type. Several sizes are 1 along some axis, to reach the zero case.
template<typename T>
void expect_schemes_match_reference() {
  const unsigned int sizes[][4] = { { 7, 5, 3, 2 }, { 17, 1, 1, 1 }, { 2, 9, 1, 1 }, { 1, 6, 4, 1 },
                                    { 33, 6, 2, 1 }, { 3, 2, 2, 3 }, { 1, 1, 5, 1 } };
  for (const auto &s : sizes) {
    // The seed depends on the width and height alone (7 * 7 + 5 = 54 for the first size), so a
    // failing combination sees the same values on every run.
    const Kovo<T> img = random_image<T>(s[0], s[1], s[2], s[3], s[0] * 7 + s[1]);
    for (const int scheme : { -1, 0, 1, 2, 3 })
      for (const char axis : { 'x', 'y', 'z' }) {
        SCOPED_TRACE(testing::Message() << s[0] << "x" << s[1] << "x" << s[2] << "x" << s[3] << " scheme "
                                        << scheme << " axis " << axis);
        // get_gradient takes its axes as text, so the single letter needs a terminating zero.
        const char axes[2] = { axis, 0 };
        const KovoList<T> got = img.get_gradient(axes, scheme);
        // An assertion rather than an expectation, because got[0] is read next; a failure leaves
        // the function and skips the remaining combinations of this type.
        ASSERT_EQ(got.size, 1U);
        // Same operations in the same order: equal to the last bit.
        EXPECT_TRUE(near_images(got[0], reference_derivative(img, axis, scheme), 0));
      }
  }
}

TEST(Gradient, EverySchemeAndAxisMatchesItsFormula) {
  expect_schemes_match_reference<float>();
  expect_schemes_match_reference<double>();
}

TEST(Gradient, DifferencesOfTheLine0149) {
  struct Case {
    int scheme;
    std::vector<double> expected;
  };
  // The centred row for 0, 1, 4, 9 is 0.5 * (1 - 0), 0.5 * (4 - 0), 0.5 * (9 - 1) and 0.5 * (9 -
  // 4): at each end the missing neighbour is the end value itself.
  const Case cases[] = {
    { -1, { 0, 1, 3, 5 } },
    { 0, { 0.5, 2, 4, 2.5 } },
    { 1, { 1, 3, 5, 0 } },
    { 9, { 0.5, 2, 4, 2.5 } },   // another code is centred
    { -7, { 0.5, 2, 4, 2.5 } },
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.scheme);
    // The same line along each axis.
    EXPECT_TRUE(same_values(image({ 0, 1, 4, 9 }, 4, 1, 1).get_gradient("x", c.scheme)[0], c.expected));
    EXPECT_TRUE(same_values(image({ 0, 1, 4, 9 }, 1, 4, 1).get_gradient("y", c.scheme)[0], c.expected));
    EXPECT_TRUE(same_values(image({ 0, 1, 4, 9 }, 1, 1, 4).get_gradient("z", c.scheme)[0], c.expected));
  }
}

TEST(Gradient, SobelAndRotationInvariantOnRamps) {
  // I(x, y) = x on 5x4, and its transpose.
  Kovo<float> ramp_x(5, 4), ramp_y(4, 5);
  for (unsigned int y = 0; y < 4; ++y)
    for (unsigned int x = 0; x < 5; ++x) ramp_x(x, y) = ramp_y(y, x) = (float)x;
  // Inside the ramp the neighbours differ by 2, so Sobel gives (1 + 2 + 1) * 2 = 8. In the first
  // and last column clamping leaves a difference of 1, hence 4. The other scheme halves at the
  // ends in the same way.
  const std::vector<double> sobel_row = { 4, 8, 8, 8, 4 }, ri_row = { 0.5, 1, 1, 1, 0.5 };
  for (unsigned int y = 0; y < 4; ++y) {
    EXPECT_TRUE(same_values(ramp_x.get_gradient("x", 2)[0].get_shared_row(y), sobel_row));
    EXPECT_TRUE(same_values(ramp_x.get_gradient("x", 3)[0].get_shared_row(y), ri_row));
    // The ramp is constant along y, so the derivative vanishes, borders included.
    EXPECT_TRUE(same_values(ramp_x.get_gradient("y", 2)[0].get_shared_row(y), std::vector<double>(5, 0)));
  }
  const Kovo<float> sobel_y = ramp_y.get_gradient("y", 2)[0], ri_y = ramp_y.get_gradient("y", 3)[0];
  for (unsigned int y = 0; y < 5; ++y)
    for (unsigned int x = 0; x < 4; ++x) {
      EXPECT_EQ(sobel_y(x, y), (float)sobel_row[y]);
      EXPECT_EQ(ri_y(x, y), (float)ri_row[y]);
    }
  // The weights: a = 0.25 (2 - r), b = 0.5 (r - 1) with r = sqrt(2) in
  // single precision; 4a + 2b is exactly 1.
  Kovo<float> corner(3, 3, 1, 1, 0.0f), middle(3, 3, 1, 1, 0.0f);
  // A single 1 among zeros isolates one weight at the centre (1, 1): (2, 0) is a diagonal
  // neighbour and yields a, while (2, 1) lies on the axis and yields b.
  corner(2, 0) = 1;
  middle(2, 1) = 1;
  EXPECT_EQ(corner.get_gradient("x", 3)[0](1, 1), 0.1464466154575348f);
  EXPECT_EQ(middle.get_gradient("x", 3)[0](1, 1), 0.20710676908493042f);
}

TEST(Gradient, SobelAndRotationInvariantAlongZAreCentred) {
  // The depth must exceed 1 here, otherwise all three results would be zero and agree trivially.
  const Kovo<float> img = random_image(3, 4, 5, 2, 11);
  const Kovo<float> centred = img.get_gradient("z", 0)[0];
  EXPECT_TRUE(near_images(img.get_gradient("z", 2)[0], centred, 0));
  EXPECT_TRUE(near_images(img.get_gradient("z", 3)[0], centred, 0));
}

TEST(Gradient, RecursiveSchemesFilterACopy) {
  const Kovo<float> img = random_image(12, 9, 3, 2, 5);
  for (const char axis : { 'x', 'y', 'z' }) {
    SCOPED_TRACE(axis);
    const char axes[2] = { axis, 0 };
    // Both filters overwrite the image they are called on, so each gets its own copy, and img
    // still holds the source values for get_gradient below.
    Kovo<float> deriche(img, false), vanvliet(img, false);
    deriche.deriche(0, 1, axis, kovo::boundary::neumann);
    vanvliet.vanvliet(0, 1, axis, kovo::boundary::neumann);
    EXPECT_TRUE(near_images(img.get_gradient(axes, 4)[0], deriche, 0));
    EXPECT_TRUE(near_images(img.get_gradient(axes, 5)[0], vanvliet, 0));
  }
}

TEST(Gradient, AxisLettersAndDefaults) {
  const Kovo<float> img = random_image(6, 5, 1, 3, 2);
  const KovoList<float> upper = img.get_gradient("X", 0), lower = img.get_gradient("x", 0);
  EXPECT_TRUE(near_images(upper[0], lower[0], 0));
  // A repeated letter is not merged: the list holds one image per letter.
  const KovoList<float> twice = img.get_gradient("xx", 1);
  ASSERT_EQ(twice.size, 2U);
  EXPECT_TRUE(near_images(twice[0], twice[1], 0));
  // 'z' on a 2-D image: zeros of the image's size, whatever the scheme.
  for (const int scheme : { -1, 0, 3, 4, 5 }) {
    const KovoList<float> z = img.get_gradient("z", scheme);
    ASSERT_EQ(z.size, 1U);
    EXPECT_TRUE(near_images(z[0], Kovo<float>(6, 5, 1, 3, 0.0f), 0));
  }
  // Null axes: x then y for a 2-D colour image.
  const KovoList<float> both = img.get_gradient(nullptr, 0);
  ASSERT_EQ(both.size, 2U);
  EXPECT_TRUE(near_images(both[0], img.get_gradient("x", 0)[0], 0));
  EXPECT_TRUE(near_images(both[1], img.get_gradient("y", 0)[0], 0));
  EXPECT_EQ(both[1].spectrum, 3U);
  // With null axes only the dimensions larger than 1 are used: x alone for 6x1, y alone for 1x6,
  // all three for 3x4x2. Channels do not count, so one pixel with 4 channels gives an empty list.
  EXPECT_EQ(random_image(6, 1).get_gradient(nullptr, 0).size, 1U);
  EXPECT_EQ(random_image(1, 6).get_gradient(nullptr, 0).size, 1U);
  EXPECT_EQ(random_image(3, 4, 2).get_gradient(nullptr, 0).size, 3U);
  EXPECT_EQ(Kovo<float>(1, 1, 1, 4, 2.0f).get_gradient(nullptr, 3).size, 0U);
}

TEST(Gradient, EmptyImages) {
  const Kovo<float> empty;
  EXPECT_EQ(empty.get_gradient(nullptr, 0).size, 0U);
  // Named axes still give one image per letter, each of them empty, unlike null axes, which find
  // no dimension to use.
  const KovoList<float> two = empty.get_gradient("xy", 2);
  ASSERT_EQ(two.size, 2U);
  EXPECT_TRUE(two[0].is_empty());
  EXPECT_TRUE(two[1].is_empty());
}

TEST(Gradient, InvalidAxesQuoteTheWholeText) {
  const Kovo<float> img = random_image(4, 3);
  const Kovo<double> img_double = random_image<double>(4, 3);
  CapturedOutput quiet(0);
  // A valid first letter does not rescue the text. If nothing were thrown, thrown_message would
  // return an empty string and the comparison would fail.
  EXPECT_EQ(thrown_message([&] { img.get_gradient("xw", 0); }),
            instance_part(img) + "get_gradient(): Invalid specified axes 'xw'.");
  // The channel axis is refused here, although vanvliet accepts 'c'.
  EXPECT_EQ(thrown_message([&] { img.get_gradient("c", 3); }),
            instance_part(img) + "get_gradient(): Invalid specified axes 'c'.");
  // The upper-case Z is valid, so q is what causes the error, and the quoted text keeps its
  // original case.
  EXPECT_EQ(thrown_message([&] { img_double.get_gradient("yZq", 1); }),
            instance_part(img_double) + "get_gradient(): Invalid specified axes 'yZq'.");
}

} // namespace

} // namespace gradient_test
