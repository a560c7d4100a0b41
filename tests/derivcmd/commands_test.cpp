// The derivative and Fourier transform commands end to end through
// vamo-run. Each command line builds its images from value lists, names
// them, runs the command and ends with `show`, which puts in the status the
// number of images and, for each image, its name, its sizes and its values:
//   count/name=WxH:v,v,.../name=WxH:...
// (`show4` gives the four sizes). Expected values are worked out by hand
// from the difference formulas; the rotation-invariant weights a and b are
// such that 4a + 2b is exactly 1 in single precision. A failing line is
// checked by its error message, the log lines by the messages printed with
// `v +`.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/command_rows.h"
#include "tests/common/vamo_run_tool.h"

namespace commands_test {

namespace {

using vamo_test::run_result;

const char *const definitions = vamo_test::show_definitions;

using line_case = vamo_test::Row;

run_result run_line(const std::string &line) { return vamo_test::run_vamo_tool(line, definitions, "", 60); }

class DerivativeCommandTable : public ::testing::TestWithParam<line_case> {};

TEST_P(DerivativeCommandTable, StatusOrError) {
  const line_case &c = GetParam();
  vamo_test::expect_status_or_error(run_line(c.line), c.succeeds, c.expected);
}

#define ERR "*** Error in ./ *** "

// n copies of a value, separated by commas.
std::string repeat(const std::string &value, unsigned int n) {
  std::string res;
  for (unsigned int k = 0; k < n; ++k) res += (k ? "," : "") + value;
  return res;
}

// ---- gradient ----
const line_case gradient_cases[] = {
  // The line 0, 1, 4, 9 under the three simple schemes, along x and along y.
  { "(0,1,4,9) nm A gradient x,-1 show", true, "1/A=4x1:0,1,3,5" },
  { "(0,1,4,9) nm A gradient x,0 show", true, "1/A=4x1:0.5,2,4,2.5" },
  { "(0,1,4,9) nm A gradient x,1 show", true, "1/A=4x1:1,3,5,0" },
  { "(0;1;4;9) nm A gradient y,-1 show", true, "1/A=1x4:0,1,3,5" },
  { "(0;1;4;9) nm A gradient y,1 show", true, "1/A=1x4:1,3,5,0" },
  // Sobel (not divided) and rotation invariant on the ramp I(x, y) = x:
  // interior and edge columns.
  { "5,3,1,1,'x' nm A gradient x,2 show", true, "1/A=5x3:" + repeat("4,8,8,8,4", 3) },
  { "5,3,1,1,'x' nm A gradient x,3 show", true, "1/A=5x3:" + repeat("0.5,1,1,1,0.5", 3) },
  { "5,3,1,1,'x' nm A gradient xy,2 show", true,
    "2/A=5x3:" + repeat("4,8,8,8,4", 3) + "/A_c1=5x3:" + repeat("0", 15) },
  { "3,5,1,1,'y' nm A gradient y,3 show", true, "1/A=3x5:0.5,0.5,0.5,1,1,1,1,1,1,1,1,1,0.5,0.5,0.5" },
  // Along z, Sobel is the centred difference.
  { "1,1,3,1,'z*z' nm A gradient z,2 show", true, "1/A=1x1:0.5,2,1.5" },
  // Repeated letters, and z on a 2-D image.
  { "(0,1,4,9) nm A gradient xx,0 show", true, "2/A=4x1:0.5,2,4,2.5/A_c1=4x1:0.5,2,4,2.5" },
  { "(1,2;3,4) nm A gradient z show", true, "1/A=2x2:0,0,0,0" },
  { "(1,2;3,4) nm A gradient zy,-1 show", true, "2/A=2x2:0,0,0,0/A_c1=2x2:0,0,2,2" },
  // Default axes and scheme (rotation invariant) on several images: each
  // image's derivatives follow it, later images found after the inserted ones.
  { "(0,1;2,3) (0,2;0,2) nm A,B gradient show", true,
    "4/A=2x2:0.5,0.5,0.5,0.5/A_c1=2x2:1,1,1,1/B=2x2:1,1,1,1/B_c1=2x2:0,0,0,0" },
  { "(7) (0,1;2,3) (0,2;0,2) nm A,B,C gradient[1,2] show", true,
    "5/A=1x1:7/B=2x2:0.5,0.5,0.5,0.5/B_c1=2x2:1,1,1,1/C=2x2:1,1,1,1/C_c1=2x2:0,0,0,0" },
  { "(0,1;2,3) (0,2;0,2) nm A,B +gradient show", true,
    "6/A=2x2:0,1,2,3/B=2x2:0,2,0,2/A_c1=2x2:0.5,0.5,0.5,0.5/A_c1=2x2:1,1,1,1/B_c1=2x2:1,1,1,1/B_c1=2x2:0,0,0,0" },
  // A row has only the x derivative: (2a + b) times the centred step.
  { "(0,1,2) nm A gradient show", true, "1/A=3x1:0.5,1,0.5" },
  // An image of one pixel has no default axis: it is kept, nothing is added.
  { "(5) (0,1;2,3) nm A,B gradient show", true, "3/A=1x1:5/B=2x2:0.5,0.5,0.5,0.5/B_c1=2x2:1,1,1,1" },
  { "(5) nm A +gradient show", true, "1/A=1x1:5" },
  // A scheme outside -1..5 leaves its item, which runs next (as the input
  // of the file 'x' with options), as does an upper-case letter.
  { "(0,1,2) nm A gradient x,9", false,
    ERR "Command 'input': File 'x', format does not take any input options (options '9' specified)." },
  { "(0,1,2) nm A gradient x,-2", false,
    ERR "Command 'input': File 'x', format does not take any input options (options '-2' specified)." },
  { "(0,1,2) nm A gradient X", false, ERR "Unknown command or filename 'X'; did you mean '%'?" },
};
INSTANTIATE_TEST_SUITE_P(Gradient, DerivativeCommandTable, ::testing::ValuesIn(gradient_cases));

// ---- structuretensors ----
const line_case tensor_cases[] = {
  // The ramp I(x, y) = x: xx is 1 inside, 0.25 (centred) or 0.5
  // (forward-backward) at the first and last columns; xy and yy are 0.
  { "5,2,1,1,'x' nm A structuretensors 0 show4", true,
    "1/A=5x2x1x3:" + repeat("0.25,1,1,1,0.25", 2) + "," + repeat("0", 20) },
  { "5,2,1,1,'x' nm A structuretensors 1 show4", true,
    "1/A=5x2x1x3:" + repeat("0.5,1,1,1,0.5", 2) + "," + repeat("0", 20) },
  { "5,2,1,1,'x' nm A structuretensors show4", true,
    "1/A=5x2x1x3:" + repeat("0.5,1,1,1,0.5", 2) + "," + repeat("0", 20) },
  // Three channels I_c = (c + 1) x + c y: the sums over c of Ix^2, Ix Iy, Iy^2.
  { "3,2,1,3,'(c+1)*x+c*y' nm A structuretensors 0 show4", true,
    "1/A=3x2x1x3:3.5,14,3.5,3.5,14,3.5,2,4,2,2,4,2," + repeat("1.25", 6) },
  // A volume: six channels, only zz differs from 0 for I = z.
  { "2,2,2,1,'z' nm A structuretensors 0 show4", true, "1/A=2x2x2x6:" + repeat("0", 40) + "," + repeat("0.25", 8) },
  { "5,2,1,1,'x' nm A +structuretensors 0 show", true,
    "2/A=5x2:" + repeat("0,1,2,3,4", 2) + "/A_c1=5x2:" + repeat("0.25,1,1,1,0.25", 2) + "," + repeat("0", 20) },
  // 2 is no scheme: the item runs next (a new image of width 2) and the
  // forward-backward scheme applies.
  { "3,1,1,1,'x' nm A structuretensors 2 show4", true,
    "2/A=3x1x1x3:0.5,1,0.5,0,0,0,0,0,0/[unnamed]=2x1x1x1:0,0" },
};
INSTANTIATE_TEST_SUITE_P(StructureTensors, DerivativeCommandTable, ::testing::ValuesIn(tensor_cases));

// ---- hessian ----
const line_case hessian_cases[] = {
  // Second derivative with clamped ends: I(1) - I(0) first, I(n-2) - I(n-1) last.
  { "(0,1,4,9) nm A hessian xx show", true, "1/A=4x1:1,2,2,-5" },
  { "(0;1;4;9) nm A hessian yy show", true, "1/A=1x4:1,2,2,-5" },
  // I(x, y) = x y: the mixed difference over 4, with clamped neighbours.
  { "(0,0,0;0,1,2;0,2,4) nm A hessian xy show", true, "1/A=3x3:0.25,0.5,0.25,0.5,1,0.5,0.25,0.5,0.25" },
  { "(0,0,0;0,1,2;0,2,4) nm A hessian yx show", true, "1/A=3x3:0.25,0.5,0.25,0.5,1,0.5,0.25,0.5,0.25" },
  { "(0,1,4,9) nm A hessian xy show", true, "1/A=4x1:0,0,0,0" },
  // Default pairs: xx for a row; xx, xy, yy for a 2-D image.
  { "(0,1,4,9) nm A hessian show", true, "1/A=4x1:1,2,2,-5" },
  { "(0,0,0;0,1,2;0,2,4) nm A hessian show", true,
    "3/A=3x3:0,0,0,1,0,-1,2,0,-2/A_c1=3x3:0.25,0.5,0.25,0.5,1,0.5,0.25,0.5,0.25/A_c1=3x3:0,1,2,0,0,0,0,-1,-2" },
  { "(0,1,4,9) (5) nm A,B +hessian show", true, "3/A=4x1:0,1,4,9/B=1x1:5/A_c1=4x1:1,2,2,-5" },
  { "(5) (0,1,4,9) nm A,B hessian xxxx show", true, "4/A=1x1:0/A_c1=1x1:0/B=4x1:1,2,2,-5/B_c1=4x1:1,2,2,-5" },
  { "(5) (0,1,4,9) nm A,B hessian show", true, "2/A=1x1:5/B=4x1:1,2,2,-5" },
  // An odd number of letters is the library's error.
  { "(1,2) hessian xyy", false, ERR "Command 'hessian': Invalid specified axes 'xyy'." },
  { "(1,2) hessian x", false, ERR "Command 'hessian': Invalid specified axes 'x'." },
};
INSTANTIATE_TEST_SUITE_P(Hessian, DerivativeCommandTable, ::testing::ValuesIn(hessian_cases));

// ---- fft, ifft ----
const line_case fourier_cases[] = {
  // A constant signal: N v at index 0, zeros elsewhere; the unpaired image's
  // imaginary part follows it.
  { "(2,2,2,2) nm A fft show", true, "2/A=4x1:8,0,0,0/A_c1=4x1:0,0,0,0" },
  { "4,2,1,1,3 nm A fft show", true, "2/A=4x2:24,0,0,0,0,0,0,0/A_c1=4x2:0,0,0,0,0,0,0,0" },
  { "4,2,1,1,3 nm A fft x show", true, "2/A=4x2:12,0,0,0,12,0,0,0/A_c1=4x2:0,0,0,0,0,0,0,0" },
  { "(8,0,0,0) nm A ifft show", true, "2/A=4x1:2,2,2,2/A_c1=4x1:0,0,0,0" },
  // Forward then inverse: the pair comes back.
  { "(1,2,3,4;5,6,7,8) nm A fft ifft show", true, "2/A=4x2:1,2,3,4,5,6,7,8/A_c1=4x2:0,0,0,0,0,0,0,0" },
  { "(1,2,3,4) (0,1,0,1) nm A,B fft y fft x ifft xy show", true, "2/A=4x1:1,2,3,4/B=4x1:0,1,0,1" },
  // Three images: the pair (0,1), then the third with zeros as imaginary part.
  { "(1,1) (0,0) (3,3) nm A,B,C fft show", true, "4/A=2x1:2,0/B=2x1:0,0/C=2x1:6,0/C_c1=2x1:0,0" },
  // Twice along x: the inverse of the inverse reverses the signal, divided by N.
  { "(4,8,12,16) nm A ifft xx show", true, "2/A=4x1:1,4,3,2/A_c1=4x1:0,0,0,0" },
  { "(1,2) nm A fft xx show", true, "2/A=2x1:2,4/A_c1=2x1:0,0" },
  // '+': both results appended, named after the real part.
  { "(1,1) (0,0) nm A,B +fft show", true, "4/A=2x1:1,1/B=2x1:0,0/A_c1=2x1:2,0/A_c1=2x1:0,0" },
  { "(1,2) (9) nm A,B +fft[0] x show", true, "4/A=2x1:1,2/B=1x1:9/A_c1=2x1:3,-1/A_c1=2x1:0,0" },
  // An argument that is not only x, y and z runs next.
  { "(1,1) nm A fft xc", false, ERR "Unknown command or filename 'xc'; did you mean 'c'?" },
};
INSTANTIATE_TEST_SUITE_P(Fourier, DerivativeCommandTable, ::testing::ValuesIn(fourier_cases));

TEST(FourierCommand, LibraryErrorsKeepTheImages) {
  // Parts of different sizes: the error names both, the images stay.
  const run_result r = run_line("(1,2) (1,2,3) fft");
  EXPECT_EQ(r.exit_code, 1);
  const std::string e = r.last_error_line();
  EXPECT_EQ(e.find(ERR "Command 'fft': vamoList<float>::FFT(): Specified real part (2,1,1,1,0x"), 0U) << e;
  EXPECT_NE(e.find(") and imaginary part (3,1,1,1,0x"), std::string::npos) << e;
  const run_result axis = run_line("(1,2) (1,2,3) fft x");
  EXPECT_EQ(axis.last_error_line().find(ERR "Command 'fft': Specified real part (2,1,1,1,0x"), 0U)
    << axis.last_error_line();
  // Caught by the script: the pair is back in its place, unchanged.
  vamo_test::expect_status_or_error(run_line("(1,2) (1,2,3) nm A,B local fft onfail endl show"), true,
                                    "2/A=2x1:1,2/B=3x1:1,2,3");
  vamo_test::expect_status_or_error(run_line("(1,1) (0,0) (1,2) (1,2,3) nm A,B,C,D local fft onfail endl show"), true,
                                    "4/A=2x1:2,0/B=2x1:0,0/C=2x1:1,2/D=3x1:1,2,3");
}

// ---- log lines ----

TEST(DerivativeCommands, LogLines) {
  const struct {
    const char *line, *log;
  } cases[] = {
    { "v + 4,4 gradient xy,2", "Compute gradient of image [0] along axes 'xy', with sobel scheme.\n" },
    { "v + 4,4 gradient z,-1", "Compute gradient of image [0] along axes 'z', with backward differences scheme.\n" },
    { "v + 4,4 gradient x,0", "Compute gradient of image [0] along axes 'x', with centered differences scheme.\n" },
    { "v + 4,4 gradient y,1", "Compute gradient of image [0] along axes 'y', with forward differences scheme.\n" },
    { "v + 4,4 gradient x", "Compute gradient of image [0] along axes 'x', with rotation invariant scheme.\n" },
    { "v + 4,4 4,4 gradient xyx,4", "Compute gradient of images [0,1] along axes 'xyx', with deriche scheme.\n" },
    { "v + 4,4 gradient y,5", "Compute gradient of image [0] along axes 'y', with vanvliet scheme.\n" },
    { "v + 4,4 gradient", "Compute gradient of image [0], with rotation invariant scheme.\n" },
    { "v + 4,4 hessian", "Compute Hessian of image [0].\n" },
    { "v + 4,4 hessian xyyx", "Compute Hessian of image [0] along axes 'xyyx'.\n" },
    { "v + 4,4 structuretensors", "Compute structure tensor field of image [0], with forward-backward scheme.\n" },
    { "v + 4,4 structuretensors 0", "Compute structure tensor field of image [0], with centered scheme.\n" },
    { "v + 4,4 fft", "Compute fourier transform of image [0] with complex pair ([0],0).\n" },
    { "v + 4,4 4,4 fft", "Compute fourier transform of images [0,1] with complex pair ([0],[1]).\n" },
    { "v + 4,4 4,4 4,4 ifft x",
      "Compute inverse fourier transform of images [0,1,2] along the 'x'-axis with complex pairs ([0],[1]), "
      "([2],0).\n" },
    { "v + 4,4 4,4 4,4 4,4 fft[0,1,3] zyx",
      "Compute fourier transform of images [0,1,3] along the 'zyx'-axes with complex pairs ([0],[1]), ([3],0).\n" },
    { "v + 4,4 4,4 4,4 4,4 fft",
      "Compute fourier transform of images [0,1,2,3] with complex pairs ([0],[1]), ([2],[3]).\n" },
    { "v + 4,4 fft[] xy", "Compute fourier transform of image [] along the 'xy'-axes with complex pair().\n" },
    { "v + 4,4 ifft[]", "Compute inverse fourier transform of image [] with complex pair ().\n" },
  };
  for (const auto &c : cases) {
    const run_result r = run_line(c.line);
    EXPECT_EQ(r.exit_code, 0) << c.line << "\n" << r.err;
    EXPECT_TRUE(r.err_has(std::string("/ ") + c.log)) << c.line << "\n" << r.err;
  }
  // An unused argument: the default log line, then the item fails on its own.
  const run_result r = run_line("v + 4,4 gradient xy,6");
  EXPECT_TRUE(r.err_has("/ Compute gradient of image [0], with rotation invariant scheme.\n")) << r.err;
  EXPECT_EQ(r.error(), ERR "Command 'input': File 'xy', format does not take any input options (options '6' "
                           "specified).");
}

} // namespace

} // namespace commands_test
