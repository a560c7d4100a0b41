// The k-th smallest value against a full sort on random images with many
// ties, and inpainting by propagation on small fixtures worked out by hand:
// the clamped neighbourhoods, the weights, NaN reaching a pixel through a
// weight of 0, volumes, and the mask check.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/kovo.h"
#include "tests/common/quiet_exceptions.h"

namespace selection_propagation_test {

namespace {

using kovo_library::Kovo;
using kovo_library::KovoArgumentException;
using kovo_library::KovoInstanceException;
using kovo_library::kovo::format;
using kovo_library::kovo::image_prefix;

struct lcg {
  std::uint64_t s;
  unsigned int next(unsigned int n) {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    return (unsigned int)((s >> 33) % n);
  }
};

template<typename T> std::vector<T> values_of(const Kovo<T> &img) { return std::vector<T>(img.begin(), img.end()); }

template<typename E, typename F> std::string message_of(F f) {
  try {
    f();
  } catch (const E &e) {
    return e.what();
  }
  return "";
}

template<typename T> class KthSmallest : public ::testing::Test {};
typedef ::testing::Types<float, double> real_types;
TYPED_TEST_SUITE(KthSmallest, real_types);

TYPED_TEST(KthSmallest, EveryRankAgainstASortWithManyTies) {
  lcg g{ 7 };
  // Sizes from 1 to a few hundred values, over 1 to 3 channels; values
  // drawn from few distinct levels so that runs of equal values abound.
  const unsigned int shapes[][4] = { { 1, 1, 1, 1 }, { 2, 1, 1, 1 }, { 3, 1, 1, 1 }, { 7, 3, 1, 1 },
                                     { 5, 4, 2, 3 }, { 64, 5, 1, 1 }, { 17, 9, 1, 2 } };
  for (const auto &s : shapes)
    for (const unsigned int levels : { 1U, 2U, 3U, 50U }) {
      Kovo<TypeParam> img(s[0], s[1], s[2], s[3]);
      for (TypeParam &v : img) v = (TypeParam)g.next(levels) - (TypeParam)1;
      const std::vector<TypeParam> before = values_of(img);
      std::vector<TypeParam> sorted = before;
      std::sort(sorted.begin(), sorted.end());
      const std::size_t n = sorted.size();
      for (std::size_t k = 0; k < n; ++k) EXPECT_EQ(img.kth_smallest(k), sorted[k]) << n << " values, k " << k;
      EXPECT_EQ(img.kth_smallest(n), sorted.back());
      EXPECT_EQ(img.kth_smallest(n + 12345), sorted.back());
      EXPECT_EQ(img.kth_smallest(~0ULL), sorted.back());
      EXPECT_EQ(values_of(img), before) << "the instance keeps its order";
    }
}

TYPED_TEST(KthSmallest, SmallCasesAndTheEmptyInstance) {
  Kovo<TypeParam> pair(2, 1, 1, 1);
  pair(0) = 5;
  pair(1) = 3;
  EXPECT_EQ(pair.kth_smallest(0), (TypeParam)3);
  EXPECT_EQ(pair.kth_smallest(1), (TypeParam)5);
  const Kovo<TypeParam> one(1, 1, 1, 1, (TypeParam)4);
  for (const std::uint64_t k : { 0ULL, 1ULL, 99ULL }) EXPECT_EQ(one.kth_smallest(k), (TypeParam)4);
  const Kovo<TypeParam> empty;
  EXPECT_EQ(message_of<KovoInstanceException>([&] { empty.kth_smallest(0); }),
            image_prefix(empty) + "kth_smallest(): Empty instance.");
}

// A float image from rows of values ('M' pixels are given by the mask).
Kovo<float> row_image(const std::vector<float> &v, unsigned int w, unsigned int h = 1, unsigned int d = 1) {
  Kovo<float> img(w, h, d, (unsigned int)(v.size() / ((std::size_t)w * h * d)));
  std::copy(v.begin(), v.end(), img.begin());
  return img;
}

TEST(InpaintPropagation, MethodsOnARow) {
  // Known 2 and 10 around three masked pixels: pass 1 fills both ends,
  // pass 2 the middle from 2 and 10 (each seen through clamped positions).
  const Kovo<float> mask = row_image({ 0, 1, 1, 1, 0 }, 5);
  const struct {
    int method;
    std::vector<float> expected;
  } cases[] = {
    { 0, { 2, 2, 6, 10, 10 } },   // mean of the two sides
    { 1, { 2, 2, 6, 10, 10 } },   // each side weighted 1 + 2 + 1
    { 2, { 2, 2, 10, 10, 10 } },  // upper of the two middle values
    { 3, { 2, 2, 10, 10, 10 } },  // rank 3 of 2, 2, 2, 10, 10, 10
    { 7, { 2, 2, 10, 10, 10 } },  // any other method is 3
    { -1, { 2, 2, 10, 10, 10 } },
  };
  for (const auto &c : cases) {
    Kovo<float> img = row_image({ 2, -5, -5, -5, 10 }, 5);
    img.inpaint(mask, c.method);
    EXPECT_EQ(values_of(img), c.expected) << "method " << c.method;
  }
}

TEST(InpaintPropagation, WeightsAndClampedPositionsIn2D) {
  // (1,1) sees 4 above-left (weight 1) and 10 on its left (weight 2).
  const Kovo<float> mask = row_image({ 0, 1, 1, 0, 1, 1, 1, 1, 1 }, 3, 3);
  Kovo<float> img = row_image({ 4, 0, 0, 10, 0, 0, 0, 0, 0 }, 3, 3);
  img.inpaint(mask, 1);
  EXPECT_FLOAT_EQ(img(1, 1), 8.0f);
  // Left column: the positions left of (0,1) repeat the column, so 3 above
  // and 9 below count with weights 1 + 2 = 3 each, and twice for medians.
  const Kovo<float> column_mask = row_image({ 0, 1, 1, 1, 1, 1, 0, 1, 1 }, 3, 3);
  const Kovo<float> column = row_image({ 3, 0, 0, 0, 0, 0, 9, 0, 0 }, 3, 3);
  Kovo<float> weighted(column, false), median(column, false), low_median(column, false);
  weighted.inpaint(column_mask, 1);
  EXPECT_FLOAT_EQ(weighted(0, 1), 6.0f);
  // Medians of (3, 3, 9, 9): rank 2 is 9; with the small neighbourhood
  // (3, 9): rank 1 is 9 too; (1,0) sees 3 alone.
  median.inpaint(column_mask, 3);
  EXPECT_EQ(median(0, 1), 9.0f);
  low_median.inpaint(column_mask, 2);
  EXPECT_EQ(low_median(0, 1), 9.0f);
  EXPECT_EQ(low_median(1, 0), 3.0f);
}

TEST(InpaintPropagation, VolumesUseFaceEdgeAndCornerWeights) {
  // 3x3x3, everything masked but three voxels around the centre: a face
  // neighbour 1 (weight 4), an edge neighbour 10 (2), a corner 100 (1).
  Kovo<float> mask(3, 3, 3, 1, 1.0f), img(3, 3, 3, 1, 0.0f);
  mask(1, 1, 0) = 0;
  img(1, 1, 0) = 1;
  mask(0, 1, 0) = 0;
  img(0, 1, 0) = 10;
  mask(0, 0, 0) = 0;
  img(0, 0, 0) = 100;
  Kovo<float> weighted(img, false), plain(img, false);
  weighted.inpaint(mask, 1);
  EXPECT_FLOAT_EQ(weighted(1, 1, 1), (4 * 1 + 2 * 10 + 1 * 100) / 7.0f);
  // The 6 face neighbours of the centre hold only the 1.
  plain.inpaint(mask, 0);
  EXPECT_FLOAT_EQ(plain(1, 1, 1), 1.0f);
  // Depth 1 uses the 2-D neighbourhoods, so a 3x3x1 image is not a volume.
}

TEST(InpaintPropagation, NaNThroughAMaskedNeighbour) {
  // (1,0) is computed while its right neighbour (2,0) is masked and still
  // holds NaN: weight 0 times NaN spoils the averages, not the medians.
  const Kovo<float> mask = row_image({ 0, 1, 1, 0 }, 4);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  for (const int method : { 0, 1 }) {
    Kovo<float> img = row_image({ 5, 0, nan, 7 }, 4);
    img.inpaint(mask, method);
    EXPECT_TRUE(std::isnan(img(1))) << method;
    EXPECT_TRUE(std::isnan(img(2))) << method;  // computed after (1,0), from its NaN
  }
  // Visiting order: a NaN that is replaced before its neighbour is
  // computed no longer counts; one still waiting does.
  const Kovo<float> square_mask = row_image({ 0, 0, 0, 0, 1, 1, 0, 0, 0 }, 3, 3);
  Kovo<float> replaced_first = row_image({ 1, 1, 1, 1, nan, 0, 1, 1, 1 }, 3, 3);
  replaced_first.inpaint(square_mask, 0);
  EXPECT_EQ(replaced_first(1, 1), 1.0f);
  EXPECT_EQ(replaced_first(2, 1), 1.0f);
  Kovo<float> waiting = row_image({ 1, 1, 1, 1, 0, nan, 1, 1, 1 }, 3, 3);
  waiting.inpaint(square_mask, 1);
  EXPECT_TRUE(std::isnan(waiting(1, 1)));
  Kovo<float> median = row_image({ 5, 0, nan, 7 }, 4);
  median.inpaint(mask, 2);
  EXPECT_EQ(values_of(median), (std::vector<float>{ 5, 5, 7, 7 }));
}

TEST(InpaintPropagation, MaskEdgeCases) {
  const Kovo<float> img = row_image({ 1, 2, 3, 4, 5, 6 }, 3, 2);
  const std::vector<float> before = values_of(img);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Zero, all-masked, NaN (known) and masks whose first channel is zero.
  const Kovo<float> masks[] = { Kovo<float>(3, 2, 1, 1, 0.0f), Kovo<float>(3, 2, 1, 1, 1.0f),
                                Kovo<float>(3, 2, 1, 1, nan), row_image({ 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1 }, 3, 2) };
  for (const Kovo<float> &mask : masks) {
    Kovo<float> copy(img, false);
    copy.inpaint(mask, 1);
    EXPECT_EQ(values_of(copy), before);
  }
  // Every channel from the same channel of the neighbours.
  Kovo<float> colour = row_image({ 1, 0, 3, /**/ 10, 0, 30 }, 3);
  colour.inpaint(row_image({ 0, 1, 0 }, 3), 0);
  EXPECT_EQ(values_of(colour), (std::vector<float>{ 1, 2, 3, 10, 20, 30 }));
  // Empty image and mask: nothing to do.
  Kovo<double> empty;
  EXPECT_NO_THROW(empty.inpaint(Kovo<double>(), 1));
}

TEST(InpaintPropagation, MaskOfOtherSizeIsRefusedWithoutInstancePrefix) {
  Kovo<float> img(3, 2, 1, 3, 1.0f);
  const Kovo<float> masks[] = { Kovo<float>(2, 2, 1, 1, 1.0f), Kovo<float>(3, 3, 1, 1, 1.0f),
                                Kovo<float>(3, 2, 2, 1, 1.0f), Kovo<float>() };
  for (const Kovo<float> &mask : masks) {
    const std::string expected =
      format("Kovo<float>::inpaint(): Invalid mask (%u,%u,%u,%u,%p) for instance image (3,2,1,3,%p).", mask.width,
             mask.height, mask.depth, mask.spectrum, (const void *)mask.data, (const void *)img.data);
    EXPECT_EQ(message_of<KovoArgumentException>([&] { img.inpaint(mask, 0); }), expected);
  }
  for (const float v : img) EXPECT_EQ(v, 1.0f);
  // The mask's channel count is free.
  EXPECT_NO_THROW(img.inpaint(Kovo<float>(3, 2, 1, 5, 0.0f), 0));
  Kovo<double> dimg(1, 1, 1, 1, 0.0);
  const Kovo<double> dmask(2, 1, 1, 1, 0.0);
  EXPECT_EQ(message_of<KovoArgumentException>([&] { dimg.inpaint(dmask, 0); }),
            format("Kovo<double>::inpaint(): Invalid mask (2,1,1,1,%p) for instance image (1,1,1,1,%p).",
                   (const void *)dmask.data, (const void *)dimg.data));
}

} // namespace

} // namespace selection_propagation_test
