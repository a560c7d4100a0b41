// The filters of the Morphology folder on tiny shapes: a dot, bars, a ring,
// objects of known areas, soft steps, a disc and a square.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "LibraryTestUtil.h"

namespace morphology_test {

namespace {

using namespace LibraryTest;

Image runOne(const std::string &commands, const Image &layer) {
  const Outcome out = run(commands, oneLayer(layer));
  EXPECT_TRUE(out.ok) << commands << ": " << out.error;
  EXPECT_EQ(out.images.size, 1u) << commands;
  return out.images.size ? out.images[0] : Image();
}

// The number of pixels of channel 0 equal to a value.
int count(const Image &image, float value) {
  int n = 0;
  for (unsigned y = 0; y < image.height; ++y)
    for (unsigned x = 0; x < image.width; ++x) n += at(image, int(x), int(y), 0) == value;
  return n;
}

// A lone light pixel dilated by each element of size 5 takes the element's
// shape: 25 pixels for the square, 13 for the diamond (|dx| + |dy| <= 2),
// 21 for the disc (dx^2 + dy^2 <= 2.5^2), 5 for a line, 9 for the cross.
TEST(LibraryMorphology, ElementsGiveTheirShapes) {
  struct Case {
    int shape;
    const char *name;
    int pixels;
    int x, y; // a pixel of the shape
  };
  const Case cases[] = {{0, "square", 25, 7, 7},          {1, "disc", 21, 7, 5},
                        {2, "diamond", 13, 6, 5},         {3, "horizontal line", 5, 7, 5},
                        {4, "vertical line", 5, 5, 7},    {5, "rising diagonal", 5, 7, 3},
                        {6, "falling diagonal", 5, 7, 7}, {7, "cross", 9, 5, 3}};
  const Image dot = makeImage(11, 11, 1, "x==5&&y==5?255:0");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const Image out = runOne("fx_morphology 1,5," + std::to_string(c.shape), dot);
    EXPECT_EQ(count(out, 255), c.pixels);
    EXPECT_EQ(at(out, c.x, c.y, 0), 255);
  }
}

// On a dark layer with a square of 7 and a dot of 1, both light: the top
// hat by a square of 3 keeps the dot alone; the black hat of the inverse
// finds it as well; the opening removes it and keeps the square.
TEST(LibraryMorphology, TopHatAndBlackHatFindSmallDetails) {
  const std::string shapes = "(x>=2&&x<9&&y>=2&&y<9)||(x==13&&y==5)";
  const Image light = makeImage(16, 12, 1, shapes + "?200:50");
  const Image dark = makeImage(16, 12, 1, shapes + "?50:200");
  const Image top = runOne("fx_morphology 5,3,0", light);
  const Image black = runOne("fx_morphology 6,3,0", dark);
  const Image opened = runOne("fx_morphology 2,3,0", light);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool dot = x == 13 && y == 5;
      ASSERT_EQ(at(top, x, y, 0), dot ? 150 : 0) << x << "," << y;
      ASSERT_EQ(at(black, x, y, 0), dot ? 150 : 0) << x << "," << y;
      ASSERT_EQ(at(opened, x, y, 0), dot ? 50 : at(light, x, y, 0)) << x << "," << y;
    }
}

// A bar three pixels tall thins to its middle row, one pixel per column;
// a disc thins to a single point; pruning shortens the line from both
// ends.
TEST(LibraryMorphology, SkeletonThinsToOnePixel) {
  const Image bar = runOne("fx_skeleton 1,128,0,0,0,0,0", makeImage(24, 7, 1, "x>=2&&x<22&&y>=2&&y<5?255:0"));
  int length = 0;
  for (int x = 0; x < 24; ++x) {
    EXPECT_EQ(at(bar, x, 2, 0), 0) << x;
    EXPECT_EQ(at(bar, x, 4, 0), 0) << x;
    length += at(bar, x, 3, 0) == 255;
  }
  EXPECT_GE(length, 16);
  EXPECT_EQ(count(bar, 255), length);
  const Image disc = runOne("fx_skeleton 1,128,0,0,0,0,0", makeImage(31, 31, 1, "norm(x-15,y-15)<12?255:0"));
  EXPECT_EQ(count(disc, 255), 1);
  const Image pruned = runOne("fx_skeleton 1,128,0,0,0,0,3", makeImage(24, 7, 1, "x>=2&&x<22&&y>=2&&y<5?255:0"));
  EXPECT_EQ(count(pruned, 255), length - 6);
  // Drawn over the layer in the color, on RGB.
  const Image drawn =
      runOne("fx_skeleton 1,128,1,0,255,0,0", makeImage(24, 7, 3, "x>=2&&x<22&&y>=2&&y<5?255:0"));
  EXPECT_EQ(at(drawn, 10, 3, 0), 0);
  EXPECT_EQ(at(drawn, 10, 3, 1), 255);
  EXPECT_EQ(at(drawn, 10, 2, 0), 255);
}

