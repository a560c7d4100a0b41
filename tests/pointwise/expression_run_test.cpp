// Expressions of `eval` and `fill` end to end through the vamo-run tool:
// bitwise operators convert their operands whatever their source, and the
// errors of compiling and of running an expression read alike once the
// interpreter names the command.
#include <string>

#include <gtest/gtest.h>

#include "tests/common/command_rows.h"

namespace expression_run_test {

namespace {

using vamo_test::expect_rows;

TEST(ExpressionRun, BitwiseOperandsAreIntegersOnEveryPath) {
  expect_rows({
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
  expect_rows({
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

} // namespace expression_run_test
