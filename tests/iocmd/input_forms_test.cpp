// The input command's forms that make images without files: sizes with or
// without values, value lists and strings, empty images, copies of images,
// the copies suffix and the insertion positions. Each case is a command line
// run by vamo-run and the status text it leaves (built from the sizes,
// values and names of the new images) or the error it ends with.
#include <gtest/gtest.h>

#include "iocmd_helpers.h"

namespace input_forms_test {

namespace {

using iocmd_test::run_result;
using iocmd_test::run_vamo;

struct line_case {
  const char *line;
  bool succeeds;
  const char *expected;  // status text, or the error message
};

void PrintTo(const line_case &c, std::ostream *os) { *os << "'" << c.line << "'"; }

class InputForms : public ::testing::TestWithParam<line_case> {};

TEST_P(InputForms, StatusOrError) {
  const line_case &c = GetParam();
  const run_result r = run_vamo(c.line);
  if (c.succeeds) {
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.status(), c.expected);
  } else {
    EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
    if (c.expected) EXPECT_EQ(r.error(), c.expected);
    else EXPECT_EQ(r.error().rfind("*** Error in ./ *** Command 'input': ", 0), 0u) << r.error();
  }
}

// ---- Sizes, with and without values ----
const line_case size_cases[] = {
  // Four sizes, no values: a black image named [unnamed].
  { "input 4,3,1,3 u {0,w},{0,h},{0,d},{0,s},{0,n},{0,^}", true,
    "4,3,1,3,[unnamed],0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0" },
  // Missing sizes are 1; the implicit input of an item that is no command.
  { "100,100 u {w},{h},{d},{s}", true, "100,100,1,1" },
  // Sizes are rounded half up.
  { "input 2.5,1.4 u {w},{h}", true, "3,1" },
  // A constant value fills every pixel.
  { "input 3,2,1,1,7 u {0,^},{0,n}", true, "7,7,7,7,7,7,[image of '7']" },
  // An expression is evaluated at every pixel: x + 2y on a 2x2 image.
  { "input 2,2,1,1,'x+y*2' u {0,^},{0,n}", true, "0,1,2,3,[image of 'x+y*2']" },
  // A value list is repeated cyclically.
  { "input 5,1,1,1,1,2 u {0,^}", true, "1,2,1,2,1" },
  // Percentages of the last image's sizes, at least 1.
  { "input 50%,50% u {w},{h}", true, "1,1" },
  { "input 640,480 input 50%,50% u {1,w},{1,h},$!", true, "320,240,2" },
  { "input 3,1 input 10%,1 u {1,w}", true, "1" },
  // A bracketed image gives its size along the field's axis.
  { "input 2,3,4 input [0],[0],[0],[0] u {1,w},{1,h},{1,d},{1,s}", true, "2,3,4,1" },
  { "input 2,3,4,5 input [-1],1,[0] u {1,w},{1,h},{1,d}", true, "2,1,4" },
  // The copies suffix multiplies the image.
  { "input 2,3x3 u $!,{2,w},{2,h},{2,n}", true, "3,2,3,[unnamed]" },
  { "input 256x256 u $!,{0,w},{0,h}", true, "256,256,1" },
  // A size of 0 taken from an empty image is refused.
  { "input 0 input [0],2", false, "*** Error in ./ *** Command 'input': Invalid argument '[0],2'." },
  // A bracketed field that is no single image: an invalid selection.
  { "input 1 input [5],1", false,
    "*** Error in ./ *** Command 'input': Invalid selection [5] (contains index '5', not in range -1...0)." },
  // A field below 1 is no size: the text names a file, whose options the
  // library reader does not take.
  { "input 2,3,0.5", false,
    "*** Error in ./ *** Command 'input': File '2', format does not take any input options (options '3,0.5' "
    "specified)." },
  // A bad expression reaches the loop's translation as an input error.
  { "input 2,2,1,1,'x+' u ok", false, nullptr },
};
INSTANTIATE_TEST_SUITE_P(Sizes, InputForms, ::testing::ValuesIn(size_cases));

// ---- Value lists and strings ----
const line_case literal_cases[] = {
  // ',' next column, ';' next row; holes are 0.
  { "input (1,2,3;4,5,6) u {0,w},{0,h},{0,^}", true, "3,2,1,2,3,4,5,6" },
  // The image is named by the text of the list.
  { "input (1;2) u {0,n}", true, "(1;2)" },
  { "input (1,2;3) u {0,w},{0,h},{0,^}", true, "2,2,1,2,3,0" },
  // '/' next slice, '^' next channel.
  { "input (1/2^3) u {0,w},{0,h},{0,d},{0,s},{0,^}", true, "1,1,2,2,1,2,3,0" },
  // Unrolled along an axis.
  { "input (1,2,3;4,5,6:y) u {0,w},{0,h},{0,^}", true, "1,6,1,2,3,4,5,6" },
  { "input (1,2,3;4,5,6:c) u {0,w},{0,h},{0,s}", true, "1,1,6" },
  { "input (1;2:x) u {0,w},{0,h}", true, "2,1" },
  // Axes permuted: the rows become the columns.
  { "input (1,2,3;4,5,6:yxzc) u {0,w},{0,h},{0,^}", true, "2,3,1,4,2,5,3,6" },
  // Numbers in other notations.
  { "input (-1.5,2e2,+3) u {0,^}", true, "-1.5,200,3" },
  { "input (1,2)x2 u $!,{1,^}", true, "2,1,2" },
  // Strings: one value per character, unrolled on request.
  { "input ('AB') u {0,w},{0,h},{0,^},{0,n}", true, "2,1,65,66,('AB')" },
  { "input ('AB':y) u {0,w},{0,h},{0,^}", true, "1,2,65,66" },
  { "input ('AB':c) u {0,w},{0,s}", true, "1,2" },
  { "input ('a\\nb') u {0,^}", true, "97,10,98" },
  // Nothing between the quotes: one empty image.
  { "input ('') u $!,{0,w},{0,n}", true, "1,0,('')" },
  // Bad tokens and separators.
  { "input (1,a)", false, "*** Error in ./ *** Command 'input': Invalid argument '(1,a)'." },
  { "input (1;;2)", false, "*** Error in ./ *** Command 'input': Invalid argument '(1;;2)'." },
  { "input ()", false, "*** Error in ./ *** Command 'input': Invalid argument '()'." },
  { "input (1:q)", false, "*** Error in ./ *** Command 'input': Invalid argument '(1:q)'." },
  { "input (1,2:xyz)", false, "*** Error in ./ *** Command 'input': Invalid argument '(1,2:xyz)'." },
  { "input ('AB':q)", false, "*** Error in ./ *** Command 'input': Invalid argument '('AB':q)'." },
  { "input (1)2)", false, "*** Error in ./ *** Command 'input': Invalid argument '(1)2)'." },
};
INSTANTIATE_TEST_SUITE_P(Literals, InputForms, ::testing::ValuesIn(literal_cases));

// ---- Empty images, copies and positions ----
const line_case copy_cases[] = {
  { "input 0 u $!,{0,w},{0,n}", true, "1,0,[empty]" },
  { "input 0x3 u $!,{0,n},{2,n}", true, "3,[empty],[empty]" },
  // Copies of each selected image, in selection order, count times over.
  { "input (5) input (6) input [0,1]x2 u $!,{2,^},{3,^},{4,^},{5,^},{2,n}", true, "6,5,6,5,6,(5)_c1" },
  // A copy of a copy raises the copy number; a selection is a set.
  { "input (5) input [0] input [1,1,0] u $!,{1,n},{2,n},{3,n}", true, "4,(5)_c1,(5)_c1,(5)_c2" },
  // A bracketed item that is no command is an implicit input.
  { "input (9) [0] u $!,{1,^}", true, "2,9" },
  // The positions of the selection: before image 0, and before 0 and 2.
  { "input (1) input (2) i[0] (9) u {0,^},{1,^},{2,^}", true, "9,1,2" },
  { "input (1) input (2) i[0,2] (9) u $!,{0,^},{1,^},{2,^},{3,^}", true, "4,9,1,2,9" },
  { "input (1) input (2) i[1] (7)x2 u $!,{1,^},{2,^},{3,^}", true, "4,7,7,2" },
  // A copy of an image that does not exist.
  { "input [0]", false, "*** Error in ./ *** Command 'input': Invalid selection [0] (no data available)." },
};
INSTANTIATE_TEST_SUITE_P(Copies, InputForms, ::testing::ValuesIn(copy_cases));

// Log lines name the positions and end with the sizes of what was read.
TEST(InputLog, LinesAndCompletion) {
  const run_result r = run_vamo("v + input 3,2,1,1,7 input 0x3 input 1,2x2 input [0]x3 100,100");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  for (const char *line : {
         "Input image at position [0], with values '7' (1 image 3x2x1x1).",
         "Input 3 empty images at position [1] (3 images [0] = 0x0x0x0, (...),[2] = 0x0x0x0).",
         "Input black image at position [4] (2 images [0] = 1x2x1x1, [1] = 1x2x1x1).",
         "Input 3 copies of image [0] at position [6] (3 images [0] = 3x2x1x1, (...),[2] = 3x2x1x1).",
         "Input black image at position [9] (1 image 100x100x1x1).",
       })
    EXPECT_NE(r.err.find(line), std::string::npos) << line << "\n" << r.err;
}

// A long values text is shown clipped to 71 characters in the log.
TEST(InputLog, LongValuesClipped) {
  std::string values;
  for (int k = 0; k < 40; ++k) values += k ? "+" + std::to_string(k % 10) : "0";
  const run_result r = run_vamo("v + input 1,1,1,1,'" + values + "'");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string shown = values.substr(0, 32) + "(...)" + values.substr(values.size() - 34);
  EXPECT_NE(r.err.find("with values '" + shown + "' (1 image 1x1x1x1)."), std::string::npos) << r.err;
}

} // namespace

namespace {

// Requests that cannot be met end with an input error at once, never with
// a crash or a long wait.
TEST(InputLimits, ImpossibleRequestsFailFast) {
  if (vamo_test::address_sanitizer_build) GTEST_SKIP() << "the address sanitizer aborts on allocations this large";
  std::string huge_list = "(";
  for (const char *sep : { ",", ";", "/", "^" })
    for (int k = 0; k < 2000; ++k) huge_list += std::string("0") + sep;
  huge_list += "0)";
  for (const std::string &line : {
         std::string("input (1)x2000000000"),
         std::string("input (1) input [0]x2000000000"),
         std::string("input 100000,100000,100000"),
         std::string("input 4294967296,1"),
         std::string("input 1e300"),
         huge_list,
       }) {
    const run_result r = run_vamo("input " + line.substr(line.rfind("input ", 0) == 0 ? 6 : 0), "", "", 20);
    EXPECT_EQ(r.exit_code, 1) << line.substr(0, 60) << "\n" << r.err.substr(0, 300);
    EXPECT_EQ(r.error().rfind("*** Error in ./ *** Command 'input': ", 0), 0u) << r.error().substr(0, 300);
  }
}

} // namespace

} // namespace input_forms_test
