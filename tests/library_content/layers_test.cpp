// The filters of the Layers folder on small layers whose results can be
// worked out by hand: each blend mode from its formula, the statistics of a
// stack, a shift recovered, the measures and outlines of a comparison, masks,
// splits, keys and a seamless paste.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "LibraryTestUtil.h"
#include "plugin/runs/StatusParser.h"

namespace layers_test {

namespace {

using namespace LibraryTest;

// Runs a filter on layers (the first one on top) and gives its outcome.
Outcome runOn(const std::string &commands, const std::vector<Image> &layers) {
  ImageList list(unsigned(layers.size()));
  for (unsigned k = 0; k < list.size; ++k) list[k] = layers[k];
  Outcome out = run(commands, list);
  EXPECT_TRUE(out.ok) << commands << ": " << out.error;
  return out;
}

// A constant RGB layer.
Image rgb(double r, double g, double b, int w = 4, int h = 3) {
  return makeImage(w, h, 3, "[" + std::to_string(r) + "," + std::to_string(g) + "," + std::to_string(b) + "][c]");
}

// Each mode of Blend Layers on a backdrop a (the bottom layer) and a source
// b (the top layer), both opaque and gray, against the mode's formula
// worked out by hand for two pairs of values in 0..1 (scaled by 255).
TEST(LibraryLayers, EachBlendModeFollowsItsFormula) {
  struct Case {
    int mode;
    const char *name;
    double low, high; // a = 0.2, b = 0.7; a = 0.8, b = 0.3
  };
  const Case cases[] = {
    {0, "normal", 0.7, 0.3},
    {1, "multiply", 0.14, 0.24},
    {2, "screen", 0.76, 0.86},
    {3, "add", 0.9, 1.0},
    {4, "difference", 0.5, 0.5},
    {5, "darken only", 0.2, 0.3},
    {6, "lighten only", 0.7, 0.8},
    {7, "overlay", 0.28, 0.72},           // 2ab; 1 - 2(1-a)(1-b)
    {8, "soft light", 0.2992, 0.736},     // a + (2b-1)(D(a)-a), D(0.2) = 0.448; a - (1-2b)a(1-a)
    {9, "hard light", 0.52, 0.48},
    {10, "color dodge", 0.2 / 0.3, 1.0},  // a/(1-b), capped at 1
    {11, "color burn", 0.0, 1 - 0.2 / 0.3},
    {12, "linear light", 0.6, 0.4},       // a + 2b - 1
    {13, "exclusion", 0.62, 0.62},        // a + b - 2ab
    {14, "subtract", 0.0, 0.5},
    {15, "divide", 0.2 / 0.7, 1.0},
    {20, "linear burn", 0.0, 0.1},        // a + b - 1
    {21, "vivid light", 0.2 / 0.6, 1 - 0.2 / 0.6},
    {22, "pin light", 0.4, 0.6},
    {23, "hard mix", 0.0, 1.0},
    {24, "grain extract", 0.0, 1.0},      // a - b + 0.5
    {25, "grain merge", 0.4, 0.6},        // a + b - 0.5
  };
  const double pairs[2][2] = {{0.2, 0.7}, {0.8, 0.3}};
  for (const Case &c : cases)
    for (int p = 0; p < 2; ++p) {
      SCOPED_TRACE(std::string(c.name) + (p ? " (a 0.8, b 0.3)" : " (a 0.2, b 0.7)"));
      const double a = 255 * pairs[p][0], b = 255 * pairs[p][1];
      const Outcome out = runOn("fx_blend_layers " + std::to_string(c.mode) + ",100", {rgb(b, b, b), rgb(a, a, a)});
      ASSERT_EQ(out.images.size, 1u);
      const Image &image = out.images[0];
      ASSERT_EQ(image.spectrum, 4u);
      const double expected = 255 * (p ? c.high : c.low);
      for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(at(image, 1, 1, ch), expected, 0.01) << ch;
      EXPECT_NEAR(at(image, 1, 1, 3), 255, 1e-3);
    }
}

// Hue, saturation, color and luminosity exchange the luminance, saturation
// and hue of two colors: backdrop (0.8, 0.4, 0.2), luminance 0.498 and
// saturation 0.6; source (0.2, 0.6, 0.4), luminance 0.458 and saturation 0.4.
TEST(LibraryLayers, ColorBlendModesExchangeHueSaturationAndLuminance) {
  struct Case {
    int mode;
    const char *name;
    double r, g, b;
  };
  const Case cases[] = {
    // The source's saturation set to 0.6: (0, 0.6, 0.3), luminance 0.387,
    // lifted by 0.111 to the backdrop's luminance.
    {16, "hue", 0.111, 0.711, 0.411},
    // The backdrop's saturation set to 0.4: (0.4, 0.13333, 0), luminance
    // 0.198667, lifted by 0.299333.
    {17, "saturation", 0.699333, 0.432667, 0.299333},
    // The source lifted by 0.04 to the backdrop's luminance.
    {18, "color", 0.24, 0.64, 0.44},
    // The backdrop lowered by 0.04 to the source's luminance.
    {19, "luminosity", 0.76, 0.36, 0.16},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome out =
        runOn("fx_blend_layers " + std::to_string(c.mode) + ",100", {rgb(51, 153, 102), rgb(204, 102, 51)});
    ASSERT_EQ(out.images.size, 1u);
    EXPECT_NEAR(at(out.images[0], 0, 0, 0), 255 * c.r, 0.02);
    EXPECT_NEAR(at(out.images[0], 0, 0, 1), 255 * c.g, 0.02);
    EXPECT_NEAR(at(out.images[0], 0, 0, 2), 255 * c.b, 0.02);
  }
}

// Opacity and transparency weigh the blend: half opacity is halfway between
// backdrop and blend; a transparent backdrop shows the source as it is; a
// transparent source leaves the backdrop; a gray layer over an RGB one takes
// three channels.
TEST(LibraryLayers, BlendWeighsByOpacityAndTransparency) {
  struct Case {
    const char *what;
    std::string arguments;
    Image top, bottom;
    double value, alpha;
  };
  const Case cases[] = {
    {"normal at 50 %", "0,50", rgb(178.5, 178.5, 178.5), rgb(51, 51, 51), 114.75, 255},
    {"multiply over a transparent backdrop", "1,100", rgb(178.5, 178.5, 178.5),
     makeImage(4, 3, 4, "c<3?51:0"), 178.5, 255},
    {"multiply of a transparent source", "1,100", makeImage(4, 3, 4, "c<3?178.5:0"), rgb(51, 51, 51), 51, 255},
    {"screen of gray over RGB", "2,100", makeImage(4, 3, 1, "178.5"), rgb(51, 51, 51), 193.8, 255},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const Outcome out = runOn("fx_blend_layers " + c.arguments, {c.top, c.bottom});
    ASSERT_EQ(out.images.size, 1u);
    ASSERT_EQ(out.images[0].spectrum, 4u);
    for (int ch = 0; ch < 3; ++ch) EXPECT_NEAR(at(out.images[0], 2, 1, ch), c.value, 0.01);
    EXPECT_NEAR(at(out.images[0], 2, 1, 3), c.alpha, 0.01);
  }
}

// Three layers holding 10, 200 and 60: mean 90, median 60, minimum 10,
// maximum 200, standard deviation sqrt(19400 / 3) = 80.4156, range 190. Where
// the third layer is transparent only 10 and 200 count: median 105.
TEST(LibraryLayers, StackGivesEachStatistic) {
  struct Case {
    int statistic;
    double all, two;
  };
  const Case cases[] = {{0, 90, 105}, {1, 60, 105}, {2, 10, 10}, {3, 200, 200}, {4, 80.4156, 95}, {5, 190, 190}};
  const std::vector<Image> layers = {makeImage(6, 2, 3, "10"), makeImage(6, 2, 1, "200"),
                                     makeImage(6, 2, 4, "c<3?60:(x<3?255:0)")};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.statistic);
    const Outcome out = runOn("fx_stack_layers " + std::to_string(c.statistic) + ",1", layers);
    ASSERT_EQ(out.images.size, 1u);
    const Image &image = out.images[0];
    ASSERT_EQ(image.spectrum, 4u);
    EXPECT_NEAR(at(image, 1, 0, 0), c.all, 1e-3);
    EXPECT_NEAR(at(image, 4, 1, 2), c.two, 1e-3);
    EXPECT_NEAR(at(image, 4, 1, 3), 255, 1e-3);
  }
  // A standard deviation amplified past the range is clamped.
  const Outcome out = runOn("fx_stack_layers 4,10", layers);
  EXPECT_NEAR(at(out.images[0], 1, 0, 0), 255, 1e-3);
}

