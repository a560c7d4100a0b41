// The filters of the "Black and White" folder on small images whose results
// a hand count or a plain formula gives: channel weights, thresholds of
// every kind, dithering densities, tone mappings and ink models.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "LibraryTestUtil.h"

namespace black_and_white_test {

namespace {

using namespace LibraryTest;

Image runOn(const std::string &command, const Image &image) {
  const Outcome out = run("_input_layers=1 " + command, oneLayer(image));
  EXPECT_TRUE(out.ok) << command << ": " << out.error;
  EXPECT_EQ(out.images.size, 1u) << command;
  return out.ok && out.images.size == 1 ? out.images[0] : Image();
}

// A w x 1 RGB image of the given colours.
Image colours(const std::vector<std::vector<float>> &rgb) {
  Image image(unsigned(rgb.size()), 1, 1, 3);
  for (std::size_t k = 0; k < rgb.size(); ++k)
    for (int c = 0; c < 3; ++c) image.data[k + rgb.size() * c] = rgb[k][c];
  return image;
}

// The channel-filter presets weigh red, green and blue as documented, the
// weights scaled to sum to 1; every colour channel gets the gray.
TEST(BlackAndWhite, ChannelFiltersWeighTheChannels) {
  struct Case {
    const char *arguments;
    double r, g, b; // weights before scaling
  };
  const Case cases[] = {
    {"0,0,0,0,0,0", 29.9, 58.7, 11.4}, {"1,0,0,0,0,0", 75, 25, 0},    {"2,0,0,0,0,0", 58, 37, 5},
    {"3,0,0,0,0,0", 45, 50, 5},         {"4,0,0,0,0,0", 20, 70, 10},  {"5,0,0,0,0,0", 8, 22, 70},
    {"6,50,30,20,0,0", 50, 30, 20},     {"6,100,100,0,0,0", 100, 100, 0},
  };
  const Image primaries = colours({{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {100, 100, 100}});
  for (const Case &item : cases) {
    const Image got = runOn(std::string("fx_black_and_white ") + item.arguments, primaries);
    const double sum = item.r + item.g + item.b;
    const double want[] = {255 * item.r / sum, 255 * item.g / sum, 255 * item.b / sum, 100};
    for (int x = 0; x < 4; ++x)
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(at(got, x, 0, c), want[x], 1e-3) << item.arguments << " pixel " << x;
  }
  // A gray layer is already gray.
  const Image gray = makeImage(5, 3, 1, "x*50+y");
  const Image got = runOn("fx_black_and_white 1,0,0,0,0,0", gray);
  for (unsigned int v = 0; v < gray.size(); ++v) EXPECT_NEAR(got.data[v], gray.data[v], 1e-3);
}

// Every histogram method separates an image of two values; "Mean" cuts at
// the mean and "Dark share" makes the given share black.
TEST(BlackAndWhite, HistogramThresholdsSeparateTwoValues) {
  const Image twoValues = makeImage(10, 6, 1, "x<3?30:210");
  for (int method = 0; method <= 4; ++method) {
    const Image got = runOn("fx_threshold_methods " + std::to_string(method) + ",50,0", twoValues);
    for (int y = 0; y < 6; ++y)
      for (int x = 0; x < 10; ++x) ASSERT_EQ(at(got, x, y, 0), x < 3 ? 0 : 255) << "method " << method;
  }
  // Values 0..99: the mean 49.5 rounds to 50, so 0..50 turn black.
  const Image ramp = makeImage(10, 10, 1, "x+10*y");
  const Image mean = runOn("fx_threshold_methods 4,50,0", ramp);
  for (int v = 0; v < 100; ++v) EXPECT_EQ(at(mean, v % 10, v / 10, 0), v <= 50 ? 0 : 255) << v;
  // A dark share of 25 percent: the 25 darkest values turn black.
  const Image share = runOn("fx_threshold_methods 5,25,0", ramp);
  int black = 0;
  for (unsigned int v = 0; v < share.size(); ++v) black += share.data[v] == 0;
  EXPECT_EQ(black, 25);
  // Inverted: the same cut, the colours swapped.
  const Image inverted = runOn("fx_threshold_methods 4,50,1", ramp);
  for (unsigned int v = 0; v < ramp.size(); ++v) EXPECT_EQ(inverted.data[v], 255 - mean.data[v]);
}

// A region above the low level is kept only when it reaches the high level
// somewhere: a hand-drawn map of three regions.
TEST(BlackAndWhite, HysteresisKeepsRegionsThatReachTheHighLevel) {
  // Row 0: a region 120 120 200 (kept); a gap; a region 150 150 (never
  // reaches 170: dropped); row 1: a lone 220 (kept) and a 90 (below low).
  Image image(9, 2, 1, 1);
  const float values[] = {120, 120, 200, 0, 150, 150, 0, 0, 0, 0, 0, 0, 0, 0, 0, 220, 0, 90};
  std::copy(values, values + 18, image.data);
  const Image got = runOn("fx_hysteresis_threshold 100,170,0,0,0", image);
  const float want[] = {255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0};
  for (int v = 0; v < 18; ++v) EXPECT_EQ(got.data[v], want[v]) << "value " << v;
  // Eight neighbours join the diagonal 120 to the 200, four do not.
  Image diagonal(3, 2, 1, 1);
  const float d[] = {200, 0, 0, 0, 120, 0};
  std::copy(d, d + 6, diagonal.data);
  EXPECT_EQ(at(runOn("fx_hysteresis_threshold 100,170,1,0,0", diagonal), 1, 1, 0), 255);
  EXPECT_EQ(at(runOn("fx_hysteresis_threshold 100,170,0,0,0", diagonal), 1, 1, 0), 0);
}

// A dark dot on an even background is black, the background white, for the
// local methods.
TEST(BlackAndWhite, AdaptiveThresholdFindsADarkDot) {
  const Image dot = makeImage(21, 21, 1, "x==10&&y==10?100:200");
  for (int method = 0; method < 4; ++method) {
    const Image got = runOn("fx_adaptive_threshold " + std::to_string(method) + ",5,5,0.3,0", dot);
    EXPECT_EQ(at(got, 10, 10, 0), 0) << method;
    EXPECT_EQ(at(got, 2, 2, 0), 255) << method;
    EXPECT_EQ(at(got, 18, 15, 0), 255) << method;
  }
}

// Dithering keeps the tone as a density of black and white dots: a Bayer
// pattern turns exactly the share given by its thresholds white, error
// diffusion the gray's share within a few dots.
TEST(BlackAndWhite, DitheringKeepsTheToneAsADensity) {
  // Gray 128 = 0.502: white where the Bayer threshold (v+0.5)/4 is at least
  // 0.498, that is for 2 of the 4 cells of the 2x2 matrix (v = 2 and 3).
  const Image half = runOn("fx_dither 5,2,0,0", makeImage(8, 8, 1, "128"));
  int white = 0;
  for (unsigned int v = 0; v < half.size(); ++v) {
    ASSERT_TRUE(half.data[v] == 0 || half.data[v] == 255);
    white += half.data[v] == 255;
  }
  EXPECT_EQ(white, 32);
  EXPECT_EQ(at(half, 0, 0, 0), 0);   // threshold 0.125 + 0.502 < 1
  EXPECT_EQ(at(half, 1, 0, 0), 255); // threshold 0.625
  for (int method : {0, 1, 2, 3, 4, 8}) {
    const Image got = runOn("fx_dither " + std::to_string(method) + ",2,0,0", makeImage(32, 32, 1, "64"));
    double mean = 0;
    for (unsigned int v = 0; v < got.size(); ++v) {
      ASSERT_TRUE(got.data[v] == 0 || got.data[v] == 255) << method;
      mean += got.data[v];
    }
    mean /= got.size();
    // Atkinson passes on only 6/8 of the error: lighter shadows.
    EXPECT_NEAR(mean, 64, method == 1 ? 24 : 8) << method;
  }
  // Four gray levels: only 0, 85, 170 and 255.
  const Image levels = runOn("fx_dither 0,4,0,0", makeImage(16, 16, 3, "x*16"));
  for (unsigned int v = 0; v < levels.size(); ++v) {
    const float q = levels.data[v];
    ASSERT_TRUE(q == 0 || std::fabs(q - 85) < 1e-3 || std::fabs(q - 170) < 1e-3 || q == 255) << q;
  }
}

// Gray levels put the boundaries between the image's own clusters: four
// clusters of values give the four even grays in order.
TEST(BlackAndWhite, GrayLevelsFollowTheClusters) {
  const Image image = makeImage(8, 4, 1, "[12,14,90,95,140,150,240,250][x]");
  const Image got = runOn("fx_gray_levels 4,0", image);
  const float want[] = {0, 0, 85, 85, 170, 170, 255, 255};
  for (int x = 0; x < 8; ++x) EXPECT_NEAR(at(got, x, 2, 0), want[x], 1e-3) << x;
  // The class means instead of even steps.
  const Image means = runOn("fx_gray_levels 4,1", image);
  const float mean[] = {13, 13, 92.5, 92.5, 145, 145, 245, 245};
  for (int x = 0; x < 8; ++x) EXPECT_NEAR(at(means, x, 0, 0), mean[x], 1e-3) << x;
}

// Contrast-preserving gray keeps grays as they are and tells apart two
// colours of equal lightness that plain luminance makes equal.
TEST(BlackAndWhite, ContrastPreservingGrayKeepsGraysAndSeparatesHues) {
  const Image grays = colours({{0, 0, 0}, {64, 64, 64}, {200, 200, 200}, {255, 255, 255}});
  for (const char *arguments : {"60,40,0", "200,300,0"}) {
    const Image got = runOn(std::string("fx_contrast_gray ") + arguments, grays);
    for (int x = 0; x < 4; ++x)
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(at(got, x, 0, c), at(grays, x, 0, 0), 0.05) << arguments;
  }
  // A red and a green of equal luminance (0.299 r = 0.587 g).
  const Image pair = colours({{200, 0, 0}, {0, 101.87f, 0}});
  const Image luminance = runOn("fx_grayscale 0", pair);
  EXPECT_NEAR(at(luminance, 0, 0, 0), at(luminance, 1, 0, 0), 0.1);
  const Image got = runOn("fx_contrast_gray 60,40,0", pair);
  EXPECT_GT(std::fabs(at(got, 0, 0, 0) - at(got, 1, 0, 0)), 20);
}

// Specks smaller than the limit are wiped out, a larger stroke stays, a
// small hole in the ink is filled.
TEST(BlackAndWhite, CleanLineArtRemovesSpecksAndFillsHoles) {
  // A 2x2 speck at (2,2), a 10x4 stroke with a one-pixel hole at (14,12).
  const Image page = makeImage(24, 20, 1,
                               "(x>=2&&x<4&&y>=2&&y<4)||(x>=10&&x<20&&y>=11&&y<15&&!(x==14&&y==12))?20:230");
  const Image got = runOn("fx_clean_line_art 128,8,8,0,0", page);
  EXPECT_EQ(at(got, 2, 2, 0), 255);
  EXPECT_EQ(at(got, 12, 13, 0), 0);
  EXPECT_EQ(at(got, 14, 12, 0), 0);
  EXPECT_EQ(at(got, 22, 5, 0), 255);
  // Without removal the speck and the hole stay.
  const Image kept = runOn("fx_clean_line_art 128,0,0,0,0", page);
  EXPECT_EQ(at(kept, 2, 2, 0), 0);
  EXPECT_EQ(at(kept, 14, 12, 0), 255);
}

// Duotone inks: white paper shows through at white; at black every ink
// covers the paper by its strength, the inks multiplying as on a press.
TEST(BlackAndWhite, DuotoneInksMultiplyOnThePaper) {
  const Image image = colours({{255, 255, 255}, {0, 0, 0}});
  const Image got = runOn("fx_duotone_inks 250,240,230,20,30,40,90,50,200,100,50,60,50,60,90,140,0,50", image);
  const double paper[] = {250, 240, 230}, ink1[] = {20, 30, 40}, ink2[] = {200, 100, 50};
  for (int c = 0; c < 3; ++c) {
    EXPECT_NEAR(at(got, 0, 0, c), paper[c], 1e-3);
    const double want = paper[c] * (1 - 0.9 * (1 - ink1[c] / 255)) * (1 - 0.6 * (1 - ink2[c] / 255));
    EXPECT_NEAR(at(got, 1, 0, c), want, 1e-3) << c;
  }
}

// Settings that do nothing leave the layer as it is; toning at no strength
// gives the luminance gray.
TEST(BlackAndWhite, NeutralSettingsKeepTheLayer) {
  const Image image = makeImage(9, 7, 4, "c==3?100+x:(x*23+y*41+c*60)%256");
  const Image grayAlpha = makeImage(9, 7, 2, "c==1?100+x:(x*23+y*41)%256");
  const Image infrared = runOn("fx_infrared 0,0,0,0", image);
  for (unsigned int v = 0; v < image.size(); ++v) ASSERT_NEAR(infrared.data[v], image.data[v], 1e-3);
  const Image sabattier = runOn("fx_sabattier 0,50,0,2", grayAlpha);
  for (unsigned int v = 0; v < grayAlpha.size(); ++v) ASSERT_NEAR(sabattier.data[v], grayAlpha.data[v], 1e-3);
  const Image toned = runOn("fx_toning 0,0,250,247,240", image);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 9; ++x) {
      const float L = 0.299f * at(image, x, y, 0) + 0.587f * at(image, x, y, 1) + 0.114f * at(image, x, y, 2);
      // Sepia's contrast factor is 1: the gray is the luminance.
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(at(toned, x, y, c), L, 0.01);
      EXPECT_EQ(at(toned, x, y, 3), at(image, x, y, 3));
    }
}

} // namespace

} // namespace black_and_white_test
