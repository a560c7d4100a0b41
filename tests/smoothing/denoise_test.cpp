// Patch-based denoising against a direct computation in double precision,
// the sizes with their own code against the general path, the cases that
// leave the image unchanged, the tie rules of the fast mode, the guide
// check and the abort flag.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "library/filter/patch_denoise.h"
#include "tests/filter/filter_test_util.h"

namespace denoise_test {

namespace {

using namespace filter_test;
using kovo_library::kovo::filter::denoise_patches;

// Parameters of one comparison run: spatial and patch sigma, patch side P, lookup side L, and the
// choice between box weights (fast) and exponential ones. Both sigmas must be positive here,
// because direct_denoise divides by their squares and has no percentage handling.
struct Settings {
  float sigma_s, sigma_p;
  unsigned int P, L;
  bool fast;
};

// The definition, in double precision, with an unsmoothed guide.
std::vector<double> direct_denoise(const Kovo<float> &I, const Kovo<float> &G, const Settings &s) {
  const std::int64_t W = I.width, H = I.height, D = I.depth, S = G.spectrum;
  const bool is_3d = D > 1;
  // Even sizes reach one further forward than back: P = 4 gives offsets -1 to 2, and L = 6 gives
  // candidates from x - 2 to x + 3. Odd sizes are centred.
  const std::int64_t b = s.P / 2, a = (std::int64_t)s.P - 1 - b, B = s.L / 2, A = (std::int64_t)s.L - 1 - B;
  // N counts the samples in a patch over the guide's channels, so d / pn is the mean squared
  // difference divided by sigma_p squared. That keeps sigma_p comparable across patch sizes: P = 2
  // on a one-channel volume gives N = 8.
  const double N = (double)(s.P * s.P * (is_3d ? s.P : 1) * S), s2 = (double)s.sigma_s * s.sigma_s,
               pn = (double)s.sigma_p * s.sigma_p * N, t = 3.0 * s.sigma_p;
  // Collects a patch in a fixed order, so equal indices in two patches are matching samples.
  // Coordinates beyond the border repeat the edge pixel, which keeps the length at N everywhere.
  auto patch = [&](std::int64_t x, std::int64_t y, std::int64_t z) {
    std::vector<double> v;
    for (std::int64_t c = 0; c < S; ++c)
      for (std::int64_t k = is_3d ? -a : 0; k <= (is_3d ? b : 0); ++k)
        for (std::int64_t j = -a; j <= b; ++j)
          for (std::int64_t i = -a; i <= b; ++i)
            v.push_back(G(std::clamp<std::int64_t>(x + i, 0, W - 1), std::clamp<std::int64_t>(y + j, 0, H - 1),
                          std::clamp<std::int64_t>(z + k, 0, D - 1), c));
    return v;
  };
  float m = 0;
  // max_min returns the maximum and writes the minimum into m; the two bound the results below.
  const float M = I.max_min(m);
  std::vector<double> res(I.size());
  for (std::int64_t z = 0; z < D; ++z)
    for (std::int64_t y = 0; y < H; ++y)
      for (std::int64_t x = 0; x < W; ++x) {
        const std::vector<double> Pp = patch(x, y, z);
        std::vector<double> acc(I.spectrum, 0);
        double sum = 0, wmax = 0;
        // Candidate positions are clipped to the image, not clamped like patch samples, so a
        // border pixel has fewer candidates and none is counted twice.
        for (std::int64_t zq = is_3d ? std::max<std::int64_t>(0, z - A) : 0; zq <= (is_3d ? std::min(D - 1, z + B) : 0); ++zq)
          for (std::int64_t yq = std::max<std::int64_t>(0, y - A); yq <= std::min(H - 1, y + B); ++yq)
            for (std::int64_t xq = std::max<std::int64_t>(0, x - A); xq <= std::min(W - 1, x + B); ++xq) {
              // Fast mode drops a candidate on guide channel 0 alone, before any patch is
              // compared, and a difference equal to t is dropped too. Exact mode leaves out the
              // centre here, since its weight depends on the others and is added after the loop.
              if (s.fast ? std::fabs((double)G(x, y, z) - G(xq, yq, zq)) >= t : (xq == x && yq == y && zq == z))
                continue;
              const std::vector<double> Pq = patch(xq, yq, zq);
              double d = 0;
              for (std::size_t k = 0; k < Pp.size(); ++k) d += (Pq[k] - Pp[k]) * (Pq[k] - Pp[k]);
              const double e = (double)((x - xq) * (x - xq) + (y - yq) * (y - yq) + (z - zq) * (z - zq)) / s2 + d / pn;
              // Fast mode takes a plain mean of the candidates with e up to and including 3; exact
              // mode lets the weight decay smoothly.
              const double w = s.fast ? (e <= 3 ? 1 : 0) : std::exp(-e);
              sum += w;
              wmax = std::max(wmax, w);
              for (unsigned int c = 0; c < I.spectrum; ++c) acc[c] += I(xq, yq, zq, c) * w;
            }
        double total = sum;
        if (!s.fast) {
          // The centre gets the largest weight found among its neighbours. Its own distance is 0,
          // so exp(0) = 1 would otherwise outweigh them.
          for (unsigned int c = 0; c < I.spectrum; ++c) acc[c] += I(x, y, z, c) * wmax;
          total += wmax;
        }
        for (unsigned int c = 0; c < I.spectrum; ++c) {
          // With no usable weight, as in exact mode with L = 1 where the centre is the sole
          // candidate, the source value is kept instead of dividing by zero.
          const double v = total > 1e-10 ? acc[c] / total : I(x, y, z, c);
          res[I.offset(x, y, z, c)] = std::clamp(v, (double)m, (double)M);
        }
      }
  return res;
}

// Smoothness is passed as 0 because the direct computation uses the guide as it is. The guide has
// three channels and the image two, so a mix-up of the two counts in N would show.
TEST(PatchDenoise, ExactModeEqualsDirectComputation) {
  const Kovo<float> img = random_image(13, 11, 1, 2, 1), guide = random_image(13, 11, 1, 3, 2);
  const Settings cases[] = { { 2, 0.5f, 3, 4, false }, { 1.5f, 0.3f, 4, 5, false }, { 3, 0.4f, 1, 6, false },
                             { 2, 0.6f, 10, 3, false } };
  for (const Settings &s : cases) {
    SCOPED_TRACE(testing::Message() << "P " << s.P << ", L " << s.L);
    EXPECT_TRUE(near_values(img.get_blur_patch(guide, s.sigma_s, s.sigma_p, s.P, s.L, 0, false),
                            direct_denoise(img, guide, s), 1e-4));
  }
  const Kovo<float> volume = random_image(6, 5, 4, 1, 3);
  const Settings s3 = { 2, 0.8f, 2, 3, false };
  EXPECT_TRUE(near_values(volume.get_blur_patch(volume, 2, 0.8f, 2, 3, 0, false), direct_denoise(volume, volume, s3),
                          1e-4));
}

TEST(PatchDenoise, FastModeEqualsDirectComputation) {
  // Values on a grid of eighths keep the pre-test away from ties.
  Kovo<float> img = random_image(12, 10, 1, 1, 4);
  // Differences are then multiples of 0.125, as the added 1/16 cancels. The limit 3 * 0.3 = 0.9
  // falls between 0.875 and 1, so float and double rounding cannot decide the pre-test
  // differently.
  for (float &v : img) v = std::round(v * 8) / 8 + 1.0f / 16;
  const Settings s = { 3, 0.3f, 3, 6, true };
  EXPECT_TRUE(near_values(img.get_blur_patch(img, 3, 0.3f, 3, 6, 0, true), direct_denoise(img, img, s), 1e-5));
}

// Calls denoise_patches directly because its last argument selects the specialised code (true) or
// the general path (false); the other arguments are equal within a pair.
TEST(PatchDenoise, SpecialisedSizesEqualTheGeneralPath) {
  const Kovo<float> flat = random_image(17, 14, 1, 2, 5), flat_guide = random_image(17, 14, 1, 1, 6);
  const Kovo<float> volume = random_image(7, 6, 5, 1, 7);
  for (bool fast : { false, true }) {
    for (unsigned int P = 2; P <= 9; ++P) {
      SCOPED_TRACE(testing::Message() << "2-D, P " << P << ", fast " << fast);
      const float sigma_p = fast ? 0.8f : 0.4f;
      EXPECT_TRUE(near_images(denoise_patches(flat, flat_guide, 2, sigma_p, P, 6, 0.5f, fast, true),
                              denoise_patches(flat, flat_guide, 2, sigma_p, P, 6, 0.5f, fast, false), 1e-5));
    }
    for (unsigned int P = 2; P <= 3; ++P) {
      SCOPED_TRACE(testing::Message() << "3-D, P " << P << ", fast " << fast);
      EXPECT_TRUE(near_images(denoise_patches(volume, volume, 2, 1, P, 4, 0, fast, true),
                              denoise_patches(volume, volume, 2, 1, P, 4, 0, fast, false), 1e-5));
    }
  }
}

TEST(PatchDenoise, CasesThatKeepTheImage) {
  const Kovo<float> img = random_image(9, 8, 1, 2, 8), constant(9, 8, 1, 2, 3.25f);
  for (bool fast : { false, true }) {
    SCOPED_TRACE(fast);
    // A constant image, lookup size 1, spatial sigma 0, patch sigma 0.
    EXPECT_TRUE(near_images(constant.get_blur_patch(constant, 5, 10, 5, 6, 1, fast), constant, 0));
    EXPECT_TRUE(near_images(img.get_blur_patch(img, 5, 10, 5, 1, 1, fast), img, 0));
    // A zero sigma would make the centre's own term 0 / 0 in the formula, so the copy has to come
    // from handling this case separately.
    EXPECT_TRUE(near_images(img.get_blur_patch(img, 0, 10, 5, 6, 1, fast), img, 0));
    EXPECT_TRUE(near_images(img.get_blur_patch(img, 5, 0, 5, 6, 1, fast), img, 0));
    EXPECT_TRUE(near_images(img.get_blur_patch(img, 5, 0, 12, 6, 0, fast), img, 0));
    // Patch or lookup size 0: a copy that owns its values.
    Kovo<float> source(img, false);
    // The view borrows source's buffer, so a result that merely passed the view on would still be
    // marked shared.
    const Kovo<float> view = source.get_shared();
    const Kovo<float> copy = view.get_blur_patch(view, 5, 10, 0, 6, 1, fast);
    EXPECT_FALSE(copy.is_shared);
    EXPECT_TRUE(near_images(copy, img, 0));
    EXPECT_TRUE(near_images(img.get_blur_patch(img, 5, 10, 5, 0, 1, fast), img, 0));
  }
  // Every output lies within the image's range.
  Kovo<float> spread = random_image(9, 8, 1, 1, 9);
  // The guide now spans far more than the image, so the bounds below hold only if results are
  // limited by the image's range and not by the guide's.
  for (float &v : spread) v *= 50;
  const Kovo<float> res = img.get_blur_patch(spread, 3, 1, 3, 6, 0, false);
  float lo = 0;
  const float hi = img.max_min(lo);
  for (float v : res) EXPECT_TRUE(v >= lo && v <= hi) << v;
}

TEST(PatchDenoise, FastModeTies) {
  // Guide channel 0 differs by exactly t = 3 sigma_p = 3: the candidate is
  // skipped, although its e (1e-4 + 9 / 4) would give it weight 1.
  Kovo<float> guide(2, 1, 1, 4, 0.0f);
  // Four channels are needed to separate the two rules: they spread the 9 over N = 4. With one
  // channel e would exceed 9 and the weight would be 0 even without the pre-test.
  guide(1, 0, 0, 0) = 3;
  const Kovo<float> img = image({ 0, 10 });
  // L = 2 looks at the pixel itself and the next one, so pixel 1 sees only itself and stays 10 in
  // all three checks. Pixel 0 loses its one neighbour and stays 0.
  EXPECT_TRUE(pointwise_test::same_values(img.get_blur_patch(guide, 100, 1, 1, 2, 0, true), { 0, 10 }));
  // e exactly 3 (spatial 1 / 1, D / pn = 4 / 2): weight 1.
  Kovo<float> tie(2, 1, 1, 2, 0.0f);
  tie(1, 0, 0, 0) = 2;
  // The channel 0 difference of 2 is below t = 3, so the decision rests on e. Pixel 0 averages 0
  // and 10 to 5.
  EXPECT_TRUE(pointwise_test::same_values(img.get_blur_patch(tie, 1, 1, 1, 2, 0, true), { 5, 10 }));
  // Just above 3: weight 0.
  tie(1, 0, 0, 0) = 2.001f;
  // Now e is 1 + 4.004 / 2, about 3.002, and pixel 0 keeps its 0.
  EXPECT_TRUE(pointwise_test::same_values(img.get_blur_patch(tie, 1, 1, 1, 2, 0, true), { 0, 10 }));
}

// Negative sigmas are percentages: the spatial one of the larger side (20% of 5 would be 1, not
// 1.2), the patch one of the guide's value range, not the image's.
TEST(PatchDenoise, PercentagesOfSizeAndRange) {
  // -20 on 6 x 5 is a spatial sigma of 1.2; -15 of a guide from 0 to 100
  // is a patch sigma of 15.
  const Kovo<float> img = random_image(6, 5, 1, 1, 10);
  Kovo<float> guide = random_image(6, 5, 1, 1, 11);
  for (float &v : guide) v = (v + 1) * 40;
  guide[0] = 0;
  guide[1] = 100;
  EXPECT_TRUE(near_images(img.get_blur_patch(guide, -20, -15, 3, 4, 0, false),
                          img.get_blur_patch(guide, 1.2f, 15, 3, 4, 0, false), 1e-5));
}

TEST(PatchDenoise, GuideCheckAndInPlaceForm) {
  // Width and height match the image; the depth of 2 alone must trigger the error.
  const Kovo<float> img = random_image(6, 5, 1, 1, 12), guide(6, 5, 2, 1, 0.0f), empty;
  Kovo<float> changed(img, false);
  const std::string expected =
    instance_part(changed) + kovo_library::kovo::format("blur_patch(): Invalid size for specified guide image "
                                                        "(6,5,2,1,%p).",
                                                        (const void *)guide.data);
  EXPECT_EQ(thrown_message([&] { changed.blur_patch(guide, 2, 1); }), expected);
  // The instance prefix describes the object called, so it is swapped for img's while the rest of
  // the message must stay identical.
  EXPECT_EQ(thrown_message([&] { (void)img.get_blur_patch(guide, 2, 1); }),
            instance_part(img) + expected.substr(instance_part(changed).size()));
  EXPECT_TRUE(near_images(changed, img, 0));
  // The returning form checks an empty instance too; the in-place form
  // returns first.
  EXPECT_NE(thrown_message([&] { (void)empty.get_blur_patch(guide, 2, 1); }), "");
  Kovo<float> nothing;
  EXPECT_EQ(thrown_message([&] { nothing.blur_patch(guide, 2, 1); }), "");
  // A patch size of 0 also returns before the guide is checked, so the mismatched guide raises
  // nothing.
  EXPECT_EQ(thrown_message([&] { changed.blur_patch(guide, 2, 1, 0); }), "");
  // In place: the returning form's values; a shared view keeps its buffer.
  const Kovo<float> expected_values = img.get_blur_patch(img, 2, 0.5f, 3, 4, 0.5f, false);
  Kovo<float> source(img, false);
  Kovo<float> view = source.get_shared();
  // The view is both target and guide, so the result must be computed in full before the shared
  // buffer is overwritten; otherwise later pixels would read changed values.
  view.blur_patch(view, 2, 0.5f, 3, 4, 0.5f, false);
  EXPECT_EQ(view.data, source.data);
  EXPECT_TRUE(near_images(source, expected_values, 0));
}

TEST(PatchDenoise, AbortLeavesTheImage) {
  const Kovo<float> img = random_image(20, 20, 1, 1, 13);
  // Set before the call, so the first poll of the flag aborts. It is declared ahead of scope,
  // which holds its address, and therefore outlives it.
  std::atomic<bool> abort(true);
  kovo_library::kovo::abort_flag_scope scope(&abort);
  // One size lies within the 2 to 9 compared above and one beyond, and both must throw before
  // writing to the image.
  for (unsigned int P : { 3U, 12U }) {
    Kovo<float> changed(img, false);
    EXPECT_THROW(changed.blur_patch(changed, 2, 1, P, 6, 1, false), kovo_library::KovoAbortException) << P;
    EXPECT_TRUE(near_images(changed, img, 0));
  }
}

TEST(PatchDenoise, AbsurdPatchSizesAreRefused) {
  const Kovo<float> img = random_image(5, 5, 1, 1, 14);
  // This is the largest 32-bit unsigned value. Its square wraps to 1 in 32-bit arithmetic, so a
  // size check done that way would accept it; the call must throw instead.
  EXPECT_THROW((void)img.get_blur_patch(img, 2, 1, 4294967295U, 6, 0, false), kovo_library::KovoException);
}

} // namespace

} // namespace denoise_test
