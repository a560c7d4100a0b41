// Running sums along each axis and over all values, and the removal of
// neighbouring duplicates and of value sequences (partial matches, whole
// slices along an axis).
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "tests/stats/stats_test_util.h"

namespace cumulate_discard_test {

using namespace kovo_library;
using namespace pointwise_test;
using namespace stats_test;

namespace {

TEST(StatsCumulate, AlongEachAxis) {
  Kovo<float> row = image({ 1, 2, 3 });
  EXPECT_TRUE(same_values(row.cumulate('X'), { 1, 3, 6 }));
  Kovo<float> pixel = image({ 1, 1, 1 }, 1, 1, 1, 3);
  EXPECT_TRUE(same_values(pixel.cumulate('c'), { 1, 2, 3 }));
  // 2 x 2 x 2 volume, values 1..8 in buffer order.
  const Kovo<float> volume = image({ 1, 2, 3, 4, 5, 6, 7, 8 }, 2, 2, 2);
  EXPECT_TRUE(same_values(Kovo<float>(volume, false).cumulate('x'), { 1, 3, 3, 7, 5, 11, 7, 15 }));
  EXPECT_TRUE(same_values(Kovo<float>(volume, false).cumulate('y'), { 1, 2, 4, 6, 5, 6, 12, 14 }));
  EXPECT_TRUE(same_values(Kovo<float>(volume, false).cumulate('z'), { 1, 2, 3, 4, 6, 8, 10, 12 }));
  EXPECT_TRUE(same_values(Kovo<float>(volume, false).cumulate(0), { 1, 3, 6, 10, 15, 21, 28, 36 }));
  EXPECT_TRUE(same_values(Kovo<float>(volume, false).cumulate('q'), { 1, 3, 6, 10, 15, 21, 28, 36 }));
  Kovo<float> empty;
  EXPECT_TRUE(empty.cumulate('x').is_empty());
}

TEST(StatsCumulate, SumsInDoublePrecision) {
  // Later terms add to the double sum, not to the rounded stored value:
  // 2^24 + 1 rounds to 2^24, but 2^24 + 2 is a float again.
  Kovo<float> img = image({ 16777216, 1, 1 });
  EXPECT_TRUE(same_values(img.cumulate('x'), { 16777216, 16777216, 16777218 }));
  // Columns wider than any block of sums a pass may keep together.
  const unsigned int w = 2500, h = 3;
  Kovo<float> wide(w, h, 1, 2);
  for (std::size_t k = 0; k < wide.size(); ++k) wide[k] = (float)((k * 7919) % 1000) * 0.001f;
  Kovo<float> sums(wide, false);
  sums.cumulate('y');
  for (unsigned int c = 0; c < 2; ++c)
    for (unsigned int x = 0; x < w; ++x) {
      double s = 0;
      for (unsigned int y = 0; y < h; ++y) {
        s += wide(x, y, 0, c);
        ASSERT_EQ(sums(x, y, 0, c), (float)s) << x << "," << y << "," << c;
      }
    }
}

TEST(StatsDiscard, NeighbouringDuplicates) {
  const Kovo<float> runs = image({ 1, 2, 2, 3, 3, 3, 4, 4, 4, 4 });
  Kovo<float> all = runs.get_discard();
  EXPECT_EQ(sizes_of(all), (std::vector<unsigned int>{ 1, 4, 1, 1 }));
  EXPECT_TRUE(same_values(all, { 1, 2, 3, 4 }));
  Kovo<float> along_x = runs.get_discard('x');
  EXPECT_EQ(sizes_of(along_x), (std::vector<unsigned int>{ 4, 1, 1, 1 }));
  EXPECT_TRUE(same_values(along_x, { 1, 2, 3, 4 }));
  EXPECT_TRUE(same_values(image({ nan_value, 1, 1, 2 }).get_discard(), { 1, 2 }));  // a leading NaN is lost
  EXPECT_TRUE(same_values(image({ 0, 0, 1 }).get_discard(), { 0, 1 }));
  // Along y, rows compare by their first value and move whole.
  const Kovo<float> rows = image({ 1, 9, 1, 8, 2, 7 }, 2, 3);
  const Kovo<float> kept = rows.get_discard('Y');
  EXPECT_EQ(sizes_of(kept), (std::vector<unsigned int>{ 2, 2, 1, 1 }));
  EXPECT_TRUE(same_values(kept, { 1, 9, 2, 7 }));
  EXPECT_TRUE(Kovo<float>().get_discard('x').is_empty());
  Kovo<float> in_place(runs, false);
  in_place.discard('x');
  EXPECT_EQ(sizes_of(in_place), (std::vector<unsigned int>{ 4, 1, 1, 1 }));
}

struct SequenceCase {
  const char *what;
  std::vector<double> values, sequence, expected;
};

TEST(StatsDiscard, SequencesOverAllValues) {
  const SequenceCase cases[] = {
    { "one value", { 1, 2, 3, 4, 3, 2, 1 }, { 2 }, { 1, 3, 4, 3, 1 } },
    { "no restart inside an abandoned match", { 1, 1, 1, 2 }, { 1, 1, 2 }, { 1, 1, 1, 2 } },
    { "the item that ends a partial match starts a new one", { 2, 2, 3 }, { 2, 3 }, { 2 } },
    { "trailing partial match kept", { 5, 1, 2 }, { 1, 2, 3 }, { 5, 1, 2 } },
    { "NaN matches anything", { 1, nan_value, 2, 1 }, { 1 }, { 2 } },
    { "repeated occurrences", { 0, 1, 0, 1, 7, 0, 1 }, { 0, 1 }, { 7 } },
  };
  for (const SequenceCase &c : cases) {
    SCOPED_TRACE(c.what);
    Kovo<float> img((unsigned int)c.values.size(), 1, 1, 1), seq((unsigned int)c.sequence.size(), 1, 1, 1);
    for (std::size_t k = 0; k < c.values.size(); ++k) img[k] = (float)c.values[k];
    for (std::size_t k = 0; k < c.sequence.size(); ++k) seq[k] = (float)c.sequence[k];
    const Kovo<float> res = img.get_discard(seq);
    EXPECT_EQ(sizes_of(res), (std::vector<unsigned int>{ 1, (unsigned int)c.expected.size(), 1, 1 }));
    EXPECT_TRUE(same_values(res, c.expected));
  }
  // Everything discarded: the empty image, not a column of height 0.
  const Kovo<float> gone = image({ 3, 3, 3 }).get_discard(image({ 3 }));
  EXPECT_EQ(sizes_of(gone), (std::vector<unsigned int>{ 0, 0, 0, 0 }));
  EXPECT_EQ(gone.data, nullptr);
  // An empty sequence: a copy, and the in-place form changes nothing.
  Kovo<float> img = image({ 1, 2 }, 1, 2);
  EXPECT_EQ(sizes_of(img.get_discard(Kovo<float>(), 'x')), (std::vector<unsigned int>{ 1, 2, 1, 1 }));
  img.discard(Kovo<float>());
  EXPECT_EQ(sizes_of(img), (std::vector<unsigned int>{ 1, 2, 1, 1 }));
}

TEST(StatsDiscard, SequencesOfWholeSlices) {
  // Channels start with 5, 1 and 2; their second values tell them apart.
  const Kovo<float> three = image({ 5, 50, 1, 10, 2, 20 }, 2, 1, 1, 3);
  const struct {
    std::vector<double> sequence, expected;
    unsigned int channels;
  } cases[] = {
    { { 1, 2 }, { 5, 50 }, 1 },
    { { 5, 1 }, { 2, 20 }, 1 },
    { { 1, 7 }, { 5, 50, 1, 10, 2, 20 }, 3 },
  };
  for (const auto &c : cases) {
    Kovo<float> seq((unsigned int)c.sequence.size(), 1, 1, 1);
    for (std::size_t k = 0; k < c.sequence.size(); ++k) seq[k] = (float)c.sequence[k];
    const Kovo<float> res = three.get_discard(seq, 'c');
    EXPECT_EQ(sizes_of(res), (std::vector<unsigned int>{ 2, 1, 1, c.channels }));
    EXPECT_TRUE(same_values(res, c.expected));
  }
  // A trailing partial match is copied whole, on any axis.
  const Kovo<float> two = image({ 5, 50, 1, 10 }, 2, 1, 1, 2);
  EXPECT_TRUE(same_values(two.get_discard(image({ 1, 2 }), 'c'), { 5, 50, 1, 10 }));
  const Kovo<float> slices = image({ 5, 51, 52, 1, 11, 12 }, 1, 3, 2);
  const Kovo<float> kept = slices.get_discard(image({ 1, 2 }), 'z');
  EXPECT_EQ(sizes_of(kept), (std::vector<unsigned int>{ 1, 3, 2, 1 }));
  EXPECT_TRUE(same_values(kept, { 5, 51, 52, 1, 11, 12 }));
  // The value 0 removed along x: whole columns go.
  const Kovo<float> columns = image({ 0, 1, 0, 2, 9, 8, 7, 6 }, 4, 2);
  EXPECT_TRUE(same_values(columns.get_discard(image({ 0 }), 'x'), { 1, 2, 8, 6 }));
  EXPECT_TRUE(image({ 4, 4 }, 1, 1, 1, 2).get_discard(image({ 4 }), 'c').is_empty());
}

} // namespace

} // namespace cumulate_discard_test
