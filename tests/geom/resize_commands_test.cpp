// The resizing and cropping commands end to end through the vamo-run tool:
// each line makes its images, runs the command and reports sizes and
// values through the status ("{w},{h},{d},{s}" and "{^}", the values of
// the last image), or fails with the expected error.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/vamo_run_tool.h"

namespace resize_commands_test {

namespace {

using vamo_test::run_result;

// Checks the commands from outside: run_vamo starts the tool on one command line, and expect_lines
// walks a table of such lines, comparing each result with a status text or an error line. The
// error lines for bad arguments are built by invalid(), so their wording sits in one place. Every
// table row makes its own images, so rows do not depend on each other. The log tests call run_vamo
// directly, because they look for a fragment of the error stream instead of the status.
run_result run_vamo(const std::string &line) { return vamo_test::run_vamo_tool(line, "", "", 60); }

// Holds bare pointers and owns no text, so the strings behind line and expected must outlive the
// table.
struct LineCase {
  const char *line;
  bool succeeds;
  const char *expected;  // status text, or the error line
};

void expect_lines(const std::vector<LineCase> &cases) {
  for (const LineCase &c : cases) {
    // Names the command line in any failure reported by the shared check below, which otherwise
    // would not tell which row failed.
    SCOPED_TRACE(c.line);
    vamo_test::expect_status_or_error(run_vamo(c.line), c.succeeds, c.expected);
  }
}

// Takes the full command name even where the line uses a short form: "r" is reported as 'resize'
// and "z" as 'crop'. The result is a temporary, so a row may keep its c_str() only because the
// whole table is built inside the expect_lines call; a table stored in a variable first would hold
// dangling pointers.
std::string invalid(const char *command, const char *argument) {
  return std::string("*** Error in ./ *** Command '") + command + "': Invalid argument '" + argument + "'.";
}

// ---- resize ----

TEST(ResizeCommand, SizesPercentagesReferencesAndEmptyImages) {
  // Sizes that are not given stay as they are, so "50%" on 100x50 halves the width only. Each
  // percentage refers to its own axis and is rounded: 150% of 3 is 4.5, giving 5. An [0] in a
  // given position takes that same axis of image [0]. An empty image has 0 on every axis, and 50%
  // of 0 is raised to 1.
  expect_lines({
    { "100,50 r 50% u {w},{h},{d},{s}", true, "50,50,1,1" },
    { "10,4 r 1% u {w},{h}", true, "1,4" },            // 0.1 rounds to 0, raised to 1
    { "5,4 r 50%,25% u {w},{h}", true, "3,1" },        // 2.5 rounds up; 1 stays
    { "3,1 r 150%,1,1,2 u {w},{h},{d},{s}", true, "5,1,1,2" },
    { "(1,2,3) (1,2;3,4) r[1] [0] u {w},{h}", true, "3,2" },  // the width of [0] only
    { "(1,2,3) 4,5,6,7 r[1] [0],[0],[0],[0] u {w},{h},{d},{s}", true, "3,1,1,1" },
    { "(1,2) r 2.4 u {w}", true, "2" },
    { "(1,2) r 2.5 u {w}:{^}", true, "3:1,1,2" },
    { "0 r 3,2 u {w},{h},{d},{s}:{^}", true, "3,2,1,1:0,0,0,0,0,0" },
    { "0 r 50%,50% u {w},{h},{d},{s}:{^}", true, "1,1,1,1:0" },
    { "(7) +r 3 u {n},{w}:{0,w}", true, "(7)_c1,3:1" },
    { "(1,2) (3,4,5) r[1] 1 u {0,w},{1,w}", true, "2,1" },
  });
}

TEST(ResizeCommand, RawKeepsMemoryOrder) {
  // Mode -1 recuts the buffer without moving values. The source has 8 values: 3x3 needs 9, so a
  // zero is appended, while 3x1 keeps the first three.
  expect_lines({
    { "(1,2,3,4;5,6,7,8) r 8,1,1,1,-1 u {w},{h}:{^}", true, "8,1:1,2,3,4,5,6,7,8" },
    { "(1,2,3,4;5,6,7,8) r 2,4,1,1,-1 u {w},{h}:{^}", true, "2,4:1,2,3,4,5,6,7,8" },
    { "(1,2,3,4;5,6,7,8) r 3,3,1,1,-1 u {w},{h}:{^}", true, "3,3:1,2,3,4,5,6,7,8,0" },
    { "(1,2,3,4;5,6,7,8) r 3,1,1,1,-1 u {w},{h}:{^}", true, "3,1:1,2,3" },
  });
}

TEST(ResizeCommand, NoneWithEachBoundaryAndCentering) {
  // The arguments after the four sizes are mode, boundary and one centering per axis. The offset
  // is centering times (new size - old size): enlarging 2 to 4 with centering 1 gives 2, and
  // shrinking 4 to 2 with 0.5 gives -1, so the window starts at the second value. Boundary 0 fills
  // with zeros, 1 repeats the edge, 2 wraps round and 3 mirrors.
  expect_lines({
    // Enlarging (a,b) to 4 with centering 0.5: offset 1.
    { "(1,2) r 4,1,1,1,0,0,0.5 u {^}", true, "0,1,2,0" },
    { "(1,2) r 4,1,1,1,0,1,0.5 u {^}", true, "1,1,2,2" },
    { "(1,2) r 4,1,1,1,0,2,0.5 u {^}", true, "2,1,2,1" },
    { "(1,2) r 4,1,1,1,0,3,0.5 u {^}", true, "1,1,2,2" },
    // Centering 0 and 1.
    { "(1,2) r 4,1,1,1,0 u {^}", true, "1,2,0,0" },
    { "(1,2) r 4,1,1,1,0,0,1 u {^}", true, "0,0,1,2" },
    { "(1,2) r 4,1,1,1,0,1,1 u {^}", true, "1,1,1,2" },
    { "(1,2) r 4,1,1,1,0,2,1 u {^}", true, "1,2,1,2" },
    { "(1,2) r 4,1,1,1,0,3,0 u {^}", true, "1,2,2,1" },
    // Shrinking (a,b,c,d) to 2: a window of the source.
    { "(1,2,3,4) r 2,1,1,1,0,0,0.5 u {^}", true, "2,3" },
    { "(1,2,3,4) r 2,1,1,1,0,0,1 u {^}", true, "3,4" },
    { "(1,2,3,4) r 2,1,1,1,0,3,0 u {^}", true, "1,2" },
    // Along y with the y centering.
    { "(1;2) r 1,3,1,1,0,1,0,1 u {^}", true, "1,1,2" },
  });
}

TEST(ResizeCommand, ComputedModes) {
  // Mode 2 weights values by overlap: for 4 to 3, the first result is (1*3 + 2*1) / 4 = 1.25.
  // Linear mode 3 with boundary 0 lines up both ends, so 2 to 4 steps by 1/3; with boundary 1 it
  // steps by 2/4 and holds the last value. When shrinking, mode 3 averages instead. Cubic mode 5
  // may leave the source range: halfway between the second and third values, 255 contributes
  // -255/16 = -15.9375. Mode 4 spreads the values out with zeros between them.
  expect_lines({
    { "(1,2,3,4) r 3,1,1,1,2 u {^}", true, "1.25,2.5,3.75" },
    { "(1,2,3,4,5) r 2,1,1,1,2 u {^}", true, "1.79999995,4.19999981" },
    { "(1,2) r 4,1,1,1,2 u {^}", true, "1,1,2,2" },
    { "(1,4) r 4,1,1,1,3 u {^}", true, "1,2,3,4" },
    { "(1,2) r 4,1,1,1,3,1 u {^}", true, "1,1.5,2,2" },
    { "(0,7,14) r 7,1,1,1,3,1 u {^}", true, "0,3,6,9,12,14,14" },
    { "(1,2,3,4) r 2,1,1,1,3 u {^}", true, "1.5,3.5" },
    { "(5) r 3,1,1,1,5 u {^}", true, "5,5,5" },
    { "(255,0,0,0) r 7,1,1,1,5 u {^}", true, "255,127.5,0,-15.9375,0,0,0" },
    { "(0,0,1,1) r 7,1,1,1,6 u {i(3)}", true, "0.5" },
    { "(1,2) r 5,1,1,1,4 u {^}", true, "1,0,0,2,0" },
    { "(1,2) r 5,1,1,1,4,0,1 u {^}", true, "0,0,1,0,2" },
    { "(1,2) r 5,1,1,1,4,0,0.5 u {^}", true, "0,1,0,0,2" },
    { "(1,2) r 4,1,1,1,4 u {^}", true, "1,0,2,0" },
    { "(1,2,3,4,5) r 2,1,1,1,4 u {^}", true, "1,3" },
    // 4x2 -> 2x4 by average: pairs averaged along x, rows repeated along y.
    { "(1,3,5,7;10,20,30,40) r 2,4,1,1,2 u {^}", true, "2,6,2,6,15,35,15,35" },
  });
}

TEST(ResizeCommand, LogLine) {
  // Percentages appear in the log as typed, but an image reference appears as its resolved size:
  // [0] becomes 2. The blank before the comma after a final percentage is part of the expected
  // text.
  const struct { const char *line, *log; } cases[] = {
    { "v + (1,2) r 50%,50%,1,3",
      "Resize image [0] to 50%x50%x1x3, with nearest-neighbor interpolation, dirichlet boundary conditions and "
      "alignment (0,0,0,0)." },
    { "v + (1,2) r 50%,50%,50%,50%",
      "Resize image [0] to 50%x50%x50%x50% , with nearest-neighbor interpolation, dirichlet boundary conditions "
      "and alignment (0,0,0,0)." },
    { "v + (1,2) (3) r[1] [0],2,1,1,-1,3,0.5,1,0,0.25",
      "Resize image [1] to 2x2x1x1, with no interpolation, mirror boundary conditions and alignment "
      "(0.5,1,0,0.25)." },
    { "v + (1,2) r 4,100%,1,1,2,1", "Resize image [0] to 4x100%x1x1, with moving average interpolation, neumann "
                                    "boundary conditions and alignment (0,0,0,0)." },
    { "v + (1,2) r 4,1,1,1,6,2", "with lanczos interpolation, periodic boundary conditions" },
    { "v + (1,2) r 4,1,1,1,0", "with no interpolation" },
    { "v + (1,2) r 4,1,1,1,3", "with linear interpolation" },
    { "v + (1,2) r 4,1,1,1,4", "with grid interpolation" },
    { "v + (1,2) r 4,1,1,1,5", "with cubic interpolation" },
  };
  for (const auto &c : cases) {
    const run_result r = run_vamo(c.line);
    EXPECT_EQ(r.exit_code, 0) << c.line << "\n" << r.err;
    // Looks for a fragment, so the shorter entries pin only the interpolation and boundary names.
    EXPECT_TRUE(r.err_has(c.log)) << c.line << "\n" << r.err;
  }
}

TEST(ResizeCommand, InvalidArguments) {
  // Accepted ranges are -1 to 6 for the mode, 0 to 3 for the boundary and 0 to 1 for each
  // centering, with ten arguments at most. Sizes may be fractional, but a mode of 1.5 is refused.
  // An empty field is an error, whereas leaving out trailing sizes is not. A reference must name a
  // single image, so [0,1] fails.
  expect_lines({
    { "r", false, invalid("resize", "").c_str() },
    { "(1,2) r 0.5", false, invalid("resize", "0.5").c_str() },
    { "(1,2) r 0", false, invalid("resize", "0").c_str() },
    { "(1,2) r -2", false, invalid("resize", "-2").c_str() },
    { "(1,2) r 0%", false, invalid("resize", "0%").c_str() },
    { "(1,2) r -50%", false, invalid("resize", "-50%").c_str() },
    { "(1,2) r 2,1,1,1,7", false, invalid("resize", "2,1,1,1,7").c_str() },
    { "(1,2) r 2,1,1,1,-2", false, invalid("resize", "2,1,1,1,-2").c_str() },
    { "(1,2) r 2,1,1,1,0,4", false, invalid("resize", "2,1,1,1,0,4").c_str() },
    { "(1,2) r 2,1,1,1,0,-1", false, invalid("resize", "2,1,1,1,0,-1").c_str() },
    { "(1,2) r 2,1,1,1,0,0,1.5", false, invalid("resize", "2,1,1,1,0,0,1.5").c_str() },
    { "(1,2) r 2,1,1,1,0,0,0,0,0,-0.1", false, invalid("resize", "2,1,1,1,0,0,0,0,0,-0.1").c_str() },
    { "(1,2) r 2,1,1,1,0,0,0,0,0,0,0", false, invalid("resize", "2,1,1,1,0,0,0,0,0,0,0").c_str() },
    { "(1,2) r 2,3", true, "" },
    { "(1,2) r 2,3,1,1,", false, invalid("resize", "2,3,1,1,").c_str() },
    { "(1,2) r 2,1,3", true, "" },
    { "(1,2) r 2,,3", false, invalid("resize", "2,,3").c_str() },
    { "(1,2) r 2,1,1,1,1.5", false, invalid("resize", "2,1,1,1,1.5").c_str() },
    { "(1,2) r 2x", false, invalid("resize", "2x").c_str() },
    { "(1,2) r nan", false, invalid("resize", "nan").c_str() },
    { "(1,2) 0 r[0] [1]", false, invalid("resize", "[1]").c_str() },  // a size of 0
    { "(1,2) (3) r [0,1]", false, invalid("resize", "[0,1]").c_str() },
    // Sizes beyond a signed 32-bit integer.
    { "(1,2) r 3e9", false, invalid("resize", "3e9").c_str() },
    { "(1,2) r inf", false, invalid("resize", "inf").c_str() },
    { "(1,2) r 1e30%", false, invalid("resize", "1e30%").c_str() },
  });
}

// A size refused for one image leaves every selected image as it was, and
// so does a result that cannot be allocated.
TEST(ResizeCommand, RefusalBeforeAnyImageChanges) {
  // The first image alone would pass: 3e9% of 2 is 60 million, but of 100 it is 3 billion, beyond
  // 2147483647. Finding both widths unchanged therefore shows that all sizes are checked before
  // any image is touched. The failure is caught by onfail so that the status can still report the
  // images. In the allocation rows, 2e9 * 2e9 floats need 1.6e19 bytes, which still fits an
  // unsigned 64-bit count.
  expect_lines({
    { "(1,2) 100,1 local r 3e9% onfail endlocal u {0,w},{1,w}", true, "2,100" },
    { "(1,2) 100,1 local z 0,3e9% onfail endlocal u {0,w},{1,w}", true, "2,100" },
    { "(1,2) 100,1 local columns 0,3e9% onfail endlocal u {0,w},{1,w}", true, "2,100" },
    // A result too large to allocate (beyond the address space, so that no
    // allocation is even tried): the container's error, the image kept.
    { "(1,2) r 2000000000,2000000000,1,1,3", false,
      "*** Error in ./ *** Command 'resize': Failed to allocate memory (14901160960.0 Gio) for image "
      "(2000000000,2000000000,1,1)." },
    { "(1,2) local r 2000000000,2000000000 onfail endlocal u {w}:{^}", true, "2:1,2" },
    { "(1,2) local r 2000000000,2000000000,1,1,5 onfail endlocal u {w}:{^}", true, "2:1,2" },
    { "(1,2) local z 0,0,2000000000,2000000000 onfail endlocal u {w}:{^}", true, "2:1,2" },
  });
}

// ---- crop ----

TEST(CropCommand, BoundaryRulesAndCorners) {
  // The argument count decides the meaning: 2, 4, 6 or 8 values give the first corner and then the
  // second, and one more value is the boundary. So "1,0,2,1" is x 1 to 2 and y 0 to 1. Corners may
  // come in either order. Percentages refer to the last index: on ten values, 50% is 4.5 and 20%
  // is 1.8, rounded to 5 and 2, which selects 3,4,5,6.
  expect_lines({
    { "(1,2,3) z -3,5 u {^}", true, "0,0,0,1,2,3,0,0,0" },
    { "(1,2,3) z -3,5,1 u {^}", true, "1,1,1,1,2,3,3,3,3" },
    { "(1,2,3) z -3,5,2 u {^}", true, "1,2,3,1,2,3,1,2,3" },
    { "(1,2,3) crop -3,5,3 u {^}", true, "3,2,1,1,2,3,3,2,1" },
    { "(1,2,3) crop 5,-3,3 u {^}", true, "3,2,1,1,2,3,3,2,1" },
    { "(1,2,3,4,5,6) crop 4,1 u {^}", true, "2,3,4,5" },
    { "10,1 crop 0,100% u {w}", true, "10" },
    { "(1,2,3,4,5,6,7,8,9,10) crop -2,11 u {w}:{^}", true, "14:0,0,1,2,3,4,5,6,7,8,9,10,0,0" },
    { "(1,2,3,4,5,6,7,8,9,10) crop -2,11,1 u {^}", true, "1,1,1,2,3,4,5,6,7,8,9,10,10,10" },
    { "(1,2,3,4,5,6,7,8,9,10) crop 50%,20% u {^}", true, "3,4,5,6" },  // 4.5 and 1.8 rounded
    { "(1,2,3;4,5,6) crop 1,0,2,1 u {w},{h}:{^}", true, "2,2:2,3,5,6" },
    { "(1,2,3;4,5,6) crop 1,-1,1,0,1 u {w},{h}:{^}", true, "1,2:2,2" },
    { "(1,2/3,4^5,6/7,8) crop 1,0,1,0 u {w},{h},{d},{s}:{^}", true, "1,1,2,2:2,4,6,8" },
    { "(1,2/3,4) crop 0,0,0,1,0,1 u {w},{h},{d},{s}:{^}", true, "2,1,2,1:1,2,3,4" },
    { "(1,2^3,4) crop 0,0,0,1,1,0,0,1 u {w},{s}:{^}", true, "2,1:3,4" },
    { "3,1,1,1,x +z 1,1 u {n}:{^}:{0,w}", true, "[image of 'x']_c1:1:3" },
    { "(1,2,3) (4,5) z[0] 1,2 u {0,^}", true, "2,3" },
  });
}

TEST(CropCommand, Errors) {
  // One value or ten fit no corner form. A boundary outside 0 to 3 is refused, whether it follows
  // one axis or all four. Unlike columns, crop takes no image reference, and an empty image is an
  // error even when its arguments are good.
  expect_lines({
    { "z", false, invalid("crop", "").c_str() },
    { "(1,2) crop 1", false, invalid("crop", "1").c_str() },
    { "(1,2) crop 0,1,4", false, invalid("crop", "0,1,4").c_str() },
    { "(1,2) crop 0,1,-1", false, invalid("crop", "0,1,-1").c_str() },
    { "(1,2) crop 0,1,2,3,4,5,6,7,8,9", false, invalid("crop", "0,1,2,3,4,5,6,7,8,9").c_str() },
    { "(1,2) crop 0,1,2,3,4,5,6,7,4", false, invalid("crop", "0,1,2,3,4,5,6,7,4").c_str() },
    { "(1,2) crop a,1", false, invalid("crop", "a,1").c_str() },
    { "(1,2) crop 0%%,1", false, invalid("crop", "0%%,1").c_str() },
    { "(1,2) crop [0],1", false, invalid("crop", "[0],1").c_str() },
    { "(1,2) crop 0,1e30", false, invalid("crop", "0,1e30").c_str() },
    { "(1,2) crop -3e9,1", false, invalid("crop", "-3e9,1").c_str() },
    { "0 crop 0,1", false, "*** Error in ./ *** Command 'crop': Empty instance." },
    { "0 +crop 0,1", false, "*** Error in ./ *** Command 'crop': Empty instance." },
  });
}

// ---- columns, rows, slices, channels ----

TEST(RangeCommands, PositionsRangesAndCopies) {
  // Both ends are included, in either order, and positions outside the image read as zeros.
  // Percentages refer to the last index, so 50% of 11 columns is index 5. A reference stands for
  // the last index of that image: [0] with 3 columns means 2, and "[0],[1]" means 2 to 4. In
  // single precision 0.49999999999 would become 0.5 and round to column 1.
  expect_lines({
    { "(0,1,2,3,4,5,6,7,8,9,10) columns 50% u {^}", true, "5" },
    { "(1,2,3) columns 0,-1 u {^}", true, "0,1" },
    { "(1,2,3) columns 2,0 u {^}", true, "1,2,3" },
    { "(1,2,3) columns 1,5 u {^}", true, "2,3,0,0,0" },
    { "(1,2,3) columns 0%,100% u {^}", true, "1,2,3" },
    { "(1,2,3) columns 0.5 u {^}", true, "2" },
    { "(1,2,3) columns 0.49999999999 u {^}", true, "1" },  // double precision
    { "(1,2,3) (1,2,3,4,5) columns[1] [0] u {^}", true, "3" },
    { "(1,2,3) (1,2,3,4,5) columns[1] [0],[1] u {^}", true, "3,4,5" },
    { "3,1,1,1,x +columns 1 u {n}:{^}:{0,^}", true, "[image of 'x']_c1:1:0,1,2" },
    { "(1;2;3) rows 1,2 u {^}", true, "2,3" },
    { "(1;2;3) rows 5,2 u {h}:{^}", true, "4:3,0,0,0" },
    { "(1;2;3) rows -1,0 u {^}", true, "0,1" },
    { "(1;2;3) +rows 100% u {n}:{^}", true, "(1;2;3)_c1:3" },
    { "(1/2/3) slices 1 u {d}:{^}", true, "1:2" },
    { "(1/2/3) slices 50%,200% u {^}", true, "2,3,0,0" },
    { "(1^2^3) channels 2,1 u {s}:{^}", true, "2:2,3" },
    { "(1^2^3) +channels 0 u {n}:{^}", true, "(1^2^3)_c1:1" },
    { "(1,2;3,4) channels 0,1 u {s}:{^}", true, "2:1,2,3,4,0,0,0,0" },
  });
}

TEST(RangeCommands, Errors) {
  // Without images the missing argument is still reported, so the argument is required before any
  // image is looked at. With an empty image the arguments are valid and the image itself is
  // refused.
  expect_lines({
    { "columns", false, invalid("columns", "").c_str() },
    { "rows", false, invalid("rows", "").c_str() },
    { "slices", false, invalid("slices", "").c_str() },
    { "channels", false, invalid("channels", "").c_str() },
    { "(1,2) columns 0,1,2", false, invalid("columns", "0,1,2").c_str() },
    { "(1,2) rows x", false, invalid("rows", "x").c_str() },
    { "(1,2) slices 1%%", false, invalid("slices", "1%%").c_str() },
    { "(1,2) channels 0,", false, invalid("channels", "0,").c_str() },
    { "(1,2) (3) columns [0,1]", false, invalid("columns", "[0,1]").c_str() },
    { "(1,2) columns inf", false, invalid("columns", "inf").c_str() },
    { "(1,2) columns 0,nan", false, invalid("columns", "0,nan").c_str() },
    { "(1,2) rows 0,3e9", false, invalid("rows", "0,3e9").c_str() },
    { "0 columns 0", false, "*** Error in ./ *** Command 'columns': Empty instance." },
    { "0 rows 0", false, "*** Error in ./ *** Command 'rows': Empty instance." },
    { "0 +slices 0", false, "*** Error in ./ *** Command 'slices': Empty instance." },
    { "0 channels 0,1", false, "*** Error in ./ *** Command 'channels': Empty instance." },
  });
}

// ---- autocrop ----

TEST(AutocropCommand, ByValueByGuessAndToEmpty) {
  // Only borders are cut: with the vector 0,7 the first column (0,7) goes, while the later (0,7)
  // stays because (0,5) lies beyond it. Without a value, (5,5,1,0,0) loses the two 5s matching its
  // first corner and keeps the zeros at the other end. In the 3x3 case the corner 5 removes
  // nothing, so the opposite corner's 0 is used and leaves 2x2. An image made of one colour
  // becomes empty, which is no error.
  expect_lines({
    { "(0,1,2,0,0) autocrop 0 u {w}:{^}", true, "2:1,2" },
    { "(0;0;1;0) autocrop 0 u {w},{h}:{^}", true, "1,1:1" },
    // The first corner's colour only removes what differs from it; when it
    // leaves the sizes, the opposite corner's colour is tried.
    { "(5,5,1,0,0) autocrop u {^}", true, "1,0,0" },
    { "(5,0,0;0,1,0;0,0,0) autocrop u {w},{h}:{^}", true, "2,2:5,0,0,1" },
    { "(0,0,0) autocrop 0 u {w}", true, "0" },
    { "(3,3;3,3) autocrop u {w}", true, "0" },
    { "3,1,1,1,x==1 +autocrop 0 u {n}:{^}:{0,^}", true, "[image of 'x==1']_c1:1:0,1,0" },
    { "(0;0) +autocrop 0 u {n},{w}:{0,h}", true, "(0;0)_c1,0:2" },
    { "0 autocrop 0 u {w}", true, "0" },
    // A list of values for a two-channel image: the vector form.
    { "(0,1,0,0^7,7,7,5) autocrop 0,7 u {w},{s}:{^}", true, "3,2:1,0,0,7,7,5" },
    // A shorter list is repeated: (0,0) for both channels.
    { "(0,1,0^0,0,0) autocrop 0 u {w},{s}:{^}", true, "1,2:1,0" },
    // A one-channel image takes the first value of the list.
    { "(1,1,2) autocrop 1,2 u {^}", true, "2" },
  });
}

TEST(AutocropCommand, ArgumentForms) {
  // The value is optional, so an item that is not one is left for the interpreter: "eval 1+2" runs
  // and sets the status, while ",," fails there as an unknown item and not as an invalid argument.
  // With no images the command succeeds, unlike resize and crop.
  expect_lines({
    // Not a colour: the item runs as the next command.
    { "(0,1,0) autocrop eval 1+2", true, "3" },
    { "(1,2) autocrop ,,", false,
      "*** Error in ./ *** Command 'autocrop': Unrecognized item ',,' in expression ',,'." },
    { "autocrop", true, "" },
  });
  // The log tells the two forms apart: the given vector is quoted, and without one the line ends
  // after the image selection.
  const run_result r = run_vamo("v + (0,1,0) autocrop 0");
  EXPECT_TRUE(r.err_has("Auto-crop image [0] by vector '0'.")) << r.err;
  const run_result r2 = run_vamo("v + (0,1,0) autocrop");
  EXPECT_TRUE(r2.err_has("Auto-crop image [0].")) << r2.err;
}

} // namespace

} // namespace resize_commands_test
