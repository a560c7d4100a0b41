// The list commands end to end through vamo-run. Each command line builds
// its images from value lists, names them, runs the command and ends with
// `show`, which puts in the status the number of images and, for each image,
// its name, its sizes and its values:
//   count/name=WxH:v,v,.../name=WxH:...
// (`show4` gives the four sizes). A failing line is checked by its error
// message. Names are read with {k,n}, which shows a comma as byte 26.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/command_rows.h"
#include "tests/common/vamo_run_tool.h"

namespace run_table_test {

namespace {

using vamo_test::run_result;

// X lets a row prove that an optional argument was left for the next item: it puts the size of the
// last image in the status. After `(1,1;2,2) nm A s X` the status is left_1x2, so the split took
// its no-argument form and X then ran as a command. It has to stay upper case, because a
// lower-case x after `s` or `y` is read as an axis.
const std::string definitions = std::string(vamo_test::show_definitions) + "X : u left_{w}x{h}\n";

using line_case = vamo_test::Row;

// Both the table tests and the log tests run their lines through here, so that the show commands
// and X exist for each of them.
run_result run_line(const std::string &line) { return vamo_test::run_vamo_tool(line, definitions, "", 60); }

// One fixture serves all the command tables below; each table is a separate instantiation, whose
// prefix must be unique for this fixture. googletest numbers the cases by their place in the
// array, so a row inserted in the middle changes the names of the tests after it.
class ListCommandTable : public ::testing::TestWithParam<line_case> {};

TEST_P(ListCommandTable, StatusOrError) {
  const line_case &c = GetParam();
  // The middle field of a row decides how its last field is read: with true it is the status that
  // the line must leave, with false the error message that must end it.
  vamo_test::expect_status_or_error(run_line(c.line), c.succeeds, c.expected);
}

// Four 1x1 images whose value is tied to their name (A is 1, D is 4), so a status shows at once if
// a command moves an image without its name. The trailing space is needed: the literal is joined
// to the one that follows, and without it the last name would run into the command, as in
// `Dk[2,0]`.
#define ABCD "(1) (2) (3) (4) nm A,B,C,D "

// ---- keep, remove ----
const line_case keep_remove_cases[] = {
  { ABCD "k[2,0] show", true, "2/A=1x1:1/C=1x1:3" },
  { ABCD "k[] show", true, "0" },
  { ABCD "k show", true, "4/A=1x1:1/B=1x1:2/C=1x1:3/D=1x1:4" },
  // '+' appends copies, copy-marked.
  { "(1) (2) nm A.png,B_c1 +k show", true,
    "4/A.png=1x1:1/B_c1=1x1:2/A_c1.png=1x1:1/B_c2=1x1:2" },
  { "(1) (2) nm A,B rm[0] show", true, "1/B=1x1:2" },
  { ABCD "rm[0,2,3] show", true, "1/B=1x1:2" },
  { ABCD "rm show", true, "0" },
  // '+' puts the whole old list first.
  { "(1) (2) nm A,B +rm[0] show", true, "3/A=1x1:1/B=1x1:2/B=1x1:2" },
  { "(1) (2) (3) nm A,B,C +rm[0,2] show", true, "4/A=1x1:1/B=1x1:2/C=1x1:3/B=1x1:2" },
  { "(1) (2) nm A,B +rm show", true, "2/A=1x1:1/B=1x1:2" },
};
// `k[2,0]` gives A then C because a selection is taken in list order, not in the order written.
// Without brackets the whole list is selected, while `[]` selects nothing, so `k[]` empties the
// list and `rm[]` would be its opposite. The copy mark goes before the extension (A.png becomes
// A_c1.png) and an existing mark counts up (B_c1 becomes B_c2). `+rm` appends the images that
// survive under their own names, unmarked, so `+rm[0]` on A,B ends with B twice.
INSTANTIATE_TEST_SUITE_P(KeepRemove, ListCommandTable, ::testing::ValuesIn(keep_remove_cases));

// ---- move ----
const line_case move_cases[] = {
  { ABCD "mv[0] 2 show", true, "4/B=1x1:2/A=1x1:1/C=1x1:3/D=1x1:4" },
  { ABCD "mv[3] 0 show", true, "4/D=1x1:4/A=1x1:1/B=1x1:2/C=1x1:3" },
  { ABCD "mv[0] 50% show", true, "4/B=1x1:2/A=1x1:1/C=1x1:3/D=1x1:4" },
  { ABCD "mv[0] 100% show", true, "4/B=1x1:2/C=1x1:3/D=1x1:4/A=1x1:1" },
  { ABCD "mv[0] 4 show", true, "4/B=1x1:2/C=1x1:3/D=1x1:4/A=1x1:1" },
  { ABCD "mv[0] 1.6 show", true, "4/B=1x1:2/A=1x1:1/C=1x1:3/D=1x1:4" },
  { ABCD "mv[0] -1 show", true, "4/B=1x1:2/C=1x1:3/A=1x1:1/D=1x1:4" },
  { ABCD "mv[0] -4 show", true, "4/A=1x1:1/B=1x1:2/C=1x1:3/D=1x1:4" },
  { ABCD "mv[1,3] 0 show", true, "4/B=1x1:2/D=1x1:4/A=1x1:1/C=1x1:3" },
  { ABCD "mv[0,1] 3 show", true, "4/C=1x1:3/A=1x1:1/B=1x1:2/D=1x1:4" },
  { ABCD "mv[0,2] 2 show", true, "4/B=1x1:2/A=1x1:1/C=1x1:3/D=1x1:4" },
  { ABCD "mv[] 1 show", true, "4/A=1x1:1/B=1x1:2/C=1x1:3/D=1x1:4" },
  // '+' puts the old list first; moved images keep their names.
  { ABCD "+mv[1,2] 0 show", true,
    "8/A=1x1:1/B=1x1:2/C=1x1:3/D=1x1:4/B=1x1:2/C=1x1:3/A=1x1:1/D=1x1:4" },
  { ABCD "mv[0] 5", false, "*** Error in ./ *** Command 'move': Invalid position '5' (not in range -4...3)." },
  { ABCD "mv[0] -5", false, "*** Error in ./ *** Command 'move': Invalid position '-5' (not in range -4...3)." },
  { ABCD "mv[0] 150%", false, "*** Error in ./ *** Command 'move': Invalid position '6' (not in range -4...3)." },
  { ABCD "mv[0] 1e20", false, "*** Error in ./ *** Command 'move': Invalid argument '1e20'." },
  { ABCD "mv[0] nan", false, "*** Error in ./ *** Command 'move': Invalid argument 'nan'." },
  { ABCD "mv[0] 1%%", false, "*** Error in ./ *** Command 'move': Invalid argument '1%%'." },
  { ABCD "mv[0] two", false, "*** Error in ./ *** Command 'move': Invalid argument 'two'." },
};
// A position is a gap in the list as it was before the move: `mv[0] 2` puts A in front of C, which
// gives B,A,C,D, and position 4 is the end. Negative positions have the list size added, so -1
// becomes 3 and A lands before D. Percentages scale the size (50% of 4 is 2) and fractions are
// rounded (1.6 gives 2). 150% is a readable argument, so it is refused as position 6, whereas
// 1e20, nan and `1%%` are refused as arguments.
INSTANTIATE_TEST_SUITE_P(Move, ListCommandTable, ::testing::ValuesIn(move_cases));

// ---- reverse ----
const line_case reverse_cases[] = {
  { "(1) nm A rv show", true, "1/A=1x1:1" },
  { ABCD "rv show", true, "4/D=1x1:4/C=1x1:3/B=1x1:2/A=1x1:1" },
  { ABCD "rv[0,1,3] show", true, "4/D=1x1:4/B=1x1:2/C=1x1:3/A=1x1:1" },
  // '+' appends copies, last selected first, names unchanged.
  { "(1) (2) (3) nm A,B,C +rv show", true, "6/A=1x1:1/B=1x1:2/C=1x1:3/C=1x1:3/B=1x1:2/A=1x1:1" },
  { "(1) nm A +rv show", true, "2/A=1x1:1/A=1x1:1" },
};
// With a partial selection, the selected images trade places among their own slots and the others
// do not shift: `rv[0,1,3]` puts D,B,A into slots 0, 1 and 3 while C stays in slot 2. Unlike `+k`,
// the '+' form adds no copy mark to the names.
INSTANTIATE_TEST_SUITE_P(Reverse, ListCommandTable, ::testing::ValuesIn(reverse_cases));

// ---- name ----
const line_case name_cases[] = {
  // Fewer names than images: given cyclically.
  { "(1) (2) (3) nm a,b show", true, "3/a=1x1:1/b=1x1:2/a=1x1:3" },
  { "(1) (2) (3) nm a,,c show", true, "3/a=1x1:1/=1x1:2/c=1x1:3" },
  // One selected image: the whole argument, commas included.
  { "(1) nm a,b show", true, "1/a\x1a" "b=1x1:1" },
  { "(1) (2) nm A,B nm[1] x,y show", true, "2/A=1x1:1/x\x1a" "y=1x1:2" },
  { "(1) (2) nm A,B nm[] x show", true, "2/A=1x1:1/B=1x1:2" },
  // An escaped comma does not cut the list.
  { "(1) (2) nm \"a,b\",c show", true, "2/a\x1a" "b=1x1:1/c=1x1:2" },
  { "(1) (2) nm a\\,b,c show", true, "2/a\x1a" "b=1x1:1/c=1x1:2" },
  { "(1) (2) nm \"a,b\",c named \"a,b\"", true, "0" },
};
// The expected strings are cut after \x1a because a C++ hexadecimal escape takes in all the
// hexadecimal digits that follow: "\x1ab" would be one character, not byte 26 and then b. The last
// row goes the other way round, as a quoted name holding a comma has to match the name that was
// set from the same quoted text.
INSTANTIATE_TEST_SUITE_P(Name, ListCommandTable, ::testing::ValuesIn(name_cases));

// ---- named ----
#define ACBA "(1) (2) (3) (4) nm a,c,b,a "
// The list is a,c,b,a, so a sits at 0 and 3 and b at 2. A leading digit picks the mode: 0 gives
// all matches, 1 the lowest index for each name, 2 the highest, and 3 to 5 do the same while
// ignoring case. Thus `2,a,b` gives 2 for b and 3 for a, listed in ascending order, which is why
// `2,b,a` has the same result. These rows do not end with `show`, since the command itself sets
// the status to the indices found.
const line_case named_cases[] = {
  { ACBA "named 0,a,b", true, "0,2,3" },
  { ACBA "named a,b", true, "0,2,3" },
  { ACBA "named a", true, "0,3" },
  { ACBA "named 1,a", true, "0" },
  { ACBA "named 2,a", true, "3" },
  { ACBA "named 1,a,b", true, "0,2" },
  { ACBA "named 2,a,b", true, "2,3" },
  { ACBA "named 2,b,a", true, "2,3" },
  { ACBA "named 0,A", true, "" },
  { ACBA "named 3,A", true, "0,3" },
  { ACBA "named 4,A", true, "0" },
  { ACBA "named 5,B,A", true, "2,3" },
  // A number above 5 is no mode: it is a name.
  { ACBA "named 6,a", true, "0,3" },
  // Duplicate names.
  { ACBA "named a,a", true, "0,3" },
  { ACBA "named 1,a,a", true, "0" },
  // Only the selected images are searched.
  { ACBA "named[1,2] a", true, "" },
  { ACBA "named[2,3] 1,a", true, "3" },
  { ACBA "named zz", true, "" },
  { ACBA "named \"\"", true, "" },
  { ACBA "named 1,", true, "" },
  // An empty piece adds one empty name.
  { "(1) (2) nm ,x named ,", true, "0" },
  { "(1) (2) nm ,x named x,", true, "0,1" },
  { "(1) (2) nm ,x named x,,", true, "0,1" },
  { "(1) (2) nm ,x named 1,,x", true, "0,1" },
  { "(1) (2) nm ,x named x", true, "1" },
};
// Indices count in the whole list even when a selection is given: `named[2,3] 1,a` answers 3, not
// 1. In the rows that start with `nm ,x`, image 0 has an empty name, so `x,` finds 0 through its
// empty piece and 1 through x, and a second empty piece adds nothing.
INSTANTIATE_TEST_SUITE_P(Named, ListCommandTable, ::testing::ValuesIn(named_cases));

// ---- append ----
#define TWO_BY_THREE_FOUR_BY_ONE "(1,2;3,4;5,6) (7,8,9,10) nm A,B "
// A is 2 wide and 3 high, B is 4 wide and 1 high. Joined along x they give 6x3, and B starts at
// row (3 - 1) x alignment: row 0 by default, row 1 for 0.5 and row 2 for 1. Pixels that no part
// covers are 0.
const line_case append_cases[] = {
  { TWO_BY_THREE_FOUR_BY_ONE "a x show", true, "1/A=6x3:1,2,7,8,9,10,3,4,0,0,0,0,5,6,0,0,0,0" },
  { TWO_BY_THREE_FOUR_BY_ONE "a x,0.5 show", true, "1/A=6x3:1,2,0,0,0,0,3,4,7,8,9,10,5,6,0,0,0,0" },
  { TWO_BY_THREE_FOUR_BY_ONE "a x,1 show", true, "1/A=6x3:1,2,0,0,0,0,3,4,0,0,0,0,5,6,7,8,9,10" },
  { TWO_BY_THREE_FOUR_BY_ONE "+a x show", true,
    "3/A=2x3:1,2,3,4,5,6/B=4x1:7,8,9,10/A_c1=6x3:1,2,7,8,9,10,3,4,0,0,0,0,5,6,0,0,0,0" },
  { "(1,2) (3) nm A,B a y show", true, "1/A=2x2:1,2,3,0" },
  { "(1,2) (3) (4) nm A,B,C a[0,2] x show", true, "2/A=3x1:1,2,4/B=1x1:3" },
  // Empty images take no part.
  { "(1,2) 0 (3) nm A,B,C a x show", true, "1/A=3x1:1,2,3" },
  // One selected image: unchanged; '+' appends a copy.
  { "(1,2) nm A a x show", true, "1/A=2x1:1,2" },
  { "(1,2) nm A +a x show", true, "2/A=2x1:1,2/A_c1=2x1:1,2" },
  { "(1,2) (3) nm A,B a[] x show", true, "2/A=2x1:1,2/B=1x1:3" },
  // Alignments outside 0..1 clip; far outside, the part is left out.
  { "(1,2;3,4) (5) nm A,B a x,2 show", true, "1/A=3x2:1,2,0,3,4,0" },
  { "(1,2;3,4) (5) nm A,B a x,1e30 show", true, "1/A=3x2:1,2,0,3,4,0" },
  { "(1,2;3,4) (5) nm A,B a x,-1e30 show", true, "1/A=3x2:1,2,0,3,4,0" },
  // Reference form.
  { "(1,2) (3) nm A,B a[0] [1],x show", true, "2/A=3x1:1,2,3/B=1x1:3" },
  { "(1,2) (3) nm A,B a[0] .,x show", true, "2/A=3x1:1,2,3/B=1x1:3" },
  { "(1,2) (3) nm A,B a [1],x show", true, "2/A=3x1:1,2,3/B=2x1:3,3" },
  { "(1,2) (3) nm A,B +a[0] [1],y show", true, "3/A=2x1:1,2/B=1x1:3/A_c1=2x2:1,2,3,0" },
  { "(1,2) (3) nm A,B +a[0] [1],y,1 show", true, "3/A=2x1:1,2/B=1x1:3/A_c1=2x2:1,2,0,3" },
  { "(1,2) (3) nm A,B a[0] [B],x show", true, "2/A=3x1:1,2,3/B=1x1:3" },
  // Empty reference or empty selected image.
  { "(1,2) 0 nm A,B a[0] [1],x show", true, "2/A=2x1:1,2/B=0x0:" },
  { "(1,2) 0 nm A,B +a[0] [1],x show", true, "3/A=2x1:1,2/B=0x0:/A_c1=2x1:1,2" },
  { "0 (3) nm A,B a[0] [1],x show", true, "2/A=1x1:3/B=1x1:3" },
  { "0 (3) nm A,B +a[0] [1],x show", true, "3/A=0x0:/B=1x1:3/A_c1=1x1:3" },
  // Errors.
  { "(1,2) (3) a q", false, "*** Error in ./ *** Command 'append': Invalid argument 'q'." },
  { "(1,2) (3) a X", false, "*** Error in ./ *** Command 'append': Invalid argument 'X'." },
  { "(1,2) (3) a x,", false, "*** Error in ./ *** Command 'append': Invalid argument 'x,'." },
  { "(1,2) (3) a x,nan", false, "*** Error in ./ *** Command 'append': Invalid argument 'x,nan'." },
  { "(1,2) (3) a x,inf", false, "*** Error in ./ *** Command 'append': Invalid argument 'x,inf'." },
  { "(1,2) (3) a [0],x,nan", false, "*** Error in ./ *** Command 'append': Invalid argument '[0],x,nan'." },
  { "(1,2) (3) a [0,1],x", false, "*** Error in ./ *** Command 'append': Invalid argument '[0,1],x'." },
  { "(1,2) (3) a [0],q", false, "*** Error in ./ *** Command 'append': Invalid argument '[0],q'." },
  { "(1,2) (3) a [0,x", false, "*** Error in ./ *** Command 'append': Invalid argument '[0,x'." },
  { "(1,2) (3) a [5],x", false,
    "*** Error in ./ *** Command 'append': Invalid selection [5] (contains index '5', not in range -2...1)." },
};
// Without a reference, the joined image takes the place and name of the first selected one and the
// other selected images go. With a reference, each selected image is extended on its own and the
// reference stays: `a [1],x` on (1,2) (3) gives 1,2,3 and also 3,3, as image 1 is joined to
// itself. The reference must be a single image, so `[0,1]` is refused. An alignment of 2 for a 1x1
// part beside a 2x2 image gives row 2, just below the image, so the new column stays 0.
INSTANTIATE_TEST_SUITE_P(Append, ListCommandTable, ::testing::ValuesIn(append_cases));

// ---- split ----
const line_case split_cases[] = {
  // One-pixel parts; names: the first keeps it, the others are marked.
  { "(1,2,3;4,5,6) nm A s x show", true, "3/A=1x2:1,4/A_c1=1x2:2,5/A_c1=1x2:3,6" },
  { "(1,2,3;4,5,6) nm A.png s x show", true, "3/A.png=1x2:1,4/A_c1.png=1x2:2,5/A_c1.png=1x2:3,6" },
  { "(1,2,3;4,5,6) nm A s y show", true, "2/A=3x1:1,2,3/A_c1=3x1:4,5,6" },
  // By count, by blocks, by constant runs.
  { "(1,2,3,4,5) nm A s x,2 show", true, "2/A=3x1:1,2,3/A_c1=2x1:4,5" },
  { "(1,2,3,4,5) nm A s x,5 show", true, "5/A=1x1:1/A_c1=1x1:2/A_c1=1x1:3/A_c1=1x1:4/A_c1=1x1:5" },
  { "(1,2,3,4,5) nm A s x,1 show", true, "1/A=5x1:1,2,3,4,5" },
  { "(1,2,3,4,5) nm A s x,-2 show", true, "3/A=2x1:1,2/A_c1=2x1:3,4/A_c1=1x1:5" },
  { "(1,2,3,4,5) nm A s x,-7 show", true, "1/A=5x1:1,2,3,4,5" },
  { "(1,2,3,4,5) nm A s x,1.6 show", true, "2/A=3x1:1,2,3/A_c1=2x1:4,5" },
  { "(1,2;1,3;4,3) nm A s y,0 show", true, "2/A=2x2:1,2,1,3/A_c1=2x1:4,3" },
  { "(1,1,2,2,2,3) nm A s x,0.4 show", true, "3/A=2x1:1,1/A_c1=3x1:2,2,2/A_c1=1x1:3" },
  // Several axes: each part split again along the next one.
  { "(1,2;3,4) nm A s xy show", true, "4/A=1x1:1/A_c1=1x1:3/A_c1=1x1:2/A_c1=1x1:4" },
  { "(1,2,3;4,5,6) nm A s yx,2 show", true, "4/A=2x1:1,2/A_c1=1x1:3/A_c1=2x1:4,5/A_c1=1x1:6" },
  { "(1,2,3;4,5,6) nm A s yx,-2 show", true, "2/A=2x2:1,2,4,5/A_c1=1x2:3,6" },
  // '+': all parts appended and marked; the image stays.
  { "(1,2,3) nm A +s x show", true, "4/A=3x1:1,2,3/A_c1=1x1:1/A_c1=1x1:2/A_c1=1x1:3" },
  // Empty images: removed without '+', skipped with it.
  { "(1,2,3) (4,5) 0 nm A,B,C s x show", true, "5/A=1x1:1/A_c1=1x1:2/A_c1=1x1:3/B=1x1:4/B_c1=1x1:5" },
  { "(1,2) 0 (3,4) nm A,B,C +s x show", true,
    "7/A=2x1:1,2/B=0x0:/C=2x1:3,4/A_c1=1x1:1/A_c1=1x1:2/C_c1=1x1:3/C_c1=1x1:4" },
  // Value sequences: keep and discard, with and without axes.
  { "(1;0;0;2) nm A s -,0 show", true, "2/A=1x1:1/A_c1=1x1:2" },
  { "(1;0;0;2) nm A s +,0 show", true, "3/A=1x1:1/A_c1=1x2:0,0/A_c1=1x1:2" },
  { "(1;0;0;2) nm A s -,y,0 show", true, "2/A=1x1:1/A_c1=1x1:2" },
  { "(1;0;0;2) nm A s +,y,0 show", true, "3/A=1x1:1/A_c1=1x2:0,0/A_c1=1x1:2" },
  { "(1,0;0,2) nm A s -,y,0 show", true, "1/A=2x1:1,0" },
  { "(1,0;0,2) nm A s -,0 show", true, "2/A=1x1:1/A_c1=1x1:2" },
  { "(1,2,1,2,1,2,3) nm A s -,1,2 show", true, "1/A=1x1:3" },
  { "(1,2,1,2,1,2,3) nm A s +,x,1,2 show", true, "2/A=6x1:1,2,1,2,1,2/A_c1=1x1:3" },
  { "(5,1,2,1,6) nm A s -,x,1,2 show", true, "2/A=1x1:5/A_c1=2x1:1,6" },
  { "(1,2,3) nm A s -,x,1+1 show", true, "2/A=1x1:1/A_c1=1x1:3" },
  { "(1,2,3) nm A +s -,x,2 show", true, "3/A=3x1:1,2,3/A_c1=1x1:1/A_c1=1x1:3" },
  // A split with no part removes the image.
  { "(0,0;0,0) (5) nm A,B s[0] -,0 show", true, "1/B=1x1:5" },
  { "(0,0;0,0) (5) nm A,B +s[0] -,0 show", true, "2/A=2x2:0,0,0,0/B=1x1:5" },
  // Otherwise the one-column split, and the argument runs next.
  { "(1,1,2,2,2,3) nm A s show", true, "3/A=1x2:1,1/A_c1=1x3:2,2,2/A_c1=1x1:3" },
  { "(1,1;2,2) nm A s u done", true, "done" },
  { "(1,1;2,2) nm A s X", true, "left_1x2" },
  // Errors.
  { "(1,2,3,4,5) s x,6", false, "*** Error in ./ *** Command 'split': Instance cannot be split along x-axis into 6 blocs." },
  { "(1,2,3) s x,-1e12", false, "*** Error in ./ *** Command 'split': Invalid argument 'x,-1e12'." },
  { "(1,2,3) s x,1e10", false, "*** Error in ./ *** Command 'split': Invalid argument 'x,1e10'." },
  { "(1,2,3) s x,nan", false, "*** Error in ./ *** Command 'split': Invalid argument 'x,nan'." },
  { "(1,2,3) s -,", false, "*** Error in ./ *** Command 'split': Invalid argument '-,'." },
  { "(1,2,3) s +,x,", false, "*** Error in ./ *** Command 'split': Invalid argument '+,x,'." },
  { "(1,2,3) s -,1,", false, "*** Error in ./ *** Command 'split': Invalid sequence of filling values '1,'." },
};
// A positive number is a count of parts and a negative one a block size, so five pixels give 3+2
// for 2 and 2+2+1 for -2; 0 cuts where values change, and 0.4 rounds to it. In value mode only
// complete sequences match: in 5,1,2,1,6 the pair 1,2 is dropped, but the lone 1 stays with 6.
// Adjacent matches merge into one part, and `1+1` is evaluated to 2. With several axes the first
// is cut first, hence the order 1,3,2,4 for `xy` on a 2x2 image.
INSTANTIATE_TEST_SUITE_P(Split, ListCommandTable, ::testing::ValuesIn(split_cases));

// ---- unroll, permute ----
#define TWO_THREE_ONE_TWO "(1,2;3,4;5,6^7,8;9,10;11,12) nm A "
// The image is 2x3x1x2: `;` starts a row and `^` a channel, so 7 to 12 are the second channel. The
// values count up in storage order, so a correct unroll along any axis shows 1 to 12 unchanged and
// only the sizes differ. `show4` is needed because the z and c sizes are part of the result.
const line_case unroll_permute_cases[] = {
  { TWO_THREE_ONE_TWO "y x show4", true, "1/A=12x1x1x1:1,2,3,4,5,6,7,8,9,10,11,12" },
  { TWO_THREE_ONE_TWO "y y show4", true, "1/A=1x12x1x1:1,2,3,4,5,6,7,8,9,10,11,12" },
  { TWO_THREE_ONE_TWO "y z show4", true, "1/A=1x1x12x1:1,2,3,4,5,6,7,8,9,10,11,12" },
  { TWO_THREE_ONE_TWO "y c show4", true, "1/A=1x1x1x12:1,2,3,4,5,6,7,8,9,10,11,12" },
  { TWO_THREE_ONE_TWO "y show4", true, "1/A=1x12x1x1:1,2,3,4,5,6,7,8,9,10,11,12" },
  { "(1,2;3,4) nm A +y x show4", true, "2/A=2x2x1x1:1,2,3,4/A_c1=4x1x1x1:1,2,3,4" },
  { "(1,2) 0 nm A,B +y show4", true, "4/A=2x1x1x1:1,2/B=0x0x0x0:/A_c1=1x2x1x1:1,2/B_c1=0x0x0x0:" },
  // An argument that is not a lower-case axis letter runs next.
  { "(1,2;3,4) nm A y X", true, "left_1x4" },
  // permute: a 4x3 image with yx gives 3x4.
  { "(1,2,3,4;5,6,7,8;9,10,11,12) nm A permute yx show4", true, "1/A=3x4x1x1:1,5,9,2,6,10,3,7,11,4,8,12" },
  { "(1,2,3;4,5,6) nm A +permute yx show4", true, "2/A=3x2x1x1:1,2,3,4,5,6/A_c1=2x3x1x1:1,4,2,5,3,6" },
  { "(1,2,3;4,5,6) nm A permute YX show4", true, "1/A=2x3x1x1:1,4,2,5,3,6" },
  { "(1,2,3;4,5,6) nm A permute cxyz show4", true, "1/A=1x3x2x1:1,2,3,4,5,6" },
  { "(1,2,3;4,5,6) nm A permute xyzc show4", true, "1/A=3x2x1x1:1,2,3,4,5,6" },
  { "(1,2,3;4,5,6) permute y", false, "*** Error in ./ *** Command 'permute': Invalid specified axes order 'y'." },
  { "(1,2,3;4,5,6) permute xx", false, "*** Error in ./ *** Command 'permute': Invalid specified axes order 'xx'." },
  { "(1,2,3;4,5,6) permute xyzcx", false,
    "*** Error in ./ *** Command 'permute': Invalid specified axes order 'xyzcx'." },
  { "(1,2,3;4,5,6) permute q", false, "*** Error in ./ *** Command 'permute': Invalid specified axes order 'q'." },
};
// In `permute yx` the new x runs along the old y, so the first row of the result is the first
// column of the image: 1,5,9. `cxyz` turns 3x2x1x1 into 1x3x2x1 with the values in the same order,
// since the axis moved to the front has size 1. Both cases of letters are accepted here, unlike
// after `y`, where the capital X runs as a command.
INSTANTIATE_TEST_SUITE_P(UnrollPermute, ListCommandTable, ::testing::ValuesIn(unroll_permute_cases));

// ---- Log lines ----
struct log_case {
  // Written without `v +`, which the test puts in front.
  const char *line;
  const char *message;  // expected on the message stream
};

// A fixture of its own, because a googletest value-parameterised fixture has a single parameter
// type.
class ListCommandLog : public ::testing::TestWithParam<log_case> {};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// log_case; without it a failure would print the raw bytes of the struct.
void PrintTo(const log_case &c, std::ostream *os) { *os << "'" << c.line << "'"; }

TEST_P(ListCommandLog, Message) {
  const log_case &c = GetParam();
  // The log messages are not shown at the default verbosity, so it is raised by one first.
  const run_result r = run_line(std::string("v + ") + c.line);
  // Both checks go on after a failure and print the whole message stream, which shows whether the
  // line failed or just worded its message differently.
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(r.err_has(c.message)) << r.err;
}

// The counts are those after the command: `+k` on two images leaves 4, and `+rm[0]` leaves the two
// old ones plus one survivor, 3. Values are logged once resolved, so position -2 of two images
// reads 0, and an alignment that was not given reads 0. Rows come in pairs where the wording
// changes between singular and plural, such as `k[]` and `k[1]`, or `nm a,b` and `nm a`.
const log_case log_cases[] = {
  { "(1) (2) k[]", "Keep image [] (0 images left)." },
  { "(1) (2) k[1]", "Keep image [1] (1 image left)." },
  { "(1) (2) +k", "Keep images [0,1] (4 images left)." },
  { "(1) (2) (3) rm[1]", "Remove image [1] (2 images left)." },
  { "(1) (2) +rm[0]", "Remove image [0] (3 images left)." },
  { "(1) (2) mv[1] -2", "Move image [1] to position 0." },
  { "(1) (2) rv", "Reverse positions of images [0,1]." },
  { "(1) (2) nm a,b", "Set names of images [0,1] to 'a,b'." },
  { "(1) nm a", "Set name of image [0] to 'a'." },
  { "(1) named a", "Get all image indices with name 'a' for image [0] (case-sensitive)." },
  { "(1) named 1,a", "Get lowest image index with name 'a' for image [0] (case-sensitive)." },
  { "(1) named 5,a,b", "Get highest image indices with names 'a,b' for image [0] (case-insensitive)." },
  { "(1) (2) a y,0.5", "Append images [0,1] along the 'y'-axis, with alignment 0.5." },
  { "(1) (2) a[0] [1],x", "Append image [1] to image [0], along the 'x'-axis, with alignment 0." },
  { "(1,2) s x,2", "Split image [0] along the 'x'-axis, into 2 parts." },
  { "(1,2) s xy", "Split image [0] along the 'xy'-axes." },
  { "(1,2) s x,-2", "Split image [0] along the 'x'-axis, into blocs of 2 pixels." },
  { "(1,2) s y,0", "Split image [0] along the 'y'-axis, according to constant values." },
  { "(1,2) s +,x,1", "Split image [0] in 'keep' mode along 'x'-axis, according to value sequence '1'." },
  { "(1,2) s -,1,2", "Split image [0] in 'discard' mode, according to value sequence '1,2'." },
  { "(1,2) s", "Split image [0] as constant one-column vectors." },
  { "(1,2) y c", "Unroll image [0] along the 'c'-axis." },
  { "(1,2) permute yx", "Permute axes of image [0], with permutation 'yx'." },
};
INSTANTIATE_TEST_SUITE_P(Lines, ListCommandLog, ::testing::ValuesIn(log_cases));

} // namespace

} // namespace run_table_test
