// The filters of the Details folder against values worked out by hand:
// what splits into layers adds up to the layer again, what each size band
// or slope becomes, and where details are found.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "LibraryTestUtil.h"

namespace details_test {

namespace {

using namespace LibraryTest;

Outcome runOn(const std::string &commands, const Image &image) { return run(commands, oneLayer(image)); }

// The deviation of channel 0 over the columns [x0,x1) of an image.
float deviation(const Image &image, int x0, int x1) {
  double sum = 0, squares = 0;
  int n = 0;
  for (int y = 0; y < int(image.height); ++y)
    for (int x = x0; x < x1; ++x, ++n) {
      const double v = at(image, x, y, 0);
      sum += v, squares += v * v;
    }
  return float(std::sqrt(std::max(0.0, squares / n - (sum / n) * (sum / n))));
}

// A photo-like RGBA test layer: smooth shading, fine texture and an edge.
Image texturedLayer() {
  return makeImage(40, 30, 4, "c==3?60+4*y:60+2*x+30*(x>20)+12*sin(x*1.7+c)*cos(y*1.3)");
}

// The layers of frequency separation and of the wavelet decomposition, in
// their Grain merge mode (each adds its value minus 128), add up to the
// layer; each keeps the layer's alpha and says its mode and name.
TEST(DetailsFilters, SeparatedLayersAddUpToTheLayer) {
  struct Case {
    const char *line;
    std::vector<std::string> names;
  } cases[] = {
    {"fx_frequency_separation 3,0,30", {"mode(grainmerge),name(High frequencies)", "name(Low frequencies)"}},
    {"fx_frequency_separation 3,1,30", {"mode(grainmerge),name(High frequencies)", "name(Low frequencies)"}},
    {"fx_wavelet_decompose 3",
     {"mode(grainmerge),name(Details 1 px)", "mode(grainmerge),name(Details 2 px)",
      "mode(grainmerge),name(Details 4 px)", "name(Residual)"}},
  };
  const Image layer = texturedLayer();
  for (const Case &test : cases) {
    SCOPED_TRACE(test.line);
    const Outcome out = runOn(test.line, layer);
    ASSERT_TRUE(out.ok) << out.error;
    ASSERT_EQ(out.images.size, test.names.size());
    EXPECT_EQ(out.names, test.names);
    for (int c = 0; c < 4; ++c)
      for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
          float sum = 0;
          for (unsigned int k = 0; k < out.images.size; ++k) {
            ASSERT_EQ(out.images[k].spectrum, 4u);
            if (c == 3) {
              ASSERT_EQ(at(out.images[k], x, y, 3), at(layer, x, y, 3));
            }
            sum += at(out.images[k], x, y, c) - (k + 1 < out.images.size ? 128 : 0);
          }
          if (c < 3) {
            ASSERT_NEAR(sum, at(layer, x, y, c), 1e-3) << x << "," << y << "," << c;
          }
        }
  }
  // Two layers make four.
  ImageList two(2);
  two[0] = layer;
  two[1] = makeImage(8, 6, 1, "x*y");
  const Outcome out = run("fx_frequency_separation 2,0,30", two);
  ASSERT_TRUE(out.ok) << out.error;
  ASSERT_EQ(out.images.size, 4u);
  EXPECT_EQ(out.images[1].spectrum, 4u);
  EXPECT_EQ(out.images[3].width, 8u);
}

// The detail equalizer scales the bands between Gaussian blurs of
// deviations 0, 1, 2, 4, 8 and 16 pixels: at 0 % everywhere the layer is as
// it was; at -100 % everywhere only the blur of deviation 16 is left.
TEST(DetailsFilters, DetailEqualizerScalesTheBands) {
  const Image layer = makeImage(50, 40, 3, "40+2*x+20*((x+y+c)%5)");
  const Outcome same = runOn("fx_detail_equalizer 0,0,0,0,0,1", layer);
  const Outcome none = runOn("fx_detail_equalizer -100,-100,-100,-100,-100,1", layer);
  const Outcome blurred = runOn("b 16", layer);
  ASSERT_TRUE(same.ok && none.ok && blurred.ok);
  EXPECT_LT(maxDifference(same.images[0], layer), 1e-3f);
  EXPECT_LT(maxDifference(none.images[0], blurred.images[0]), 1e-3f);
}

// Edge-aware enhancement keeps a clean step in its base, so that boosting
// the details makes almost no halo along it (the bilateral base keeps the
// step whole, the guided one most of it), where the unsharp mask at the
// same size and amount overshoots by more than half the step; at 0 % it
// changes nothing.
TEST(DetailsFilters, EnhanceDetailsLeavesStrongEdges) {
  const Image step = makeImage(30, 10, 1, "x<15?60:180");
  struct Case {
    const char *line;
    float halo;
  } cases[] = {{"fx_enhance_details 200,3,20,1,1", 1}, {"fx_enhance_details 200,3,20,0,1", 20},
               {"fx_enhance_details 0,3,20,0,0", 1e-3f}};
  for (const Case &test : cases) {
    SCOPED_TRACE(test.line);
    const Outcome out = runOn(test.line, step);
    ASSERT_TRUE(out.ok) << out.error;
    EXPECT_LT(maxDifference(out.images[0], step), test.halo);
  }
  const Outcome usm = runOn("fx_unsharp_mask 3,2,0", step);
  ASSERT_TRUE(usm.ok);
  EXPECT_GT(maxDifference(usm.images[0], step), 60.0f);
  // Fine texture on a flat ground is boosted: amount 100 % doubles a faint
  // ripple far below the edge protection.
  const Image ripple = makeImage(40, 10, 1, "100+4*((x%2)*2-1)");
  const Outcome boosted = runOn("fx_enhance_details 100,2,30,1,1", ripple);
  ASSERT_TRUE(boosted.ok);
  EXPECT_GT(deviation(boosted.images[0], 5, 35), 1.6 * deviation(ripple, 5, 35));
}

// Local normalisation brings a faint and a strong ripple to about the same
// contrast: the deviations 4 and 40 end near the target 20.
TEST(DetailsFilters, LocalNormalizationEvensOutContrast) {
  const Image ripples = makeImage(120, 20, 1, "x<60?100+4*sin(x*1.3):100+40*sin(x*1.3)");
  const Outcome out = runOn("fx_local_normalize 12,100,20,0.5", ripples);
  ASSERT_TRUE(out.ok) << out.error;
  const float faint = deviation(out.images[0], 10, 50), strong = deviation(out.images[0], 70, 110);
  EXPECT_NEAR(faint, 20, 5);
  EXPECT_NEAR(strong, 20, 5);
  EXPECT_NEAR(deviation(ripples, 10, 50), 4 / std::sqrt(2.0f), 0.5);
}

// Texture removal takes away a fine checker on both sides of a large step
// and keeps the step.
TEST(DetailsFilters, RemoveTextureKeepsStructure) {
  const Image layer = makeImage(60, 30, 1, "(x<30?50:200)+10*((x+y)%2)");
  const Outcome out = runOn("fx_remove_texture 2,25,4", layer);
  ASSERT_TRUE(out.ok) << out.error;
  EXPECT_LT(deviation(out.images[0], 2, 26), 1.0f);
  EXPECT_LT(deviation(out.images[0], 34, 58), 1.0f);
  EXPECT_GT(at(out.images[0], 34, 15, 0) - at(out.images[0], 25, 15, 0), 140);
}

// Focus peaking marks the sharp half of a layer whose other half is
// blurred, in red on RGB and in white on gray.
TEST(DetailsFilters, FocusPeakingMarksTheSharpPart) {
  for (int channels : {1, 3}) {
    SCOPED_TRACE(channels);
    const Outcome layer = run("i 60,30,1," + std::to_string(channels) +
                              ",\"100+60*((x%4<2)!=(y%4<2))\" +b 3 z[1] 0,0,29,29 j[0] [1]");
    ASSERT_TRUE(layer.ok) << layer.error;
    const Outcome out = run("fx_focus_peaking 50,1,255,0,0,0", oneLayer(layer.images[0]));
    ASSERT_TRUE(out.ok) << out.error;
    int left = 0, right = 0;
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 60; ++x) {
        const bool marked = channels == 3 ? at(out.images[0], x, y, 0) == 255 && at(out.images[0], x, y, 1) == 0
                                          : at(out.images[0], x, y, 0) == 255;
        (x < 30 ? left : right) += marked;
      }
    EXPECT_LT(left, 30);
    EXPECT_GT(right, 300);
  }
  // A faint checker on the left and one hard white spot on the right: the
  // checker is marked alike in the whole layer and in its left half alone
  // (as a preview of that part shows it), away from the cut.
  const Outcome layer = run("i 60,30,1,3,\"x<30?100+20*((x%4<2)!=(y%4<2)):"
                            "(x>=45&&x<=47&&y>=14&&y<=16?255:100)\"");
  ASSERT_TRUE(layer.ok) << layer.error;
  const Outcome whole = run("fx_focus_peaking 50,1,255,0,0,0", oneLayer(layer.images[0]));
  const Outcome part = run("z 0,0,29,29 fx_focus_peaking 50,1,255,0,0,0", oneLayer(layer.images[0]));
  ASSERT_TRUE(whole.ok && part.ok) << whole.error << part.error;
  int marked = 0;
  for (int y = 3; y < 27; ++y)
    for (int x = 3; x < 26; ++x) {
      marked += at(part.images[0], x, y, 1) == 0;
      ASSERT_EQ(at(whole.images[0], x, y, 1), at(part.images[0], x, y, 1)) << x << "," << y;
    }
  EXPECT_GT(marked, 100);
}