// A square ring of light pixels: its hole (6 x 6 = 36 pixels) is filled,
// given alone, or left when larger than the largest hole allowed; the
// background outside the ring reaches the border and is no hole.
TEST(LibraryMorphology, FillHolesFillsWhatTheBorderDoesNotReach) {
  const Image ring = makeImage(14, 14, 1, "x>=2&&x<12&&y>=2&&y<12&&!(x>=4&&x<10&&y>=4&&y<10)?255:0");
  const Image filled = runOne("fx_fill_holes 1,128,0,0,0,0,0", ring);
  EXPECT_EQ(count(filled, 255), 100);
  const Image holes = runOne("fx_fill_holes 1,128,0,2,0,0,0", ring);
  EXPECT_EQ(count(holes, 255), 36);
  EXPECT_EQ(at(holes, 6, 6, 0), 255);
  EXPECT_EQ(at(holes, 2, 2, 0), 0);
  EXPECT_EQ(count(runOne("fx_fill_holes 1,128,35,2,0,0,0", ring), 255), 0);
  EXPECT_EQ(count(runOne("fx_fill_holes 1,128,36,2,0,0,0", ring), 255), 36);
  // Painted: the hole takes the color, the ring and the outside stay.
  const Image painted = runOne("fx_fill_holes 1,128,0,1,0,0,255",
                               makeImage(14, 14, 3, "x>=2&&x<12&&y>=2&&y<12&&!(x>=4&&x<10&&y>=4&&y<10)?255:0"));
  EXPECT_EQ(at(painted, 6, 6, 0), 0);
  EXPECT_EQ(at(painted, 6, 6, 2), 255);
  EXPECT_EQ(at(painted, 2, 2, 0), 255);
  EXPECT_EQ(at(painted, 0, 0, 2), 0);
}

// Objects of 1, 4 and 9 pixels: the smallest size decides which stay; the
// largest one alone; removed objects cut out of an RGBA layer.
TEST(LibraryMorphology, RemoveSmallObjectsByArea) {
  const std::string objects = "(x==1&&y==1)||(x>=5&&x<7&&y>=1&&y<3)||(x>=10&&x<13&&y>=1&&y<4)";
  const Image mask = makeImage(15, 6, 1, objects + "?255:0");
  EXPECT_EQ(count(runOne("fx_remove_small 1,128,0,5,0,0,0,0", mask), 255), 9);
  EXPECT_EQ(count(runOne("fx_remove_small 1,128,0,4,0,0,0,0", mask), 255), 13);
  EXPECT_EQ(count(runOne("fx_remove_small 1,128,0,0,0,0,0,0", mask), 255), 14);
  EXPECT_EQ(count(runOne("fx_remove_small 1,128,1,0,0,0,0,0", mask), 255), 9);
  const Image cut = runOne("fx_remove_small 1,128,0,5,1,0,0,0", makeImage(15, 6, 4, objects + "||c==3?255:0"));
  ASSERT_EQ(cut.spectrum, 4u);
  EXPECT_EQ(at(cut, 1, 1, 3), 0);
  EXPECT_EQ(at(cut, 5, 1, 3), 0);
  EXPECT_EQ(at(cut, 11, 2, 3), 255);
  EXPECT_EQ(at(cut, 8, 4, 3), 255);
}

