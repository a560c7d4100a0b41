// The drawing commands point, line, polygon and ellipse end to end through
// the vamo-run tool: argument forms, percentages, colour lists, opacity,
// patterns, the '+' form, log lines and invalid arguments. Each line makes
// its images and reports pixel values through the status of `eval`.
#include <string>

#include <gtest/gtest.h>

#include "tests/common/command_rows.h"
#include "tests/common/vamo_run_tool.h"

namespace commands_test {

namespace {

using line_case = vamo_test::Row;

using vamo_test::run_vamo;

class DrawCommands : public ::testing::TestWithParam<line_case> {};

TEST_P(DrawCommands, StatusOrError) {
  const line_case &c = GetParam();
  vamo_test::expect_status_or_error(run_vamo(c.line), c.succeeds, c.expected);
}

const line_case point_cases[] = {
  { "5,5 point 2,2,0,1,255 eval [i(2,2),i(1,2),i(2,1)]", true, "255,0,0" },
  { "5,5 point 3 eval [i(3,0),i(0,0)]", true, "0,0" },
  { "5,5 fill 9 point 3 eval [i(3,0),i(0,0)]", true, "0,9" },  // no colour: 0 in every channel
  { "5,5 point 3,4 eval i(3,4)", true, "0" },
  { "2,2,3 point 1,1,2,1,9 eval [i(1,1,2),i(1,1,0)]", true, "9,0" },
  // 50% on 101 and on 100 pixels: 50 (49.5 rounds up).
  { "101,101 point 50%,50%,0,1,7 eval [i(50,50),i(49,50)]", true, "7,0" },
  { "100,100 point 50%,50%,0,1,7 eval [i(50,50),i(49,49)]", true, "7,0" },
  { "1,1,3,4 point 0,0,100%,1,5 eval [i(0,0,2),i(0,0,1)]", true, "5,0" },
  // Colours repeat over the channels; extra values are ignored.
  { "1,1,1,3 point 0,0,0,1,255 eval [i(0,0,0,0),i(0,0,0,1),i(0,0,0,2)]", true, "255,255,255" },
  { "1,1,1,3 point 0,0,0,1,255,0 eval [i(0,0,0,0),i(0,0,0,1),i(0,0,0,2)]", true, "255,0,255" },
  { "1,1 point 0,0,0,1,1,2,3,4 eval i(0)", true, "1" },
  // Opacity: blend, add, nothing.
  { "1,1 fill 10 point 0,0,0,0.5,20 eval i(0)", true, "15" },
  { "1,1 fill 10 point 0,0,0,-0.5,4 eval i(0)", true, "12" },
  { "1,1 fill 10 point 0,0,0,0,4 eval i(0)", true, "10" },
  { "3,3 point -1,5,0,1,9 eval [i(0,2),i(2,2)]", true, "0,0" },
  // '+': the copies are drawn and appended, the images stay.
  { "3,3 +point 1,1,0,1,5 eval [l,i(#0,1,1),i(#1,1,1)]", true, "2,0,5" },
  { "3,3 +point 1,1,0,1,5 u {n}", true, "[unnamed]_c1" },
  { "3,3 4,4 point[1] 1,1,0,1,5 eval [i(#0,1,1),i(#1,1,1)]", true, "0,5" },
  // Invalid arguments.
  { "3,3 point 1,2,3,x", false, "*** Error in ./ *** Command 'point': Invalid argument '1,2,3,x'." },
  { "3,3 point 1e%5,0", false, "*** Error in ./ *** Command 'point': Invalid argument '1e%5,0'." },
  { "3,3 point 1,2%%", false, "*** Error in ./ *** Command 'point': Invalid argument '1,2%%'." },
  { "3,3 point 3e9,0", false, "*** Error in ./ *** Command 'point': Invalid argument '3e9,0'." },
  { "3,3,1,3 point 1,1,0,1,1,,2", false,
    "*** Error in ./ *** Command 'point': Invalid sequence of filling values '1,,2'." },
};
INSTANTIATE_TEST_SUITE_P(Point, DrawCommands, ::testing::ValuesIn(point_cases));

const line_case line_cases[] = {
  { "10,10 fill 5 line 0,0,9,0 eval [i(5,0),i(5,1)]", true, "0,5" },
  { "10,10 fill 5 line 0,0,9,0,0.5 eval i(5,0)", true, "2.5" },
  { "10,10 line 0,0,9,0,1,3 eval [i(0,0),i(9,0)]", true, "3,3" },
  { "10,10 line 0,0,9,0,1,0x80000000,3 eval [i(0,0),i(1,0)]", true, "3,0" },
  { "10,10 line 9,0,0,0,1,0x80000000,3 eval [i(9,0),i(0,0)]", true, "3,0" },  // walked from the first point
  // A dashed diagonal: bits 15..12 and 7..4 of 0xF0F0 are set.
  { "40,40 line 0,0,100%,100%,1,0xF0F0,1 eval [i(15,15),i(16,16),i(19,19),i(20,20),i(24,24),i(28,28)]", true,
    "0,1,1,0,1,0" },
  { "41,41 line 0,0,100%,100%,1,0xF0F0,1 eval [i(16,16),i(20,20),i(24,24),i(40,40)]", true, "1,0,1,0" },
  // Every line starts the pattern afresh.
  { "8,1 line 0,0,3,0,1,0x80000000,1 line 4,0,7,0,1,0x80000000,1 eval [i(0),i(1),i(4),i(5)]", true, "1,0,1,0" },
  { "5,5,1,2 line 0,0,4,4,1,6,7 eval [i(2,2,0,0),i(2,2,0,1)]", true, "6,7" },
  { "5,5 +line 0,0,4,4,1,6 eval [l,i(#0,2,2),i(#1,2,2)]", true, "2,0,6" },
  { "5,5 line -100000,-100000,100000,100000,1,6 eval [i(0,0),i(2,2),i(4,4),i(3,2)]", true, "6,6,6,0" },
  { "3,3 line 1,2,3", false, "*** Error in ./ *** Command 'line': Invalid argument '1,2,3'." },
  { "3,3 line 0,0,1,1,1,0y5", false, "*** Error in ./ *** Command 'line': Invalid argument '0,0,1,1,1,0y5'." },
  { "3,3 line 0,0,1,1,1,0x5,", false, "*** Error in ./ *** Command 'line': Invalid argument '0,0,1,1,1,0x5,'." },
  // A percentage that does not fit on the second image leaves the first unchanged.
  { "3,1 10001,1 local line 0,0,3e7%,0,1,5 onfail endlocal eval i(#0,1)", true, "0" },
  { "3,1 10001,1 line 0,0,3e7%,0,1,5", false,
    "*** Error in ./ *** Command 'line': Invalid argument '0,0,3e7%,0,1,5'." },
};
INSTANTIATE_TEST_SUITE_P(Line, DrawCommands, ::testing::ValuesIn(line_cases));

// Two threads of `parallel` drawing dashed lines at the same time: each
// line's dashes start afresh whatever the other thread draws.
const line_case parallel_cases[] = {
  { "64,64 64,64 parallel \"repeat 300 line[0] 0,0,63,63,1,0xF0F0F0F0,1 done\","
    "\"repeat 300 line[1] 63,0,0,63,1,0xF0F0F0F0,1 done\" "
    "eval [i(#0,0,0),i(#0,4,4),i(#0,8,8),i(#1,63,0),i(#1,59,4),i(#1,55,8)]",
    true, "1,0,1,1,0,1" },
};
INSTANTIATE_TEST_SUITE_P(Parallel, DrawCommands, ::testing::ValuesIn(parallel_cases));

const line_case polygon_cases[] = {
  { "10,10 polygon 3,0,0,9,0,0,9,1,4 eval [i(0,0),i(4,5),i(5,5),i(0,9)]", true, "4,4,0,4" },
  { "10,10 polygon 3,0,0,9,0,0,9,1,0xFFFFFFFF,4 eval [i(0,0),i(1,1),i(0,5),i(4,5)]", true, "4,0,4,4" },
  // Dashed outline: the pattern runs on from one edge to the next.
  { "10,10 polygon 3,0,0,9,0,0,9,1,0xFF000000,4 eval [i(7,0),i(8,0),i(9,0),i(0,1)]", true, "4,0,0,0" },
  { "10,10 polygon 4,1,1,8,1,8,8,1,8,1,3 eval [i(1,1),i(8,8),i(4,4),i(0,0),i(9,9)]", true, "3,3,3,0,0" },
  { "10,10 polygon 4,10%,10%,80%,10%,80%,80%,10%,80%,1,3 eval [i(1,1),i(7,7),i(8,8)]", true, "3,3,0" },
  { "10,10 polygon 1,4,4,1,2 eval [i(4,4),i(5,4)]", true, "2,0" },
  { "10,10 polygon 2,0,0,9,0,1,2 eval [i(0,0),i(5,0),i(5,1)]", true, "2,2,0" },
  { "10,10 polygon 4,0,0,9,0,9,9,0,9 eval i(5,5)", true, "0" },  // no colour: 0
  { "10,10 polygon 4,0,0,9,0,9,9,0,9,0.5,8 eval i(5,5)", true, "4" },
  { "2,2,1,3 polygon 4,0,0,1,0,1,1,0,1,1,1,2 eval [i(0,0,0,0),i(1,1,0,1),i(1,0,0,2)]", true, "1,2,1" },
  { "10,10 +polygon 3,0,0,9,0,0,9,1,4 eval [l,i(#0,0,0),i(#1,0,0)]", true, "2,0,4" },
  { "10,10 polygon 3,0,0,10,0", false, "*** Error in ./ *** Command 'polygon': Invalid argument '3,0,0,10,0'." },
  { "10,10 polygon 0,1,1", false, "*** Error in ./ *** Command 'polygon': Invalid argument '0,1,1'." },
  { "10,10 polygon 2,1,1,x,2", false, "*** Error in ./ *** Command 'polygon': Invalid argument '2,1,1,x,2'." },
  { "10,10 polygon 1e30,1,1", false, "*** Error in ./ *** Command 'polygon': Invalid argument '1e30,1,1'." },
  { "10,10 polygon 2,1,1,2,2,zz", false, "*** Error in ./ *** Command 'polygon': Invalid argument '2,1,1,2,2,zz'." },
};
INSTANTIATE_TEST_SUITE_P(Polygon, DrawCommands, ::testing::ValuesIn(polygon_cases));

const line_case ellipse_cases[] = {
  { "21,21 ellipse 50%,50%,3,3,0,1,7 eval [i(10,10),i(13,10),i(14,10),i(10,7)]", true, "7,7,0,7" },
  { "21,21 ellipse 10,10,3 eval i(10,10)", true, "0" },
  // 10% of the diagonal of 20 x 20 is 2.83: radius 3 (centre 50% of 19 = 9.5, rounded up).
  { "20,20 ellipse 50%,50%,10%,10%,0,1,7 eval [i(13,10),i(14,10),i(7,10),i(6,10)]", true, "7,0,7,0" },
  { "21,21 fill 1 ellipse 10,10,3 eval [i(13,10),i(10,13),i(14,10)]", true, "0,0,1" },
  // Rows are taken half a row below their centre: rows 8 to 11 for r2 = 2.
  { "21,21 ellipse 10,10,8,2,0,1,5 eval [i(17,10),i(10,11),i(10,8),i(10,12),i(10,7),i(18,10)]", true,
    "5,5,5,0,0,5" },
  { "21,21 ellipse 10,10,8,2,90,1,5 eval [i(17,10),i(10,17)]", true, "0,5" },
  { "21,21 ellipse 10,10,5,5,0,1,0xFFFFFFFF,9 eval [i(10,10),i(15,10),i(10,5)]", true, "0,9,9" },
  { "21,21 ellipse 10,10,8,4,30,1,0xFFFFFFFF,9 eval i(10,10)", true, "0" },
  { "20,20 ellipse 50%,50%,10,20,0,1,0x0,5 eval [i(10,10),i(20,10),i(10,0)]", true, "0,0,0" },
  { "21,21 fill 2 ellipse 10,10,3,3,0,0.5,4 eval [i(10,10),i(0,0)]", true, "3,2" },
  { "21,21 +ellipse 10,10,3,3,0,1,4 eval [l,i(#0,10,10),i(#1,10,10)]", true, "2,0,4" },
  { "21,21 ellipse 10,10,-3,3,0,1,4 eval i(10,10)", true, "0" },
  { "21,21 ellipse 1,2", false, "*** Error in ./ *** Command 'ellipse': Invalid argument '1,2'." },
  { "21,21 ellipse 1,2,3,4,5,6,0z1", false,
    "*** Error in ./ *** Command 'ellipse': Invalid argument '1,2,3,4,5,6,0z1'." },
};
INSTANTIATE_TEST_SUITE_P(Ellipse, DrawCommands, ::testing::ValuesIn(ellipse_cases));

// Log lines, with the coordinates as written.
TEST(DrawCommandLogs, DescribeTheDrawing) {
  struct log_case {
    const char *line, *log;
  };
  const log_case cases[] = {
    { "v + 3,3 point 1,50%", "Draw point (1,50%,0) on image [0], with opacity 1 and color (default)." },
    { "v + 3,3 3,3 point 1,2,0,0.5,1,2", "Draw point (1,2,0) on images [0,1], with opacity 0.5 and color (1,2)." },
    { "v + 3,3 line 0,1,100%,2.5,1,0xF0F0,9",
      "Draw line (0,1) - (100%,2.5) on image [0], with opacity 1, pattern 0xf0f0 and color (9)." },
    { "v + 3,3 line 0,1,2,2", "Draw line (0,1) - (2,2) on image [0], with opacity 1, pattern 0xffffffff and color "
                              "(default)." },
    { "v + 3,3 polygon 3,0,0,2,0,0,2,1,0xFF,5",
      "Draw 3-vertices outlined polygon on image [0], with opacity 1, pattern 0xff and color (5)." },
    { "v + 3,3 polygon 3,0,0,2,0,0,2",
      "Draw 3-vertices filled polygon on image [0], with opacity 1 and color (default)." },
    { "v + 3,3 ellipse 50%,1,10%", "Draw filled ellipse at (50%,1) with radii (10%,10%) on image [0], with orientation "
                                   "0 deg., opacity 1 and color (default)." },
    { "v + 3,3 ellipse 1,1,2,3,45,0.5,0xFF,7", "Draw outlined ellipse at (1,1) with radii (2,3) on image [0], with "
                                              "orientation 45 deg., opacity 0.5 and color (7)." },
  };
  for (const log_case &c : cases) {
    const vamo_test::run_result r = run_vamo(c.line);
    EXPECT_EQ(r.exit_code, 0) << c.line << r.err;
    EXPECT_TRUE(r.err_has(c.log)) << c.line << "\n" << r.err;
  }
}

} // namespace

} // namespace commands_test
