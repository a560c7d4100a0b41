// The filters of the "Colors" folder that this part of the library adds or
// extends, against values worked out here: neutral settings, colour models
// whose invariants are known (cone projections, CMYK inks, HSL), palettes,
// splits into colour spaces and back, colour differences (CIEDE2000 with the
// published test pairs), and the former results of extended filters.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "LibraryTestUtil.h"

namespace colors_test {

namespace {

using namespace LibraryTest;
using Rgb = std::array<double, 3>;

Image runOn(const std::string &command, const Image &image) {
  const Outcome out = run("_input_layers=1 " + command, oneLayer(image));
  EXPECT_TRUE(out.ok) << command << ": " << out.error;
  EXPECT_EQ(out.images.size, 1u) << command;
  return out.ok && out.images.size == 1 ? out.images[0] : Image();
}

Image colours(const std::vector<Rgb> &rgb) {
  Image image(unsigned(rgb.size()), 1, 1, 3);
  for (std::size_t k = 0; k < rgb.size(); ++k)
    for (int c = 0; c < 3; ++c) image.data[k + rgb.size() * c] = float(rgb[k][c]);
  return image;
}

Rgb pixel(const Image &image, int x, int y = 0) { return {at(image, x, y, 0), at(image, x, y, 1), at(image, x, y, 2)}; }

void expectSame(const Image &got, const Image &want, float tolerance, const std::string &what) {
  ASSERT_EQ(got.width, want.width) << what;
  ASSERT_EQ(got.spectrum, want.spectrum) << what;
  for (unsigned int v = 0; v < want.size(); ++v) ASSERT_NEAR(got.data[v], want.data[v], tolerance) << what << ", value " << v;
}

double toLinear(double v) {
  v /= 255;
  return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

// CIE L*a*b* of sRGB (D65).
std::array<double, 3> lab(const Rgb &p) {
  const double r = toLinear(p[0]), g = toLinear(p[1]), b = toLinear(p[2]);
  auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
  const double fx = f((0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / 0.95047);
  const double fy = f(0.2126729 * r + 0.7151522 * g + 0.0721750 * b);
  const double fz = f((0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / 1.08883);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

// CIEDE2000, written from its definition.
double deltaE2000(const std::array<double, 3> &p, const std::array<double, 3> &q) {
  const double deg = M_PI / 180;
  const double C1 = std::hypot(p[1], p[2]), C2 = std::hypot(q[1], q[2]), Cb = (C1 + C2) / 2;
  const double G = 0.5 * (1 - std::sqrt(std::pow(Cb, 7) / (std::pow(Cb, 7) + std::pow(25.0, 7))));
  const double a1 = (1 + G) * p[1], a2 = (1 + G) * q[1];
  const double c1 = std::hypot(a1, p[2]), c2 = std::hypot(a2, q[2]);
  auto hue = [&](double a, double b) {
    if (a == 0 && b == 0) return 0.0;
    const double h = std::atan2(b, a) / deg;
    return h < 0 ? h + 360 : h;
  };
  const double h1 = hue(a1, p[2]), h2 = hue(a2, q[2]);
  double dh = 0;
  if (c1 * c2 != 0) dh = std::fabs(h2 - h1) <= 180 ? h2 - h1 : (h2 - h1 > 180 ? h2 - h1 - 360 : h2 - h1 + 360);
  const double dL = q[0] - p[0], dC = c2 - c1, dH = 2 * std::sqrt(c1 * c2) * std::sin(dh / 2 * deg);
  const double Lb = (p[0] + q[0]) / 2, cb = (c1 + c2) / 2;
  double hb = h1 + h2;
  if (c1 * c2 != 0) hb = std::fabs(h1 - h2) <= 180 ? (h1 + h2) / 2 : (h1 + h2 < 360 ? (h1 + h2 + 360) / 2 : (h1 + h2 - 360) / 2);
  const double T = 1 - 0.17 * std::cos((hb - 30) * deg) + 0.24 * std::cos(2 * hb * deg) +
                   0.32 * std::cos((3 * hb + 6) * deg) - 0.2 * std::cos((4 * hb - 63) * deg);
  const double SL = 1 + 0.015 * (Lb - 50) * (Lb - 50) / std::sqrt(20 + (Lb - 50) * (Lb - 50));
  const double SC = 1 + 0.045 * cb, SH = 1 + 0.015 * cb * T;
  const double dt = 30 * std::exp(-std::pow((hb - 275) / 25, 2));
  const double RT = -std::sin(2 * dt * deg) * 2 * std::sqrt(std::pow(cb, 7) / (std::pow(cb, 7) + std::pow(25.0, 7)));
  return std::sqrt(std::pow(dL / SL, 2) + std::pow(dC / SC, 2) + std::pow(dH / SH, 2) + RT * (dC / SC) * (dH / SH));
}

// Settings that change nothing leave every kind of layer as it is.
TEST(Colors, NeutralSettingsKeepTheLayer) {
  const char *commands[] = {
    "fx_hue_saturation 0,0,0,0,60,30",
    "fx_selective_color 0,0,0,0,0,0",
    "fx_selective_color 7,0,0,0,0,1",
    "fx_color_balance 0,0,0,0,0,0,0,0,0,1",
    "fx_channel_mixer 0,100,0,0,0,100,0,0,0,100,0",
    "fx_split_toning 210,0,40,0,0",
    "fx_photo_filter 0,236,138,0,0,1",
    "fx_false_color 0,0,1,0",
    "fx_cross_process 0,30",
    "fx_faded_film 1,0",
    "fx_bleach_bypass 0,50",
    "fx_teal_orange 0,1,40",
    "fx_day_for_night 0,0,0,0",
    "fx_solarize 100,0,0",
    "fx_color_vision 1,0,0",
    "fx_color_splash 220,40,40,25,15,15,0",
    "fx_harmonize_hues 1,30,0,30",
    "fx_adjust_in_space 2,0,100,0,100,0,100,0,100",
    "fx_adjust_in_space 5,0,100,0,100,0,100,0,100",
    "fx_even_skin 0,50,6",
    "fx_color_clarity 0,25",
    "fx_saturation_by_tone 0,0,0",
    "fx_tonal_cast 0,0,0",
    "fx_decorrelation_stretch 0,100",
    "fx_replace_color 0,255,0,255,0,255,0,0,1",
  };
  for (int channels = 1; channels <= 4; ++channels) {
    const Image image = makeImage(12, 9, channels, "c==s-1&&(s==2||s==4)?40+15*x:(x*21+y*7+c*50)%256");
    for (const char *command : commands) expectSame(runOn(command, image), image, 0.02f, command);
  }
}

// Extended filters give their former results at their former arguments and
// at the defaults of their new parameters: the former formulas, written out.
TEST(Colors, ExtendedFiltersKeepTheirFormerResults) {
  const Image image = makeImage(16, 4, 4, "c==3?200:(x*37+y*53+c*71)%256");
  auto each = [&](const Image &got, auto formula, const std::string &what) {
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 16; ++x) {
        const Rgb p = pixel(image, x, y);
        for (int c = 0; c < 3; ++c) ASSERT_NEAR(at(got, x, y, c), formula(p, c), 1e-3) << what << " at " << x << "," << y;
        ASSERT_EQ(at(got, x, y, 3), 200) << what;
      }
  };
  auto posterize = [](const Rgb &p, int c) { return std::round(p[c] * 3 / 255) * 255 / 3; };
  each(runOn("fx_posterize 4,255", image), posterize, "posterize, two arguments");
  each(runOn("fx_posterize 4,255,0", image), posterize, "posterize, three");
  auto luminance = [](const Rgb &p, int) { return 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]; };
  each(runOn("fx_grayscale 0", image), luminance, "grayscale");
  each(runOn("fx_grayscale 3", image), [](const Rgb &p, int) { return 0.2126 * p[0] + 0.7152 * p[1] + 0.0722 * p[2]; },
       "grayscale, HDTV");
  each(runOn("fx_grayscale 6", image), [](const Rgb &p, int) { return std::max({p[0], p[1], p[2]}); }, "grayscale, max");
  auto twoColours = [](const Rgb &p, int c) {
    const double L = (0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]) / 255, d[] = {0, 0, 96}, b[] = {255, 230, 160};
    return d[c] + (b[c] - d[c]) * L;
  };
  each(runOn("fx_two_color_map 0,0,96,255,230,160", image), twoColours, "two-color map");
  each(runOn("fx_two_color_map 0,0,96,255,230,160,190,70,90,0", image), twoColours, "two-color map, new defaults");
  // Three colours: the middle one at half brightness.
  const Image gray = runOn("fx_two_color_map 0,0,0,255,255,255,10,200,30,1", colours({{127.5, 127.5, 127.5}}));
  EXPECT_NEAR(at(gray, 0, 0, 0), 10, 1e-3);
  EXPECT_NEAR(at(gray, 0, 0, 1), 200, 1e-3);
  // Auto levels: the former three arguments and the new defaults stretch
  // the colour values between their overall extremes.
  double lo = 255, hi = 0;
  for (int c = 0; c < 3; ++c)
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 16; ++x) lo = std::min<double>(lo, at(image, x, y, c)), hi = std::max<double>(hi, at(image, x, y, c));
  auto stretch = [&](const Rgb &p, int c) { return (p[c] - lo) * 255 / (hi - lo); };
  each(runOn("fx_auto_levels 0,255,1", image), stretch, "auto levels");
  each(runOn("fx_auto_levels 0,255,1,0,0", image), stretch, "auto levels, new defaults");
  // The status gives the levels back, one value per argument given.
  auto status = [](const std::string &command) {
    std::string text = run(command, oneLayer(makeImage(4, 1, 3, "x*40+c*10+20"))).status;
    for (char &ch : text) ch = ch == '\x18' ? '{' : ch == '\x19' ? '}' : ch;
    return text;
  };
  EXPECT_EQ(status("fx_auto_levels 0,255,1"), "{20}{160}{1}");
  EXPECT_EQ(status("fx_auto_levels 0,255,1,0,0"), "{20}{160}{1}{0}{0}");
}

// Auto levels per channel: each channel between its own extremes, which
// removes a cast; with clipping, the given share goes to black and white.
TEST(Colors, AutoLevelsPerChannelAndClipped) {
  const Image cast = makeImage(10, 10, 3, "v=x+10*y;[40+v,20+v/2,100+v/4][c]");
  const Image got = runOn("fx_auto_levels 0,255,1,0,1", cast);
  for (int c = 0; c < 3; ++c) {
    float mn = 255, mx = 0;
    for (int v = 0; v < 100; ++v) mn = std::min(mn, at(got, v % 10, v / 10, c)), mx = std::max(mx, at(got, v % 10, v / 10, c));
    EXPECT_NEAR(mn, 0, 0.8) << c;
    EXPECT_NEAR(mx, 255, 0.8) << c;
  }
  const Image ramp = makeImage(100, 1, 1, "x*2");
  const Image clipped = runOn("fx_auto_levels 0,255,1,5,0", ramp);
  int black = 0, white = 0;
  for (int x = 0; x < 100; ++x) black += at(clipped, x, 0, 0) == 0, white += at(clipped, x, 0, 0) == 255;
  EXPECT_NEAR(black, 5, 1);
  EXPECT_NEAR(white, 5, 1);
}

// Colour vision deficiency simulation: grays stay gray, and each projection
// keeps the colour that defines it (blue for the red- and green-blind, red
// for the blue-blind); severity 0 is normal vision.
TEST(Colors, ColourVisionKeepsItsInvariantColours) {
  const Image image = colours({{0, 0, 0}, {128, 128, 128}, {255, 255, 255}, {0, 0, 255}, {255, 0, 0}});
  for (int type = 0; type < 4; ++type) {
    const Image got = runOn("fx_color_vision " + std::to_string(type) + ",100,0", image);
    for (int x = 0; x < 3; ++x)
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(at(got, x, 0, c), at(image, x, 0, c), 0.05) << type << " gray " << x;
    const int kept = type < 2 ? 3 : type == 2 ? 4 : -1;
    if (kept >= 0) {
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(at(got, kept, 0, c), at(image, kept, 0, c), 0.05) << type;
    }
  }
  // A red-blind viewer cannot tell red from its confusion colour: red comes
  // out without its red excess (red and green close).
  const Image red = runOn("fx_color_vision 0,100,0", colours({{255, 0, 0}}));
  EXPECT_LT(std::fabs(at(red, 0, 0, 0) - at(red, 0, 0, 1)), 40);
}

// Perceptual inversion: lightness only turns black white and back and keeps
// a colour's hue; twice is the identity.
TEST(Colors, PerceptualInversion) {
  // Soft colours, whose inverted lightness stays within the RGB gamut.
  const Image image = makeImage(8, 4, 3, "100+(x*31+y*57+c*90)%50");
  const Image once = runOn("fx_perceptual_invert 0", image);
  expectSame(runOn("fx_perceptual_invert 0", once), image, 0.01f, "lightness twice");
  const Image bw = runOn("fx_perceptual_invert 0", colours({{0, 0, 0}, {255, 255, 255}}));
  for (int c = 0; c < 3; ++c) {
    EXPECT_NEAR(at(bw, 0, 0, c), 255, 0.05);
    EXPECT_NEAR(at(bw, 1, 0, c), 0, 0.05);
  }
  // Hue only: a gray has no hue and stays.
  const Image grayHue = runOn("fx_perceptual_invert 1", colours({{90, 90, 90}}));
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(at(grayHue, 0, 0, c), 90, 0.05);
}

// Hue / saturation / lightness over all colours: full lightness is white,
// no saturation is the HSL lightness gray.
TEST(Colors, HueSaturationLightnessExtremes) {
  const Image image = makeImage(6, 3, 3, "(x*41+y*67+c*97)%256");
  const Image white = runOn("fx_hue_saturation 0,0,0,100,60,30", image);
  for (unsigned int v = 0; v < white.size(); ++v) EXPECT_NEAR(white.data[v], 255, 0.05);
  const Image gray = runOn("fx_hue_saturation 0,0,-100,0,60,30", image);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 6; ++x) {
      const Rgb p = pixel(image, x, y);
      const double L = (std::max({p[0], p[1], p[2]}) + std::min({p[0], p[1], p[2]})) / 2;
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(at(gray, x, y, c), L, 0.05);
    }
  // A shift of 120 degrees on the reds range turns pure red green and
  // leaves pure blue.
  const Image shifted = runOn("fx_hue_saturation 1,120,0,0,60,30", colours({{255, 0, 0}, {0, 0, 255}}));
  EXPECT_NEAR(at(shifted, 0, 0, 1), 255, 0.05);
  EXPECT_NEAR(at(shifted, 0, 0, 0), 0, 0.05);
  EXPECT_NEAR(at(shifted, 1, 0, 2), 255, 0.05);
}

// Print simulation: white paper stays the paper colour; a flat colour within
// the ink limit comes out as the inks laid on the paper.
TEST(Colors, PrintSimulationLaysInksOnPaper) {
  const Image image = colours({{255, 255, 255}, {51, 102, 153}});
  const Image got = runOn("fx_print_simulation 400,0,250,240,230,80,0", image);
  const double paper[] = {250, 240, 230};
  for (int c = 0; c < 3; ++c) {
    EXPECT_NEAR(at(got, 0, 0, c), paper[c], 1e-3);
    // No black generation: ink c covers 1 - channel c.
    const double ink = 1 - pixel(image, 1)[c] / 255;
    EXPECT_NEAR(at(got, 1, 0, c), paper[c] * (1 - 0.8 * ink), 1e-3) << c;
  }
  // Full black generation takes the gray part into black: 51,102,153 has
  // K = 0.4 and C, M, Y = 0.4, 0.2, 0.
  const Image gcr = runOn("fx_print_simulation 400,100,255,255,255,100,0", image);
  const double cmy[] = {0.4, 0.2, 0};
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(at(gcr, 1, 0, c), 255 * (1 - cmy[c]) * 0.6, 1e-3) << c;
}

// Palettes: an image of exactly three colours reduced to three keeps them;
// a fixed palette maps every pixel to one of its colours; the palette of
// the layer below gives its colours.
TEST(Colors, PalettesKeepOrGiveTheirColours) {
  const Image three = makeImage(12, 8, 3, "[[200,30,30],[20,160,40],[30,40,220]][3*((x+y)%3)+c]");
  for (const char *command : {"fx_reduce_colors 3,0,0", "fx_reduce_colors 3,0,1", "fx_reduce_colors 8,0,1"})
    expectSame(runOn(command, three), three, 0.05f, command);
  const Image retro = runOn("fx_retro_palette 8,\"ff0000, 0000ff\",0", makeImage(8, 8, 3, "x<4?[240,20,10][c]:[20,10,200][c]"));
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) {
      const Rgb want = x < 4 ? Rgb{255, 0, 0} : Rgb{0, 0, 255};
      for (int c = 0; c < 3; ++c) ASSERT_NEAR(at(retro, x, y, c), want[c], 1e-3);
    }
  // Error diffusion keeps the mean colour of a flat area between two
  // palette colours.
  const Image mix = runOn("fx_retro_palette 8,\"000000 ffffff\",1", makeImage(16, 16, 3, "64"));
  double mean = 0;
  for (unsigned int v = 0; v < mix.size(); ++v) mean += mix.data[v];
  EXPECT_NEAR(mean / mix.size(), 64, 12);
  const Outcome bad = run("fx_retro_palette 8,\"no colours\",1", oneLayer(three));
  EXPECT_FALSE(bad.ok);
  EXPECT_NE(bad.error.find("Retro Palette: write the custom colours as rrggbb codes"), std::string::npos) << bad.error;
  // Palette of the layer below: colours near its two colours take them.
  ImageList two(2);
  two[0] = makeImage(6, 4, 3, "x<3?[250,10,10][c]:[5,5,245][c]");
  two[1] = makeImage(10, 10, 3, "y<5?[255,0,0][c]:[0,0,255][c]");
  const Outcome below = run("_input_layers=2 fx_palette_below 2,0", two);
  ASSERT_TRUE(below.ok) << below.error;
  for (int x = 0; x < 6; ++x)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(at(below.images[0], x, 0, c), c == (x < 3 ? 0 : 2) ? 255 : 0, 0.05);
}

