// Tick values, the dotted grid and the labelled axes of the plot viewer,
// drawn into unsigned char images.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "library/kovo.h"

namespace axes_test {

using namespace kovo_library;

namespace {

// Columns (or rows) holding at least 'min_count' drawn pixels.
std::set<int> lines_of(const Kovo<unsigned char> &img, bool columns, unsigned int min_count) {
  std::set<int> res;
  const unsigned int outer = columns ? img.width : img.height, inner = columns ? img.height : img.width;
  for (unsigned int a = 0; a < outer; ++a) {
    unsigned int count = 0;
    for (unsigned int b = 0; b < inner; ++b) count += (columns ? img(a, b) : img(b, a)) != 0;
    if (count >= min_count) res.insert((int)a);
  }
  return res;
}

bool same(const Kovo<unsigned char> &a, const Kovo<unsigned char> &b) {
  if (a.width != b.width || a.height != b.height || a.depth != b.depth || a.spectrum != b.spectrum) return false;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (a[k] != b[k]) return false;
  return true;
}

unsigned char largest(const Kovo<unsigned char> &img) {
  unsigned char m = 0;
  for (std::size_t k = 0; k < img.size(); ++k) m = std::max(m, img[k]);
  return m;
}

// The width of a text at the 13-pixel font.
unsigned int text_width(const char *text) {
  Kovo<unsigned char> r;
  const unsigned char one = 1;
  r.draw_text(0, 0, "%s", &one, 1.0f, 13, text);
  return r.width;
}

TEST(PlotTicks, LinearSequence) {
  EXPECT_TRUE(Kovo<double>::linear_sequence(0, 1, 2).is_empty());
  const Kovo<double> one = Kovo<double>::linear_sequence(1, 5, 9);
  ASSERT_EQ(one.width, 1u);
  EXPECT_EQ(one[0], 5);
  const Kovo<double> down = Kovo<double>::linear_sequence(5, 1, -1);
  ASSERT_EQ(down.width, 5u);
  ASSERT_EQ(down.height, 1u);
  const double expected[] = { 1, 0.5, 0, -0.5, -1 };
  for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(down[i], expected[i]) << i;
  // The unsigned form truncates: 0, 3.33, 6.67, 10.
  const Kovo<unsigned int> grid = Kovo<unsigned int>::linear_sequence(4, 0, 10);
  const unsigned int truncated[] = { 0, 3, 6, 10 };
  for (int i = 0; i < 4; ++i) EXPECT_EQ(grid[i], truncated[i]) << i;
}

TEST(PlotGrid, PercentSpacingCountsRowsFromTheBottom) {
  Kovo<unsigned char> img(200, 100, 1, 1, (unsigned char)0);
  const unsigned char c = 255;
  img.draw_grid(-10, -10, &c);
  // Vertical lines cover half of their 100 rows, horizontal ones half of 200 columns.
  EXPECT_EQ(lines_of(img, true, 40), (std::set<int>{ 0, 20, 40, 60, 80, 100, 120, 140, 160, 180 }));
  EXPECT_EQ(lines_of(img, false, 80), (std::set<int>{ 9, 19, 29, 39, 49, 59, 69, 79, 89, 99 }));
  // Opacity 0.2 and the pattern 0x33333333 started afresh: two off, two on.
  EXPECT_EQ(img(20, 0), 0);
  EXPECT_EQ(img(20, 1), 0);
  EXPECT_EQ(img(20, 2), 51);
  EXPECT_EQ(img(20, 3), 51);
  EXPECT_EQ(img(20, 4), 0);
}

TEST(PlotGrid, SpacingsAndEdgeCases) {
  const unsigned char c = 255;
  struct row {
    float dx, dy;
    std::set<int> columns, rows;
  } rows[] = {
    { 500, 500, { 0 }, { 99 } },                     // larger than the image
    { 64, 0, { 0, 64, 128, 192 }, {} },              // pixels; 0 draws none
    { 0, 30, {}, { 99, 69, 39, 9 } },
  };
  for (const row &r : rows) {
    Kovo<unsigned char> img(200, 100, 1, 1, (unsigned char)0);
    img.draw_grid(r.dx, r.dy, &c);
    EXPECT_EQ(lines_of(img, true, 40), r.columns) << r.dx;
    EXPECT_EQ(lines_of(img, false, 80), r.rows) << r.dy;
  }
  Kovo<unsigned char> empty;
  EXPECT_NO_THROW(empty.draw_grid(-10, -10, &c));
  Kovo<unsigned char> img(20, 10, 1, 1, (unsigned char)0);
  EXPECT_THROW(img.draw_grid(1e-30f, 0, &c), KovoArgumentException);
}

TEST(PlotAxes, DrawnWhereTheValuesCrossZero) {
  const unsigned char c = 255;
  Kovo<double> xs(2, 1, 1, 1), ys(2, 1, 1, 1);
  xs[0] = -2, xs[1] = 2;  // zero exactly at column 50 of 101
  ys[0] = 1, ys[1] = -1;  // zero exactly at row 25 of 51
  Kovo<unsigned char> img(101, 51, 1, 1, (unsigned char)0);
  img.draw_axes(xs, ys, &c, true, 0, 0);
  EXPECT_EQ(img(50, 10), 255);
  EXPECT_EQ(img(49, 10), 0);
  EXPECT_EQ(img(10, 25), 255);
  EXPECT_EQ(img(10, 26), 0);

  // Values that never change sign: no axis at all.
  xs[0] = 1, xs[1] = 3;
  ys[0] = 4, ys[1] = 2;
  Kovo<unsigned char> none(101, 51, 1, 1, (unsigned char)0);
  none.draw_axes(xs, ys, &c, true, 0, 0);
  EXPECT_EQ(largest(none), 0);
}

// The expected picture of a one-value x axis along row y: the line, two
// tick points at the centre and the label 'text' centred below.
Kovo<unsigned char> one_tick_axis(unsigned int w, unsigned int h, int y, const char *text) {
  Kovo<unsigned char> img(w, h, 1, 1, (unsigned char)0);
  const unsigned char c = 255;
  img.draw_line(0, y, (int)w - 1, y, &c);
  img.draw_point((int)w / 2, y - 1, &c).draw_point((int)w / 2, y + 1, &c);
  if (text) img.draw_text(((int)w - (int)text_width(text)) / 2, y + 3, "%s", &c, 1.0f, 13, text);
  return img;
}

TEST(PlotAxes, TickRounding) {
  const unsigned char c = 255;
  struct row {
    double value;
    float precision;
    const char *printed;
  } rows[] = {
    { 0.1249, 0.01f, "0.12" },
    { 0.126, 0.01f, "0.13" },
    { 2.5, 1, "3" },
    { -2.5, 1, "-2" },
    { 123.456, 0, "123.456" },
    { 1234, 100, "1200" },
  };
  for (const row &r : rows) {
    Kovo<double> v(1, 1, 1, 1, r.value);
    Kovo<unsigned char> img(120, 40, 1, 1, (unsigned char)0);
    img.draw_axis_x(v, 5, &c, true, r.precision);
    EXPECT_TRUE(same(img, one_tick_axis(120, 40, 5, r.printed))) << r.printed;
  }
  // A tick printed as "0" is left unlabelled unless allowed.
  Kovo<double> zero(1, 1, 1, 1, 0.004);
  Kovo<unsigned char> img(120, 40, 1, 1, (unsigned char)0);
  img.draw_axis_x(zero, 5, &c, false, 0.01f);
  EXPECT_TRUE(same(img, one_tick_axis(120, 40, 5, nullptr)));
}

TEST(PlotAxes, LabelsOfTheLastRowsGoAbove) {
  const unsigned char c = 255;
  Kovo<double> xs = Kovo<double>::linear_sequence(3, 1, 3);
  Kovo<unsigned char> img(120, 60, 1, 1, (unsigned char)0);
  const int y = 50; // within the last 16 rows
  img.draw_axis_x(xs, y, &c, true, 0);
  for (int yy = y + 3; yy < 60; ++yy) // below the arrow head
    for (int x = 0; x < 120; ++x) ASSERT_EQ(img(x, yy), 0) << x << "," << yy;
  unsigned int above = 0;
  for (int yy = y - 15; yy < y - 1; ++yy)
    for (int x = 0; x < 120; ++x) above += img(x, yy) != 0;
  EXPECT_GT(above, 20u);
  // The tick points of the middle value, at column 1 * 119 / 2.
  EXPECT_EQ(img(59, y - 1), 255);
  EXPECT_EQ(img(59, y + 1), 255);
}

TEST(PlotAxes, VerticalAxisArrowPointsToLargerValues) {
  const unsigned char c = 255;
  // Values from the top (largest) down: the head is at row 0.
  Kovo<double> ys = Kovo<double>::linear_sequence(2, 10, -10);
  Kovo<unsigned char> up(60, 80, 1, 1, (unsigned char)0), down(60, 80, 1, 1, (unsigned char)0);
  up.draw_axis_y(30, ys, &c, false, 0);
  ys[0] = -10, ys[1] = 10;
  down.draw_axis_y(30, ys, &c, false, 0);
  // The head is a filled triangle wider than the shaft.
  const auto row_width = [](const Kovo<unsigned char> &img, int y) {
    int n = 0;
    for (int x = 29; x < 35; ++x) n += img(x, y) != 0;
    return n;
  };
  EXPECT_GT(row_width(up, 3), 1);
  EXPECT_GT(row_width(down, 76), 1);
  EXPECT_EQ(row_width(up, 40), 1);
}

} // namespace

} // namespace axes_test
