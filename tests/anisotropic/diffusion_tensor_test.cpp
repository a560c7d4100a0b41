// Diffusion tensors built from the image's structure, against tensors
// worked out by hand for images whose structure tensors are diagonal, and
// the parametric smoothing that uses them.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "tests/anisotropic/anisotropic_test_util.h"

namespace diffusion_tensor_test {

namespace {

using namespace anisotropic_test;

// The tensor at (x, y, z) of a field.
std::vector<double> tensor_at(const Kovo<float> &field, unsigned int x, unsigned int y, unsigned int z = 0) {
  std::vector<double> t;
  for (unsigned int c = 0; c < field.spectrum; ++c) t.push_back(field(x, y, z, c));
  return t;
}

void expect_tensor(const std::vector<double> &got, const std::vector<double> &expected, double tolerance) {
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], expected[k], tolerance) << "channel " << k;
}

TEST(DiffusionTensors, FlatImagesGiveTheIdentity) {
  struct Case {
    unsigned int w, h, d, s;
    std::vector<double> identity;
  };
  for (const Case &c : { Case{ 6, 5, 1, 3, { 1, 0, 1 } }, Case{ 4, 3, 3, 2, { 1, 0, 0, 1, 0, 1 } } }) {
    Kovo<float> field(c.w, c.h, c.d, c.s, 7.5f);
    field.diffusion_tensor_field(0.7f, 0.3f, 0.6f, 1.1f, true);
    ASSERT_EQ(field.width, c.w);
    ASSERT_EQ(field.height, c.h);
    ASSERT_EQ(field.depth, c.d);
    ASSERT_EQ(field.spectrum, (unsigned int)c.identity.size());
    for (unsigned int z = 0; z < c.d; ++z)
      for (unsigned int y = 0; y < c.h; ++y)
        for (unsigned int x = 0; x < c.w; ++x) expect_tensor(tensor_at(field, x, y, z), c.identity, 0);
  }
}

// Channel 0 = 2x, channel 1 = y: normalised jointly to 0..255 (times
// 255 / 8), the centred derivatives inside are 63.75 along x in channel 0
// and 31.875 along y in channel 1, so the structure tensor is
// diag(63.75^2, 31.875^2[, 0]).
Kovo<float> two_ramps(unsigned int d) {
  Kovo<float> img(5, 5, d, 2);
  for (unsigned int z = 0; z < d; ++z)
    for (unsigned int y = 0; y < 5; ++y)
      for (unsigned int x = 0; x < 5; ++x) {
        img(x, y, z, 0) = 2.f * (float)x;
        img(x, y, z, 1) = (float)y;
      }
  return img;
}

TEST(DiffusionTensors, WeakCoefficientGoesAcrossIn2dAndToTheWeakestDirectionIn3d) {
  const double s = 1 + 63.75 * 63.75 + 31.875 * 31.875;
  struct Case {
    float anisotropy;
    bool is_sqrt;
  };
  for (const Case c : { Case{ 0.5f, true }, Case{ 0.5f, false }, Case{ 0.2f, true } }) {
    SCOPED_TRACE(testing::Message() << c.anisotropy << " " << c.is_sqrt);
    const double p1 = 0.7 * (c.is_sqrt ? 0.5 : 1), p2 = p1 / (1 + std::pow(2.0, -23) - c.anisotropy);
    const double g1 = std::pow(s, -p1), g2 = std::pow(s, -p2);
    Kovo<float> flat = two_ramps(1), volume = two_ramps(5);
    flat.diffusion_tensor_field(0.7f, c.anisotropy, 0, 0, c.is_sqrt);
    volume.diffusion_tensor_field(0.7f, c.anisotropy, 0, 0, c.is_sqrt);
    // 2-D: g2 along x (strongest variation), g1 along y.
    expect_tensor(tensor_at(flat, 2, 2), { g2, 0, g1 }, 1e-4 * g1);
    // 3-D: g1 along x and y, g2 along z (weakest variation).
    expect_tensor(tensor_at(volume, 2, 2, 2), { g1, 0, 0, g1, 0, g2 }, 1e-4 * g1);
  }
}

