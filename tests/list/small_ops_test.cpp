// Small image operations: axis permutations against a naive reference,
// transposition, crops in place, autocrop, cyclic addition, extremes,
// sorting with its permutation, and values written as text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "tests/list/list_test_util.h"

namespace small_ops_test {

using namespace list_test;
using kovo_library::KovoArgumentException;
using kovo_library::KovoInstanceException;

namespace {

// The text depends on sizes, buffer address and shared state, so it must be built while the image
// is in the state it has when the exception is thrown.
std::string image_prefix(const Kovo<float> &img) {
  char buf[256];
  std::snprintf(buf, sizeof(buf), "[instance(%u,%u,%u,%u,%p,%sshared)] Kovo<float>::", img.width, img.height,
                img.depth, img.spectrum, (const void *)img.data, img.is_shared ? "" : "non-");
  return buf;
}

// Reference permutation: the value at source coordinates s goes to result
// coordinates r with r[k] = s[perm[k]].
Kovo<float> naive_permute(const Kovo<float> &src, const int perm[4]) {
  // Sizes are indexed by axis number (0 to 3 for x, y, z, c), so the result's size along k is
  // n[perm[k]]. With perm { 1, 0, 2, 3 } a 3 x 2 image becomes 2 x 3.
  const unsigned int n[4] = { src.width, src.height, src.depth, src.spectrum };
  Kovo<float> res(n[perm[0]], n[perm[1]], n[perm[2]], n[perm[3]]);
  unsigned int s[4];
  // The loops walk the source, and each value is written once to its permuted place. With perm {
  // 1, 0, 2, 3 } the value at (2, 0) goes to (0, 2).
  for (s[3] = 0; s[3] < n[3]; ++s[3])
    for (s[2] = 0; s[2] < n[2]; ++s[2])
      for (s[1] = 0; s[1] < n[1]; ++s[1])
        for (s[0] = 0; s[0] < n[0]; ++s[0])
          res(s[perm[0]], s[perm[1]], s[perm[2]], s[perm[3]]) = src(s[0], s[1], s[2], s[3]);
  return res;
}

} // namespace

TEST(PermuteAxes, All24OrdersMatchTheReference) {
  // Shapes chosen to hit the interleaving loops (3 channels, width 3) too.
  const unsigned int shapes[][4] = { { 2, 3, 4, 3 }, { 3, 2, 2, 5 }, { 5, 1, 2, 2 }, { 4, 3, 2, 1 } };
  for (const auto &sh : shapes) {
    // The offset 1 keeps 0 out of the image and all values differ, so a misplaced or missing value
    // cannot go unnoticed.
    const Kovo<float> src = ramp<float>(sh[0], sh[1], sh[2], sh[3], 1);
    // The order must start sorted: std::next_permutation() returns false when it wraps around to
    // the sorted order, and only a sorted start visits all 24.
    int perm[4] = { 0, 1, 2, 3 };
    int count = 0;
    do {
      char order[5];
      // Turns axis numbers into letters, so { 3, 0, 1, 2 } becomes "cxyz".
      for (int k = 0; k < 4; ++k) order[k] = "xyzc"[perm[k]];
      order[4] = 0;
      const Kovo<float> got = src.get_permute_axes(order), expected = naive_permute(src, perm);
      EXPECT_EQ(sizes(got), sizes(expected)) << order;
      EXPECT_EQ(values(got), values(expected)) << order;
      EXPECT_FALSE(got.is_shared);
      ++count;
    } while (std::next_permutation(perm, perm + 4));
    EXPECT_EQ(count, 24);
  }
}

TEST(PermuteAxes, ShortAndUpperCaseOrders) {
  const Kovo<float> m = make<float>(3, 2, 1, 1, { 1, 2, 3, 4, 5, 6 });
  // Axes left out of a short order keep their place, so all four spellings mean "yxzc".
  for (const char *order : { "yxzc", "yx", "YX", "Yxz" }) {
    const Kovo<float> t = m.get_permute_axes(order);
    EXPECT_EQ(sizes(t), (std::vector<unsigned int>{ 2, 3, 1, 1 })) << order;
    EXPECT_EQ(values(t), (std::vector<double>{ 1, 4, 2, 5, 3, 6 })) << order;
  }
  for (const char *order : { "x", "xy", "xyz", "XYZC" }) {
    const Kovo<float> same = m.get_permute_axes(order);
    EXPECT_EQ(values(same), values(m));
    // An order that changes nothing must still return a copy with its own buffer.
    EXPECT_NE(same.data, m.data);
  }
  // Planar R R G G B B to interleaved R G B R G B, and back.
  const Kovo<float> planar = make<float>(2, 1, 1, 3, { 10, 11, 20, 21, 30, 31 });
  // The channel axis becomes x: the three channels give width 3, and the former width 2 becomes
  // the height.
  const Kovo<float> inter = planar.get_permute_axes("cxyz");
  EXPECT_EQ(sizes(inter), (std::vector<unsigned int>{ 3, 2, 1, 1 }));
  EXPECT_EQ(values(inter), (std::vector<double>{ 10, 20, 30, 11, 21, 31 }));
  // "yzcx" undoes "cxyz": x is fetched back from y, y from z, z from c and c from x.
  EXPECT_EQ(values(inter.get_permute_axes("yzcx")), values(planar));
  EXPECT_EQ(sizes(inter.get_permute_axes("yzcx")), sizes(planar));
}

TEST(PermuteAxes, InvalidOrdersThrowEmptyImagesDoNot) {
  const Kovo<float> img = ramp<float>(2, 2, 1, 1);
  // Repeated axes, unknown letters and overlong orders are refused. So is "y" alone: with the
  // other axes staying in place, y would appear twice and x not at all.
  for (const char *order : { "y", "xx", "xyzcx", "xyw", "", "cc", "q" }) {
    EXPECT_EQ(message_of<KovoArgumentException>([&] { img.get_permute_axes(order); }),
              image_prefix(img) + "permute_axes(): Invalid specified axes order '" + order + "'.");
  }
  Kovo<float> copy = img;
  EXPECT_THROW(copy.permute_axes("xyw"), KovoArgumentException);
  // The order must be checked before any value moves, since the in-place form has no original to
  // fall back on.
  EXPECT_EQ(values(copy), values(img));
  // Empty images return before the order is judged, so even "y" and "" pass.
  for (const char *order : { "y", "yx", "" }) EXPECT_TRUE(Kovo<float>().get_permute_axes(order).is_empty());
  // A null order means no permutation, in contrast to the empty string, which throws.
  EXPECT_EQ(values(img.get_permute_axes(nullptr)), values(img));
}

TEST(PermuteAxes, InPlaceOnAViewWritesThroughIt) {
  Kovo<float> owner = make<float>(3, 2, 1, 1, { 1, 2, 3, 4, 5, 6 });
  Kovo<float> view = owner.get_shared();
  // A view cannot switch to another buffer, so the permuted values must be written back into the
  // one it shares with the owner.
  view.permute_axes("yx");
  EXPECT_TRUE(view.is_shared);
  EXPECT_EQ(view.data, owner.data);
  EXPECT_EQ(sizes(view), (std::vector<unsigned int>{ 2, 3, 1, 1 }));
  EXPECT_EQ(values(owner), (std::vector<double>{ 1, 4, 2, 5, 3, 6 }));
}

TEST(Transpose, ShapesAndBuffers) {
  Kovo<float> row5 = ramp<float>(1, 5, 1, 1);
  float *const buf = row5.data;
  row5.transpose();
  EXPECT_EQ(sizes(row5), (std::vector<unsigned int>{ 5, 1, 1, 1 }));
  // In a single row or column, transposing leaves the order of the values alone. Only the sizes
  // swap and the buffer stays.
  EXPECT_EQ(row5.data, buf);
  row5.transpose();
  EXPECT_EQ(sizes(row5), (std::vector<unsigned int>{ 1, 5, 1, 1 }));

  // Two channels show that each 3 x 3 plane is transposed by itself. 10 is skipped, so the second
  // plane reads as the first plus 10.
  Kovo<float> sq = make<float>(3, 3, 1, 2, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19 });
  float *const sbuf = sq.data;
  sq.transpose();
  // A square plane can swap its values in place, so no new buffer is expected.
  EXPECT_EQ(sq.data, sbuf);
  EXPECT_EQ(values(sq), (std::vector<double>{ 1, 4, 7, 2, 5, 8, 3, 6, 9, 11, 14, 17, 12, 15, 18, 13, 16, 19 }));

