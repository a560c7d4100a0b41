// The filters of the Geometry folder against results worked out by hand or
// by a plain formula: quarter turns, canvas and crop boxes, scaling by whole
// factors, shears and straightening by known angles, four-corner
// perspective with corners on known points, seamless tiling and the
// alignment of a shifted copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "LibraryTestUtil.h"

namespace geometry_test {

namespace {

using namespace LibraryTest;

Image runOn(const std::string &command, const Image &image) {
  const Outcome out = run("_input_layers=1 " + command, oneLayer(image));
  EXPECT_TRUE(out.ok) << command << ": " << out.error;
  EXPECT_EQ(out.images.size, 1u) << command;
  return out.ok && out.images.size ? out.images[0] : Image();
}

// Every value of `got` against want(x, y, c), on a result of the given size.
void expectValues(const Image &got, int w, int h, int channels, const std::function<double(int, int, int)> &want,
                  double tolerance, const std::string &what) {
  ASSERT_EQ(int(got.width), w) << what;
  ASSERT_EQ(int(got.height), h) << what;
  ASSERT_EQ(int(got.spectrum), channels) << what;
  for (int c = 0; c < channels; ++c)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        ASSERT_NEAR(at(got, x, y, c), want(x, y, c), tolerance) << what << " at " << x << "," << y << "," << c;
}

// A 5 x 3 pattern with a different value in each pixel and channel.
const char pattern[] = "x+10*y+50*c";
double patternAt(int x, int y, int c) { return x + 10 * y + 50 * c; }

TEST(LibraryGeometry, QuarterTurnsMovePixelsExactly) {
  struct Case {
    int choice;
    const char *name;
    std::function<double(int, int, int)> want; // result (x,y) of a 3 x 5 result from the 5 x 3 source
  };
  const Case cases[] = {
    {0, "clockwise", [](int x, int y, int c) { return patternAt(y, 2 - x, c); }},
    {1, "counter-clockwise", [](int x, int y, int c) { return patternAt(4 - y, x, c); }},
    {2, "transpose", [](int x, int y, int c) { return patternAt(y, x, c); }},
    {3, "transverse", [](int x, int y, int c) { return patternAt(4 - y, 2 - x, c); }},
  };
  for (int channels : {1, 4})
    for (const Case &item : cases)
      expectValues(runOn("fx_quarter_turn " + std::to_string(item.choice), makeImage(5, 3, channels, pattern)), 3, 5,
                   channels, item.want, 0, item.name);
  // Four clockwise turns give the layer back.
  const Image source = makeImage(5, 3, 3, pattern);
  expectValues(runOn("fx_quarter_turn 0 fx_quarter_turn 0 fx_quarter_turn 0 fx_quarter_turn 0", source), 5, 3, 3,
               patternAt, 0, "four turns");
}

TEST(LibraryGeometry, CanvasSizePlacesTheLayerAtTheAnchorAndFillsTheRest) {
  // A 4 x 2 gray layer on a canvas of 150 % x 200 %: 6 x 4, free space 2 x 2.
  // A colour on a gray layer is its luminance.
  enum Fill { Color, Edge, Repeat };
  struct Case {
    std::string arguments;
    int x0, y0, channels;
    Fill fill;
    double value, alpha; // of the new area, for a colour fill
  };
  const Case cases[] = {
    {"150,200,0,1,0,0,0,0", 0, 0, 2, Color, 0, 0},          // top left, transparent
    {"150,200,4,1,255,0,0,255", 1, 1, 1, Color, 0.299 * 255, 255},  // centered, opaque red as gray
    {"150,200,8,1,10,20,30,128", 2, 2, 2, Color, 0.299 * 10 + 0.587 * 20 + 0.114 * 30, 128},  // half transparent
    {"150,200,4,2,0,0,0,0", 1, 1, 1, Edge, 0, 0},
    {"150,200,0,4,0,0,0,0", 0, 0, 1, Repeat, 0, 0},
  };
  for (const Case &item : cases) {
    SCOPED_TRACE(item.arguments);
    const Image got = runOn("fx_canvas_size " + item.arguments, makeImage(4, 2, 1, "1+x+10*y"));
    ASSERT_EQ(int(got.width), 6);
    ASSERT_EQ(int(got.height), 4);
    ASSERT_EQ(int(got.spectrum), item.channels);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x) {
        const int u = x - item.x0, v = y - item.y0;
        const bool inside = u >= 0 && u < 4 && v >= 0 && v < 2;
        double want;
        if (inside) want = 1 + u + 10 * v;
        else if (item.fill == Color) want = item.value;
        else if (item.fill == Edge) want = 1 + std::clamp(u, 0, 3) + 10 * std::clamp(v, 0, 1);
        else want = 1 + ((u % 4) + 4) % 4 + 10 * (((v % 2) + 2) % 2);
        EXPECT_NEAR(at(got, x, y, 0), want, 1e-3) << x << "," << y;
        if (item.channels == 2) {
          EXPECT_NEAR(at(got, x, y, 1), inside ? 255 : item.alpha, 1e-3);
        }
      }
  }
}

TEST(LibraryGeometry, AutoCropFindsTheContentBox) {
  // Content at x 3..6, y 2..4 of a 10 x 8 layer; the border is 200 (with
  // slight noise of 5) or transparent.
  const std::string box = "x>=3&&x<=6&&y>=2&&y<=4";
  const Image bordered = makeImage(10, 8, 3, box + "?40+c:200+(x+y)%2*5");
  struct Case {
    std::string arguments;
    Image input;
    int x0, y0, w, h;
  };
  const Case cases[] = {
    {"0,0,0,0,10,0", bordered, 3, 2, 4, 3},          // the corner color
    {"1,200,200,200,10,0", bordered, 3, 2, 4, 3},    // a chosen color
    {"0,0,0,0,10,1", bordered, 2, 1, 6, 5},          // with a margin of one pixel
    {"0,0,0,0,10,9", bordered, 0, 0, 10, 8},         // a margin past the edges stops at them
    {"0,0,0,0,2,0", bordered, 0, 0, 10, 8},          // the noise is content under a low tolerance
    {"2,0,0,0,0,0", makeImage(10, 8, 4, "c==3?(" + box + "?255:0):x"), 3, 2, 4, 3},   // transparent borders
    {"0,0,0,0,10,0", makeImage(10, 8, 1, "7"), 0, 0, 10, 8},                          // all border: unchanged
  };
  for (const Case &item : cases) {
    SCOPED_TRACE(item.arguments);
    const Image got = runOn("fx_autocrop " + item.arguments, item.input);
    ASSERT_EQ(int(got.width), item.w);
    ASSERT_EQ(int(got.height), item.h);
    for (int c = 0; c < int(got.spectrum); ++c)
      EXPECT_EQ(at(got, 0, 0, c), at(item.input, item.x0, item.y0, c));
  }
}

TEST(LibraryGeometry, CropKeepsTheBoxOfTheCornersAndItsProportions) {
  // On an 11 x 11 layer, percent p is the pixel p/10.
  struct Case {
    std::string arguments;
    int x0, y0, w, h;
  };
  const Case cases[] = {
    {"10,20,90,60,0,1,1", 1, 2, 9, 5},
    {"90,60,10,20,0,1,1", 1, 2, 9, 5},   // corners in any order
    {"0,0,100,60,1,1,1", 2, 0, 7, 7},    // square in a 11 x 7 box: centered along x
    {"0,0,100,100,4,1,1", 0, 2, 11, 7},  // 16:9 in a square: 11 x 6.2, centered along y
    {"0,0,100,100,9,2,1", 0, 3, 11, 5},  // a custom 2:1: 11 x 5.5, rows 2.75..7.25
    {"30,30,30,30,0,1,1", 3, 3, 1, 1},   // both corners on one pixel
  };
  const Image source = makeImage(11, 11, 2, "x+20*y+100*c");
  for (const Case &item : cases) {
    SCOPED_TRACE(item.arguments);
    const Image got = runOn("fx_crop " + item.arguments, source);
    ASSERT_EQ(int(got.width), item.w);
    ASSERT_EQ(int(got.height), item.h);
    for (int c = 0; c < 2; ++c) EXPECT_EQ(at(got, 0, 0, c), item.x0 + 20 * item.y0 + 100 * c);
  }
}

TEST(LibraryGeometry, ScaleByWholeFactors) {
  const Image source = makeImage(4, 2, 3, "x*60+y*7+c");
  // Nearest doubling repeats each pixel twice along each axis.
  expectValues(runOn("fx_scale 200,200,1,0,0", source), 8, 4, 3,
               [](int x, int y, int c) { return (x / 2) * 60 + (y / 2) * 7 + c; }, 0, "nearest 200 %");
  // Halving by area average: each pixel the mean of a 2 x 2 block.
  expectValues(runOn("fx_scale 50,50,1,2,0", source), 2, 1, 3,
               [](int x, int, int c) { return 120 * x + 30 + 3.5 + c; }, 1e-3, "average 50 %");
  // Proportions not kept: only the width doubles.
  expectValues(runOn("fx_scale 200,100,0,0,0", source), 8, 2, 3,
               [](int x, int y, int c) { return (x / 2) * 60 + y * 7 + c; }, 0, "width only");
  // Canvas kept: the halved 2 x 1 layer sits in the middle of a transparent
  // 4 x 2, half of the free space (rounded up) before it.
  const Image kept = runOn("fx_scale 50,50,1,2,1", source);
  ASSERT_EQ(int(kept.spectrum), 4);
  expectValues(kept, 4, 2, 4,
               [](int x, int y, int c) {
                 const bool in = x >= 1 && x <= 2 && y == 1;
                 return !in ? 0.0 : c == 3 ? 255.0 : 120 * (x - 1) + 30 + 3.5 + c;
               },
               1e-3, "canvas kept");
  // Cubic overshoot stays within 0..255 on a hard edge.
  const Image edge = runOn("fx_scale 300,300,1,3,0", makeImage(6, 6, 1, "x<3?0:255"));
  for (std::size_t v = 0; v < edge.size(); ++v) {
    ASSERT_GE(edge.data[v], 0);
    ASSERT_LE(edge.data[v], 255);
  }
}

TEST(LibraryGeometry, ShearMovesRowsByTheTangent) {
  // A 45 degree horizontal shear moves row y by y minus the middle row.
  const Image source = makeImage(7, 5, 1, "1+x+10*y");
  const Image kept = runOn("fx_shear 45,0,0,1", source);
  expectValues(kept, 7, 5, 2,
               [](int x, int y, int c) {
                 const int sx = x - (y - 2);
                 const bool in = sx >= 0 && sx < 7;
                 return c ? (in ? 255 : 0) : in ? 1 + sx + 10 * y : 0;
               },
               1e-3, "45 degrees, same size");
  const Image grown = runOn("fx_shear 45,0,0,0", source);
  EXPECT_EQ(int(grown.width), 12);
  EXPECT_EQ(int(grown.height), 5);
  // No shear at all is the layer itself.
  expectValues(runOn("fx_shear 0,0,2,0", source), 7, 5, 1, [](int x, int y, int) { return 1 + x + 10 * y; }, 1e-3,
               "no shear");
}

TEST(LibraryGeometry, StraightenLevelsTheLineOfThePoints) {
  const Image source = makeImage(9, 7, 3, "x*20+y+c");
  // Points on a horizontal or a vertical line: nothing to turn.
  for (const char *points : {"10,30,90,30", "40,10,40,90", "90,50,10,50"})
    expectValues(runOn(std::string("fx_straighten 0,") + points + ",1,1", source), 9, 7, 3,
                 [](int x, int y, int c) { return x * 20 + y + c; }, 1e-3, points);
  // A thin line through the middle of the layer, from the first to the
  // second point: turned level, its pixels sit on the middle row.
  const Image line = makeImage(41, 41, 1, "255*max(0,1-abs(y-(15+x/4)))");
  const Image level = runOn("fx_straighten 0,0,37.5,100,62.5,1,1", line);
  ASSERT_EQ(int(level.width), 41);
  for (int x = 8; x <= 32; ++x) {
    double sum = 0, rows = 0;
    for (int y = 0; y < 41; ++y) sum += at(level, x, y, 0), rows += y * at(level, x, y, 0);
    ASSERT_GT(sum, 100) << x;
    EXPECT_NEAR(rows / sum, 20, 0.15) << x;
  }
}

TEST(LibraryGeometry, DetectedTiltOfStripes) {
  // Stripes along lines at a known angle (clockwise, y down).
  for (double angle : {0.0, 8.0, -15.0, 30.0}) {
    const double t = std::tan(angle * M_PI / 180);
    const std::string stripes =
      "128+100*sin((y-x*" + std::to_string(t) + ")*2*pi/9/" + std::to_string(std::sqrt(1 + t * t)) + ")";
    const Outcome out = run("_geo_tilt", oneLayer(makeImage(160, 160, 1, stripes)));
    ASSERT_TRUE(out.ok) << out.error;
    EXPECT_NEAR(std::stod(out.status), angle, 0.6) << angle;
  }
  // Straighten by the detected lines: stripes at 10 degrees come out level.
  const double t = std::tan(10 * M_PI / 180);
  const Image tilted = makeImage(160, 160, 1, "128+100*sin((y-x*" + std::to_string(t) + ")*2*pi/9)");
  const Outcome level = run("fx_straighten 1,0,0,0,0,0,1 _geo_tilt", oneLayer(tilted));
  ASSERT_TRUE(level.ok) << level.error;
  EXPECT_NEAR(std::stod(level.status), 0, 0.6);
  EXPECT_LT(level.images[0].width, 160u);
}

TEST(LibraryGeometry, PerspectiveWithCornersOnKnownPoints) {
  const Image source = makeImage(9, 9, 1, "1+x+10*y");
  // Corners on the layer's corners: both modes leave the layer as it is.
  for (const char *mode : {"0", "1"})
    expectValues(runOn(std::string("fx_perspective 0,0,100,0,100,100,0,100,") + mode + ",0", source), 9, 9, 1,
                 [](int x, int y, int) { return 1 + x + 10 * y; }, 1e-3, mode);
  // Stretching the middle quarter (pixels 2..6) over the layer: pixel (x,y)
  // shows (2 + x/2, 2 + y/2), exactly at even x and y.
  const Image zoomed = runOn("fx_perspective 25,25,75,25,75,75,25,75,0,1", source);
  for (int y = 0; y < 9; y += 2)
    for (int x = 0; x < 9; x += 2) EXPECT_NEAR(at(zoomed, x, y, 0), 1 + (2 + x / 2) + 10 * (2 + y / 2), 1e-3);
  // Fitting the layer into the middle quarter: the layer halved there,
  // transparent around.
  const Image fitted = runOn("fx_perspective 25,25,75,25,75,75,25,75,1,1", source);
  ASSERT_EQ(int(fitted.spectrum), 2);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) {
      const bool in = x >= 2 && x <= 6 && y >= 2 && y <= 6;
      EXPECT_NEAR(at(fitted, x, y, 1), in ? 255 : 0, 1e-3) << x << "," << y;
      if (in) {
        EXPECT_NEAR(at(fitted, x, y, 0), 1 + 2 * (x - 2) + 20 * (y - 2), 1e-3);
      }
    }
  // A keystone (top edge narrower), symmetric about the middle column: that
  // column stays where it is, and the top corners come from the marked ones.
  const Image columns = makeImage(9, 9, 1, "1+x");
  const Image keystone = runOn("fx_perspective 25,0,75,0,100,100,0,100,0,1", columns);
  for (int y = 0; y < 9; ++y) EXPECT_NEAR(at(keystone, 4, y, 0), 5, 1e-3) << y;
  EXPECT_NEAR(at(keystone, 0, 0, 0), 3, 1e-3);
  EXPECT_NEAR(at(keystone, 8, 0, 0), 7, 1e-3);
  EXPECT_NEAR(at(keystone, 0, 8, 0), 1, 1e-3);
}

