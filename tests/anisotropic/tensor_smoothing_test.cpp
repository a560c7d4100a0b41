// Smoothing along a given tensor field: the field check, the early
// returns, the iterated mode against second differences worked out by
// hand, the curve mode on curves that can be followed by hand, the fan of
// directions, the abort polls, and the guards against loops that never end.
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "library/filter/anisotropic.h"
#include "tests/anisotropic/anisotropic_test_util.h"

namespace tensor_smoothing_test {

namespace {

using namespace anisotropic_test;
namespace an = kovo_library::kovo::filter::anisotropic;

// ---- Field check and early returns ----

TEST(TensorSmoothing, FieldOfAnotherShapeIsRefusedFirst) {
  const Kovo<float> img = random_image(6, 5, 1, 2, 3);
  struct Case {
    const char *what;
    Kovo<float> field;
  };
  const Case cases[] = {
    { "4 channels", Kovo<float>(6, 5, 1, 4, 0.0f) },
    { "1 channel", Kovo<float>(6, 5, 1, 1, 0.0f) },
    { "other width", identity_2d(5, 5) },
    { "other height", identity_2d(6, 4) },
    { "other depth", identity_3d(6, 5, 2) },
    { "empty", Kovo<float>() },
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    for (const float da : { 30.f, 0.f }) {
      Kovo<float> changed(img, false);
      const std::string expected =
        instance_part(changed) +
        kovo_library::kovo::format("blur_anisotropic(): Invalid specified diffusion tensor field (%u,%u,%u,%u,%p).",
                                   c.field.width, c.field.height, c.field.depth, c.field.spectrum,
                                   (const void *)c.field.data);
      EXPECT_EQ(thrown_message([&] { changed.blur_anisotropic(c.field, 3, 0.8f, da); }), expected);
      EXPECT_TRUE(near_images(changed, img, 0));
    }
  }
  // An empty image with an empty field fails as well (no channel count).
  Kovo<float> empty;
  EXPECT_EQ(thrown_message([&] { empty.blur_anisotropic(Kovo<float>(), 3); }),
            instance_part(empty) + "blur_anisotropic(): Invalid specified diffusion tensor field (0,0,0,0,(nil)).");
}

TEST(TensorSmoothing, NegativeOrNanStepChangesNothing) {
  const Kovo<float> img = random_image(7, 6, 1, 3, 4), field = identity_2d(7, 6);
  for (const float dl : { -1.f, NAN }) {
    for (const float da : { 30.f, 0.f }) {
      Kovo<float> res(img, false);
      res.blur_anisotropic(field, 5, dl, da);
      EXPECT_TRUE(near_images(res, img, 0)) << dl << " " << da;
    }
  }
}

// ---- Iterated mode ----

struct IteratedCase {
  const char *what;
  Kovo<float> img, field;
  float amplitude, dl;
  std::vector<double> expected;
};

TEST(TensorSmoothing, IteratedStepsAreScaledSecondDifferences) {
  // Spot of 1 at the centre of 5x5: the Laplacian is -4 there and 1 at the
  // four neighbours; scaled so that the largest magnitude is dl = 1.
  std::vector<double> laplacian(25, 0.0);
  laplacian[12] = 0;
  for (const int k : { 7, 11, 13, 17 }) laplacian[k] = 0.25;
  // Only xy: velocity 2 ixy, +-1/2 on the diagonal neighbours, scaled to dl = 1.
  std::vector<double> mixed(25, 0.0);
  mixed[12] = 1;
  mixed[6] = mixed[18] = 1;
  mixed[8] = mixed[16] = -1;
  // 3-D identity on a 3x3x3 spot: -6 at the centre, 1 at the six faces;
  // dl = 3 gives -3 and 0.5. No clamping in this mode.
  std::vector<double> faces(27, 0.0);
  faces[13] = -2;
  for (const int k : { 4, 10, 12, 14, 16, 22 }) faces[k] = 0.5;
  // 3-D with xz only: 2 ixz, +-1/2 at (0,1,0), (2,1,2) and (2,1,0), (0,1,2).
  std::vector<double> xz(27, 0.0);
  xz[13] = 1;
  xz[3] = xz[23] = 1;
  xz[5] = xz[21] = -1;
  const IteratedCase cases[] = {
    { "identity", spot(5, 5, 1, 2, 2), identity_2d(5, 5), 1, 1, laplacian },
    { "xy only", spot(5, 5, 1, 2, 2), constant_field(5, 5, 1, { 0, 1, 0 }), 1, 1, mixed },
    // Clamped neighbours: the first value is its own left neighbour.
    { "row", image({ 0, 0, 1 }), identity_2d(3, 1), 1, 0.5f, { 0, 0.5, 0.5 } },
    { "3-D identity", spot(3, 3, 3, 1, 1, 1), identity_3d(3, 3, 3), 1, 3, faces },
    { "3-D xz", spot(3, 3, 3, 1, 1, 1), constant_field(3, 3, 3, { 0, 0, 1, 0, 0, 0 }), 1, 1, xz },
    // A 6-channel field on a flat image: the z differences are 0.
    { "6 channels, depth 1", spot(5, 5, 1, 2, 2), identity_3d(5, 5, 1), 1, 1, laplacian },
    // Amplitude 0.4 rounds to no iteration; dl 0 adds zeros.
    { "no iteration", spot(5, 5, 1, 2, 2), identity_2d(5, 5), 0.4f, 1, values_of(spot(5, 5, 1, 2, 2)) },
    { "dl 0", spot(5, 5, 1, 2, 2), identity_2d(5, 5), 3, 0, values_of(spot(5, 5, 1, 2, 2)) },
  };
  for (const IteratedCase &c : cases) {
    SCOPED_TRACE(c.what);
    Kovo<float> res(c.img, false);
    res.blur_anisotropic(c.field, c.amplitude, c.dl, 0);
    EXPECT_TRUE(near_values(res, c.expected, 1e-6));
  }
}

TEST(TensorSmoothing, IterationCountRoundsHalfUp) {
  const Kovo<float> img = random_image(9, 8, 1, 2, 5), field = constant_field(9, 8, 1, { 1, 0.3f, 0.5f });
  const auto repeated = [&](int n) {
    Kovo<float> res(img, false);
    for (int k = 0; k < n; ++k) res.blur_anisotropic(field, 1, 0.7f, 0);
    return res;
  };
  struct Case {
    float amplitude;
    int iterations;
  };
  // -25 is 25% of the largest size 9: 2.25, so 2 iterations.
  for (const Case c : { Case{ 2.4f, 2 }, Case{ 2.5f, 3 }, Case{ 0.5f, 1 }, Case{ -25, 2 } }) {
    Kovo<float> res(img, false);
    res.blur_anisotropic(field, c.amplitude, 0.7f, 0);
    EXPECT_TRUE(near_images(res, repeated(c.iterations), 0)) << c.amplitude;
  }
  // da not a number selects the iterated mode too.
  Kovo<float> res(img, false);
  res.blur_anisotropic(field, 2, 0.7f, NAN);
  EXPECT_TRUE(near_images(res, repeated(2), 0));
}

// ---- Curve mode ----

TEST(TensorSmoothing, CurvesAlongTheFieldAverageWhatTheyMeet) {
  // One direction (da 400: theta 180, so vx = -1 and vy a tiny negative
  // number), identity field, dl 1: each step goes one pixel to the left.
  // Amplitude 2 and precision 1 give curves of length 2: the samples at x
  // and x - 1. Row 0 ends after its first sample (y becomes negative);
  // the first column too (x becomes negative).
  const Kovo<float> img = image({ 0, 2, 4, 8, 0, 2, 4, 8, 0, 2, 4, 8 }, 4, 3), field = identity_2d(4, 3);
  for (const unsigned int interpolation : { 0U, 1U, 2U, 3U, 7U }) {
    SCOPED_TRACE(interpolation);
    Kovo<float> fast(img, false), gaussian(img, false);
    fast.blur_anisotropic(field, 2, 1, 400, 1, interpolation, true);
    EXPECT_TRUE(near_values(fast, { 0, 2, 4, 8, 0, 1, 3, 6, 0, 1, 3, 6 }, 1e-6));
    // Gaussian weights: 1 at l = 0, exp(-1/8) at l = 1 (sigma 2).
    gaussian.blur_anisotropic(field, 2, 1, 400, 1, interpolation, false);
    const double w = std::exp(-0.125);
    const auto mean = [&](double a, double b) { return (a + w * b) / (1 + w); };
    EXPECT_TRUE(near_values(gaussian, { 0, 2, 4, 8, 0, mean(2, 0), mean(4, 2), mean(8, 4), 0, mean(2, 0),
                                        mean(4, 2), mean(8, 4) },
                            1e-5));
  }
}

TEST(TensorSmoothing, CurveModeStaysInsideTheInputRange) {
  const Kovo<float> img = random_image(16, 12, 1, 3, 6);
  Kovo<float> field(img, false);
  field.diffusion_tensor_field(0.5f, 0.6f, 0.6f, 1.1f, true);
  for (const unsigned int interpolation : { 0U, 1U, 2U })
    for (const bool fast : { true, false }) {
      Kovo<float> res(img, false);
      res.blur_anisotropic(field, 100, 0.8f, 30, 2, interpolation, fast);
      EXPECT_TRUE(changed_within_range(res, img)) << interpolation << " " << fast;
    }
}

TEST(TensorSmoothing, RungeKuttaForEveryInterpolationAboveOne) {
  const Kovo<float> img = random_image(14, 11, 1, 2, 7);
  Kovo<float> field(img, false);
  field.diffusion_tensor_field(0.4f, 0.8f, 0.5f, 1.5f, true);
  Kovo<float> reference(img, false);
  reference.blur_anisotropic(field, 4, 0.6f, 45, 2, 2, false);
  EXPECT_FALSE(near_images(reference, img, 0.01));
  for (const unsigned int interpolation : { 3U, 7U, 1000U }) {
    Kovo<float> res(img, false);
    res.blur_anisotropic(field, 4, 0.6f, 45, 2, interpolation, false);
    EXPECT_TRUE(near_images(res, reference, 0)) << interpolation;
  }
}

TEST(TensorSmoothing, ConstantImagesAndZeroAmplitude) {
  const Kovo<float> constant(9, 7, 1, 2, 4.5f), field = constant_field(9, 7, 1, { 2, 0.5f, 1 });
  for (const float da : { 30.f, 0.f }) {
    Kovo<float> res(constant, false);
    res.blur_anisotropic(field, 5, 0.8f, da, 2, 1, false);
    EXPECT_TRUE(near_images(res, constant, 0)) << da;
  }
  // Amplitude 0 in curve mode: every curve is empty, each direction adds
  // the image itself.
  const Kovo<float> img = random_image(9, 7, 1, 2, 8);
  Kovo<float> res(img, false);
  res.blur_anisotropic(field, 0, 0.8f, 30, 2, 1, false);
  EXPECT_TRUE(near_images(res, img, 1e-6));
}

TEST(TensorSmoothing, ThreeChannelFieldOnAVolumeWorksSliceBySlice) {
  const Kovo<float> img = random_image(8, 7, 3, 2, 9);
  // A different field on every slice.
  Kovo<float> field(8, 7, 3, 3);
  for (unsigned int z = 0; z < 3; ++z)
    for (unsigned int y = 0; y < 7; ++y)
      for (unsigned int x = 0; x < 8; ++x) {
        field(x, y, z, 0) = 1.f + z;
        field(x, y, z, 1) = 0.3f * (float)z - 0.2f;
        field(x, y, z, 2) = 0.5f + 0.1f * (float)x;
      }
  struct Mode {
    float amplitude, da;
    unsigned int interpolation;
  };
  for (const Mode m : { Mode{ 3, 0, 0 }, Mode{ 3, 30, 0 }, Mode{ 3, 45, 1 }, Mode{ 3, 60, 2 } }) {
    SCOPED_TRACE(m.da);
    Kovo<float> res(img, false);
    res.blur_anisotropic(field, m.amplitude, 0.8f, m.da, 2, m.interpolation, false);
    for (unsigned int z = 0; z < 3; ++z) {
      Kovo<float> slice = slice_of(img, z);
      slice.blur_anisotropic(slice_of(field, z), m.amplitude, 0.8f, m.da, 2, m.interpolation, false);
      EXPECT_TRUE(near_images(slice_of(res, z), slice, 0)) << "slice " << z;
      EXPECT_FALSE(near_images(slice, slice_of(img, z), 0.01)) << "slice " << z;
    }
  }
}

// ---- Directions ----

TEST(TensorSmoothing, FanOfDirections) {
  const double pi = 3.141592653589793;
  struct Case {
    float da;
    bool is_3d;
    unsigned int count;
    double first_theta, last_theta;  // 2-D only
  };
  const Case cases[] = {
    { 30, false, 12, 0, 330 },
    { 25, false, 15, 5, 355 },
    { 400, false, 1, 180, 180 },
    { 30, true, 33, 0, 0 },
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.da << (c.is_3d ? " 3-D" : " 2-D"));
    std::vector<std::vector<float>> seen;
    const unsigned int n = an::for_each_direction(c.da, c.is_3d, [&](float vx, float vy, float vz) {
      seen.push_back({ vx, vy, vz });
    });
    EXPECT_EQ(n, c.count);
    ASSERT_EQ(seen.size(), c.count);
    if (c.is_3d) {
      // phi 0: 12 azimuths; 30: 11; 60: 6; 90 to 180: one each.
      std::vector<unsigned int> per_phi;
      float last_vz = 2;
      for (const auto &v : seen) {
        if (v[2] != last_vz) per_phi.push_back(0);
        ++per_phi.back();
        last_vz = v[2];
      }
      EXPECT_EQ(per_phi, (std::vector<unsigned int>{ 12, 11, 6, 1, 1, 1, 1 }));
      continue;
    }
    EXPECT_NEAR(seen.front()[0], std::cos(c.first_theta * pi / 180), 1e-6);
    EXPECT_NEAR(seen.front()[1], std::sin(c.first_theta * pi / 180), 1e-6);
    EXPECT_NEAR(seen.back()[0], std::cos(c.last_theta * pi / 180), 1e-6);
    EXPECT_NEAR(seen.back()[1], std::sin(c.last_theta * pi / 180), 1e-6);
  }
}

TEST(TensorSmoothing, AngleStepTooSmallToMoveEndsTheFan) {
  // Below half a unit in the last place of the angle the loop would repeat
  // one direction for ever.
  const unsigned int n = an::for_each_direction(1e-5f, false, [](float, float, float) {});
  EXPECT_GT(n, 1000000U);
  EXPECT_LT(n, 36000000U);
}

TEST(TensorSmoothing, StepTooSmallToLengthenTheCurveEndsIt) {
  // dl 0: no curve advances; each ends after its first sample.
  const Kovo<float> img = random_image(6, 5, 1, 1, 10), field = identity_2d(6, 5);
  Kovo<float> res(img, false);
  res.blur_anisotropic(field, 5, 0, 30, 2, 1, true);
  EXPECT_TRUE(near_images(res, img, 1e-6));
  // dl so small that l stops growing long before the curve's length.
  const Kovo<float> one = image({ 3 }), zero_field = constant_field(1, 1, 1, { 0, 0, 0 });
  Kovo<float> tiny(one, false);
  tiny.blur_anisotropic(zero_field, 50, 1e-30f, 400, 2, 0, true);
  EXPECT_TRUE(near_images(tiny, one, 0));
}

// ---- Abort ----

TEST(TensorSmoothing, RaisedAbortFlagLeavesTheImageUnchanged) {
  const Kovo<float> img = random_image(12, 10, 1, 2, 11), field = identity_2d(12, 10);
  for (const float da : { 30.f, 0.f }) {
    Kovo<float> res(img, false);
    with_abort_raised([&] { EXPECT_THROW(res.blur_anisotropic(field, 3, 0.8f, da), KovoAbortException); });
    EXPECT_TRUE(near_images(res, img, 0)) << da;
  }
  // With no iteration the final poll still throws.
  Kovo<float> res(img, false);
  with_abort_raised([&] { EXPECT_THROW(res.blur_anisotropic(field, 0, 0.8f, 0), KovoAbortException); });
}

// Raises the flag after `ms` milliseconds while f runs; true when f threw
// KovoAbortException.
template<typename F>
bool aborted_while_running(F f, int ms) {
  std::atomic<bool> flag(false);
  bool thrown = false;
  kovo_library::kovo::abort_flag_scope scope(&flag);
  std::thread raiser([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    flag = true;
  });
  try {
    f();
  } catch (const KovoAbortException &) {
    thrown = true;
  }
  raiser.join();
  return thrown;
}

TEST(TensorSmoothing, AbortDuringTheWork) {
  const Kovo<float> img = random_image(64, 64, 1, 1, 12), field = identity_2d(64, 64);
  // Iterated mode: the iterations done before the abort stay applied.
  Kovo<float> iterated(img, false);
  EXPECT_TRUE(aborted_while_running([&] { iterated.blur_anisotropic(field, 2e9f, 0.1f, 0); }, 30));
  EXPECT_FALSE(near_images(iterated, img, 1e-3));
  // Curve mode: curves of huge length; the image changes only at the end.
  Kovo<float> curves(img, false);
  EXPECT_TRUE(aborted_while_running([&] { curves.blur_anisotropic(field, 1e30f, 1e-3f, 30, 2, 0, true); }, 30));
  EXPECT_TRUE(near_images(curves, img, 0));
}

// ---- Double instance ----

TEST(TensorSmoothing, DoubleImagesBehaveAlike) {
  Kovo<double> img(5, 5, 1, 1, 0.0), field(5, 5, 1, 3, 0.0);
  img(2, 2) = 1;
  for (unsigned int y = 0; y < 5; ++y)
    for (unsigned int x = 0; x < 5; ++x) field(x, y, 0, 0) = field(x, y, 0, 2) = 1;
  img.blur_anisotropic(field, 1, 1, 0);
  EXPECT_DOUBLE_EQ(img(2, 2), 0);
  EXPECT_DOUBLE_EQ(img(1, 2), 0.25);
  EXPECT_DOUBLE_EQ(img(2, 3), 0.25);
}

} // namespace

} // namespace tensor_smoothing_test