// The gradient boost steepens the slopes near its detail slope: a ramp of
// slope 1 with the detail slope 1 and 100 % becomes a ramp of slope 2 about
// the same mean; in a preview at half size the same ramp, of slope 2 per
// preview pixel, becomes 4.
TEST(DetailsFilters, GradientBoostSteepensARamp) {
  for (const char *environment : {"", "_preview_zoom=0.5 "}) {
    SCOPED_TRACE(environment);
    const bool half = *environment;
    const Image ramp = makeImage(40, 20, 1, half ? "60+2*x" : "60+x");
    const Outcome out = runOn(std::string(environment) + "fx_gradient_boost 100,1", ramp);
    ASSERT_TRUE(out.ok) << out.error;
    for (int x = 1; x < 40; ++x)
      EXPECT_NEAR(at(out.images[0], x, 7, 0) - at(out.images[0], x - 1, 7, 0), half ? 4 : 2, 1e-2) << x;
    EXPECT_NEAR(at(out.images[0], 0, 0, 0) + at(out.images[0], 39, 0, 0), at(ramp, 0, 0, 0) + at(ramp, 39, 0, 0),
                1e-2);
  }
}


ImageList activeOver(const Image &active, const Image &below) {
  ImageList layers(2);
  layers[0] = active;
  layers[1] = below;
  return layers;
}

