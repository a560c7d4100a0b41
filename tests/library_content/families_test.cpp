// The filters that reach the library's families (repair, enhance,
// morphology, segmentation, distortion, rendering, frequency, quantisation),
// against values worked out independently: small images whose results a
// plain loop or a hand count gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "LibraryTestUtil.h"

namespace families_test {

namespace {

using namespace LibraryTest;

// Runs `command` on the image and returns its only result.
Image runOn(const std::string &command, const Image &image) {
  const Outcome out = run("_input_layers=1 " + command, oneLayer(image));
  EXPECT_TRUE(out.ok) << command << ": " << out.error;
  EXPECT_EQ(out.images.size, 1u) << command;
  return out.ok && out.images.size ? out.images[0] : Image();
}

void expectSameValues(const Image &got, const Image &want, float tolerance, const std::string &what) {
  ASSERT_EQ(got.width, want.width) << what;
  ASSERT_EQ(got.height, want.height) << what;
  ASSERT_EQ(got.spectrum, want.spectrum) << what;
  for (unsigned int v = 0; v < want.size(); ++v)
    ASSERT_NEAR(got.data[v], want.data[v], tolerance) << what << ", value " << v;
}

// Erosion and dilation with a square are the minimum and maximum over the
// square, the square cut at the borders; opening and closing chain them.
TEST(LibraryFamilies, MorphologyIsTheMinimumAndMaximumOverTheSquare) {
  const Image input = makeImage(9, 7, 3, "(x*37+y*91+c*53)%251");
  auto extreme = [](const Image &image, int size, bool max) {
    Image res = image;
    const int lo = (size - 1) / 2, hi = size / 2;
    for (int c = 0; c < int(image.spectrum); ++c)
      for (int y = 0; y < int(image.height); ++y)
        for (int x = 0; x < int(image.width); ++x) {
          float v = at(image, x, y, c);
          for (int dy = -lo; dy <= hi; ++dy)
            for (int dx = -lo; dx <= hi; ++dx) {
              const int X = std::clamp(x + dx, 0, int(image.width) - 1), Y = std::clamp(y + dy, 0, int(image.height) - 1);
              v = max ? std::max(v, at(image, X, Y, c)) : std::min(v, at(image, X, Y, c));
            }
          res.data[x + image.width * (y + image.height * std::size_t(c))] = v;
        }
    return res;
  };
  const Image eroded = extreme(input, 3, false), dilated = extreme(input, 3, true);
  expectSameValues(runOn("fx_morphology 0,3,0", input), eroded, 0, "erode");
  expectSameValues(runOn("fx_morphology 1,3,0", input), dilated, 0, "dilate");
  expectSameValues(runOn("fx_morphology 2,3,0", input), extreme(eroded, 3, true), 0, "open");
  expectSameValues(runOn("fx_morphology 3,3,0", input), extreme(dilated, 3, false), 0, "close");
  Image outline = dilated;
  for (unsigned int v = 0; v < outline.size(); ++v) outline.data[v] -= eroded.data[v];
  expectSameValues(runOn("fx_morphology 4,3,0", input), outline, 0, "gradient");
}

// One dark pixel on a light layer: the Euclidean distance to it, scaled so
// that the farthest pixel is white, in every channel.
TEST(LibraryFamilies, DistanceMapOfOneDarkPixel) {
  const Image input = makeImage(11, 8, 3, "x==3&&y==2?0:200");
  const Image got = runOn("fx_distance_map 128,0,0", input);
  double farthest = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 11; ++x) farthest = std::max(farthest, std::hypot(x - 3.0, y - 2.0));
  Image want = input;
  for (int c = 0; c < 3; ++c)
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 11; ++x)
        want.data[x + 11 * (y + 8 * c)] = float(255 * std::hypot(x - 3.0, y - 2.0) / farthest);
  expectSameValues(got, want, 0.01f, "distance");
}