  Kovo<float> rect = make<float>(2, 3, 1, 1, { 1, 2, 3, 4, 5, 6 });
  rect.transpose();
  EXPECT_EQ(sizes(rect), (std::vector<unsigned int>{ 3, 2, 1, 1 }));
  EXPECT_EQ(values(rect), (std::vector<double>{ 1, 3, 5, 2, 4, 6 }));
  EXPECT_EQ(values(make<float>(2, 3, 1, 1, { 1, 2, 3, 4, 5, 6 }).get_transpose()), values(rect));
}

TEST(CropInPlace, BoxColumnsChannelsAndViews) {
  Kovo<float> img = ramp<float>(4, 3, 1, 2);
  // The arguments are one corner (x, y, z, c) followed by the other, and the y bounds are given in
  // reverse. The box is x 1..2, y 1..2, channel 1, and its first value has index 1 + 4 * 1 + 12 *
  // 1 = 17.
  img.crop(1, 2, 0, 1, 2, 1, 0, 1);
  EXPECT_EQ(sizes(img), (std::vector<unsigned int>{ 2, 2, 1, 1 }));
  EXPECT_EQ(values(img), (std::vector<double>{ 17, 18, 21, 22 }));

  Kovo<float> cols = ramp<float>(3, 2, 1, 1);
  cols.columns(2, 3);
  // Column 3 lies outside the image and is filled with 0, so the rows 0 1 2 and 3 4 5 become 2 0
  // and 5 0.
  EXPECT_EQ(values(cols), (std::vector<double>{ 2, 0, 5, 0 }));
  Kovo<float> chans = ramp<float>(1, 1, 1, 3);
  chans.channels(-1, 1);
  // Channel -1 is outside as well and reads as 0, ahead of the channels 0 and 1.
  EXPECT_EQ(values(chans), (std::vector<double>{ 0, 0, 1 }));

  Kovo<float> owner = ramp<float>(4, 1, 1, 1);
  Kovo<float> view = owner.get_shared();
  view.crop(3, 0, 0, 0, 0, 0, 0, 0); // same value count: written through the view
  EXPECT_EQ(view.data, owner.data);
  // Two values do not fit a view of four, because a view cannot change its value count. The check
  // after it shows that the sizes survive the refusal.
  EXPECT_THROW(view.crop(0, 0, 0, 0, 1, 0, 0, 0), KovoArgumentException);
  EXPECT_EQ(sizes(view), (std::vector<unsigned int>{ 4, 1, 1, 1 }));
  EXPECT_THROW(Kovo<float>().crop(0, 0, 0, 0, 1, 1, 0, 0), KovoInstanceException);
}