// Reconstruction keeps exact shapes: a square with a thin line attached
// survives whole where a dot goes; a dark hole in a light ring rises to the
// ring; a
// light stripe on the border is cleared while a light blob inside stays.
// The dome of a bump of 120 over a background of 100 is the top 30 of the
// bump (255) and the top 10 of the background (85), which the bump's
// marker of 90 covers; over a background of 50 the background has none.
TEST(LibraryMorphology, ReconstructionKeepsExactShapes) {
  const Image shapes =
      makeImage(20, 12, 1, "(x>=2&&x<9&&y>=2&&y<9)||(x>=9&&x<16&&y==5)||(x==18&&y==10)?200:50");
  const Image opened = runOne("fx_reconstruction 0,3,30", shapes);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 20; ++x)
      ASSERT_EQ(at(opened, x, y, 0), x == 18 && y == 10 ? 50 : at(shapes, x, y, 0)) << x << "," << y;
  const Image domes = runOne("fx_reconstruction 2,3,30", makeImage(12, 10, 1, "x>=4&&x<7&&y>=4&&y<7?120:100"));
  EXPECT_NEAR(at(domes, 5, 5, 0), 255, 1e-3);
  EXPECT_NEAR(at(domes, 1, 1, 0), 85, 1e-3);
  const Image high = runOne("fx_reconstruction 2,3,30", makeImage(12, 10, 1, "x>=4&&x<7&&y>=4&&y<7?120:50"));
  EXPECT_NEAR(at(high, 5, 5, 0), 255, 1e-3);
  EXPECT_NEAR(at(high, 1, 1, 0), 0, 1e-3);
  // Basins are the domes of the inverted layer.
  const Image basins = runOne("fx_reconstruction 3,3,30", makeImage(12, 10, 1, "x>=4&&x<7&&y>=4&&y<7?135:205"));
  EXPECT_NEAR(at(basins, 5, 5, 0), 255, 1e-3);
  EXPECT_NEAR(at(basins, 1, 1, 0), 0, 1e-3);
  const Image filled =
      runOne("fx_reconstruction 4,3,30", makeImage(14, 14, 1, "x>=3&&x<11&&y>=3&&y<11?(x>=5&&x<9&&y>=5&&y<9?50:200):100"));
  EXPECT_EQ(at(filled, 6, 6, 0), 200);
  EXPECT_EQ(at(filled, 3, 3, 0), 200);
  EXPECT_EQ(at(filled, 1, 1, 0), 100);
  const Image cleared = runOne("fx_reconstruction 5,3,30", makeImage(14, 10, 1, "x<2||(x>=6&&x<9&&y>=3&&y<6)?200:50"));
  EXPECT_EQ(at(cleared, 0, 5, 0), 0);
  EXPECT_EQ(at(cleared, 7, 4, 0), 150);
  EXPECT_EQ(at(cleared, 4, 8, 0), 0);
}

// Distance effects around a lone light pixel: a solid glow of 3 pixels
// covers what lies within 3 pixels; a line at 4 pixels outside a square
// covers the pixel 4 pixels away and not those 2 or 6 away; on a
// transparent layer the glow and the line are opaque.
TEST(LibraryMorphology, GlowAndOutlinesFollowTheDistance) {
  const Image glow = runOne("fx_outline_glow 1,128,3,2,100,100,100,100", makeImage(15, 15, 1, "x==7&&y==7?255:0"));
  EXPECT_EQ(at(glow, 7, 7, 0), 255);
  EXPECT_EQ(at(glow, 10, 7, 0), 100);
  EXPECT_EQ(at(glow, 9, 9, 0), 100);
  EXPECT_EQ(at(glow, 11, 7, 0), 0);
  EXPECT_EQ(at(glow, 10, 10, 0), 0);
  const Image linear = runOne("fx_outline_glow 1,128,4,1,100,100,100,100", makeImage(15, 15, 1, "x==7&&y==7?255:0"));
  EXPECT_NEAR(at(linear, 9, 7, 0), 50, 1e-3);
  const Image behind = runOne("fx_outline_glow 0,128,3,2,0,255,0,100", makeImage(15, 15, 4, "x==7&&y==7?255:0"));
  EXPECT_EQ(at(behind, 9, 7, 1), 255);
  EXPECT_EQ(at(behind, 9, 7, 3), 255);
  EXPECT_EQ(at(behind, 12, 7, 3), 0);

  const Image square = makeImage(30, 30, 4, "x>=10&&x<20&&y>=10&&y<20?255:0");
  const Image line = runOne("fx_offset_outlines 0,128,1,4,2,0,255,0,0", square);
  EXPECT_EQ(at(line, 23, 15, 0), 255);
  EXPECT_EQ(at(line, 23, 15, 3), 255);
  EXPECT_EQ(at(line, 21, 15, 3), 0);
  EXPECT_EQ(at(line, 25, 15, 3), 0);
  EXPECT_EQ(at(line, 15, 15, 1), 255);
}

// Toggle contrast moves a soft step's middle to the nearer side; the size
// map gives a bar 10 pixels tall the size 10, half of the largest size 20.
TEST(LibraryMorphology, SharpenAndSizeMap) {
  const Image sharp = runOne("fx_toggle_sharpen 3,100", makeImage(5, 3, 1, "[0,0,40,100,100][x]"));
  EXPECT_EQ(at(sharp, 2, 1, 0), 0);
  EXPECT_EQ(at(sharp, 3, 1, 0), 100);
  const Image half = runOne("fx_toggle_sharpen 3,50", makeImage(5, 3, 1, "[0,0,40,100,100][x]"));
  EXPECT_EQ(at(half, 2, 1, 0), 20);
  const Image sizes = runOne("fx_size_map 1,128,20,1", makeImage(40, 20, 1, "x>=5&&x<35&&y>=5&&y<15?255:0"));
  EXPECT_NEAR(at(sizes, 20, 10, 0), 127.5, 1e-3);
  EXPECT_NEAR(at(sizes, 6, 6, 0), 127.5, 1e-3);
  EXPECT_EQ(at(sizes, 2, 2, 0), 0);
}

} // namespace

} // namespace morphology_test
