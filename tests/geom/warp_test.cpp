// Warping in the library: the backward rules of each interpolation and
// boundary on short rows, the forward overwrite and splatting, the field's
// dimension, the fallbacks of out-of-range codes, the size check, double
// images and fields holding NaN, infinite and huge values.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "tests/geom/transform_test_util.h"

namespace warp_test {

namespace kovo = kovo_library::kovo;

using namespace transform_test;
using kovo_library::KovoArgumentException;

namespace {

const float nan_f = std::numeric_limits<float>::quiet_NaN(), inf_f = std::numeric_limits<float>::infinity();

// Source row (10, 20, 30, 40) read at absolute positions by a 1-D field.
std::vector<double> read_row(const std::vector<double> &positions, unsigned int interpolation,
                             unsigned int boundary) {
  return values(row({ 10, 20, 30, 40 }).get_warp(row(positions), 0, interpolation, kovo::boundary_of_code(boundary)));
}

TEST(Warp, NearestRuleUnderEachBoundary) {
  const std::vector<double> at = { -1, 4, 9, 5, 2.5, 1.49f };
  EXPECT_EQ(read_row(at, 0, 0), (std::vector<double>{ 0, 0, 0, 0, 40, 20 }));
  EXPECT_EQ(read_row(at, 0, 1), (std::vector<double>{ 10, 40, 40, 40, 40, 20 }));
  EXPECT_EQ(read_row(at, 0, 2), (std::vector<double>{ 40, 10, 20, 20, 40, 20 }));
  EXPECT_EQ(read_row(at, 0, 3), (std::vector<double>{ 10, 40, 20, 30, 40, 20 }));
}

TEST(Warp, RelativeNearestRoundsTheDisplacementFirst) {
  // At x = 2: 0.5 reads x = 1, -0.5 reads x = 2, 1.5 reads x = 0.
  const Kovo<float> src = row({ 10, 20, 30, 40, 50 });
  for (const std::pair<double, double> &c : std::vector<std::pair<double, double>>{
         { 0.5, 20 }, { -0.5, 30 }, { 1.5, 10 }, { -1.5, 40 } }) {
    const Kovo<float> res = src.get_warp(row({ 0, 0, c.first, 0, 0 }), 1, 0, kovo::boundary::dirichlet);
    EXPECT_EQ(res(2), c.second) << c.first;
  }
}

TEST(Warp, LinearAndCubicRulesOnOneAxis) {
  struct rule_case {
    unsigned int interpolation, boundary;
    std::vector<double> at, expected;
  };
  for (const rule_case &c : std::vector<rule_case>{
         // dirichlet: neighbours outside count as 0
         { 1, 0, { -0.5, 3.5, -1, 1.25 }, { 5, 20, 0, 22.5 } },
         // neumann: clamped; NaN reads index 0
         { 1, 1, { 3.5, -3, nan_f, 0.5 }, { 40, 10, 10, 15 } },
         // periodic: the row repeats with its width, the cell [3, 4) joins 40 to 10
         { 1, 2, { 3.5, 4, -0.25, 1.5, nan_f, inf_f }, { 25, 10, 17.5, 25, 10, 10 } },
         // mirror: reflected with period 8, then clamped
         { 1, 3, { -0.5, 4.5, -1, 9, nan_f }, { 10, 35, 10, 20, 10 } },
         // cubic neumann: the ramp inside, the first value repeated before it
         { 2, 1, { 1.5, 0.25, 3, nan_f, 7 }, { 25, 11.796875, 40, 10, 40 } },
         { 2, 3, { 4.5, nan_f }, { 35.625, 10 } },
         // cubic dirichlet and periodic through the samplers
         { 2, 0, { 1, -5 }, { 20, 0 } },
         { 2, 2, { 2, 6 }, { 30, 30 } },
       }) {
    SCOPED_TRACE(testing::Message() << "interpolation " << c.interpolation << ", boundary " << c.boundary);
    const std::vector<double> got = read_row(c.at, c.interpolation, c.boundary);
    for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], c.expected[k], 1e-4) << "at " << c.at[k];
  }
}

TEST(Warp, AbsoluteFieldOfAnotherSizeReadsTheFirstRowAndPlane) {
  // A one-channel 5 x 2 field on a 10 x 10 x 1 x 3 source: both rows read row 0.
  const Kovo<float> src = ramp(10, 10, 1, 3);
  const Kovo<float> field = image(5, 2, 1, 1, { 0, 1, 2, 3, 4, 0, 1, 2, 3, 4 });
  const Kovo<float> res = src.get_warp(field, 0, 1, kovo::boundary::dirichlet);
  ASSERT_EQ(res.width, 5U);
  ASSERT_EQ(res.height, 2U);
  ASSERT_EQ(res.spectrum, 3U);
  for (unsigned int c = 0; c < 3; ++c)
    for (unsigned int y = 0; y < 2; ++y)
      for (unsigned int x = 0; x < 5; ++x) EXPECT_EQ(res(x, y, 0, c), src(x, 0, 0, c));
}

