// The filters of the Analysis folder on tiny layers whose charts and
// measures can be worked out by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "LibraryTestUtil.h"

namespace analysis_test {

namespace {

using namespace LibraryTest;

Outcome runOne(const std::string &commands, const Image &layer) {
  Outcome out = run(commands, oneLayer(layer));
  EXPECT_TRUE(out.ok) << commands << ": " << out.error;
  EXPECT_EQ(out.images.size, 1u) << commands;
  return out;
}

// 144 pixels of level 64 and 48 of level 192: on a chart 256 x 32 the bar
// of 64 fills the column, the bar of 192 a third of it (rows 21 to 31),
// the other levels none.
TEST(LibraryAnalysis, HistogramBarsAreTheCounts) {
  const Outcome out = runOne("fx_histogram 0,0,256,32", makeImage(16, 12, 1, "x<12?64:192"));
  const Image &chart = out.images[0];
  ASSERT_EQ(chart.width, 256u);
  ASSERT_EQ(chart.height, 32u);
  for (int y = 0; y < 32; ++y) {
    EXPECT_EQ(at(chart, 64, y, 0), 255) << y;
    EXPECT_EQ(at(chart, 192, y, 0), y >= 21 ? 255 : 40) << y;
    EXPECT_EQ(at(chart, 100, y, 0), 40) << y;
  }
}

// Three levels 10, 20 and 60: mean 30, minimum, median and maximum; the
// share of opaque pixels of a gray-alpha layer, one of four opaque.
TEST(LibraryAnalysis, StatisticsWriteTheMeasures) {
  const Outcome gray = runOne("fx_statistics \"\"", makeImage(3, 1, 1, "[10,20,60][x]"));
  EXPECT_NE(gray.status.find("3x1"), std::string::npos) << gray.status;
  EXPECT_NE(gray.status.find("gray 30±"), std::string::npos) << gray.status;
  EXPECT_NE(gray.status.find("[10 20 60]"), std::string::npos) << gray.status;
  EXPECT_EQ(at(gray.images[0], 2, 0, 0), 60);
  const Outcome alpha = runOne("fx_statistics \"\"", makeImage(4, 1, 2, "c?(x==1?255:20):x"));
  EXPECT_NE(alpha.status.find("opaque 25%"), std::string::npos) << alpha.status;
}

// Three quarters red and a quarter blue: two swatches, 24 and 8 pixels wide
// for two colors of 16, and their codes, the commoner first.
TEST(LibraryAnalysis, PaletteFindsTheColorsAndTheirShares) {
  const Outcome out = runOne("fx_palette 2,16,\"\"", makeImage(16, 12, 3, "x<12?(c==0?255:0):(c==2?255:0)"));
  const Image &swatches = out.images[0];
  ASSERT_EQ(swatches.width, 32u);
  ASSERT_EQ(swatches.height, 16u);
  EXPECT_EQ(at(swatches, 23, 5, 0), 255);
  EXPECT_EQ(at(swatches, 24, 5, 2), 255);
  EXPECT_EQ(at(swatches, 24, 5, 0), 0);
  EXPECT_NE(out.status.find("#ff0000 #0000ff"), std::string::npos) << out.status;
}

// A layer white on its left half and black on its right: each column's 12
// pixels fall on the top row (white) or the bottom row (black) of the
// waveform, 255 (1 - e^-6) bright.
TEST(LibraryAnalysis, WaveformPlacesTheLevelsOfEachColumn) {
  const Image wave = runOne("fx_waveform 0,64,50", makeImage(16, 12, 1, "x<8?255:0")).images[0];
  ASSERT_EQ(wave.width, 16u);
  ASSERT_EQ(wave.height, 64u);
  const float bright = 255 * (1 - std::exp(-6.0f));
  EXPECT_NEAR(at(wave, 3, 0, 0), bright, 1e-2);
  EXPECT_EQ(at(wave, 3, 63, 0), 0);
  EXPECT_NEAR(at(wave, 12, 63, 0), bright, 1e-2);
  EXPECT_EQ(at(wave, 12, 30, 0), 0);
}

// Along the middle row of a ramp 10 x: the chart below the layer crosses
// column 5 between rows 31 (1 - 50/255) and 31 (1 - 60/255).
TEST(LibraryAnalysis, ProfileFollowsTheLine) {
  const Image out = runOne("fx_profile 0,50,100,50,32,255,255,0", makeImage(16, 12, 1, "10*x")).images[0];
  ASSERT_EQ(out.width, 16u);
  ASSERT_EQ(out.height, 44u);
  for (int y : {23, 24, 25}) EXPECT_EQ(at(out, 5, 12 + y, 0), 255) << y;
  for (int y : {21, 27}) EXPECT_LT(at(out, 5, 12 + y, 0), 255) << y;
  EXPECT_EQ(at(out, 3, 2, 0), 30);
}

// A gray layer has no color: its vectorscope is one point in the middle.
TEST(LibraryAnalysis, VectorscopeOfGrayIsTheMiddle) {
  const Image scope = runOne("fx_vectorscope 64,50,1", makeImage(16, 12, 1, "100")).images[0];
  ASSERT_EQ(scope.width, 64u);
  EXPECT_GT(at(scope, 32, 32, 0), 100);
  int lit = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) lit += at(scope, x, y, 0) > 60;
  EXPECT_EQ(lit, 1);
}

// A layer red on its left half and blue on its right: the corners read
// red and blue, the middle of the left half read over a square of 3 the
// same; unmarked, the layer is left as it was.
TEST(LibraryAnalysis, SampleColorsReadsThePoints) {
  const Image layer = makeImage(8, 6, 3, "x<4?(c==0?255:0):(c==2?255:0)");
  const Outcome out = runOne("fx_sample_colors 0,0,100,0,0,100,100,100,3,0,\"\"", layer);
  EXPECT_NE(out.status.find("1 #ff0000 rgb 255 0 0; 2 #0000ff rgb 0 0 255; 3 #ff0000 rgb 255 0 0; 4 #0000ff"),
            std::string::npos)
      << out.status;
  for (int x = 0; x < 8; ++x) EXPECT_EQ(at(out.images[0], x, 3, 0), x < 4 ? 255 : 0) << x;
}

} // namespace

} // namespace analysis_test
