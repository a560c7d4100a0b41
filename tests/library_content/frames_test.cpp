// The filters of the Frames folder against results worked out by hand: the
// size each frame gives the canvas, where the picture sits in it, the
// colour and transparency of the frame's pixels, shapes cut at known
// distances, and the settings that leave the layer as it is.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "LibraryTestUtil.h"

namespace frames_test {

namespace {

using namespace LibraryTest;

Image runOn(const std::string &command, const Image &image) {
  const Outcome out = run("_input_layers=1 " + command, oneLayer(image));
  EXPECT_TRUE(out.ok) << command << ": " << out.error;
  EXPECT_EQ(out.images.size, 1u) << command;
  return out.ok && out.images.size ? out.images[0] : Image();
}

// The layer every test frames: 20 x 10 RGB, a different value per pixel.
Image picture() { return makeImage(20, 10, 3, "20+x*5+y*3+c"); }
double pictureAt(int x, int y, int c) { return 20 + x * 5 + y * 3 + c; }

// Whether the picture sits unchanged at (x0,y0) of the result.
::testing::AssertionResult pictureAt(const Image &got, int x0, int y0) {
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x)
      for (int c = 0; c < 3; ++c)
        if (std::fabs(at(got, x0 + x, y0 + y, c) - pictureAt(x, y, c)) > 1e-3)
          return ::testing::AssertionFailure() << "at " << x << "," << y << "," << c << ": " << at(got, x0 + x, y0 + y, c);
  return ::testing::AssertionSuccess();
}

TEST(LibraryFrames, CanvasSizesAndPlaces) {
  struct Case {
    std::string command;
    int w, h, x0, y0; // the result's size and where the picture lies
  };
  const Case cases[] = {
    {"fx_border 3,255,255,255,255,0,0", 26, 16, 3, 3},
    {"fx_bevel_frame 4,0,0,0,180,180,180", 28, 18, 4, 4},
    {"fx_film_strip 0,20,20,18,16,0", 20, 14, 0, 2},
    {"fx_film_strip 1,20,20,18,16,0", 28, 10, 4, 0},
    {"fx_postage_stamp 20,8,252,250,245", 24, 14, 2, 2},
    {"fx_letterbox 3,0,0,0,0", 20, 20, 0, 5},     // 1:1
    {"fx_letterbox 5,2,0,0,0", 20, 36, 0, 13},    // 9:16, transparent bars
    {"fx_instant_photo \"\",0,250,250,245,40,40,60,0", 22, 16, 1, 1},
    {"fx_album_page 0,20,60,50,45,25,20,20,4", 24, 14, 2, 2},
  };
  for (const Case &item : cases) {
    SCOPED_TRACE(item.command);
    const Image got = runOn(item.command, picture());
    ASSERT_EQ(int(got.width), item.w);
    ASSERT_EQ(int(got.height), item.h);
    if (item.command.find("album") == std::string::npos) {
      EXPECT_TRUE(pictureAt(got, item.x0, item.y0));
    }
  }
}

TEST(LibraryFrames, BorderPixels) {
  // An outside border of 3 in a color; its double-line style: the outer
  // and the inner line (of a fifth of the width, at least one pixel), the
  // rest transparent; inside, over the picture's edges.
  const Image solid = runOn("fx_border 3,10,200,30,255,0,0", picture());
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 26; ++x)
      if (x < 3 || y < 3 || x >= 23 || y >= 13) {
        EXPECT_EQ(at(solid, x, y, 0), 10) << x << "," << y;
        EXPECT_EQ(at(solid, x, y, 1), 200) << x << "," << y;
      }
  const Image lines = runOn("fx_border 3,0,0,0,255,0,1", picture());
  ASSERT_EQ(int(lines.spectrum), 4);
  EXPECT_EQ(at(lines, 0, 8, 3), 255);  // the outer line
  EXPECT_EQ(at(lines, 1, 8, 3), 0);    // between the lines
  EXPECT_EQ(at(lines, 2, 8, 3), 255);  // the inner line
  EXPECT_TRUE(pictureAt(lines, 3, 3));
  const Image inside = runOn("fx_border 2,0,0,255,255,1,0", picture());
  ASSERT_EQ(int(inside.width), 20);
  EXPECT_EQ(at(inside, 1, 5, 2), 255);
  EXPECT_EQ(at(inside, 2, 5, 2), pictureAt(2, 5, 2));
  // A drop shadow without blur: the canvas grows by the offset, the shadow
  // lies under the picture moved by (3,2), fully opaque.
  const Image shadow = runOn("fx_drop_shadow 3,2,0,100,0,0,0,0,255,255,255", picture());
  ASSERT_EQ(int(shadow.width), 23);
  ASSERT_EQ(int(shadow.height), 12);
  ASSERT_EQ(int(shadow.spectrum), 4);
  EXPECT_TRUE(pictureAt(shadow, 0, 0));
  EXPECT_EQ(at(shadow, 22, 11, 0), 0);
  EXPECT_EQ(at(shadow, 22, 11, 3), 255);
  EXPECT_EQ(at(shadow, 22, 0, 3), 0);
  EXPECT_EQ(at(shadow, 0, 11, 3), 0);
}