TEST(Warp, TwoAndThreeDimensionalBackwardRules) {
  const Kovo<float> src = ramp(4, 3, 2);
  // A 2-channel field: (x, y) positions per result pixel.
  const Kovo<float> field = image(2, 1, 1, 2, { 1.25, -0.5, 0.5, 2.75 });
  const Kovo<float> bilinear = src.get_warp(field, 0, 1, kovo::boundary::dirichlet);
  EXPECT_NEAR(bilinear(0), src.linear_atXY_dirichlet(1.25f, 0.5f, 0, 0, 0), 1e-5);
  EXPECT_NEAR(bilinear(1), src.linear_atXY_dirichlet(-0.5f, 2.75f, 0, 0, 0), 1e-5);
  const Kovo<float> mirrored = src.get_warp(field, 0, 2, kovo::boundary::mirror);
  // -0.5 reflects to -0.5 (read as 0), 2.75 stays.
  EXPECT_NEAR(mirrored(1), src.cubic_atXY_neumann(0, 2.75f, 0, 0), 1e-5);
  // Three channels and a fourth that is never read.
  Kovo<float> field3 = image(1, 1, 1, 4, { 2.5, 1, 0.5, 1e30 });
  const Kovo<float> trilinear = src.get_warp(field3, 0, 1, kovo::boundary::neumann);
  EXPECT_NEAR(trilinear(0), src.linear_atXYZ(2.5f, 1, 0.5f, 0), 1e-5);
  field3(0, 0, 0, 3) = nan_f;
  EXPECT_EQ(src.get_warp(field3, 0, 1, kovo::boundary::neumann)(0), trilinear(0));
  // Relative 3-D: zero displacements give the source back.
  const Kovo<float> zero(4, 3, 2, 3, 0.0f);
  for (unsigned int i = 0; i < 3; ++i)
    for (unsigned int b = 0; b < 4; ++b)
      EXPECT_EQ(values(src.get_warp(zero, 1, i, kovo::boundary_of_code(b))), values(src)) << i << b;
}

TEST(Warp, ForwardNearestOverwritesAndDropsTargetsOutside) {
  const Kovo<float> src = row({ 1, 2, 3 });
  EXPECT_EQ(values(src.get_warp(row({ -1, 0, 0 }), 3, 0, kovo::boundary::dirichlet)), (std::vector<double>{ 0, 2, 3 }));
  EXPECT_EQ(values(src.get_warp(row({ 0, 0, 0 }), 2, 0, kovo::boundary::dirichlet)), (std::vector<double>{ 3, 0, 0 }));
  EXPECT_EQ(values(src.get_warp(row({ 3, 1, 2 }), 2, 0, kovo::boundary::dirichlet)), (std::vector<double>{ 0, 2, 3 }));
}

TEST(Warp, ForwardLinearSplatsWithoutNormalising) {
  // 8 pushed to 1.25 gives 6 at 1 and 2 at 2; 4 pushed to exactly 1 then
  // sets 1 and leaves 2; a target at 10 is dropped.
  EXPECT_EQ(values(row({ 8, 4, 5 }).get_warp(row({ 1.25, 1, 10 }), 2, 1,
                                             kovo::boundary::dirichlet)), (std::vector<double>{ 0, 4, 2 }));
  // Two dimensions, interpolation 2 splatting linearly.
  const Kovo<float> src = row({ 8, 5, 7 }), field = image(3, 1, 1, 2, { 0.25, 0, 0, 0, 0, 0 });
  EXPECT_EQ(values(src.get_warp(field, 3, 2, kovo::boundary::dirichlet)), (std::vector<double>{ 6, 5, 7 }));
  EXPECT_EQ(values(src.get_warp(field, 3, 0, kovo::boundary::dirichlet)), (std::vector<double>{ 8, 5, 7 }));
  // Three dimensions: the value at the origin spread over a 2 x 2 x 2 cell,
  // every other value sent away.
  Kovo<float> cube(2, 2, 2, 1, 0.0f), moves(2, 2, 2, 3, 100.0f);
  cube(0, 0, 0) = 8;
  for (unsigned int c = 0; c < 3; ++c) moves(0, 0, 0, c) = 0.5f;
  EXPECT_EQ(values(cube.get_warp(moves, 3, 1, kovo::boundary::dirichlet)), std::vector<double>(8, 1));
}