// A split into the channels of a space and a merge back give the layer; the
// split channels are spread over 0..255 as documented.
TEST(Colors, SplitAndMergeInColourSpaces) {
  const Image image = makeImage(8, 6, 3, "(x*31+y*57+c*90)%256");
  for (int space = 0; space < 6; ++space) {
    const Outcome split = run("fx_split_merge_space 0," + std::to_string(space), oneLayer(image));
    ASSERT_TRUE(split.ok) << split.error;
    ASSERT_EQ(split.images.size, space == 5 ? 4u : 3u) << space;
    for (unsigned int k = 0; k < split.images.size; ++k) ASSERT_EQ(split.images[k].spectrum, 1u);
    const Outcome merged = run("fx_split_merge_space 1," + std::to_string(space), split.images);
    ASSERT_TRUE(merged.ok) << merged.error;
    ASSERT_EQ(merged.images.size, 1u);
    expectSame(merged.images[0], image, 0.01f, "space " + std::to_string(space));
  }
  // Lab of pure red: L 53.24 of 100, a 80.09 and b 67.20 of -128..128.
  const Outcome red = run("fx_split_merge_space 0,2", oneLayer(colours({{255, 0, 0}})));
  ASSERT_TRUE(red.ok);
  EXPECT_NEAR(red.images[0].data[0], 255 * 53.2408 / 100, 0.01);
  EXPECT_NEAR(red.images[1].data[0], 255 * (80.0925 + 128) / 256, 0.01);
  EXPECT_NEAR(red.images[2].data[0], 255 * (67.2032 + 128) / 256, 0.01);
  const Outcome few = run("fx_split_merge_space 1,5", ImageList(oneLayer(image)));
  EXPECT_FALSE(few.ok);
  EXPECT_NE(few.error.find("Merge In Color Space: 4 layers are needed"), std::string::npos) << few.error;
}

