// The colour-space conversions of the command library (rgb2hsv, hsv2rgb, ...)
// against the textbook formulas written out here independently, against
// published values of the primaries, and in round trips; gray layers, alpha
// and wrong channel counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "LibraryTestUtil.h"

namespace color_spaces_test {

namespace {

using namespace LibraryTest;
using Colour = std::array<double, 4>;

// A w x 1 image whose pixel k holds colours[k] in its first `channels` channels.
Image row(const std::vector<Colour> &colours, int channels) {
  Image image(unsigned(colours.size()), 1, 1, unsigned(channels));
  for (std::size_t k = 0; k < colours.size(); ++k)
    for (int c = 0; c < channels; ++c) image.data[k + colours.size() * c] = float(colours[k][c]);
  return image;
}

Image runOn(const std::string &command, const Image &image) {
  const Outcome out = run(command, oneLayer(image));
  EXPECT_TRUE(out.ok) << command << ": " << out.error;
  return out.ok && out.images.size == 1 ? out.images[0] : Image();
}

// Hue in degrees of r, g, b in 0..1, by the sector of the largest component.
double hueOf(double r, double g, double b) {
  const double mx = std::max({r, g, b}), mn = std::min({r, g, b}), d = mx - mn;
  if (d == 0) return 0;
  double h;
  if (mx == r) h = std::fmod((g - b) / d, 6.0);
  else if (mx == g) h = (b - r) / d + 2;
  else h = (r - g) / d + 4;
  h *= 60;
  return h < 0 ? h + 360 : h;
}

Colour hsv(double R, double G, double B) {
  const double r = R / 255, g = G / 255, b = B / 255, mx = std::max({r, g, b}), mn = std::min({r, g, b});
  return {hueOf(r, g, b), mx == 0 ? 0 : (mx - mn) / mx, mx, 0};
}

Colour hsl(double R, double G, double B) {
  const double r = R / 255, g = G / 255, b = B / 255, mx = std::max({r, g, b}), mn = std::min({r, g, b});
  const double l = (mx + mn) / 2;
  return {hueOf(r, g, b), mx == mn ? 0 : (mx - mn) / (l < 0.5 ? mx + mn : 2 - mx - mn), l, 0};
}

// CIE L*a*b* of sRGB, D65 white (0.95047, 1, 1.08883).
Colour lab(double R, double G, double B) {
  auto linear = [](double v) {
    v /= 255;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  const double r = linear(R), g = linear(G), b = linear(B);
  const double X = 0.4124564 * r + 0.3575761 * g + 0.1804375 * b;
  const double Y = 0.2126729 * r + 0.7151522 * g + 0.0721750 * b;
  const double Z = 0.0193339 * r + 0.1191920 * g + 0.9503041 * b;
  const double e = 216.0 / 24389, k = 24389.0 / 27;
  auto f = [&](double t) { return t > e ? std::cbrt(t) : (k * t + 16) / 116; };
  const double fx = f(X / 0.95047), fy = f(Y), fz = f(Z / 1.08883);
  return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz), 0};
}

Colour lch(double R, double G, double B) {
  const Colour l = lab(R, G, B);
  double h = std::atan2(l[2], l[1]) * 180 / M_PI;
  return {l[0], std::hypot(l[1], l[2]), h < 0 ? h + 360 : h, 0};
}

Colour ycbcr(double R, double G, double B) {
  return {0.299 * R + 0.587 * G + 0.114 * B, 128 - 0.168736 * R - 0.331264 * G + 0.5 * B,
          128 + 0.5 * R - 0.418688 * G - 0.081312 * B, 0};
}

Colour cmyk(double R, double G, double B) {
  const double k = 1 - std::max({R, G, B}) / 255;
  if (k == 1) return {0, 0, 0, 1};
  return {(1 - R / 255 - k) / (1 - k), (1 - G / 255 - k) / (1 - k), (1 - B / 255 - k) / (1 - k), k};
}

// Colours that visit every sector of the hue circle, grays, the corners of
// the cube and values near them.
std::vector<Colour> sampleColours() {
  std::vector<Colour> colours;
  const double levels[] = {0, 1, 37, 128, 200, 254, 255};
  for (double r : levels)
    for (double g : levels)
      for (double b : levels) colours.push_back({r, g, b, 0});
  return colours;
}

struct Space {
  const char *name;
  int channels;
  Colour (*reference)(double, double, double);
  double tolerance;
  bool hue; // channel 0 (HSV, HSL) or 2 (LCh) is a hue, compared on the circle
};

const Space spaces[] = {
  {"hsv", 3, hsv, 1e-5, true}, {"hsl", 3, hsl, 1e-5, true}, {"lab", 3, lab, 2e-3, false},
  {"lch", 3, lch, 2e-3, true}, {"ycbcr", 3, ycbcr, 2e-3, false}, {"cmyk", 4, cmyk, 1e-5, false},
};

// The hue of an LCh colour is meaningless at zero chroma.
bool hueChannel(const Space &space, int c, const Colour &want) {
  if (!space.hue) return false;
  if (std::string(space.name) == "lch") return c == 2 && want[1] > 1e-3;
  return c == 0;
}

TEST(ColorSpaces, ForwardConversionsMatchTheTextbookFormulas) {
  const std::vector<Colour> colours = sampleColours();
  for (const Space &space : spaces) {
    const Image got = runOn(std::string("rgb2") + space.name, row(colours, 3));
    ASSERT_EQ(got.spectrum, unsigned(space.channels)) << space.name;
    for (std::size_t k = 0; k < colours.size(); ++k) {
      const Colour want = space.reference(colours[k][0], colours[k][1], colours[k][2]);
      for (int c = 0; c < space.channels; ++c) {
        const double v = got.data[k + colours.size() * c];
        SCOPED_TRACE(std::string(space.name) + " of " + std::to_string(colours[k][0]) + "," +
                     std::to_string(colours[k][1]) + "," + std::to_string(colours[k][2]) + " channel " +
                     std::to_string(c));
        if (hueChannel(space, c, want)) {
          const double d = std::fabs(v - want[c]);
          EXPECT_LT(std::min(d, 360 - d), space.tolerance * 100);
          EXPECT_GE(v, 0);
          EXPECT_LT(v, 360);
        } else if (!(std::string(space.name) == "lch" && c == 2)) {
          EXPECT_NEAR(v, want[c], space.tolerance * std::max(1.0, std::fabs(want[c])));
        }
      }
    }
  }
}

// Values known from the definitions: the primaries and the neutrals.
TEST(ColorSpaces, KnownValues) {
  struct Case {
    const char *command;
    Colour rgb, want;
    double tolerance;
  };
  const Case cases[] = {
    {"rgb2hsv", {255, 0, 0}, {0, 1, 1}, 1e-6},
    {"rgb2hsv", {0, 0, 255}, {240, 1, 1}, 1e-4},
    {"rgb2hsv", {51, 102, 153}, {210, 2.0 / 3, 0.6}, 1e-4},
    {"rgb2hsl", {255, 0, 0}, {0, 1, 0.5}, 1e-6},
    {"rgb2hsl", {0, 255, 255}, {180, 1, 0.5}, 1e-4},
    {"rgb2hsl", {128, 128, 128}, {0, 0, 128.0 / 255}, 1e-6},
    // Published CIE L*a*b* (D65) of the sRGB primaries and of white.
    {"rgb2lab", {255, 0, 0}, {53.2408, 80.0925, 67.2032}, 2e-3},
    {"rgb2lab", {0, 255, 0}, {87.7347, -86.1827, 83.1793}, 2e-3},
    {"rgb2lab", {0, 0, 255}, {32.2970, 79.1875, -107.8602}, 2e-3},
    {"rgb2lab", {255, 255, 255}, {100, 0, 0}, 2e-3},
    {"rgb2lab", {0, 0, 0}, {0, 0, 0}, 1e-6},
    {"rgb2lch", {255, 0, 0}, {53.2408, 104.5518, 39.9990}, 2e-3},
    {"rgb2ycbcr", {255, 0, 0}, {76.245, 84.972, 255.5}, 2e-3},
    {"rgb2ycbcr", {128, 128, 128}, {128, 128, 128}, 1e-4},
    {"rgb2cmyk", {255, 0, 0}, {0, 1, 1, 0}, 1e-6},
    {"rgb2cmyk", {51, 102, 153}, {2.0 / 3, 1.0 / 3, 0, 0.4}, 1e-5},
    {"rgb2cmyk", {0, 0, 0}, {0, 0, 0, 1}, 1e-6},
  };
  for (const Case &item : cases) {
    const Image got = runOn(item.command, row({item.rgb}, 3));
    ASSERT_FALSE(got.is_empty()) << item.command;
    for (unsigned int c = 0; c < got.spectrum; ++c)
      EXPECT_NEAR(got.data[c], item.want[c], item.tolerance * std::max(1.0, std::fabs(item.want[c])))
        << item.command << " channel " << c << " of " << item.rgb[0] << "," << item.rgb[1] << "," << item.rgb[2];
  }
}

// rgb2X then X2rgb gives the colours back, and the alpha of an RGBA layer
// rides along unchanged; a gray layer is R=G=B and keeps its alpha too.
TEST(ColorSpaces, RoundTripsKeepColourAndAlpha) {
  std::vector<Colour> colours = sampleColours();
  for (std::size_t k = 0; k < colours.size(); ++k) colours[k][3] = double((k * 37) % 256);
  const Image rgba = row(colours, 4);
  for (const Space &space : spaces) {
    const std::string there = std::string("rgb2") + space.name, back = std::string(space.name) + "2rgb";
    const Image converted = runOn(there, rgba);
    ASSERT_EQ(converted.spectrum, unsigned(space.channels + 1)) << there;
    const Image got = runOn(there + " " + back, rgba);
    ASSERT_EQ(got.spectrum, 4u) << back;
    for (std::size_t v = 0; v < rgba.size(); ++v)
      ASSERT_NEAR(got.data[v], rgba.data[v], 2e-3) << space.name << ", value " << v;
    // A gray layer with alpha: three equal colour channels come back.
    Image grayAlpha(5, 1, 1, 2);
    for (int x = 0; x < 5; ++x) {
      grayAlpha.data[x] = float(x * 63.75);
      grayAlpha.data[5 + x] = float(255 - x * 50);
    }
    const Image fromGray = runOn(there + " " + back, grayAlpha);
    ASSERT_EQ(fromGray.spectrum, 4u) << space.name;
    for (int x = 0; x < 5; ++x) {
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(at(fromGray, x, 0, c), x * 63.75, 2e-3) << space.name;
      EXPECT_EQ(at(fromGray, x, 0, 3), 255 - x * 50) << space.name;
    }
  }
}

// The inverse conversions map any channel values into 0..255 (a colour
// outside the gamut is clamped) and take hues on the circle.
TEST(ColorSpaces, InverseConversionsStayInRange) {
  struct Case {
    const char *command;
    Colour in, want; // want[0] < 0: only the range is checked
  };
  const Case cases[] = {
    {"hsv2rgb", {-120, 1, 1}, {0, 0, 255}},        // -120 degrees is 240
    {"hsv2rgb", {480, 1, 1}, {0, 255, 0}},         // 480 degrees is 120
    {"hsl2rgb", {60, 2, 0.5}, {255, 255, 0}},      // saturation above 1 is 1
    {"lab2rgb", {50, 200, -200}, {-1, 0, 0}},      // far outside the gamut
    {"lab2rgb", {150, 0, 0}, {255, 255, 255}},
    {"lch2rgb", {60, -10, 30}, {-1, 0, 0}},        // a negative chroma is gray
    {"ycbcr2rgb", {255, 0, 255}, {-1, 0, 0}},
    {"cmyk2rgb", {0.5, 0, 0, 0.5}, {63.75, 127.5, 127.5}},
    {"cmyk2rgb", {2, -1, 0, 0}, {0, 255, 255}},
  };
  for (const Case &item : cases) {
    const int channels = std::string(item.command) == "cmyk2rgb" ? 4 : 3;
    const Image got = runOn(item.command, row({item.in}, channels));
    ASSERT_EQ(got.spectrum, 3u) << item.command;
    for (int c = 0; c < 3; ++c) {
      EXPECT_GE(got.data[c], 0) << item.command;
      EXPECT_LE(got.data[c], 255) << item.command;
      if (item.want[0] >= 0) {
        EXPECT_NEAR(got.data[c], item.want[c], 1e-3) << item.command << " channel " << c;
      }
    }
  }
  const Image gray = runOn("lch2rgb", row({{60, -10, 30, 0}}, 3));
  EXPECT_NEAR(gray.data[0], gray.data[1], 1e-3);
  EXPECT_NEAR(gray.data[1], gray.data[2], 1e-3);
}

// A layer that does not have the channels of the space is refused with a
// message that says what is expected.
TEST(ColorSpaces, WrongChannelCountsAreRefused) {
  const char *commands[] = {"hsv2rgb", "hsl2rgb", "lab2rgb", "lch2rgb", "ycbcr2rgb", "cmyk2rgb"};
  for (const char *command : commands) {
    const bool cmyk = std::string(command) == "cmyk2rgb";
    for (int channels : {1, 2, cmyk ? 3 : 5}) {
      const Outcome out = run(command, oneLayer(makeImage(3, 2, channels, "x")));
      EXPECT_FALSE(out.ok) << command << " on " << channels;
      EXPECT_NE(out.error.find(std::string(command) + ": the layer has " + std::to_string(channels) + " channels"),
                std::string::npos)
        << out.error;
    }
  }
  const Outcome wide = run("rgb2lab", oneLayer(makeImage(3, 2, 6, "x")));
  EXPECT_FALSE(wide.ok);
  EXPECT_NE(wide.error.find("rgb2lab: the layer has 6 channels"), std::string::npos) << wide.error;
}

// _cs_in_space runs a step in a space and brings the layer back to its own
// kind: a step that does nothing gives the layer back (gray stays gray), and
// a step on one channel changes what it should.
TEST(ColorSpaces, WorkingInASpaceReturnsTheLayersKind) {
  for (int channels = 1; channels <= 4; ++channels) {
    const ImageList input = layoutImage(channels);
    for (const char *space : {"hsv", "hsl", "lab", "lch", "ycbcr", "cmyk"}) {
      const Outcome out = run(std::string("_cs_in_space ") + space + ",\"\"", input);
      ASSERT_TRUE(out.ok) << out.error;
      ASSERT_EQ(out.images[0].spectrum, unsigned(channels)) << space;
      for (std::size_t v = 0; v < input[0].size(); ++v)
        ASSERT_NEAR(out.images[0].data[v], input[0].data[v], 2e-3) << space << " on " << channels << ", value " << v;
    }
  }
  // Setting V to 1 in HSV: every colour becomes as bright as it can be.
  const Image got = runOn("_cs_in_space hsv,\"f[0] \\\"c==2?1:i\\\"\"", row({{51, 102, 153, 0}, {0, 0, 0, 0}}, 3));
  const double want[2][3] = {{85, 170, 255}, {255, 255, 255}};
  for (int k = 0; k < 2; ++k)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(at(got, k, 0, c), want[k][c], 1e-3) << k << "," << c;
}

} // namespace

} // namespace color_spaces_test
