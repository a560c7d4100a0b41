// The filters of the Distort folder against results worked out by hand or
// from the geometry of the effect: polar coordinates of a known pattern at
// given pixels, the radius laws of the lens and sphere filters read on
// ramps (where linear interpolation is exact), symmetries of the
// kaleidoscope and the mirror, nested copies, and the neutral settings that
// must leave the layer as it is. A keypoint moves the effect.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "LibraryTestUtil.h"

namespace distort_test {

namespace {

using namespace LibraryTest;

Image runOn(const std::string &command, const Image &image) {
  const Outcome out = run("_input_layers=1 " + command, oneLayer(image));
  EXPECT_TRUE(out.ok) << command << ": " << out.error;
  EXPECT_EQ(out.images.size, 1u) << command;
  return out.ok && out.images.size ? out.images[0] : Image();
}

// A layer that tells each pixel's place: red is 10 x the column, green 10 x
// the row (values stay within 0..255 up to 25 pixels).
Image grid(int w, int h) { return makeImage(w, h, 3, "c==0?10*x:c==1?10*y:0"); }

// Whether the pixel (x,y) of an image made from a grid shows the grid's
// pixel (gx,gy).
::testing::AssertionResult shows(const Image &image, int x, int y, double gx, double gy) {
  const double cx = at(image, x, y, 0) / 10, cy = at(image, x, y, 1) / 10;
  if (std::fabs(cx - gx) < 1e-4 && std::fabs(cy - gy) < 1e-4) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << x << "," << y << ") shows (" << cx << "," << cy << "), not (" << gx
                                       << "," << gy << ")";
}

void expectSame(const Image &got, const Image &want, double tolerance, const std::string &what) {
  ASSERT_EQ(got.width, want.width) << what;
  ASSERT_EQ(got.height, want.height) << what;
  ASSERT_EQ(got.spectrum, want.spectrum) << what;
  for (std::size_t v = 0; v < want.size(); ++v) ASSERT_NEAR(got.data[v], want.data[v], tolerance) << what << ", value " << v;
}

// The box of the pixels where two images of one size differ by more than 1.
struct Box {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
};
Box changedBox(const Image &a, const Image &b) {
  Box box;
  for (int y = 0; y < int(a.height); ++y)
    for (int x = 0; x < int(a.width); ++x)
      for (int c = 0; c < int(std::min(a.spectrum, b.spectrum)); ++c)
        if (std::fabs(at(a, x, y, c) - at(b, x, y, c)) > 1) {
          box.x0 = std::min(box.x0, x), box.y0 = std::min(box.y0, y);
          box.x1 = std::max(box.x1, x), box.y1 = std::max(box.y1, y);
        }
  return box;
}

// Settings that must not move anything: the layer comes back as it was.
TEST(LibraryDistort, NeutralSettingsLeaveTheLayer) {
  const char *commands[] = {
    "fx_spherize 0,50,50,50,1",
    "fx_ripple 50,50,40,0,0,0,30,0",
    "fx_lens_distortion 0,0,100,50,50,0,1",
    "fx_cylinder 0,0,0",
    "fx_magnifier 50,50,20,1,0,0,0,0,255",
    "fx_push 30,30,60,60,25,0",
    "fx_push 40,40,40,40,25,100",
    "fx_random_displacement 0,40,2,0",
    "fx_frosted_glass 0,1,0",
    "fx_flag_wave 0,2,0,50",
    "fx_bend 0,0,1",
    "fx_bend 2,0,1",
    "fx_slice_glitch 24,0,8,0,0,0",
    "fx_rotated_rings 50,50,8,0,0,0",
    "fx_tilt_3d 0,0,0,50,100,1",
    "fx_pixel_stretch 100,50,0",
  };
  for (int channels : {1, 2, 3, 4}) {
    const Image layer = makeImage(13, 9, channels, "c==s-1&&(s==2||s==4)?255:(x*17+y*29+c*40)%256");
    for (const char *command : commands) expectSame(runOn(command, layer), layer, 1e-3, command);
  }
}

TEST(LibraryDistort, PolarCoordinatesOfAKnownPattern) {
  // A 21 x 21 grid; the center is the middle pixel (10,10), the radius
  // half the diagonal (14.85 pixels).
  const Image pattern = grid(21, 21);
  const double R = std::hypot(21, 21) / 2;
  // Straight up, right, down and left of the center lie the columns at 0,
  // 1/4, 1/2 and 3/4 of a turn (column centres at (k + 0.5) / 21 turns);
  // the distance d gives the row d / R x 20.
  struct Pixel {
    int x, y, column;
  };
  const Pixel pixels[] = {{10, 7, 0}, {10, 3, 0}, {13, 10, 5}, {17, 10, 5}, {10, 13, 10}, {10, 17, 10},
                          {7, 10, 15}, {3, 10, 15}};
  const Image polar = runOn("fx_polar 0,50,50,100,0,0", pattern);
  const Image planet = runOn("fx_polar 1,50,50,100,0,0", pattern);
  for (const Pixel &p : pixels) {
    const double d = std::hypot(p.x - 10, p.y - 10);
    EXPECT_TRUE(shows(polar, p.x, p.y, p.column, std::floor(d / R * 20 + 0.5)));
    EXPECT_TRUE(shows(planet, p.x, p.y, p.column, std::floor((1 - d / R) * 20 + 0.5)));
  }
  // With half the radius the corners fall outside: transparent.
  const Image small = runOn("fx_polar 0,50,50,50,0,0", pattern);
  ASSERT_EQ(int(small.spectrum), 4);
  EXPECT_EQ(at(small, 0, 0, 3), 0);
  EXPECT_EQ(at(small, 10, 7, 3), 255);
  // Unwrapping: the top row is the center, whatever the column.
  const Image unwrapped = runOn("fx_polar 2,50,50,100,0,0", pattern);
  for (int x = 0; x < 21; ++x) EXPECT_TRUE(shows(unwrapped, x, 0, 10, 10));
  // Wrapping then unwrapping a smooth layer gives it back near the middle.
  const Image smooth = makeImage(64, 64, 1, "128+100*sin(x/9)*cos(y/7)");
  const Image back = runOn("fx_polar 0,50,50,100,0,1 fx_polar 2,50,50,100,0,1", smooth);
  double error = 0;
  for (int y = 10; y < 40; ++y)
    for (int x = 4; x < 60; ++x) error += std::fabs(at(back, x, y, 0) - at(smooth, x, y, 0));
  EXPECT_LT(error / (30 * 56), 3);
}

// On a ramp whose value is the column, a filter that moves pixels along the
// middle row shows, at each pixel, the column it took its value from.
TEST(LibraryDistort, LensLawsAlongTheMiddleRow) {
  const int w = 41, h = 21;
  const Image ramp = makeImage(w, h, 1, "x");
  const double cx = 20, D = std::hypot(w, h) / 2;
  struct Case {
    std::string command;
    std::function<double(double)> source; // relative radius r -> source radius / r
  };
  const double k = 0.4 * 0.6;
  const double F = (30 + 1.4 * 70) * M_PI / 360, T = std::tan(F);
  const Case cases[] = {
    {"fx_lens_distortion 0,40,100,50,50,0,1", [&](double r) { return 1 + k * r * r; }},
    {"fx_lens_distortion 1,70,100,50,50,0,1", [&](double r) { return std::tan(r * F) / T / r; }},
    {"fx_lens_distortion 2,70,100,50,50,0,1", [&](double r) { return std::atan(r * T) / F / r; }},
    {"fx_lens_distortion 0,40,200,50,50,0,1", [&](double r) { return 0.5 * (1 + k * r * r / 4); }},
  };
  for (const Case &item : cases) {
    const Image got = runOn(item.command, ramp);
    for (int x : {22, 25, 31, 37, 40}) {
      const double a = x - cx, r = a / D;
      const double want = cx + a * item.source(r);
      if (want < 0 || want > w - 1) continue;
      EXPECT_NEAR(at(got, x, 10, 0), want, 1e-3) << item.command << " at " << x;
    }
    EXPECT_NEAR(at(got, 20, 10, 0), 20, 1e-3) << item.command;
  }
  // Fringing moves red and blue apart, not green, and leaves gray alone.
  const Image rgb = runOn("fx_lens_distortion 0,0,100,50,50,100,1", makeImage(w, h, 3, "x"));
  EXPECT_NEAR(at(rgb, 30, 10, 0), 20 + 10 * 0.99, 1e-3);
  EXPECT_NEAR(at(rgb, 30, 10, 1), 30, 1e-3);
  EXPECT_NEAR(at(rgb, 30, 10, 2), 20 + 10 * 1.01, 1e-3);
  expectSame(runOn("fx_lens_distortion 0,0,100,50,50,100,1", ramp), ramp, 1e-3, "gray fringing");
}

TEST(LibraryDistort, SpherizeRadiusLawAndKeypoint) {
  // On a layer whose value is the distance from the center, a pixel at
  // relative radius r inside the circle shows the distance R r^g, with g
  // going from 2^(amount/100) at the center to 1 at the rim.
  const int n = 61;
  const Image distance = makeImage(n, n, 1, "norm(x-30,y-30)");
  const double R = 0.5 * std::hypot(n, n) / 2;
  const double e = std::pow(2, 0.6);
  const Image got = runOn("fx_spherize 60,50,50,50,1", distance);
  for (int x : {33, 38, 45, 50}) {
    const double r = (x - 30) / R, g = e + (1 - e) * r * r;
    EXPECT_NEAR(at(got, x, 30, 0), R * std::pow(r, g), 0.25) << x;
  }
  // Outside the circle nothing moves.
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x)
      if (std::hypot(x - 30, y - 30) > R + 1) {
        ASSERT_NEAR(at(got, x, y, 0), at(distance, x, y, 0), 1e-3);
      }
  // Dragging the center moves the bulge with it.
  const Image texture = makeImage(80, 60, 3, "(x*7+y*13)%50*5");
  const Box a = changedBox(runOn("fx_spherize 60,25,30,15,1", texture), texture);
  const Box b = changedBox(runOn("fx_spherize 60,75,70,15,1", texture), texture);
  EXPECT_NEAR((a.x0 + a.x1) / 2.0, 0.25 * 79, 2);
  EXPECT_NEAR((a.y0 + a.y1) / 2.0, 0.30 * 59, 2);
  EXPECT_NEAR((b.x0 + b.x1) / 2.0, 0.75 * 79, 2);
  EXPECT_NEAR((b.y0 + b.y1) / 2.0, 0.70 * 59, 2);
}

TEST(LibraryDistort, KaleidoscopeAndMirrorSymmetries) {
  const Image texture = makeImage(21, 21, 3, "(x*x*7+y*13+x*y*3+c*50)%256");
  // Four segments: the lower right quarter is kept and mirrored about both
  // axes through the center.
  const Image k4 = runOn("fx_kaleidoscope 50,50,4,0,0,100", texture);
  for (int b = 0; b <= 10; ++b)
    for (int a = 0; a <= 10; ++a)
      for (int c = 0; c < 3; ++c) {
        const double v = at(k4, 10 + a, 10 + b, c);
        ASSERT_NEAR(v, at(texture, 10 + a, 10 + b, c), 1e-3) << a << "," << b;
        ASSERT_NEAR(at(k4, 10 - a, 10 + b, c), v, 1e-3);
        ASSERT_NEAR(at(k4, 10 + a, 10 - b, c), v, 1e-3);
        ASSERT_NEAR(at(k4, 10 - a, 10 - b, c), v, 1e-3);
      }
  // A vertical line through the middle column: the left side is kept and
  // reflected onto the right, or the reverse.
  const Image left = runOn("fx_mirror_line 50,0,50,100,0", texture);
  const Image right = runOn("fx_mirror_line 50,0,50,100,1", texture);
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 21; ++x) {
      ASSERT_NEAR(at(left, x, y, 0), at(texture, std::min(x, 20 - x), y, 0), 1e-3) << x << "," << y;
      ASSERT_NEAR(at(right, x, y, 0), at(texture, std::max(x, 20 - x), y, 0), 1e-3) << x << "," << y;
    }
  // The main diagonal of a square, from the top left: the lower left side is
  // kept and the upper right becomes the transpose of it.
  const Image diagonal = runOn("fx_mirror_line 0,0,100,100,0", texture);
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 21; ++x)
      ASSERT_NEAR(at(diagonal, x, y, 1), x > y ? at(texture, y, x, 1) : at(texture, x, y, 1), 1e-3) << x << "," << y;
  // Pixel stretch: right of the point's column every pixel repeats it.
  const Image stretched = runOn("fx_pixel_stretch 30,50,0", texture);
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 21; ++x) ASSERT_EQ(at(stretched, x, y, 2), at(texture, std::min(x, 6), y, 2));
}

