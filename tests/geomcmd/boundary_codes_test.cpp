// The boundary code of every command that takes one, end to end through
// the vamo-run tool: the last code the command accepts works and its log
// names the rule, and the first code past it is refused as the command
// refuses its other bad arguments.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/vamo_run_tool.h"

namespace boundary_codes_test {

namespace {

using vamo_test::run_result;

run_result run_vamo(const std::string &line) { return vamo_test::run_vamo_tool(line, "", "", 60); }

std::string invalid(const char *command, const char *argument) {
  return std::string("*** Error in ./ *** Command '") + command + "': Invalid argument '" + argument + "'.";
}

struct code_case {
  const char *images;    // the images the line starts from
  const char *command;   // the command and its selection
  const char *accepted;  // argument with the last code accepted
  const char *rule;      // the rule that code names in the log
  const char *refused;   // argument with the first code refused
};

// Dirichlet and neumann only for the recursive filters, the box filter and
// the kernel forms of dilate and erode; all four rules for the others.
const code_case code_cases[] = {
  { "(1,2,3)", "blur", "1,1", "neumann", "1,2" },
  { "(1,2,3)", "boxfilter", "2,0,1", "neumann", "2,0,2" },
  { "(1,2,3)", "deriche", "1,0,x,1", "neumann", "1,0,x,2" },
  { "(1,2,3)", "vanvliet", "1,0,x,1", "neumann", "1,0,x,2" },
  { "(1,2,3) (1)", "dilate[0]", "[1],1", "neumann", "[1],2" },
  { "(1,2,3) (1)", "erode[0]", "[1],1", "neumann", "[1],2" },
  { "(1,2,3) (1)", "convolve[0]", "[1],3", "mirror", "[1],4" },
  { "(1,2,3) (1)", "correlate[0]", "[1],3", "mirror", "[1],4" },
  { "(1,2,3)", "rotate", "30,1,3", "mirror", "30,1,4" },
  { "(1,2,3)", "shift", "1,0,0,0,3", "mirror", "1,0,0,0,4" },
  { "(1,2,3) (0,1,2)", "warp[0]", "[1],0,1,3", "mirror", "[1],0,1,4" },
  { "(1,2,3)", "resize", "5,1,1,1,0,3", "mirror", "5,1,1,1,0,4" },
  { "(1,2,3)", "crop", "-1,4,3", "mirror", "-1,4,4" },
};

TEST(BoundaryCodes, LastAcceptedCodeRunsAndTheNextIsRefused) {
  for (const code_case &c : code_cases) {
    SCOPED_TRACE(c.command);
    const std::string start = std::string(c.images) + " " + c.command + " ";
    const run_result ok = run_vamo("v + " + start + c.accepted + " u done");
    EXPECT_EQ(ok.exit_code, 0) << ok.err;
    EXPECT_TRUE(ok.err_has(std::string(c.rule) + " boundary conditions")) << ok.err;
    const std::string name = std::string(c.command).substr(0, std::string(c.command).find('['));
    vamo_test::expect_status_or_error(run_vamo(start + c.refused), false, invalid(name.c_str(), c.refused));
  }
}

// Each code of a four-rule command is logged by its own name; map takes
// the code of its last field.
TEST(BoundaryCodes, EachCodeIsLoggedByItsName) {
  const char *const names[] = { "dirichlet", "neumann", "periodic", "mirror" };
  for (unsigned int code = 0; code < 4; ++code) {
    SCOPED_TRACE(code);
    const std::string k = std::to_string(code);
    const run_result crop = run_vamo("v + (1,2,3) crop -1,4," + k);
    EXPECT_TRUE(crop.err_has(std::string("and ") + names[code] + " boundary conditions.")) << crop.err;
    const run_result map = run_vamo("v + (0,1) (5,6) map[0] [1]," + k);
    EXPECT_TRUE(map.err_has(std::string("Map LUT [1] on image [0], with ") + names[code] + " boundary conditions."))
      << map.err;
  }
}

} // namespace

} // namespace boundary_codes_test
