// The 3D object commands end to end through the vamo-run tool: objects are
// made by the generators, edited, merged, split and checked, and their
// values read back through the status text.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/common/vamo_run_tool.h"
#include "tests/d3/d3_test_util.h"

namespace commands_test {

namespace {

using vamo_test::run_result;

using d3_test::error;
using d3_test::expect_rows;
using d3_test::invalid;
using d3_test::Row;
using d3_test::run_vamo;

// The isolines of (0,1;1,0) at 0.5: one cell of configuration 5, vertices
// (0.5,0,0) (1,0.5,0) (0.5,1,0) (0,0.5,0) on edges 0 to 3, segments (0,1)
// and (2,3), grey, opaque. Values: 8 header, 8-19 vertices, 20-25
// primitives, 26-31 colours, 32-33 opacities.
const std::string O = "(0,1;1,0) isoline3d 0.5 ";
const std::string all_values = "u {@6-33}";
const std::string object_values = "4,2,0.5,0,0,1,0.5,0,0.5,1,0,0,0.5,0,2,0,1,2,2,3,200,200,200,200,200,200,1,1";

TEST(Object3dCommands, Generators) {
  expect_rows({
    { "sphere3d 1,0 u {@6},{@7}", true, "12,20" },
    { "sphere3d 1,1 u {@6},{@7},{n}", true, "42,80,[3D sphere]" },
    // Every vertex of a subdivided sphere lies on it.
    { "sphere3d 2,2 u {abs(sqrt(i[8]^2+i[9]^2+i[10]^2)-2)<1e-5},{abs(sqrt(i[44]^2+i[45]^2+i[46]^2)-2)<1e-5},"
      "{abs(sqrt(i[491]^2+i[492]^2+i[493]^2)-2)<1e-5}",
      true, "1,1,1" },
    { "sphere3d 10,-1", false, invalid("sphere3d", "10,-1") },
    { "sphere3d -1,2 u {@7}", true, "320" },
    { "input (0,1;1,0) isoline3d 0.5 u {@6},{@7}", true, "4,2" },
    { O + all_values, true, object_values },
    // The inverse image: configuration 10.
    { "(1,0;0,1) isoline3d 0.5 u {@6},{@7},{@20-25}", true, "4,2,2,0,3,2,1,2" },
    // A percentage of each channel's range; a constant image or a single
    // row has no isoline (an empty object).
    { "(0,10;10,0) isoline3d 50% u {@6},{@7}", true, "4,2" },
    { "(3,3;3,3) isoline3d 50% u {h},{@6},{@7}", true, "8,0,0" },
    { "(0,1,0) isoline3d 0.5 u {h}", true, "8" },
    { "(0,1;1,0) isoline3d foo", false, invalid("isoline3d", "foo") },
    // One colour per channel: red, green, blue, then 220 with noise.
    { "(0,1;1,0^1,0;0,1^0,1;1,0) isoline3d 0.5 u {@6},{@7},{@62-79}", true,
      "12,6,255,30,30,255,30,30,30,255,30,30,255,30,30,30,255,30,30,255" },
    { "(0,1;1,0^1,0;0,1^0,1;1,0^1,1;0,0) isoline3d 0.5 u {@6},{@7},{@86-88},{i[89]>=185&&i[91]<=255}", true,
      "14,7,30,30,255,1" },
    { "(1,0;0,1) streamline3d 0,0,0", false, error("Command 'streamline3d': Instance is not a 2D or 3D vector field.") },
    // A constant field (1,0): steps of dl along x.
    { "4,1,1,2 fill c==0 streamline3d 0,0,0,2,1 u {@6},{@7},{@8-16}", true, "3,2,0,0,0,1,0,0,2,0,0" },
    // Formula: 4 x 4 nodes over [-3,3]^2 (50%): the four inner nodes are
    // inside the circle, each with two outside neighbours.
    { "isoline3d 'x^2+y^2-4',0,-3,-3,3,3,50%,50% u {@6},{@7}", true, "8,8" },
    { "isoline3d 'x^2+y^2-4',0 u {n},{i[6]>100}", true, "[3D isoline 0 of 'x^2+y^2-4'],1" },
    { "isoline3d 'x',0,-3,-3,3,3,0,4", false, invalid("isoline3d", "'x',0,-3,-3,3,3,0,4") },
    { "(0,1;1,0) isosurface3d 0.5 u {h},{@6}", true, "8,0" },
    { "isosurface3d 'x^2+y^2+z^2-4',0,-3,-3,-3,3,3,3,4,4,4 u {@6},{@7}", true, "24,44" },
    { "isosurface3d 'x^2+y^2+z^2-4',0 u {n},{i[7]>100}", true, "[3D isosurface 0 of 'x^2+y^2+z^2-4'],1" },
    // Streamlines of the field (1,0,0).
    { "streamline3d 'c==0',0,0,0,1,0.5 u {@6},{@7},{@8-16}", true, "3,2,0,0,0,0.5,0,0,1,0,0" },
    { "streamline3d 'c==0',0,0,0,1,0.5,2,1 u {@8-16}", true, "0,0,0,-0.5,0,0,-1,0,0" },
    { "streamline3d 'c==0',0,0,0,1,0.5,3 u {@8-16}", true, "0,0,0,0.5,0,0,1,0,0" },
    { "streamline3d 'c==0',0,0,0,0 u {h}", true, "8" },
    { "streamline3d 'c==0',0,0,0,1e30,1e-30", false, invalid("streamline3d", "'c==0',0,0,0,1e30,1e-30") },
    { "streamline3d 'c==0',0,0,0,1,0", false, invalid("streamline3d", "'c==0',0,0,0,1,0") },
  });
}

TEST(Object3dCommands, Editing) {
  expect_rows({
    { O + "add3d 10 u {@8-10}", true, "10.5,0,0" },
    { O + "add3d 1,2 u {@8-10}", true, "1.5,2,0" },
    { O + "+add3d 1,2,3 u $!,{0,@8},{1,@8-10}", true, "2,0.5,1.5,2,3" },
    { O + "sub3d 1,2 u {@8-10}", true, "-0.5,-2,0" },
    { O + "sub3d foo", false, invalid("sub3d", "foo") },
    { O + "mul3d 2 u {@11-13}", true, "2,1,0" },
    { O + "mul3d 2,3 u {@11-13}", true, "2,1.5,0" },
    { O + "div3d 2 u {@11-13}", true, "0.5,0.25,0" },
    { O + "div3d 1,2,3,4", false, invalid("div3d", "1,2,3,4") },
    { O + "color3d 100,50 u {@26-31}", true, "100,50,0,100,50,0" },
    { O + "col3d 7 u {@26-28},{@32}", true, "7,7,7,1" },
    { O + "color3d 10,20,30,0.5 u {@26-28},{@32-33}", true, "10,20,30,0.5,0.5" },
    // Without a matching argument: grey, and the next item runs.
    { O + "color3d 1,2,3 color3d u {@26-28}", true, "200,200,200" },
    { O + "opacity3d 0.25 u {@32-33}", true, "0.25,0.25" },
    { O + "opacity3d 0.25 opacity3d u {@32-33}", true, "1,1" },
    { O + "rotate3d 0,0,1,90 u {abs(i[8])<1e-6},{abs(i[9]-0.5)<1e-6},{i[10]}", true, "1,1,0" },
    { O + "rotate3d 0,0,0,90 u {abs(i[8])<1e-6},{abs(i[9]-0.5)<1e-6}", true, "1,1" },
    { O + "rotate3d 1,2", false, invalid("rotate3d", "1,2") },
    { O + "reverse3d u {@20-25}", true, "2,1,0,2,3,2" },
    { O + "reverse3d reverse3d " + all_values, true, object_values },
    // The invalid-object reports.
    { "(1;2;3;4;5;6;7;8) add3d 1", false,
      error("Command 'add3d': Invalid 3D object [0], in selected image [0] (Kovo3d header not found).") },
    { "(1;2;3;4;5;6;7;8) mul3d 2", false,
      error("Command 'mul3d': Invalid 3D object [0], in selected image [0] (Kovo3d header not found).") },
    { "(1;2;3;4;5;6;7;8) reverse3d", false,
      error("Command 'reverse3d': Invalid 3D object [0], in selected image [0] (Kovo3d header not found).") },
  });
}

TEST(Object3dCommands, MergeSplitCheck) {
  const std::string OO = "(0,1;1,0) (0,1;1,0) isoline3d 0.5 ";
  expect_rows({
    { OO + "add3d u $!,{@6},{@7}", true, "1,8,4" },
    { OO + "+add3d u $!,{@6},{0,@6}", true, "3,8,4" },
    { OO + "add3d[0] [1] u {0,@6},{0,@7},{1,@6},{0,@32-43}", true, "8,4,4,2,0,1,2,2,3,2,4,5,2,6,7" },
    // [0] on the selection [0,1]: object 1 merges with object 0 as it was.
    { OO + "add3d [0] u {0,@6},{1,@6}", true, "8,8" },
    { O + "(1;2;3;4;5;6;7;8) add3d[0] [1]", false,
      error("Command 'add3d': Invalid 3D object [1], in specified argument '[1]' (Kovo3d header not found).") },
    { O + "split3d u $!,{0,h},{1,h},{2,h},{3,h},{4,h},{5,h}", true, "6,6,2,12,6,6,2" },
    { O + "split3d 1 u $!,{3,h},{4,h},{5,h},{6,h},{7,h},{8,h}", true, "9,3,3,3,3,1,1" },
    { O + "+split3d u $!", true, "7" },
    { "(3,3;3,3) isoline3d 0 split3d u $!,{2,h},{3,h}", true, "6,0,0" },
    { "(3,3;3,3) isoline3d 0 split3d 1 u $!", true, "3" },
    { O + "check3d 0 u ok", true, "ok" },
    { O + "check3d u ok", true, "ok" },
    { "input 1,8 check3d", false,
      error("Command 'check3d': Invalid 3D object [0], in selected image [0] (Kovo3d header not found).") },
    // An index beyond V passes only the quick check.
    { O + "f 'y==25?9:i' check3d 0 u ok", true, "ok" },
    { O + "f 'y==25?9:i' check3d", false,
      error("Command 'check3d': Invalid 3D object [0], in selected image [0] (Kovo3d (4,2) refers to invalid vertex "
            "indices (2,9) in segment primitive [1]).") },
    { O + "f 'y==25?9:i' split3d 1 u $!", true, "9" },
  });
}

TEST(Object3dCommands, CheckLogLine) {
  const run_result r = run_vamo("v 2 " + O + "check3d 0");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(r.err_has("Check validity of 3D object [0] (fast check) -> valid.\n")) << r.err;
  const run_result bad = run_vamo("v 2 (0,1;1,0) check3d");
  EXPECT_TRUE(bad.err_has("Check validity of 3D object [0] (full check) -> invalid.")) << bad.err;
  // Without detail messages, no log line.
  EXPECT_FALSE(run_vamo(O + "check3d 0").err_has("Check validity"));
}

TEST(Object3dCommands, OffRoundTrip) {
  char folder[] = "/tmp/vamo_d3_off_XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string file = std::string(folder) + "/a.off";
  expect_rows({
    { O + "output " + file + " input " + file + " u {@6},{@7},{@8-25}", true,
      "4,2,0.5,0,0,1,0.5,0,0.5,1,0,0,0.5,0,2,0,1,2,2,3" },
    { "(1,2,3) output " + file, false,
      error("Command 'output': 3D object file '" + file +
            "', invalid 3D object [0] in selected image [0] (Kovo3d has invalid dimensions (3,1,1,1)).") },
  });
  unlink(file.c_str());
  rmdir(folder);
}

} // namespace

} // namespace commands_test
