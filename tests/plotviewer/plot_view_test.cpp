// The plot viewer's pictures and bookkeeping without a window: ranges,
// palette, captions, background and current views, read-outs, the mouse
// selection and the enlarged window size.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "library/display/plot_view.h"
#include "library/kovo.h"

namespace plot_view_test {

using namespace kovo_library;
using namespace kovo_library::plot_detail;

namespace {

// A set-up of a W x H window for N values of S channels, lines, x from 0 to N - 1.
plot_setup setup_of(unsigned int W, unsigned int H, unsigned long long N, unsigned int S, double ymin, double ymax,
                    unsigned int plot_type = 1) {
  plot_setup s;
  s.W = W, s.H = H, s.N = N, s.S = S, s.plot_type = plot_type;
  s.xmin = 0, s.xmax = (double)N - 1, s.ymin = ymin, s.ymax = ymax;
  return s;
}

std::string rgb(const Kovo<unsigned char> &img, int x, int y) {
  return std::to_string(img(x, y, 0, 0)) + "," + std::to_string(img(x, y, 0, 1)) + "," +
         std::to_string(img(x, y, 0, 2));
}

TEST(PlotRanges, FromTheDataAndDefaults) {
  struct row {
    std::vector<float> values;
    double ymin, ymax, expected_min, expected_max;
  } rows[] = {
    { { 5, 5, 5 }, 0, 0, 4, 6 },             // constant: +- 1
    { { 0, 10, 4 }, 0, 0, -0.5, 10.5 },      // 5 % beyond the data
    { { 0, 10, 4 }, -3, 7, -3, 7 },          // given bounds kept
  };
  for (const row &r : rows) {
    Kovo<float> data(r.values.data(), (unsigned int)r.values.size(), 1, 1, 1);
    double xmin = 0, xmax = 0, ymin = r.ymin, ymax = r.ymax;
    resolve_ranges(data, xmin, xmax, ymin, ymax);
    EXPECT_DOUBLE_EQ(ymin, r.expected_min);
    EXPECT_DOUBLE_EQ(ymax, r.expected_max);
    EXPECT_EQ(xmin, 0);
    EXPECT_EQ(xmax, (double)r.values.size() - 1);
  }
  // All channels count; x bounds other than 0, 0 stay, also when equal.
  Kovo<double> two(4, 1, 1, 2, 1.0);
  two(3, 0, 0, 1) = 21;
  double xmin = 7, xmax = 7, ymin = 0, ymax = 0;
  resolve_ranges(two, xmin, xmax, ymin, ymax);
  EXPECT_DOUBLE_EQ(ymin, 0);
  EXPECT_DOUBLE_EQ(ymax, 22);
  EXPECT_EQ(xmin, 7);
  EXPECT_EQ(xmax, 7);
}

TEST(PlotPalette, FixedColoursThenTheLocalGenerator) {
  const Kovo<unsigned char> one = palette(1);
  EXPECT_EQ(rgb(one, 0, 0), "120,120,200");
  const Kovo<unsigned char> eight = palette(8);
  const char *expected[] = { "220,10,10", "10,220,10", "10,10,220", "220,220,10", "220,10,220", "10,220,220" };
  for (int c = 0; c < 6; ++c) EXPECT_EQ(rgb(eight, c, 0), expected[c]) << c;
  // State 10, x * 1103515245 + 12345 per component, 20 + u * 200 / (2^32 - 1).
  EXPECT_EQ(rgb(eight, 6, 0), "133,106,154");
  EXPECT_EQ(rgb(eight, 7, 0), "47,71,26");
  EXPECT_EQ(rgb(palette(7), 6, 0), "133,106,154"); // the same on every call
}

TEST(PlotLabels, BlackOnLightGreyAndTurnedToReadUpward) {
  const Kovo<unsigned char> label = make_label("X-axis");
  ASSERT_EQ(label.spectrum, 3u);
  EXPECT_EQ(rgb(label, 0, 0), "220,220,220"); // 255 - 35
  bool has_black = false;
  for (unsigned int y = 0; y < label.height; ++y)
    for (unsigned int x = 0; x < label.width; ++x) has_black |= rgb(label, (int)x, (int)y) == "0,0,0";
  EXPECT_TRUE(has_black);

  const Kovo<unsigned char> flat = make_label("Y-axis"), turned = make_label("Y-axis", true);
  ASSERT_EQ(turned.width, flat.height);
  ASSERT_EQ(turned.height, flat.width);
  // The first letter is at the bottom: turned (x, y) = flat (w0 - 1 - y, x).
  for (unsigned int y = 0; y < turned.height; ++y)
    for (unsigned int x = 0; x < turned.width; ++x)
      ASSERT_EQ(turned(x, y, 0, 1), flat(flat.width - 1 - y, x, 0, 1)) << x << "," << y;
}

TEST(PlotBackground, FrameCaptionsAndAxes) {
  // 232 x 233: a plot area of 200 x 201. Values from -1 to 1, y from -1 to 1.
  Kovo<float> data(100, 1, 1, 1);
  for (int i = 0; i < 100; ++i) data[i] = std::sin(i * 0.1f);
  const plot_setup s = setup_of(232, 233, 100, 1, -1, 1);
  const Kovo<unsigned char> view = background_view(data, s);
  ASSERT_EQ(view.width, 232u);
  ASSERT_EQ(view.height, 233u);
  ASSERT_EQ(view.spectrum, 3u);
  EXPECT_EQ(rgb(view, 0, 0), "220,220,220");
  EXPECT_EQ(rgb(view, 116, 15), "110,110,110");   // upper edge
  EXPECT_EQ(rgb(view, 216, 116), "110,110,110");  // right edge
  EXPECT_EQ(rgb(view, 116, 217), "255,255,255");  // lower edge
  EXPECT_EQ(rgb(view, 15, 116), "255,255,255");   // left edge
  // The y values 1, 1/3, -1/3, -1 reach 0 at row 100 of the plot area: a
  // black axis there; the x values start at 0: the vertical axis on column 0.
  EXPECT_EQ(rgb(view, 21, 116), "0,0,0");
  EXPECT_EQ(rgb(view, 16, 60), "0,0,0");
  // Captions: "X-axis" centred on the bottom band, "Y-axis" turned on the left.
  const Kovo<unsigned char> x_label = make_label("X-axis"), y_label = make_label("Y-axis", true);
  const int xl = (232 - (int)x_label.width) / 2, yl = (233 - (int)y_label.height) / 2;
  for (unsigned int y = 0; y < x_label.height; ++y)
    for (unsigned int x = 0; x < x_label.width; ++x)
      ASSERT_EQ(rgb(view, xl + (int)x, 219 + (int)y), rgb(x_label, (int)x, (int)y));
  for (unsigned int y = 0; y < y_label.height; ++y)
    for (unsigned int x = 0; x < y_label.width; ++x)
      ASSERT_EQ(rgb(view, 1 + (int)x, yl + (int)y), rgb(y_label, (int)x, (int)y));
}

TEST(PlotBackground, PositiveValuesGetTheBorderAxisInTheLighterShade) {
  Kovo<float> data(100, 1, 1, 1, 5.0f);
  data[50] = 6;
  const plot_setup s = setup_of(232, 233, 100, 1, 1, 10);
  const Kovo<unsigned char> view = background_view(data, s);
  // ymin > 0: the x axis lies on the plot area's last row (view row 216),
  // drawn with 220 in the mask: white becomes floor(2 * 255 / 3). Column 5 of
  // the area is off in the bottom grid line's dotted pattern.
  EXPECT_EQ(rgb(view, 21, 216), "170,170,170");
  // The row above is a halo: the dotted grid line of area column 20 (drawn
  // on row 199, 255 * 0.8 = 204) lightens to floor((204 + 511) / 3).
  EXPECT_EQ(rgb(view, 36, 215), "238,238,238");
  EXPECT_EQ(rgb(view, 36, 214), "204,204,204"); // drawn, beyond the halo
}

TEST(PlotBackground, SmallWindowsHaveOnlyCaptions) {
  Kovo<float> data(10, 1, 1, 1, 1.0f);
  for (unsigned int W : { 1u, 20u, 32u })
    for (unsigned int H : { 1u, 32u, 100u }) {
      const Kovo<unsigned char> view = background_view(data, setup_of(W, H, 10, 1, 0, 2));
      ASSERT_EQ(view.width, W);
      EXPECT_EQ(rgb(view, 0, 0), "220,220,220");
    }
  // One value with x from 0 to 0: a single x tick, no grid.
  Kovo<double> single(1, 1, 1, 1, 3.0);
  plot_setup s = setup_of(100, 100, 1, 1, 2, 4);
  s.xmax = 0;
  EXPECT_EQ(background_view(single, s).width, 100u);
}

TEST(PlotReadout, ValuesAndRanges) {
  Kovo<double> seven(1, 1, 1, 7);
  for (int c = 0; c < 7; ++c) seven[c] = c;
  selection none;
  EXPECT_EQ(readout(seven, setup_of(232, 132, 1, 7, 0, 6), none, 16), "Value[0:0] = ( 0 1 2 ... 4 5 6 )");

  Kovo<float> two(21, 1, 1, 2);
  for (int i = 0; i < 21; ++i) two(i, 0, 0, 0) = (float)i, two(i, 0, 0, 1) = 0.5f * i;
  plot_setup s = setup_of(232, 132, 21, 2, 0, 20);
  // Lines: f = (mx - 16) * 20 / 200, rounded to the nearest index.
  EXPECT_EQ(readout(two, s, none, 16 + 34), "Value[3:3] = ( 3 1.5 )");
  EXPECT_EQ(readout(two, s, none, 16 + 36), "Value[4:4] = ( 4 2 )");
  selection range;
  range.x0 = 10, range.x1 = 3;
  EXPECT_EQ(readout(two, s, range, 16), "Value[0:0] = ( 0 0 ) - Range [ 3:3 - 11:11 ]");
  // A box: rows 0 and 50 of 100 are the y values 20 and 10.
  selection box;
  box.x0 = 2, box.y0 = 50, box.x1 = 4, box.y1 = 0;
  EXPECT_EQ(readout(two, s, box, 16), "Value[0:0] = ( 0 0 ) - Range ( 2:2, 20 ) - ( 5:5, 10 )");
  // Bars: the index is the floor, the range ends at b; x values over 10 to 30.
  plot_setup bars = setup_of(232, 132, 20, 1, 0, 20, 3);
  bars.xmin = 10, bars.xmax = 29;
  Kovo<float> ramp(20, 1, 1, 1);
  for (int i = 0; i < 20; ++i) ramp[i] = (float)i;
  EXPECT_EQ(readout(ramp, bars, none, 16 + 39), "Value[3:13] = ( 3 )");
  EXPECT_EQ(readout(ramp, bars, range, 16), "Value[0:10] = ( 0 ) - Range [ 3:13 - 10:20 ]");
}

TEST(PlotCurrentView, RangeShadingAndMouseLine) {
  Kovo<float> data(21, 1, 1, 1, 1.0f);
  const plot_setup s = setup_of(232, 132, 21, 1, 0, 2);
  const Kovo<unsigned char> background = background_view(data, s);
  selection sel;
  sel.x0 = 2, sel.x1 = 4;
  const Kovo<unsigned char> view = current_view(selection_view(background, s, sel), data, s, sel, -1, -1);
  // Columns 16 + 2 * 200 / 20 = 36 to 15 + 5 * 200 / 20 = 65, from the top row.
  int changed = 0, outside = 0;
  for (int x = 0; x < 232; ++x)
    for (int y = 0; y < 132; ++y) {
      const unsigned char b = background(x, y, 0, 0), v = view(x, y, 0, 0);
      const bool in_band = x >= 36 && x <= 65 && y <= 115;
      if (!in_band) outside += b != v;
      else if (x > 36 && x < 65 && b == 255) changed += v == 237; // 255 / 2 + 220 / 2
    }
  EXPECT_EQ(outside, 0);
  EXPECT_GT(changed, 1000);
  EXPECT_EQ(view(50, 3, 0, 0), 220);

  // The mouse line and the read-out appear only over the plot area.
  const Kovo<unsigned char> over = current_view(background, data, s, selection(), 100, 60);
  int label_pixels = 0, line_pixels = 0;
  for (int y = 1; y < 15; ++y)
    for (int x = 0; x < 232; ++x) label_pixels += over(x, y, 0, 0) != background(x, y, 0, 0);
  for (int y = 16; y <= 115; ++y) line_pixels += over(100, y, 0, 0) != background(100, y, 0, 0);
  EXPECT_GT(label_pixels, 50);
  EXPECT_GT(line_pixels, 40); // dotted, every other row
  const Kovo<unsigned char> beside = current_view(background, data, s, selection(), 10, 60);
  for (std::size_t k = 0; k < beside.size(); ++k) ASSERT_EQ(beside[k], background[k]);
}

TEST(PlotSelection, DragsClicksAndReleases) {
  const plot_setup s = setup_of(232, 132, 21, 1, 0, 1); // index = (mx - 16) / 10
  selection drag;
  drag.update(s, 121, 50, 0);
  drag.update(s, 121, 50, 1);  // press at index 10
  drag.update(s, 51, 50, 1);   // drag to index 3
  EXPECT_FALSE(drag.is_done);
  drag.update(s, 51, 50, 0);
  EXPECT_TRUE(drag.is_done);
  EXPECT_EQ(drag.x0, 10);
  EXPECT_EQ(drag.x1, 3);
  EXPECT_EQ(drag.y0, -1);
  EXPECT_EQ(drag.y1, -1);

  selection click;
  click.update(s, 70, 50, 1);
  click.update(s, 70, 50, 0);
  EXPECT_TRUE(click.is_done);
  EXPECT_EQ(click.x0, 5);
  EXPECT_EQ(click.x1, -1);

  // Right button: a box with rows of the plot area, limited to H - 32.
  selection box;
  box.update(s, 30, 10, 2);
  box.update(s, 500, 200, 2);
  box.update(s, 500, 200, 0);
  EXPECT_EQ(box.x0, 1);
  EXPECT_EQ(box.y0, 0);
  EXPECT_EQ(box.x1, 19);
  EXPECT_EQ(box.y1, 100);

  // Released outside the window: the last position seen inside stays.
  selection out;
  out.update(s, 121, 50, 1);
  out.update(s, 81, 50, 1);
  out.update(s, -1, -1, 0);
  EXPECT_TRUE(out.is_done);
  EXPECT_EQ(out.x1, 6);

  // A window 32 pixels wide: no index, no crash.
  selection narrow;
  narrow.update(setup_of(32, 100, 21, 1, 0, 1), 20, 20, 1);
  narrow.update(setup_of(32, 100, 21, 1, 0, 1), 20, 20, 0);
  EXPECT_TRUE(narrow.is_done);
  EXPECT_EQ(narrow.x0, -1);
}

TEST(PlotWindowSize, EnlargedForCtrlD) {
  struct row {
    unsigned int W, H, width, height;
  } rows[] = {
    { 100, 50, 256, 128 },     // 150 x 75, height raised to 128
    { 2000, 1000, 1920, 960 },  // wider than the screen
    { 800, 1000, 864, 1080 },   // taller than the screen
    { 10, 1000, 128, 1080 },    // both, then raised to 128
    { 300, 200, 450, 300 },
  };
  for (const row &r : rows) {
    unsigned int w = 0, h = 0;
    enlarged_size(r.W, r.H, 1920, 1080, w, h);
    EXPECT_EQ(w, r.width) << r.W << "x" << r.H;
    EXPECT_EQ(h, r.height) << r.W << "x" << r.H;
  }
}

} // namespace

} // namespace plot_view_test