// A layer holding the reference (a smoothed noise) moved by (5, -3) is
// moved back; the pixels uncovered by the move become transparent.
TEST(LibraryLayers, AlignRecoversAShift) {
  const Image noise = makeImage(48, 40, 3, "v=sin(x*12.9898+y*78.233+c)*43758.5453;255*(v-floor(v))");
  const Outcome out = runOn("b 1.5 +shift 5,-3,0,0,0 fx_align_layers 0,0", {noise});
  ASSERT_EQ(out.images.size, 2u);
  const Image &reference = out.images[0], &aligned = out.images[1];
  ASSERT_EQ(aligned.spectrum, 4u);
  for (int y = 3; y < 40; ++y)
    for (int x = 0; x < 43; ++x) {
      ASSERT_NEAR(at(aligned, x, y, 1), at(reference, x, y, 1), 1e-3) << x << "," << y;
      ASSERT_EQ(at(aligned, x, y, 3), 255) << x << "," << y;
    }
  EXPECT_EQ(at(aligned, 45, 20, 3), 0);
  EXPECT_EQ(at(aligned, 20, 1, 3), 0);
}

// The measures go to the panel's text field through the status: equal
// layers are identical; layers of 100 and 110 differ by an MSE of 100, a
// PSNR of 10 log10(65025 / 100) = 28.13 dB, and a similarity of
// (2 * 100 * 110 + 6.5025) / (100^2 + 110^2 + 6.5025) = 0.99548.
TEST(LibraryLayers, CompareMeasuresTheDifference) {
  const Outcome same = runOn("fx_compare_layers 1,24,\"\"", {rgb(100, 100, 100), rgb(100, 100, 100)});
  EXPECT_EQ(parseStatusValues(QString::fromStdString(same.status)),
            QStringList({"1", "24", "PSNR identical, SSIM 1"}));
  ASSERT_EQ(same.images.size, 1u);
  EXPECT_NEAR(at(same.images[0], 2, 1, 0), 255, 1e-3);
  const Outcome apart = runOn("fx_compare_layers 0,24,\"\"", {rgb(100, 100, 100), rgb(110, 110, 110)});
  EXPECT_EQ(parseStatusValues(QString::fromStdString(apart.status)),
            QStringList({"0", "24", "PSNR 28.1 dB, SSIM 0.995"}));
  // A square that changed by 100 is outlined two pixels away from it, with a
  // line two pixels wide: the square covers 8..11, its outline 4..5 and 14..15.
  const Outcome square =
      runOn("fx_compare_layers 0,24,\"\"", {makeImage(20, 16, 3, "x>=8&&x<12&&y>=6&&y<10?200:100"),
                                               rgb(100, 100, 100, 20, 16)});
  ASSERT_EQ(square.images.size, 1u);
  const Image &outlined = square.images[0];
  for (int x : {4, 5, 14, 15}) {
    EXPECT_EQ(at(outlined, x, 7, 0), 255) << x;
    EXPECT_EQ(at(outlined, x, 7, 1), 0) << x;
  }
  EXPECT_EQ(at(outlined, 7, 7, 1), 100);
  EXPECT_EQ(at(outlined, 9, 7, 1), 200);
  EXPECT_EQ(at(outlined, 2, 7, 1), 100);
  // A layer below of another size and kind is stretched and converted.
  const Outcome mixed = runOn("fx_compare_layers 0,24,\"\"", {rgb(100, 100, 100), makeImage(7, 9, 2, "100")});
  EXPECT_EQ(parseStatusValues(QString::fromStdString(mixed.status)).value(2), "PSNR identical, SSIM 1");
}

