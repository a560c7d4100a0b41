// The new filters of the Enhance folder against values worked out by hand:
// what a denoiser keeps and removes, what a deblocking, deinterlacing or
// debanding makes of a known defect, and which pixels must stay exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "LibraryTestUtil.h"

namespace enhance_test {

namespace {

using namespace LibraryTest;

Outcome runOn(const std::string &commands, const Image &image) { return run(commands, oneLayer(image)); }

double mean(const Image &image) {
  double sum = 0;
  for (unsigned int k = 0; k < image.size(); ++k) sum += image.data[k];
  return sum / image.size();
}

// The root mean square difference over the pixels at least `border` away
// from the edges.
double rms(const Image &a, const Image &b, int border) {
  double sum = 0;
  int n = 0;
  for (int c = 0; c < int(a.spectrum); ++c)
    for (int y = border; y < int(a.height) - border; ++y)
      for (int x = border; x < int(a.width) - border; ++x, ++n) {
        const double d = at(a, x, y, c) - at(b, x, y, c);
        sum += d * d;
      }
  return std::sqrt(sum / n);
}

// A smooth layer, the same with a Gaussian noise of deviation 10 (fixed
// seed), and what each denoiser makes of it: the error to the smooth layer
// falls by at least the factor given; the total variation denoiser keeps
// the mean exactly (its divergence sums to zero); at strength 0 the wavelet
// shrinkage gives the layer back.
TEST(EnhanceFilters, DenoisersRemoveNoise) {
  const Image clean = makeImage(64, 48, 3, "100+50*sin(x/9+c)*cos(y/7)");
  const Outcome noisy = runOn("srand 5 noise 10,0", clean);
  ASSERT_TRUE(noisy.ok);
  const double before = rms(noisy.images[0], clean, 3);
  EXPECT_NEAR(before, 10, 1);
  struct Case {
    const char *line;
    double factor;
  } cases[] = {
    {"fx_reduce_noise 10,0,60,4", 1.8}, {"fx_wavelet_denoise 1.5,0,0", 1.8}, {"fx_wavelet_denoise 1.5,0,1", 1.8},
    {"fx_tv_denoise 15,40", 1.8},     {"fx_adaptive_wiener 10,4", 1.5},
  };
  for (const Case &test : cases) {
    SCOPED_TRACE(test.line);
    const Outcome out = runOn(test.line, noisy.images[0]);
    ASSERT_TRUE(out.ok) << out.error;
    EXPECT_LT(rms(out.images[0], clean, 3), before / test.factor);
  }
  const Outcome tv = runOn("fx_tv_denoise 15,40", noisy.images[0]);
  ASSERT_TRUE(tv.ok);
  // The noisy values stay within 0..255, so that the filters' clamping
  // plays no part.
  EXPECT_NEAR(mean(tv.images[0]), mean(noisy.images[0]), 0.05);
  const Outcome same = runOn("fx_wavelet_denoise 0,0,1", noisy.images[0]);
  ASSERT_TRUE(same.ok);
  EXPECT_LT(maxDifference(same.images[0], noisy.images[0]), 1e-3f);
}

// Salt-and-pepper noise on a smooth ramp: the adaptive median replaces
// the impulses by values of their neighbourhood and leaves every other
// pixel exactly as it was.
TEST(EnhanceFilters, HotPixelsGoOtherPixelsStay) {
  const Image ramp = makeImage(40, 30, 1, "60+2*x+y");
  Image spoilt = ramp;
  int spoiltCount = 0;
  for (int y = 1; y < 30; y += 4)
    for (int x = (y * 7) % 5; x < 40; x += 6, ++spoiltCount)
      spoilt.data[x + 40 * y] = (x + y) % 2 ? 255 : 0;
  const Outcome out = runOn("fx_remove_impulses 7,20", spoilt);
  ASSERT_TRUE(out.ok) << out.error;
  int unchanged = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      const float got = at(out.images[0], x, y, 0), was = at(spoilt, x, y, 0), truth = at(ramp, x, y, 0);
      if (was == truth) {
        ASSERT_EQ(got, truth) << x << "," << y;
        ++unchanged;
      } else {
        EXPECT_NEAR(got, truth, 6) << x << "," << y;
      }
    }
  EXPECT_EQ(unchanged, 40 * 30 - spoiltCount);
}

// Blocks of 8x8 pixels, flat, 6 apart from their neighbours (below the
// block threshold 12), and one edge of 100 between blocks: the small steps
// spread out (no jump between neighbours above a third of them is left),
// the edge stays whole. Without any block step nothing changes.
TEST(EnhanceFilters, DeblockingSpreadsSmallBlockSteps) {
  const Image blocks = makeImage(48, 32, 1, "60+6*floor(x/8)+6*floor(y/8)+100*(x>=24)");
  const Outcome out = runOn("fx_jpeg_artefacts 12,0,0,0", blocks);
  ASSERT_TRUE(out.ok) << out.error;
  float largest = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 1; x < 48; ++x)
      if (x != 24) largest = std::max(largest, std::abs(at(out.images[0], x, y, 0) - at(out.images[0], x - 1, y, 0)));
  EXPECT_LT(largest, 2.5);
  for (int y = 0; y < 32; ++y) EXPECT_NEAR(at(out.images[0], 24, y, 0) - at(out.images[0], 23, y, 0), 106, 1) << y;
  // The grid offset matters: the same blocks shifted by 3 columns (one
  // block level, 6, higher) are treated with the offset 3 as without a
  // shift.
  const Image shifted = makeImage(48, 32, 1, "60+6*floor((x+5)/8)+6*floor(y/8)");
  const Image unshifted = makeImage(48, 32, 1, "60+6*floor(x/8)+6*floor(y/8)");
  const Outcome a = runOn("fx_jpeg_artefacts 12,0,3,0", shifted);
  const Outcome b = runOn("fx_jpeg_artefacts 12,0,0,0", unshifted);
  ASSERT_TRUE(a.ok && b.ok);
  for (int y = 0; y < 32; ++y)
    for (int x = 8; x < 40; ++x) ASSERT_NEAR(at(a.images[0], x, y, 0), at(b.images[0], x - 3, y, 0) + 6, 1e-3) << x;
  // Small steps next to black and white, whose slopes push the spread
  // step past the ends of the range: the values stay within 0..255.
  for (const char *nearEnd : {"(x%8==6)*8+(x%8==7)*4", "x%8==0?249:255"}) {
    SCOPED_TRACE(nearEnd);
    const Outcome edge = runOn("fx_jpeg_artefacts 12,40,0,0", makeImage(16, 4, 1, nearEnd));
    ASSERT_TRUE(edge.ok) << edge.error;
    const Image &got = edge.images[0];
    EXPECT_GE(*std::min_element(got.data, got.data + got.size()), 0);
    EXPECT_LE(*std::max_element(got.data, got.data + got.size()), 255);
  }
}