TEST(LibraryFrames, ShapesCutAtKnownDistances) {
  // A square 21 x 21 layer: a circle of radius 9.45 (90 % of half the
  // side) around the middle pixel.
  const Image square = makeImage(21, 21, 3, "100");
  const Image circle = runOn("fx_shape_cutout 0,90,0,0,0,0,0,0,0,0", square);
  ASSERT_EQ(int(circle.spectrum), 4);
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 21; ++x) {
      const double d = std::hypot(x - 10, y - 10);
      if (d < 8.9) {
        ASSERT_EQ(at(circle, x, y, 3), 255) << x << "," << y;
      } else if (d > 10.0) {
        ASSERT_EQ(at(circle, x, y, 3), 0) << x << "," << y;
      }
    }
  // The diamond: |dx| + |dy| up to the size, outside painted in a color.
  const Image diamond = runOn("fx_shape_cutout 5,90,1,255,0,0,0,0,0,0", square);
  ASSERT_EQ(int(diamond.spectrum), 3);
  EXPECT_EQ(at(diamond, 10, 10, 0), 100);
  EXPECT_EQ(at(diamond, 14, 14, 0), 100);  // |dx| + |dy| = 8: inside
  EXPECT_EQ(at(diamond, 16, 16, 0), 255);  // 12: outside
  EXPECT_EQ(at(diamond, 16, 16, 1), 0);
  // Rounded corners of half the side on a square make a circle: the corners
  // transparent, the middle of each side kept.
  const Image round = runOn("fx_rounded_corners 50,0,0,0,0", square);
  EXPECT_EQ(at(round, 0, 0, 3), 0);
  EXPECT_EQ(at(round, 2, 2, 3), 0);
  EXPECT_EQ(at(round, 10, 0, 3), 255);
  EXPECT_EQ(at(round, 0, 10, 3), 255);
  // Fading edges of a rectangle reach zero at the edge and leave the
  // middle: a width of 20 % of 10 pixels is 2 pixels.
  const Image faded = runOn("fx_fade_edges 0,20,0,0,0,0", picture());
  EXPECT_EQ(at(faded, 0, 5, 3), 0);
  EXPECT_NEAR(at(faded, 1, 5, 3), 255 * 0.5, 1e-3);
  EXPECT_EQ(at(faded, 10, 5, 3), 255);
  EXPECT_EQ(at(faded, 10, 5, 0), pictureAt(10, 5, 0));
}

TEST(LibraryFrames, NeutralSettingsLeaveThePicture) {
  const char *commands[] = {
    "fx_bevel_frame 4,0,0,1,180,180,180",
    "fx_neon_frame 60,200,255,6,1,0,6,0",
  };
  for (const char *command : commands) {
    const Image got = runOn(command, picture());
    ASSERT_EQ(int(got.width), 20) << command;
    EXPECT_EQ(int(got.spectrum), 3) << command;
    if (std::string(command).find("neon") == std::string::npos) {
      EXPECT_TRUE(pictureAt(got, 0, 0)) << command;
    }
  }
  // Neon without darkening or glow changes only the tube's pixels: the
  // middle stays.
  const Image neon = runOn("fx_neon_frame 60,200,255,20,1,0,6,0", picture());
  EXPECT_NEAR(at(neon, 10, 5, 0), pictureAt(10, 5, 0), 1e-3);
  // A raised bevel inside lightens the top left edges and darkens the
  // bottom right ones.
  const Image bevel = runOn("fx_bevel_frame 2,0,100,1,180,180,180", picture());
  EXPECT_GT(at(bevel, 0, 5, 0), pictureAt(0, 5, 0));
  EXPECT_LT(at(bevel, 19, 5, 0), pictureAt(19, 5, 0));
  EXPECT_EQ(at(bevel, 10, 5, 0), pictureAt(10, 5, 0));
}

TEST(LibraryFrames, FramesFromTheImageAndPatterns) {
  // The frame of mirrored picture, with no blur, darkening or shadow: the
  // pixels around are the picture's mirror image (width 20 % of 10 = 2).
  const Image mirrored = runOn("fx_image_frame 20,1,0,0,0", picture());
  ASSERT_EQ(int(mirrored.width), 24);
  ASSERT_EQ(int(mirrored.height), 14);
  EXPECT_TRUE(pictureAt(mirrored, 2, 2));
  EXPECT_EQ(at(mirrored, 1, 5, 0), pictureAt(0, 3, 0));
  EXPECT_EQ(at(mirrored, 0, 5, 0), pictureAt(1, 3, 0));
  // A checkerboard frame inside, of checks of 2 pixels in black and white.
  const Image checks = runOn("fx_pattern_frame 3,0,2,0,0,0,255,255,255,1", picture());
  ASSERT_EQ(int(checks.width), 20);
  for (int x = 0; x < 20; ++x) EXPECT_EQ(at(checks, x, 0, 0), (x / 2) % 2 ? 255 : 0) << x;
  EXPECT_EQ(at(checks, 5, 5, 0), pictureAt(5, 5, 0));
  // The frame taken from the layer below, repeated: a 2 x 2 texture.
  ImageList two(2);
  two[0] = picture();
  two[1] = makeImage(2, 2, 1, "x*100+y*50");
  const Outcome below = run("_input_layers=2 fx_pattern_frame 2,4,2,0,0,0,255,255,255,0", two);
  ASSERT_TRUE(below.ok) << below.error;
  ASSERT_EQ(below.images.size, 1u);
  const Image &framed = below.images[0];
  ASSERT_EQ(int(framed.width), 24);
  for (int x = 0; x < 24; ++x) EXPECT_EQ(at(framed, x, 0, 0), (x % 2) * 100) << x;
  for (int y = 0; y < 14; ++y) EXPECT_EQ(at(framed, 0, y, 1), (y % 2) * 50) << y;
  EXPECT_TRUE(pictureAt(framed, 2, 2));
}

} // namespace

} // namespace frames_test