// The mask's white keeps and its black hides; the active layer's own
// transparency is kept or not.
TEST(LibraryLayers, MaskWithLayerBelowSetsTransparency) {
  const Image active = makeImage(6, 4, 4, "c<3?90:128");
  const Image below = makeImage(6, 4, 1, "x<3?255:0");
  const Outcome keep = runOn("fx_mask_with_below 0,0,1", {active, below});
  ASSERT_EQ(keep.images.size, 1u);
  EXPECT_NEAR(at(keep.images[0], 1, 1, 3), 128, 1e-3);
  EXPECT_NEAR(at(keep.images[0], 4, 1, 3), 0, 1e-3);
  EXPECT_NEAR(at(keep.images[0], 4, 1, 0), 90, 1e-3);
  const Outcome inverted = runOn("fx_mask_with_below 2,0,0", {active, below});
  EXPECT_NEAR(at(inverted.images[0], 1, 1, 3), 0, 1e-3);
  EXPECT_NEAR(at(inverted.images[0], 4, 1, 3), 255, 1e-3);
}

// A vertical split through the middle of a 9-pixel-wide layer: the layer
// below on the left, the active layer on the right, the line on column 4.
TEST(LibraryLayers, BeforeAfterSplitsAtThePoint) {
  const Outcome out =
      runOn("fx_before_after 50,50,0,1,255,0,0", {makeImage(9, 3, 3, "200"), makeImage(9, 3, 3, "20")});
  ASSERT_EQ(out.images.size, 1u);
  const Image &image = out.images[0];
  EXPECT_NEAR(at(image, 2, 1, 1), 20, 1e-3);
  EXPECT_NEAR(at(image, 7, 1, 1), 200, 1e-3);
  EXPECT_NEAR(at(image, 4, 1, 0), 255, 1e-3);
  EXPECT_NEAR(at(image, 4, 1, 1), 0, 1e-3);
}