// Without dithering every value goes to the nearest of the evenly spaced
// levels; with 2 levels, to 0 or 255.
TEST(LibraryFamilies, QuantizeWithoutDitheringTakesTheNearestLevel) {
  const Image input = makeImage(16, 5, 3, "(x*16+y*3+c*7)%256");
  for (int levels : {2, 3, 5}) {
    Image want = input;
    for (unsigned int v = 0; v < want.size(); ++v) {
      const double step = 255.0 / (levels - 1);
      want.data[v] = float(step * std::floor(input.data[v] / step + 0.5));
    }
    // Halfway values may go either way: compare the rest.
    const Image got = runOn("fx_quantize " + std::to_string(levels) + ",0", input);
    ASSERT_EQ(got.size(), want.size());
    for (unsigned int v = 0; v < want.size(); ++v) {
      const double step = 255.0 / (levels - 1), r = std::fmod(input.data[v], step);
      if (std::abs(r - step / 2) < 1e-3) continue;
      ASSERT_NEAR(got.data[v], want.data[v], 1e-3) << levels << " levels, value " << v;
    }
  }
}

// A hole in a flat area is filled with the flat value, whatever marks it:
// transparency (which becomes opaque), a color, or the layer below.
TEST(LibraryFamilies, InpaintingFillsAHoleInAFlatArea) {
  const std::string hole = "x>=4&&x<=7&&y>=3&&y<=5";
  const Image transparent = makeImage(12, 9, 4, "c<3?(" + hole + "?0:[90,120,150][c]):(" + hole + "?0:255)");
  const Image colored = makeImage(12, 9, 3, hole + "?[255,0,0][c]:[90,120,150][c]");
  const Image flat = makeImage(12, 9, 4, "[90,120,150,255][c]");
  const Image flat3 = makeImage(12, 9, 3, "[90,120,150][c]");
  for (const char *filter : {"fx_inpaint_smooth %d,255,0,0,20,1", "fx_inpaint_patch %d,255,0,0,20,3,8,0"}) {
    char line[96];
    std::snprintf(line, sizeof line, filter, 0);
    expectSameValues(runOn(line, transparent), flat, 0.01f, line);
    std::snprintf(line, sizeof line, filter, 1);
    expectSameValues(runOn(line, colored), flat3, 0.01f, line);
    std::snprintf(line, sizeof line, filter, 2);
    ImageList two(2);
    two[0] = colored;
    two[1] = makeImage(12, 9, 1, hole + "?255:0");
    const Outcome out = run(std::string("_input_layers=3 ") + line, two);
    ASSERT_TRUE(out.ok) << out.error;
    ASSERT_EQ(out.images.size, 1u);
    expectSameValues(out.images[0], flat3, 0.01f, line);
  }
  // Nothing to fill: the layer comes back as it was.
  expectSameValues(runOn("fx_inpaint_smooth 0,255,0,0,20,1", flat3), flat3, 0, "no alpha");
}

// A constant layer has only the zero frequency: the low pass keeps it, the
// high and band passes remove it and give mid-gray.
TEST(LibraryFamilies, FourierFilterOfAConstantLayer) {
  const Image input = makeImage(16, 12, 3, "[40,90,200][c]");
  expectSameValues(runOn("fx_fourier_filter 0,10,10", input), input, 0.01f, "low pass");
  expectSameValues(runOn("fx_fourier_filter 1,10,10", input), makeImage(16, 12, 3, "128"), 0.01f, "high pass");
  expectSameValues(runOn("fx_fourier_filter 2,10,10", input), makeImage(16, 12, 3, "128"), 0.01f, "band pass");
}

// Regions of one color get one label each: two regions as black and white.
TEST(LibraryFamilies, LabelRegionsInGrayLevels) {
  const Image input = makeImage(10, 6, 3, "x<4?[10,20,30][c]:[200,100,50][c]");
  expectSameValues(runOn("fx_label_regions 0,0,1", input), makeImage(10, 6, 3, "x<4?0:255"), 0, "labels");
  // Random colors: one color per region, the same in all its pixels.
  const Image colors = runOn("fx_label_regions 0,0,0", input);
  ASSERT_EQ(colors.spectrum, 3u);
  for (int c = 0; c < 3; ++c)
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 10; ++x) EXPECT_EQ(at(colors, x, y, c), at(colors, x < 4 ? 0 : 9, 0, c));
  EXPECT_NE(at(colors, 0, 0, 0) + 256 * at(colors, 0, 0, 1), at(colors, 9, 0, 0) + 256 * at(colors, 9, 0, 1));
}