// A step with a one-pixel dark rim on its dark side and a bright one on its
// bright side (an over-sharpened edge): both rims go back to their sides.
TEST(EnhanceFilters, HalosAreCutBack) {
  const Image halo = makeImage(12, 6, 1, "x<5?50:x==5?30:x==6?180:150");
  const Outcome out = runOn("fx_remove_halos 2,100", halo);
  ASSERT_TRUE(out.ok) << out.error;
  const float row[] = {50, 50, 50, 50, 50, 50, 150, 150, 150, 150, 150, 150};
  for (int x = 0; x < 12; ++x) EXPECT_FLOAT_EQ(at(out.images[0], x, 3, 0), row[x]) << x;
}

// Interlaced: the even lines of a vertical ramp are kept and the odd ones
// spoilt. The mean of the lines around and the interpolation along edges
// give the ramp back; repeating gives the line above; blending gives
// (above + 2 line + below)/4.
TEST(EnhanceFilters, DeinterlaceRebuildsTheOtherField) {
  const Image combed = makeImage(20, 12, 3, "y%2?(x%3)*80:30+10*y+c");
  struct Case {
    const char *line;
    const char *expected;
  } cases[] = {
    {"fx_deinterlace 0,1", "y==11?30+10*10+c:30+10*y+c"},
    {"fx_deinterlace 0,2", "y==11?30+10*10+c:30+10*y+c"},
    {"fx_deinterlace 0,0", "30+10*(y-y%2)+c"},
  };
  for (const Case &test : cases) {
    SCOPED_TRACE(test.line);
    const Outcome out = runOn(test.line, combed);
    ASSERT_TRUE(out.ok) << out.error;
    EXPECT_LT(maxDifference(out.images[0], makeImage(20, 12, 3, test.expected)), 1e-3f);
  }
  const Outcome blend = runOn("fx_deinterlace 0,3", combed);
  ASSERT_TRUE(blend.ok);
  for (int c = 0; c < 3; ++c)
    EXPECT_FLOAT_EQ(at(blend.images[0], 4, 6, c),
                    (at(combed, 4, 5, c) + 2 * at(combed, 4, 6, c) + at(combed, 4, 7, c)) / 4);
}