// Pixels that match the clean plate become transparent, the others stay.
TEST(LibraryLayers, CleanPlateKeysOutTheBackground) {
  const Image plate = makeImage(12, 8, 3, "40+5*c");
  const Image shot = makeImage(12, 8, 3, "x>=6?200:40+5*c");
  const Outcome out = runOn("fx_clean_plate 30,0,0,0", {shot, plate});
  ASSERT_EQ(out.images.size, 1u);
  ASSERT_EQ(out.images[0].spectrum, 4u);
  EXPECT_EQ(at(out.images[0], 2, 3, 3), 0);
  EXPECT_EQ(at(out.images[0], 9, 3, 3), 255);
  EXPECT_EQ(at(out.images[0], 9, 3, 0), 200);
}

// A patch whose difference from the layer below grows linearly across it
// takes that difference wholly: the membrane that meets a linear
// difference at the edge is that plane, so the result equals the layer
// below everywhere. The layer below comes back unchanged.
TEST(LibraryLayers, SeamlessPasteMeetsTheLayerBelow) {
  const Image patch = makeImage(24, 20, 3, "50+2*x+y");
  const Image below = makeImage(24, 20, 3, "120");
  const Outcome out = runOn("fx_seamless_paste 1", {patch, below});
  ASSERT_EQ(out.images.size, 2u);
  for (int y = 0; y < 20; y += 3)
    for (int x = 0; x < 24; x += 3) EXPECT_NEAR(at(out.images[0], x, y, 1), 120, 1.0) << x << "," << y;
  EXPECT_NEAR(at(out.images[1], 5, 5, 0), 120, 1e-6);
}

} // namespace

} // namespace layers_test
