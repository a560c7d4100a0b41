// The filters of the Blur and Sharpen folder against values worked out by
// hand: what a constant layer, a dot, a step or a known blur must become.
// The smoothing and sharpening filters of the other folders of this group
// (Details, Enhance, Repair) join the constant-layer table here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "LibraryTestUtil.h"

namespace blur_sharpen_test {

namespace {

using namespace LibraryTest;

Outcome runOn(const std::string &commands, const Image &image) { return run(commands, oneLayer(image)); }

float meanDifference(const Image &a, const Image &b, int border) {
  double sum = 0;
  int count = 0;
  for (int c = 0; c < int(a.spectrum); ++c)
    for (int y = border; y < int(a.height) - border; ++y)
      for (int x = border; x < int(a.width) - border; ++x, ++count) sum += std::abs(at(a, x, y, c) - at(b, x, y, c));
  return float(sum / count);
}

// Every smoothing and sharpening filter leaves a constant layer as it is
// (up to the rounding of transforms), on gray and on RGB with alpha.
TEST(BlurSharpenFilters, ConstantLayerStaysConstant) {
  const char *const lines[] = {
    "fx_motion_blur 12,30,0", "fx_motion_blur 7,-120,2", "fx_radial_blur 30,60,25,40",
    "fx_lens_blur 5,4,10,100,150", "fx_tilt_shift 50,40,50,60,10,6", "fx_iris_blur 40,50,30,20,15,50,6,1",
    "fx_field_blur 10,10,0,90,90,8,50,50,3,nan,nan,4", "fx_kuwahara 4,0,8", "fx_kuwahara 3,1,8", "fx_snn 2",
    "fx_curvature_blur 5", "fx_edge_diffusion 20,5,1", "fx_flatten_regions 2", "fx_sharpen_halo_free 2,200,0,50,0",
    "fx_sharpen_halo_free 1,150,2,10,1", "fx_high_pass 3,100,3,1", "fx_deconvolve 0,1.5,0,0,10,5",
    "fx_deconvolve 1,2,0,1,10,5", "fx_deconvolve 2,5,45,0,5,5", "fx_snap_edges 2,100,1", "fx_warp_sharpen 3,2",
    // Details
    "fx_enhance_details 200,3,20,0,0", "fx_enhance_details 150,2,10,1,1", "fx_detail_equalizer 100,50,-50,30,20,0",
    "fx_local_normalize 10,100,40,4", "fx_remove_texture 3,25,3", "fx_gradient_boost 200,3",
    // Enhance
    "fx_reduce_noise 8,25,60,4", "fx_wavelet_denoise 2,0,0", "fx_wavelet_denoise 3,1,1", "fx_tv_denoise 20,10",
    "fx_adaptive_wiener 8,3", "fx_jpeg_artefacts 12,40,3,5", "fx_remove_halos 2,100", "fx_remove_impulses 7,20",
    "fx_deinterlace 1,2", "fx_deinterlace 0,3", "fx_reduce_banding 12,3,0", "fx_skin_smoothing 70,6,25,0",
    "fx_antialias 1.5,0", "fx_even_lighting 10,100,1", "fx_remove_stripes 1,10,100", "fx_colors_to_edges 4,100",
    // Repair
    "fx_heal_spots 50,50,20,20,nan,nan,nan,nan,5,1,0", "fx_heal_spots 50,50,20,20,nan,nan,nan,nan,5,0,1",
    "fx_clone_stamp 20,30,70,60,10,30,1", "fx_dust_scratches 3,25,2,0", "fx_defringe 2,100,40,4",
    "fx_descreen 4,100", "fx_decontaminate 100,95,1", "fx_ca_correction 0.5,-0.5,30,40,0",
    "fx_straighten_perspective 10,20,90,5,80,80,5,95,0,2", "fx_align_channels 2.5,-1,0,3,0,6",
  };
  for (const char *line : lines)
    for (int channels : {1, 4}) {
      SCOPED_TRACE(std::string(line) + " on " + std::to_string(channels) + " channels");
      const Image flat = makeImage(17, 13, channels, "c==3?77:131");
      const Outcome out = runOn(line, flat);
      ASSERT_TRUE(out.ok) << out.error;
      ASSERT_EQ(out.images.size, 1u);
      ASSERT_EQ(out.images[0].size(), flat.size());
      EXPECT_LT(maxDifference(out.images[0], flat), 0.01f);
    }
}

// A horizontal motion of 4 pixels spreads a dot over 5 pixels: a streak of
// length 4 covers the middle three pixels whole and half of the two at its
// ends, out of a total weight of 4. A fading trail goes behind the motion
// only (to the left for a motion to the right, below for a motion upwards).
TEST(BlurSharpenFilters, MotionBlurSpreadsADotAlongTheMotion) {
  const Image dot = makeImage(15, 11, 1, "x==7&&y==5?255:0");
  const Outcome even = runOn("fx_motion_blur 4,0,0", dot);
  ASSERT_TRUE(even.ok) << even.error;
  const float expected[] = {0, 0.125f * 255, 0.25f * 255, 0.25f * 255, 0.25f * 255, 0.125f * 255, 0};
  for (int k = 0; k < 7; ++k) EXPECT_NEAR(at(even.images[0], 4 + k, 5, 0), expected[k], 0.05) << k;
  EXPECT_NEAR(at(even.images[0], 7, 4, 0), 0, 0.05);
  EXPECT_NEAR(at(even.images[0], 7, 6, 0), 0, 0.05);

  const Outcome trail = runOn("fx_motion_blur 4,0,2", dot);
  ASSERT_TRUE(trail.ok) << trail.error;
  for (int x = 8; x < 15; ++x) EXPECT_NEAR(at(trail.images[0], x, 5, 0), 0, 0.05) << x;
  EXPECT_GT(at(trail.images[0], 5, 5, 0), 1);
  const Outcome up = runOn("fx_motion_blur 4,90,2", dot);
  ASSERT_TRUE(up.ok) << up.error;
  EXPECT_GT(at(up.images[0], 7, 7, 0), 1);
  EXPECT_NEAR(at(up.images[0], 7, 3, 0), 0, 0.05);
}

// A spin leaves a pattern that depends on the distance to the center alone
// as it is, and a zoom one that depends on the angle alone; the other
// motion blurs them.
TEST(BlurSharpenFilters, RadialBlurFollowsCirclesAndRays) {
  // Center (30,20) is 50 % of a 61 x 41 layer.
  const Image rings = makeImage(61, 41, 1, "128+100*cos(norm(x-30,y-20)/2)");
  const Image rays = makeImage(61, 41, 1, "128+100*cos(3*atan2(y-20,x-30))");
  const Outcome spunRings = runOn("fx_radial_blur 50,50,40,0", rings);
  const Outcome zoomedRays = runOn("fx_radial_blur 50,50,0,30", rays);
  const Outcome spunRays = runOn("fx_radial_blur 50,50,120,0", rays);
  ASSERT_TRUE(spunRings.ok && zoomedRays.ok && spunRays.ok);
  EXPECT_LT(meanDifference(spunRings.images[0], rings, 3), 3);
  EXPECT_LT(meanDifference(zoomedRays.images[0], rays, 3), 3);
  // Spun over 120 degrees, a whole period of the three-fold rays, they
  // average to their mean 128: the mean difference is 100 * 2 / pi.
  EXPECT_NEAR(meanDifference(spunRays.images[0], rays, 3), 63.7, 4);
}

// Lens blur spreads a point of light into the shape of the aperture: a disc
// of radius 6 covers about 113 pixels, a square of circumradius 6 about 72,
// each a little more for the anti-aliased rim.
TEST(BlurSharpenFilters, LensBlurSpreadsAPointIntoTheAperture) {
  const Image dot = makeImage(31, 31, 1, "x==15&&y==15?255:0");
  struct Case {
    int aperture;
    float area;
  } cases[] = {{0, 113.1f}, {2, 72.0f}};
  for (const Case &test : cases) {
    SCOPED_TRACE(test.aperture);
    const Outcome out = runOn("fx_lens_blur 6," + std::to_string(test.aperture) + ",0,0,200", dot);
    ASSERT_TRUE(out.ok) << out.error;
    int lit = 0;
    for (unsigned int k = 0; k < out.images[0].size(); ++k) lit += out.images[0].data[k] > 0.5f;
    EXPECT_GE(lit, test.area);
    EXPECT_LE(lit, 1.3 * test.area);
    // Symmetric about the dot.
    EXPECT_NEAR(at(out.images[0], 12, 15, 0), at(out.images[0], 18, 15, 0), 0.01);
    EXPECT_NEAR(at(out.images[0], 15, 11, 0), at(out.images[0], 15, 19, 0), 0.01);
  }
}

// Tilt-shift, iris and field blur keep their sharp parts exactly and blur
// the far parts as a Gaussian of the full deviation does.
TEST(BlurSharpenFilters, FocusBlursKeepTheSharpPartAndBlurTheRest) {
  const Image checker = makeImage(60, 50, 3, "(x%6<3)!=(y%4<2)?200:20+40*c");
  const Outcome gauss = runOn("b 6", checker);
  ASSERT_TRUE(gauss.ok);
  struct Case {
    const char *line;
    int sharpX, sharpY, blurredX, blurredY;
  } cases[] = {
    // Band from y=20 to y=30 (40 % and 60 % of 49), full blur 10 % of the
    // diagonal (7.8 px) beyond it.
    {"fx_tilt_shift 50,40,50,60,10,6", 30, 25, 30, 2},
    // Ellipse of radii 15 and 12.5 about (29.5,24.5), full blur at twice.
    {"fx_iris_blur 50,50,50,50,0,100,6,0", 29, 24, 1, 1},
    {"fx_iris_blur 50,50,50,50,0,100,6,1", 1, 1, 29, 24},
    // One pin of blur 0 and one of blur 6: the blur at a pin is its own.
    {"fx_field_blur 0,0,0,100,100,6,nan,nan,2,nan,nan,2", 0, 0, 59, 49},
  };
  for (const Case &test : cases) {
    SCOPED_TRACE(test.line);
    const Outcome out = runOn(test.line, checker);
    ASSERT_TRUE(out.ok) << out.error;
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(at(out.images[0], test.sharpX, test.sharpY, c), at(checker, test.sharpX, test.sharpY, c), 1e-3);
      EXPECT_NEAR(at(out.images[0], test.blurredX, test.blurredY, c), at(gauss.images[0], test.blurredX, test.blurredY, c),
                  0.01);
    }
  }
  // Without any pin left there is nothing to blur.
  const Outcome none = runOn("fx_field_blur nan,nan,5,nan,nan,5,nan,nan,5,nan,nan,5", checker);
  ASSERT_TRUE(none.ok) << none.error;
  EXPECT_EQ(maxDifference(none.images[0], checker), 0);
}

// The edge-preserving smoothings leave a clean step between two flat areas
// exactly as it is: Kuwahara and symmetric nearest neighbours take values
// from the pixel's own side only, the curvature flow does not move a
// straight edge, and the diffusion and the flattening do not cross a step
// far above their threshold.
TEST(BlurSharpenFilters, EdgePreservingSmoothingsKeepAStep) {
  const Image step = makeImage(24, 16, 3, "x<11?30+c:220-c");
  const char *const exact[] = {"fx_kuwahara 4,0,8", "fx_snn 3", "fx_curvature_blur 10"};
  for (const char *line : exact) {
    SCOPED_TRACE(line);
    const Outcome out = runOn(line, step);
    ASSERT_TRUE(out.ok) << out.error;
    EXPECT_LT(maxDifference(out.images[0], step), 1e-3f);
  }
  const char *const close[] = {"fx_edge_diffusion 10,20,0", "fx_flatten_regions 1", "fx_kuwahara 4,1,8"};
  for (const char *line : close) {
    SCOPED_TRACE(line);
    const Outcome out = runOn(line, step);
    ASSERT_TRUE(out.ok) << out.error;
    EXPECT_LT(maxDifference(out.images[0], step), 1.0f);
  }
}

// A Gaussian blur of deviation 2 of a smooth pattern (its frequencies
// weakened by the blur to about a quarter), undone with the same Gaussian:
// the mean error falls from about 19 to below 3 after 50 Richardson-Lucy
// iterations, and to below 4 in one Wiener step at a noise level of 1 %.
TEST(BlurSharpenFilters, DeconvolutionRestoresAKnownBlur) {
  const Image pattern = makeImage(96, 64, 1, "128+60*sin(2*pi*x/12)*cos(2*pi*y/10)");
  const Outcome blurred = runOn("b 2", pattern);
  ASSERT_TRUE(blurred.ok);
  const float before = meanDifference(blurred.images[0], pattern, 8);
  EXPECT_GT(before, 15);
  struct Case {
    const char *line;
    float after;
  } cases[] = {{"fx_deconvolve 0,2,0,0,50,5", 3}, {"fx_deconvolve 0,2,0,1,10,1", 4}};
  for (const Case &test : cases) {
    SCOPED_TRACE(test.line);
    const Outcome out = runOn(test.line, blurred.images[0]);
    ASSERT_TRUE(out.ok) << out.error;
    EXPECT_LT(meanDifference(out.images[0], pattern, 8), test.after);
  }
}

// Sharpening a soft step 0..200: the plain unsharp mask overshoots, the
// one without halos stays within the values around (overshoot 0), the
// high-pass layer is mid-gray where the layer is flat, snapping makes the
// step a clean jump, and warping makes it steeper without leaving 0..200.
TEST(BlurSharpenFilters, SharpeningASoftStep) {
  const Image soft = makeImage(40, 8, 1, "200/(1+exp(-(x-19.5)/1.5))");
  const Outcome usm = runOn("fx_unsharp_mask 2,2,0", soft);
  const Outcome noHalo = runOn("fx_sharpen_halo_free 2,200,0,0,1", soft);
  ASSERT_TRUE(usm.ok && noHalo.ok);
  float usmMax = 0, noHaloMin = 255, noHaloMax = 0;
  for (unsigned int k = 0; k < soft.size(); ++k) {
    usmMax = std::max(usmMax, usm.images[0].data[k]);
    noHaloMin = std::min(noHaloMin, noHalo.images[0].data[k]);
    noHaloMax = std::max(noHaloMax, noHalo.images[0].data[k]);
  }
  EXPECT_GT(usmMax, 205);
  EXPECT_GE(noHaloMin, at(soft, 0, 0, 0) - 1e-3);
  EXPECT_LE(noHaloMax, at(soft, 39, 0, 0) + 1e-3);
  EXPECT_GT(at(noHalo.images[0], 21, 4, 0) - at(noHalo.images[0], 18, 4, 0),
            at(soft, 21, 4, 0) - at(soft, 18, 4, 0) + 20);

  const Outcome layer = runOn("fx_high_pass 2,100,0,1", soft);
  ASSERT_TRUE(layer.ok);
  EXPECT_NEAR(at(layer.images[0], 2, 4, 0), 128, 0.01);
  EXPECT_LT(at(layer.images[0], 18, 4, 0), 127);
  EXPECT_GT(at(layer.images[0], 21, 4, 0), 129);

  // 0, 0, 90, 200, 200: the middle value is nearer 0.
  const Image hard = makeImage(5, 1, 1, "x<2?0:x==2?90:200");
  const Outcome snapped = runOn("fx_snap_edges 1,100,0", hard);
  ASSERT_TRUE(snapped.ok);
  const float snappedRow[] = {0, 0, 0, 200, 200};
  for (int x = 0; x < 5; ++x) EXPECT_FLOAT_EQ(at(snapped.images[0], x, 0, 0), snappedRow[x]) << x;

  const Outcome warped = runOn("fx_warp_sharpen 2,2", soft);
  ASSERT_TRUE(warped.ok);
  EXPECT_GT(at(warped.images[0], 21, 4, 0) - at(warped.images[0], 18, 4, 0),
            at(soft, 21, 4, 0) - at(soft, 18, 4, 0) + 10);
  for (unsigned int k = 0; k < soft.size(); ++k) {
    EXPECT_GE(warped.images[0].data[k], at(soft, 0, 0, 0) - 1e-3);
    EXPECT_LE(warped.images[0].data[k], at(soft, 39, 0, 0) + 1e-3);
  }
}


// Two layers: an active one and one below of other channels and size.
ImageList activeOver(const Image &active, const Image &below) {
  ImageList layers(2);
  layers[0] = active;
  layers[1] = below;
  return layers;
}

// The depth map below decides the blur: where it holds the focus depth the
// layer stays exactly as it is, where it is far from it the layer takes the
// full Gaussian blur; any channel counts and sizes work; without a layer
// below the filter says what it needs.
TEST(BlurSharpenFilters, DepthOfFieldFollowsTheDepthMap) {
  const Image layer = makeImage(40, 30, 4, "c==3?200:(x%5<2)!=(y%3<1)?180:40+c");
  // Left half at depth 50 %, right half at 0 % (black); smaller, gray.
  const Image depth = makeImage(20, 15, 1, "x<10?127.5:0");
  const Outcome out = run("_input_layers=3 fx_depth_blur 50,10,20,5,0", activeOver(layer, depth));
  ASSERT_TRUE(out.ok) << out.error;
  ASSERT_EQ(out.images.size, 1u);
  ASSERT_EQ(out.images[0].spectrum, 4u);
  const Outcome gauss = runOn("b 5", layer);
  ASSERT_TRUE(gauss.ok);
  for (int c = 0; c < 4; ++c) {
    EXPECT_NEAR(at(out.images[0], 5, 15, c), at(layer, 5, 15, c), 1e-3);
    EXPECT_NEAR(at(out.images[0], 35, 15, c), c == 3 ? 200 : at(gauss.images[0], 35, 15, c), 1e-3);
  }
  const Outcome alone = runOn("fx_depth_blur 50,10,20,5,0", layer);
  EXPECT_FALSE(alone.ok);
  EXPECT_NE(alone.error.find("choose the input layers 'Active and below'"), std::string::npos) << alone.error;
}

// Smoothing that follows the layer below: a noisy active layer whose step
// lies where the layer below has one keeps that step sharp, and its flat
// parts lose their noise.
TEST(BlurSharpenFilters, SmoothingFollowsTheEdgesBelow) {
  const Image noisy = makeImage(40, 20, 3, "(x<20?60:190)+8*((x*7+y*5)%3-1)");
  const Image guide = makeImage(40, 20, 1, "x<20?0:255");
  for (const char *method : {"0", "1"}) {
    SCOPED_TRACE(method);
    const Outcome out =
        run(std::string("_input_layers=3 fx_smooth_by_below ") + method + ",4,20", activeOver(noisy, guide));
    ASSERT_TRUE(out.ok) << out.error;
    ASSERT_EQ(out.images.size, 1u);
    EXPECT_GT(at(out.images[0], 20, 10, 0) - at(out.images[0], 19, 10, 0), 120);
    EXPECT_NEAR(at(out.images[0], 8, 10, 0), 60, 3);
    EXPECT_NEAR(at(out.images[0], 31, 10, 0), 190, 3);
  }
}

// A shape of one bright horizontal bar spreads a dot along the bar and not
// across it; a shape of one pixel leaves the layer as it is (within the
// rounding of the transforms, raised by the return from linear light).
TEST(BlurSharpenFilters, ShapeFromBelowIsTheKernel) {
  const Image dot = makeImage(31, 21, 3, "x==15&&y==10?255:0");
  const Outcome bar = run("_input_layers=3 fx_blur_by_shape 9,0,200", activeOver(dot, makeImage(9, 3, 1, "y==1?255:0")));
  ASSERT_TRUE(bar.ok) << bar.error;
  EXPECT_GT(at(bar.images[0], 18, 10, 0), 1);
  EXPECT_NEAR(at(bar.images[0], 15, 13, 0), 0, 0.5);
  const Outcome point =
      run("_input_layers=3 fx_blur_by_shape 1,0,200", activeOver(dot, makeImage(1, 1, 1, "255")));
  ASSERT_TRUE(point.ok) << point.error;
  EXPECT_LT(maxDifference(point.images[0], dot), 0.5f);
}


// A straight path smears a dot along it only: a level path through the
// middle spreads the dot along x, none of it up or down, and keeps its
// total.
TEST(BlurSharpenFilters, PathBlurFollowsThePath) {
  const Image dot = makeImage(41, 21, 1, "x==20&&y==10?255:0");
  const Outcome out = runOn("fx_path_blur 0,50,50,50,100,50,8", dot);
  ASSERT_TRUE(out.ok) << out.error;
  double total = 0;
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 41; ++x) {
      total += at(out.images[0], x, y, 0);
      if (y != 10) {
        EXPECT_NEAR(at(out.images[0], x, y, 0), 0, 1e-3) << x << "," << y;
      }
    }
  EXPECT_NEAR(total, 255, 0.5);
  EXPECT_GT(at(out.images[0], 23, 10, 0), 10);
}

// Blurring all but a colour: a red area stays exactly as it is, the middle
// of a blue area takes the full blur.
TEST(BlurSharpenFilters, ColourFocusKeepsTheColour) {
  const Image layer = makeImage(60, 30, 3, "x<30?[200+(x+y)%3*10,40,40][c]:[40,60,200+(x+y)%3*10][c]");
  const Outcome out = runOn("fx_color_focus 210,40,40,20,50,3,0", layer);
  const Outcome gauss = runOn("b 3", layer);
  ASSERT_TRUE(out.ok && gauss.ok) << out.error;
  for (int c = 0; c < 3; ++c) {
    EXPECT_NEAR(at(out.images[0], 10, 15, c), at(layer, 10, 15, c), 1e-3);
    EXPECT_NEAR(at(out.images[0], 48, 15, c), at(gauss.images[0], 48, 15, c), 1e-3);
  }
}

} // namespace

} // namespace blur_sharpen_test
