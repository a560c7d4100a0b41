// The filters' shared helper commands: the preview zoom and sizes scaled by
// it, the colour channels handled apart from alpha, a colour given for a
// layer's channels, layers matched to the first one, an added alpha and
// the 3D rendering onto a layer, against values worked out by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LibraryTestUtil.h"

namespace helpers_test {

namespace {

using namespace LibraryTest;

// The status that a command line leaves.
std::string statusOf(const std::string &commands, const ImageList &images = ImageList()) {
  const Outcome out = run(commands, images);
  EXPECT_TRUE(out.ok) << commands << ": " << out.error;
  return out.status;
}

TEST(LibraryHelpers, ZoomedScalesByThePreviewZoom) {
  struct Case {
    const char *environment;
    const char *arguments;
    double expected;
  };
  const Case cases[] = {
    {"", "1", 1},                            // a full run: no zoom
    {"_preview_zoom=0.25", "1", 0.25},      // the zoom itself
    {"_preview_zoom=0.25", "7", 1.75},      // a size scaled
    {"_preview_zoom=0.25", "7,3", 3},       // at least the minimum
    {"_preview_zoom=0.25", "7,0,1", 2},     // 1.75 rounded
    {"_preview_zoom=0.5", "5,0,1", 3},      // 2.5 rounded up
    {"_preview_zoom=2.5", "7", 7},          // zooms of 1 and more change nothing
    {"_preview_zoom=1", "7,0,1", 7},
    {"_preview_zoom=0", "7", 7},            // no valid zoom
    {"_preview_zoom=nan", "7", 7},
    {"_preview_zoom=", "7", 7},
    {"_preview_zoom=0.5", "-4", 0},         // the minimum defaults to 0
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.environment) + " " + c.arguments);
    const std::string status =
        statusOf(std::string(c.environment) + " v=${\"_fx_zoomed " + c.arguments + "\"} u $v");
    EXPECT_DOUBLE_EQ(std::stod(status), c.expected);
  }
}

TEST(LibraryHelpers, ColorForGivesTheLayersChannels) {
  // 0.299 * 100 + 0.587 * 50 + 0.114 * 200 = 29.9 + 29.35 + 22.8 = 82.05
  for (int channels = 1; channels <= 4; ++channels) {
    SCOPED_TRACE(channels);
    const std::string status =
        statusOf("v=${\"_fx_color_for 100,50,200\"} u $v", oneLayer(makeImage(2, 2, channels, "0")));
    if (channels >= 3) {
      EXPECT_EQ(status, "100,50,200");
    } else {
      EXPECT_NEAR(std::stod(status), 82.05, 1e-9);
    }
  }
}

TEST(LibraryHelpers, FillColorsKeepsAlpha) {
  // Each colour value becomes 10 times its channel plus the number of colour
  // channels; alpha stays.
  for (int channels = 1; channels <= 4; ++channels) {
    SCOPED_TRACE(channels);
    const Image in = makeImage(3, 2, channels, "c==s-1&&(s==2||s==4)?17+x:99");
    const Outcome out = run("_fx_fill_colors \"c*10+s\"", oneLayer(in));
    ASSERT_TRUE(out.ok) << out.error;
    const Image &image = out.images[0];
    ASSERT_EQ(image.spectrum, unsigned(channels));
    const int colours = channels == 2 || channels == 4 ? channels - 1 : channels;
    for (int c = 0; c < channels; ++c)
      for (int x = 0; x < 3; ++x)
        EXPECT_EQ(at(image, x, 1, c), c < colours ? 10 * c + colours : 17 + x) << c << "," << x;
  }
  // An expression holding commas and a list given through a variable.
  const Outcome listed = run("T=5,6,7 _fx_fill_colors \"cut([\"$T\"][c]+i,0,255)\"",
                             oneLayer(makeImage(1, 1, 4, "c==3?250:100")));
  ASSERT_TRUE(listed.ok) << listed.error;
  EXPECT_EQ(at(listed.images[0], 0, 0, 2), 107);
  EXPECT_EQ(at(listed.images[0], 0, 0, 3), 250);
}

