// Shifting in the library: whole offsets per boundary on short rows, huge
// offsets (to the ends of the 32-bit range), several axes and channels,
// shared views; real offsets per boundary, across channels, against sums
// of whole shifts, and with NaN offsets.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

#include "tests/geom/transform_test_util.h"

namespace shift_test {

namespace kovo = kovo_library::kovo;

using namespace transform_test;

namespace {

// Shifts a one-row float image in place along x only and hands its values back as doubles. The
// small whole numbers used here are exact in float, so callers can compare with EXPECT_EQ.
std::vector<double> shifted(std::vector<double> row_values, int dx, unsigned int boundary) {
  Kovo<float> img = row(row_values);
  img.shift(dx, 0, 0, 0, kovo::boundary_of_code(boundary));
  return values(img);
}

// Unit i of the result takes unit i - dx, so a positive dx moves values right. Code 2 wraps with
// the width: 7 on three units acts as 1. Code 3 reflects and repeats every 6: dx 2 reads units 1,
// 0, 0, giving (2, 1, 1), and dx 6 changes nothing. Code 9 must give the same row as code 0.
TEST(Shift, WholeOffsetsOnARow) {
  struct shift_case {
    int dx;
    unsigned int boundary;
    std::vector<double> expected;
  };
  // The row (1, 2, 3).
  for (const shift_case &c : std::vector<shift_case>{
         { 1, 0, { 0, 1, 2 } },  { 1, 1, { 1, 1, 2 } },  { 1, 2, { 3, 1, 2 } },  { 1, 3, { 1, 1, 2 } },
         { 2, 0, { 0, 0, 1 } },  { 2, 1, { 1, 1, 1 } },  { 2, 2, { 2, 3, 1 } },  { 2, 3, { 2, 1, 1 } },
         { -1, 0, { 2, 3, 0 } }, { -1, 1, { 2, 3, 3 } }, { -1, 2, { 2, 3, 1 } }, { -1, 3, { 2, 3, 3 } },
         { -2, 1, { 3, 3, 3 } }, { 3, 0, { 0, 0, 0 } },  { 3, 2, { 1, 2, 3 } },  { 7, 2, { 3, 1, 2 } },
         { 0, 3, { 1, 2, 3 } },  { 6, 3, { 1, 2, 3 } },  { 1, 9, { 0, 1, 2 } },
       }) {
    EXPECT_EQ(shifted({ 1, 2, 3 }, c.dx, c.boundary), c.expected) << c.dx << " under " << c.boundary;
  }
}

// INT_MIN has no positive counterpart in int, so a shift that negates its offset or computes i -
// dx in int would overflow here. Each rule must still give the result of the exact arithmetic.
TEST(Shift, HugeOffsets) {
  const std::vector<double> r = { 1, 2, 3, 4, 5 };
  EXPECT_EQ(shifted(r, 1000, 1), std::vector<double>(5, 1));
  EXPECT_EQ(shifted(r, -1000, 1), std::vector<double>(5, 5));
  EXPECT_EQ(shifted(r, INT_MIN, 1), std::vector<double>(5, 5));
  EXPECT_EQ(shifted(r, INT_MAX, 1), std::vector<double>(5, 1));
  EXPECT_EQ(shifted(r, INT_MIN, 0), std::vector<double>(5, 0));
  // 2^31 mod 5 = 3: unit i takes unit (i + 3) mod 5.
  EXPECT_EQ(shifted(r, INT_MIN, 2), (std::vector<double>{ 4, 5, 1, 2, 3 }));
  // 2^31 - 1 mod 5 = 2.
  EXPECT_EQ(shifted(r, INT_MAX, 2), (std::vector<double>{ 4, 5, 1, 2, 3 }));
  // Mirror repeats every 10: -2^31 = 2 (mod 10), 2^31 - 1 = 7 (mod 10).
  EXPECT_EQ(shifted(r, INT_MIN, 3), shifted(r, 2, 3));
  // By 7, units 0 to 4 read positions -7 to -3, which reflect to units 3, 4, 4, 3, 2.
  EXPECT_EQ(shifted(r, INT_MAX, 3), shifted(r, 7, 3));
  // Dirichlet beyond the size clears every channel.
  Kovo<float> img = ramp(5, 2, 1, 3);
  // Only x is moved, but 1000 exceeds the width of 5, so all 5 * 2 * 3 = 30 values become 0.
  img.shift(1000, 0, 0, 0, kovo::boundary::dirichlet);
  EXPECT_EQ(values(img), std::vector<double>(30, 0));
}

TEST(Shift, SeveralAxes) {
  // Periodic by (W, 1): x unchanged, rows moved down by one.
  const Kovo<float> src = image(2, 3, 1, 1, { 1, 2, 3, 4, 5, 6 });
  Kovo<float> img(src, false);
  // An offset of 2 is a whole turn on a width of 2, so it must neither disturb x nor stop the move
  // along y.
  img.shift(2, 1, 0, 0, kovo::boundary::periodic);
  EXPECT_EQ(values(img), (std::vector<double>{ 5, 6, 1, 2, 3, 4 }));
  // Neumann by (3, 1) on one column: still shifts along y.
  Kovo<float> column = image(1, 3, 1, 1, { 1, 2, 3 });
  // With a width of 1, clamping along x always reads the same column, so only the y offset shows.
  column.shift(3, 1, 0, 0, kovo::boundary::neumann);
  EXPECT_EQ(values(column), (std::vector<double>{ 1, 1, 2 }));
  // Along z and c.
  Kovo<float> vol = image(1, 1, 3, 2, { 1, 2, 3, 4, 5, 6 });
  // Channel 0 takes channel 1, (4, 5, 6), moved one plane up to (0, 4, 5); channel 1 has no
  // channel after it and becomes 0.
  vol.shift(0, 0, 1, -1, kovo::boundary::dirichlet);
  EXPECT_EQ(values(vol), (std::vector<double>{ 0, 4, 5, 0, 0, 0 }));
  Kovo<float> chans = image(1, 1, 1, 4, { 1, 2, 3, 4 });
  // Three channels back out of four is the same turn as one forward.
  chans.shift(0, 0, 0, -3, kovo::boundary::periodic);
  EXPECT_EQ(values(chans), (std::vector<double>{ 4, 1, 2, 3 }));
  // Every pixel type moves its bytes.
  Kovo<unsigned char> bytes = row<unsigned char>({ 1, 2, 3 });
  bytes.shift(1, 0, 0, 0, kovo::boundary::periodic);
  EXPECT_EQ(values(bytes), (std::vector<double>{ 3, 1, 2 }));
}

// A shift on a view of row 1 has to change the parent image in place: the view must stay shared
// and keep its address, three values into the parent, and row 0 must not change.
TEST(Shift, WritesThroughSharedViews) {
  for (unsigned int boundary = 0; boundary < 4; ++boundary) {
    Kovo<float> img = image(3, 2, 1, 1, { 1, 2, 3, 4, 5, 6 });
    Kovo<float> view = img.get_shared_row(1);
    view.shift(1, 0, 0, 0, kovo::boundary_of_code(boundary));
    EXPECT_TRUE(view.is_shared);
    EXPECT_EQ(view.data, img.data + 3);
    // Indexed by boundary code: the row (4, 5, 6) moved right by one. Only the value entering on
    // the left differs, and mirror agrees with neumann for a single step.
    const std::vector<double> expected_row[4] = { { 0, 4, 5 }, { 4, 4, 5 }, { 6, 4, 5 }, { 4, 4, 5 } };
    std::vector<double> expected = { 1, 2, 3 };
    expected.insert(expected.end(), expected_row[boundary].begin(), expected_row[boundary].end());
    EXPECT_EQ(values(img), expected) << boundary;
  }
}

TEST(Shift, RealOffsetsOnARow) {
  // The row (2, 6) by 0.5; periodic wraps with the width: -0.5 reads 1.5.
  const std::vector<std::vector<double>> expected = { { 1, 4 }, { 2, 4 }, { 4, 4 }, { 2, 4 }, { 1, 4 } };
  // The last code, 8, is outside the four rules and must give the dirichlet result.
  const unsigned int boundaries[] = { 0, 1, 2, 3, 8 };
  for (int k = 0; k < 5; ++k)
    EXPECT_EQ(values(row({ 2, 6 }).get_shift(0.5f, 0, 0, 0,
                                             kovo::boundary_of_code(boundaries[k]))), expected[k]) << boundaries[k];
  // Across channels: channel 0 = p, 1 = (p + q) / 2, 2 = (q + r) / 2.
  const Kovo<float> chans = image(2, 1, 1, 3, { 2, 4, 6, 8, 10, 20 });
  // Here p = (2, 4), q = (6, 8) and r = (10, 20). Neumann repeats p before the first channel, so
  // channel 0 stays as it is.
  EXPECT_EQ(values(chans.get_shift(0, 0, 0, 0.5f,
                                   kovo::boundary::neumann)), (std::vector<double>{ 2, 4, 4, 6, 8, 14 }));
  EXPECT_TRUE(Kovo<float>().get_shift(0.5f).is_empty());
}

TEST(Shift, WholeRealOffsetsMatchTheMemoryShift) {
  const Kovo<float> src = ramp(5, 4, 3, 2);
  // The last set goes past the width of 5 and the 2 channels, so wrapping and reflecting by more
  // than one size are compared too.
  const int offsets[][4] = { { 1, 0, 0, 0 }, { -2, 3, 0, 0 }, { 1, -1, 2, 0 }, { 0, 1, -1, 1 }, { 7, 0, 0, -3 } };
  for (unsigned int boundary = 0; boundary < 4; ++boundary)
    for (const auto &d : offsets) {
      // shift works in place, so every round starts from a new copy and src stays intact for
      // get_shift.
      Kovo<float> whole(src, false);
      whole.shift(d[0], d[1], d[2], d[3], kovo::boundary_of_code(boundary));
      const Kovo<float> real = src.get_shift((float)d[0], (float)d[1], (float)d[2], (float)d[3],
                                             kovo::boundary_of_code(boundary));
      // Exact equality is intended: these small offsets are exact in float, so no interpolation
      // weight may alter a value.
      EXPECT_EQ(values(real), values(whole)) << boundary << ": " << d[0] << "," << d[1] << "," << d[2] << ","
                                             << d[3];
    }
}

TEST(Shift, HalfPixelOffsetsAverageTheWholeShifts) {
  // At t = 1/2 on every interpolated axis, a real shift is the mean of the
  // 2, 4, 8 or 16 whole shifts around it.
  const Kovo<double> src = ramp<double>(4, 3, 3, 3);
  for (unsigned int boundary : { 0U, 1U, 2U, 3U })
    for (int dims = 1; dims <= 4; ++dims) {
      float d[4] = { 0, 0, 0, 0 };
      // Offsets alternate 1.5, -0.5, 1.5, -0.5, so both signs are covered and every fraction is
      // exactly one half.
      for (int k = 0; k < dims; ++k) d[k] = k % 2 ? -0.5f : 1.5f;
      const Kovo<double> real = src.get_shift(d[0], d[1], d[2], d[3], kovo::boundary_of_code(boundary));
      Kovo<double> mean(4, 3, 3, 3, 0.0);
      for (unsigned int corner = 0; corner < (1U << dims); ++corner) {
        int w[4] = { 0, 0, 0, 0 };
        // Bit k of corner picks the lower or upper whole offset on axis k: 1 or 2 for 1.5, -1 or 0
        // for -0.5. floor is needed because a plain cast would turn -0.5 into 0.
        for (int k = 0; k < dims; ++k) w[k] = (int)std::floor(d[k]) + (int)((corner >> k) & 1);
        Kovo<double> part(src, false);
        part.shift(w[0], w[1], w[2], w[3], kovo::boundary_of_code(boundary));
        for (std::size_t i = 0; i < mean.size(); ++i) mean[i] += part[i] / (1 << dims);
      }
      // The two sides add the same terms in different orders, so rounding may differ and a small
      // tolerance is allowed.
      for (std::size_t i = 0; i < mean.size(); ++i)
        ASSERT_NEAR(real[i], mean[i], 1e-9) << "boundary " << boundary << ", " << dims << " axes, value " << i;
    }
}

TEST(Shift, NonFiniteOffsets) {
  const Kovo<float> src = ramp(4, 3, 2, 2);
  const float nan_f = std::numeric_limits<float>::quiet_NaN(), inf_f = std::numeric_limits<float>::infinity();
  for (unsigned int boundary = 0; boundary < 4; ++boundary) {
    // A NaN offset counts as 0 when the axes are chosen.
    const kovo::boundary rule = kovo::boundary_of_code(boundary);
    EXPECT_EQ(values(src.get_shift(1, nan_f, 0, 0, rule)), values(src.get_shift(1, 0, 0, 0, rule)));
    // 3e9 is finite but above the largest 32-bit int, so it tests the conversion to whole
    // positions separately from the infinities.
    for (const float bad : { nan_f, inf_f, -inf_f, 3e9f })
      for (int axis = 0; axis < 4; ++axis) {
        // The half offset on x keeps a fractional shift in play while another axis gets the bad
        // value; on axis 0 the bad value replaces it.
        float d[4] = { 0.5f, 0, 0, 0 };
        d[axis] = bad;
        const Kovo<float> res = src.get_shift(d[0], d[1], d[2], d[3], kovo::boundary_of_code(boundary));
        ASSERT_EQ(res.size(), src.size());
        // Only the size and finiteness are checked, with no particular values expected for these
        // offsets.
        for (const float v : res) ASSERT_TRUE(std::isfinite(v)) << bad << " on axis " << axis;
      }
  }
}

} // namespace

} // namespace shift_test