TEST(Autocrop, SingleValueBorders) {
  Kovo<float> img(5, 5, 1, 1, 0.f);
  img(2, 3) = 1;
  // Axis letters work in either case. For 'q', which is none of the axes, the expected range is
  // (0, 0), the same as that of the single channel.
  const Kovo<int> bx = img.autocrop_bounds(0.f, 'x'), by = img.autocrop_bounds(0.f, 'Y'),
                  bc = img.autocrop_bounds(0.f, 'q');
  EXPECT_EQ(values(bx), (std::vector<double>{ 2, 2 }));
  EXPECT_EQ(values(by), (std::vector<double>{ 3, 3 }));
  EXPECT_EQ(values(bc), (std::vector<double>{ 0, 0 }));
  // With 1 as the border value, the outer columns contain other values, so the bounds stay at the
  // full width 0..4.
  EXPECT_EQ(values(img.autocrop_bounds(1.f, 'x')), (std::vector<double>{ 0, 4 }));
  img.autocrop(0.f);
  EXPECT_EQ(sizes(img), (std::vector<unsigned int>{ 1, 1, 1, 1 }));
  EXPECT_EQ(img[0], 1.f);

  Kovo<float> zeros(3, 2, 1, 1, 0.f);
  // When everything is border there is no content range, and (-1, -1) reports that. The crop then
  // leaves an empty image.
  EXPECT_EQ(values(zeros.autocrop_bounds(0.f, 'y')), (std::vector<double>{ -1, -1 }));
  zeros.autocrop(0.f);
  EXPECT_TRUE(zeros.is_empty());

  // Rows 1..2 and columns 1..3 hold the content; channel 1 is all border.
  Kovo<unsigned char> rgb(5, 4, 1, 2, (unsigned char)9);
  rgb(1, 1, 0, 0) = 3;
  rgb(3, 2, 0, 0) = 4;
  // A single border value is tested along the channels too, so the spectrum drops from 2 to 1.
  rgb.autocrop((unsigned char)9);
  EXPECT_EQ(sizes(rgb), (std::vector<unsigned int>{ 3, 2, 1, 1 }));
  EXPECT_EQ(values(rgb), (std::vector<double>{ 3, 9, 9, 9, 9, 4 }));
}

