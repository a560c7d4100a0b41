// The guided filter against a direct computation in double precision with
// brute-force box means over clamped windows, and its edge cases: radius 0
// and below 1, constant guides, the regularisation floor, guides of other
// channel counts and sizes.
#include <algorithm>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "tests/filter/filter_test_util.h"

namespace guided_test {

namespace {

using namespace filter_test;

// The mean over the w x w window centred on each pixel, indices clamped
// into the image (one channel, 2-D).
std::vector<double> box(const std::vector<double> &v, int W, int H, int w) {
  std::vector<double> res(v.size());
  const int h = w / 2;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      double sum = 0;
      for (int j = -h; j <= h; ++j)
        for (int i = -h; i <= h; ++i)
          sum += v[std::clamp(x + i, 0, W - 1) + W * std::clamp(y + j, 0, H - 1)];
      res[x + W * y] = sum / (w * w);
    }
  return res;
}

// The guided filter by its definition: a = cov / (var + eps), b = mean_p -
// a mean_I, output = mean(a) I + mean(b).
std::vector<double> direct_guided(const Kovo<float> &p, const Kovo<float> &I, int radius, double eps) {
  const int W = (int)p.width, H = (int)p.height, w = 2 * radius + 1;
  const std::vector<double> pv(p.begin(), p.end()), Iv(I.begin(), I.end());
  std::vector<double> pI(pv.size()), II(pv.size());
  for (std::size_t k = 0; k < pv.size(); ++k) { pI[k] = pv[k] * Iv[k]; II[k] = Iv[k] * Iv[k]; }
  const std::vector<double> mp = box(pv, W, H, w), mI = box(Iv, W, H, w), mpI = box(pI, W, H, w),
                            mII = box(II, W, H, w);
  std::vector<double> a(pv.size()), b(pv.size());
  for (std::size_t k = 0; k < pv.size(); ++k) {
    a[k] = (mpI[k] - mp[k] * mI[k]) / (mII[k] - mI[k] * mI[k] + eps);
    b[k] = mp[k] - a[k] * mI[k];
  }
  const std::vector<double> ma = box(a, W, H, w), mb = box(b, W, H, w);
  std::vector<double> res(pv.size());
  for (std::size_t k = 0; k < pv.size(); ++k) res[k] = ma[k] * Iv[k] + mb[k];
  return res;
}

TEST(GuidedFilter, EqualsDirectComputation) {
  const Kovo<float> p = random_image(23, 17, 1, 1, 3), I = random_image(23, 17, 1, 1, 4);
  struct Case { float radius, regularization; int window_radius; double eps; };
  const Case cases[] = {
    { 1, 0.05f, 1, 0.05 }, { 2.7f, 0.2f, 2, 0.2 }, { 4, 0, 4, 0.01f },  // the floor is 0.01
    { -10, 0.1f, 2, 0.1 },                                                // 10% of 23 is 2.3
    { 3, -5, 3, 0.05 * 2 },  // 5% of the guide's range (about 2)
  };
  float lo = 0;
  const float hi = I.max_min(lo);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.radius);
    const double eps = c.regularization < 0 ? -0.01 * c.regularization * (hi - lo) : c.eps;
    EXPECT_TRUE(near_values(p.get_blur_guided(I, c.radius, c.regularization), direct_guided(p, I, c.window_radius, eps),
                            2e-4));
  }
  // The image as its own guide.
  EXPECT_TRUE(near_values(p.get_blur_guided(p, 2, 0.1f), direct_guided(p, p, 2, 0.1), 2e-4));
}

TEST(GuidedFilter, ExactCopies) {
  const Kovo<float> p = random_image(9, 8, 1, 2, 5), I = random_image(9, 8, 1, 3, 6);
  // Radius 0, a radius below 1 (a window of 1), a constant guide with a
  // percentage regularisation.
  EXPECT_TRUE(near_images(p.get_blur_guided(I, 0, 0.5f), p, 0));
  EXPECT_TRUE(near_images(p.get_blur_guided(I, 0.6f, 0.5f), p, 0));
  EXPECT_TRUE(near_images(p.get_blur_guided(Kovo<float>(9, 8, 1, 1, 4.0f), 3, -10), p, 0));
  // The regularisation floor: 0 and 0.005 behave as 0.01.
  const Kovo<float> floor = p.get_blur_guided(I, 2, 0.01f);
  EXPECT_TRUE(near_images(p.get_blur_guided(I, 2, 0), floor, 0));
  EXPECT_TRUE(near_images(p.get_blur_guided(I, 2, 0.005f), floor, 0));
  // Other channel counts are accepted; the result has the image's sizes.
  const Kovo<float> res = p.get_blur_guided(I, 2, 0.1f);
  EXPECT_EQ(res.spectrum, 2U);
  EXPECT_EQ(res.size(), p.size());
}

TEST(GuidedFilter, LargeRegularisationGivesTheBoxOfTheBox) {
  const Kovo<float> p = random_image(15, 12, 1, 1, 7);
  const std::vector<double> v(p.begin(), p.end());
  EXPECT_TRUE(near_values(p.get_blur_guided(p, 2, 1e6f), box(box(v, 15, 12, 5), 15, 12, 5), 1e-5));
}

TEST(GuidedFilter, InPlaceFormAndSharedViews) {
  const Kovo<float> p = random_image(10, 10, 1, 1, 8), I = random_image(10, 10, 1, 1, 9);
  const Kovo<float> expected = p.get_blur_guided(I, 2, 0.1f);
  Kovo<float> owned(p, false);
  owned.blur_guided(I, 2, 0.1f);
  EXPECT_TRUE(near_images(owned, expected, 0));
  // A shared view keeps its buffer and receives the values.
  Kovo<float> source(p, false);
  Kovo<float> view = source.get_shared();
  view.blur_guided(I, 2, 0.1f);
  EXPECT_EQ(view.data, source.data);
  EXPECT_TRUE(view.is_shared);
  EXPECT_TRUE(near_images(source, expected, 0));
}

TEST(GuidedFilter, GuideOfAnotherSizeThrows) {
  const Kovo<float> p = random_image(6, 5, 1, 1, 1), guide(6, 4, 1, 3, 0.0f), empty;
  const std::string expected = instance_part(p) +
                               kovo_library::kovo::format("blur_guided(): Invalid size for specified guide image "
                                                          "(6,4,1,3,%p).",
                                                          (const void *)guide.data);
  EXPECT_EQ(thrown_message([&] { p.get_blur_guided(guide, 2, 0.1f); }), expected);
  Kovo<float> changed(p, false);
  EXPECT_EQ(thrown_message([&] { changed.blur_guided(guide, 2, 0.1f); }),
            instance_part(changed) + expected.substr(instance_part(p).size()));
  EXPECT_TRUE(near_images(changed, p, 0));
  // Also for an empty image.
  EXPECT_NE(thrown_message([&] { empty.get_blur_guided(guide, 2, 0.1f); }).find("blur_guided(): Invalid size"),
            std::string::npos);
  EXPECT_TRUE(empty.get_blur_guided(empty, 2, 0.1f).is_empty());
}

} // namespace

} // namespace guided_test
