// Structure tensors and second derivatives: ramps and small images worked
// out by hand, a direct per-pixel evaluation of the tensor formulas on
// random 2-D and 3-D images, the sum over channels, the default pairs of
// the Hessian and its messages.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/filter/clamped_value.h"
#include "tests/filter/filter_test_util.h"

namespace tensor_hessian_test {

namespace {

using namespace filter_test;
using pointwise_test::CapturedOutput;
using pointwise_test::same_values;
using kovo_library::KovoList;

// The tensor field as its formulas define it, accumulated channel by channel.
template<typename T>
Kovo<T> reference_tensors(const Kovo<T> &img, bool is_fwbw) {
  // Depth alone decides the layout: 4x1x2 still gives six channels, although its y differences are
  // zero.
  const bool is_3d = img.depth >= 2;
  Kovo<T> res(img.width, img.height, img.depth, is_3d ? 6 : 3, (T)0);
  // Signed coordinates are needed because x + dx reaches -1 at the border; an unsigned index would
  // wrap to a huge value before clamped could bring it back.
  for (long c = 0; c < (long)img.spectrum; ++c)
    for (long z = 0; z < (long)img.depth; ++z)
      for (long y = 0; y < (long)img.height; ++y)
        for (long x = 0; x < (long)img.width; ++x) {
          auto I = [&](long dx, long dy, long dz) { return clamped(img, x + dx, y + dy, z + dz, c); };
          std::vector<T> t;
          if (!is_fwbw) {
            const T ix = (T)0.5 * (I(1, 0, 0) - I(-1, 0, 0)), iy = (T)0.5 * (I(0, 1, 0) - I(0, -1, 0)),
                    iz = (T)0.5 * (I(0, 0, 1) - I(0, 0, -1));
            t = is_3d ? std::vector<T>{ ix * ix, ix * iy, ix * iz, iy * iy, iy * iz, iz * iz }
                      : std::vector<T>{ ix * ix, ix * iy, iy * iy };
          } else {
            // The forward/backward scheme averages the squares of the two one-sided differences.
            // At the first pixel of a ramp of slope 1 the backward one is 0 and the forward one 1,
            // giving 0.5; the centred scheme squares half their sum and gives 0.25 there.
            auto diag = [&](T b, T f) { return (b * b + f * f) * (T)0.5; };
            const T v = I(0, 0, 0);
            const T xx = diag(v - I(-1, 0, 0), I(1, 0, 0) - v), yy = diag(v - I(0, -1, 0), I(0, 1, 0) - v),
                    zz = diag(v - I(0, 0, -1), I(0, 0, 1) - v);
            const T dx = I(1, 0, 0) - I(-1, 0, 0), dy = I(0, 1, 0) - I(0, -1, 0), dz = I(0, 0, 1) - I(0, 0, -1);
            // The mixed terms are the same centred products as in the other scheme, since 0.25 is
            // 0.5 * 0.5; just the diagonal entries differ. The channel order is xx, xy, xz, yy,
            // yz, zz, or xx, xy, yy in 2-D.
            t = is_3d ? std::vector<T>{ xx, dx * dy * (T)0.25, dx * dz * (T)0.25, yy, dy * dz * (T)0.25, zz }
                      : std::vector<T>{ xx, dx * dy * (T)0.25, yy };
          }
          for (unsigned int k = 0; k < t.size(); ++k) res((unsigned int)x, (unsigned int)y, (unsigned int)z, k) += t[k];
        }
  return res;
}

template<typename T>
void expect_tensors_match_reference() {
  const unsigned int sizes[][4] = { { 7, 5, 1, 1 }, { 6, 4, 3, 2 }, { 1, 5, 1, 3 }, { 4, 1, 2, 1 }, { 9, 1, 1, 1 } };
  for (const auto &s : sizes)
    for (const bool is_fwbw : { false, true }) {
      SCOPED_TRACE(testing::Message() << s[0] << "x" << s[1] << "x" << s[2] << "x" << s[3] << " fwbw " << is_fwbw);
      const Kovo<T> img = random_image<T>(s[0], s[1], s[2], s[3], s[0] + 3 * s[2]);
      // The tolerance is 0, so the reference has to do its arithmetic in T and in the same order
      // as the filter. Rewriting a formula in an equivalent form can break this through rounding
      // alone.
      EXPECT_TRUE(near_images(img.get_structure_tensor_field(is_fwbw), reference_tensors(img, is_fwbw), 0));
    }
}

TEST(StructureTensors, MatchTheirFormulas) {
  expect_tensors_match_reference<float>();
  expect_tensors_match_reference<double>();
}

TEST(StructureTensors, RampUnderBothSchemes) {
  Kovo<float> ramp(5, 3);
  for (unsigned int y = 0; y < 3; ++y)
    for (unsigned int x = 0; x < 5; ++x) ramp(x, y) = (float)x;
  const Kovo<float> centred = ramp.get_structure_tensor_field(false), fwbw = ramp.get_structure_tensor_field(true);
  ASSERT_EQ(centred.spectrum, 3U);
  for (unsigned int y = 0; y < 3; ++y) {
    EXPECT_TRUE(same_values(centred.get_shared_row(y, 0, 0), { 0.25, 1, 1, 1, 0.25 }));
    EXPECT_TRUE(same_values(fwbw.get_shared_row(y, 0, 0), { 0.5, 1, 1, 1, 0.5 }));
    // The ramp does not vary along y, so the xy and yy channels are zero even in the clamped first
    // and last rows.
    for (unsigned int c = 1; c < 3; ++c) {
      EXPECT_TRUE(same_values(centred.get_shared_row(y, 0, c), std::vector<double>(5, 0)));
      EXPECT_TRUE(same_values(fwbw.get_shared_row(y, 0, c), std::vector<double>(5, 0)));
    }
  }
}

TEST(StructureTensors, ChannelsAreSummedAndDepthChoosesTheLayout) {
  const Kovo<float> colour = random_image(6, 5, 1, 3, 9);
  for (const bool is_fwbw : { false, true }) {
    Kovo<float> sum = colour.get_shared_channel(0).get_structure_tensor_field(is_fwbw);
    for (unsigned int c = 1; c < 3; ++c) {
      const Kovo<float> t = colour.get_shared_channel(c).get_structure_tensor_field(is_fwbw);
      // Adding the per-channel fields in channel order repeats the accumulation of a colour image
      // step by step, which is why the comparison below can use tolerance 0.
      for (std::size_t k = 0; k < sum.size(); ++k) sum[k] += t[k];
    }
    EXPECT_TRUE(near_images(colour.get_structure_tensor_field(is_fwbw), sum, 0));
  }
  const Kovo<float> volume = random_image(3, 3, 2, 2).get_structure_tensor_field(false);
  EXPECT_EQ(volume.spectrum, 6U);
  EXPECT_EQ(volume.depth, 2U);
  EXPECT_EQ(random_image(3, 3, 1, 5).get_structure_tensor_field(true).spectrum, 3U);
  EXPECT_TRUE(Kovo<float>().get_structure_tensor_field(true).is_empty());
  EXPECT_TRUE(Kovo<double>().get_structure_tensor_field(false).is_empty());
}

// ---- Hessian ----

TEST(Hessian, SecondAndMixedDerivatives) {
  // Along one axis, with the ends clamped: I(a+1) - I(a) first, I(a-1) - I(a) last.
  EXPECT_TRUE(same_values(image({ 0, 1, 4, 9 }).get_hessian("xx")[0], { 1, 2, 2, -5 }));
  // Turning the same values along y and z must not change the result: 0 + 4 - 2 * 1 = 2 and 1 + 9
  // - 2 * 4 = 2 inside, 4 - 9 = -5 at the last value.
  EXPECT_TRUE(same_values(image({ 0, 1, 4, 9 }, 1, 4).get_hessian("yy")[0], { 1, 2, 2, -5 }));
  EXPECT_TRUE(same_values(image({ 0, 1, 4, 9 }, 1, 1, 4).get_hessian("zz")[0], { 1, 2, 2, -5 }));
  // I(x, y) = x * y on 3x3: the mixed difference over 4 is 1 inside; at a
  // corner the clamped neighbours give (I(0,0) + I(1,1) - I(0,1) - I(1,0)) / 4.
  const Kovo<float> xy = image({ 0, 0, 0, 0, 1, 2, 0, 2, 4 }, 3, 3);
  // Mid-edge values have one clamped axis: at (1, 0) the difference is (I(0,0) + I(2,1) - I(0,1) -
  // I(2,0)) / 4 = (0 + 2 - 0 - 0) / 4 = 0.5.
  const std::vector<double> mixed = { 0.25, 0.5, 0.25, 0.5, 1, 0.5, 0.25, 0.5, 0.25 };
  EXPECT_TRUE(same_values(xy.get_hessian("xy")[0], mixed));
  EXPECT_TRUE(same_values(xy.get_hessian("yx")[0], mixed));
  // Mixed x-z on a volume I(x, z) = x * z, two channels.
  Kovo<double> xz(3, 2, 3, 2);
  for (unsigned int c = 0; c < 2; ++c)
    for (unsigned int z = 0; z < 3; ++z)
      for (unsigned int y = 0; y < 2; ++y)
        for (unsigned int x = 0; x < 3; ++x) xz(x, y, z, c) = (double)(x * z) * (c + 1);
  const Kovo<double> h = xz.get_hessian("zx")[0];
  EXPECT_EQ(h(1, 0, 1, 0), 1.0);
  EXPECT_EQ(h(1, 1, 1, 1), 2.0);
  EXPECT_EQ(h(0, 0, 0, 0), 0.25);
  // The far corner sees the products 4, 1, 2 and 2, so (4 + 1 - 2 - 2) / 4 = 0.25, doubled by the
  // factor c + 1 of the second channel.
  EXPECT_EQ(h(2, 1, 2, 1), 0.5);
  // A pair naming an axis of size 1 gives zeros.
  EXPECT_TRUE(same_values(image({ 0, 1, 4, 9 }).get_hessian("xy")[0], { 0, 0, 0, 0 }));
}

TEST(Hessian, DefaultPairs) {
  struct Case {
    unsigned int w, h, d;
    std::vector<std::string> pairs;
  };
  // A pair is listed when both its axes have more than one value, so 4x1x3 skips y and a single
  // pixel gets an empty list. The order, xx first and zz last, is part of what is checked.
  const Case cases[] = {
    { 5, 1, 1, { "xx" } },
    { 1, 5, 1, { "yy" } },
    { 4, 3, 1, { "xx", "xy", "yy" } },
    { 4, 3, 2, { "xx", "xy", "xz", "yy", "yz", "zz" } },
    { 4, 1, 3, { "xx", "xz", "zz" } },
    { 1, 1, 1, {} },
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << "x" << c.d);
    const Kovo<float> img = random_image(c.w, c.h, c.d, 2, c.w + c.h);
    const KovoList<float> got = img.get_hessian(nullptr);
    ASSERT_EQ(got.size, c.pairs.size());
    for (unsigned int k = 0; k < got.size; ++k)
      EXPECT_TRUE(near_images(got[k], img.get_hessian(c.pairs[k].c_str())[0], 0)) << c.pairs[k];
  }
}

TEST(Hessian, InvalidAxes) {
  const Kovo<float> img = random_image(4, 3);
  CapturedOutput quiet(0);
  EXPECT_EQ(thrown_message([&] { img.get_hessian("xyy"); }),
            instance_part(img) + "get_hessian(): Invalid specified axes 'xyy'.");
  // c selects the channels in the recursive filters but is no spatial axis, so the Hessian rejects
  // it.
  EXPECT_EQ(thrown_message([&] { img.get_hessian("xc"); }),
            instance_part(img) + "get_hessian(): Invalid specified axes 'xc'.");
  EXPECT_EQ(img.get_hessian("").size, 0U);
}

} // namespace

} // namespace tensor_hessian_test