TEST(Autocrop, ColourBordersAndGuessedColours) {
  // Two channels, border colour (1, 2), content at (1..2, 1).
  Kovo<float> img(4, 3, 1, 2);
  for (unsigned int y = 0; y < 3; ++y)
    for (unsigned int x = 0; x < 4; ++x) {
      img(x, y, 0, 0) = 1;
      img(x, y, 0, 1) = 2;
    }
  // Each of the two content pixels differs from the border in one channel only: (7, 2) and (1, 8).
  // A pixel counts as border only if all its channels match.
  img(1, 1, 0, 0) = 7;
  img(2, 1, 0, 1) = 8;
  Kovo<float> by_colour(img);
  const float colour[2] = { 1, 2 };
  by_colour.autocrop(colour);
  EXPECT_EQ(sizes(by_colour), (std::vector<unsigned int>{ 2, 1, 1, 2 }));
  EXPECT_EQ(values(by_colour), (std::vector<double>{ 7, 1, 2, 8 }));
  Kovo<float> guessed(img);
  // A null colour asks for a guess. The corner pixel gives (1, 2), hence the same result as with
  // the explicit colour.
  guessed.autocrop((const float *)nullptr);
  EXPECT_EQ(values(guessed), values(by_colour));
  const float other[2] = { 5, 5 };
  Kovo<float> all_border(img);
  all_border.autocrop(other); // nothing equals (5, 5): nothing is cropped
  EXPECT_EQ(sizes(all_border), sizes(img));
  Kovo<float> uniform(3, 3, 1, 2, 4.f);
  const float four[2] = { 4, 4 };
  uniform.autocrop(four);
  EXPECT_TRUE(uniform.is_empty());

  // The first pixel's colour crops nothing: the last pixel's colour is tried.
  Kovo<float> corner(4, 4, 1, 1, 1.f);
  corner(0, 0) = 5;
  corner(1, 1) = 7;
  corner.autocrop((const float *)nullptr);
  // With the first pixel's 5 as border, every side still contains a 1. With the last pixel's 1 as
  // border, the content runs from (0, 0) to (1, 1).
  EXPECT_EQ(sizes(corner), (std::vector<unsigned int>{ 2, 2, 1, 1 }));
  EXPECT_EQ(values(corner), (std::vector<double>{ 5, 1, 1, 7 }));
}

TEST(Autocrop, GetAutocropWithAColourImage) {
  Kovo<float> img(2, 2, 1, 3, 0.f);
  img(1, 1, 0, 1) = 4;
  // One value is a plain border value, so the all-zero channels 0 and 2 are removed along with the
  // rows and columns.
  const Kovo<float> one = img.get_autocrop(Kovo<float>(1, 1, 1, 1, 0.f));
  EXPECT_EQ(sizes(one), (std::vector<unsigned int>{ 1, 1, 1, 1 })) << "border channels dropped too";
  EXPECT_EQ(one[0], 4.f);
  const Kovo<float> colour = row<float>({ 0, 0, 0 });
  // Three values match the spectrum and are taken as a colour. The pixel (0, 4, 0) then keeps all
  // its channels.
  const Kovo<float> by_colour = img.get_autocrop(colour);
  EXPECT_EQ(sizes(by_colour), (std::vector<unsigned int>{ 1, 1, 1, 3 })) << "channels kept";
  EXPECT_EQ(values(by_colour), (std::vector<double>{ 0, 4, 0 }));
  EXPECT_EQ(sizes(img), (std::vector<unsigned int>{ 2, 2, 1, 3 }));
  // An empty colour image leads to the guess from the image itself, which also keeps the channels.
  EXPECT_EQ(sizes(img.get_autocrop(Kovo<float>())), (std::vector<unsigned int>{ 1, 1, 1, 3 }));
  // Two values are neither a single border value nor a colour for three channels.
  EXPECT_THROW(img.get_autocrop(row<float>({ 0, 0 })), KovoArgumentException);
}