TEST(Warp, CodesOutsideTheirRangesFallBack) {
  const Kovo<float> src = row({ 1, 2, 3 });
  // Mode 9 acts as forward-relative.
  EXPECT_EQ(values(src.get_warp(row({ 1, 1, -5 }), 9, 0, kovo::boundary::dirichlet)), (std::vector<double>{ 0, 1, 2 }));
  // Interpolation 3 samples by nearest neighbour backward, splats forward.
  EXPECT_EQ(values(row({ 10, 20 }).get_warp(row({ 0.6, 0.4 }), 0, 3,
                                            kovo::boundary::dirichlet)), (std::vector<double>{ 20, 10 }));
  EXPECT_EQ(values(row({ 8, 0 }).get_warp(row({ 0.25, 0 }), 3, 3,
                                          kovo::boundary::dirichlet)), (std::vector<double>{ 6, 0 }));
  // Boundary 7 acts as dirichlet.
  EXPECT_EQ(values(row({ 10, 20 }).get_warp(row({ -1, 5 }), 0, 1,
                                            kovo::boundary_of_code(7))), (std::vector<double>{ 0, 0 }));
  EXPECT_EQ(values(row({ 10, 20 }).get_warp(row({ -1, 5 }), 0, 0,
                                            kovo::boundary_of_code(7))), (std::vector<double>{ 0, 0 }));
}

TEST(Warp, EmptyImagesAndTheSizeCheck) {
  const Kovo<float> src = row({ 1, 2, 3, 4 });
  EXPECT_TRUE(Kovo<float>().get_warp(src, 1).is_empty());
  // A field without values returns a copy, even for a relative mode.
  EXPECT_EQ(values(src.get_warp(Kovo<float>(), 1, 1, kovo::boundary::neumann)), values(src));
  // Mode 2 with a field of another width, although absolute.
  const Kovo<float> field = row({ 0, 0, 0, 0, 0 });
  for (unsigned int mode : { 1U, 2U, 3U, 7U }) {
    try {
      src.get_warp(field, mode, 1, kovo::boundary::dirichlet);
      ADD_FAILURE() << "no error for mode " << mode;
    } catch (const KovoArgumentException &e) {
      const std::string message = e.what();
      EXPECT_EQ(message.rfind("[instance(4,1,1,1,", 0), 0U) << message;
      EXPECT_NE(message.find("non-shared)] Kovo<float>::warp(): Instance and specified relative warping field "
                             "(5,1,1,1,"),
                std::string::npos)
        << message;
      EXPECT_NE(message.find(") have different XYZ dimensions."), std::string::npos) << message;
    }
  }
  EXPECT_EQ(src.get_warp(field, 0, 1, kovo::boundary::dirichlet).width, 5U);
}

TEST(Warp, DoubleImagesRoundInDoublePrecision) {
  // 0.4999999999 rounds down in double, but is 0.5 in single precision.
  EXPECT_EQ(row<double>({ 10, 20 }).get_warp(row<double>({ 0.4999999999 }), 0, 0, kovo::boundary::dirichlet)(0), 10);
  EXPECT_EQ(row<float>({ 10, 20 }).get_warp(row<float>({ 0.4999999999 }), 0, 0, kovo::boundary::dirichlet)(0), 20);
  const Kovo<double> src = ramp<double>(5, 4, 1, 2);
  const Kovo<double> field = image<double>(2, 1, 1, 2, { 1.5, 3.25, 0.75, 2.5 });
  const Kovo<double> res = src.get_warp(field, 0, 1, kovo::boundary::neumann);
  const Kovo<float> res_f = ramp<float>(5, 4, 1, 2).get_warp(Kovo<float>(field), 0, 1, kovo::boundary::neumann);
  for (std::size_t k = 0; k < res.size(); ++k) EXPECT_NEAR(res[k], res_f[k], 1e-5);
}

TEST(Warp, NonFiniteAndHugeFieldsStayInside) {
  const Kovo<float> src = ramp(3, 2, 2, 2);
  for (const float bad : { nan_f, inf_f, -inf_f, 1e30f, -1e30f, 3e9f, -3e9f })
    for (unsigned int dim = 1; dim <= 3; ++dim) {
      const Kovo<float> field(3, 2, 2, dim, bad);
      for (unsigned int mode = 0; mode < 4; ++mode)
        for (unsigned int interpolation = 0; interpolation < 3; ++interpolation)
          for (unsigned int boundary = 0; boundary < 4; ++boundary) {
            SCOPED_TRACE(testing::Message() << "field " << bad << ", dimension " << dim << ", mode " << mode
                                            << ", interpolation " << interpolation << ", boundary " << boundary);
            const Kovo<float> res = src.get_warp(field, mode, interpolation, kovo::boundary_of_code(boundary));
            ASSERT_EQ(res.size(), src.size());
            for (const float v : res) ASSERT_TRUE(std::isfinite(v));
            // Outside for dirichlet and for forward targets.
            if ((boundary == 0 && mode < 2) || mode >= 2) {
              for (const float v : res) ASSERT_EQ(v, 0);
            }
          }
    }
}

} // namespace

} // namespace warp_test
