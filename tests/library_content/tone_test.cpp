// The filters of the "Tone" folder against formulas worked out here: levels,
// exposure in linear light, transfer curves, curves through control points,
// neutral settings, and the filters that match or merge layers; dehazing of
// a haze made by its own model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "LibraryTestUtil.h"

namespace tone_test {

namespace {

using namespace LibraryTest;

Image runOn(const std::string &command, const Image &image) {
  const Outcome out = run("_input_layers=1 " + command, oneLayer(image));
  EXPECT_TRUE(out.ok) << command << ": " << out.error;
  EXPECT_EQ(out.images.size, 1u) << command;
  return out.ok && out.images.size == 1 ? out.images[0] : Image();
}

// Runs `command` on two layers (active, below) and returns the results.
ImageList runOnTwo(const std::string &command, const Image &active, const Image &below) {
  ImageList list(2);
  list[0] = active;
  list[1] = below;
  const Outcome out = run("_input_layers=2 " + command, list);
  EXPECT_TRUE(out.ok) << command << ": " << out.error;
  return out.images;
}

double toLinear(double v) {
  v /= 255;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}
double fromLinear(double l) {
  l = std::min(1.0, std::max(0.0, l));
  return 255 * (l <= 0.0031308 ? 12.92 * l : 1.055 * std::pow(l, 1 / 2.4) - 0.055);
}

void expectSame(const Image &got, const Image &want, float tolerance, const std::string &what) {
  ASSERT_EQ(got.width, want.width) << what;
  ASSERT_EQ(got.height, want.height) << what;
  ASSERT_EQ(got.spectrum, want.spectrum) << what;
  for (unsigned int v = 0; v < want.size(); ++v) ASSERT_NEAR(got.data[v], want.data[v], tolerance) << what << ", value " << v;
}

// Pointwise tone changes against their formulas, on every value 0..255 of a
// ramp (alpha, where there is one, untouched).
TEST(Tone, PointwiseChangesFollowTheirFormulas) {
  struct Case {
    const char *command;
    double (*formula)(double);
  };
  const Case cases[] = {
    // Input black 20, white 220, gamma 2, output 10..250.
    {"fx_levels 20,220,2,10,250,0,1,255,0,1,255,0,1,255",
     [](double v) { return 10 + 240 * std::pow(std::min(1.0, std::max(0.0, (v - 20) / 200)), 0.5); }},
    {"fx_exposure 1,0,1", [](double v) { return fromLinear(2 * toLinear(v)); }},
    {"fx_exposure -0.5,2,2", [](double v) { return fromLinear(std::pow(std::max(0.0, toLinear(v) * std::pow(2, -0.5) + 0.02), 0.5)); }},
    {"fx_gamma_encoding 0", [](double v) { return 255 * toLinear(v); }},
    {"fx_gamma_encoding 1", [](double v) { return fromLinear(v / 255); }},
    {"fx_gamma_encoding 3", [](double v) { return 255 * std::pow(v / 255, 1 / 2.2); }},
    {"fx_gamma_encoding 4", [](double v) { return fromLinear(std::pow(v / 255, 1.8)); }},
    // Arcsinh with a black point of 10 percent.
    {"fx_arcsinh_stretch 50,10,0",
     [](double v) {
       const double u = std::max(0.0, v / 255 - 0.1) / 0.9;
       return 255 * std::asinh(50 * u) / std::asinh(50.0);
     }},
    // Lights mask, power 2, as gray.
    {"fx_luminosity_mask 0,2,64,192,32,0", [](double v) { return 255 * (v / 255) * (v / 255); }},
  };
  for (int channels : {1, 2}) {
    const Image ramp = makeImage(256, 1, channels, "c==1?77:x");
    for (const Case &item : cases) {
      const Image got = runOn(item.command, ramp);
      for (int v = 0; v < 256; ++v) ASSERT_NEAR(at(got, v, 0, 0), item.formula(v), 0.02) << item.command << " at " << v;
      if (channels == 2) {
        for (int v = 0; v < 256; ++v) ASSERT_EQ(at(got, v, 0, 1), 77) << item.command;
      }
    }
  }
}

// A curve passes through its control points, stays within the range and is
// flat beyond the first and last point; red, green and blue curves act on
// their channel; a bad text is refused with a plain message.
TEST(Tone, CurvesPassThroughTheirPoints) {
  const Image ramp = makeImage(256, 1, 3, "x");
  const Image got = runOn("fx_curves \"30,10 64,100 128,50 220,240\",\"\",\"\",\"0,255 255,0\",0", ramp);
  const int points[][2] = {{30, 10}, {64, 100}, {128, 50}, {220, 240}};
  for (const auto &p : points) EXPECT_NEAR(at(got, p[0], 0, 0), p[1], 1e-3) << p[0];
  for (int v = 0; v <= 30; ++v) EXPECT_NEAR(at(got, v, 0, 0), 10, 1e-3);
  for (int v = 220; v < 256; ++v) EXPECT_NEAR(at(got, v, 0, 1), 240, 1e-3);
  // Between 64 and 128 the curve goes down monotonically (no overshoot).
  for (int v = 65; v <= 128; ++v) EXPECT_LE(at(got, v, 0, 0), at(got, v - 1, 0, 0) + 1e-3) << v;
  // The blue curve inverts blue first, then the main curve applies.
  EXPECT_NEAR(at(got, 255 - 64, 0, 2), 100, 1e-3);
  // An empty main curve with only a red one: green and blue unchanged.
  const Image red = runOn("fx_curves \"\",\"0,0 255,128\",\"\",\"\",0", ramp);
  for (int v = 0; v < 256; ++v) {
    EXPECT_NEAR(at(red, v, 0, 0), v * 128 / 255.0, 1e-3);
    EXPECT_EQ(at(red, v, 0, 1), v);
  }
  for (const char *bad : {"\"12\"", "\"1,2,3\"", "\"it's ;)\"", "\"0,0 x 255\""}) {
    const Outcome out = run(std::string("fx_curves ") + bad + ",\"\",\"\",\"\",0", oneLayer(ramp));
    EXPECT_FALSE(out.ok) << bad;
    EXPECT_NE(out.error.find("Main curve: write at least two input,output pairs"), std::string::npos) << out.error;
  }
}

// Settings that change nothing leave every kind of layer as it is.
TEST(Tone, NeutralSettingsKeepTheLayer) {
  const char *commands[] = {
    "fx_levels 0,255,1,0,255,0,1,255,0,1,255,0,1,255",
    "fx_exposure 0,0,1",
    "fx_shadows_highlights 0,0,50,5",
    "fx_clarity 0,10",
    "fx_vibrance 0,0",
    "fx_color_temperature 6500,0",
    "fx_curves \"0,0 255,255\",\"\",\"\",\"\",0",
    "fx_curves \"0,0 255,255\",\"\",\"\",\"\",1",
    "fx_local_contrast 16,2.5,0",
    "fx_dehaze 0,5,10,25",
    "fx_retinex 0,5,10,20,0,1",
    "fx_even_lighting 20,0,0",
    "fx_graduated_filter 0,50,35,90,30,0,0,255,255,255,0,0",
    "fx_tone_equalizer 0,0,0,0,0,5",
    "fx_auto_white_balance 0,0,128,128,128",
  };
  for (int channels = 1; channels <= 4; ++channels) {
    const Image image = makeImage(12, 9, channels, "c==s-1&&(s==2||s==4)?40+15*x:(x*21+y*7+c*50)%256");
    for (const char *command : commands) expectSame(runOn(command, image), image, 0.02f, command);
  }
}

// Filters that work on the luminance keep each pixel's hue: the ratios of
// the channels stay where no channel reaches the ends of the range.
TEST(Tone, LuminanceFiltersKeepTheHue) {
  const Image image = makeImage(24, 16, 3, "v=40+4*x+3*y;[v,0.6*v,0.3*v][c]");
  for (const char *command : {"fx_clarity 80,4", "fx_shadows_highlights 60,40,50,4", "fx_local_contrast 8,3,100",
                              "fx_tone_mapping 0,60,150,0,4", "fx_even_lighting 6,100,0", "fx_sigmoidal_contrast 6,50,1"}) {
    const Image got = runOn(command, image);
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 24; ++x) {
        const float r = at(got, x, y, 0);
        if (r <= 1 || r >= 254) continue;
        EXPECT_NEAR(at(got, x, y, 1) / r, 0.6, 2e-3) << command;
        EXPECT_NEAR(at(got, x, y, 2) / r, 0.3, 2e-3) << command;
      }
  }
}

// Histogram matching of a layer to itself, colour transfer to itself and
// exposure fusion of identical layers change nothing; the layer below stays.
TEST(Tone, MatchingALayerToItselfKeepsIt) {
  const Image image = makeImage(16, 12, 3, "(x*21+y*7+c*50)%256");
  for (const char *command : {"fx_match_histogram 0,100", "fx_match_histogram 1,100", "fx_color_transfer 100,0",
                              "fx_exposure_fusion 1,1,1,50", "fx_copy_grade 100,1"}) {
    const ImageList got = runOnTwo(command, image, image);
    ASSERT_EQ(got.size, 2u) << command;
    expectSame(got[0], image, 0.01f, command);
    expectSame(got[1], image, 0, command);
  }
  // Alone, the active layer is left as it is.
  for (const char *command : {"fx_match_histogram 0,100", "fx_color_transfer 100,0", "fx_copy_grade 100,1"})
    expectSame(runOn(command, image), image, 0, command);
}

// Matching a ramp to a layer of other values gives each rank the value of
// the same rank below: values 0..63 matched to 4*v become 4*v.
TEST(Tone, HistogramMatchingMapsRanks) {
  const Image source = makeImage(8, 8, 1, "x+8*y");
  const Image target = makeImage(16, 16, 1, "4*int((x+16*y)/4)");
  const ImageList got = runOnTwo("fx_match_histogram 0,100", source, target);
  for (int v = 0; v < 64; ++v) EXPECT_NEAR(at(got[0], v % 8, v / 8, 0), 4 * v, 1.01) << v;
}

// Gray world: a neutral scene seen through a colour cast (gains in linear
// light) comes back with equal linear channel means.
TEST(Tone, GrayWorldRemovesAColourCast) {
  const Image scene = makeImage(16, 16, 3, "v=((x*37+y*11)%200+20)/255;v=v<=0.04045?v/12.92:((v+0.055)/1.055)^2.4;\
v*=[1.3,1,0.7][c];v=min(v,1);255*(v<=0.0031308?12.92*v:1.055*v^(1/2.4)-0.055)");
  const Image got = runOn("fx_auto_white_balance 0,100,128,128,128", scene);
  double mean[3] = {0, 0, 0};
  for (int c = 0; c < 3; ++c)
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) mean[c] += toLinear(at(got, x, y, c));
  EXPECT_NEAR(mean[0] / mean[1], 1, 0.01);
  EXPECT_NEAR(mean[2] / mean[1], 1, 0.01);
}

