// The Artistic and 3D folders' new filters: the ink that a halftone screen
// lays on a flat gray, filters that must leave a flat layer as it was, and
// the area that a 3D view's object covers, worked out from its size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "LibraryTestUtil.h"

namespace artistic_test {

namespace {

using namespace LibraryTest;

Image runOn(const std::string &command, const Image &layer) {
  const Outcome out = run(command, oneLayer(layer));
  EXPECT_TRUE(out.ok) << command << ": " << out.error;
  return out.ok && out.images.size == 1 ? out.images[0] : Image();
}

// A halftone screen covers, over whole cells, the part of the paper that
// the photo's darkness asks for: black ink on white paper over a flat gray g
// leaves a mean of g, whatever the shape of the dots.
TEST(Artistic, HalftoneInkFollowsDarkness) {
  const char *shapes[] = {"dots", "lines", "squares", "diamonds"};
  for (int shape = 0; shape < 4; ++shape)
    for (const int gray : {64, 128, 200}) {
      SCOPED_TRACE(std::string(shapes[shape]) + ", gray " + std::to_string(gray));
      // Cells of 8 pixels, not turned, hard edges: two cells each way.
      const Image out = runOn("fx_halftone 8,0," + std::to_string(shape) + ",0,0,255,255,255",
                              makeImage(16, 16, 3, std::to_string(gray)));
      ASSERT_EQ(out.width, 16u);
      double sum = 0, lo = 255, hi = 0;
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
          const double v = at(out, x, y, 0);
          sum += v, lo = std::min(lo, v), hi = std::max(hi, v);
        }
      EXPECT_NEAR(sum / 256, gray, 255 * 0.04);
      // Ink and paper, not a flat gray.
      EXPECT_LT(lo, 10);
      EXPECT_GT(hi, 245);
    }
}

// The drawing filters put ink where the photo is dark: on a white layer
// they leave bare paper everywhere (no stray hairline or speck of a line or
// dot of no width), and the screens and lines of a black layer are solid
// ink. Ink black, paper white.
TEST(Artistic, WhiteIsPaperBlackIsInk) {
  struct Case {
    const char *command;
    bool black; // also solid ink on black
  } cases[] = {
      {"fx_halftone 8,0,0,0,0,255,255,255", true},      {"fx_halftone 8,30,1,0,0,255,255,255", true},
      {"fx_halftone 8,0,2,0,0,255,255,255", true},      {"fx_halftone 8,45,3,0,0,255,255,255", true},
      {"fx_halftone 6,10,0,1,30,255,255,255", true},    {"fx_engraving 5,20,50,50,0,0,0,255,255,255", true},
      {"fx_woodcut 50,60,6,30,3,0,0,0,255,255,255", true}, {"fx_stippling 3,100,0,0,0,255,255,255,0", false},
      {"fx_crosshatch 6,1,45,4,60,0,0,0,255,255,255", false}, {"fx_ink_drawing 1.2,50,50,0,0,0,255,255,255", false},
      {"fx_pencil_sketch 0,6,50,30,0", false},
  };
  for (const Case &c : cases)
    for (const int gray : {255, 0}) {
      if (gray == 0 && !c.black) continue;
      SCOPED_TRACE(std::string(c.command) + (gray ? " on white" : " on black"));
      const Image out = runOn(c.command, makeImage(16, 16, 3, std::to_string(gray)));
      ASSERT_EQ(out.width, 16u);
      double worst = 0;
      for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
          for (int ch = 0; ch < 3; ++ch) worst = std::max(worst, std::fabs(double(at(out, x, y, ch)) - gray));
      EXPECT_LT(worst, 0.5);
    }
}

// Characters: the lightest of them fills a white layer, ink comes on black;
// characters that cannot be drawn are left out, and a text without any
// usable one leaves the layer as it was.
TEST(Artistic, GlyphMosaicCharacters) {
  const Image white = runOn("fx_glyph_mosaic 12,\" @\",0,100", makeImage(16, 12, 3, "255"));
  ASSERT_EQ(white.width, 16u);
  const Image black = runOn("fx_glyph_mosaic 12,\" @\",0,100", makeImage(16, 12, 3, "0"));
  ASSERT_EQ(black.width, 16u);
  double whiteMin = 255, blackSum = 0;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) whiteMin = std::min(whiteMin, double(at(white, x, y, 0))), blackSum += at(black, x, y, 0);
  EXPECT_EQ(whiteMin, 255);
  EXPECT_LT(blackSum / (16 * 12), 200);
  for (const char *text : {"\"\"", "\",\""}) {
    SCOPED_TRACE(text);
    const Image layer = makeImage(16, 12, 3, "x+y");
    const Image out = runOn(std::string("fx_glyph_mosaic 12,") + text + ",0,100", layer);
    ASSERT_EQ(out.width, 16u);
    EXPECT_EQ(at(out, 7, 5, 1), at(layer, 7, 5, 1));
  }
}

