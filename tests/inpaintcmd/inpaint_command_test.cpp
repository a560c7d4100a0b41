// The inpaint command end to end through the vamo-run tool: the diffusion
// forms on fixtures worked out by hand from the neighbourhood rules, the
// patch forms on a periodic image whose hidden square is known, the checks
// and rejections, and the log lines.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/common/command_rows.h"

namespace inpaint_command_test {

namespace {

using vamo_test::expect_rows;
using vamo_test::expect_same_halves;
using vamo_test::invalid;
using vamo_test::Row;
using vamo_test::run_result;
using vamo_test::run_vamo;

TEST(InpaintDiffusion, MethodsAndNeighbourhoods) {
  // A row of height 1: 2 and 10 around three masked pixels. Averages give
  // 6 in the middle, medians the upper of the two middle values, 10.
  const std::string row = "(2,-5,-5,-5,10) (0,1,1,1,0) ";
  expect_rows({
    { row + "inpaint[0] [1] u {0,^}", true, "2,2,6,10,10" },
    { row + "inpaint[0] [1],0 u {0,^}", true, "2,2,6,10,10" },
    { row + "inpaint[0] [1],0,0 u {0,^}", true, "2,2,6,10,10" },
    { row + "inpaint[0] [1],0,1 u {0,^}", true, "2,2,6,10,10" },
    { row + "inpaint[0] [1],0,2 u {0,^}", true, "2,2,10,10,10" },
    { row + "inpaint[0] [1],0,3 u {0,^}", true, "2,2,10,10,10" },
    // Known 4 above-left (weight 1) and 10 on the left (weight 2): 8.
    { "(4,0,0;10,0,0;0,0,0) (0,1,1;0,1,1;1,1,1) inpaint[0] [1],0,1 u {0,i(1,1)}", true, "8" },
    // Left column: the clamped positions repeat 3 above and 9 below.
    { "(3,0,0;0,0,0;9,0,0) (0,1,1;1,1,1;0,1,1) inpaint[0] [1],0,1 u {0,i(0,1)}", true, "6" },
    { "(3,0,0;0,0,0;9,0,0) (0,1,1;1,1,1;0,1,1) inpaint[0] [1],0,3 u {0,i(0,1)}", true, "9" },
    { "(3,0,0;0,0,0;9,0,0) (0,1,1;1,1,1;0,1,1) inpaint[0] [1],0,0 u {0,i(0,1)}", true, "6" },
    // Each channel from its own channel.
    { "(1,0,3^10,0,30) (0,1,0) inpaint[0] [1],0,0 u {0,^}", true, "1,2,3,10,20,30" },
    // Masks that mask nothing, or everything (no known pixel to start from).
    { "(1,0,3) (0,0,0^1,1,1^1,1,1) inpaint[0] [1] u {0,^}", true, "1,0,3" },
    { "(1,0,3) (0,0,0) inpaint[0] [1],0,2 u {0,^}", true, "1,0,3" },
    { "(1,0,3;4,5,6) (1,1,1;1,1,1) inpaint[0] [1] u {0,^}", true, "1,0,3,4,5,6" },
    // '+' fills a copy; the mask may be one of the selected images.
    { row + "+inpaint[0] [1],0,1 u {0,^}:{2,^}", true, "2,-5,-5,-5,10:2,2,6,10,10" },
    { "(2,-5,10) (0,2,0) inpaint[0,1] [1] u {0,^}:{1,^}", true, "2,6,10:0,0,0" },
  });
}

TEST(InpaintDiffusion, Rejections) {
  expect_rows({
    { "(1,2) (0,1) inpaint[0] [1],0,4", false, invalid("inpaint", "[1],0,4") },
    { "(1,2) (0,1) inpaint[0] [0,1]", false, invalid("inpaint", "[0,1]") },
    { "(1,2) (0,1) inpaint[0] [1],0,2,1", false, invalid("inpaint", "[1],0,2,1") },
    { "(1,2) (0,1) inpaint[0] 1", false, invalid("inpaint", "1") },
  });
  const run_result r = run_vamo("(1,2) (1,1,1) inpaint[0] [1]");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(r.err_has("*** Error in ./ *** Command 'inpaint': Invalid mask (3,1,1,1,0x")) << r.err;
  EXPECT_TRUE(r.err_has(") for instance image (2,1,1,1,0x")) << r.err;
}

// Vertical stripes of period 3 in three channels, a mask of an 8 x 8
// square, and a copy of the stripes with that square set to -100.
const std::string stripes = "40,30,1,3 f '(c+1)*(1+4*(x%3))' 40,30 f[1] 'x>=15&&x<23&&y>=10&&y<18' "
                            "[0] f[2] 'i(#1,x,y,0,0)?-100:i' ";

TEST(InpaintPatches, PeriodicImageFilledBack) {
  // Every channel of the square was hidden.
  expect_rows({ { stripes + "u {2,i(15,10,0,0)},{2,i(18,12,0,1)},{2,i(22,17,0,2)},{2,i(23,17,0,2)}", true,
                  "-100,-100,-100,27" } });
  // Without blending the copies are exact; with blending they are
  // averaged with other exact copies.
  expect_same_halves(stripes + "inpaint[2] [1],5,22,0.5,1,0 u {0,^}:{2,^}", 0);
  expect_same_halves(stripes + "inpaint[2] [1],4 u {0,^}:{2,^}", 0);
  expect_same_halves(stripes + "inpaint[2] [1],5,22,0.5,1,5,0,0.05,10,1 u {0,^}:{2,^}", 1e-4);
  expect_same_halves(stripes + "inpaint[2] [1],5,22,0.5,1,5,0.3,0.1,3,0 u {0,^}:{2,^}", 1e-4);
  // '+' fills a copy.
  expect_same_halves(stripes + "+inpaint[2] [1],5 u {0,^}:{3,^}", 0);
}

TEST(InpaintPatches, NothingToFill) {
  expect_rows({
    // Smaller than the patch: no source position, unchanged.
    { "(1,2,3;4,5,6) (0,1,0;0,0,0) inpaint[0] [1],5 u {0,^}", true, "1,2,3,4,5,6" },
    // No non-zero value in the mask's first channel.
    { "(1,2,3;4,5,6) (0,0,0;0,0,0^1,1,1;1,1,1) inpaint[0] [1],1 u {0,^}", true, "1,2,3,4,5,6" },
  });
}

TEST(InpaintPatches, LibraryChecksInTheirOrder) {
  expect_rows({
    // Volumetric before the mask's size.
    { "(1,2/3,4) (1,1,1) inpaint[0] [1],3", false,
      "*** Error in ./ *** Command 'inpaint': Instance image is volumetric (should be 2D)." },
  });
  const struct {
    const char *line, *message;
  } cases[] = {
    { "(1,2;3,4) (1,0) inpaint[0] [1],3",
      "vamo<float>::inpaint_patch() : Sizes of instance image and specified mask (2,1,1,1) do not match." },
    // 0.2 rounds to 0.
    { "(1,2;3,4) (1,0;0,0) inpaint[0] [1],3,22,0.5,0.2",
      "vamo<float>::inpaint_patch() : Specified lookup increment is 0, must be strictly positive." },
  };
  for (const auto &c : cases) {
    const run_result r = run_vamo(c.line);
    EXPECT_EQ(r.exit_code, 1) << c.line;
    EXPECT_TRUE(r.err_has("*** Error in ./ *** Command 'inpaint': [instance(2,2,1,1,0x")) << r.err;
    EXPECT_TRUE(r.err_has(std::string(",non-shared)] ") + c.message)) << r.err;
  }
}

TEST(InpaintPatches, CommandChecks) {
  const std::vector<std::string> rejected = {
    "[1],5,22,0.5,1,0,1.5",      // blend threshold above 1
    "[1],5,22,0.5,1,0,-0.1",     // below 0
    "[1],0.4",                   // patch size below 0.5
    "[1],nan",                   //
    "[1],5,0.4",                 // lookup size
    "[1],5,22,-0.5",             // lookup factor
    "[1],5,22,0.5,1,-1",         // blend size
    "[1],5,22,0.5,1,0,0,-1",     // blend decay
    "[1],5,22,0.5,1,0,0,0,0.4",  // blend scales
    "[1],5,22,0.5,1,0,0,0,1,2",  // is_blend_outer
    "[1],5e9",                   // beyond 32 bits once rounded
    "[1],5,22,0.5,3e9",
    "[1],5,22,0.5,1,0,0,0,1,1,1",  // one field too many
    "[1],5,x",
    "[0,1],5",
  };
  std::vector<Row> rows;
  for (const std::string &a : rejected)
    rows.push_back({ "(1,2;3,4) (1,0;0,0) inpaint[0] " + a, false, invalid("inpaint", a) });
  expect_rows(rows);
}

TEST(InpaintCommand, LogLines) {
  const struct {
    const char *line, *log;
  } cases[] = {
    { "v + (1,2) (0,1) inpaint[0] [1]",
      "Inpaint image [0] masked by image [1], with high-connectivity average algorithm." },
    { "v + (1,2) (0,1) (1,2) inpaint[0,2] [1],0,0",
      "Inpaint images [0,2] masked by image [1], with low-connectivity average algorithm." },
    { "v + (1,2) (0,1) inpaint[0] [1],0,2",
      "Inpaint image [0] masked by image [1], with low-connectivity median algorithm." },
    { "v + (1,2) (0,1) inpaint[0] [-1],0,3",
      "Inpaint image [0] masked by image [1], with high-connectivity median algorithm." },
    { "v + (1,2;3,4) (1,0;0,0) inpaint[0] [1],5",
      "Inpaint image [0] masked by image [1], with patch size 5, lookup size 22, lookup factor 0.5, "
      "lookup_increment 1, blend size 0, blend threshold 0, blend decay 0.05, 10 blend scales and outer blending "
      "enabled." },
    { "v + (1,2;3,4) (1,0;0,0) inpaint[0] [1],3,22,0.5,-3,3,0.5,0,1,0",
      "Inpaint image [0] masked by image [1], with patch size 3, lookup size 22, lookup factor 0.5, "
      "lookup_increment -3, blend size 3, blend threshold 0.5, blend decay 0, 1 blend scale and outer blending "
      "disabled." },
    // The five integer values rounded: 3.4, 21.5, -3.5, 2.5, 1.5.
    { "v + (1,2;3,4) (1,0;0,0) (1,2;3,4) inpaint[0,2] [-2],3.4,21.5,0,-3.5,2.5,1,0,1.5,1",
      "Inpaint images [0,2] masked by image [1], with patch size 3, lookup size 22, lookup factor 0, "
      "lookup_increment -3, blend size 3, blend threshold 1, blend decay 0, 2 blend scales and outer blending "
      "enabled." },
  };
  for (const auto &c : cases) {
    const run_result r = run_vamo(c.line);
    EXPECT_EQ(r.exit_code, 0) << c.line << "\n" << r.err;
    EXPECT_TRUE(r.err_has(std::string("./ ") + c.log + "\n")) << c.line << "\n" << r.err;
  }
}

} // namespace

} // namespace inpaint_command_test