TEST(LibraryDistort, ComplexFunctionsAtKnownPoints) {
  // The center is the middle pixel (10,10) of 21 x 21 and the unit 4 pixels
  // (38.095... % of half the side). A pixel at z shows the layer at f(z).
  const Image pattern = grid(21, 21);
  const std::string scale = ",50,50,38.095238095238095,0,1";
  struct Case {
    int function, x, y, fx, fy; // pixel (x,y) shows (fx,fy)
  };
  const Case cases[] = {
    {0, 10, 14, 6, 10},   // z = i: z^2 = -1
    {0, 14, 10, 14, 10},  // z = 1 stays
    {1, 10, 14, 10, 6},   // z = i: z^3 = -i
    {3, 18, 10, 12, 10},  // z = 2: 1/z = 1/2
    {3, 10, 12, 10, 2},   // z = i/2: 1/z = -2i
    {4, 10, 10, 14, 10},  // z = 0: exp = 1
    {5, 14, 10, 10, 10},  // z = 1: log = 0
    {7, 10, 10, 6, 10},   // z = 0: (z-1)/(z+1) = -1
  };
  for (const Case &item : cases) {
    const Image got = runOn("fx_conformal " + std::to_string(item.function) + scale, pattern);
    EXPECT_TRUE(shows(got, item.x, item.y, item.fx, item.fy)) << "function " << item.function;
  }
  // z = 2 under z^2 is 4, i.e. column 26, outside: repeated it is column
  // 26 - 21 = 5, mirrored 41 - 26 = 15, transparent when so chosen.
  EXPECT_TRUE(shows(runOn("fx_conformal 0,50,50,38.095238095238095,0,2", pattern), 18, 10, 5, 10));
  EXPECT_TRUE(shows(runOn("fx_conformal 0,50,50,38.095238095238095,0,3", pattern), 18, 10, 15, 10));
  const Image clear = runOn("fx_conformal 0,50,50,38.095238095238095,0,0", pattern);
  ASSERT_EQ(int(clear.spectrum), 4);
  EXPECT_EQ(at(clear, 18, 10, 3), 0);
}