// Dehaze inverts its own haze model: a scene whose every pixel has a black
// channel, seen through a constant transmission toward a white haze shown
// by a patch of sky, comes back exactly far from the sky (the edge-aware
// refinement reaches a few radii).
TEST(Tone, DehazeInvertsTheHazeModel) {
  const double t = 0.6;
  const Image hazy = makeImage(72, 30, 3, "x>=66&&y<6?255:(J=[(x*13+y*7)%200+40,(x*5+y*11)%150+60,0][(c+x+y)%3];"
                                          "J*0.6+255*0.4)");
  const Image got = runOn("fx_dehaze 100,5,10,5", hazy);
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 24; ++x)
      for (int c = 0; c < 3; ++c) {
        const double I = at(hazy, x, y, c);
        EXPECT_NEAR(at(got, x, y, c), (I - 255) / t + 255, 0.5) << x << "," << y << "," << c;
      }
}

// At 6500 K nothing changes; a lower temperature cools (blue over red), a
// higher one warms, and the luminance stays.
TEST(Tone, ColourTemperatureDirections) {
  const Image gray = makeImage(2, 1, 3, "128");
  const Image cool = runOn("fx_color_temperature 3200,0", gray), warm = runOn("fx_color_temperature 9000,0", gray);
  EXPECT_GT(at(cool, 0, 0, 2), at(cool, 0, 0, 0) + 10);
  EXPECT_GT(at(warm, 0, 0, 0), at(warm, 0, 0, 2) + 10);
  for (const Image *image : {&cool, &warm}) {
    const double Y = 0.2126 * toLinear(at(*image, 0, 0, 0)) + 0.7152 * toLinear(at(*image, 0, 0, 1)) +
                     0.0722 * toLinear(at(*image, 0, 0, 2));
    EXPECT_NEAR(Y, toLinear(128), 1e-3);
  }
}

// Adaptive equalization keeps the order of values within a tile and spreads
// a narrow range of values over a wider one.
TEST(Tone, LocalContrastSpreadsANarrowRange) {
  const Image narrow = makeImage(32, 32, 1, "100+(x+32*y)/32");
  const Image got = runOn("fx_local_contrast 64,20,100", narrow);
  double lo = 255, hi = 0;
  for (int v = 1; v < 1024; ++v) {
    EXPECT_GE(at(got, v % 32, v / 32, 0), at(got, (v - 1) % 32, (v - 1) / 32, 0) - 1e-3) << v;
    lo = std::min<double>(lo, got.data[v]);
    hi = std::max<double>(hi, got.data[v]);
  }
  EXPECT_GT(hi - lo, 150);
}

} // namespace

} // namespace tone_test