// A gradient stored with steps of 2 levels every 6 pixels becomes smooth:
// within a level of the straight ramp away from the borders; an edge of 100
// in it stays; the dither stays within its amplitude.
TEST(EnhanceFilters, BandsBecomeSmooth) {
  const Image banded = makeImage(120, 20, 1, "40+2*floor(x/6)+(x>=60)*100");
  const Outcome out = runOn("fx_reduce_banding 12,3,0", banded);
  ASSERT_TRUE(out.ok) << out.error;
  for (int x = 10; x < 40; ++x) EXPECT_NEAR(at(out.images[0], x, 10, 0), 40 + (x - 2.5) / 3, 1.0) << x;
  EXPECT_GT(at(out.images[0], 60, 10, 0) - at(out.images[0], 59, 10, 0), 95);
  const Outcome dithered = runOn("fx_reduce_banding 12,3,1", banded);
  ASSERT_TRUE(dithered.ok);
  EXPECT_LE(maxDifference(dithered.images[0], out.images[0]), 1.0f);
  EXPECT_GT(maxDifference(dithered.images[0], out.images[0]), 0.2f);
}

// Skin smoothing on skin tones only leaves a noisy blue layer exactly as it
// is and takes most of the noise (deviation 8.5) away from a skin-coloured
// one; a gray layer is smoothed everywhere.
TEST(EnhanceFilters, SkinSmoothingKeepsToSkin) {
  const char *noise = "+6*((x*7+y*13)%5-2)";
  const Image blue = makeImage(40, 30, 3, std::string("[40,60,200][c]") + noise);
  const Image skin = makeImage(40, 30, 3, std::string("[220,170,140][c]") + noise);
  const Image gray = makeImage(40, 30, 1, std::string("150") + noise);
  const Outcome b = runOn("fx_skin_smoothing 100,4,0,1", blue);
  const Outcome s = runOn("fx_skin_smoothing 100,4,0,1", skin);
  const Outcome g = runOn("fx_skin_smoothing 100,4,0,1", gray);
  ASSERT_TRUE(b.ok && s.ok && g.ok);
  EXPECT_EQ(maxDifference(b.images[0], blue), 0);
  EXPECT_NEAR(rms(skin, makeImage(40, 30, 3, "[220,170,140][c]"), 4), 8.5, 0.1);
  EXPECT_LT(rms(s.images[0], makeImage(40, 30, 3, "[220,170,140][c]"), 4), 8.5 / 3);
  EXPECT_LT(rms(g.images[0], makeImage(40, 30, 1, "150"), 4), 8.5 / 3);
}

// Anti-aliasing gives a stair-stepped edge intermediate values and leaves
// the flat parts away from it exactly as they are.
TEST(EnhanceFilters, AntiAliasSmoothsStairs) {
  const Image stairs = makeImage(40, 40, 1, "x>floor(y/3)*2+10?220:20");
  const Outcome out = runOn("fx_antialias 2,30", stairs);
  ASSERT_TRUE(out.ok) << out.error;
  int between = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      const float v = at(out.images[0], x, y, 0);
      between += v > 30 && v < 210;
      const int edge = y / 3 * 2 + 10;
      if (std::abs(x - edge) > 6) {
        ASSERT_EQ(v, at(stairs, x, y, 0)) << x << "," << y;
      }
    }
  EXPECT_GT(between, 20);
}

// A texture lit by a light falling from 100 % on the right to 40 % on the
// left: after evening out, the mean of the left and right thirds differ by
// less than 10 % (against 40 % before).
TEST(EnhanceFilters, LightingIsEvenedOut) {
  const Image lit = makeImage(90, 60, 3, "(120+40*((x+y)%3-1)+c)*(0.4+0.6*x/89)");
  const Outcome out = runOn("fx_even_lighting 8,100,0", lit);
  ASSERT_TRUE(out.ok) << out.error;
  auto third = [](const Image &image, int k) {
    double sum = 0;
    for (int y = 0; y < 60; ++y)
      for (int x = 30 * k; x < 30 * (k + 1); ++x) sum += at(image, x, y, 1);
    return sum / 1800;
  };
  EXPECT_LT(third(lit, 0) / third(lit, 2), 0.65);
  EXPECT_NEAR(third(out.images[0], 0) / third(out.images[0], 2), 1, 0.1);
}