TEST(LibraryDistort, DrosteCopiesNestInsideTheFrame) {
  // A 41 x 41 ramp, first copy at half size: a pixel whose distance to the
  // center, measured against the distance to the edge, is above one half
  // keeps its value; below it shows the pixel twice (four times) as far out.
  const Image ramp = makeImage(41, 41, 1, "x");
  const Image got = runOn("fx_droste 50,0,50,50,0,1", ramp);
  const int xs[] = {40, 35, 31, 29, 24, 23};
  const double want[] = {40, 35, 31, 38, 36, 32};
  for (int k = 0; k < 6; ++k) EXPECT_NEAR(at(got, xs[k], 20, 0), want[k], 1e-3) << xs[k];
}

TEST(LibraryDistort, MovesOfKnownSize) {
  // Push: the pixel at the second point (15,10) shows the one at the first
  // (6,10).
  const Image pushed = runOn("fx_push 20,50,50,50,40,100", makeImage(31, 21, 3, "x+c"));
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(at(pushed, 15, 10, c), 6 + c, 1e-3);
  // Magnifier: inside the circle the distance to the center halves.
  const Image loupe = runOn("fx_magnifier 50,50,40,2,0,0,0,0,255", makeImage(41, 41, 1, "x"));
  for (int x : {21, 24, 27}) EXPECT_NEAR(at(loupe, x, 20, 0), 20 + (x - 20) / 2.0, 1e-3) << x;
  // Displacement by the layer below: a white map moves the pixels by the
  // full horizontal amount to the right, red alone (green 127.5) likewise.
  for (const char *map : {"0,4,4,0,0", "1,4,4,0,0"}) {
    ImageList layers(2);
    layers[0] = makeImage(30, 20, 3, "x*5+c");
    layers[1] = std::string(map)[0] == '0' ? makeImage(30, 20, 1, "255") : makeImage(30, 20, 3, "c==0?255:127.5");
    const Outcome out = run(std::string("_input_layers=2 fx_displace_below ") + map, layers);
    ASSERT_TRUE(out.ok) << out.error;
    ASSERT_EQ(out.images.size, 1u);
    for (int x = 4; x < 30; ++x)
      for (int c = 0; c < 3; ++c) ASSERT_NEAR(at(out.images[0], x, 7, c), (x - 4) * 5 + c, 1e-3) << map << " " << x;
  }
  // Cylinder seen face on: a column u across the layer shows the column
  // at the angle asin(u) of the half turn.
  const Image cyl = runOn("fx_cylinder 0,100,0", makeImage(40, 6, 1, "x"));
  for (int x : {0, 7, 20, 33, 39}) {
    const double u = (2.0 * x + 1) / 40 - 1, v = std::asin(u) * 2 / M_PI;
    EXPECT_NEAR(at(cyl, x, 3, 0), std::clamp((v + 1) * 20 - 0.5, 0.0, 39.0), 1e-3) << x;
  }
}

