// Expressions of `eval` and `fill` end to end through the vamo-run tool:
// bitwise operators convert their operands whatever their source, and the
// errors of compiling and of running an expression read alike once the
// interpreter names the command.
#include <string>

#include <gtest/gtest.h>

#include "tests/common/vamo_run_tool.h"

namespace {

struct line_case {
  const char *line;
  bool succeeds;
  const char *expected;  // the status text, or the last line of the error
};

void expect_lines(const std::vector<line_case> &cases) {
  for (const line_case &c : cases) {
    SCOPED_TRACE(c.line);
    const vamo_test::run_result r = vamo_test::run_vamo_tool(c.line, "", "", 60);
    vamo_test::expect_status_or_error(r, c.succeeds, c.expected);
  }
}

TEST(ExpressionRun, BitwiseOperandsAreIntegersOnEveryPath) {
  expect_lines({
    { "eval 3.7|0", true, "3" },
    { "eval x=3.7;x|0", true, "3" },
    { "eval x=3.7;0|x", true, "3" },
    { "eval x=-3.7;x<<0", true, "-3" },
    { "eval x=3.7;x>>0", true, "3" },
    { "1,1 fill 3.7 fill i|0 eval i", true, "3" },
    { "1,1 fill 3.7 or 0 eval i", true, "3" },
    { "1,1 fill -3.7 fill i<<0 eval i", true, "-3" },
    { "1,1 fill 3.7 fill i>>0 eval i", true, "3" },
  });
}

TEST(ExpressionRun, ErrorsNameTheCommandOnce) {
  expect_lines({
    // Compile errors.
    { "eval 1+foo", false,
      "*** Error in ./ *** Command 'eval': Undefined variable 'foo' in expression '1+foo'." },
    { "1 eval I#x", false,
      "*** Error in ./ *** Command 'eval': Specified image index is not a constant, in expression 'I#x'." },
    // Run-time errors.
    { "eval V=[1,2,3];k=1;V[k,3,1]", false,
      "*** Error in ./ *** Command 'eval': Value accessor '[]': Out-of-bounds sub-vector request "
      "(length: 3, start: 1, sub-length: 3, step: 1)." },
    { "eval sort([1,2,3,4,5],1,3,2)", false,
      "*** Error in ./ *** Command 'eval': Function 'sort()': Arguments 'nb_elts=3' and 'siz_elt=2' are invalid "
      "for sorting a vector of size 5." },
    { "1,1 fill sort([1,2,3,4,5],1,3,2)", false,
      "*** Error in ./ *** Command 'fill': Function 'sort()': Arguments 'nb_elts=3' and 'siz_elt=2' are invalid "
      "for sorting a vector of size 5." },
  });
}

} // namespace
