// The smoothing and convolution commands end to end through the vamo-run
// tool: each line makes its images, runs the command and reports values
// through the status ("{^}" or "{n,^}", the values of an image), or fails
// with the error shown. Expected values are worked out by hand from the
// filter definitions.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/common/command_rows.h"

namespace commands_test {

namespace {

using namespace vamo_test;

// ---- boxfilter ----

TEST(BoxfilterCommand, LineCases) {
  expect_rows({
    { "(0,0,3) boxfilter 3 u {^}", true, "0,1,2" },
    { "(0,0,3) boxfilter x,3 u {^}", true, "0,1,2" },
    { "(0;0;3) boxfilter y,3 u {^}", true, "0,1,2" },
    { "(0;0;3) boxfilter 3,0,1 u {^}", true, "0,1,2" },
    { "(0,0,3) boxfilter y,3 u {^}", true, "0,0,3" },  // height 1: nothing to filter
    { "(3,0,0) boxfilter 3,0,0 u {^}", true, "1,1,0" },
    { "(3,0,0) boxfilter x,3,0,0 u {^}", true, "1,1,0" },
    { "(0,4,0) boxfilter 2,0,0 u {^}", true, "1,2,1" },
    { "(0,4,0) boxfilter xx,1,0,0 u {^}", true, "1,2,1" },  // repeated letters add up to size 2
    // Sizes up to 1 smooth nothing; the derivative still applies.
    { "(1,2,4) boxfilter 1,1 u {^}", true, "0.5,1.5,1" },
    { "(1,2,4) boxfilter x,0.5,1,0 u {^}", true, "1,1.5,-1" },
    { "(1,2,4) boxfilter 1,2 u {^}", true, "1,1,-2" },
    { "(1,2,4) boxfilter x,1,2,0 u {^}", true, "0,1,-6" },
    { "(1,2,4) boxfilter 1 u {^}", true, "1,2,4" },
    { "(1,2,4) boxfilter 3,1,1,0 u {^}", true, "0.5,1.5,1" },  // no pass, the derivative alone
    // A line of one value is never filtered by the command: axes of size 1
    // are skipped.
    { "(3) boxfilter 3,2,0 u {^}", true, "3" },
    { "(3) boxfilter c,3,1,0 u {^}", true, "3" },
    // -50% of width 10 is a box of 5.
    { "(0,0,0,0,10,0,0,0,0,0) boxfilter 50%,0,0 u {^}", true, "0,0,2,2,2,2,2,0,0,0" },
    { "(0,0,0,0,10,0,0,0,0,0) boxfilter x,50%,0,0 u {^}", true, "0,0,2,2,2,2,2,0,0,0" },
    // Without an axis the percentage is of the largest dimension, with axes
    // of each axis's own size: 50% of 4 (x) and of 2 (y).
    { "4,2,1,1,'x==1&&y==0' boxfilter 50%,0,0 u {^}", true, "0.125,0.25,0.125,0,0.0625,0.125,0.0625,0" },
    { "4,2,1,1,'x==1&&y==0' boxfilter xy,50%,0,0 u {^}", true, "0.25,0.5,0.25,0,0,0,0,0" },
  });
}

TEST(BoxfilterCommand, FractionalValues) {
  expect_numbers({
    // Along the channels.
    { "1,1,1,3,'c==1' boxfilter c,3,0,0 u {^}", { 1.0 / 3, 1.0 / 3, 1.0 / 3 }, 1e-7 },
    // A box longer than the line reads boundary values on both sides.
    { "(1,2) boxfilter 5 u {^}", { 1.4, 1.6 }, 1e-6 },
    { "(1,2) boxfilter x,5,0,0 u {^}", { 0.6, 0.6 }, 1e-6 },
    { "(0,0,6,0,0) boxfilter 3,0,0,2 u {^}", { 2.0 / 3, 4.0 / 3, 2, 4.0 / 3, 2.0 / 3 }, 1e-6 },
    { "(0,0,6,0,0) boxfilter 3,0,0,1.4 u {^}", { 0, 2, 2, 2, 0 }, 1e-6 },
    { "(0,0,6,0,0) boxfilter 3,0,0,0 u {^}", { 0, 0, 6, 0, 0 }, 0 },
    { "(0,0,6,0,0) boxfilter 3,0,0,2.5 u {^}", { 2.0 / 3, 4.0 / 3, 14.0 / 9, 4.0 / 3, 2.0 / 3 }, 1e-6 },
  });
}

TEST(BoxfilterCommand, Rejections) {
  expect_rows({
    { "(1,2) boxfilter 3,3", false, invalid("boxfilter", "3,3") },
    { "(1,2) boxfilter 3,0,2", false, invalid("boxfilter", "3,0,2") },
    { "(1,2) boxfilter -3", false, invalid("boxfilter", "-3") },
    { "(1,2) boxfilter 3,0,1,-1", false, invalid("boxfilter", "3,0,1,-1") },
    { "(1,2) boxfilter 3,0,1,nan", false, invalid("boxfilter", "3,0,1,nan") },
    { "(1,2) boxfilter 3,0,1,inf", false, invalid("boxfilter", "3,0,1,inf") },
    { "(1,2) boxfilter 3,0,1,5e9", false, invalid("boxfilter", "3,0,1,5e9") },
    { "(1,2) boxfilter X,3", false, invalid("boxfilter", "X,3") },
    { "(1,2) boxfilter 3,0,1,1,1", false, invalid("boxfilter", "3,0,1,1,1") },
    { "(1,2) boxfilter 3x", false, invalid("boxfilter", "3x") },
    { "(1,2) boxfilter", false, invalid("boxfilter", "") },
  });
  // A box size that overflows the window arithmetic is the library's error.
  expect_rows({
    { "(1,2) boxfilter 1e10", false, "*** Error in ./ *** Command 'boxfilter': Invalid box size 1e+10." },
    { "(1,2) boxfilter x,inf", false, "*** Error in ./ *** Command 'boxfilter': Invalid box size inf." },
    { "(1,2) boxfilter 2e11%", false, "*** Error in ./ *** Command 'boxfilter': Invalid box size 4e+09." },
  });
}

// ---- blur ----

// A non-square image with distinct values.
const std::string source = "20,8,1,1,'(x*7+y*3)%11' ";

TEST(BlurCommand, EqualsTheRecursiveFilters) {
  // Without axes: a percentage of the largest dimension (20) on x and y.
  expect_same_halves(source + "+blur 25% +vanvliet[0] 5,0,x vanvliet. 5,0,y u {1,^}:{2,^}", 1e-4);
  expect_same_halves(source + "+blur 25%,1,0 +deriche[0] 5,0,x deriche. 5,0,y u {1,^}:{2,^}", 1e-4);
  // With axes: each axis's own size, 25% of 20 on x and of 8 on y.
  expect_same_halves(source + "+blur xy,25% +vanvliet[0] 25%,0,x vanvliet. 25%,0,y u {1,^}:{2,^}", 1e-6);
  expect_same_halves(source + "+blur xy,25%,0,0 +deriche[0] 25%,0,x,0 deriche. 25%,0,y,0 u {1,^}:{2,^}", 1e-6);
  // Repeated letters add: xx,2 is a sigma of 4 along x alone.
  expect_same_halves(source + "+blur xx,2 +vanvliet[0] 4,0,x u {1,^}:{2,^}", 0);
  expect_same_halves(source + "+blur xyx,1.5,1,0 +deriche[0] 3,0,x deriche. 1.5,0,y u {1,^}:{2,^}", 0);
  // Along the channels.
  expect_same_halves("2,2,1,5,'c*c+x' +blur c,1.5 +vanvliet[0] 1.5,0,c u {1,^}:{2,^}", 0);
}

TEST(BlurCommand, PercentagesDifferWithAndWithoutAxes) {
  // 25% of 20 on y is not 25% of 8.
  const run_result a = run_vamo(source + "blur 25% u {^}"), b = run_vamo(source + "blur xy,25% u {^}");
  ASSERT_EQ(a.exit_code, 0) << a.err;
  ASSERT_EQ(b.exit_code, 0) << b.err;
  EXPECT_NE(a.status(), b.status());
}

TEST(BlurCommand, SmallSigmasChangeNothing) {
  expect_rows({
    { "(1,5,2,8) +blur 0.4 u {0,^}:{1,^}", true, "1,5,2,8:1,5,2,8" },
    { "(1,5,2,8) +blur 0.09,1,0 u {0,^}:{1,^}", true, "1,5,2,8:1,5,2,8" },
    { "(1,5,2,8) +blur x,0 u {0,^}:{1,^}", true, "1,5,2,8:1,5,2,8" },
    { "(1,5,2,8) +blur y,5 u {0,^}:{1,^}", true, "1,5,2,8:1,5,2,8" },  // height 1
  });
  // Above the quasi-Gaussian threshold the image changes.
  const run_result r = run_vamo("(1,5,2,8) blur 0.3,1,0 u {^}");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.status(), "1,5,2,8");
}

TEST(BlurCommand, Rejections) {
  expect_rows({
    { "(1,2) blur -1", false, invalid("blur", "-1") },
    { "(1,2) blur 2,2", false, invalid("blur", "2,2") },
    { "(1,2) blur 2,0,2", false, invalid("blur", "2,0,2") },
    { "(1,2) blur X,2", false, invalid("blur", "X,2") },
    { "(1,2) blur xq,2", false, invalid("blur", "xq,2") },
    { "(1,2) blur x,", false, invalid("blur", "x,") },
    { "(1,2) blur 2%%", false, invalid("blur", "2%%") },
    { "(1,2) blur 2,1,1,1", false, invalid("blur", "2,1,1,1") },
    { "(1,2) b -2", false, invalid("blur", "-2") },
  });
}

// ---- deriche, vanvliet ----

TEST(RecursiveCommands, DerivativesOfPolynomials) {
  const std::string line = "200,1,1,1,";
  expect_numbers({
    { line + "'x' deriche 3,1,x eval i(100)", { 1 }, 1e-3 },
    { line + "'x*x' deriche 3,2,x eval i(100)", { -2 }, 1e-3 },
    { line + "'x' vanvliet 3,1,x eval i(100)", { 1 }, 1e-3 },
    { line + "'x*x' vanvliet 3,2,x eval i(100)", { 2 }, 1e-3 },
    { line + "'x*x*x' vanvliet 3,3,x eval i(100)", { 6 }, 1e-3 },
    { "1,200,1,1,'y*y' vanvliet 3,2,y eval i(0,100)", { 2 }, 1e-3 },
    { "1,1,1,200,'c' deriche 3,1,c eval i(0,0,0,100)", { 1 }, 1e-3 },
  });
}

TEST(RecursiveCommands, VanVlietDerivativeLines) {
  expect_rows({
    { "(1,3,7,2) vanvliet 1,1,x eval i(0)", true, "0" },
    { "(1,3,7,2;4,4,5,9) vanvliet 2,2,x eval [i(0,0),i(0,1)]", true, "0,0" },
    { "(5) vanvliet 1,1,x u {^}", true, "0" },
    { "(5;6) vanvliet 1,3,x,0 u {^}", true, "0,0" },
    // Order 0 with a small sigma changes nothing.
    { "(1,3,7,2) vanvliet 0.4,0,x u {^}", true, "1,3,7,2" },
    { "(1,3,7,2) deriche 0.05,0,x u {^}", true, "1,3,7,2" },
  });
}

TEST(RecursiveCommands, OrdersAndAxes) {
  expect_rows({
    { "(1,2,4) deriche 2,3,x", false, invalid("deriche", "2,3,x") },
    { "(1,2,4) vanvliet 2,3,x eval i(0)", true, "0" },
    { "(1,2,4) vanvliet 2,4,x", false, invalid("vanvliet", "2,4,x") },
    { "(1,2,4) deriche 2,1,X", false, invalid("deriche", "2,1,X") },
    { "(1,2,4) vanvliet 2,1,X", false, invalid("vanvliet", "2,1,X") },
    { "(1,2,4) deriche 2,1,q", false, invalid("deriche", "2,1,q") },
    { "(1,2,4) deriche -2,1,x", false, invalid("deriche", "-2,1,x") },
    { "(1,2,4) vanvliet 2,1,x,2", false, invalid("vanvliet", "2,1,x,2") },
    { "(1,2,4) vanvliet 2,1,xy", false, invalid("vanvliet", "2,1,xy") },
    { "(1,2,4) vanvliet 2,1", false, invalid("vanvliet", "2,1") },
  });
  // A percentage is of the filtered axis: 50% of 8 along x is sigma 4.
  expect_same_halves("8,3,1,1,'x*y%5' +deriche 50%,1,x +deriche[0] 4,1,x u {1,^}:{2,^}", 1e-5);
  expect_same_halves("8,3,1,1,'x*y%5' +vanvliet 50%,0,y,0 +vanvliet[0] 1.5,0,y,0 u {1,^}:{2,^}", 1e-5);
}

// ---- convolve, correlate ----

TEST(CorrelationCommands, KernelsAndBoundaries) {
  expect_rows({
    // An empty kernel gives the image back; a 1x1x1 kernel scales it.
    { "(1,2,3) 0 convolve[0] [1] u {0,^}", true, "1,2,3" },
    { "(1,2,3) (2) convolve[0] [1] u {0,^}", true, "2,4,6" },
    { "(1,2,3) (2) correlate[0] [1] u {0,^}", true, "2,4,6" },
    // Dirichlet with a 3x3 kernel of ones on a constant image.
    { "4,3,1,1,1 3,3,1,1,1 correlate[0] [1],0 u {0,^}", true, "4,6,6,4,6,9,9,6,4,6,6,4" },
    { "4,3,1,1,1 3,3,1,1,1 correlate[0] [1] u {0,^}", true, "9,9,9,9,9,9,9,9,9,9,9,9" },
    // An asymmetric 2x2 kernel, centre (0,0): taps at offsets 0 and +1;
    // convolved: the reversed kernel at offsets -1 and 0.
    { "(1,2,3;4,5,6) (1,2;3,4) correlate[0] [1] u {0,^}", true, "37,47,51,46,56,60" },
    { "(1,2,3;4,5,6) (1,2;3,4) convolve[0] [1] u {0,^}", true, "10,14,24,19,23,33" },
    { "(1,2,3;4,5,6) (1,2;3,4) correlate[0] [1],0 u {0,^}", true, "37,47,21,14,17,6" },
    // A 1-D kernel: convolution is correlation with the reversed kernel.
    { "(1,2,4,8,16) (1,2,3) correlate[0] [1] u {0,^}", true, "9,17,34,68,88" },
    { "(1,2,4,8,16) (1,2,3) convolve[0] [1] u {0,^}", true, "7,11,22,44,72" },
    { "(1,2,4,8,16) (3,2,1) correlate[0] [1] u {0,^}", true, "7,11,22,44,72" },
    { "(1,2,4,8,16) (1;2;3) convolve[0] [1] u {0,^}", true, "6,12,24,48,96" },  // along y, height 1
    // Each boundary code at x = -1 (kernel (1,0,0)) and x = w (kernel (0,0,1)).
    { "(1,2,4,8) (1,0,0) correlate[0] [1],0 u {0,^}", true, "0,1,2,4" },
    { "(1,2,4,8) (1,0,0) correlate[0] [1],1 u {0,^}", true, "1,1,2,4" },
    { "(1,2,4,8) (1,0,0) correlate[0] [1],2 u {0,^}", true, "8,1,2,4" },
    { "(1,2,4,8) (1,0,0) correlate[0] [1],3 u {0,^}", true, "1,1,2,4" },
    { "(1,2,4,8) (0,0,1) correlate[0] [1],0 u {0,^}", true, "2,4,8,0" },
    { "(1,2,4,8) (0,0,1) correlate[0] [1],1 u {0,^}", true, "2,4,8,8" },
    { "(1,2,4,8) (0,0,1) correlate[0] [1],2 u {0,^}", true, "2,4,8,1" },
    { "(1,2,4,8) (0,0,1) correlate[0] [1],3 u {0,^}", true, "2,4,8,8" },
    // Dilation 2 reaches x = -2: mirror reads column 1, periodic column 2.
    { "(1,2,4,8) (1,0,0) correlate[0] [1],3,0,1,-1,-1,-1,0,0,0,-1,-1,-1,1,1,1,2,1,1 u {0,^}", true, "2,1,1,2" },
    { "(1,2,4,8) (1,0,0) correlate[0] [1],2,0,1,-1,-1,-1,0,0,0,-1,-1,-1,1,1,1,2,1,1 u {0,^}", true, "4,8,1,2" },
    { "(1,2,4,8) (1,0,0) correlate[0] [1],1,0,1,-1,-1,-1,0,0,0,-1,-1,-1,1,1,1,2,1,1 u {0,^}", true, "1,1,1,2" },
    { "(1,2,4,8) (1,0,0) correlate[0] [1],0,0,1,-1,-1,-1,0,0,0,-1,-1,-1,1,1,1,2,1,1 u {0,^}", true, "0,0,1,2" },
    // An explicit centre: tap 0 on the sample point, then convolved (the
    // centre mirrored with the kernel).
    { "(1,2,4,8) (1,10,100) correlate[0] [1],0,0,1,0,0,0 u {0,^}", true, "421,842,84,8" },
    { "(1,2,4,8) (1,10,100) convolve[0] [1],0,0,1,0,0,0 u {0,^}", true, "1,12,124,248" },
  });
}

TEST(CorrelationCommands, ChannelModes) {
  const std::string image = "1,1,1,3,'c+1' ";
  expect_rows({
    // A 3x1 kernel on one pixel: each output is a value times a kernel
    // channel's sum (3 and 6).
    { image + "3,1,1,2,'c+1' correlate[0] [1],1,0,0 u {0,s}:{0,^}", true, "2:18,36" },
    { image + "3,1,1,2,'c+1' correlate[0] [1],1,0,1 u {0,s}:{0,^}", true, "3:3,12,9" },
    { image + "3,1,1,2,'c+1' correlate[0] [1],1,0,2 u {0,s}:{0,^}", true, "6:3,6,9,6,12,18" },
    // The one-tap path.
    { image + "1,1,1,2,'c+1' correlate[0] [1],1,0,0 u {0,s}:{0,^}", true, "2:6,12" },
    { image + "1,1,1,2,'c+1' correlate[0] [1],1,0,1 u {0,s}:{0,^}", true, "3:1,4,3" },
    { image + "1,1,1,2,'c+1' correlate[0] [1],1,0,2 u {0,s}:{0,^}", true, "6:1,2,3,2,4,6" },
    // The small-kernel path (3x3, neumann).
    { image + "3,3,1,2,'c+1' correlate[0] [1],1,0,2 u {0,s}:{0,^}", true, "6:9,18,27,18,36,54" },
    { image + "3,3,1,2,'c+1' correlate[0] [1],0,0,1 u {0,s}:{0,^}", true, "3:1,4,3" },
  });
}

TEST(CorrelationCommands, StridesAndSubBoxes) {
  expect_rows({
    { "(1,2,4,8,16,32,64,128,256,512) (1) correlate[0] [1],1,0,1,-1,-1,-1,0,0,0,-1,-1,-1,2,1,1 u {0,w}:{0,^}", true,
      "5:1,4,16,64,256" },
    { "(1,2,4,8,16) (1) correlate[0] [1],1,0,1,-1,-1,-1,0,0,0,-1,-1,-1,0.5,1,1 u {0,w}:{0,^}", true,
      "9:1,1.5,2,3,4,6,8,12,16" },
    // A start beyond the image is clamped: one column, at x = 9.
    { "10,1,1,1,'x' (1) correlate[0] [1],1,0,1,-1,-1,-1,100,0,0,100,-1,-1 u {0,w}:{0,^}", true, "1:9" },
    { "1,1,8,1,'z' (1) correlate[0] [1],1,0,1,-1,-1,-1,0,0,2,-1,-1,5 u {0,d}:{0,^}", true, "4:2,3,4,5" },
    { "5,4,1,1,'x+10*y' (1,1) correlate[0] [1],1,0,1,-1,-1,-1,1,2,0,3,3,0 u {0,w},{0,h}:{0,^}", true,
      "3,2:43,45,47,63,65,67" },
  });
}

TEST(CorrelationCommands, NormalizedCorrelation) {
  // The kernel (1,2,2) cut from the image: 1 on its own patch, 0 on zeros.
  expect_numbers({
    { "(0,0,0,1,2,2) (1,2,2) correlate[0] [1],1,1 u {0,^}",
      { 0, 0, 2.0 / 3, 6 / std::sqrt(45.0), 1, 10 / std::sqrt(108.0) }, 1e-6 },
  });
  const run_result own = run_vamo("3,3,1,1,'1+x+3*y' +correlate[0] [0],1,1 eval i(#1,1,1)");
  ASSERT_EQ(own.exit_code, 0) << own.err;
  EXPECT_NEAR(std::stod(own.status()), 1, 1e-6);
  expect_rows({ { "3,3,1,1,0 (1,2;3,4) correlate[0] [1],1,1 u {0,^}", true, "0,0,0,0,0,0,0,0,0" } });
}

TEST(CorrelationCommands, SelectedKernelIsCopied) {
  expect_rows({
    { "(2) (1,2,3) convolve[0,1] [0] u {0,^}:{1,^}", true, "4:2,4,6" },
    { "(2) (1,2,3) +convolve[0,1] [0] u {0,^}:{2,^}:{3,^}", true, "2:4:2,4,6" },
    { "(1,2,3) (2) +correlate[0] [1] u {0,^}:{2,^}", true, "1,2,3:2,4,6" },
  });
}

TEST(CorrelationCommands, Rejections) {
  expect_rows({
    { "(1,2) (1) convolve[0] [1],4", false, invalid("convolve", "[1],4") },
    { "(1,2) (1) convolve[0] [1],1,0,3", false, invalid("convolve", "[1],1,0,3") },
    { "(1,2) (1) convolve[0] [1],1,1,1,1,1", false, invalid("convolve", "[1],1,1,1,1,1") },
    { "(1,2) (1) correlate[0] [1],1,0,1,0,0", false, invalid("correlate", "[1],1,0,1,0,0") },
    { "(1,2) (1) correlate[0] [1],1,0,1,0,0,0,0,0,0,1,1,1,1", false,
      invalid("correlate", "[1],1,0,1,0,0,0,0,0,0,1,1,1,1") },
    { "(1,2) (1) correlate[0] [1],1,0,1,0,0,0,0,0,0,1,1,1,1,1,1,1,1", false,
      invalid("correlate", "[1],1,0,1,0,0,0,0,0,0,1,1,1,1,1,1,1,1") },
    { "(1,2) (1) correlate[0] [0,1]", false, invalid("correlate", "[0,1]") },
    { "(1,2) (1) correlate[0] 1", false, invalid("correlate", "1") },
    { "(1,2) (1) correlate[0] [1]x", false, invalid("correlate", "[1]x") },
    { "(1,2) (1) correlate[0]", false, invalid("correlate", "") },
  });
  // The library's messages, named after the command.
  const std::string prefix = "*** Error in ./ *** Command '";
  expect_rows({
    { "(1,2) (1) correlate[0] [1],1,0,1,-1,-1,-1,5,0,0,4,-1,-1", false,
      prefix + "correlate': Invalid xyz-start/end arguments (start = (5,0,0), end = (4,4294967295,4294967295))." },
    { "(1,2) (1) convolve[0] [1],1,0,1,-1,-1,-1,5,0,0,4,-1,-1", false,
      prefix + "convolve': Invalid xyz-start/end arguments (start = (5,0,0), end = (4,4294967295,4294967295))." },
    { "(1,2) (1) convolve[0] [1],1,0,1,-1,-1,-1,0,0,0,-1,-1,-1,0,1,1", false,
      prefix + "convolve': Invalid stride arguments (0,1,1)." },
    { "(1,2) (1) correlate[0] [1],1,0,1,-1,-1,-1,0,0,0,-1,-1,-1,1,-1,1", false,
      prefix + "correlate': Invalid stride arguments (1,-1,1)." },
    { "(1,2) (1) correlate[0] [1],1,0,1,-1,-1,-1,0,0,0,-1,-1,-1,1,1,1,inf,1,1", false,
      prefix + "correlate': Invalid dilation arguments (inf,1,1)." },
  });
}

// ---- log lines ----

TEST(FilterCommands, LogLines) {
  const struct {
    const char *line, *log;
  } cases[] = {
    { "v + 4,4 blur xy,10%",
      "Blur image [0] along the 'xy'-axes, with standard deviation 10%, neumann boundary conditions and gaussian "
      "kernel." },
    { "v + 4,4 blur x,2",
      "Blur image [0] along the 'x'-axis, with standard deviation 2, neumann boundary conditions and gaussian "
      "kernel." },
    { "v + 4,4 b 2,0,0",
      "Blur image [0] with standard deviation 2, dirichlet boundary conditions and quasi-gaussian kernel." },
    { "v + 4,4 boxfilter x,3,1,0,2",
      "Blur image [0] along the 'x'-axis, with normalized box filter of size 3, order 1 and dirichlet boundary "
      "conditions (2 iterations)." },
    { "v + 4,4 boxfilter 5%,0,1,1.4",
      "Blur image [0] with normalized box filter of size 5%, order 0 and neumann boundary conditions (1 "
      "iteration)." },
    { "v + 4,4 boxfilter 3,0,1,0",
      "Blur image [0] with normalized box filter of size 3, order 0 and neumann boundary conditions (0 "
      "iterations)." },
    { "v + 4,4 4,4 convolve[0] [1]",
      "Convolve image [0] with kernel [1], neumann boundary conditions, without normalization, one-for-one "
      "channel mode." },
    { "v + 4,4 4,4 correlate[0] [1],2,1,0",
      "Correlate image [0] with kernel [1], periodic boundary conditions, with normalization, sum input channel "
      "mode." },
    { "v + 4,4 4,4 correlate[0] [1],3,0,2,0,1,2,1,1,0,5,6,7,2,2,1,0.5,1,1.5",
      "Correlate image [0] with kernel [1], mirror boundary conditions, without normalization, expand channel "
      "mode, kernel center (0,1,2), crop coordinates (1,1,0) - (5,6,7), strides (2,2,1), dilations "
      "(0.5,1,1.5)." },
    { "v + 4,4 4,4 correlate[0] [1],0,0,1,-1,0,-1",
      "Correlate image [0] with kernel [1], dirichlet boundary conditions, without normalization, one-for-one "
      "channel mode, kernel center (-1,0,-1)." },
    { "v + 4,4 4,4 correlate[0] [1],1,0,1,-1,-1,-1,0,0,0,-1,-1,-1,1,1,1,1,1,2",
      "Correlate image [0] with kernel [1], neumann boundary conditions, without normalization, one-for-one "
      "channel mode, dilations (1,1,2)." },
    { "v + 4,4 deriche 2%,1,y,0",
      "Apply 1-order Deriche filter on image [0], along axis 'y' with standard deviation 2% and dirichlet "
      "boundary conditions." },
    { "v + 4,4,1,2 vanvliet 1.5,3,c",
      "Apply 3-order Vanvliet filter on image [0], along axis 'c' with standard deviation 1.5 and neumann "
      "boundary conditions." },
  };
  for (const auto &c : cases) {
    const run_result r = run_vamo(c.line);
    EXPECT_EQ(r.exit_code, 0) << c.line << "\n" << r.err;
    EXPECT_TRUE(r.err_has(c.log)) << c.line << "\n" << r.err;
  }
  // Default values add no suffix.
  const run_result r = run_vamo("v + 4,4 4,4 correlate[0] [1],1,0,1,-1,-1,-1,0,0,0,-1,-1,-1,1,1,1,1,1,1");
  EXPECT_TRUE(r.err_has("one-for-one channel mode.")) << r.err;
}

} // namespace

} // namespace commands_test