TEST(LibraryDistort, SlicesAndRingsKeepTheirPixels) {
  // Slice glitch: each row is its own row turned around (a cyclic shift).
  const Image texture = makeImage(40, 30, 1, "(x*x*7+y*13+x*y*3)%256");
  const Image glitch = runOn("fx_slice_glitch 12,100,30,0,0,7", texture);
  int moved = 0;
  for (int y = 0; y < 30; ++y) {
    bool found = false;
    for (int k = 0; k < 40 && !found; ++k) {
      bool same = true;
      for (int x = 0; x < 40 && same; ++x) same = at(glitch, x, y, 0) == at(texture, (x + k) % 40, y, 0);
      if (same) found = true, moved += k != 0;
    }
    EXPECT_TRUE(found) << "row " << y;
  }
  EXPECT_GT(moved, 10);
  // Rotated rings keep every pixel at its distance from the center.
  const Image distance = makeImage(41, 41, 1, "norm(x-20,y-20)");
  const Image rings = runOn("fx_rotated_rings 50,50,6,70,2,3", distance);
  for (int y = 0; y < 41; ++y)
    for (int x = 0; x < 41; ++x)
      if (std::hypot(x - 20, y - 20) <= 20) {
        ASSERT_NEAR(at(rings, x, y, 0), at(distance, x, y, 0), 0.3) << x << "," << y;
      }
  // Water reflection without ripples: the rows below the layer mirror it,
  // tinted 15 % toward the water color (black here).
  const Image rows = makeImage(8, 10, 1, "10+y*20");
  const Image water = runOn("fx_water_reflection 0,50,50,50,12,0,0,0,0,0", rows);
  ASSERT_EQ(int(water.height), 15);
  for (int y = 0; y < 15; ++y)
    EXPECT_NEAR(at(water, 3, y, 0), y < 10 ? 10 + y * 20 : 0.85 * (10 + (19 - y) * 20), 1e-3) << y;
}