TEST(DiffusionTensors, AnisotropyLimitsAtAnEdge) {
  // A step from 0 to 10 between x = 3 and x = 4: normalised to 0 and 255,
  // the centred derivative there is 127.5, the tensor diag(127.5^2, 0).
  Kovo<float> img(8, 4, 1, 1, 0.0f);
  for (unsigned int y = 0; y < 4; ++y)
    for (unsigned int x = 4; x < 8; ++x) img(x, y) = 10;
  const double s = 1 + 127.5 * 127.5, g1 = std::pow(s, -0.35);
  // Anisotropy 1: nothing across the edge.
  Kovo<float> sharp(img, false);
  sharp.diffusion_tensor_field(0.7f, 1, 0, 0, true);
  for (const unsigned int x : { 3U, 4U }) expect_tensor(tensor_at(sharp, x, 1), { 0, 0, g1 }, 1e-5);
  expect_tensor(tensor_at(sharp, 0, 1), { 1, 0, 1 }, 0);
  expect_tensor(tensor_at(sharp, 7, 2), { 1, 0, 1 }, 0);
  // Anisotropy 0: both directions alike.
  Kovo<float> even(img, false);
  even.diffusion_tensor_field(0.7f, 0, 0, 0, true);
  for (const unsigned int x : { 3U, 4U }) expect_tensor(tensor_at(even, x, 1), { g1, 0, g1 }, 1e-5);
}

TEST(DiffusionTensors, EigenvaluesBetweenZeroAndOne) {
  const Kovo<float> img = random_image(20, 16, 1, 3, 21);
  struct Case {
    float sharpness, anisotropy;
    double identity_tolerance;  // > 0: the field is this close to the identity
  };
  for (const Case c : { Case{ 0.7f, 0.3f, 0 }, Case{ 2, 0.9f, 0 }, Case{ 0, 0.3f, 1e-3 } }) {
    SCOPED_TRACE(testing::Message() << c.sharpness << " " << c.anisotropy);
    Kovo<float> field(img, false);
    field.diffusion_tensor_field(c.sharpness, c.anisotropy, 0.6f, 1.1f, true);
    for (unsigned int y = 0; y < field.height; ++y)
      for (unsigned int x = 0; x < field.width; ++x) {
        const double a = field(x, y, 0, 0), b = field(x, y, 0, 1), d = field(x, y, 0, 2);
        const double mean = (a + d) / 2, r = std::sqrt((a - d) * (a - d) / 4 + b * b);
        EXPECT_GE(mean - r, -1e-6);
        EXPECT_LE(mean + r, 1 + 1e-6);
        if (c.identity_tolerance > 0) {
          EXPECT_NEAR(a, 1, c.identity_tolerance);
          EXPECT_NEAR(b, 0, c.identity_tolerance);
          EXPECT_NEAR(d, 1, c.identity_tolerance);
        }
      }
  }
}

TEST(DiffusionTensors, ParametricSmoothingUsesTheImagesOwnField) {
  const Kovo<float> img = random_image(20, 10, 1, 2, 22);
  // Percentages of the largest size 20 (in single precision, as the
  // library computes them): alpha 10% is 2, sigma 5% is 1.
  const float alpha = -10 * -0.01f * 20, sigma = -5 * -0.01f * 20;
  for (const unsigned int interpolation : { 1U, 3U }) {
    SCOPED_TRACE(interpolation);
    Kovo<float> res(img, false), field(img, false), expected(img, false);
    res.blur_anisotropic(60, 0.6f, 0.4f, -10, -5, 0.8f, 30, 2, interpolation, false);
    field.diffusion_tensor_field(0.6f, 0.4f, alpha, sigma, interpolation != 3);
    expected.blur_anisotropic(field, 60, 0.8f, 30, 2, interpolation, false);
    EXPECT_TRUE(near_images(res, expected, 0));
    EXPECT_FALSE(near_images(res, img, 0.01));
  }
  // An empty image: its empty field is refused.
  Kovo<float> empty;
  EXPECT_EQ(thrown_message([&] { empty.blur_anisotropic(3.f, 0.7f, 0.3f, 0.6f, 1.1f); }),
            instance_part(empty) + "blur_anisotropic(): Invalid specified diffusion tensor field (0,0,0,0,(nil)).");
}

TEST(DiffusionTensors, ParametricSmoothingOfAVolume) {
  const Kovo<float> img = random_image(6, 5, 4, 1, 23);
  Kovo<float> res(img, false);
  res.blur_anisotropic(60, 0.7f, 0.3f, 0.6f, 1.1f, 0.8f, 45, 2, 0, true);
  EXPECT_TRUE(changed_within_range(res, img));
}

} // namespace

} // namespace diffusion_tensor_test
