// The commands graph, mandelbrot, plasma and flood end to end through the
// vamo-run tool: argument forms, defaults, log lines, the '+' form and
// invalid arguments, with pixel values read back through `eval`.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/common/command_rows.h"

namespace generated_commands_test {

using namespace vamo_test;

namespace {

// Runs each line with messages on and expects its log line among the
// messages (the run itself may go on to fail).
void expect_log_lines(const std::vector<std::pair<std::string, std::string>> &rows) {
  for (const auto &r : rows) {
    SCOPED_TRACE(r.first);
    const run_result res = run_vamo("v + " + r.first);
    EXPECT_TRUE(res.err_has(r.second)) << res.err;
  }
}

TEST(GraphCommand, Datasets) {
  expect_rows({
    // 0, 1, 2 on 10 x 5: segments to x = 4 and 9, markers at 0, 5 and 9.
    { "(0,1,2) 10,5 graph[1] [0],1,0,0,0,1,9 eval [i(#1,0,4),i(#1,4,2),i(#1,6,1),i(#1,9,0),i(#1,0,0)]", true,
      "9,9,9,9,0" },
    { "(0,1,2) 10,5 graph[1] [0],0,1,0,0,1,9 eval [i(#1,0,4),i(#1,5,2),i(#1,9,0),i(#1,4,2)]", true, "9,9,9,0" },
    // No curve and no vertices: segments.
    { "(0,1,2) 10,5 graph[1] [0],0,0,0,0,1,9 eval [i(#1,0,4),i(#1,2,3),i(#1,5,2),i(#1,5,0)]", true, "9,9,9,0" },
    // A dataset drawn on itself is read from a copy: the markers still find
    // the values that the segments painted over.
    { "(0,1;1,0) graph [0],1,1,0,1,1,2 u {^}", true, "2,2,2,2" },
    // Patterns and opacity.
    { "(0,0,0,0) 8,3 graph[1] [0],1,0,0,0,1,0x80000000,5 eval [i(#1,0,1),i(#1,1,1),i(#1,7,1)]", true, "5,0,0" },
    { "(0,0) 4,3 fill[1] 2 graph[1] [0],1,0,0,0,0.5,6 eval [i(#1,0,1),i(#1,0,0)]", true, "4,2" },
    { "(0,1,2) 10,5 +graph[1] [0],0,1,0,0,1,9 eval [l,i(#1,0,4),i(#2,0,4)]", true, "3,0,9" },
    { "(0,1,2) 10,5 graph[1] [0],4", false, invalid("graph", "[0],4") },
    { "(0,1,2) 10,5 graph[1] [0],1,8", false, invalid("graph", "[0],1,8") },
    { "(0,1,2) 10,5 graph[1] [0,1]", false, invalid("graph", "[0,1]") },
    { "(0,1,2) 10,5 graph[1] [0],1,1,0", false, invalid("graph", "[0],1,1,0") },
    { "(0,1,2) 10,5 graph[1] [0],1,1,0,1,1,0x", false, invalid("graph", "[0],1,1,0,1,1,0x") },
  });
  expect_log_lines({
    { "(0,1,2) 10,5 graph[1] [0],2,7",
      "Draw graph of dataset [0] on image [1], with spline contours, diamond vertices, y-range = (0,0), opacity 1, "
      "pattern 0xffffffff and color (default)." },
    { "(0,1,2) 10,5 graph[1] [0],0,0,-1,2.5,0.5,0xf0,1,2",
      "Draw graph of dataset [0] on image [1], with linear contours, no vertices, y-range = (-1,2.5), opacity 0.5, "
      "pattern 0xf0 and color (1,2)." },
    { "(0,1,2) 10,5 graph[1] [0],3,3",
      "Draw graph of dataset [0] on image [1], with bar contours, diagonal cross vertices" },
  });
}

TEST(GraphCommand, Formulas) {
  expect_rows({
    // x sampled at 0 and 9 over the range 0..9: one segment corner to corner.
    { "10,5 graph 'x',2,1,0,0,9,0,9,1,7 eval [i(0,0),i(5,2),i(9,4),i(9,0)]", true, "7,7,7,0" },
    // One sample lies at xmin: 2 + 3 = 5 on row floor(5 / 2.25 + 0.5) = 2.
    { "10,5 graph 'x+3',1,0,1,2,5,0,9,1,7 eval [i(0,2),i(0,1)]", true, "7,0" },
    // The default x-range is -4..4: x*x puts both ends on the bottom row.
    { "9,5 graph 'x*x',3,0,1,0,0,0,16,1,3 eval [i(0,4),i(4,0),i(8,4)]", true, "3,3,3" },
    { "10,5 +graph 'x',2,1,0,0,9,0,9,1,7 eval [l,i(#0,0,0),i(#1,0,0)]", true, "2,0,7" },
    { "10,5 graph 'x',0", false, invalid("graph", "'x',0") },
    { "10,5 graph 'x',2,4", false, invalid("graph", "'x',2,4") },
    { "10,5 graph 'x',2,1,8", false, invalid("graph", "'x',2,1,8") },
    { "10,5 graph 'x", false, invalid("graph", "'x") },
  });
  expect_log_lines({
    { "100,100 graph 'sin(x)'",
      "Draw graph of formula 'sin(x)' on image [0], with resolution 65536, linear contours, dot vertices, "
      "x-range = (0,0), y-range = (0,0), opacity 1, pattern 0xffffffff and color (default)." },
    { "10,10 graph 'x',2.4,0,0,1,2,3,4,1,0xff,5",
      "Draw graph of formula 'x' on image [0], with resolution 2, no contours, no vertices, x-range = (1,2), "
      "y-range = (3,4), opacity 1, pattern 0xff and color (5)." },
  });
  const run_result bad = run_vamo("10,5 graph 'foo(1'");
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_TRUE(bad.err_has("Command 'graph'")) << bad.err;
}

TEST(MandelbrotCommand, FormsAndBounds) {
  // Pixel (0, 0) of (-2, -2)-(2, 2) is c = -2 - 2i: it escapes at k = 2
  // (X = 3 - log2(ln 8)); the Julia set starts there with |z|^2 = 8 (k = 1).
  expect_numbers({
    { "4,4 mandelbrot -2,-2,2,2 eval [i(0,0),i(2,2),i(2,1)]", { 1.943803, 0, 0 }, 1e-4 },
    { "4,4 mandelbrot -2,-2,2,2,100,1,0.3,0.5 eval [i(0,0)]", { 0.943803 }, 1e-4 },
    { "1,1 fill 10 mandelbrot -2,-2,2,2,100,1,0,0,0.5 eval i(0)", { 5.471902 }, 1e-4 },
    { "2,2 fill 5 mandelbrot -2,-2,2,2,0 eval [i(0,0),i(1,1)]", { 0, 0 }, 0 },
  });
  expect_rows({
    { "4,4 mandelbrot -2,-2,2,2,-1", false, invalid("mandelbrot", "-2,-2,2,2,-1") },
    { "4,4 mandelbrot -2,-2,2,2,100,2", false, invalid("mandelbrot", "-2,-2,2,2,100,2") },
    { "4,4 mandelbrot -2,-2,2", false, invalid("mandelbrot", "-2,-2,2") },
    { "4,4 mandelbrot -2,-2,2,2,1e20", false, invalid("mandelbrot", "-2,-2,2,2,1e20") },
    { "4,4 +mandelbrot -2,-2,2,2 eval [l,i(#0,0,0)]", true, "2,0" },
  });
  expect_log_lines({
    { "4,4 mandelbrot -2,-2,2,2,100.4,1,0.3,0.5",
      "Draw julia fractal on image [0], from complex area (-2,-2)-(2,2) with c0 = (0.3,0.5) and 100 iterations." },
    { "4,4 mandelbrot -2,-1.5,1,1.5",
      "Draw mandelbrot fractal on image [0], from complex area (-2,-1.5)-(1,1.5) with c0 = (0,0) and 100 "
      "iterations." },
  });
}

TEST(PlasmaCommand, DefaultsAndSeeds) {
  expect_same_halves("srand 5 16,16 plasma 2,3,3 srand 5 16,16 plasma[1] 2,3,3 u {0,^}:{1,^}", 0);
  expect_same_halves("srand 5 16,16 plasma srand 5 16,16 plasma[1] 1,1,8 u {0,^}:{1,^}", 0);
  expect_rows({
    { "4,4 fill 3 plasma 1,1,0 eval [i(0,0),i(3,3)]", true, "3,3" },
    // Without an argument that fits, the next item runs as a command.
    { "4,4 plasma eval 3", true, "3" },
    { "4,4 plasma u done", true, "done" },
    { "4,4 +plasma 1 eval l", true, "2" },
  });
  expect_log_lines({
    { "8,8 plasma", "Draw plasma fractal on image [0], with alpha 1, beta 1 and scale 8." },
    { "8,8 plasma 2,0.5", "Draw plasma fractal on image [0], with alpha 2, beta 0.5 and scale 8." },
    { "8,8 plasma 2,0.5,2.6", "Draw plasma fractal on image [0], with alpha 2, beta 0.5 and scale 3." },
    { "8,8 plasma 3,3,-1", "Draw plasma fractal on image [0], with alpha 1, beta 1 and scale 8." },
  });
}

TEST(FloodCommand, FormsAndRegions) {
  expect_rows({
    { "5,5 flood 2,2,0,0,0,1,7 eval [i(0,0),i(4,4)]", true, "7,7" },
    { "(1,0,0;0,1,0;0,0,1) flood 0,0,0,0,0,1,5 u {^}", true, "5,0,0,0,1,0,0,0,1" },
    { "(1,0,0;0,1,0;0,0,1) flood 0,0,0,0,1,1,5 u {^}", true, "5,0,0,0,5,0,0,0,5" },
    { "(0,2;1,9) flood 0,0,0,1,0,1,4 u {^}", true, "4,2,4,9" },
    { "(0,100;1e30,3) flood 0,0,0,inf,0,1,9 u {^}", true, "9,9,9,9" },
    { "(0,1) flood 0,0,0,nan,0,1,9 u {^}", true, "0,1" },
    { "(1,1) flood 2,0,0,0,0,1,9 u {^}", true, "1,1" },
    { "3,3 flood 100%,100%,0,0,0,1,4 eval [i(0,0)]", true, "4" },
    { "(10,10) flood 0,0,0,0,0,0.5,4 u {^}", true, "7,7" },
    { "(10,10) flood 0,0,0,0,0,2,4 u {^}", true, "-2,-2" },
    { "(1,1) +flood 0,0,0,0,0,1,4 u {0,^}:{1,^}", true, "1,1:4,4" },
    { "(1,1) flood 0 u {^}", true, "0,0" },
    { "(1,1) flood 0,0,0,-1", false, invalid("flood", "0,0,0,-1") },
    { "(1,1) flood 0,0,nan,0", false, invalid("flood", "0,0,nan,0") },
    { "(1,1) flood 3e9", false, invalid("flood", "3e9") },
    { "(1,1) flood 0,0,0,0,0,1,x", false, invalid("flood", "0,0,0,0,0,1,x") },
    { "(1,1) flood a", false, invalid("flood", "a") },
  });
  expect_log_lines({
    { "5,5 flood 1,50%,0,0.5,1,1,255",
      "Flood fill image [0] from (1,50%,0), with tolerance 0.5, high connectivity, opacity 1 and color (255)." },
    { "5,5 flood 1",
      "Flood fill image [0] from (1,0,0), with tolerance 0, low connectivity, opacity 1 and color (default)." },
    { "5,5 flood 0,0,0,0,1",
      "Flood fill image [0] from (0,0,0), with tolerance 0, high connectivity, opacity 1 and color (default)." },
  });
}

TEST(ImageCommand, PositionsAndMaskErrors) {
  expect_rows({
    // 50% of the last index on widths 100 and 101; a sprite centred by 0.5~.
    { "(1) 100,1 image[1] [0],50% eval [i(#1,50),i(#1,49)]", true, "1,0" },
    { "(1) 101,1 image[1] [0],50% eval [i(#1,50),i(#1,51)]", true, "1,0" },
    { "20,1 fill 1 100,1 image[1] [0],0.5~ eval [i(#1,40),i(#1,59),i(#1,39),i(#1,60)]", true, "1,1,0,0" },
    { "30,1 fill 1 10,1 image[1] [0],1~ eval [i(#1,0),i(#1,9)]", true, "1,1" },
    { "(1) 1,1,5 image[1] [0],0,0,1~ eval [i(#1,0,0,4),i(#1,0,0,3)]", true, "1,0" },
    { "(1) 3,1 image[1] [0],-0.5 eval [i(#1,0),i(#1,1)]", true, "1,0" },
  });
  const run_result r = run_vamo("(1,1) (1,1,1) (0,0,0) image[2] [0],0,0,0,0,1,[1]");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(r.err_has("Sprite (2,1,1,1,")) << r.err;
  EXPECT_TRUE(r.err_has("have incompatible dimensions.")) << r.err;
}

} // namespace

} // namespace generated_commands_test
