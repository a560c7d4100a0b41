// Patch inpainting: the search arithmetic (window sides and steps, the
// failure schedule, the relaxed source test), the blending's level table
// and quantization, the 2-D crops, the checks in their order, and whole
// fillings of periodic images whose hidden part is known independently.
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/filter/inpaint/inpaint_impl.h"
#include "library/kovo.h"
#include "tests/common/quiet_exceptions.h"

namespace patch_test {

namespace {

using kovo_library::Kovo;
using kovo_library::KovoArgumentException;
using kovo_library::KovoInstanceException;
using kovo_library::kovo::format;
using kovo_library::kovo::image_prefix;
namespace detail = kovo_library::inpaint_detail;

template<typename T> std::vector<T> values_of(const Kovo<T> &img) { return std::vector<T>(img.begin(), img.end()); }

template<typename E, typename F> std::string message_of(F f) {
  try {
    f();
  } catch (const E &e) {
    return e.what();
  }
  return "";
}

TEST(PatchSearch, WindowSidesAndSteps) {
  // One centre: the lookup size itself, whatever the factor.
  EXPECT_EQ(detail::search_window_size(21, 0.5f, 1), 21);
  EXPECT_EQ(detail::search_window_size(8, 0, 1), 8);
  // Two centres: ceil(21 * 0.5 / sqrt 2) = 8, made odd.
  EXPECT_EQ(detail::search_window_size(21, 0.5f, 2), 9);
  EXPECT_EQ(detail::search_window_size(21, 0, 2), 5);
  // ceil(22 * 0.5 / 1) = 11 stays odd; 4 centres of 22: ceil(5.5) = 6 -> 7;
  // at most 5 gives 5.
  EXPECT_EQ(detail::search_window_size(22, 0.5f, 4), 7);
  EXPECT_EQ(detail::search_window_size(22, 1, 4), 11);
  EXPECT_EQ(detail::search_window_size(10, 0.5f, 9), 5);
  EXPECT_EQ(detail::search_window_size(22, 1, 16), 7);  // 5.5 -> 6 -> 7
  // A huge factor stays a finite, odd side.
  EXPECT_GT(detail::search_window_size(10, std::numeric_limits<float>::infinity(), 2), 1LL << 32);
  // Steps: a positive increment always; a negative one only alone.
  EXPECT_EQ(detail::search_step(3, 1), 3);
  EXPECT_EQ(detail::search_step(3, 5), 3);
  EXPECT_EQ(detail::search_step(-3, 1), 3);
  EXPECT_EQ(detail::search_step(-3, 2), 1);
}

TEST(PatchSearch, FailureScheduleGrowsSwitchesAndGivesUp) {
  detail::search_schedule s(10);
  const struct {
    int failures;
    long long lookup;
    bool relaxed;
  } steps[] = { { 3, 10, false }, { 4, 15, false }, { 7, 15, false }, { 8, 22, false }, { 11, 22, false },
                { 12, 10, true },  { 16, 15, true },  { 20, 22, true },  { 23, 22, true } };
  int count = 0;
  for (const auto &step : steps) {
    while (count < step.failures) {
      ASSERT_TRUE(s.fail()) << "gave up after " << count + 1;
      ++count;
    }
    EXPECT_EQ(s.lookup, step.lookup) << count;
    EXPECT_EQ(s.is_relaxed, step.relaxed) << count;
  }
  EXPECT_FALSE(s.fail()) << "the 24th failure in a row gives up";
  // A success restarts the count and the lookup size, but keeps the mode.
  detail::search_schedule t(10);
  for (int k = 0; k < 16; ++k) ASSERT_TRUE(t.fail());
  EXPECT_EQ(t.lookup, 15);
  t.succeed();
  EXPECT_EQ(t.lookup, 10);
  EXPECT_TRUE(t.is_relaxed);
  for (int k = 0; k < 11; ++k) ASSERT_TRUE(t.fail()) << k;
  EXPECT_FALSE(t.fail());
  // A lookup size of 1 does not grow.
  detail::search_schedule one(1);
  for (int k = 0; k < 4; ++k) one.fail();
  EXPECT_EQ(one.lookup, 1);
}

TEST(PatchSearch, RelaxedSourcesLieInTheBoxAndAreKnown) {
  // Box (2,2)-(7,6): 6 x 5 pixels, all known but (6,5).
  const detail::work_box box{ 2, 2, 7, 6 };
  Kovo<unsigned char> known(6, 5, 1, 1, (unsigned char)1);
  known(4, 3) = 0;
  const detail::patch_geometry p3(3);
  EXPECT_TRUE(detail::relaxed_source_ok(known, box, p3, 3, 3));
  EXPECT_FALSE(detail::relaxed_source_ok(known, box, p3, 2, 3)) << "reaches x = 1, outside the box";
  EXPECT_FALSE(detail::relaxed_source_ok(known, box, p3, 7, 4)) << "reaches x = 8";
  EXPECT_FALSE(detail::relaxed_source_ok(known, box, p3, 4, 6)) << "reaches y = 7";
  EXPECT_FALSE(detail::relaxed_source_ok(known, box, p3, 5, 4)) << "covers the unknown (6,5)";
  EXPECT_TRUE(detail::relaxed_source_ok(known, box, p3, 3, 5));
  // Even sizes: p = 4 reaches 1 before and 2 after the point.
  const detail::patch_geometry p4(4);
  EXPECT_EQ(p4.a, 1U);
  EXPECT_EQ(p4.b, 2U);
  EXPECT_TRUE(detail::relaxed_source_ok(known, box, p4, 3, 3));
  EXPECT_FALSE(detail::relaxed_source_ok(known, box, p4, 6, 3)) << "reaches x = 8";
}

TEST(PatchBlending, LevelKernelSizes) {
  // Blend size 3 over 5 scales: level 1 skipped (3 < 5), 6/5 and 9/5 give
  // 1, 12/5 = 2 made odd and 15/5 give 3.
  const unsigned long long expected[] = { 0, 1, 1, 3, 3 };
  for (unsigned int l = 1; l <= 5; ++l) EXPECT_EQ(detail::blend_kernel_size(l, 3, 5), expected[l - 1]) << l;
  EXPECT_EQ(detail::blend_kernel_size(10, 5, 10), 5ULL);
  EXPECT_EQ(detail::blend_kernel_size(4, 4, 2), 9ULL);
  // No wrap of l * size in 32 bits.
  EXPECT_EQ(detail::blend_kernel_size(4294967294ULL, 4294967295ULL, 4294967294ULL), 4294967295ULL);
}

TEST(PatchBlending, Quantize) {
  Kovo<float> ramp(5, 1, 1, 1);
  for (unsigned int k = 0; k < 5; ++k) ramp(k) = (float)k;
  ramp.quantize(4);
  EXPECT_EQ(values_of(ramp), (std::vector<float>{ 0, 1, 2, 3, 3 }));
  Kovo<double> shifted(4, 1, 1, 1);
  const double v[] = { -1, 0.5, 2, 0.49 };
  for (unsigned int k = 0; k < 4; ++k) shifted(k) = v[k];
  shifted.quantize(2);  // (v + 1) * 2 / 3
  EXPECT_EQ(values_of(shifted), (std::vector<double>{ 0, 1, 1, 0 }));
  Kovo<float> constant(3, 2, 1, 1, 7.5f);
  constant.quantize(3);
  EXPECT_EQ(values_of(constant), std::vector<float>(6, 7.5f));
  Kovo<float> empty;
  EXPECT_NO_THROW(empty.quantize(3));
  EXPECT_EQ(message_of<KovoArgumentException>([&] { constant.quantize(0); }),
            image_prefix(constant) + "quantize(): Invalid quantization request with 0 values.");
  EXPECT_EQ(message_of<KovoArgumentException>([&] { empty.quantize(0); }),
            image_prefix(empty) + "quantize(): Invalid quantization request with 0 values.");
}

template<typename T> class Crop2d : public ::testing::Test {};
typedef ::testing::Types<unsigned char, float, double> crop_types;
TYPED_TEST_SUITE(Crop2d, crop_types);

TYPED_TEST(Crop2d, InsideConstantAndNearest) {
  // 3 x 2, two channels: value 10 c + 3 y + x.
  Kovo<TypeParam> src(3, 2, 1, 2);
  for (unsigned int c = 0; c < 2; ++c)
    for (unsigned int y = 0; y < 2; ++y)
      for (unsigned int x = 0; x < 3; ++x) src(x, y, 0, c) = (TypeParam)(10 * c + 3 * y + x);
  const Kovo<TypeParam> inside = Kovo<TypeParam>::get_crop_2d_boundary(src, 2, 1, 1, 0, 0);
  EXPECT_EQ(values_of(inside), (std::vector<TypeParam>{ 1, 2, 4, 5, 11, 12, 14, 15 }));
  for (const unsigned int fill : { 0U, 1U }) {
    const Kovo<TypeParam> c = Kovo<TypeParam>::get_crop_2d_boundary(src, -1, 1, 1, 2, fill);
    ASSERT_EQ(c.width, 3U);
    ASSERT_EQ(c.height, 2U);
    ASSERT_EQ(c.spectrum, 2U);
    const TypeParam f = (TypeParam)fill;
    EXPECT_EQ(values_of(c), (std::vector<TypeParam>{ f, 3, 4, f, f, f, f, 13, 14, f, f, f }));
  }
  const Kovo<TypeParam> wholly_outside = Kovo<TypeParam>::get_crop_2d_boundary(src, 5, 5, 6, 5, 1);
  EXPECT_EQ(values_of(wholly_outside), std::vector<TypeParam>(4, (TypeParam)1));
}

TEST(Crop2dNearest, ClampedCoordinates) {
  Kovo<float> src(3, 2, 1, 1);
  for (unsigned int k = 0; k < 6; ++k) src(k) = (float)k;
  const Kovo<float> c = Kovo<float>::get_crop_2d_boundary(src, -1, -1, 3, 2, 2);
  EXPECT_EQ(values_of(c), (std::vector<float>{ 0, 0, 1, 2, 2, 0, 0, 1, 2, 2, 3, 3, 4, 5, 5, 3, 3, 4, 5, 5 }));
}

// Vertical stripes of period 3 (values 1, 5, 9 times c + 1 in channel c):
// every phase has its own values, so a patch that matches the known
// pixels exactly holds the hidden ones exactly.
Kovo<float> stripes(unsigned int w, unsigned int h, unsigned int s) {
  Kovo<float> img(w, h, 1, s);
  for (unsigned int c = 0; c < s; ++c)
    for (unsigned int y = 0; y < h; ++y)
      for (unsigned int x = 0; x < w; ++x) img(x, y, 0, c) = (float)(1 + 4 * (x % 3)) * (float)(c + 1);
  return img;
}

Kovo<float> square_mask(unsigned int w, unsigned int h, unsigned int x0, unsigned int y0, unsigned int side) {
  Kovo<float> mask(w, h, 1, 1, 0.0f);
  for (unsigned int y = y0; y < y0 + side; ++y)
    for (unsigned int x = x0; x < x0 + side; ++x) mask(x, y) = 1;
  return mask;
}

TEST(PatchInpainting, PeriodicImagesAreFilledBack) {
  const Kovo<float> truth = stripes(40, 30, 3), mask = square_mask(40, 30, 15, 10, 8);
  Kovo<float> hidden(truth, false);
  for (unsigned int c = 0; c < 3; ++c)
    for (unsigned int y = 10; y < 18; ++y)
      for (unsigned int x = 15; x < 23; ++x) hidden(x, y, 0, c) = -100;
  // Without blending, exact copies.
  for (const unsigned int p : { 5U, 4U, 7U }) {
    Kovo<float> img(hidden, false);
    img.inpaint_patch(mask, p, 22, 0.5f, 1, 0);
    EXPECT_EQ(values_of(img), values_of(truth)) << "patch size " << p;
  }
  // Blending averages copies that all agree, and known pixels with
  // themselves.
  for (const bool is_outer : { false, true }) {
    Kovo<float> img(hidden, false);
    img.inpaint_patch(mask, 5, 22, 0.5f, 1, 5, 0, 0.05f, 10, is_outer);
    for (std::size_t k = 0; k < img.size(); ++k) ASSERT_NEAR(img[k], truth[k], 1e-4) << k << " outer " << is_outer;
  }
}

TEST(PatchInpainting, KnownPixelsStayWithoutOuterBlending) {
  // A noisy image: copies do not match, so blending changes the filled
  // pixels; the known ones stay exactly as they were.
  Kovo<float> img(32, 32, 1, 2);
  unsigned int s = 12345;
  for (float &v : img) {
    s = s * 1103515245U + 12345U;
    v = (float)((s >> 16) % 256);
  }
  const Kovo<float> mask = square_mask(32, 32, 12, 12, 7), before(img, false);
  Kovo<float> unblended(img, false);
  unblended.inpaint_patch(mask, 5, 22, 0.5f, 1, 0);
  img.inpaint_patch(mask, 5, 22, 0.5f, 1, 7, 0.2f, 0.05f, 4, false);
  bool blended = false;
  for (unsigned int c = 0; c < 2; ++c)
    for (unsigned int y = 0; y < 32; ++y)
      for (unsigned int x = 0; x < 32; ++x) {
        if (mask(x, y) == 0) ASSERT_EQ(img(x, y, 0, c), before(x, y, 0, c)) << x << "," << y;
        else blended = blended || img(x, y, 0, c) != unblended(x, y, 0, c);
      }
  EXPECT_TRUE(blended) << "the filled pixels were blended";
  // Kernels of size 1: each target point gets back its own copied value,
  // every other pixel keeps its value, around the region too.
  Kovo<float> ones(before, false);
  ones.inpaint_patch(mask, 5, 22, 0.5f, 1, 1, 0, 0.05f, 1, true);
  EXPECT_EQ(values_of(ones), values_of(unblended));
}

TEST(PatchInpainting, NothingToDo) {
  Kovo<float> img = stripes(12, 10, 2);
  const std::vector<float> before = values_of(img);
  // No non-zero value in the mask's first channel (a NaN counts as zero).
  Kovo<float> second_channel(12, 10, 1, 2, 0.0f);
  second_channel.get_shared_channel(1).fill(1);
  const Kovo<float> masks[] = { Kovo<float>(12, 10, 1, 1, 0.0f), second_channel,
                                Kovo<float>(12, 10, 1, 1, std::numeric_limits<float>::quiet_NaN()),
                                // The whole image: no border point.
                                Kovo<float>(12, 10, 1, 1, 1.0f) };
  for (const Kovo<float> &mask : masks) {
    img.inpaint_patch(mask, 3, 22, 0.5f, 1, 5, 0, 0.05f, 10, true);
    EXPECT_EQ(values_of(img), before);
  }
  // Narrower or shorter than the patch: no candidate at all.
  const Kovo<float> hole = square_mask(12, 10, 5, 4, 2);
  for (const unsigned int p : { 11U, 13U }) {
    img.inpaint_patch(hole, p, 22, 0.5f, 1, 5, 0, 0.05f, 10, true);
    EXPECT_EQ(values_of(img), before) << p;
  }
  // Empty image and mask.
  Kovo<double> empty;
  EXPECT_NO_THROW(empty.inpaint_patch(Kovo<double>()));
}

TEST(PatchInpainting, ChecksInTheirOrder) {
  Kovo<float> img(6, 5, 1, 3, 1.0f), volume(6, 5, 2, 1, 1.0f);
  const Kovo<float> mask(6, 5, 1, 2, 0.0f), wrong(6, 4, 1, 2, 0.0f);
  const std::string prefix = image_prefix(img);
  const struct {
    std::string expected;
    bool is_instance;
    std::function<void()> call;
  } cases[] = {
    { image_prefix(volume) + "inpaint_patch(): Instance image is volumetric (should be 2D).", true,
      [&] { volume.inpaint_patch(wrong, 0, 0, -1, 0, 0, 0, -1); } },
    { prefix + "inpaint_patch() : Sizes of instance image and specified mask (6,4,1,2) do not match.", false,
      [&] { img.inpaint_patch(wrong, 0, 0, -1, 0, 0, 0, -1); } },
    { prefix + "inpaint_patch() : Specified patch size is 0, must be strictly positive.", false,
      [&] { img.inpaint_patch(mask, 0, 0, -1, 0, 0, 0, -1); } },
    { prefix + "inpaint_patch() : Specified lookup size is 0, must be strictly positive.", false,
      [&] { img.inpaint_patch(mask, 3, 0, -1, 0, 0, 0, -1); } },
    { prefix + "inpaint_patch() : Specified lookup factor -1 is negative, must be positive.", false,
      [&] { img.inpaint_patch(mask, 3, 1, -1, 0, 0, 0, -1); } },
    { prefix + "inpaint_patch() : Specified lookup factor nan is negative, must be positive.", false,
      [&] { img.inpaint_patch(mask, 3, 1, std::nanf(""), 0, 0, 0, -1); } },
    { prefix + "inpaint_patch() : Specified lookup increment is 0, must be strictly positive.", false,
      [&] { img.inpaint_patch(mask, 3, 1, 0, 0, 0, 0, -1); } },
    { prefix + "inpaint_patch() : Specified blend decay -0.5 is negative, must be positive.", false,
      [&] { img.inpaint_patch(mask, 3, 1, 0, -2, 0, 0, -0.5f); } },
    // A level count that would wrap to 0, refused before anything changes.
    { prefix + "quantize(): Invalid quantization request with 0 values.", false,
      [&] { img.inpaint_patch(mask, 3, 1, 0, -2, 1, 0, 0, 4294967295U); } },
  };
  for (const auto &c : cases) {
    const std::string got = c.is_instance ? message_of<KovoInstanceException>(c.call)
                                          : message_of<KovoArgumentException>(c.call);
    EXPECT_EQ(got, c.expected);
  }
  for (const float v : img) ASSERT_EQ(v, 1.0f);
  // Without blending the level count is never used.
  EXPECT_NO_THROW(img.inpaint_patch(mask, 3, 1, 0, -2, 0, 0, 0, 4294967295U));
}

} // namespace

} // namespace patch_test