TEST(CyclicAddition, RepeatsTheOperandAndHandlesOverlap) {
  Kovo<float> a = row<float>({ 1, 1, 1, 1, 1, 1 });
  // The operand starts over when it runs out: the fifth and sixth values get 1 and 2 again.
  a += row<float>({ 1, 2, 3, 4 });
  EXPECT_EQ(values(a), (std::vector<double>{ 2, 3, 4, 5, 2, 3 }));
  Kovo<float> b = row<float>({ 1, 2 });
  // A longer operand is cut at the size of the target, so 30 is not used and the target does not
  // grow.
  b += row<float>({ 10, 20, 30 });
  EXPECT_EQ(values(b), (std::vector<double>{ 11, 22 }));
  Kovo<int> c = row<int>({ 1, -2, 3 });
  c += c;
  EXPECT_EQ(values(c), (std::vector<double>{ 2, -4, 6 }));
  Kovo<float> d = row<float>({ 1, 2, 3, 4 });
  d += d.get_shared_points(0, 1); // (1, 2) read before anything changes
  // The third value is 3 + 1 = 4. Had the view been read after the first value changed, it would
  // be 3 + 2 = 5.
  EXPECT_EQ(values(d), (std::vector<double>{ 2, 4, 4, 6 }));
  Kovo<float> e = row<float>({ 1 });
  e += Kovo<float>();
  EXPECT_EQ(values(e), (std::vector<double>{ 1 }));
  Kovo<float> empty;
  empty += e;
  EXPECT_TRUE(empty.is_empty());
}

TEST(Extremes, FirstExtremeAndTheOther) {
  Kovo<float> a = row<float>({ 3, 1, 2, 1 });
  float mx = 0;
  // The call returns a reference to the minimum inside the image and stores the maximum in its
  // argument. Of the two 1s, the first, at index 1, is the one returned.
  float &mn = a.min_max(mx);
  EXPECT_EQ(&mn, a.data + 1);
  EXPECT_EQ(mx, 3.f);
  Kovo<float> b = row<float>({ 2, 5, 5 });
  float mi = 0;
  const float &m = b.max_min(mi);
  EXPECT_EQ(&m, b.data + 1);
  EXPECT_EQ(mi, 2.f);
  Kovo<int> one = row<int>({ -4 });
  int other = 0;
  EXPECT_EQ(one.max_min(other), -4);
  EXPECT_EQ(other, -4);
  // A NaN is replaced by the value after it.
  const double nan_v = std::numeric_limits<double>::quiet_NaN();
  Kovo<double> n = row<double>({ 1, nan_v, 0 });
  double nmin = 5;
  // The result depends on the order: the 1 stands before the NaN and is lost with it, so the final
  // 0 is both the maximum and the minimum.
  EXPECT_EQ(n.max_min(nmin), 0.0);
  EXPECT_EQ(nmin, 0.0);

  const Kovo<float> empty;
  EXPECT_EQ(message_of<KovoInstanceException>([&] { empty.min_max(mx); }),
            image_prefix(empty) + "min_max(): Empty instance.");
  EXPECT_EQ(message_of<KovoInstanceException>([&] { empty.max_min(mx); }),
            image_prefix(empty) + "max_min(): Empty instance.");
}

TEST(Sort, DecreasingWithPermutation) {
  Kovo<float> a = row<float>({ 1, 3, 2 });
  Kovo<int> perm;
  a.sort(perm, false);
  EXPECT_EQ(values(a), (std::vector<double>{ 3, 2, 1 }));
  // Entry k of the permutation is the old index of sorted value k: 3 came from index 1, 2 from
  // index 2 and 1 from index 0.
  EXPECT_EQ(values(perm), (std::vector<double>{ 1, 2, 0 }));
  Kovo<double> e;
  // The permutation still holds three entries from the previous sort, and sorting an empty image
  // has to clear them.
  e.sort(perm, true);
  EXPECT_TRUE(perm.is_empty());
}