TEST(LibraryHelpers, MatchLayersTakesTheFirstOnesSizeAndChannels) {
  struct Case {
    int firstChannels, otherChannels;
    const char *otherFill;
    std::vector<float> expected; // the channels of the second image's pixel (0,0)
  };
  const Case cases[] = {
    {4, 3, "[30,60,90][c]", {30, 60, 90, 255}}, // an opaque alpha added
    {3, 4, "[30,60,90,7][c]", {30, 60, 90}},    // alpha dropped
    {1, 3, "[30,60,90][c]", {60}},              // the average gray
    {2, 1, "40", {40, 255}},
    {3, 1, "40", {40, 40, 40}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::to_string(c.firstChannels) + " and " + std::to_string(c.otherChannels));
    ImageList layers(2);
    layers[0] = makeImage(6, 4, c.firstChannels, "1");
    layers[1] = makeImage(3, 2, c.otherChannels, c.otherFill);
    for (const char *interpolation : {"0", "1"}) {
      const Outcome out = run(std::string("_fx_match_layers ") + interpolation, layers);
      ASSERT_TRUE(out.ok) << out.error;
      ASSERT_EQ(out.images.size, 2u);
      const Image &matched = out.images[1];
      ASSERT_EQ(matched.width, 6u);
      ASSERT_EQ(matched.height, 4u);
      ASSERT_EQ(matched.spectrum, unsigned(c.firstChannels));
      for (unsigned int k = 0; k < c.expected.size(); ++k) EXPECT_EQ(at(matched, 0, 0, k), c.expected[k]) << k;
      // Without interpolation the rest is padded with zeros; with the
      // nearest pixel it repeats the pixel.
      EXPECT_EQ(at(matched, 5, 3, 0), interpolation[0] == '0' ? 0 : c.expected[0]);
      // The first image is left as it was.
      EXPECT_EQ(out.images[0].spectrum, unsigned(c.firstChannels));
      EXPECT_EQ(at(out.images[0], 5, 3, 0), 1);
    }
  }
}

TEST(LibraryHelpers, AddAlphaAddsAnOpaqueChannelWhereThereIsNone) {
  ImageList layers(4);
  for (int k = 0; k < 4; ++k) layers[k] = makeImage(2, 1, k + 1, "c==1&&s==2||c==3?9:5");
  const Outcome out = run("_fx_add_alpha", layers);
  ASSERT_TRUE(out.ok) << out.error;
  const unsigned int channels[] = {2, 2, 4, 4};
  const float alpha[] = {255, 9, 255, 9};
  for (int k = 0; k < 4; ++k) {
    ASSERT_EQ(out.images[k].spectrum, channels[k]) << k;
    EXPECT_EQ(at(out.images[k], 1, 0, channels[k] - 1), alpha[k]) << k;
    EXPECT_EQ(at(out.images[k], 1, 0, 0), 5) << k;
  }
}

// An object far smaller than a pixel leaves the ground: the layer becomes
// the ground colour in its own channels (a gray layer its luminance,
// 0.299 * 40 + 0.587 * 80 + 0.114 * 120 = 72.6), alpha opaque.
TEST(LibraryHelpers, Render3dDrawsOnTheLayersGround) {
  for (int channels = 1; channels <= 4; ++channels) {
    SCOPED_TRACE(channels);
    ImageList layer = oneLayer(makeImage(7, 5, channels, "77"));
    const Outcome out = run("sphere3d 1e-4 _fx_render3d 2,40,80,120", layer);
    ASSERT_TRUE(out.ok) << out.error;
    ASSERT_EQ(out.images.size, 1u);
    const Image &image = out.images[0];
    ASSERT_EQ(image.width, 7u);
    ASSERT_EQ(image.height, 5u);
    ASSERT_EQ(image.spectrum, unsigned(channels));
    const bool alpha = channels == 2 || channels == 4;
    const int colours = channels - alpha;
    for (int c = 0; c < colours; ++c) EXPECT_NEAR(at(image, 0, 0, c), colours == 1 ? 72.6 : 40 + 40 * c, 1e-4) << c;
    if (alpha) {
      EXPECT_EQ(at(image, 6, 4, channels - 1), 255);
    }
  }
}

} // namespace

} // namespace helpers_test
