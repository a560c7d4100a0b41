// The rows of the built-in commands as a script sees them, through
// vamo-run: short names rewritten in the forms their rows give and passed on
// in the others, long names taken only in their forms, and names without
// code left to the custom commands.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/command_rows.h"
#include "tests/common/vamo_run_tool.h"

namespace dispatch_test {

namespace {

struct line_case {
  const char *line;
  const char *definitions;  // custom commands, or ""
  bool succeeds;
  const char *expected;     // status text, or the error message
};

void PrintTo(const line_case &c, std::ostream *os) { *os << "'" << c.line << "'"; }

class DispatchForms : public ::testing::TestWithParam<line_case> {};

TEST_P(DispatchForms, StatusOrError) {
  const line_case &c = GetParam();
  vamo_test::expect_status_or_error(vamo_test::run_vamo(c.line, c.definitions), c.succeeds, c.expected);
}

#define UNKNOWN(item, name) "*** Error in ./ *** Unknown command or filename '" item "'; did you mean '" name "'?"

const line_case dispatch_cases[] = {
  // q is rewritten only when written whole; otherwise the item is passed
  // on and ends as a file name.
  { "u a q u b", "", true, "a" },
  { "(1) q[0]", "", false, UNKNOWN("q[0]", "q") },
  // d, nm and sh are rewritten without '+' only.
  { "(1) +d", "", false, UNKNOWN("+d", "d") },
  { "(1) +nm A", "", false, UNKNOWN("+nm", "nm") },
  { "(1) +sh", "", false, UNKNOWN("+sh", "sh") },
  // rv and rm are rewritten in every form, and their commands take '+'.
  { "(1) +rv u $!", "", true, "2" },
  { "(1) (2) +rm[0] u $!", "", true, "3" },
  // An operator character alone, without an argument it takes: the fold
  // of the selected images into the first.
  { "(1) (2) + u $!", "", true, "1" },
  // f3d is rewritten only whole: then it takes its argument.
  { "f3d 500 u $!", "", true, "0" },
  { "(1) f3d[0]", "", false, UNKNOWN("f3d[0]", "f3d") },
  // um is rewritten in every form and the item becomes the long name, so
  // that uncommand, taken only whole, runs with the selection dropped.
  { "(1) um[0] foo u y", "foo : u x", true, "y" },
  // A long name taken only whole.
  { "(1) while[0]", "", false, UNKNOWN("while[0]", "while") },
  // Names without code go to the custom commands.
  { "h", "h : u mine", true, "mine" },
  { "axes", "axes : u mine", true, "mine" },
  { "h", "", false, UNKNOWN("h", "h") },
};
INSTANTIATE_TEST_SUITE_P(Rows, DispatchForms, ::testing::ValuesIn(dispatch_cases));

#undef UNKNOWN

} // namespace

} // namespace dispatch_test