// Detail transfer: at 0 % the active layer comes back as it was; at 100 %
// a blurred copy of a textured layer over that layer gets its texture back.
TEST(DetailsFilters, DetailsComeFromTheLayerBelow) {
  const Image sharp = makeImage(40, 30, 3, "100+40*((x+y)%2)+c");
  const Outcome blurred = runOn("b 2", sharp);
  ASSERT_TRUE(blurred.ok);
  const Outcome none = run("_input_layers=3 fx_transfer_details 0,3,20", activeOver(blurred.images[0], sharp));
  ASSERT_TRUE(none.ok) << none.error;
  ASSERT_EQ(none.images.size, 1u);
  EXPECT_LT(maxDifference(none.images[0], blurred.images[0]), 1e-3f);
  const Outcome full = run("_input_layers=3 fx_transfer_details 100,3,60", activeOver(blurred.images[0], sharp));
  ASSERT_TRUE(full.ok) << full.error;
  EXPECT_GT(deviation(full.images[0], 5, 35), 0.7 * deviation(sharp, 5, 35));
  EXPECT_LT(deviation(blurred.images[0], 5, 35), 0.2 * deviation(sharp, 5, 35));
}

// Focus stacking of two layers, each sharp on one half: the result is
// sharp on both halves.
TEST(DetailsFilters, FocusStackTakesTheSharpParts) {
  const Image sharp = makeImage(60, 30, 1, "100+60*((x%4<2)!=(y%4<2))");
  const Outcome layers = run("+b[0] 3 +f[0] \"x<30?i:i(#1,x,y,z,c)\" +f[0] \"x>=30?i:i(#1,x,y,z,c)\" k[2,3]",
                             oneLayer(sharp));
  ASSERT_TRUE(layers.ok) << layers.error;
  const Outcome out = run("_input_layers=5 fx_focus_stack 1,6", layers.images);
  ASSERT_TRUE(out.ok) << out.error;
  ASSERT_EQ(out.images.size, 1u);
  EXPECT_GT(deviation(out.images[0], 5, 25), 0.8 * deviation(sharp, 5, 25));
  EXPECT_GT(deviation(out.images[0], 35, 55), 0.8 * deviation(sharp, 35, 55));
}


// Depth from focus: of two layers, the first sharp on the left and the
// second on the right, the depth is dark on the left and bright on the
// right.
TEST(DetailsFilters, DepthFromFocusFindsTheSharpLayer) {
  const Image sharp = makeImage(60, 30, 1, "100+60*((x%4<2)!=(y%4<2))");
  const Outcome layers = run("+b[0] 3 +f[0] \"x<30?i:i(#1,x,y,z,c)\" +f[0] \"x>=30?i:i(#1,x,y,z,c)\" k[2,3]",
                             oneLayer(sharp));
  ASSERT_TRUE(layers.ok) << layers.error;
  const Outcome out = run("_input_layers=5 fx_depth_from_focus 1,0,6", layers.images);
  ASSERT_TRUE(out.ok) << out.error;
  ASSERT_EQ(out.images.size, 1u);
  EXPECT_LT(at(out.images[0], 10, 15, 0), 30);
  EXPECT_GT(at(out.images[0], 50, 15, 0), 225);
}

} // namespace

} // namespace details_test