// A page of shaded gray paper (150 to 220) with a dark stroke, a block of
// 9 dark pixels and single dark specks: the paper becomes white, the stroke
// and the block stay dark, the specks go.
TEST(EnhanceFilters, ScannedPageIsCleaned) {
  const Image page = makeImage(80, 60, 1,
                               "y>=20&&y<23&&x>=10&&x<70?40:x>=40&&x<43&&y>=40&&y<43?40:"
                               "(x%17==5&&y%13==7)?60:150+70*x/79");
  const Outcome out = runOn("fx_clean_scan 100,30,6,4", page);
  ASSERT_TRUE(out.ok) << out.error;
  EXPECT_LT(at(out.images[0], 30, 21, 0), 100);
  EXPECT_LT(at(out.images[0], 41, 41, 0), 100);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 80; ++x) {
      const bool ink = (y >= 20 && y < 23 && x >= 10 && x < 70) || (x >= 40 && x < 43 && y >= 40 && y < 43);
      if (!ink && (std::abs(y - 21) > 8 || x < 2 || x > 77)) {
        ASSERT_GE(at(out.images[0], x, y, 0), 245) << x << "," << y;
      }
    }
}

// Rows offset by a known amount on a smooth layer: after stripe removal the
// error falls to a fifth; columns likewise with the other choice.
TEST(EnhanceFilters, StripesAreRemoved) {
  for (int vertical : {0, 1}) {
    SCOPED_TRACE(vertical);
    const std::string t = vertical ? "x" : "y";
    const Image smooth = makeImage(60, 50, 3, "100+40*sin(x/11)*cos(y/13)+c");
    const Image striped = makeImage(60, 50, 3, "100+40*sin(x/11)*cos(y/13)+c+5*((" + t + "*7)%3-1)");
    const Outcome out = runOn("fx_remove_stripes " + std::to_string(vertical) + ",10,100", striped);
    ASSERT_TRUE(out.ok) << out.error;
    EXPECT_LT(rms(out.images[0], smooth, 3), rms(striped, smooth, 3) / 5);
  }
}

// Colours realigned to edges: a gray layer is left as it is; a colour
// blurred across a luminance step (as by a chroma subsampling) is brought
// back toward the step, halving the error.
TEST(EnhanceFilters, ColorsFollowTheEdges) {
  const Image gray = makeImage(30, 20, 2, "c?200:(x*9)%256");
  const Outcome g = runOn("fx_colors_to_edges 4,100", gray);
  ASSERT_TRUE(g.ok);
  EXPECT_EQ(maxDifference(g.images[0], gray), 0);
  const Image sharp = makeImage(40, 10, 3, "x<20?[60,60,160][c]:[220,200,120][c]");
  const Outcome blurred = run("+b[0] 1 rgb2ycbcr[0,1] s[0,1] c k[0,4,5] a c ycbcr2rgb", oneLayer(sharp));
  ASSERT_TRUE(blurred.ok) << blurred.error;
  const Outcome out = runOn("fx_colors_to_edges 8,100", blurred.images[0]);
  ASSERT_TRUE(out.ok) << out.error;
  EXPECT_LT(rms(out.images[0], sharp, 0), rms(blurred.images[0], sharp, 0) / 2);
}


// Exposure fusion (in the Tone folder): layers that are all the same give
// that layer back (the pyramid of each layer adds up to it and the weights
// to 1); a dark and a bright shot of a scene give values between them,
// nearer the middle. The fused result replaces the first layer.
TEST(EnhanceFilters, ExposuresAreFused) {
  const Image scene = makeImage(48, 32, 3, "60+2*x+20*((x+y)%3)+10*c");
  ImageList three(3);
  for (int k = 0; k < 3; ++k) three[k] = scene;
  const Outcome same = run("fx_exposure_fusion 1,1,1,50", three);
  ASSERT_TRUE(same.ok) << same.error;
  ASSERT_EQ(same.images.size, 3u);
  EXPECT_LT(maxDifference(same.images[0], scene), 1e-2f);
  const Outcome shots = run("+f[0] \"i*0.3\" +f[0] \"cut(i*2.5,0,255)\" k[1,2]", oneLayer(scene));
  ASSERT_TRUE(shots.ok);
  const Outcome fused = run("fx_exposure_fusion 1,1,1,50", shots.images);
  ASSERT_TRUE(fused.ok) << fused.error;
  const double m = mean(fused.images[0]);
  EXPECT_GT(m, mean(shots.images[0]) + 10);
  EXPECT_LT(m, mean(shots.images[1]) - 10);
}


