// The filters of the Edges folder on small shapes whose answer is known: a
// vertical step, a thin line, stripes, a square, flat layers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "LibraryTestUtil.h"

namespace edges_test {

namespace {

using namespace LibraryTest;

// A gray layer 10 wide with a step of 100 between columns 3 and 4.
const char step[] = "x>=4?100:0";

Image runOne(const std::string &commands, const Image &layer) {
  const Outcome out = run(commands, oneLayer(layer));
  EXPECT_TRUE(out.ok) << commands << ": " << out.error;
  EXPECT_EQ(out.images.size, 1u) << commands;
  return out.images.size ? out.images[0] : Image();
}

// Every operator is scaled so that a step of 100 reads 100 on the column
// before it (Sobel 4 x 100 / 4, Prewitt 3 x 100 / 3, Scharr 16 x 100 / 16,
// Roberts' two diagonals 100 each, Kirsch's east kernel 15 x 100 / 15). On
// the column after it, the centred operators read 100 too; Roberts' cross
// looks forward and reads 0; Kirsch's best kernel holds 3 x 5 x 100 less
// 2 x 3 x 100 of the step's own column: 900 / 15 = 60.
TEST(LibraryEdges, EdgeOperatorsReadAStep) {
  struct Case {
    int op;
    const char *name;
    double before, after;
  };
  const Case cases[] = {{0, "Sobel", 100, 100},      {1, "Prewitt", 100, 100}, {2, "Scharr", 100, 100},
                        {3, "Roberts cross", 100, 0}, {4, "Kirsch", 100, 60}};
  const Image layer = makeImage(10, 6, 1, step);
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const Image out = runOne("fx_edge_detect " + std::to_string(c.op) + ",0,0,1,0", layer);
    EXPECT_NEAR(at(out, 3, 2, 0), c.before, 1e-3);
    EXPECT_NEAR(at(out, 4, 2, 0), c.after, 1e-3);
    EXPECT_NEAR(at(out, 1, 2, 0), 0, 1e-3);
    EXPECT_NEAR(at(out, 8, 2, 0), 0, 1e-3);
  }
  // Signed changes are centred on 128, half the amplified derivative; the
  // inverted strength is dark on the edge.
  EXPECT_NEAR(at(runOne("fx_edge_detect 0,2,0,1,0", layer), 3, 2, 0), 178, 1e-3);
  EXPECT_NEAR(at(runOne("fx_edge_detect 0,3,0,1,0", layer), 3, 2, 0), 128, 1e-3);
  EXPECT_NEAR(at(runOne("fx_edge_detect 0,0,0,2,1", layer), 3, 2, 0), 55, 1e-3);
  // The direction of a step rising to the right is the hue 0 (red) on an
  // RGB layer, at the brightness of the amplified strength (2 x 100).
  const Image colour = runOne("fx_edge_detect 0,1,0,2,0", makeImage(10, 6, 3, step));
  EXPECT_NEAR(at(colour, 3, 2, 0), 200, 1e-2);
  EXPECT_NEAR(at(colour, 3, 2, 1), 0, 1e-2);
  EXPECT_NEAR(at(colour, 3, 2, 2), 0, 1e-2);
}

// Canny keeps one pixel across the step: the gradient is as strong on both
// sides of it, and the first one that is not weaker than the next wins.
TEST(LibraryEdges, CannyThinsEdges) {
  const Image strong = runOne("fx_canny 0,8,20,0,255,0,0,1", makeImage(10, 6, 1, step));
  for (int y = 1; y < 5; ++y)
    for (int x = 0; x < 10; ++x) EXPECT_EQ(at(strong, x, y, 0), x == 3 ? 255 : 0) << x << "," << y;
  // A step too weak for the high threshold leaves nothing.
  const Image weak = runOne("fx_canny 0,8,20,0,255,0,0,1", makeImage(10, 6, 1, "x>=4?12:0"));
  for (int x = 0; x < 10; ++x) EXPECT_EQ(at(weak, x, 2, 0), 0) << x;
  // Black on white, and drawn over an RGB layer in the color.
  EXPECT_EQ(at(runOne("fx_canny 0,8,20,1,255,0,0,1", makeImage(10, 6, 1, step)), 3, 2, 0), 0);
  const Image drawn = runOne("fx_canny 0,8,20,2,0,0,255,1", makeImage(10, 6, 3, step));
  EXPECT_EQ(at(drawn, 3, 2, 2), 255);
  EXPECT_EQ(at(drawn, 6, 2, 2), 100);
}

// Hysteresis keeps a weak line (12, between the thresholds 8 and 20) that
// touches a strong point, also diagonally, and drops one that stands alone.
TEST(LibraryEdges, HysteresisFollowsWeakEdgesFromStrongOnes) {
  const Image map = makeImage(12, 8, 1, "x==2&&y==0?50:x==2||(x==3&&y==7)?12:x==8?12:0");
  const Image mask = runOne("_an_hysteresis 8,20", map);
  for (int y = 0; y < 8; ++y) {
    EXPECT_EQ(at(mask, 2, y, 0), 1) << y;
    EXPECT_EQ(at(mask, 8, y, 0), 0) << y;
    EXPECT_EQ(at(mask, 5, y, 0), 0) << y;
  }
  EXPECT_EQ(at(mask, 3, 7, 0), 1);
}

// The zero crossing of the Laplacian of a smoothed step lies on the column
// before it: the profile bends up before the step and down after it.
TEST(LibraryEdges, ZeroCrossingsLieOnTheStep) {
  const Image out = runOne("fx_zero_crossings 1,2,0", makeImage(10, 6, 1, step));
  for (int x = 0; x < 10; ++x) EXPECT_EQ(at(out, x, 3, 0), x == 3 ? 255 : 0) << x;
  // A flat layer has no crossing.
  const Image flat = runOne("fx_zero_crossings 1,0,0", makeImage(10, 6, 3, "77"));
  for (int x = 0; x < 10; ++x) EXPECT_EQ(at(flat, x, 3, 1), 0) << x;
}

// Flat layers: the difference of two blurs is zero (gray 128 when signed);
// the XDoG threshold leaves a light tone white and softens a dark one to
// 255 (1 + tanh(10 (100 / 255 - 0.6))) = 7.862.
TEST(LibraryEdges, DifferencesOfGaussiansOnFlatLayers) {
  EXPECT_NEAR(at(runOne("fx_dog 1,3,0,4", makeImage(8, 6, 3, "90")), 4, 3, 1), 128, 1e-3);
  EXPECT_NEAR(at(runOne("fx_dog 1,3,1,4", makeImage(8, 6, 3, "90")), 4, 3, 1), 0, 1e-3);
  EXPECT_NEAR(at(runOne("fx_xdog 1,20,60,10,0", makeImage(8, 6, 3, "200")), 4, 3, 0), 255, 1e-3);
  EXPECT_NEAR(at(runOne("fx_xdog 1,20,60,10,0", makeImage(8, 6, 3, "100")), 4, 3, 0), 7.862, 1e-2);
  // Over the image, the tone multiplies the colors: 100 x 7.862 / 255.
  EXPECT_NEAR(at(runOne("fx_xdog 1,20,60,10,1", makeImage(8, 6, 3, "100")), 4, 3, 2), 3.083, 1e-2);
}

// Vertical stripes run at 90°, with full coherence; a straight edge does not
// bend its level lines (signed curvature 128); a bright thin line is a ridge,
// not a valley, strongest on its middle.
TEST(LibraryEdges, OrientationCurvatureAndRidges) {
  const Image stripes = makeImage(24, 20, 1, "128+100*sin(x*2*pi/6)");
  const Image angle = runOne("fx_orientation_map 2,2", stripes);
  const Image coherence = runOne("fx_orientation_map 2,1", stripes);
  for (int x = 8; x < 16; ++x) {
    EXPECT_NEAR(at(angle, x, 10, 0), 127.5, 0.5) << x;
    EXPECT_NEAR(at(coherence, x, 10, 0), 255, 0.5) << x;
  }
  const Image curvature = runOne("fx_curvature 1,20,1", makeImage(10, 8, 1, step));
  for (int x = 1; x < 9; ++x) EXPECT_NEAR(at(curvature, x, 4, 0), 128, 1e-3) << x;

  const Image line = makeImage(21, 9, 1, "x==10?200:20");
  const Image ridges = runOne("fx_ridges 1,0,4,0,0,0,0", line);
  const Image valleys = runOne("fx_ridges 1,1,4,0,0,0,0", line);
  EXPECT_GT(at(ridges, 10, 4, 0), 100);
  for (int x = 0; x < 21; ++x) EXPECT_LE(at(ridges, x, 4, 0), at(ridges, 10, 4, 0)) << x;
  EXPECT_EQ(at(valleys, 10, 4, 0), 0);
}

// The corners of a white square get rings; the middle of its sides does
// not; its strongest corner response lies at a corner.
TEST(LibraryEdges, CornersOfASquare) {
  const Image square = makeImage(40, 40, 3, "x>=12&&x<28&&y>=12&&y<28?255:0");
  const Image rings = runOne("fx_corners 1.5,50,0,4,255,0,0", square);
  int nearCorner = 0, nearSide = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      const bool red = at(rings, x, y, 0) == 255 && at(rings, x, y, 1) == 0;
      if (!red) continue;
      if (std::abs(x - 12) <= 6 && std::abs(y - 12) <= 6) ++nearCorner;
      if (std::abs(x - 20) <= 2 && std::abs(y - 12) <= 6) ++nearSide;
    }
  EXPECT_GT(nearCorner, 4);
  EXPECT_EQ(nearSide, 0);
  const Image strength = runOne("fx_corners 1.5,50,1,4,255,0,0", square);
  EXPECT_GT(at(strength, 12, 12, 0), 200);
  EXPECT_LT(at(strength, 20, 12, 0), 50);
}

// A Gabor filter tuned to vertical stripes of period 8 answers them and not
// horizontal ones; the strongest of eight angles answers both.
TEST(LibraryEdges, GaborAnswersItsOrientation) {
  const Image vertical = makeImage(64, 64, 1, "128+80*cos(2*pi*x/8)");
  const Image horizontal = makeImage(64, 64, 1, "128+80*cos(2*pi*y/8)");
  const double across = at(runOne("fx_gabor 8,0,1,0,1", vertical), 32, 32, 0);
  const double along = at(runOne("fx_gabor 8,0,1,0,1", horizontal), 32, 32, 0);
  EXPECT_GT(across, 30);
  EXPECT_LT(along, across / 10);
  EXPECT_GT(at(runOne("fx_gabor 8,0,1,2,1", horizontal), 32, 32, 0), 30);
}

} // namespace

} // namespace edges_test