// Two flat regions split by a vertical edge: two watershed regions, one
// boundary column between them, and each region shown in the mean color of
// the input pixels it holds.
TEST(LibraryFamilies, WatershedSplitsTwoFlatRegions) {
  const Image input = makeImage(24, 10, 3, "x<12?[10,20,30][c]:[200,180,160][c]");
  const Image bounds = runOn("fx_watershed 1,4,2", input);
  ASSERT_EQ(bounds.size(), input.size());
  int edge = -1;
  for (int y = 0; y < 10; ++y) {
    std::vector<int> black;
    for (int x = 0; x < 24; ++x)
      if (at(bounds, x, y, 0) == 0 && at(bounds, x, y, 1) == 0 && at(bounds, x, y, 2) == 0) black.push_back(x);
    ASSERT_EQ(black.size(), 1u) << "row " << y;
    if (edge < 0) edge = black[0];
    EXPECT_EQ(black[0], edge) << "row " << y;
  }
  // The boundary lies at the edge, give or take the smoothing.
  EXPECT_GE(edge, 9);
  EXPECT_LE(edge, 14);
  // The left region holds the columns up to the boundary.
  const Image means = runOn("fx_watershed 1,4,0", input);
  ASSERT_EQ(means.size(), input.size());
  for (int c = 0; c < 3; ++c) {
    double left = 0, right = 0;
    for (int x = 0; x < 24; ++x) (x <= edge ? left : right) += at(input, x, 0, c);
    left /= edge + 1, right /= 23 - edge;
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 24; ++x) ASSERT_NEAR(at(means, x, y, c), x <= edge ? left : right, 0.01) << x << "," << y;
  }
}

// Distortions of strength 0 leave the layer as it was.
TEST(LibraryFamilies, DistortionsOfStrengthZeroChangeNothing) {
  const Image input = makeImage(14, 9, 3, "(x*13+y*7+c*29)%256");
  expectSameValues(runOn("fx_swirl 0,50,50,50,1", input), input, 1e-3f, "swirl");
  expectSameValues(runOn("fx_waves 0,40,2,3", input), input, 1e-3f, "waves");
}

// The fractal: a point of the Mandelbrot set (the origin, at the middle for
// a center of 50,50) never escapes and is drawn black; points far outside
// escape at once and stay darker than those near the set, the brightest of
// which is white.
TEST(LibraryFamilies, MandelbrotInsideAndOutside) {
  const Image got = runOn("fx_fractal 0,50,50,1,64,0,0,2", makeImage(41, 41, 1, "0"));
  ASSERT_EQ(got.spectrum, 1u);
  EXPECT_EQ(at(got, 20, 20, 0), 0);
  const float corner = at(got, 0, 0, 0);
  EXPECT_GT(corner, 0);
  EXPECT_LT(corner, 128);
  EXPECT_FLOAT_EQ(*std::max_element(got.data, got.data + got.size()), 255);
}

// Sixteen distinct values, 0 to 150: with L levels, value number k (from 0)
// has (k + 1) / 16 of the values at or below it and takes level
// ceil(L (k + 1) / 16) - 1, shown as level * 255 / (L - 1); so two levels
// split the values in halves, four in quarters. At 256 levels the values
// keep their order and spread over the range. Alpha is kept.
TEST(LibraryFamilies, EqualizeGivesEachLevelAsManyValues) {
  const Image input = makeImage(4, 4, 2, "c?99:10*(x+4*y)");
  for (int levels : {2, 3, 4, 16}) {
    SCOPED_TRACE(levels);
    Image want = input;
    for (int k = 0; k < 16; ++k) {
      const int level = (levels * (k + 1) + 15) / 16 - 1;
      want.data[k] = float(level * 255.0 / (levels - 1));
    }
    for (const char *channels : {"0", "1"})
      expectSameValues(runOn("fx_equalize " + std::to_string(levels) + "," + channels, input), want, 1e-3f,
                       std::string("channels ") + channels);
  }
  const Image full = runOn("fx_equalize 256,0", input);
  for (int k = 1; k < 16; ++k) EXPECT_GT(full.data[k], full.data[k - 1]) << k;
  EXPECT_NEAR(full.data[15], 255, 1e-3);
  EXPECT_EQ(at(full, 3, 3, 1), 99);
}

