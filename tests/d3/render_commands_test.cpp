// object3d and the rendering settings end to end through the vamo-run tool:
// a hand-written object drawn and read back through the status, the
// accepted and rejected argument forms, the settings with their defaults,
// log lines and arguments left to run, and the renderer's errors.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/common/vamo_run_tool.h"
#include "tests/d3/d3_test_util.h"

namespace render_commands_test {

namespace {

using vamo_test::run_result;

using d3_test::error;
using d3_test::expect_rows;
using d3_test::invalid;
using d3_test::Row;
using d3_test::run_vamo;
std::string invalid(const std::string &argument) { return invalid("object3d", argument.c_str()); }

// A Kovo3d written value by value: the magic codes, then the rest.
std::string object(const std::string &rest) { return "input (75.5;111.5;118.5;111.5;51.5;100.5;" + rest + ") "; }
// One point at (1,0,0), colour (9,9,9), opaque.
const std::string point = object("1;1;1;0;0;1;0;9;9;9;1");
// A 4 x 1 target of three channels, then the point: image 0 and image 1.
const std::string scene = "input 4,1,1,3 " + point;
// The point drawn at column c.
std::string at_column(int c) {
  std::string row;
  for (int k = 0; k < 4; ++k) row += std::string(k ? "," : "") + (k == c ? "9" : "0");
  return row + "," + row + "," + row;
}

TEST(Object3dRender, DrawsAtPositionAndReadsBack) {
  expect_rows({
    { scene + "object3d[0] [1] u {0,^}", true, at_column(1) },
    { scene + "j3d[0] [1],1 u {0,^}", true, at_column(2) },
    { scene + "object3d[0] [1],-1.2 u {0,^}", true, at_column(0) },
    // 50% of (4 - 1) = 1.5, plus 1: column trunc(3)
    { scene + "object3d[0] [1],50% u {0,^}", true, at_column(3) },
    { scene + "object3d[0] [1],0,0,0,0.5 u {0,i(1,0,0,2)}", true, "4.5" },
    // Perspective: focale 700 and z 700 halve x: (1 + 2) / 2 = 1.5 -> 2.
    { "input 4,1,1,3 " + object("1;1;3;0;700;1;0;9;9;9;1") + "object3d[0] [1] u {0,^}", true, at_column(2) },
    // '+' draws on a copy named after the target.
    { scene + "+object3d[0] [1] u $!,{2,^},{0,is},{2,n}", true, "3," + at_column(1) + ",0,[unnamed]_c1" },
  });
}

TEST(Object3dRender, FieldCounts) {
  const std::string fields[] = { "0", "0", "0", "1", "0", "1", "1", "700", "0", "0", "-1000", "0.15", "0.8" };
  for (unsigned int n = 0; n <= 14; ++n) {
    std::string argument = "[1]";
    for (unsigned int k = 0; k < n; ++k) argument += "," + (k < 13 ? fields[k] : std::string("1"));
    SCOPED_TRACE(argument);
    const bool accepted = n <= 8 || (n >= 11 && n <= 13);
    vamo_test::expect_status_or_error(run_vamo(scene + "object3d[0] " + argument + " u {0,^}"), accepted,
                                      accepted ? at_column(1) : invalid(argument));
  }
  for (const char *argument : { "[1],0,0,0,1,6", "[1],0,0,0,1,0,2", "[1],0,0,0,1,0,1,2", "[1],a", "[1],1%%",
                                "[1],0,0,z", "[0-1]", "[1]x", "1,2" })
    expect_rows({ { scene + "object3d[0] " + argument, false, invalid(argument) } });
}

TEST(Object3dRender, FreshZBufferPerTarget) {
  // The same triangle drawn on two targets gives two equal images.
  const std::string triangle = object("3;1;0;0;0;0;3;0;3;0;0;3;0;1;2;9;9;9;1");
  const run_result r = run_vamo("input 4,4 input 4,4 " + triangle + "object3d[0,1] [2],0,0,0,1,2 u {0,is},{1,is}");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const std::string s = r.status();
  const std::size_t comma = s.find(',');
  ASSERT_NE(comma, std::string::npos);
  EXPECT_NE(s.substr(0, comma), "0");
  EXPECT_EQ(s.substr(0, comma), s.substr(comma + 1));
}

TEST(Object3dRender, Errors) {
  expect_rows({
    { "input 4,1,1,3 " + object("1;1;1;0;0;7;0;0;0;0;0;0;0;9;9;9;1") + "object3d[0] [1]", false,
      error("Command 'object3d': Invalid primitive[0] with size 7 (should have size 1,2,3,4,5,6,9 or 12).") },
    // A vertex index beyond the vertices.
    { "input 4,1,1,3 " + object("1;1;1;0;0;2;0;3;9;9;9;1") + "object3d[0] [1]", false,
      error("Command 'object3d': Invalid specified 3D object (1,1) (3D object (1,1) refers to invalid vertex "
            "indices (0,3) in segment primitive [0]).") },
    // A textured triangle whose texture has no values.
    { "input 4,4,1,3 " + object("3;1;0;0;0;0;3;0;3;0;0;9;0;1;2;0;0;1;1;2;2;-128;1;0;1;1") + "object3d[0] [1]", false,
      error("Command 'object3d': Undefined texture for triangle primitive [0].") },
    { "object3d", false, invalid("") },
  });
}

struct SettingRow {
  std::string line;      // ends with "u $!": the number of images shows whether the argument ran
  std::string expected;  // the status, or the error of an argument that ran and is no command
  std::string log;       // a line of the log
};

TEST(RenderSettings, DefaultsLogsAndUnmatchedArguments) {
  const std::string ran = "Unknown command or filename ";
  const SettingRow rows[] = {
    { "focale3d u $!", "0", "Set 3D focale to 700." },
    { "f3d 0 u $!", "0", "Set 3D focale to 0." },
    { "focale3d -5 u $!", "0", "Set 3D focale to -5." },
    { "focale3d 1,2 u $!", "1", "Set 3D focale to 700." },
    { "specl3d 0 u $!", "0", "Set lightness of 3D specular light to 0." },
    { "sl3d -0.5 u $!", ran + "'-0.5'", "Set lightness of 3D specular light to 0.15." },
    { "specs3d 2 u $!", "0", "Set shininess of 3D specular light to 2." },
    { "ss3d u $!", "0", "Set shininess of 3D specular light to 0.8." },
    { "mode3d 4.5 u $!", "0", "Set static 3D rendering mode to Phong-shaded." },
    { "m3d 5.5 u $!", "1", "Set static 3D rendering mode to Gouraud-shaded." },
    { "mode3d -1.4 u $!", "0", "Set static 3D rendering mode to bounding-box." },
    { "mode3d -1.6 u $!", ran + "'-1.6'", "Set static 3D rendering mode to Gouraud-shaded." },
    { "mode3d 0 u $!", "0", "Set static 3D rendering mode to pointwise." },
    { "moded3d 9 u $!", "1", "Set dynamic 3D rendering mode to bounding-box." },
    { "md3d 3 u $!", "0", "Set dynamic 3D rendering mode to flat-shaded." },
    { "double3d 0 u $!", "0", "Disable double-sided mode for 3D rendering." },
    { "db3d 1 u $!", "0", "Enable double-sided mode for 3D rendering." },
    { "double3d 2 u $!", "1", "Enable double-sided mode for 3D rendering." },
    { "double3d 00 u $!", ran + "'00'", "Enable double-sided mode for 3D rendering." },
    { "light3d 1,2,3 u $!", "0", "Set 3D light position to (1,2,3)." },
    { "l3d 1,2 u $!", "1", "Reset 3D light to default." },
    { "input (0.7,254.9,255) light3d [0] u $!", "1", "Set 3D light texture from image [0]." },
    { "input 0 light3d [0] u $!", "1", "Set 3D light texture from image [0]." },
  };
  for (const SettingRow &row : rows) {
    SCOPED_TRACE(row.line);
    const run_result r = run_vamo("v 1 " + row.line);
    if (row.expected.compare(0, ran.size(), ran)) {
      EXPECT_EQ(r.exit_code, 0) << r.err;
      EXPECT_EQ(r.status(), row.expected);
    } else {
      EXPECT_EQ(r.exit_code, 1);
      EXPECT_TRUE(r.err_has(row.expected)) << r.err;
    }
    EXPECT_TRUE(r.err_has(row.log + "\n")) << r.err;
  }
  // Two images in brackets, or a comma inside them: reset, and the
  // argument runs next.
  for (const char *argument : { "[0-1]", "[0,1]" }) {
    const run_result r = run_vamo("v 1 input 1 input 1 light3d " + std::string(argument) + " u ok");
    EXPECT_TRUE(r.err_has("Reset 3D light to default.\n")) << r.err;
  }
}

TEST(RenderSettings, Object3dTakesItsDefaultsFromTheSettings) {
  const std::string tail = " on image [0], with opacity 1, ";
  const struct { std::string settings, log; } rows[] = {
    { "", "gouraud-shaded rendering, double-sided mode, z-buffer, focale 700, 3D light at (0,0,-5e+08) and "
          "specular properties (0.15,0.8)" },
    { "mode3d -1 double3d 0 focale3d 350 light3d 1,2,3 specl3d 0.5 specs3d 0.2 ",
      "dot rendering, simple-sided mode, z-buffer, focale 350, 3D light at (1,2,3) and specular properties "
      "(0.5,0.2)" },
    { "mode3d 5 ", "phong-shaded rendering, double-sided mode, z-buffer, focale 700, 3D light at (0,0,-5e+08) and "
                   "specular properties (0.15,0.8)" },
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.settings);
    const run_result r = run_vamo("v 1 " + row.settings + scene + "object3d[0] [1],50%,1,2,1,3,1,0 u {0,^}");
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(r.err_has("Draw 3D object [1] at (50%,1,2)" + tail +
                          "flat-shaded rendering, double-sided mode, no z-buffer")) << r.err;
    const run_result d = run_vamo("v 1 " + row.settings + scene + "object3d[0] [1]");
    EXPECT_TRUE(d.err_has("Draw 3D object [1] at (0,0,0)" + tail + row.log + "\n")) << d.err;
  }
}

TEST(RenderSettings, LightTextureIsUsedForPhong) {
  // A front-facing square in phong mode under a uniform light texture of
  // 127.9 (stored as 127): colour 200 x 127 / 255.
  const std::string square =
    object("4;1;0;0;0;0;3;0;3;3;0;3;0;0;4;0;1;2;3;200;200;200;1");
  const run_result r = run_vamo("input 4,4,1,3 " + square + "input 8,8,1,3,127.9 light3d [2] mode3d 5 object3d[0] [1] "
                                "u {0,abs(i(1,1,0,0)-200*127/255)<1e-3}");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.status(), "1");
}

} // namespace

} // namespace render_commands_test
