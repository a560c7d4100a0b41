// The Rendering folder's new filters: gradient pixels worked out from the
// positions of their points and colours, the escape counts of the fractal
// explorer computed here by iterating its formulas, and the textures'
// ranges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "LibraryTestUtil.h"

namespace rendering_test {

namespace {

using namespace LibraryTest;

Image runOn(const std::string &command, const Image &layer) {
  const Outcome out = run(command, oneLayer(layer));
  EXPECT_TRUE(out.ok) << command << ": " << out.error;
  return out.ok && out.images.size == 1 ? out.images[0] : Image();
}

void expectColour(const Image &image, int x, int y, const std::vector<double> &want, double tolerance = 1e-3) {
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(at(image, x, y, c), want[c], tolerance) << x << "," << y << " channel " << c;
}

// An 11-pixel-wide layer puts the points at 0 % and 100 % on the centres of
// its first and last pixels: t = x / 10 along a linear gradient.
TEST(Rendering, GradientPixels) {
  const std::string colours = "0,0,0,255,200,100,50,255,10,20,30,255,40,50,60,255";
  struct Case {
    const char *what;
    std::string arguments; // shape, start, end, repeat, colours used
    int x, y;
    std::vector<double> want;
  };
  const Case cases[] = {
    {"linear, first pixel", "0,0,50,100,50,0,2", 0, 1, {0, 0, 0}},
    {"linear, a third of the way", "0,0,50,100,50,0,2", 3, 1, {60, 30, 15}},
    {"linear, last pixel", "0,0,50,100,50,0,2", 10, 1, {200, 100, 50}},
    // Three stops: x = 5 is the middle stop exactly, x = 8 is 60 % from
    // the middle stop to the last.
    {"three stops, middle", "0,0,50,100,50,0,3", 5, 1, {200, 100, 50}},
    {"three stops, past the middle", "0,0,50,100,50,0,3", 8, 1, {200 + 0.6 * (10 - 200), 100 + 0.6 * (20 - 100), 50 + 0.6 * (30 - 50)}},
    // Radial from the centre pixel (5, 1) to the last column: 5 pixels.
    {"radial", "2,50,50,100,50,0,2", 5, 0, {0.2 * 200, 0.2 * 100, 0.2 * 50}},
    // Reflected: the same on both sides of the start.
    {"reflected", "1,50,50,100,50,0,2", 2, 1, {0.6 * 200, 0.6 * 100, 0.6 * 50}},
    // Sawtooth from the first to the middle pixel: x = 7 is 1.4 periods.
    {"sawtooth", "0,0,50,50,50,1,2", 7, 1, {0.4 * 200, 0.4 * 100, 0.4 * 50}},
    // Back and forth: 1.4 periods is 0.6 of the way.
    {"back and forth", "0,0,50,50,50,2,2", 7, 1, {0.6 * 200, 0.6 * 100, 0.6 * 50}},
    // Diamond around the centre: |dx| + |dy| over the length 5.
    {"diamond", "4,50,50,100,50,0,2", 3, 0, {0.6 * 200, 0.6 * 100, 0.6 * 50}},
    {"square", "5,50,50,100,50,0,2", 3, 0, {0.4 * 200, 0.4 * 100, 0.4 * 50}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const Image out = runOn("fx_gradient " + c.arguments + "," + colours + ",100", makeImage(11, 3, 3, "77"));
    expectColour(out, c.x, c.y, c.want);
  }
  // Conical around the centre, starting to the right: a quarter turn
  // clockwise (downwards on the layer) is t = 1/4.
  const Image cone = runOn("fx_gradient 3,50,50,100,50,0,2," + colours + ",100", makeImage(11, 11, 3, "77"));
  expectColour(cone, 5, 8, {50, 25, 12.5});
  // A gray layer takes the luminance of the colour; alpha stays.
  const Image gray = runOn("fx_gradient 0,0,50,100,50,0,2," + colours + ",100", makeImage(11, 3, 2, "c?33:77"));
  EXPECT_NEAR(at(gray, 10, 1, 0), 0.299 * 200 + 0.587 * 100 + 0.114 * 50, 1e-3);
  EXPECT_EQ(at(gray, 10, 1, 1), 33);
}

TEST(Rendering, CornerAndPointGradients) {
  const Image corners = runOn("fx_corner_gradient 0,0,0,255,200,0,0,255,0,100,0,255,0,0,60,255,100",
                              makeImage(5, 3, 3, "9"));
  expectColour(corners, 0, 0, {0, 0, 0});
  expectColour(corners, 4, 2, {0, 0, 60});
  // The centre: a quarter of each corner.
  expectColour(corners, 2, 1, {50, 25, 15});
  // Top edge, halfway: half of the two top corners.
  expectColour(corners, 2, 0, {100, 0, 0});

  // With one point left, the whole layer takes its colour; without points
  // the layer stays.
  const Image one = runOn("fx_point_gradient 10,10,30,60,90,255,nan,nan,0,0,0,255,nan,nan,0,0,0,255,nan,nan,0,0,0,255,2,100",
                          makeImage(8, 6, 3, "x"));
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) expectColour(one, x, y, {30, 60, 90});
  const Image none = runOn("fx_point_gradient nan,nan,30,60,90,255,nan,nan,0,0,0,255,nan,nan,0,0,0,255,nan,nan,0,0,0,255,2,100",
                           makeImage(8, 6, 3, "x"));
  for (int x = 0; x < 8; ++x) EXPECT_EQ(at(none, x, 3, 1), x);
  // Two points at the ends of a row, equally far from the middle pixel:
  // the mean of their colours there.
  const Image two = runOn("fx_point_gradient 0,50,200,0,0,255,100,50,0,0,100,255,nan,nan,0,0,0,255,nan,nan,0,0,0,255,2,100",
                          makeImage(9, 3, 3, "0"));
  expectColour(two, 4, 1, {100, 0, 50});
}

// The escape count of the burning ship (|Re z| + i|Im z|)^2 + c from 0,
// with the radius 256 the explorer uses, at most `limit` steps.
int burningShipSteps(double cx, double cy, int limit) {
  double zx = 0, zy = 0;
  int n = 0;
  while (n < limit && zx * zx + zy * zy < 256.0 * 256.0) {
    const double a = std::fabs(zx), b = std::fabs(zy);
    zx = a * a - b * b + cx;
    zy = 2 * a * b + cy;
    ++n;
  }
  return n;
}

TEST(Rendering, FractalExplorerEscapeCounts) {
  // A 9 x 7 layer, the burning ship's default view (centre -0.45 - 0.5i,
  // 3.2 high, as wide as the layer's proportions), 20 steps, the gray
  // palette in bands (no smoothing): an escaping pixel shows
  // 255 * sqrt(steps / 20), a pixel of the set is black.
  const int w = 9, h = 7, limit = 20;
  const Image out = runOn("fx_fractal_explorer 0,50,50,1,20,3,2,1,0,100", makeImage(w, h, 3, "50"));
  ASSERT_EQ(out.width, unsigned(w));
  int inside = 0, outside = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const double span = 3.2, ratio = double(w) / h;
      const double cx = -0.45 + (double(x) / (w - 1) - 0.5) * span * ratio;
      const double cy = -0.5 + (double(y) / (h - 1) - 0.5) * span;
      const int n = burningShipSteps(cx, cy, limit);
      double zx = 0, zy = 0;
      for (int k = 0; k < n; ++k) {
        const double a = std::fabs(zx), b = std::fabs(zy);
        const double t = a * a - b * b + cx;
        zy = 2 * a * b + cy;
        zx = t;
      }
      const bool escaped = zx * zx + zy * zy >= 256.0 * 256.0;
      const double want = escaped ? 255 * std::sqrt(double(n) / limit) : 0;
      (escaped ? outside : inside)++;
      for (int c = 0; c < 3; ++c) ASSERT_NEAR(at(out, x, y, c), want, 1e-2) << x << "," << y;
    }
  EXPECT_GT(inside, 0);
  EXPECT_GT(outside, 0);
  // The tricorn's view is centred on -0.3, inside the set: black.
  const Image tricorn = runOn("fx_fractal_explorer 1,50,50,1,50,3,0,1,1,100", makeImage(9, 7, 3, "50"));
  expectColour(tricorn, 4, 3, {0, 0, 0});
  // Newton's method for z^3 - 1 started on the root 1 stops after one
  // step: the root's colour of the gray palette, 255 * (0.5 / 3), darkened
  // by the shading of one step in 100, 1 - 0.75 * sqrt(1 / 100). On a
  // 17 x 17 layer the view 3.2 wide around 0 puts 1 + 0i on pixel (13, 8).
  const Image newton = runOn("fx_fractal_explorer 3,50,50,1,100,3,2,1,1,100", makeImage(17, 17, 3, "50"));
  const double root = 255 * (0.5 / 3) * (1 - 0.75 * std::sqrt(0.01));
  expectColour(newton, 13, 8, {root, root, root});
}

// The textures stay within their colours and depend on nothing but their
// parameters: two layers of other contents get the same texture.
TEST(Rendering, TexturesReplaceTheLayerWithinTheirColours) {
  const char *const textures[] = {
    "fx_fractal_noise 0,20,5,50,100,3,0,10,20,30,200,210,220,100",
    "fx_marble 30,4,5,40,30,3,236,232,224,70,75,90,100",
    "fx_wood 30,-80,6,35,5,3,222,172,115,135,82,45,100",
    "fx_cellular 2,10,100,3,0,10,20,30,200,210,220,100",
    "fx_sky 45,40,35,3,45,105,200,175,210,240,255,255,255,100",
  };
  for (const char *command : textures) {
    SCOPED_TRACE(command);
    const Image a = runOn(command, makeImage(40, 30, 3, "x*6"));
    const Image b = runOn(command, makeImage(40, 30, 3, "255-y*7"));
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t k = 0; k < a.size(); ++k) ASSERT_NEAR(a.data[k], b.data[k], 1e-3);
  }
  // From colour 1 to colour 2: every value between them.
  const Image noise = runOn(textures[0], makeImage(40, 30, 3, "0"));
  for (int c = 0; c < 3; ++c)
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) {
        const float v = at(noise, x, y, c);
        ASSERT_GE(v, 10 + 10 * c - 1e-3);
        ASSERT_LE(v, 200 + 10 * c + 1e-3);
      }
}

} // namespace

} // namespace rendering_test
