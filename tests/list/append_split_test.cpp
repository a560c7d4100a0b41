// Joining a list into one image (with alignment), appending one image to
// another, and the four ways of cutting an image into a list.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "tests/list/list_test_util.h"

namespace append_split_test {

using namespace list_test;
using kovo_library::KovoArgumentException;

namespace {

const double nan_v = std::numeric_limits<double>::quiet_NaN();

// Pieces of a split as (sizes, values).
struct Piece {
  // Order is width, height, depth, spectrum. The stream operator below reads four entries
  // unchecked, so a shorter vector here would break failure output.
  std::vector<unsigned int> dims;
  std::vector<double> vals;
  // Exact comparison of doubles. A piece that holds NaN differs even from itself, so the NaN tests
  // check sizes and single values instead.
  bool operator==(const Piece &o) const { return dims == o.dims && vals == o.vals; }
};
// GoogleTest finds this by argument-dependent lookup and uses it to print the pieces when a
// comparison of two vectors fails.
std::ostream &operator<<(std::ostream &os, const Piece &p) {
  os << "[" << p.dims[0] << "x" << p.dims[1] << "x" << p.dims[2] << "x" << p.dims[3] << ":";
  for (double v : p.vals) os << " " << v;
  return os << "]";
}
// Flattens a split result into plain values and also checks that no piece is a view of the source
// image. The check is non-fatal, so the caller still gets the full vector to compare.
template<typename T> std::vector<Piece> pieces(const KovoList<T> &l) {
  std::vector<Piece> res;
  for (const Kovo<T> &img : l) {
    EXPECT_FALSE(img.is_shared);
    res.push_back({ sizes(img), values(img) });
  }
  return res;
}
Piece rowp(std::vector<double> v) { return { { (unsigned int)v.size(), 1, 1, 1 }, v }; }
// Expected piece for splits that ignore the image's shape: with axis 0 or 'w' the values come back
// as columns, even when the source is a row.
Piece colp(std::vector<double> v) { return { { 1, (unsigned int)v.size(), 1, 1 }, v }; }

} // namespace

TEST(Append, EmptyAndSingleImageLists) {
  const KovoList<float> empty;
  EXPECT_TRUE(empty.get_append('x', 0).is_empty());
  KovoList<float> one;
  one.insert(ramp<float>(2, 3, 1, 1), ~0U, false);
  const Kovo<float> copy = one.get_append('w', 0.5f);
  EXPECT_FALSE(copy.is_shared);
  // A single-image list must still give a fresh buffer, so that changing the result cannot alter
  // the list's own image.
  EXPECT_NE(copy.data, one[0].data);
  EXPECT_EQ(sizes(copy), (std::vector<unsigned int>{ 2, 3, 1, 1 }));
  EXPECT_EQ(values(copy), values(one[0]));
  // Images without pixels count for nothing, so a list made up of them ends like an empty list and
  // raises no error.
  KovoList<float> only_empty(2);
  EXPECT_TRUE(only_empty.get_append('y', 0).is_empty());
}

TEST(Append, AxisLettersAndEmptyImagesInBetween) {
  KovoList<float> l;
  l.insert(make<float>(2, 1, 1, 1, { 1, 2 }));
  // The empty image must add neither length nor a gap: along x the result is 2 + 2 = 4 wide.
  l.insert(Kovo<float>());
  l.insert(make<float>(2, 1, 1, 1, { 3, 4 }));
  // Upper and lower case mean the same axis, and 'c', 'w' and 0 all join along the channels. The
  // values are equal in each case because both images have the same size and the later one follows
  // the earlier one in memory order.
  const struct { char axis; std::vector<unsigned int> dims; std::vector<double> vals; } cases[] = {
    { 'x', { 4, 1, 1, 1 }, { 1, 2, 3, 4 } },
    { 'X', { 4, 1, 1, 1 }, { 1, 2, 3, 4 } },
    { 'y', { 2, 2, 1, 1 }, { 1, 2, 3, 4 } },
    { 'Z', { 2, 1, 2, 1 }, { 1, 2, 3, 4 } },
    { 'c', { 2, 1, 1, 2 }, { 1, 2, 3, 4 } },
    { 'w', { 2, 1, 1, 2 }, { 1, 2, 3, 4 } },
    { 0, { 2, 1, 1, 2 }, { 1, 2, 3, 4 } },
  };
  for (const auto &c : cases) {
    const Kovo<float> res = l.get_append(c.axis, 0);
    EXPECT_EQ(sizes(res), c.dims) << "axis " << c.axis;
    EXPECT_EQ(values(res), c.vals) << "axis " << c.axis;
  }
}

TEST(Append, AlignmentAcrossTheOtherAxes) {
  // 3x2 (values 1..6) and 2x4 (values 11..18) along x.
  KovoList<float> l;
  l.insert(make<float>(3, 2, 1, 1, { 1, 2, 3, 4, 5, 6 }));
  l.insert(make<float>(2, 4, 1, 1, { 11, 12, 13, 14, 15, 16, 17, 18 }));
  // The result is 3 + 2 = 5 wide and as high as the taller image, 4. The shorter one has 2 spare
  // rows, so it starts at row 0, 1 or 2 for align 0, 0.5 and 1, and the rows it does not cover are
  // zero.
  const struct { float align; std::vector<double> vals; } cases[] = {
    { 0, { 1, 2, 3, 11, 12, /**/ 4, 5, 6, 13, 14, /**/ 0, 0, 0, 15, 16, /**/ 0, 0, 0, 17, 18 } },
    { 0.5f, { 0, 0, 0, 11, 12, /**/ 1, 2, 3, 13, 14, /**/ 4, 5, 6, 15, 16, /**/ 0, 0, 0, 17, 18 } },
    { 1, { 0, 0, 0, 11, 12, /**/ 0, 0, 0, 13, 14, /**/ 1, 2, 3, 15, 16, /**/ 4, 5, 6, 17, 18 } },
  };
  for (const auto &c : cases) {
    const Kovo<float> res = l.get_append('x', c.align);
    EXPECT_EQ(sizes(res), (std::vector<unsigned int>{ 5, 4, 1, 1 }));
    EXPECT_EQ(values(res), c.vals) << "align " << c.align;
  }
  // Heights 2 and 5: the shorter one at rows 3-4 with align 1, 1-2 with 0.5.
  KovoList<float> h;
  // There are 3 spare rows here, and 0.5 * 3 = 1.5 is cut down to 1. This pins truncation, where
  // rounding up would start at row 2.
  h.insert(Kovo<float>(1, 2, 1, 1, 7.f));
  h.insert(Kovo<float>(1, 5, 1, 1, 9.f));
  EXPECT_EQ(values(h.get_append('x', 1)), (std::vector<double>{ 0, 9, 0, 9, 0, 9, 7, 9, 7, 9 }));
  EXPECT_EQ(values(h.get_append('x', 0.5f)), (std::vector<double>{ 0, 9, 7, 9, 7, 9, 0, 9, 0, 9 }));
  // Alignment on several axes at once: a 1x1x1x1 beside a 2x2x1x2 along z.
  KovoList<float> m;
  m.insert(Kovo<float>(1, 1, 1, 1, 5.f));
  m.insert(Kovo<float>(2, 2, 1, 2, 1.f));
  // The single value has one spare place in x, y and channel. Align 1 moves it by one on each of
  // them, to (1,1) in channel 1 of slice 0, and the rest of that slice stays zero. The larger
  // image follows in slice 1.
  const Kovo<float> r = m.get_append('z', 1);
  EXPECT_EQ(sizes(r), (std::vector<unsigned int>{ 2, 2, 2, 2 }));
  EXPECT_EQ(r(1, 1, 0, 1), 5.f);
  EXPECT_EQ(r(0, 0, 0, 0), 0.f);
  EXPECT_EQ(r(0, 0, 0, 1), 0.f);
  EXPECT_EQ(r(1, 0, 1, 0), 1.f);
}

TEST(Append, VectorsAndMixedPixelTypes) {
  KovoList<unsigned int> l;
  l.insert(make<unsigned int>(1, 2, 1, 1, { 1, 2 }));
  l.insert(make<unsigned int>(1, 3, 1, 1, { 3, 4, 5 }));
  EXPECT_EQ(values(l.get_append('y', 0)), (std::vector<double>{ 1, 2, 3, 4, 5 }));
  // Side by side, the shorter column is padded with a zero at the bottom, so the rows read 1 3, 2
  // 4 and 0 5.
  const Kovo<unsigned int> across = l.get_append('x', 0);
  EXPECT_EQ(sizes(across), (std::vector<unsigned int>{ 2, 3, 1, 1 }));
  EXPECT_EQ(values(across), (std::vector<double>{ 1, 3, 2, 4, 0, 5 }));
}

TEST(Append, AppendOneImage) {
  Kovo<float> a;
  const Kovo<float> b = make<float>(2, 1, 1, 1, { 1, 2 });
  // Appending to an empty image yields the other image's pixels, but in a buffer of its own.
  a.append(b, 'x');
  EXPECT_EQ(values(a), (std::vector<double>{ 1, 2 }));
  EXPECT_NE(a.data, b.data);
  a.append(Kovo<float>(), 'y');
  EXPECT_EQ(sizes(a), (std::vector<unsigned int>{ 2, 1, 1, 1 }));
  // With align 0 the old 2x1 row stays at the top, and the row that the taller column adds is
  // filled with zeros on the left: 1 2 3 over 0 0 4.
  a.append(make<float>(1, 2, 1, 1, { 3, 4 }), 'x', 0);
  EXPECT_EQ(sizes(a), (std::vector<unsigned int>{ 3, 2, 1, 1 }));
  EXPECT_EQ(values(a), (std::vector<double>{ 1, 2, 3, 0, 0, 4 }));
  // Source and target are the same object. The old pixels must remain readable until both copies
  // are written, or the second half would come out wrong.
  a.append(a, 'y');
  EXPECT_EQ(values(a), (std::vector<double>{ 1, 2, 3, 0, 0, 4, 1, 2, 3, 0, 0, 4 }));

  // A view refuses a new value count and stays as it was.
  Kovo<float> owner = ramp<float>(4, 1, 1, 1);
  Kovo<float> view = owner.get_shared_points(0, 1);
  // The view covers 2 values and the result would need 4. A view cannot grow its borrowed memory,
  // so the call must throw before it touches the size, the pointer or the owner's pixels.
  EXPECT_THROW(view.append(b, 'x'), KovoArgumentException);
  EXPECT_TRUE(view.is_shared);
  EXPECT_EQ(view.data, owner.data);
  EXPECT_EQ(values(owner), (std::vector<double>{ 0, 1, 2, 3 }));
}

TEST(Split, FixedLengthBlocks) {
  const Kovo<float> img = ramp<float>(10, 2, 1, 1);
  // A negative number is a block length: 10 columns in blocks of 3 give widths 3, 3, 3 and a last
  // block with the remaining 1.
  const std::vector<Piece> got = pieces(img.get_split('x', -3));
  ASSERT_EQ(got.size(), 4u);
  const unsigned int widths[] = { 3, 3, 3, 1 };
  for (unsigned int k = 0; k < 4; ++k) {
    EXPECT_EQ(got[k].dims, (std::vector<unsigned int>{ widths[k], 2, 1, 1 }));
    EXPECT_EQ(got[k].vals.front(), 3.0 * k);
    // The last value sits in the second row, whose ramp starts at 10. For k = 3 that is 10 + 9 + 1
    // - 1 = 19, which shows that blocks span the full height.
    EXPECT_EQ(got[k].vals.back(), 10 + 3.0 * k + widths[k] - 1);
  }
  const Kovo<float> three = ramp<float>(3, 1, 1, 1);
  EXPECT_EQ(pieces(three.get_split('x', -3)), (std::vector<Piece>{ rowp({ 0, 1, 2 }) }));
  // A block length beyond the width gives the whole image as one piece, with no padding.
  EXPECT_EQ(pieces(three.get_split('X', -5)), (std::vector<Piece>{ rowp({ 0, 1, 2 }) }));
  // 'w' is no axis for fixed-length blocks and gives an empty list. Asking for a number of blocks
  // along 'w' throws instead, as the next test shows.
  EXPECT_EQ(three.get_split('w', -3).size, 0u);
  EXPECT_EQ(Kovo<float>().get_split('x', -1).size, 0u);
  const Kovo<float> chans = ramp<float>(1, 1, 1, 5);
  EXPECT_EQ(pieces(chans.get_split('c', -2)),
            (std::vector<Piece>{ { { 1, 1, 1, 2 }, { 0, 1 } }, { { 1, 1, 1, 2 }, { 2, 3 } }, { { 1, 1, 1, 1 }, { 4 } } }));
}

TEST(Split, GivenNumberOfBlocks) {
  const Kovo<float> img = ramp<float>(10, 1, 1, 1);
  // A positive number is a block count, and uneven widths are spread out rather than left to the
  // last block. The cuts match k * 10 / nb rounded up: for 4 blocks they fall at 3, 5, 8 and 10,
  // giving widths 3, 2, 3, 2.
  const struct { int nb; std::vector<unsigned int> widths; } cases[] = {
    { 3, { 4, 3, 3 } }, { 4, { 3, 2, 3, 2 } }, { 10, { 1, 1, 1, 1, 1, 1, 1, 1, 1, 1 } }, { 1, { 10 } },
  };
  for (const auto &c : cases) {
    const std::vector<Piece> got = pieces(img.get_split('x', c.nb));
    ASSERT_EQ(got.size(), c.widths.size()) << "nb " << c.nb;
    double first = 0;
    for (std::size_t k = 0; k < got.size(); ++k) {
      EXPECT_EQ(got[k].dims[0], c.widths[k]) << "nb " << c.nb << " block " << k;
      // Each ramp value equals its column, so the first value of a block tells where it was cut.
      // Adding up the widths proves there is no gap or overlap.
      EXPECT_EQ(got[k].vals.front(), first);
      first += c.widths[k];
    }
  }
  EXPECT_EQ(pieces(img.get_split('X', 1)), (std::vector<Piece>{ rowp({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }) }));
  char expected[256];
  // The message contains the buffer address, so the expected text has to be built at run time from
  // this very image.
  std::snprintf(expected, sizeof(expected),
                "[instance(10,1,1,1,%p,non-shared)] Kovo<float>::get_split(): Instance cannot be split along "
                "x-axis into 11 blocs.",
                (const void *)img.data);
  // 11 blocks of 10 columns would leave one block empty, so the count is refused.
  EXPECT_EQ(message_of<KovoArgumentException>([&] { img.get_split('x', 11); }), expected);
  std::snprintf(expected, sizeof(expected),
                "[instance(10,1,1,1,%p,non-shared)] Kovo<float>::get_split(): Instance cannot be split along "
                "w-axis into 1 blocs.",
                (const void *)img.data);
  EXPECT_EQ(message_of<KovoArgumentException>([&] { img.get_split('w', 1); }), expected);
  // An empty image gives an empty list and does not reach the error for too many blocks.
  EXPECT_EQ(Kovo<float>().get_split('x', 3).size, 0u);
}

TEST(Split, RunsOfEqualValues) {
  // First column 1,1,2,2,2,1; the second column must not matter.
  const Kovo<float> img = make<float>(2, 6, 1, 1, { 1, 9, 1, 8, 2, 7, 2, 7, 2, 6, 1, 5 });
  EXPECT_EQ(pieces(img.get_split('y', 0)),
            (std::vector<Piece>{ { { 2, 2, 1, 1 }, { 1, 9, 1, 8 } },
                                 { { 2, 3, 1, 1 }, { 2, 7, 2, 7, 2, 6 } },
                                 { { 2, 1, 1, 1 }, { 1, 5 } } }));
  const Kovo<float> sq = make<float>(2, 2, 1, 1, { 1, 1, 2, 1 });
  // With 'w' the pixels are read as one sequence, 1 1 2 1, across the row boundary, and each run
  // becomes a column.
  EXPECT_EQ(pieces(sq.get_split('w', 0)), (std::vector<Piece>{ colp({ 1, 1 }), colp({ 2 }), colp({ 1 }) }));
  // Along x the first row, 1 1, decides. It has no change, so the image stays whole although the
  // second row goes from 2 to 1.
  EXPECT_EQ(pieces(sq.get_split('x', 0)), (std::vector<Piece>{ { { 2, 2, 1, 1 }, { 1, 1, 2, 1 } } }));
  const Kovo<int> chans = make<int>(1, 1, 1, 4, { 3, 3, 4, 3 });
  // Only neighbours form a run: the last 3 is separated by the 4 and makes a piece of its own.
  EXPECT_EQ(pieces(chans.get_split('c', 0)).size(), 3u);
}

TEST(Split, NaNNeverStartsABlock) {
  const Kovo<float> col = make<float>(1, 4, 1, 1, { 1, nan_v, 1, 2 });
  const KovoList<float> l = col.get_split('y', 0);
  // The NaN neither cuts nor replaces the current value. If it did become the current value, the 2
  // at the end could not cut either and there would be one block instead of two.
  ASSERT_EQ(l.size, 2u);
  EXPECT_EQ(l[0].height, 3u);
  EXPECT_EQ(l[1].height, 1u);
  EXPECT_EQ(l[1][0], 2.f);
  // While the current value is NaN, nothing cuts.
  const Kovo<double> lead = make<double>(4, 1, 1, 1, { nan_v, 1, 2, 3 });
  EXPECT_EQ(lead.get_split('x', 0).size, 1u);
}

TEST(Split, AtValueSequences) {
  const Kovo<float> seq = row<float>({ 3, 1, 2, 1, 2, 4, 1, 5 });
  const Kovo<float> v12 = row<float>({ 1, 2 });
  // The sequence 1 2 matches at positions 1 and 3, and both matches are dropped. The 1 before the
  // 5 starts like a match but fails, so it stays in the data.
  EXPECT_EQ(pieces(seq.get_split(v12, 0, false)), (std::vector<Piece>{ colp({ 3 }), colp({ 4, 1, 5 }) }));
  // With true the matched values are kept as pieces, and matches that touch are merged: 1 2 1 2 is
  // one piece, not two.
  EXPECT_EQ(pieces(seq.get_split(v12, 0, true)),
            (std::vector<Piece>{ colp({ 3 }), colp({ 1, 2, 1, 2 }), colp({ 4, 1, 5 }) }));
  EXPECT_EQ(pieces(seq.get_split(v12, 'x', true)),
            (std::vector<Piece>{ rowp({ 3 }), rowp({ 1, 2, 1, 2 }), rowp({ 4, 1, 5 }) }));

  const Kovo<float> zeros = row<float>({ 0, 7, 0, 0, 8, 9, 0 });
  const Kovo<float> v0 = row<float>({ 0 });
  // Separators at the start, at the end or side by side leave no empty pieces behind.
  EXPECT_EQ(pieces(zeros.get_split(v0, 0, false)), (std::vector<Piece>{ colp({ 7 }), colp({ 8, 9 }) }));
  EXPECT_EQ(pieces(zeros.get_split(v0, 0, true)),
            (std::vector<Piece>{ colp({ 0 }), colp({ 7 }), colp({ 0, 0 }), colp({ 8, 9 }), colp({ 0 }) }));

  const Kovo<float> partial = row<float>({ 1, 2, 1, 3 });
  // The match 1 2 ends a piece. The following 1 3 fails at its second value and must come back
  // whole, including the 1 that was already compared.
  EXPECT_EQ(pieces(partial.get_split(v12, 0, true)), (std::vector<Piece>{ colp({ 1, 2 }), colp({ 1, 3 }) }));
  // With no values to search for there is nothing to cut at, so the whole image is the one piece.
  EXPECT_EQ(pieces(partial.get_split(Kovo<float>(), 'x', false)), (std::vector<Piece>{ rowp({ 1, 2, 1, 3 }) }));
  EXPECT_EQ(Kovo<float>().get_split(v12, 0, true).size, 0u);
  // NaN in the data equals any value of the sequence.
  const Kovo<float> with_nan = row<float>({ 5, nan_v, 2, 6 });
  EXPECT_EQ(pieces(with_nan.get_split(v12, 0, false)), (std::vector<Piece>{ colp({ 5 }), colp({ 6 }) }));
}

TEST(Split, TextsAtSeparators) {
  const char s[] = "ab,,cd,";
  // Length 7 leaves out the terminating zero, which would otherwise end up as a character in the
  // last piece.
  const Kovo<char> t(s, 7, 1, 1, 1, false);
  const Kovo<char> comma(",", 1, 1, 1, 1, false);
  const KovoList<char> parts = t.get_split(comma, 0, false);
  ASSERT_EQ(parts.size, 2u);
  // The pieces are not zero-terminated, so the string has to be built from pointer and size.
  EXPECT_EQ(std::string(parts[0].data, parts[0].size()), "ab");
  EXPECT_EQ(std::string(parts[1].data, parts[1].size()), "cd");
  // Along an axis the first line decides and pieces are whole blocks.
  const Kovo<float> img = make<float>(5, 2, 1, 1, { 1, 9, 1, 2, 1, /**/ 5, 6, 7, 8, 9 });
  // The 9 in the first row cuts out column 1 together with the 6 below it. The 9 in the second row
  // is not looked at, so columns 2 to 4 stay together.
  EXPECT_EQ(pieces(img.get_split(row<float>({ 9 }), 'x', false)),
            (std::vector<Piece>{ { { 1, 2, 1, 1 }, { 1, 5 } }, { { 3, 2, 1, 1 }, { 1, 2, 1, 7, 8, 9 } } }));
}

} // namespace append_split_test