// On a flat layer these filters have nothing to work on: no edge to light,
// no structure to smear, no depth to shift. Each must give
// the layer back as it was, on every layer kind (alpha kept).
TEST(Artistic, FlatLayerStaysFlat) {
  const char *commands[] = {
      "fx_relief_lighting 0,135,40,3,1",
      "fx_oil_painting 6,40,0,0,135",
      "fx_anaglyph 0,12,4,0",
      "fx_anaglyph 2,12,4,1",
      "fx_soft_focus 10,50,0",
  };
  for (const char *command : commands)
    for (const int channels : {1, 2, 3, 4}) {
      SCOPED_TRACE(std::string(command) + ", channels " + std::to_string(channels));
      // 90, 140, 200 in the colours; 77 in the alpha.
      const std::string fill = channels == 2 ? "c?77:140" : channels == 4 ? "c==3?77:[90,140,200][c]" : "[90,140,200][c]";
      const Image layer = makeImage(12, 10, channels, fill);
      const Image out = runOn(command, layer);
      ASSERT_EQ(out.spectrum, unsigned(channels));
      for (int c = 0; c < channels; ++c)
        for (const auto &p : {std::pair<int, int>{0, 0}, {5, 4}, {11, 9}})
          EXPECT_NEAR(at(out, p.first, p.second, c), at(layer, p.first, p.second, c), 0.5) << "channel " << c;
    }
}

// The share of a w x h layer that differs from a black background.
double coveredShare(const Image &image) {
  int covered = 0;
  for (unsigned y = 0; y < image.height; ++y)
    for (unsigned x = 0; x < image.width; ++x)
      if (at(image, x, y, 0) > 0 || at(image, x, y, 1) > 0 || at(image, x, y, 2) > 0) ++covered;
  return double(covered) / (image.width * image.height);
}

// A white layer on a black ground, 80 x 80: the sphere of Size 50 % has a
// radius of 20 pixels, the cylinder seen from the side is a rectangle 30
// wide (0.75 of the radius each way) and 36 high (1.2 times that), the flat
// bars of Size 50 % seen from straight above a square of 40, as the tiles of
// the layer neither scattered nor apart. The renderer
// fills the pixels on a shape's outline too: half a pixel more all round.
TEST(ThreeD, ObjectsCoverTheirArea) {
  const Image white = makeImage(80, 80, 3, "255");
  struct Case {
    const char *what, *command;
    double pixels;
  } cases[] = {
      {"sphere", "fx_image_on_shape 0,0,0,0,50,1,96,0,0,0", M_PI * 20.5 * 20.5},
      {"cylinder seen from the side", "fx_image_on_shape 1,0,0,0,50,0,96,0,0,0", 31.0 * 37.0},
      {"flat bars from above", "fx_bars_3d 8,0,0,0,0,50,0,0,0", 41.0 * 41.0},
      {"tiles neither scattered nor apart", "fx_tiles_3d 4,0,0,0,0,50,0,0,0,0", 41.0 * 41.0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const Image out = runOn(c.command, white);
    ASSERT_EQ(out.width, 80u);
    EXPECT_NEAR(coveredShare(out) * 6400, c.pixels, 0.07 * c.pixels);
  }
}

} // namespace

} // namespace artistic_test