// Seen from the side (Tilt 90), a layer white on its left half and black on
// its right shows its relief rising: the white half stands higher in the
// picture than the black half, whose block is only its base.
TEST(LibraryFamilies, HeightMapReliefRisesTowardTheViewer) {
  const Image side = runOn("fx_heightmap_3d 50,0,90,80,2,40,200,200,200,0,0,0", makeImage(40, 30, 1, "x<20?255:0"));
  ASSERT_EQ(side.width, 40u);
  // The first row drawn in a band of columns.
  auto top = [&](int x0, int x1) {
    for (int y = 0; y < int(side.height); ++y)
      for (int x = x0; x <= x1; ++x)
        if (at(side, x, y, 0) > 0) return y;
    return int(side.height);
  };
  const int white = top(2, 12), black = top(27, 37);
  EXPECT_LT(white, int(side.height));
  EXPECT_LT(black, int(side.height));
  EXPECT_LE(white + 6, black) << "white half from row " << white << ", black half from row " << black;
}

// Seen from above (Tilt 0) and lit from the viewer, a layer whose left half
// ramps up to white and whose right half is black shows the ramp as a slope
// turned 45 degrees away (its rise, half the Detail, over half the Detail):
// it gets about cos 45 degrees = 0.71 of the light of the flat half, not the
// same light as a flat slab would.
TEST(LibraryFamilies, HeightMapFromAboveShadesItsSlopes) {
  const Image top = runOn("fx_heightmap_3d 50,0,0,80,5,40,200,200,200,0,0,0", makeImage(40, 30, 1, "x<20?255*x/19:0"));
  ASSERT_EQ(top.width, 40u);
  auto meanOf = [&](int x0, int x1) {
    double sum = 0;
    for (int y = 12; y <= 18; ++y)
      for (int x = x0; x <= x1; ++x) sum += at(top, x, y, 0);
    return sum / (7 * (x1 - x0 + 1));
  };
  const double slope = meanOf(11, 16), flat = meanOf(23, 28);
  EXPECT_GT(slope, 20) << "the slope is drawn";
  EXPECT_LT(slope, 0.85 * flat) << "slope " << slope << ", flat " << flat;
}

// The Julia parameter changes the Julia set alone: the Mandelbrot set is
// the same whatever it is, the origin inside it (black), and the Julia set
// of c = 0 is the unit disc, so that its centre is black and its corners
// (far outside) are not.
TEST(LibraryFamilies, JuliaParameterBelongsToTheJuliaSet) {
  const Image black = makeImage(41, 41, 1, "0");
  const Image mandelbrot = runOn("fx_fractal 0,50,50,1,64,-0.8,0.156,2", black);
  for (const char *julia : {"0,0", "2,2", "-2,-2"}) {
    SCOPED_TRACE(julia);
    expectSameValues(runOn(std::string("fx_fractal 0,50,50,1,64,") + julia + ",2", black), mandelbrot, 0, "mandelbrot");
  }
  EXPECT_EQ(at(mandelbrot, 20, 20, 0), 0);
  const Image disc = runOn("fx_fractal 1,50,50,1,64,0,0,2", black);
  EXPECT_EQ(at(disc, 20, 20, 0), 0);
  EXPECT_GT(at(disc, 0, 0, 0), 0);
  const Image other = runOn("fx_fractal 1,50,50,1,64,-0.8,0.156,2", black);
  double difference = 0;
  for (unsigned int v = 0; v < other.size(); ++v) difference += std::abs(other.data[v] - disc.data[v]);
  EXPECT_GT(difference, 1000);
}

} // namespace

} // namespace families_test