// A linear gradient of each channel is fitted through the samples (as a
// plane, or as a curved surface whose curved terms come out 0) and taken
// away: the layer becomes flat; with fewer than three samples there is
// nothing to fit.
TEST(EnhanceFilters, BackgroundGradientIsRemoved) {
  const Image ramp = makeImage(40, 30, 3, "100+x+2*y+10*c");
  for (const char *shape : {"0", "1"}) {
    SCOPED_TRACE(shape);
    const Outcome out =
        runOn(std::string("fx_remove_gradient 10,10,90,10,10,90,90,90,50,10,10,50,2,") + shape + ",0,100", ramp);
    ASSERT_TRUE(out.ok) << out.error;
    for (int c = 0; c < 3; ++c) {
      float low = 255, high = 0;
      for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) low = std::min(low, at(out.images[0], x, y, c)), high = std::max(high, at(out.images[0], x, y, c));
      EXPECT_LT(high - low, 0.01) << c;
    }
  }
  const Outcome two = runOn("fx_remove_gradient 10,10,90,90,nan,nan,nan,nan,nan,nan,nan,nan,2,0,0,100", ramp);
  ASSERT_TRUE(two.ok);
  EXPECT_EQ(maxDifference(two.images[0], ramp), 0);
}

// The trimmed mean of the 3x3 window: without trim the mean, with the most
// trim the median.
TEST(EnhanceFilters, TrimmedMeanGoesFromMeanToMedian) {
  const Image layer = makeImage(5, 5, 1, "(x*37+y*11)%23*10");
  const Outcome mean3 = runOn("fx_trimmed_mean 0,0", layer);
  const Outcome median3 = runOn("fx_trimmed_mean 0,45", layer);
  ASSERT_TRUE(mean3.ok && median3.ok);
  std::vector<float> window;
  for (int b = 1; b <= 3; ++b)
    for (int a = 1; a <= 3; ++a) window.push_back(at(layer, a, b, 0));
  double sum = 0;
  for (float v : window) sum += v;
  std::sort(window.begin(), window.end());
  EXPECT_NEAR(at(mean3.images[0], 2, 2, 0), sum / 9, 1e-3);
  EXPECT_FLOAT_EQ(at(median3.images[0], 2, 2, 0), window[4]);
}

// Stars: small bright points on a dark sky lose most of their brightness,
// the middle of a large bright disc stays as it is.
TEST(EnhanceFilters, StarsAreReduced) {
  const Image sky = makeImage(80, 60, 1, "(x%13==6&&y%11==5)?230:norm(x-60,y-40)<15?200:20");
  const Outcome out = runOn("fx_reduce_stars 6,100,20", sky);
  ASSERT_TRUE(out.ok) << out.error;
  EXPECT_LT(at(out.images[0], 6, 5, 0), 100);
  EXPECT_FLOAT_EQ(at(out.images[0], 60, 40, 0), 200);
}

// Shine on skin: a whitish spot in a skin-coloured area takes about the
// skin's colour; the skin away from it stays exactly as it was.
TEST(EnhanceFilters, ShineIsToneDown) {
  const Image face = makeImage(60, 40, 3, "norm(x-30,y-20)<4?[250,245,240][c]:[210,160,130][c]");
  const Outcome out = runOn("fx_reduce_shine 100,225,8,1", face);
  ASSERT_TRUE(out.ok) << out.error;
  EXPECT_NEAR(at(out.images[0], 30, 20, 0), 210, 12);
  EXPECT_NEAR(at(out.images[0], 30, 20, 2), 130, 12);
  for (int c = 0; c < 3; ++c) EXPECT_EQ(at(out.images[0], 5, 5, c), at(face, 5, 5, c));
}

// Eyes brightened within their circles only.
TEST(EnhanceFilters, EyesAreBrightened) {
  const Image face = makeImage(100, 60, 3, "100+c*10");
  const Outcome out = runOn("fx_brighten_eyes 30,50,70,50,10,50,0", face);
  ASSERT_TRUE(out.ok) << out.error;
  // (29.7,29.5) and (69.3,29.5), radius 6: the centres get the whole lift.
  EXPECT_NEAR(at(out.images[0], 30, 30, 0), 255 * std::pow(100 / 255.0, 1 / 1.5), 1e-2);
  EXPECT_EQ(at(out.images[0], 50, 30, 0), 100);
  EXPECT_EQ(at(out.images[0], 5, 5, 2), 120);
}

} // namespace

} // namespace enhance_test
