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

// The light filters add light: no channel of any pixel gets darker.
TEST(Rendering, LightsOnlyBrighten) {
  const char *const lights[] = {
    "fx_lens_flare 28,25,12,100,6,6,40,255,225,190,100",
    "fx_lightning 45,0,58,100,45,5,3,18,150,180,255,0,100",
    "fx_bokeh 20,8,60,25,0,70,0,100",
    "fx_sun_rays 70,15,60,40,100,50,255,235,200,0,100",
    "fx_sparkles 60,10,1,4,100,255,255,255,100",
    "fx_rain 50,8,12,1.2,45,15,0,100",
    "fx_snow 45,2,40,0,100",
    "fx_fire 45,20,60,100,0,100",
    "fx_caustics 20,60,50,185,232,255,80,0,100",
  };
  const Image layer = makeImage(48, 36, 3, "(x*13+y*7+c*40)%200+20");
  for (const char *command : lights) {
    SCOPED_TRACE(command);
    const Image out = runOn(command, layer);
    ASSERT_EQ(out.size(), layer.size());
    bool brighter = false;
    for (std::size_t k = 0; k < out.size(); ++k) {
      ASSERT_GE(out.data[k], layer.data[k] - 1e-3) << k;
      brighter |= out.data[k] > layer.data[k] + 1;
    }
    EXPECT_TRUE(brighter);
  }
}

// The spotlight multiplies the layer by its light: the ambient light alone
// scales every pixel by its share.
TEST(Rendering, SpotlightScalesByTheLight) {
  const Image layer = makeImage(20, 10, 4, "c==3?77:(x*9+c*30)%256");
  const Image half = runOn("fx_spotlight 30,20,55,65,25,40,50,0,255,255,255,100", layer);
  const Image full = runOn("fx_spotlight 30,20,55,65,25,40,100,0,255,255,255,100", layer);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) {
      for (int c = 0; c < 3; ++c) {
        ASSERT_NEAR(at(half, x, y, c), at(layer, x, y, c) * 0.5, 1e-3);
        ASSERT_NEAR(at(full, x, y, c), at(layer, x, y, c), 1e-3);
      }
      ASSERT_EQ(at(half, x, y, 3), 77);
    }
}

// Without stars and Milky Way the starry sky is its gradient: from the top
// colour to the horizon colour by (y + 0.5) / height to the power 1.5.
TEST(Rendering, StarrySkyGradient) {
  const Image sky = runOn("fx_starry_sky 0,1.2,0,0,-35,0,20,40,100,60,200,0,100", makeImage(6, 8, 3, "5"));
  for (int y = 0; y < 8; ++y) {
    const double t = std::pow((y + 0.5) / 8, 1.5);
    expectColour(sky, 3, y, {100 * t, 20 + 40 * t, 40 + 160 * t});
  }
}

// A tree of one split is its trunk: a bar up from the base, as tall as the
// trunk's share of the height.
TEST(Rendering, FractalTreeTrunk) {
  // Base at (20, 95.04) of a 41 x 100 layer, trunk 24 pixels up, 6 wide.
  const Image tree = runOn("fx_fractal_tree 50,96,1,24,74,28,6,0,0,90,60,30,0,0,0,0,6,100", makeImage(41, 100, 3, "255"));
  expectColour(tree, 20, 90, {90, 60, 30});
  expectColour(tree, 20, 75, {90, 60, 30});
  expectColour(tree, 20, 65, {255, 255, 255});
  expectColour(tree, 10, 85, {255, 255, 255});
  expectColour(tree, 30, 85, {255, 255, 255});
}

// The Sierpinski triangle has a hole: the middle quarter of the triangle
// (its corners the midpoints of the sides) gets no point, each of the three
// corner triangles does.
TEST(Rendering, SierpinskiTriangleHasItsHole) {
  // 200 x 174: the triangle (1 wide, 0.866 high) fills it at 100 %; its
  // centre (0.5, 0.433) lies at the layer's centre (99.5, 86.5), y down.
  const Image out = runOn("fx_ifs 1,300,100,50,50,0,255,255,255,0,100", makeImage(200, 174, 1, "0"));
  const double sc = 199, ox = 99.5, oy = 86.5;
  // A place off the layer (the probes near the corners reach past its edge)
  // counts as unlit.
  auto pixel = [&](double mx, double my) {
    const long x = std::lround(ox + (mx - 0.5) * sc), y = std::lround(oy - (my - 0.433) * sc);
    if (x < 0 || y < 0 || x >= (long)out.width || y >= (long)out.height) return 0.f;
    return at(out, int(x), int(y), 0);
  };
  // The hole's centre and places well inside it.
  for (const auto &p : {std::make_pair(0.5, 0.289), std::make_pair(0.45, 0.2), std::make_pair(0.55, 0.2),
                        std::make_pair(0.5, 0.08)})
    EXPECT_EQ(pixel(p.first, p.second), 0) << p.first << "," << p.second;
  // Near the three corners.
  int lit = 0;
  for (const auto &p : {std::make_pair(0.02, 0.005), std::make_pair(0.98, 0.005), std::make_pair(0.5, 0.85)})
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx) lit += pixel(p.first, p.second + dy / sc) + pixel(p.first + dx / sc, p.second) > 0;
  EXPECT_GE(lit, 3);
}

// A Lissajous figure of equal frequencies a quarter period apart is a
// circle: at 100 % it touches the layer's shorter sides.
TEST(Rendering, SpirographCircle) {
  const Image out = runOn("fx_spirograph 3,1,1,100,100,2,0,255,255,255,255,100", makeImage(81, 61, 1, "0"));
  const double cx = 40.5, cy = 30.5, r = 30.5;
  int drawn = 0;
  for (int y = 0; y < 61; ++y)
    for (int x = 0; x < 81; ++x) {
      if (at(out, x, y, 0) == 0) continue;
      ++drawn;
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      ASSERT_NEAR(d, r, 2.5) << x << "," << y;
    }
  EXPECT_GT(drawn, 150);
}

// Flames rise from the bottom to the height asked: the top rows stay.
TEST(Rendering, FireStaysBelowItsHeight) {
  const Image layer = makeImage(30, 40, 3, "60");
  const Image out = runOn("fx_fire 40,10,60,100,0,100", layer);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 30; ++x) ASSERT_EQ(at(out, x, y, 0), 60) << x << "," << y;
  double bottom = 0;
  for (int x = 0; x < 30; ++x) bottom += at(out, x, 39, 0);
  EXPECT_GT(bottom / 30, 200);
}

// Turing patterns settle into two colours.
TEST(Rendering, TuringPatternsSettleIntoTwoColours) {
  const Image out = runOn("fx_turing 0,6,40,0,0,0,0,250,250,250,100", makeImage(60, 40, 1, "128"));
  int settled = 0, dark = 0;
  for (int k = 0; k < 60 * 40; ++k) {
    settled += out.data[k] < 25 || out.data[k] > 225;
    dark += out.data[k] < 25;
  }
  EXPECT_GT(settled, 60 * 40 * 8 / 10);
  EXPECT_GT(dark, 60 * 40 / 5);
  EXPECT_LT(dark, 60 * 40 * 4 / 5);
}

} // namespace

} // namespace rendering_test
