// Streamlines and the oriented vector samplers: traces worked out by hand on
// small fields (constant, rotating, alternating), the step count, the
// bounds of the field and the order of the argument checks.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/kovo.h"
#include "tests/common/quiet_exceptions.h"
#include "tests/pointwise/pointwise_test_util.h"

namespace streamline_test {

namespace {

using kovo_library::Kovo;
using kovo_library::KovoArgumentException;
using kovo_library::KovoInstanceException;
using pointwise_test::instance_part;

// A w x h x d field with `s` channels filled by f(x, y, z, c).
template<typename T = float, typename F>
Kovo<T> field(unsigned int w, unsigned int h, unsigned int d, unsigned int s, F f) {
  Kovo<T> img(w, h, d, s);
  // The loops write x fastest and the channel slowest, so each channel is one contiguous block.
  // The std::size_t casts make the offset product wide before it can overflow unsigned int.
  for (unsigned int c = 0; c < s; ++c)
    for (unsigned int z = 0; z < d; ++z)
      for (unsigned int y = 0; y < h; ++y)
        for (unsigned int x = 0; x < w; ++x)
          img.data[x + (std::size_t)w * (y + (std::size_t)h * (z + (std::size_t)d * c))] = (T)f(x, y, z, c);
  return img;
}

// The 9 x 9 rotation u = 4 - y, v = x - 4.
Kovo<float> rotation() {
  // Vectors grow with the distance from the centre (4, 4), where they are zero: at (6, 4) the
  // vector is (0, 2), at (6, 5) it is (-1, 2). A step in the traces below is dl times the sampled
  // vector, which is not normalised.
  return field(9, 9, 1, 2, [](int x, int y, int, int c) { return c ? x - 4 : 4 - y; });
}

struct point {
  double x, y, z;
};

// A trace is a two-dimensional image with one column per point and the rows x, y, z. A tolerance
// of 0 suits only traces whose coordinates are exact in float, such as multiples of 0.5.
void expect_trace(const Kovo<float> &res, const std::vector<point> &expected, double tolerance) {
  // The size must match before the loop, which indexes expected by the width of the result. A
  // failed ASSERT leaves only this helper, so the calling test goes on with its next trace.
  ASSERT_EQ(res.width, expected.size());
  if (expected.empty()) {
    EXPECT_TRUE(res.is_empty());
    return;
  }
  ASSERT_EQ(res.height, 3U);
  ASSERT_EQ(res.depth, 1U);
  ASSERT_EQ(res.spectrum, 1U);
  for (unsigned int n = 0; n < res.width; ++n) {
    EXPECT_NEAR(res(n, 0), expected[n].x, tolerance) << "x of point " << n;
    EXPECT_NEAR(res(n, 1), expected[n].y, tolerance) << "y of point " << n;
    EXPECT_NEAR(res(n, 2), expected[n].z, tolerance) << "z of point " << n;
  }
}

TEST(Streamline, ConstantFieldStopsAtTheBorder) {
  const Kovo<float> f = field(4, 3, 1, 2, [](int, int, int, int c) { return c ? 0 : 1; });
  // Length 10 with step 0.5 would allow 21 points, but the next x, 3.5, lies past the last column
  // (3), so the trace is cut to the five points inside.
  expect_trace(f.streamline(1, 0, 0, 10, 0.5f, 1, false, false),
               { { 1, 0, 0 }, { 1.5, 0, 0 }, { 2, 0, 0 }, { 2.5, 0, 0 }, { 3, 0, 0 } }, 0);
  expect_trace(f.streamline(1, 0, 0, 10, 0.5f, 1, true, false), { { 1, 0, 0 }, { 0.5, 0, 0 }, { 0, 0, 0 } }, 0);
  // The last column itself still counts as inside: the start is kept and only the step to 3.5 is
  // dropped.
  expect_trace(f.streamline(3, 0, 0, 10, 0.5f, 1, false, false), { { 3, 0, 0 } }, 0);
}

TEST(Streamline, RotationFieldByOrder) {
  const Kovo<float> f = rotation();
  // With dl = 0.5, order 1 goes from (6, 4) by 0.5 * (0, 2) to (6, 5). Order 2 samples again half
  // a step on, at (6, 4.5), gets (-0.5, 2) and lands on (5.75, 5). Order 0 reads the nearest
  // pixel, so (6.2, 4.3) uses the vector of (6, 4). Order 7 must give the same trace as order 3.
  const struct {
    float x, y;
    unsigned int order;
    bool is_backward;
    std::vector<point> expected;
  } cases[] = {
    { 6, 4, 1, false, { { 6, 4, 0 }, { 6, 5, 0 }, { 5.5, 6, 0 } } },
    { 6, 4, 2, false, { { 6, 4, 0 }, { 5.75, 5, 0 }, { 5.03125, 5.75, 0 } } },
    { 6, 4, 2, true, { { 6, 4, 0 }, { 6.25, 3, 0 }, { 6.03125, 1.75, 0 } } },
    { 6, 4, 3, false, { { 6, 4, 0 }, { 5.794271, 4.96875, 0 }, { 5.140466, 5.738200, 0 } } },
    { 6, 4, 7, false, { { 6, 4, 0 }, { 5.794271, 4.96875, 0 }, { 5.140466, 5.738200, 0 } } },
    { 6.2f, 4.3f, 0, false, { { 6.2, 4.3, 0 }, { 6.2, 5.3, 0 }, { 5.7, 6.3, 0 } } },
  };
  for (const auto &c : cases) {
    SCOPED_TRACE("order " + std::to_string(c.order) + (c.is_backward ? " backward" : ""));
    expect_trace(f.streamline(c.x, c.y, 0, 1, 0.5f, c.order, c.is_backward, false), c.expected, 1e-5);
    // All corners agree in sense: the oriented samplers give the same trace.
    expect_trace(f.streamline(c.x, c.y, 0, 1, 0.5f, c.order, c.is_backward, true), c.expected, 1e-5);
  }
}

TEST(Streamline, AlternatingFieldPlainStallsOrientedAdvances) {
  // The vectors along x are 1, -1, 1, -1, 1. Plain interpolation at 0.25 gives 0.75 - 0.25 = 0.5,
  // hence a step of 0.25 to x = 0.5, where the two columns cancel and the trace stays put.
  const Kovo<float> f = field(5, 3, 1, 2, [](int x, int, int, int c) { return c ? 0 : (x % 2 ? -1 : 1); });
  expect_trace(f.streamline(0.25f, 1, 0, 2, 0.5f, 1, false, false),
               { { 0.25, 1, 0 }, { 0.5, 1, 0 }, { 0.5, 1, 0 }, { 0.5, 1, 0 }, { 0.5, 1, 0 } }, 1e-6);
  // Aligned corners interpolate to length 1, so each step is 0.5. Between columns 1 and 2 the
  // alignment alone leaves the sign open; the trace advances only if each vector is also turned to
  // agree with the previous one.
  expect_trace(f.streamline(0.25f, 1, 0, 2, 0.5f, 1, false, true),
               { { 0.25, 1, 0 }, { 0.75, 1, 0 }, { 1.25, 1, 0 }, { 1.75, 1, 0 }, { 2.25, 1, 0 } }, 1e-6);
  // Backward, the oriented trace keeps its sense too.
  expect_trace(f.streamline(2.25f, 1, 0, 2, 0.5f, 1, true, true),
               { { 2.25, 1, 0 }, { 1.75, 1, 0 }, { 1.25, 1, 0 }, { 0.75, 1, 0 }, { 0.25, 1, 0 } }, 1e-6);
}

TEST(Streamline, SinglePixelFieldIsNeverBounded) {
  const Kovo<float> f = field(1, 1, 1, 2, [](int, int, int, int c) { return c ? 0.5 : 1; });
  // The start (5, -3) is far outside the single pixel, yet all five points come back, each 0.5 *
  // (1, 0.5) further on.
  expect_trace(f.streamline(5, -3, 0, 2, 0.5f, 1, false, false),
               { { 5, -3, 0 }, { 5.5, -2.75, 0 }, { 6, -2.5, 0 }, { 6.5, -2.25, 0 }, { 7, -2, 0 } }, 1e-6);
  // A 2-D single-pixel field of several planes reads the start plane, kept
  // inside the field; the z row repeats the start z.
  const Kovo<float> planes = field(1, 1, 3, 2, [](int, int, int z, int c) { return c ? 0 : z + 1; });
  expect_trace(planes.streamline(0, 0, 1, 1, 0.5f, 1, false, false), { { 0, 0, 1 }, { 1, 0, 1 }, { 2, 0, 1 } }, 0);
  // z = 7 is read from plane 2, whose u is 3, so each step is 1.5; below, z = -4 is read from
  // plane 0, whose u is 1.
  expect_trace(planes.streamline(0, 0, 7, 1, 0.5f, 1, false, false),
               { { 0, 0, 7 }, { 1.5, 0, 7 }, { 3, 0, 7 } }, 0);
  expect_trace(planes.streamline(0, 0, -4, 1, 0.5f, 2, false, true),
               { { 0, 0, -4 }, { 0.5, 0, -4 }, { 1, 0, -4 } }, 0);
}

TEST(Streamline, ThreeDimensionalFields) {
  // (0, 0, 1) everywhere: a column of points along z until the last slice.
  const Kovo<float> up = field(3, 3, 3, 3, [](int, int, int, int c) { return c == 2 ? 1 : 0; });
  // In a constant field every order must agree, with or without orientation, so one expected trace
  // serves all eight combinations.
  for (unsigned int order = 0; order < 4; ++order)
    for (bool is_oriented : { false, true }) {
      SCOPED_TRACE(order);
      expect_trace(up.streamline(1, 1, 0, 10, 1, order, false, is_oriented), { { 1, 1, 0 }, { 1, 1, 1 }, { 1, 1, 2 } },
                   1e-6);
    }
  // z = 0.5 between slices 0 (w = 2) and 1 (w = 4): trilinear w = 3.
  const Kovo<float> ramp = field(2, 2, 2, 3, [](int, int, int z, int c) { return c == 2 ? 2 + 2 * z : 0; });
  // Two points are allowed, but the step 0.25 * 3 = 0.75 leads to z = 1.25, past the last slice
  // (1), and only the start remains.
  expect_trace(ramp.streamline(0, 0, 0.5f, 0.25f, 0.25f, 1, false, false), { { 0, 0, 0.5 } }, 0);
  // At z = 0.25, w is 2.5 and the step 0.625, giving z = 0.875. There w is 3.75 and the next z,
  // 1.8125, is outside, so the third allowed point is missing.
  expect_trace(ramp.streamline(0.5f, 0.5f, 0.25f, 0.5f, 0.25f, 1, false, false),
               { { 0.5, 0.5, 0.25 }, { 0.5, 0.5, 0.875 } }, 1e-6);
}

TEST(Streamline, ZeroVectorsRepeatTheStart) {
  const Kovo<float> f(4, 3, 1, 2, 0.0f);
  expect_trace(f.streamline(2, 1, 0, 1, 0.3f, 1, false, false),
               { { 2, 1, 0 }, { 2, 1, 0 }, { 2, 1, 0 }, { 2, 1, 0 } }, 0);
  // A zero vector does not end the trace: the full count of points is written, and column 1000 is
  // the last one.
  const Kovo<float> res = f.streamline(2, 1, 0, 100, 0.1f, 2, false, false);
  EXPECT_EQ(res.width, 1001U);
  EXPECT_EQ(res(1000, 0), 2.0f);
}

TEST(Streamline, EmptyResults) {
  const Kovo<float> f(4, 3, 1, 2, 1.0f);
  EXPECT_TRUE(f.streamline(1, 1, 0, 0, 0.5f, 1, false, false).is_empty());
  // A NaN length gives an empty result, whereas a NaN step throws (see ErrorsInTheirOrder).
  EXPECT_TRUE(f.streamline(1, 1, 0, NAN, 0.5f, 1, false, false).is_empty());
  EXPECT_TRUE(f.streamline(-0.1f, 1, 0, 1, 0.5f, 1, false, false).is_empty());
  EXPECT_TRUE(f.streamline(3.5f, 1, 0, 1, 0.5f, 1, false, false).is_empty());
  // NaN compares false with both bounds, so the range test has to be one that NaN fails.
  EXPECT_TRUE(f.streamline(1, NAN, 0, 1, 0.5f, 1, false, false).is_empty());
  // The field has a single slice, so z = 0 is the only valid start.
  EXPECT_TRUE(f.streamline(1, 1, 0.5f, 1, 0.5f, 1, false, false).is_empty());
  const Kovo<float> volume(4, 3, 2, 3, 1.0f);
  EXPECT_TRUE(volume.streamline(1, 1, 1.5f, 1, 0.5f, 1, false, false).is_empty());
  EXPECT_EQ(volume.streamline(1, 1, 1, 1, 0.5f, 1, false, false).width, 1U);
}

// Returns the text of an exception of type E. Any other exception type escapes and fails the test,
// and the fallback text makes the comparison fail when nothing is thrown.
template<typename E, typename F>
std::string message_of(F f) {
  try {
    f();
  } catch (const E &e) {
    return e.what();
  }
  return "(no exception)";
}

TEST(Streamline, ErrorsInTheirOrder) {
  for (unsigned int s : { 1U, 4U }) {
    const Kovo<float> f(4, 3, 1, s, 0.0f);
    // The step of 0 is invalid as well, so this pins the channel check as the earlier one.
    EXPECT_EQ(message_of<KovoInstanceException>([&] { f.streamline(0, 0, 0, 1, 0, 1, false, false); }),
              instance_part(f) + "streamline(): Instance is not a 2D or 3D vector field.");
  }
  const Kovo<float> empty;
  EXPECT_EQ(message_of<KovoInstanceException>([&] { empty.streamline(0, 0, 0, 1, 1, 1, false, false); }),
            instance_part(empty) + "streamline(): Instance is not a 2D or 3D vector field.");
  const Kovo<float> f(4, 3, 1, 2, 0.0f);
  // The start lies outside and the length is negative, either of which might end the call early;
  // the step is still reported first. The number in the message is the step, not the length.
  EXPECT_EQ(message_of<KovoArgumentException>([&] { f.streamline(-5, 0, 0, -1, 0, 1, false, false); }),
            "Kovo<float>::streamline(): Invalid specified integration length 0 (should be >0).");
  EXPECT_EQ(message_of<KovoArgumentException>([&] { f.streamline(0, 0, 0, 1, NAN, 1, false, false); }),
            "Kovo<float>::streamline(): Invalid specified integration length nan (should be >0).");
  // The pixel type in the message follows the instance.
  const Kovo<double> d(4, 3, 1, 2, 0.0);
  EXPECT_EQ(message_of<KovoArgumentException>([&] { d.streamline(0, 0, 0, 1, -2, 1, false, false); }),
            "Kovo<double>::streamline(): Invalid specified integration length -2 (should be >0).");
  // Too many points, refused before anything is allocated.
  EXPECT_EQ(message_of<KovoArgumentException>([&] { f.streamline(0, 0, 0, 1e10f, 1e-3f, 1, false, false); }),
            "Kovo<float>::streamline(): Specified length 1e+10 and step 0.001 give too many points.");
  // An infinite length meets the same limit on the point count, unlike a NaN length, which yields
  // an empty trace.
  EXPECT_EQ(message_of<KovoArgumentException>([&] { f.streamline(0, 0, 0, INFINITY, 1, 1, false, false); }),
            "Kovo<float>::streamline(): Specified length inf and step 1 give too many points.");
}

TEST(Streamline, StepCount) {
  // A single pixel is never bounded, so the width shows the step count alone. The cases fit L / dl
  // + 1 rounded to nearest with halves up: 1 / 0.4 gives 3.5 and so 4 points, 1 / 0.7 gives 2.43
  // and so 2.
  const Kovo<float> f(1, 1, 1, 2, 0.0f);
  const struct {
    float L, dl;
    unsigned int N;
  } cases[] = { { 1, 0.3f, 4 }, { 100, 0.1f, 1001 }, { 1, 2, 2 }, { 1, 0.4f, 4 }, { 1, 0.7f, 2 }, { 0.25f, 1, 1 } };
  for (const auto &c : cases) EXPECT_EQ(f.streamline(0, 0, 0, c.L, c.dl, 1, false, false).width, c.N) << c.L;
}

// ---- oriented samplers ----

TEST(VectorSample, OppositeVectorsAreAligned) {
  const Kovo<float> f = field(2, 1, 1, 2, [](int x, int, int, int c) { return c ? 0 : (x ? -1 : 1); });
  // The caller provides the buffer for the corner vectors, two by two positions per channel. The
  // sampler leaves the aligned corners in it, which lets the tests inspect them.
  Kovo<float> n(2, 2, 1, 2);
  EXPECT_EQ(f.linear_vector_atXY(n, 0.5f, 0, 0), 1.0f);
  EXPECT_TRUE(pointwise_test::same_values(n, { 1, 1, 1, 1, 0, 0, 0, 0 }));
  // A NaN dot product negates too.
  const Kovo<float> g = field(2, 1, 1, 2, [](int x, int, int, int c) { return c ? (x ? NAN : 0) : 1; });
  g.linear_vector_atXY(n, 0.5f, 0, 0);
  // The product 1 * 1 + 0 * NaN is NaN, so the corner at x = 1 is flipped and its first channel
  // turns from 1 to -1.
  EXPECT_EQ(n(1, 0, 0, 0), -1.0f);
}

TEST(VectorSample, OffsetsAtTheBorders) {
  // Column values 10, 20, 30 (all in one sense): only the border columns
  // contribute outside [0, W - 1].
  const Kovo<float> f = field(3, 2, 1, 2, [](int x, int, int, int c) { return c ? 1 : 10 * (x + 1); });
  Kovo<float> n(2, 2, 1, 2);
  // Inside, the weights are the usual linear ones: 0.25 gives 0.75 * 10 + 0.25 * 20 = 12.5.
  // Outside, the value stays that of the border column however far away x is.
  const struct {
    float x, expected;
  } cases[] = { { -1, 10 }, { -0.5f, 10 }, { -3.7f, 10 }, { 0, 10 }, { 0.25f, 12.5f },
                { 2, 30 }, { 2.5f, 30 },   { 9, 30 },     { 1.5f, 25 } };
  for (const auto &c : cases) EXPECT_FLOAT_EQ(f.linear_vector_atXY(n, c.x, 0.5f, 0), c.expected) << c.x;
  const Kovo<float> v = field(2, 2, 3, 3, [](int, int, int z, int c) { return c ? 1 : 10 * (z + 1); });
  Kovo<float> m(2, 2, 2, 3);
  const struct {
    float z, expected;
  } zcases[] = { { -1, 10 }, { 0, 10 }, { 0.5f, 15 }, { 2, 30 }, { 4, 30 } };
  for (const auto &c : zcases) EXPECT_FLOAT_EQ(v.linear_vector_atXYZ(m, 0.5f, 0.5f, c.z), c.expected) << c.z;
}

TEST(VectorSample, ThreeDimensionalAlignment) {
  // Corner (0,0,0) holds (1, 0, 0); every other corner (-1, 0, 0).
  const Kovo<float> f = field(2, 2, 2, 3, [](int x, int y, int z, int c) {
    return c ? 0 : (x + y + z ? -1 : 1);
  });
  Kovo<float> n(2, 2, 2, 3);
  // Without alignment the lone corner would weigh 0.7 * 0.4 * 0.1 = 0.028 and the result would be
  // about -0.944. The uneven fractions keep the corner weights from being equal.
  EXPECT_FLOAT_EQ(f.linear_vector_atXYZ(n, 0.3f, 0.6f, 0.9f), 1.0f);
  // The first eight values are channel 0 of the buffer: the seven opposite corners have been
  // flipped to the sense of corner (0, 0, 0).
  for (unsigned int k = 0; k < 8; ++k) EXPECT_EQ(n.data[k], 1.0f) << k;
}

} // namespace

} // namespace streamline_test
