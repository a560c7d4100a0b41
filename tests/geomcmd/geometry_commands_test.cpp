// The mirror, rotate, shift, warp and image commands end to end through
// the vamo-run tool: each line makes its images, runs the command and
// reports sizes, values and names through the status, or fails with the
// expected error; log lines are checked on the standard error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/vamo_run_tool.h"

namespace geometry_commands_test {

namespace {

using vamo_test::run_result;

// Each case is a run of its own that builds its images within the line, so cases cannot affect one
// another. The result carries the exit code and the standard error that the checks below read.
run_result run_vamo(const std::string &line) { return vamo_test::run_vamo_tool(line, "", "", 60); }

// One row of a test table. `succeeds` decides how `expected` is read, so the two must be set
// together: with true it is the status text that the line ends with, with false it is the error
// line, mostly built by invalid().
struct LineCase {
  const char *line;
  bool succeeds;
  std::string expected;  // status text, or the error line
};

void expect_lines(const std::vector<LineCase> &cases) {
  for (const LineCase &c : cases) {
    SCOPED_TRACE(c.line);
    // The trace adds the command line to a failure message; without it a failing row of a long
    // table could not be told from its neighbours.
    vamo_test::expect_status_or_error(run_vamo(c.line), c.succeeds, c.expected);
  }
}

// The message quotes the whole argument, not just the field at fault: for "rotate 30,1,4" only the
// 4 is out of range, yet the quoted text is '30,1,4'. Pass the argument exactly as it stands in
// the line.
std::string invalid(const char *command, const char *argument) {
  return std::string("*** Error in ./ *** Command '") + command + "': Invalid argument '" + argument + "'.";
}

// Runs each line with messages on and expects its log line on the standard error.
void expect_logs(const std::vector<std::pair<const char *, const char *>> &cases) {
  for (const auto &c : cases) {
    // "v + " goes in front because the log lines appear only with messages on. The exit code is
    // checked as well, so a line that logs and then fails does not pass.
    const run_result r = run_vamo(std::string("v + ") + c.first);
    EXPECT_EQ(r.exit_code, 0) << c.first << "\n" << r.err;
    EXPECT_TRUE(r.err_has(c.second)) << c.first << "\n" << r.err;
  }
}

// ---- mirror ----

TEST(MirrorCommand, LettersInTheOrderGiven) {
  // In these lines ',' separates columns, ';' rows and '^' channels. Each letter is one flip and a
  // repeated one cancels out: yxy on the rows 1,2 and 3,4 leaves just the x flip, 2,1,4,3. The +
  // form keeps the original, read back with {0,^}, and names the copy a_c1. One unknown letter
  // refuses the whole argument, as in xw.
  expect_lines({
    { "(1,2,3) mirror x u {^}", true, "3,2,1" },
    { "(1,2,3;4,5,6) mirror xy u {^}", true, "6,5,4,3,2,1" },
    { "(1,2,3;4,5,6) mirror y u {^}", true, "4,5,6,1,2,3" },
    { "(1,2,3) mirror xx u {^}", true, "1,2,3" },
    { "(1,2;3,4) mirror yxy u {^}", true, "2,1,4,3" },
    { "(1^2^3) mirror c u {^}", true, "3,2,1" },
    { "(1,2,3) nm a +mirror x u {n}:{^}:{0,^}", true, "a_c1:3,2,1:1,2,3" },
    { "(1,2,3) mirror X", false, invalid("mirror", "X") },
    { "(1,2,3) mirror xw", false, invalid("mirror", "xw") },
    { "(1,2,3) mirror 1", false, invalid("mirror", "1") },
    { "(1,2,3) mirror \"\"", false, invalid("mirror", "") },
  });
  // The wording follows the number of letters: one gives "axis", several give "axes", with c
  // counted like the others.
  expect_logs({
    { "(1,2) mirror x", "Mirror image [0] along the 'x'-axis." },
    { "(1,2) mirror xyc", "Mirror image [0] along the 'xyc'-axes." },
  });
}

// ---- rotate ----

TEST(RotateCommand, QuarterTurnsWithoutACentre) {
  // Without a centre the image grows or turns to fit. At 90 degrees the first column, read
  // upwards, becomes the first row: rows 1,2,3,4 and 5,6,7,8 start with 5,1 afterwards. 450 is a
  // full turn more and gives the same. At 45 degrees a 10 x 10 image needs 10 * (cos 45 + sin 45)
  // = 14.14 pixels, hence 14.
  expect_lines({
    { "10,20 rotate 90 u {w},{h}", true, "20,10" },
    { "(1,2,3,4;5,6,7,8) rotate 90 u {w},{h}:{^}", true, "2,4:5,1,6,2,7,3,8,4" },
    { "(1,2,3,4;5,6,7,8) rotate 450,2 u {w},{h}:{^}", true, "2,4:5,1,6,2,7,3,8,4" },
    { "(1,2,3,4;5,6,7,8) rotate -90,0 u {w},{h}:{^}", true, "2,4:4,8,3,7,2,6,1,5" },
    { "(1,2,3,4;5,6,7,8) rotate 180 u {w},{h}:{^}", true, "4,2:8,7,6,5,4,3,2,1" },
    { "(1,2,3,4;5,6,7,8) rotate 360 u {w},{h}:{^}", true, "4,2:1,2,3,4,5,6,7,8" },
    { "(1,2,3,4;5,6,7,8) rotate 90 rotate 270 u {^}", true, "1,2,3,4,5,6,7,8" },
    // Boundary 1 takes the interpolating path; nearest gives the same values.
    { "(1,2,3,4;5,6,7,8) rotate 90,0,1 u {w},{h}:{^}", true, "2,4:5,1,6,2,7,3,8,4" },
    { "10,10 rotate 45 u {w},{h}", true, "14,14" },
    { "(1,2,3) nm a +rotate 360 u {n}:{w}:{^}", true, "a_c1:3:1,2,3" },
  });
}

// With a centre the size stays as it was, so 10 x 20 remains 10 x 20 at a quarter turn, and pixels
// that come from outside follow the boundary: 180 degrees around (0,0) gives 1,0,0,0 with zeros
// outside and 1,1,1,1 with the edge repeated. On a 3 x 3 image 50% and 1 name the same centre. The
// longer form takes an axis first, then angle, interpolation, boundary and three centre
// coordinates; a null axis turns like the z axis.
TEST(RotateCommand, CentresAndAxes) {
  expect_lines({
    { "10,20 rotate 90,1,0,50%,50% u {w},{h}", true, "10,20" },
    { "(1,2,3;4,5,6;7,8,9) rotate 90,0,0,50%,50% u {^}", true, "7,4,1,8,5,2,9,6,3" },
    { "(1,2,3;4,5,6;7,8,9) rotate 90,0,0,1,1 u {^}", true, "7,4,1,8,5,2,9,6,3" },
    // Around the first pixel: only it stays inside.
    { "(1,2;3,4) rotate 180,0,0,0,0 u {^}", true, "1,0,0,0" },
    { "(1,2;3,4) rotate 180,0,1,0,0 u {^}", true, "1,1,1,1" },
    // 3D: about x, a 3 x 2 image stands up as 3 x 1 x 2, slice z holding row z.
    { "(1,2,3;4,5,6) rotate 1,0,0,90,0,0 u {w},{h},{d}:{^}", true, "3,1,2:1,2,3,4,5,6" },
    { "(1,2,3;4,5,6;7,8,9) rotate 0,0,1,90,0,0,1,1,0 u {^}", true, "7,4,1,8,5,2,9,6,3" },
    { "(1,2,3;4,5,6;7,8,9) rotate 0,0,0,90,0,0,50%,50%,50% u {^}", true, "7,4,1,8,5,2,9,6,3" },
  });
}

// Angles that are not finite, and whole turns such as -720, leave size and values alone. The
// options are still held to their ranges: interpolation goes from 0 to 2 and boundary from 0 to 3,
// in the axis form too. A centre needs both coordinates, so 30,1,0,50% is refused.
TEST(RotateCommand, IdentityAnglesAndInvalidArguments) {
  expect_lines({
    { "(1,2,3) rotate inf u {w}:{^}", true, "3:1,2,3" },
    { "(1,2,3) rotate nan,2,3 u {w}:{^}", true, "3:1,2,3" },
    { "(1,2,3) rotate -720 u {w}:{^}", true, "3:1,2,3" },
    { "(1,2,3) rotate 1,0,0,360,1,0 u {w},{h}:{^}", true, "3,1:1,2,3" },
    { "(1,2,3) +rotate nan u {w}:{^}", true, "3:1,2,3" },
    { "(1,2) rotate 30,3", false, invalid("rotate", "30,3") },
    { "(1,2) rotate 30,1,4", false, invalid("rotate", "30,1,4") },
    { "(1,2) rotate 1,0,0,90,0,4", false, invalid("rotate", "1,0,0,90,0,4") },
    { "(1,2) rotate 30,1,0,50%", false, invalid("rotate", "30,1,0,50%") },
    { "(1,2) rotate 30,1,0,1x,2", false, invalid("rotate", "30,1,0,1x,2") },
    { "(1,2) rotate abc", false, invalid("rotate", "abc") },
  });
  // Angle and centre are logged as typed: 450 is not reduced to 90 and 50% is not turned into a
  // pixel. The centre part appears only when a centre was given, and the axis form has its own
  // sentence.
  expect_logs({
    { "(1,2) rotate 90", "Rotate image [0] of 90 deg., with linear interpolation and dirichlet boundary conditions." },
    { "(1,2) rotate 450,2,3", "Rotate image [0] of 450 deg., with cubic interpolation and mirror boundary conditions." },
    { "(1,2) rotate 30,0,1,50%,2",
      "Rotate image [0] of 30 deg., with nearest-neighbor interpolation, neumann boundary conditions and center at "
      "(50%,2)." },
    { "(1,2) rotate 0,0,1,30,1,2",
      "Rotate image [0] around axis (0,0,1) with angle 30 deg., linear interpolation and periodic boundary "
      "conditions." },
    { "(1,2) rotate 1,2,3,30,2,0,1,2,50%",
      "Rotate image [0] around axis (1,2,3) with angle 30 deg., cubic interpolation, dirichlet boundary conditions "
      "and center at (1,2,50%)." },
  });
}

// ---- shift ----

TEST(ShiftCommand, WholeShiftsPerBoundary) {
  // The arguments are x, y, z, c, boundary, interpolation. A positive shift moves values towards
  // higher positions, so output x reads input x - shift. With shift 2 on 1,2,3 the first output
  // reads position -2: 0 with boundary 0, the edge value 1 with boundary 1, the wrapped value 2
  // with boundary 2, and the mirrored value 2 with boundary 3. Shifts far larger than the image
  // must still end in plain border values.
  expect_lines({
    { "(1,2,3) shift 1 u {^}", true, "0,1,2" },
    { "(1,2,3) shift 1,0,0,0,1 u {^}", true, "1,1,2" },
    { "(1,2,3) shift 1,0,0,0,2 u {^}", true, "3,1,2" },
    { "(1,2,3) shift 1,0,0,0,3 u {^}", true, "1,1,2" },
    { "(1,2,3) shift 2 u {^}", true, "0,0,1" },
    { "(1,2,3) shift 2,0,0,0,1 u {^}", true, "1,1,1" },
    { "(1,2,3) shift 2,0,0,0,2 u {^}", true, "2,3,1" },
    { "(1,2,3) shift 2,0,0,0,3 u {^}", true, "2,1,1" },
    { "(1,2,3) shift -1,0,0,0,2 u {^}", true, "2,3,1" },
    { "(1,2,3,4,5) shift 1000,0,0,0,1 u {^}", true, "1,1,1,1,1" },
    { "(1,2,3,4,5) shift -1000 u {^}", true, "0,0,0,0,0" },
    { "(1,2;3,4;5,6) shift 2,1,0,0,2 u {^}", true, "5,6,1,2,3,4" },
    { "(1,2;3,4) shift 0,1 u {^}", true, "0,0,1,2" },
    { "(1^2^3) shift 0,0,0,1 u {^}", true, "0,1,2" },
    { "(1,2,3) nm a +shift 1 u {n}:{^}:{0,^}", true, "a_c1:0,1,2:1,2,3" },
  });
}

// Linear interpolation mixes the two neighbours of the read position: shifting 2,6 by 0.5 makes
// the second value (2 + 6) / 2 = 4, while the first mixes 2 with the boundary, giving 1 with zeros
// outside and 4 when it wraps to 6. Percentages are taken of the size along their own axis: 25% of
// 10 is 2.5, which moves by 3 pixels without interpolation.
TEST(ShiftCommand, RealShiftsAndPercentages) {
  expect_lines({
    { "(2,6) shift 0.5,0,0,0,0,1 u {^}", true, "1,4" },
    { "(2,6) shift 0.5,0,0,0,1,1 u {^}", true, "2,4" },
    { "(2,6) shift 0.5,0,0,0,2,1 u {^}", true, "4,4" },
    { "(2,6) shift 0.5,0,0,0,3,1 u {^}", true, "2,4" },
    // 1.5 moves by 2 pixels without interpolation, by 1.5 with it.
    { "(1,2,3,4) shift 1.5 u {^}", true, "0,0,1,2" },
    { "(1,2,3,4) shift 1.5,0,0,0,0,1 u {^}", true, "0,0.5,1.5,2.5" },
    // Whole numbers with interpolation 1 move memory.
    { "(1,2,3) shift 1,0,0,0,2,1 u {^}", true, "3,1,2" },
    { "(2^6^10) shift 0,0,0,0.5,1,1 u {^}", true, "2,4,8" },
    { "(1,2,3,4,5,6,7,8,9,10) shift 50% u {^}", true, "0,0,0,0,0,1,2,3,4,5" },
    { "(1,2,3,4,5,6,7,8,9,10) shift 25% u {^}", true, "0,0,0,1,2,3,4,5,6,7" },
    { "(1,2;3,4) shift 0,-50%,0,0,1 u {^}", true, "3,4,3,4" },
  });
}

// Boundary ends at 3 and interpolation at 1, so here 2 is refused although rotate accepts it. An
// empty field, a seventh field and trailing letters fail too. 3e9 and 1e10 are beyond a 32-bit int
// and are refused with and without interpolation.
TEST(ShiftCommand, InvalidArgumentsAndLogs) {
  expect_lines({
    { "(1,2,3) shift 1,0,0,0,4", false, invalid("shift", "1,0,0,0,4") },
    { "(1,2,3) shift 1,0,0,0,0,2", false, invalid("shift", "1,0,0,0,0,2") },
    { "(1,2,3) shift 1,0,0,0,0,1,1", false, invalid("shift", "1,0,0,0,0,1,1") },
    { "(1,2,3) shift 1,2,3,4,-1", false, invalid("shift", "1,2,3,4,-1") },
    { "(1,2,3) shift 1x", false, invalid("shift", "1x") },
    { "(1,2,3) shift 1,,2", false, invalid("shift", "1,,2") },
    { "(1,2,3) shift 3e9", false, invalid("shift", "3e9") },
    { "(1,2,3) shift 1e10,0,0,0,0,1", false, invalid("shift", "1e10,0,0,0,0,1") },
  });
  // Percentages stay as typed in the displacement vector, and boundary and interpolation are named
  // even when the line leaves them at their defaults.
  expect_logs({
    { "(1,2) shift 1",
      "Shift image [0] by displacement vector (1,0,0,0), dirichlet boundary conditions and nearest-neighbor "
      "interpolation." },
    { "(1,2) shift 50%,0,-1,2%,3,1",
      "Shift image [0] by displacement vector (50%,0,-1,2%), mirror boundary conditions and linear "
      "interpolation." },
  });
}

// ---- warp ----

TEST(WarpCommand, ModesAndInterpolationsOnShortRows) {
  // The second argument is the mode: 0 and 1 read from the position the field gives, 2 and 3 write
  // to it; 1 and 3 count from the pixel's own place. Cubic at 0.5 on 10,20,30,40 repeats the edge:
  // (-10 + 9*10 + 9*20 - 30) / 16 = 14.375. In forward linear mode 8 sent to 1.25 leaves 6 at 1
  // and 2 at 2; the 4 then sent to 1 has full weight and replaces the 6 instead of adding to it.
  expect_lines({
    // Defaults: backward-absolute, linear, neumann.
    { "(10,20,30,40) (0.5,3.5,-1,9) warp[0] [1] u {0,^}", true, "15,40,10,40" },
    { "(10,20,30,40) (-1,4,9,5) warp[0] [1],0,0,2 u {0,^}", true, "40,10,20,20" },
    { "(10,20,30,40) (-1,4,9,5) warp[0] [1],0,0,3 u {0,^}", true, "10,40,20,30" },
    { "(10,20,30,40) (-0.5,3.5,-1,1.25) warp[0] [1],0,1,0 u {0,^}", true, "5,20,0,22.5" },
    { "(10,20,30,40) (1.5,0.5,3,7) warp[0] [1],0,2,1 u {0,^}", true, "25,14.375,40,40" },
    // Backward-relative: the displacement is subtracted (nearest rounds it first).
    { "(10,20,30,40,50) (0,0,0.5,0,0) warp[0] [1],1,0,0 u {0,^}", true, "10,20,20,40,50" },
    { "(10,20,30,40,50) (0,0,-0.5,0,0) warp[0] [1],1,0,0 u {0,^}", true, "10,20,30,40,50" },
    { "(10,20,30,40) (0.5,0,0,-1.5) warp[0] [1],1,1,3 u {0,^}", true, "10,20,30,35" },
    // Forward: overwriting, dropping targets outside, linear splatting.
    { "(1,2,3) (0,0,0) warp[0] [1],2,0 u {0,^}", true, "3,0,0" },
    { "(1,2,3) (3,1,2) warp[0] [1],2,0 u {0,^}", true, "0,2,3" },
    { "(1,2,3) (-1,0,0) warp[0] [1],3,0 u {0,^}", true, "0,2,3" },
    { "(8,4,5) (1.25,1,10) warp[0] [1],2,1 u {0,^}", true, "0,4,2" },
    { "(8,0) (0.25,0) warp[0] [1],3,2 u {0,^}", true, "6,0" },
    // A 4-channel field warps in three dimensions; channel 3 is never read.
    { "(1,2;3,4) (1,0;1,0^0,0;1,1^0,0;0,0^99,99;99,99) warp[0] [1],0,0 u {0,^}", true, "2,1,4,3" },
    { "(1,2,3) nm a +warp [0],0,0 u {n}:{^}", true, "a_c1:2,3,3" },
  });
}

// Frames run from the unwarped image to the full warp. With three frames and a displacement of 1
// the middle one moves by 0.5, so its second value is (10 + 20) / 2 = 15; in absolute mode the
// middle position of the first pixel is halfway from 0 to 3, at 1.5, which reads 25. The last
// frame keeps the name a and the others become a_c1. The count is rounded: 1.4 gives one frame,
// 0.4 gives none and is refused.
TEST(WarpCommand, FramesAndErrors) {
  expect_lines({
    { "(1,2,3) (0,0,0) warp[0] [1],1,1,1,1.4 eval l", true, "2" },
    { "(10,20,30,40) (1,1,1,1) warp[0] [1],1,1,1,3 u {0,^}:{1,^}:{2,^}", true,
      "10,20,30,40:10,15,25,35:10,10,20,30" },
    { "(10,20,30,40) (1,1,1,1) nm a,f warp[0] [1],1,1,1,3 u {0,n}/{1,n}/{2,n}/{3,n}", true, "a_c1/a_c1/a/f" },
    { "(10,20,30,40) (3,2,1,0) warp[0] [1],0,1,1,3 u {0,^}:{1,^}:{2,^}", true, "10,20,30,40:25,25,25,25:40,30,20,10" },
    { "(10,20,30,40) (1,1,1,1) nm[0] a +warp[0] [1],1,1,1,3 u {0,n}/{2,n}/{3,n}/{4,n}:{2,^}:{4,^}", true,
      "a/a_c1/a_c1/a_c1:10,20,30,40:10,10,20,30" },
    // Later selected images are found at their shifted places.
    { "(1,2) (3,4) (0,0) warp[0,1] [2],1,1,1,2 u {0,^}:{1,^}:{2,^}:{3,^}", true, "1,2:1,2:3,4:3,4" },
    { "(1,2,3) (0,0,0) warp[0] [1],4", false, invalid("warp", "[1],4") },
    { "(1,2,3) (0,0,0) warp[0] [1],0,3", false, invalid("warp", "[1],0,3") },
    { "(1,2,3) (0,0,0) warp[0] [1],0,1,4", false, invalid("warp", "[1],0,1,4") },
    { "(1,2,3) (0,0,0) warp[0] [1],0,1,1,0.4", false, invalid("warp", "[1],0,1,1,0.4") },
    { "(1,2,3) (0,0,0) warp[0] [1],0,1,1,3e9", false, invalid("warp", "[1],0,1,1,3e9") },
    { "(1,2,3) (0,0,0) warp[0] [0,1]", false, invalid("warp", "[0,1]") },
    { "(1,2,3) (0,0,0) warp[0] 1", false, invalid("warp", "1") },
  });
  // This argument is well formed; the failure comes from the sizes, as a relative field of width 5
  // cannot be matched with an image of width 4. The message is checked in two pieces, leaving out
  // the text between them.
  const run_result r = run_vamo("(1,2,3,4) (0,0,0,0,0) warp[0] [1],1");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(r.err_has("Instance and specified relative warping field (5,1,1,1,")) << r.err;
  EXPECT_TRUE(r.err_has("have different XYZ dimensions.")) << r.err;
  // The frame count is logged only in the line that gives one.
  expect_logs({
    { "(1,2) (0,0) warp[0] [1],2,0,0",
      "Warp image [0] with forward-absolute displacement field [1], nearest-neighbor interpolation, dirichlet "
      "boundary conditions." },
    { "(1,2) (0,0) warp[0] [1],1,2,3,3",
      "Warp image [0] with backward-relative displacement field [1], cubic interpolation, mirror boundary "
      "conditions and 3 frames." },
  });
}

// ---- image ----

TEST(ImageCommand, PositionsOpacityAndMasks) {
  // The two relative units differ. On a canvas 10 wide, 100% is the last pixel, 9, so just one
  // corner of a 2 x 2 sprite shows; 1~ is all the room left beside the sprite, 10 - 2 = 8, so it
  // fits flush. Opacity mixes with the canvas: 8 * 0.5 + 2 * 0.5 = 5. A mask value is divided by
  // the mask maximum and multiplied by the opacity: 51 of 255 is 0.2, which makes 1 out of a
  // sprite value of 5.
  expect_lines({
    { "(1,1;1,1) 10,10 image[1] [0],100%,100% rm[0] eval [i(9,9),i(8,8),i(8,9)]", true, "1,0,0" },
    { "(1,1;1,1) 10,10 image[1] [0],1~,1~ rm[0] eval [i(8,8),i(9,9),i(7,7)]", true, "1,1,0" },
    { "(1,1;1,1) 10,10 image[1] [0],0.5~,3 rm[0] eval [i(4,3),i(5,4),i(3,3),i(4,2)]", true, "1,1,0,0" },
    { "(1,1;1,1) 10,10 j[1] [0],-1,-1 rm[0] eval [i(0,0),i(1,1)]", true, "1,0" },
    { "(8,8;8,8) (2,2;2,2) image[1] [0],0,0,0,0,0.5 u {^}", true, "5,5,5,5" },
    { "(5,5;5,5) (0,0;0,0) (3,3;3,3) image[2] [0],0,0,0,0,1,[1] u {^}", true, "3,3,3,3" },
    { "(5,5;5,5) (1,0.5;0,1) (0,0;0,0) image[2] [0],0,0,0,0,1,[1] u {^}", true, "5,2.5,0,5" },
    { "(5,5;5,5) (51,255;0,255) (0,0;0,0) image[2] [0],0,0,0,0,1,[1],255 u {^}", true, "1,5,0,5" },
    { "(5,5;5,5) (1,1;1,1) (0,0;0,0) image[2] [0],0,0,0,0,0.5,[1] u {^}", true, "2.5,2.5,2.5,2.5" },
    // A sprite that is itself selected is drawn as it was.
    { "(1,2) image [0],1 u {^}", true, "1,1" },
    { "(7,7) (0,0,0) nm[1] b +image[1] [0],1 u {n}:{^}:{1,^}", true, "b_c1:0,7,7:0,0,0" },
  });
}

// A mask maximum of 0 is refused, since mask values are divided by it. The sprite selection must
// name a single image, and an unclosed bracket in the mask fails the argument as a whole.
TEST(ImageCommand, ErrorsAndLogs) {
  expect_lines({
    { "(1,1) (0,0) image[1] [0],1x", false, invalid("image", "[0],1x") },
    { "(1,1) (0,0) image[1] [0],3e9", false, invalid("image", "[0],3e9") },
    { "(1,1) (0,0) image[1] [0],0,0,0,0,1,[0],0", false, invalid("image", "[0],0,0,0,0,1,[0],0") },
    { "(1,1) (0,0) image[1] [0,1]", false, invalid("image", "[0,1]") },
    { "(1,1) (0,0) image[1] [0],0,0,0,0,1,[0", false, invalid("image", "[0],0,0,0,0,1,[0") },
  });
  // The mask exists but is 3 x 1 against a 2 x 2 sprite, so the line fails on the dimensions and
  // not as an invalid argument.
  const run_result r = run_vamo("(1,1;1,1) (1,1,1) (0,0,0;0,0,0) image[2] [0],0,0,0,0,1,[1]");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(r.err_has("Sprite (2,2,1,1,")) << r.err;
  EXPECT_TRUE(r.err_has("have incompatible dimensions.")) << r.err;
  // The position is logged as typed, with % and ~ kept. Opacity is always named in these lines,
  // while the mask maximum of 255 does not appear.
  expect_logs({
    { "(1) (0,0) image[1] [0],100%,1~,2,0,0.5", "Draw image [0] at (100%,1~,2,0) on image [1], with opacity 0.5." },
    { "(1) (0,0) (1) image[1] [0],0,0,0,0,1,[2],255",
      "Draw image [0] at (0,0,0,0) on image [1], with opacity 1 and mask [2]." },
  });
}

} // namespace

} // namespace geometry_commands_test