TEST(LibraryGeometry, MakeSeamlessMatchesOppositeEdges) {
  // On a ramp along x the left edge becomes the middle of the layer and the
  // right edge its neighbour: the wrap-around is as smooth as the middle.
  const int w = 20;
  const Image ramp = makeImage(w, 6, 3, "x*10+c");
  const Image got = runOn("fx_make_seamless 1,25", ramp);
  for (int y = 0; y < 6; ++y)
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(at(got, 0, y, c), (w / 2) * 10 + c, 1e-3);
      EXPECT_NEAR(at(got, w - 1, y, c), (w / 2 - 1) * 10 + c, 1e-3);
      // Beyond the blend width (25 % of 20: 5 pixels) the layer is unchanged.
      for (int x = 5; x < w - 5; ++x) EXPECT_NEAR(at(got, x, y, c), x * 10 + c, 1e-3);
    }
  // A uniform layer stays uniform.
  expectValues(runOn("fx_make_seamless 0,50", makeImage(7, 5, 2, "c?200:90")), 7, 5, 2,
               [](int, int, int c) { return c ? 200 : 90; }, 1e-3, "uniform");
}

TEST(LibraryGeometry, AlignToLayerBelowUndoesAShift) {
  // The active layer is the layer below moved by (5,-3); whatever their
  // kinds, the aligned layer matches the one below where it is covered. The
  // texture has no period that the correlation could mistake for the move.
  const std::string texture = "(X*X*7+Y*Y*13+X*Y*5)%97";
  for (int activeChannels : {1, 4}) {
    ImageList layers(2);
    layers[0] = makeImage(48, 40, activeChannels, "c==3?255:(X=x-5;Y=y+3;" + texture + ")");
    layers[1] = makeImage(48, 40, 3, "X=x;Y=y;" + texture);
    const Outcome out = run("_input_layers=2 fx_align_below", layers);
    ASSERT_TRUE(out.ok) << out.error;
    ASSERT_EQ(out.images.size, 1u);
    const Image &got = out.images[0];
    ASSERT_EQ(int(got.spectrum), activeChannels == 1 ? 2 : 4);
    for (int y = 3; y < 40; ++y)
      for (int x = 0; x < 43; ++x) {
        const double want = (x * x * 7 + y * y * 13 + x * y * 5) % 97;
        ASSERT_NEAR(at(got, x, y, 0), want, 1e-3) << x << "," << y;
      }
    // The rows and columns that the move uncovers are transparent.
    EXPECT_EQ(at(got, 45, 10, got.spectrum - 1), 0);
    EXPECT_EQ(at(got, 10, 1, got.spectrum - 1), 0);
  }
  // Alone, the active layer stays as it was.
  const Image alone = makeImage(6, 4, 3, "x+y");
  const Outcome single = run("fx_align_below", oneLayer(alone));
  ASSERT_TRUE(single.ok) << single.error;
  expectValues(single.images[0], 6, 4, 3, [](int x, int y, int) { return x + y; }, 0, "alone");
}

} // namespace

} // namespace geometry_test
