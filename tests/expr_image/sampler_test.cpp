// The interpolation samplers of the image library: the three edge rules,
// the linear and Catmull-Rom kernels, the 4-D linear sampler and the
// splatting writers.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "tests/expr_image/image_helpers.h"

namespace sampler_test {

using namespace expr_image_test;

namespace {
// The values become one line of pixels along x, so y, z and c stay 0 in most reads, and a nonzero
// y or z tests the edge rule of an axis of size 1.
Kovo<float> row(std::vector<float> values) {
  return Kovo<float>(values.data(), (unsigned int)values.size(), 1, 1, 1);
}
// Mostly used as coordinates; in Splatting inf_f is also the value being written.
const float nan_f = std::numeric_limits<float>::quiet_NaN(), inf_f = std::numeric_limits<float>::infinity();
} // namespace

TEST(ExprImageSamplers, ClampedEdges) {
  const Kovo<float> r = row({ 2, 4, 8, 16 });
  EXPECT_EQ(r.linear_atXYZ(-3, 0, 0, 0), 2);
  EXPECT_EQ(r.linear_atXYZ(9, 0, 0, 0), 16);          // width + 5
  EXPECT_EQ(r.linear_atXYZ(3, 0, 0, 0), 16);          // exactly w-1
  EXPECT_EQ(r.linear_atXYZ(nan_f, 0, 0, 0), 2);
  // A quarter of the way from 4 to 8: 0.75 * 4 + 0.25 * 8 = 5, which floats hold exactly, so
  // EXPECT_EQ is enough.
  EXPECT_EQ(r.linear_atXYZ(1.25f, 0, 0, 0), 5);
  EXPECT_EQ(r.cubic_atXY_neumann(3, 0, 0, 0), 16);
  // y = 5 and z = 7 lie outside axes of size 1 and are clamped to 0, just as x = -1 is.
  EXPECT_EQ(r.cubic_atXYZ_neumann(-1, 5, 7, 0), 2);
  try {
    // Clamping needs at least one pixel to fall back on, so an empty image throws instead of
    // returning a value.
    Kovo<float>().linear_atXYZ(0, 0, 0, 0);
    FAIL();
  } catch (const kovo_library::KovoInstanceException &e) {
    EXPECT_EQ(std::string(e.what()),
              "[instance(0,0,0,0,(nil),non-shared)] Kovo<float>::linear_atXYZ(): Empty instance.");
  }
}

TEST(ExprImageSamplers, PeriodicEdges) {
  // Width 4: the period is the width, and [3, 4) joins the last value to
  // the first.
  const Kovo<float> r = row({ 10, 20, 30, 40 });
  struct periodic_case { float x, expected; };
  for (const periodic_case &k : std::vector<periodic_case>{
         { 3.25f, 0.75f * 40 + 0.25f * 10 }, { 3.5f, 25 }, { 4, 10 }, { 4.25f, 12.5f },
         { -0.5f, 25 }, { -0.25f, 0.25f * 40 + 0.75f * 10 }, { -4, 10 }, { 7, 40 },
         { nan_f, 10 }, { inf_f, 10 }, { -inf_f, 10 }, { 1.5f, 25 } }) {
    // The weights follow from the floor of x: -0.25 lies in cell -1 with fraction 0.75, so column
    // 3 gets 0.25 and column 0 gets 0.75, giving 17.5. NaN and both infinities read column 0.
    EXPECT_FLOAT_EQ(r.linear_atXY_periodic(k.x, 0, 0, 0), k.expected) << k.x;
    EXPECT_FLOAT_EQ(r.linear_atXYZ_periodic(k.x, 0, 0, 0), k.expected) << k.x;
  }
  // Catmull-Rom across the seam: samples 30, 40, 10, 20 at t = 0.5.
  EXPECT_FLOAT_EQ(r.cubic_atX_periodic(3.5f, 0, 0, 0), 25);
  // At t = 0.5 the kernel weights are -1/16, 9/16, 9/16, -1/16, so (-30 + 360 + 90 - 20) / 16 =
  // 25. Here x = -0.5 is the same place as 3.5.
  EXPECT_FLOAT_EQ(r.cubic_atXY_periodic(-0.5f, 0, 0, 0), 25);
  EXPECT_FLOAT_EQ(r.cubic_atXYZ_periodic(3.5f, 0, 0, 0), 25);
  // With a period of 1 every neighbour wraps to the same pixel, and since the weights sum to 1 the
  // result stays 6 at any fraction.
  const Kovo<float> one = row({ 6 });
  for (float x : { -3.f, 0.f, 0.4f, 2.f }) {
    EXPECT_EQ(one.linear_atXY_periodic(x, x, 0, 0), 6);
    EXPECT_EQ(one.cubic_atXYZ_periodic(x, x, x, 0), 6);
  }
}

TEST(ExprImageSamplers, PeriodicReadsRepeatWithTheSize) {
  // A 3 x 2 x 2 image: every periodic sampler gives the same value one
  // period (the size of the axis) further along any axis.
  Kovo<float> img(3, 2, 2, 1);
  // Offsets 0 to 10 get the distinct values 0 to 10 in scattered order, and offset 11 repeats 0,
  // so a read from a wrongly wrapped column or row seldom goes unnoticed.
  for (std::size_t k = 0; k < img.size(); ++k) img.data[k] = (float)((k * 7) % 11);
  // Steps of 0.25 are exact in binary, so the loop does reach 3 and adding a period does not
  // disturb the fraction.
  for (float x = -3; x <= 3; x += 0.25f)
    for (float y : { -0.75f, 0.5f, 1.25f }) {
      const float z = 0.5f;
      SCOPED_TRACE(::testing::Message() << "x = " << x << ", y = " << y);
      EXPECT_FLOAT_EQ(img.cubic_atX_periodic(x + 3, 1, 1, 0), img.cubic_atX_periodic(x, 1, 1, 0));
      // Two axes are shifted at once and in opposite directions, so both must wrap on their own
      // period: 3 along x, 2 along y and z.
      EXPECT_FLOAT_EQ(img.linear_atXY_periodic(x + 3, y - 2, 1, 0), img.linear_atXY_periodic(x, y, 1, 0));
      EXPECT_FLOAT_EQ(img.cubic_atXY_periodic(x - 3, y + 2, 0, 0), img.cubic_atXY_periodic(x, y, 0, 0));
      EXPECT_FLOAT_EQ(img.linear_atXYZ_periodic(x + 3, y, z + 2, 0), img.linear_atXYZ_periodic(x, y, z, 0));
      EXPECT_FLOAT_EQ(img.cubic_atXYZ_periodic(x, y + 2, z - 2, 0), img.cubic_atXYZ_periodic(x, y, z, 0));
    }
}

TEST(ExprImageSamplers, OutValueEdges) {
  const Kovo<float> r = row({ 8, 4, 2 });
  const float zero = 0, five = 5;
  // The missing neighbour counts as the given value: 0.5 * 0 + 0.5 * 8 = 4. One cell further out
  // both neighbours are missing and only that value is left.
  EXPECT_EQ(r.linear_atXY_dirichlet(-0.5f, 0, 0, 0, zero), 4);
  EXPECT_EQ(r.linear_atXY_dirichlet(-1.5f, 0, 0, 0, zero), 0);
  EXPECT_EQ(r.linear_atXY_dirichlet(2, 0, 0, 0, zero), 2);        // width - 1
  EXPECT_EQ(r.linear_atXY_dirichlet(2.5f, 0, 0, 0, five), 3.5f);
  EXPECT_EQ(r.linear_atXY_dirichlet(-2, 0, 0, 0, five), 5);       // cell -3 with fraction 1
  EXPECT_EQ(r.linear_atXY_dirichlet(0, -1, 0, 0, five), 5);
  // NaN gives the outside value here, whereas the clamped and periodic samplers read column 0.
  EXPECT_EQ(r.linear_atXYZ_dirichlet(nan_f, 0, 0, 0, five), 5);
  EXPECT_EQ(r.linear_atXYZ_dirichlet(1, 0, 0, 0, five), 4);
  EXPECT_EQ(r.cubic_atXYZ_dirichlet(1, 0, 0, 0, five), 4);
  // 1e20 is far beyond the range of an int, yet it must count as outside.
  EXPECT_EQ(r.cubic_atX_dirichlet(1e20f, 0, 0, 0, five), 5);
}

TEST(ExprImageSamplers, CatmullRomIsNotClamped) {
  // Samples (1, 0, 0, 0) and (0, 0, 1, 1) around x = 1.5.
  EXPECT_FLOAT_EQ(row({ 1, 0, 0, 0 }).cubic_atX_periodic(1.5f, 0, 0, 0), -0.0625f);
  // (9 * 0 + 9 * 1 - 0 - 1) / 16 = 0.5. In the case before, the lone 1 has the weight -1/16, which
  // puts the result below the smallest sample.
  EXPECT_FLOAT_EQ(row({ 0, 0, 1, 1 }).cubic_atX_periodic(1.5f, 0, 0, 0), 0.5f);
  EXPECT_FLOAT_EQ(row({ 1, 0, 0, 0 }).cubic_atXY_periodic(1.5f, 0, 0, 0), -0.0625f);
  const float zero = 0;
  EXPECT_FLOAT_EQ(row({ 1, 0, 0, 0 }).cubic_atXY_dirichlet(1.5f, 0, 0, 0, zero), -0.0625f);
  // Along y: a column of the same samples.
  const Kovo<float> column(std::vector<float>({ 0, 0, 1, 1 }).data(), 1, 4, 1, 1);
  EXPECT_FLOAT_EQ(column.cubic_atXY_neumann(0, 1.5f, 0, 0), 0.5f);
  EXPECT_FLOAT_EQ(column.cubic_atXYZ_neumann(0, 1.5f, 0, 0), 0.5f);
  // A double image reads in double precision.
  const double dv[] = { 0, 1e-12, 1, 1 };
  const Kovo<double> d(dv, 4, 1, 1, 1);
  // 1e-12 has no exact float, so a detour through float would already miss the tolerance of
  // EXPECT_DOUBLE_EQ.
  EXPECT_DOUBLE_EQ(d.cubic_atX_periodic(1, 0, 0, 0), 1e-12);
}

TEST(ExprImageSamplers, FourDimensionalLinear) {
  const Kovo<float> one(1, 1, 1, 1, 3.f);
  EXPECT_EQ(one.linear_atXYZC(0, 0, 0, 0), 3);
  EXPECT_EQ(one.linear_atXYZC(-4, 7.5f, nan_f, 2), 3);
  Kovo<float> two(1, 1, 1, 2);
  two.data[0] = 2; two.data[1] = 6;
  // The channel is interpolated like a coordinate, 0.75 * 2 + 0.25 * 6 = 3, and is clamped to the
  // last channel beyond the end.
  EXPECT_EQ(two.linear_atXYZC(0, 0, 0, 0.25f), 3);
  EXPECT_EQ(two.linear_atXYZC(0, 0, 0, 5), 6);
}

TEST(ExprImageSamplers, Splatting) {
  Kovo<float> img(2, 2, 1, 1, 0.f);
  img.set_linear_atXY(10, 0.25f, 0, 0, 0);
  EXPECT_EQ(std::vector<float>(img.begin(), img.end()), std::vector<float>({ 7.5f, 2.5f, 0, 0 }));
  // Each write blends with what is there instead of adding to it: 0.25 * 7.5 + 0.75 * 10 = 9.375.
  img.set_linear_atXY(10, 0.25f, 0, 0, 0);
  EXPECT_EQ(img.data[0], 9.375f);
  Kovo<float> edge(2, 2, 1, 1, 0.f);
  // Half of the weight falls on column -1 and is dropped, so column 0 gets 0.5 * 10 and nothing is
  // clamped inward.
  edge.set_linear_atXY(10, -0.5f, 0, 0, 0);
  EXPECT_EQ(std::vector<float>(edge.begin(), edge.end()), std::vector<float>({ 5, 0, 0, 0 }));
  edge.set_linear_atXY(10, 0, 0, 1, 0);      // z = depth: nothing
  edge.set_linear_atXY(10, 0, 0, 0, 1);      // c = spectrum: nothing
  // A pixel of weight 0 has to be left out entirely, because 0 * inf would store NaN in it.
  edge.set_linear_atXY(inf_f, 0, 0, 0, 0);   // weight 0 elsewhere: (1,0) keeps its value
  EXPECT_EQ(edge.data[1], 0);
  EXPECT_EQ(edge.data[0], inf_f);
  Kovo<float> cube(2, 2, 2, 1, 0.f);
  // Each of the eight corners has weight 0.5 * 0.5 * 0.5 = 0.125, and 0.125 * 8 = 1.
  cube.set_linear_atXYZ(8, 0.5f, 0.5f, 0.5f, 0);
  EXPECT_EQ(std::vector<float>(cube.begin(), cube.end()), std::vector<float>(8, 1));
  cube.set_linear_atXYZ(8, 0, 0, 0, 1);      // c outside
  cube.set_linear_atXYZ(8, nan_f, 0, 0, 0);  // nowhere
  EXPECT_EQ(std::vector<float>(cube.begin(), cube.end()), std::vector<float>(8, 1));
}

} // namespace sampler_test
