// The bilateral grid: its geometry on the worked examples, the shortcuts
// (spatial sigmas 0, constant guides), edges kept in 2-D and 3-D, guides
// reused cyclically, the guide size check, and guides with NaN or infinite
// values.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "library/filter/bilateral_grid.h"
#include "tests/filter/filter_test_util.h"

namespace bilateral_test {

namespace kovo = kovo_library::kovo;

namespace {

using namespace filter_test;
using kovo_library::kovo::filter::grid_axis;

TEST(BilateralGrid, Geometry) {
  struct Case {
    grid_axis axis;
    float step, grid_sigma;
    int margin;
    double size;
    float offset;
  };
  const Case cases[] = {
    // A spatial sigma of 3 with step 0 on 100 samples.
    { grid_axis::spatial(3, 0, 100), 3, 1, 2, 40, 3 },
    // Below 1: a step of 1.
    { grid_axis::spatial(0.5f, 0, 100), 1, 0.5f, 1, 104, 2 },
    // A given step; a percentage of the axis (-5% of 100 is 5).
    { grid_axis::spatial(4, 2, 11), 2, 2, 4, 16, 5 },
    { grid_axis::spatial(-5, 0, 100), 5, 1, 2, 26, 3 },
    // Range sigma 0 over a range of 256: step delta/256, grid sigma 0.
    { grid_axis::range(0, 0, 256), 1, 0, 0, 259, 1 },
    // 10% of a range of 50 is 5, larger than 50/256.
    { grid_axis::range(-10, 0, 50), 5, 1, 2, 17, 3 },
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << "step " << c.step);
    EXPECT_FLOAT_EQ(c.axis.step, c.step);
    EXPECT_FLOAT_EQ(c.axis.grid_sigma, c.grid_sigma);
    EXPECT_EQ(c.axis.margin, c.margin);
    EXPECT_EQ(c.axis.size, c.size);
    EXPECT_EQ(c.axis.offset, c.offset);
  }
  // Nodes and coordinates stay inside the grid, whatever the value.
  const grid_axis r = grid_axis::range(1, 0, 10);
  for (float v : { -1e30f, -5.0f, 0.0f, 10.0f, 1e30f, std::numeric_limits<float>::infinity(),
                   -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN() }) {
    EXPECT_LT(r.node(v), r.size) << v;
    const float u = r.coordinate(v);
    EXPECT_TRUE(u >= 0 && u <= r.size - 1) << v;
  }
}

TEST(BilateralFilter, ShortcutsAndPercentages) {
  const Kovo<float> img = random_image(30, 20, 1, 2, 1), guide = random_image(30, 20, 1, 1, 2);
  // All spatial sigmas 0: unchanged, whatever the range sigma.
  Kovo<float> same(img, false);
  same.blur_bilateral(guide, 0, 0, 0, 50, 0, 0, 0, 0);
  EXPECT_TRUE(near_images(same, img, 0));
  // A constant guide: the van Vliet blur with the spatial sigmas.
  Kovo<float> constant(img, false), expected(img, false);
  constant.blur_bilateral(Kovo<float>(30, 20, 1, 1, 7.0f), 2, 3, 0, 0.1f, 4, 4, 4, 4);
  expected.vanvliet(2, 0, 'x', kovo::boundary::neumann).vanvliet(3, 0, 'y', kovo::boundary::neumann);
  EXPECT_TRUE(near_images(constant, expected, 0));
  // One-sigma form: -5 on 100 x 40 is 5 on x and y (in single precision
  // 4.9999998808, hence the tolerance).
  const Kovo<float> wide = random_image(100, 40, 1, 1, 3);
  Kovo<float> five(wide, false);
  five.blur_bilateral(wide, 5, 5, 5, 0.2f, 0, 0, 0, 0);
  EXPECT_TRUE(near_images(wide.get_blur_bilateral(wide, -5, 0.2f), five, 1e-6));
  // A range sigma of 10% equals the same sigma given as a value.
  float lo = 0;
  const float hi = guide.max_min(lo);
  Kovo<float> percent(img, false), value(img, false);
  percent.blur_bilateral(guide, 2, -10);
  value.blur_bilateral(guide, 2, 0.1f * (hi - lo));
  EXPECT_TRUE(near_images(percent, value, 1e-6));
}

// A step from 0 to 100 along x: a small range sigma keeps both sides,
// where a plain blur mixes them near the edge.
template<unsigned int depth>
void check_edge_kept() {
  Kovo<float> img(24, 10, depth, 1);
  for (unsigned int z = 0; z < depth; ++z)
    for (unsigned int y = 0; y < 10; ++y)
      for (unsigned int x = 0; x < 24; ++x) img(x, y, z) = x < 12 ? 0.0f : 100.0f;
  const Kovo<float> res = img.get_blur_bilateral(img, 3, 5);
  for (unsigned int k = 0; k < res.size(); ++k) {
    if (img[k] == 0) ASSERT_NEAR(res[k], 0, 1) << k;
    else ASSERT_NEAR(res[k], 100, 1) << k;
  }
  // With a range sigma far above the step, the edge is blurred.
  const Kovo<float> mixed = img.get_blur_bilateral(img, 3, 1000);
  EXPECT_GT(mixed(11, 5, 0), 10);
  EXPECT_LT(mixed(12, 5, 0), 90);
}

TEST(BilateralFilter, EdgesKeptIn2DAnd3D) {
  check_edge_kept<1>();
  check_edge_kept<4>();
}

TEST(BilateralFilter, ConstantImagesStay) {
  for (unsigned int depth : { 1U, 3U }) {
    const Kovo<float> img(12, 9, depth, 2, 5.5f), guide = random_image(12, 9, depth, 1, 4);
    EXPECT_TRUE(near_images(img.get_blur_bilateral(guide, 2, 0.3f), img, 1e-4)) << depth;
  }
}

TEST(BilateralFilter, GuideChannelsReusedCyclically) {
  const Kovo<float> img = random_image(16, 12, 1, 3, 5), guide = random_image(16, 12, 1, 2, 6);
  const Kovo<float> res = img.get_blur_bilateral(guide, 2, 0.3f);
  // Channel c with guide channel c % 2: channel 2 takes guide channel 0,
  // as channel 0 does.
  Kovo<float> img2(16, 12, 1, 3);
  for (unsigned int c = 0; c < 3; ++c)
    for (unsigned int k = 0; k < 16 * 12; ++k) img2[k + c * 16 * 12] = img[k];
  const Kovo<float> res2 = img2.get_blur_bilateral(guide, 2, 0.3f);
  for (unsigned int k = 0; k < 16 * 12; ++k) {
    ASSERT_EQ(res2[k], res2[k + 2 * 16 * 12]) << k;
    EXPECT_EQ(res[k], res2[k]) << k;
  }
}

TEST(BilateralFilter, GuideOfAnotherSizeThrows) {
  const Kovo<float> img = random_image(6, 5, 1, 1, 1), guide(5, 5, 1, 2, 0.0f), empty;
  Kovo<float> changed(img, false);
  const std::string expected =
    instance_part(changed) + kovo_library::kovo::format("blur_bilateral(): Invalid size for specified guide image "
                                                        "(5,5,1,2,%p).",
                                                        (const void *)guide.data);
  EXPECT_EQ(thrown_message([&] { changed.blur_bilateral(guide, 2, 0.1f); }), expected);
  EXPECT_TRUE(near_images(changed, img, 0));
  Kovo<float> nothing;
  EXPECT_EQ(thrown_message([&] { nothing.blur_bilateral(guide, 0, 0.1f); }),
            instance_part(nothing) + expected.substr(instance_part(changed).size()));
  EXPECT_TRUE(empty.get_blur_bilateral(empty, 2, 0.1f).is_empty());
}

TEST(BilateralFilter, NonFiniteGuides) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  for (unsigned int depth : { 1U, 3U }) {
    SCOPED_TRACE(depth);
    const Kovo<float> img = random_image(10, 8, depth, 1, 7);
    Kovo<float> guide = random_image(10, 8, depth, 1, 8);
    guide[3] = nan;
    guide[17] = inf;
    guide[40] = -inf;
    const Kovo<float> res = img.get_blur_bilateral(guide, 2, 0.2f);
    // Pixels with a finite guide are means of image values.
    for (unsigned int k = 0; k < res.size(); ++k)
      if (std::isfinite(guide[k])) {
        EXPECT_TRUE(res[k] >= -1.0001f && res[k] <= 1.0001f) << k << ": " << res[k];
      }
    // No finite guide value: the plain blur.
    const Kovo<float> all_nan(10, 8, depth, 1, nan);
    Kovo<float> expected(img, false);
    expected.vanvliet(2, 0, 'x', kovo::boundary::neumann).vanvliet(2, 0, 'y', kovo::boundary::neumann);
    if (depth > 1) expected.vanvliet(2, 0, 'z', kovo::boundary::neumann);
    EXPECT_TRUE(near_images(img.get_blur_bilateral(all_nan, 2, 0.2f), expected, 0));
  }
}

TEST(BilateralFilter, AbsurdStepsAreRefused) {
  // A tiny step makes a grid larger than any memory: an error, the image
  // unchanged.
  const Kovo<float> img = random_image(50, 50, 1, 1, 9);
  Kovo<float> changed(img, false);
  EXPECT_THROW(changed.blur_bilateral(img, 2, 2, 0, 0.1f, 1e-7f, 1e-7f, 0, 1e-7f), kovo_library::KovoException);
  EXPECT_TRUE(near_images(changed, img, 0));
}

} // namespace

} // namespace bilateral_test