// The colour difference map is CIEDE2000, checked first against published
// test pairs of its definition.
TEST(Colors, ColourDifferenceIsDeltaE2000) {
  struct Pair {
    std::array<double, 3> p, q;
    double want;
  };
  const Pair published[] = {
    {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
    {{50, -1.3802, -84.2814}, {50, 0, -82.7485}, 1.0000},
    {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
    {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
    {{22.7233, 20.0904, -46.6940}, {23.0331, 14.9730, -42.5619}, 2.0373},
  };
  for (const Pair &pair : published) EXPECT_NEAR(deltaE2000(pair.p, pair.q), pair.want, 1e-4);
  // The filter against a gray: the map is white at the scale (here 50).
  const std::vector<Rgb> rgb = {{128, 128, 128}, {140, 120, 128}, {255, 0, 0}, {20, 200, 90}, {0, 0, 0}};
  const Image got = runOn("fx_color_difference 1,128,128,128,50,0", colours(rgb));
  for (std::size_t k = 0; k < rgb.size(); ++k) {
    const double want = std::min(1.0, deltaE2000(lab({128, 128, 128}), lab(rgb[k])) / 50) * 255;
    EXPECT_NEAR(at(got, int(k), 0, 0), want, 0.05) << k;
  }
}

// Masks: the picked colour is fully in, a far colour out; a typical skin
// tone is in the skin mask, a blue sky out.
TEST(Colors, MasksSelectTheirColours) {
  // The second colour is the first darker: its a*, b* are 10 apart, its L*
  // 12 (Lab distances, over 1.5 in the mask's percent).
  const Image image = colours({{60, 120, 200}, {45, 90, 150}, {200, 90, 30}, {224, 172, 140}, {90, 140, 230}});
  const Image range = runOn("fx_color_range_mask 60,120,200,20,10,0,0,0", image);
  EXPECT_NEAR(at(range, 0, 0, 0), 255, 1e-3);
  EXPECT_NEAR(at(range, 1, 0, 0), 255, 1e-3);
  EXPECT_NEAR(at(range, 2, 0, 0), 0, 1e-3);
  const Image withLightness = runOn("fx_color_range_mask 60,120,200,5,2,1,0,0", image);
  EXPECT_NEAR(at(withLightness, 0, 0, 0), 255, 1e-3);
  EXPECT_NEAR(at(withLightness, 1, 0, 0), 0, 1e-3);
  const Image skin = runOn("fx_skin_mask 50,0,0", image);
  EXPECT_NEAR(at(skin, 3, 0, 0), 255, 1e-3);
  EXPECT_NEAR(at(skin, 4, 0, 0), 0, 1e-3);
}

// The decorrelation stretch gives the colours equal, uncorrelated spreads
// along the three axes (away from the ends of the range).
TEST(Colors, DecorrelationStretchWhitensTheColours) {
  const Image image = makeImage(16, 16, 3, "u=(x*7+y*13)%16;v=(x*5+y*3)%16;q=(x*3+y*11)%7;\
[110+2*u+v,105+2*u-v*0.5+q,100+2*u+0.2*v-q][c]");
  const Image got = runOn("fx_decorrelation_stretch 100,100", image);
  double mean[3] = {0, 0, 0}, cov[3][3] = {};
  const int n = 256;
  for (int c = 0; c < 3; ++c)
    for (int k = 0; k < n; ++k) mean[c] += got.data[k + n * c] / n;
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b)
      for (int k = 0; k < n; ++k) cov[a][b] += (got.data[k + n * a] - mean[a]) * (got.data[k + n * b] - mean[b]) / n;
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) EXPECT_NEAR(cov[a][b] / cov[0][0], a == b ? 1 : 0, 0.02) << a << "," << b;
}

// Copying the grade of the layer below recovers a colour matrix with offsets
// that made the layer below from the active one.
TEST(Colors, CopyGradeRecoversAColourMatrix) {
  const Image active = makeImage(12, 10, 3, "(x*21+y*37+c*59)%200+20");
  const Image below = run("f \"P=I;M=[0.9,0.1,0,0.05,0.8,0.1,0,0.2,0.7];[M[0]*P[0]+M[1]*P[1]+M[2]*P[2]+5,"
                          "M[3]*P[0]+M[4]*P[1]+M[5]*P[2]+10,M[6]*P[0]+M[7]*P[1]+M[8]*P[2]-3]\"",
                          oneLayer(active)).images[0];
  ImageList two(2);
  two[0] = active;
  two[1] = below;
  const Outcome out = run("_input_layers=2 fx_copy_grade 100,1", two);
  ASSERT_TRUE(out.ok) << out.error;
  expectSame(out.images[0], below, 0.01f, "matrix");
  // Gains and offsets alone cannot mix the channels: not exact then.
  const Outcome gains = run("_input_layers=2 fx_copy_grade 100,0", two);
  ASSERT_TRUE(gains.ok);
  double worst = 0;
  for (unsigned int v = 0; v < below.size(); ++v) worst = std::max(worst, double(std::fabs(gains.images[0].data[v] - below.data[v])));
  EXPECT_GT(worst, 1);
}

// Solarize inverts above the threshold; photo filters with preserved
// luminosity keep it; false colour puts the palette's ends at black and
// white.
TEST(Colors, PointwiseColourFormulas) {
  const Image ramp = makeImage(256, 1, 1, "x");
  const Image solar = runOn("fx_solarize 50,0,0", ramp);
  for (int v = 0; v < 256; ++v) {
    const double u = v / 255.0;
    EXPECT_NEAR(at(solar, v, 0, 0), 255 * (u <= 0.5 ? u : 0.5 * (1 - u) / 0.5), 1e-3) << v;
  }
  const Image image = makeImage(8, 4, 3, "(x*31+y*57+c*90)%256");
  const Image filtered = runOn("fx_photo_filter 2,0,0,0,60,1", image);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) {
      auto Y = [&](const Image &im) {
        return 0.2126 * toLinear(at(im, x, y, 0)) + 0.7152 * toLinear(at(im, x, y, 1)) + 0.0722 * toLinear(at(im, x, y, 2));
      };
      if (std::max({at(filtered, x, y, 0), at(filtered, x, y, 1), at(filtered, x, y, 2)}) < 254.9f) {
        EXPECT_NEAR(Y(filtered), Y(image), 1e-4) << x << "," << y;
      }
    }
  const Image heat = runOn("fx_false_color 0,0,0,100", colours({{0, 0, 0}, {255, 255, 255}}));
  for (int c = 0; c < 3; ++c) {
    EXPECT_NEAR(at(heat, 0, 0, c), 0, 1e-3);
    EXPECT_NEAR(at(heat, 1, 0, c), 255, 1e-3);
  }
}

} // namespace

} // namespace colors_test
