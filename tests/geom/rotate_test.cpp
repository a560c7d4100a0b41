// Rotation in the library: exact quarter turns and the angles that take
// them, the interpolating path of boundary 1, bounding-box sizes, the
// nearest rule at the edges under each boundary, cubic overshoot, the 3D
// forms about an axis, the value-list constructor, double images and
// non-finite angles and centres.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "tests/geom/transform_test_util.h"

namespace rotate_test {

namespace kovo = kovo_library::kovo;

using namespace transform_test;
using kovo_library::KovoArgumentException;

namespace {

const float nan_f = std::numeric_limits<float>::quiet_NaN(), inf_f = std::numeric_limits<float>::infinity();

// 4 x 2 x 1 x 2, all values distinct.
Kovo<float> four_by_two() { return image(4, 2, 1, 2, { 1, 2, 3, 4, 5, 6, 7, 8, 11, 12, 13, 14, 15, 16, 17, 18 }); }

TEST(Rotate, QuarterTurnsArePermutations) {
  const Kovo<float> src = four_by_two();
  struct turn {
    float angle;
    int q;  // quarter turns clockwise
  };
  for (const turn &t : std::vector<turn>{ { 90, 1 }, { 450, 1 }, { 180, 2 }, { -180, 2 }, { 270, 3 }, { -90, 3 } })
    for (unsigned int interpolation = 0; interpolation < 3; ++interpolation)
      for (unsigned int boundary : { 0U, 2U, 3U, 9U }) {
        SCOPED_TRACE(testing::Message() << t.angle << " deg., " << interpolation << ", " << boundary);
        const Kovo<float> res = src.get_rotate(t.angle, interpolation, kovo::boundary_of_code(boundary));
        ASSERT_EQ(res.width, t.q == 2 ? 4U : 2U);
        ASSERT_EQ(res.height, t.q == 2 ? 2U : 4U);
        ASSERT_EQ(res.spectrum, 2U);
        for (unsigned int c = 0; c < 2; ++c)
          for (unsigned int y = 0; y < res.height; ++y)
            for (unsigned int x = 0; x < res.width; ++x) {
              const float expected = t.q == 1 ? src(y, 1 - x, 0, c) : t.q == 2 ? src(3 - x, 1 - y, 0, c)
                                                                               : src(3 - y, x, 0, c);
              ASSERT_EQ(res(x, y, 0, c), expected) << x << "," << y;
            }
      }
  const kovo::boundary zero = kovo::boundary::dirichlet;
  EXPECT_EQ(values(src.get_rotate(90, 1, zero).get_rotate(270, 1, zero)), values(src));
  for (const float angle : { 0.f, 360.f, 720.f, -1e-10f, -360.f, nan_f, inf_f }) {
    const Kovo<float> res = src.get_rotate(angle, 2, kovo::boundary::dirichlet);
    EXPECT_EQ(res.width, 4U) << angle;
    EXPECT_EQ(values(res), values(src)) << angle;
  }
}

TEST(Rotate, NeumannQuarterTurnInterpolates) {
  // The cosine of the single-precision right angle is not 0: the result
  // is interpolated, still 2 x 4, and close to the exact turn.
  const Kovo<float> src = four_by_two();
  const Kovo<float> exact = src.get_rotate(90, 1, kovo::boundary::dirichlet),
                    res = src.get_rotate(90, 1, kovo::boundary::neumann);
  ASSERT_EQ(res.width, 2U);
  ASSERT_EQ(res.height, 4U);
  for (std::size_t k = 0; k < res.size(); ++k) EXPECT_NEAR(res[k], exact[k], 1e-4);
}

TEST(Rotate, BoundingBoxAndCentreOfAnOddAngle) {
  // 10 x 10 by 45 degrees: 14 x 14, centre (6.5, 6.5) on (4.5, 4.5). On a
  // linear function the bilinear result is exact.
  Kovo<float> src(10, 10);
  for (unsigned int y = 0; y < 10; ++y)
    for (unsigned int x = 0; x < 10; ++x) src(x, y) = (float)x + 10.f * (float)y;
  const Kovo<float> res = src.get_rotate(45, 1, kovo::boundary::dirichlet);
  ASSERT_EQ(res.width, 14U);
  ASSERT_EQ(res.height, 14U);
  const double r = std::sqrt(0.5);
  // (7, 7) maps to (4.5 + 0.5 (c + s), 4.5 + 0.5 (c - s)); (6, 6) to the mirror point.
  EXPECT_NEAR(res(7, 7), (4.5 + r) + 10 * 4.5, 1e-4);
  EXPECT_NEAR(res(6, 6), (4.5 - r) + 10 * 4.5, 1e-4);
  // A corner of the result lies outside the source: dirichlet gives 0.
  EXPECT_EQ(res(0, 0), 0);
  for (const float angle : { 30.f, 45.f, 1000.f, -7.f })
    for (unsigned int boundary : { 0U, 1U }) {
      const Kovo<float> one = image(1, 1, 1, 1, { 5 }).get_rotate(angle, 1, kovo::boundary_of_code(boundary));
      EXPECT_EQ(one.width, 1U);
      EXPECT_EQ(one.height, 1U);
    }
}

TEST(Rotate, NearestRuleAtTheEdgesUnderEachBoundary) {
  // 180 degrees around (0, 0): result x reads source -x.
  const Kovo<float> src = row({ 10, 20, 30, 40 });
  EXPECT_EQ(values(src.get_rotate(180, 0, 0, 0, kovo::boundary::dirichlet)), (std::vector<double>{ 10, 0, 0, 0 }));
  EXPECT_EQ(values(src.get_rotate(180, 0, 0, 0, kovo::boundary::neumann)), (std::vector<double>{ 10, 10, 10, 10 }));
  EXPECT_EQ(values(src.get_rotate(180, 0, 0, 0, kovo::boundary::periodic)), (std::vector<double>{ 10, 40, 30, 20 }));
  EXPECT_EQ(values(src.get_rotate(180, 0, 0, 0, kovo::boundary::mirror)), (std::vector<double>{ 10, 10, 20, 30 }));
  // Codes out of range: nearest and dirichlet.
  EXPECT_EQ(values(src.get_rotate(180, 0, 0, 7, kovo::boundary_of_code(8))), (std::vector<double>{ 10, 0, 0, 0 }));
}

TEST(Rotate, CubicIsNotClamped) {
  Kovo<float> step(8, 8);
  for (unsigned int y = 0; y < 8; ++y)
    for (unsigned int x = 0; x < 8; ++x) step(x, y) = x < 4 ? 0.f : 1.f;
  const Kovo<float> res = step.get_rotate(30, 3.5f, 3.5f, 2, kovo::boundary::neumann);
  EXPECT_GT(*std::max_element(res.begin(), res.end()), 1.01f);
  EXPECT_LT(*std::min_element(res.begin(), res.end()), -0.01f);
}

TEST(Rotate, AboutAnAxisAroundACentre) {
  const Kovo<float> src = ramp(7, 5, 3, 2);
  for (unsigned int interpolation = 0; interpolation < 3; ++interpolation)
    for (unsigned int boundary = 0; boundary < 4; ++boundary) {
      SCOPED_TRACE(testing::Message() << interpolation << ", " << boundary);
      // The zero axis is z.
      const Kovo<float> about_z = src.get_rotate(0, 0, 1, 20, 3, 2, 1, interpolation, kovo::boundary_of_code(boundary));
      EXPECT_EQ(values(src.get_rotate(0, 0, 0, 20, 3, 2, 1, interpolation,
                                      kovo::boundary_of_code(boundary))), values(about_z));
      EXPECT_EQ(values(src.get_rotate(0, 0, 5, 20, 3, 2, 1, interpolation,
                                      kovo::boundary_of_code(boundary))), values(about_z));
      // About z every slice turns as in the plane.
      const Kovo<float> plane = src.get_rotate(20, 3, 2, interpolation, kovo::boundary_of_code(boundary));
      ASSERT_EQ(about_z.size(), plane.size());
      for (std::size_t k = 0; k < plane.size(); ++k) ASSERT_NEAR(about_z[k], plane[k], 1e-3) << k;
    }
}

TEST(Rotate, AboutAnAxisIntoTheBoundingBox) {
  // 90 degrees about x: a w x h x 1 image stands up as w x 1 x h, slice z
  // holding row z.
  const Kovo<float> src = ramp(5, 3);
  for (unsigned int interpolation = 0; interpolation < 3; ++interpolation) {
    const Kovo<float> res = src.get_rotate(1, 0, 0, 90, interpolation, kovo::boundary::dirichlet);
    ASSERT_EQ(res.width, 5U);
    ASSERT_EQ(res.height, 1U);
    ASSERT_EQ(res.depth, 3U);
    for (unsigned int z = 0; z < 3; ++z)
      for (unsigned int x = 0; x < 5; ++x) EXPECT_NEAR(res(x, 0, z), src(x, z), 1e-4) << x << "," << z;
  }
  // By 0 degrees: the source, for every interpolation and boundary.
  const Kovo<float> vol = ramp(4, 3, 2, 2);
  for (unsigned int interpolation = 0; interpolation < 3; ++interpolation)
    for (unsigned int boundary = 0; boundary < 4; ++boundary) {
      const Kovo<float> res = vol.get_rotate(0.3f, 0.2f, 1, 0, interpolation, kovo::boundary_of_code(boundary));
      ASSERT_EQ(res.depth, 2U);
      EXPECT_EQ(values(res), values(vol)) << interpolation << boundary;
    }
  // A bounding box that grows in all three axes.
  const Kovo<float> turned = Kovo<float>(10, 10, 10, 1, 1.0f).get_rotate(1, 1, 1, 45, 1, kovo::boundary::dirichlet);
  EXPECT_GT(turned.width, 10U);
  EXPECT_GT(turned.depth, 10U);
}

TEST(Rotate, MirrorReflectsTheDepthLikeWidthAndHeight) {
  // Position d + 0.5 along z reads d - 1.5.
  const Kovo<float> src = ramp(3, 3, 4);
  const Kovo<float> identity(3, 3, 1, 1, 1, 0, 0, 0, 1, 0, 0, 0, 1);
  for (const float z0 : { 0.f, 2.f }) {
    Kovo<float> dest(1, 1, 3);
    src.rotate_kernel_3d(dest, identity, 2, kovo::boundary::mirror, 1, 1, 4.5f, 0, 0, z0);
    EXPECT_FLOAT_EQ(dest(0, 0, (unsigned int)z0), src.cubic_atXYZ_neumann(1, 1, 2.5f, 0));
  }
}

TEST(Rotate, ValueListConstructor) {
  const Kovo<double> list(2, 1, 1, 2, 1, 2.5, 3, 4);
  EXPECT_EQ(values(list), (std::vector<double>{ 1, 2.5, 3, 4 }));
  EXPECT_EQ(list.spectrum, 2U);
  // One value fills; two are a list.
  EXPECT_EQ(values(Kovo<float>(1, 1, 1, 2, 5)), (std::vector<double>{ 5, 5 }));
  EXPECT_EQ(values(Kovo<float>(1, 1, 1, 2, 5, 6)), (std::vector<double>{ 5, 6 }));
  EXPECT_EQ(values(Kovo<int>(3, 1, 1, 1, 1.9, -2.9, 7)), (std::vector<double>{ 1, -2, 7 }));
  EXPECT_THROW(Kovo<float>(2, 2, 1, 1, 1, 2, 3), KovoArgumentException);
}

TEST(Rotate, DoubleImagesMatchFloat) {
  const Kovo<double> src = ramp<double>(6, 5, 2, 2);
  const Kovo<float> src_f = ramp<float>(6, 5, 2, 2);
  const Kovo<double> a = src.get_rotate(33, 2, kovo::boundary::neumann),
                     b = src.get_rotate(1, 2, 3, 33, 1, kovo::boundary::mirror),
                     c = src.get_rotate(90, 1, kovo::boundary::dirichlet);
  const Kovo<float> af = src_f.get_rotate(33, 2, kovo::boundary::neumann),
                    bf = src_f.get_rotate(1, 2, 3, 33, 1, kovo::boundary::mirror),
                    cf = src_f.get_rotate(90, 1, kovo::boundary::dirichlet);
  ASSERT_EQ(a.size(), af.size());
  ASSERT_EQ(b.size(), bf.size());
  for (std::size_t k = 0; k < a.size(); ++k) EXPECT_NEAR(a[k], af[k], 1e-3);
  for (std::size_t k = 0; k < b.size(); ++k) EXPECT_NEAR(b[k], bf[k], 1e-3);
  EXPECT_EQ(values(Kovo<float>(c)), values(cf));  // a permutation: the same values
}

TEST(Rotate, NonFiniteAnglesAndCentresStayInside) {
  const Kovo<float> src = ramp(5, 4, 3, 2);
  for (const float bad : { nan_f, inf_f, -inf_f, 1e30f })
    for (unsigned int interpolation = 0; interpolation < 3; ++interpolation)
      for (unsigned int boundary = 0; boundary < 4; ++boundary) {
        SCOPED_TRACE(testing::Message() << bad << ", " << interpolation << ", " << boundary);
        const Kovo<float> results[] = {
          src.get_rotate(bad, 1, 1, interpolation, kovo::boundary_of_code(boundary)),
          src.get_rotate(30, bad, 1, interpolation, kovo::boundary_of_code(boundary)),
          src.get_rotate(bad, interpolation, kovo::boundary_of_code(boundary)),
          src.get_rotate(0, 0, 1, bad, 1, 1, 1, interpolation, kovo::boundary_of_code(boundary)),
          src.get_rotate(1, 0, 0, 30, bad, 1, bad, interpolation, kovo::boundary_of_code(boundary)),
          src.get_rotate(bad, 0, 1, 30, interpolation, kovo::boundary_of_code(boundary)),
          src.get_rotate(0, 1, 0, bad, interpolation, kovo::boundary_of_code(boundary)),
        };
        for (const Kovo<float> &res : results) {
          ASSERT_FALSE(res.is_empty());
          for (const float v : res) ASSERT_TRUE(std::isfinite(v));
        }
      }
  EXPECT_TRUE(Kovo<float>().get_rotate(30, 1, kovo::boundary::dirichlet).is_empty());
  EXPECT_TRUE(Kovo<float>().get_rotate(1, 0, 0, 30, 1, kovo::boundary::dirichlet).is_empty());
}

} // namespace

} // namespace rotate_test
