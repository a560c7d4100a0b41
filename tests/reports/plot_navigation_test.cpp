// Navigation of the interactive plot: keys, zoom in and out (with the
// values when Control is held), ziz in four directions, mouse selections of
// points and of value bands, and keeping the view on the data.
#include <gtest/gtest.h>

#include "interpreter/plot_navigation.h"

namespace plot_navigation_test {

namespace {

using namespace vamo_lang::plot_navigation;

view make_view(long long n, long long i0, long long i1, double y0 = 0, double y1 = 0) {
  view v;
  v.n = n;
  v.n1 = n > 1 ? n - 1 : 1;
  v.i0 = i0;
  v.i1 = i1;
  v.y0 = y0;
  v.y1 = y1;
  return v;
}

void expect_view(const view &v, long long i0, long long i1, double y0, double y1) {
  EXPECT_EQ(v.i0, i0);
  EXPECT_EQ(v.i1, i1);
  EXPECT_DOUBLE_EQ(v.y0, y0);
  EXPECT_DOUBLE_EQ(v.y1, y1);
}

TEST(PlotNavigation, Keys) {
  const struct {
    unsigned int key;
    bool reset, in, out, left, right, up, down, handled;
  } cases[] = {
    { 0xFF50, true, false, false, false, false, false, false, true },   // Home
    { 0xFF51, false, false, false, true, false, false, false, true },   // Left
    { 0xFFB6, false, false, false, false, true, false, false, true },   // pad 6
    { 0xFF52, false, false, false, false, false, true, false, true },   // Up
    { 0xFFB2, false, false, false, false, false, false, true, true },   // pad 2
    { 0xFFB7, false, false, false, true, false, true, false, true },    // pad 7
    { 0xFFB3, false, false, false, false, true, false, true, true },    // pad 3
    { 0xFFAB, false, true, false, false, false, false, false, true },   // pad +
    { 0xFFAD, false, false, true, false, false, false, false, true },   // pad -
    { 0xFF1B, false, false, false, false, false, false, false, false }, // Escape
    { 'q', false, false, false, false, false, false, false, false },
    { 0, false, false, false, false, false, false, false, false },
  };
  for (const auto &c : cases) {
    const moves m = key_moves(c.key);
    EXPECT_EQ(m.reset, c.reset) << c.key;
    EXPECT_EQ(m.zoom_in, c.in) << c.key;
    EXPECT_EQ(m.zoom_out, c.out) << c.key;
    EXPECT_EQ(m.left, c.left) << c.key;
    EXPECT_EQ(m.right, c.right) << c.key;
    EXPECT_EQ(m.up, c.up) << c.key;
    EXPECT_EQ(m.down, c.down) << c.key;
    EXPECT_EQ(m.handled, c.handled) << c.key;
  }
}

TEST(PlotNavigation, ZoomInAroundTheMouse) {
  // Plot area of 100 x 100 pixels; the mouse over point (66 - 16) * 99 / 100 = 49.
  view v = make_view(100, 0, 99, 0, 10);
  zoom_in(v, 66, 41, 132, 132, false);
  // 49 - 7 * 49 / 8 = 7 and 49 + 7 * 50 / 8 = 92; the values are fitted anew.
  expect_view(v, 7, 92, 0, 0);
  // With Control: my = 25 * 10 / 100 = 2.5 below the top, around 7.5.
  view c = make_view(100, 0, 99, 0, 10);
  zoom_in(c, 66, 41, 132, 132, true);
  expect_view(c, 7, 92, 7.5 - 7.5 * 0.875, 7.5 + 2.5 * 0.875);
  // A view of 5 points or fewer stays.
  view small = make_view(100, 10, 14, 1, 2);
  zoom_in(small, 66, 41, 132, 132, false);
  expect_view(small, 10, 14, 1, 2);
  // A mouse left of the plot area counts as its first column.
  view left = make_view(100, 0, 99, 0, 10);
  zoom_in(left, 3, 41, 132, 132, false);
  expect_view(left, 0, 86, 0, 0);
}

TEST(PlotNavigation, ZoomOut) {
  const struct {
    long long n, i0, i1;
    double y0, y1;
    long long e0, e1;
    double f0, f1;
  } cases[] = {
    { 100, 10, 20, 0, 8, 9, 21, -1, 9 },      // step 10 / 8 = 1
    { 100, 2, 50, 0, 8, 0, 60, -1, 9 },       // step 6 from the left edge
    { 100, 60, 98, 0, 8, 53, 99, -1, 9 },     // step 4 past the right end
    { 100, 0, 99, 0, 8, 0, 99, 0, 8 },        // the whole data: nothing
    { 100, 40, 45, 0, 8, 39, 46, -1, 9 },     // span below 8: step 1
    { 1, 0, 0, -1, 1, 0, 0, -1.25, 1.25 },    // one point: only the values widen
    { 2, 0, 0, 0, 8, 0, 1, -1, 9 },           // two points: N1 = 1
  };
  for (const auto &c : cases) {
    view v = make_view(c.n, c.i0, c.i1, c.y0, c.y1);
    zoom_out(v);
    SCOPED_TRACE(::testing::Message() << c.n << ":" << c.i0 << ".." << c.i1);
    expect_view(v, c.e0, c.e1, c.f0, c.f1);
  }
}

TEST(PlotNavigation, Ziz) {
  moves left, right, up, down;
  left.left = right.right = up.up = down.down = true;
  const struct {
    long long n, i0, i1;
    double y0, y1;
    const moves *m;
    long long e0, e1;
    double f0, f1;
  } cases[] = {
    { 100, 10, 30, 0, 10, &left, 6, 26, 0, 10 },     // step 20 / 5
    { 100, 2, 30, 0, 10, &left, 0, 28, 0, 10 },      // stops at the first point
    { 100, 70, 90, 0, 10, &right, 74, 94, 0, 10 },
    { 100, 80, 97, 0, 10, &right, 82, 99, 0, 10 },   // stops at the last point
    { 100, 10, 13, 0, 10, &right, 11, 14, 0, 10 },   // span of 4 or less: step 1
    { 100, 0, 99, 0, 10, &up, 0, 99, 1, 11 },
    { 100, 0, 99, 0, 10, &down, 0, 99, -1, 9 },
    { 100, 0, 99, 5, 5, &up, 0, 99, 6, 6 },          // an empty range moves by 1
  };
  for (const auto &c : cases) {
    view v = make_view(c.n, c.i0, c.i1, c.y0, c.y1);
    pan(v, *c.m);
    SCOPED_TRACE(::testing::Message() << c.i0 << ".." << c.i1);
    expect_view(v, c.e0, c.e1, c.f0, c.f1);
  }
  // A single point: the step rules reach index 1, which is no data.
  view one = make_view(1, 0, 0, 0, 1);
  pan(one, right);
  keep_on_data(one);
  expect_view(one, 0, 0, 0, 1);
}

TEST(PlotNavigation, MouseSelections) {
  // Plot area 100 rows high; values 0..10 shown over points 10..60.
  view v = make_view(100, 10, 60, 0, 10);
  const int range[] = { 3, -1, 11, -1 };
  EXPECT_TRUE(select_range(v, range, 132));
  expect_view(v, 13, 21, 0, 10);
  // A band: rows 20 and 60 of 100 give the values 8 and 4 of 0..10.
  view b = make_view(100, 10, 60, 0, 10);
  const int band[] = { 5, 60, 15, 20 };
  EXPECT_TRUE(select_range(b, band, 132));
  expect_view(b, 15, 25, 4, 8);
  // A click (no end point) asks for a reset; the view is left to the caller.
  view c = make_view(100, 10, 60, 0, 10);
  const int click[] = { 7, -1, -1, -1 };
  EXPECT_FALSE(select_range(c, click, 132));
  // A selection past the last point stays on the data.
  view e = make_view(100, 90, 99, 0, 10);
  const int past[] = { 5, -1, 20, -1 };
  EXPECT_TRUE(select_range(e, past, 132));
  expect_view(e, 95, 99, 0, 10);
}

} // namespace

} // namespace plot_navigation_test