TEST(Sort, LargeInputsAgainstTheStandardSort) {
  // A fixed seed gives the same inputs on each run with the same standard library, so a failure
  // can be repeated.
  std::mt19937 gen(12345);
  std::uniform_int_distribution<int> few(0, 5), many(-100000, 100000);
  const unsigned int sizes_to_try[] = { 1, 2, 3, 4, 5, 17, 1000, 100000 };
  for (unsigned int n : sizes_to_try)
    for (int kind = 0; kind < 4; ++kind) {
      Kovo<double> img(n, 1, 1, 1);
      for (unsigned int k = 0; k < n; ++k)
        img[k] = kind == 0 ? many(gen) : kind == 1 ? few(gen) : kind == 2 ? (double)k : (double)(n - k);
      const Kovo<double> original(img);
      for (bool inc : { true, false }) {
        Kovo<double> s(original);
        Kovo<int> perm;
        s.sort(perm, inc);
        std::vector<double> expected = values(original);
        if (inc) std::sort(expected.begin(), expected.end());
        else std::sort(expected.begin(), expected.end(), std::greater<double>());
        ASSERT_EQ(values(s), expected) << "n " << n << " kind " << kind;
        // With duplicates, a permutation could repeat an index and still pass the value
        // comparison. Since n entries lie in 0..n-1, finding every index marked proves that each
        // occurs exactly once.
        std::vector<bool> seen(n, false);
        for (unsigned int k = 0; k < n; ++k) {
          // The range is checked with ASSERT before the entry is used as an index into seen and
          // original.
          ASSERT_GE(perm[k], 0);
          ASSERT_LT((unsigned int)perm[k], n);
          seen[perm[k]] = true;
          ASSERT_EQ(original[perm[k]], s[k]);
        }
        EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](bool b) { return b; }));
      }
    }
  // Increasing integer sort without permutation (a sub-range only).
  Kovo<int> ints = row<int>({ 9, 5, 7, 1, 3, 0 });
  Kovo<int> unused;
  // Both bounds are inclusive: indices 1 to 4 (5, 7, 1, 3) are sorted, while the 9 in front and
  // the 0 behind stay. The last argument turns the permutation off, so an empty image can be
  // passed for it.
  ints.quicksort(1, 4, unused, true, false);
  EXPECT_EQ(values(ints), (std::vector<double>{ 9, 1, 3, 5, 7, 0 }));
}

TEST(ValuesToText, FormatsSeparatorsAndLimits) {
  EXPECT_EQ(text(row<float>({ 1, 0.5 }).values_to_text(',')), "1,0.5");
  // Float values are written with 9 significant digits and doubles, further down, with 17. That is
  // enough to read back the same value, and it makes the rounding of 0.1 visible.
  EXPECT_EQ(text(row<float>({ 0.1f }).values_to_text(',')), "0.100000001");
  // The limit counts the closing NUL: of "1,22,333" only "1,2" and the NUL fit into 4 characters.
  const Kovo<char> cut = row<double>({ 1, 22, 333 }).values_to_text(',', 4);
  EXPECT_EQ(sizes(cut), (std::vector<unsigned int>{ 4, 1, 1, 1 }));
  EXPECT_EQ(text(cut), "1,2");
  EXPECT_EQ(text(row<double>({ 1, 22, 333 }).values_to_text(' ', 100)), "1 22 333");
  EXPECT_EQ(text(row<double>({ 0.1 }).values_to_text(',')), "0.10000000000000001");
  // A limit of 0 means no limit, and the format replaces the default one for each value.
  EXPECT_EQ(text(row<double>({ 2, 0.25 }).values_to_text(';', 0, "%.3f")), "2.000;0.250");
  EXPECT_EQ(text(row<unsigned int>({ 4000000000.0, 0, 7 }).values_to_text()), "4000000000,0,7");
  // Built directly because row() takes doubles, and a double cannot hold 2^64 - 1 exactly.
  Kovo<kovo_library::kovo_uint64> big(1, 1, 1, 1, 18446744073709551615ULL);
  EXPECT_EQ(text(big.values_to_text()), "18446744073709551615");
  EXPECT_EQ(text(row<int>({ -3, 4 }).values_to_text(',')), "-3,4");
  // An empty image and a limit that leaves room only for the NUL both give a one-character image,
  // so the result is a valid C string even then.
  for (const Kovo<char> &nul : { Kovo<float>().values_to_text(','), row<float>({ 1, 2 }).values_to_text(',', 1) }) {
    EXPECT_EQ(sizes(nul), (std::vector<unsigned int>{ 1, 1, 1, 1 }));
    EXPECT_EQ(nul[0], 0);
  }
}

} // namespace small_ops_test