TEST(LibraryDistort, SphereAndPanoramaLookAtTheMiddle) {
  const Image pattern = makeImage(41, 21, 3, "c==0?5*x:c==1?10*y:0");
  auto place = [](const Image &image, int x, int y) {
    return std::to_string(at(image, x, y, 0) / 5) + "," + std::to_string(at(image, x, y, 1) / 10);
  };
  // The front of the globe, at no turn and no tilt, shows the layer's
  // middle; the corners of the layer are beyond the ball.
  const Image globe = runOn("fx_sphere_map 90,0,0,0,0", pattern);
  ASSERT_EQ(int(globe.spectrum), 4);
  EXPECT_EQ(place(globe, 20, 10), place(pattern, 20, 10));
  EXPECT_EQ(at(globe, 0, 0, 3), 0);
  // A panorama looked at straight ahead shows its middle; turned half way
  // round, its left and right edges.
  const Image ahead = runOn("fx_panorama_view 0,0,0,90", pattern);
  EXPECT_EQ(place(ahead, 20, 10), place(pattern, 20, 10));
  const Image behind = runOn("fx_panorama_view 0,180,0,90", pattern);
  EXPECT_EQ(place(behind, 20, 10), place(pattern, 40, 10));
  // Spinning the card by a quarter turn in its plane turns the layer
  // counter-clockwise.
  const Image square = makeImage(9, 9, 1, "x+10*y");
  const Image spun = runOn("fx_tilt_3d 0,0,90,50,100,1", square);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x) ASSERT_NEAR(at(spun, x, y, 0), (8 - y) + 10 * x, 1e-3) << x << "," << y;
}

TEST(LibraryDistort, RandomFieldsFollowTheSeedAndTheAmount) {
  const Image ramp = makeImage(160, 120, 1, "x");
  const Image a = runOn("fx_random_displacement 6,6,1,5", ramp);
  const Image b = runOn("fx_random_displacement 6,6,1,5", ramp);
  const Image c = runOn("fx_random_displacement 6,6,1,6", ramp);
  expectSame(a, b, 0, "same seed");
  double moved = 0, differs = 0, count = 0;
  for (int y = 16; y < 104; ++y)
    for (int x = 16; x < 144; ++x, ++count)
      moved += std::fabs(at(a, x, y, 0) - x), differs += at(a, x, y, 0) != at(c, x, y, 0);
  // Half the amount on average along x (the field's mean absolute value is
  // one half).
  EXPECT_NEAR(moved / count, 3, 0.6);
  EXPECT_GT(differs, count / 2);
}

} // namespace

} // namespace distort_test
