// End-to-end tests of the command loop through vamo-run: each case is a
// command line (with optional custom-command definitions) and the exact
// status text it leaves, or the exact error message it ends with.
#include <gtest/gtest.h>

#include "loop_helpers.h"

namespace run_table_test {

namespace {

using loop_test::run_result;
using loop_test::run_vamo;

struct line_case {
  const char *line;
  const char *definitions; // custom commands, or ""
  bool succeeds;
  const char *expected;    // status text, or the error message
};

void PrintTo(const line_case &c, std::ostream *os) { *os << "'" << c.line << "'"; }

class RunTable : public ::testing::TestWithParam<line_case> {};

TEST_P(RunTable, StatusOrError) {
  const line_case &c = GetParam();
  const run_result r = run_vamo(c.line, c.definitions);
  vamo_test::expect_status_or_error(r, c.succeeds, c.expected);
}

// ---- Items, prefixes and dispatch forms ----
const line_case item_cases[] = {
  { "u hello", "", true, "hello" },
  { "status hi", "", true, "hi" },
  // An item made of a single ',' is ignored.
  { ", u a", "", true, "a" },
  // The old-style '-' prefix is dropped.
  { "-u a", "", true, "a" },
  { "-status a", "", true, "a" },
  // u is rewritten only when written whole: +u and u[0] are no commands.
  { "+u a", "", false, "*** Error in ./ *** Unknown command or filename '+u'; did you mean 'u'?" },
  // Selections are parsed before any command code runs.
  { "u[0] a", "", false, "*** Error in ./ *** Command 'u': Invalid selection [0] (no data available)." },
  { "status. a", "", false, "*** Error in ./ *** Command 'status': Invalid selection [-1] (no data available)." },
  { "u[] a", "", false, "*** Error in ./ *** Unknown command or filename 'u[]'; did you mean 'u'?" },
  // The last item of a command line may lack its argument.
  { "u a u", "", true, "" },
  { "", "", true, "" },
  // Quoted arguments keep their blanks.
  { "u \"a b\"", "", true, "a b" },
};
INSTANTIATE_TEST_SUITE_P(Items, RunTable, ::testing::ValuesIn(item_cases));

// ---- Unknown commands ----
const line_case unknown_cases[] = {
  { "blurr", "", false, "*** Error in ./ *** Unknown command or filename 'blurr'; did you mean 'blur'?" },
  { "xyzzy", "", false, "*** Error in ./ *** Unknown command or filename 'xyzzy'." },
  // The prefix and the selection take no part in the comparison.
  { "+blurr[0]", "", false,
    "*** Error in ./ *** Unknown command or filename '+blurr[0]'; did you mean 'blur'?" },
  // A custom command can be the suggestion.
  { "fobbar", "foobar : u x", false,
    "*** Error in ./ *** Unknown command or filename 'fobbar'; did you mean 'foobar'?" },
  // Four dots make no suffix: a file name.
  { "status....", "", false, "*** Error in ./ *** Unknown command or filename 'status....'." },
  // Explicit input of a missing file: no suggestion.
  { "i /nonexistent/file.png", "", false,
    "*** Error in ./ *** Unknown filename '/nonexistent/file.png'." },
  { "input /nonexistent/blurr", "", false,
    "*** Error in ./ *** Unknown filename '/nonexistent/blurr'." },
  // Texts that are no commands: an unclosed or followed selection, a name
  // starting with a digit, a name followed by an extension.
  { "abs[0", "", false, "*** Error in ./ *** Unknown command or filename 'abs[0'; did you mean 'abs'?" },
  { "abs[0]x", "", false, "*** Error in ./ *** Unknown command or filename 'abs[0]x'; did you mean 'abs'?" },
  { "1blur", "", false, "*** Error in ./ *** Unknown command or filename '1blur'; did you mean 'blur'?" },
  { "status.picture.png", "", false, "*** Error in ./ *** Unknown command or filename 'status.picture.png'." },
  // q is rewritten only whole.
  { "+q", "", false, "*** Error in ./ *** Unknown command or filename '+q'; did you mean 'q'?" },
  // A long argument is clipped to 80 characters in the message.
  { "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz0123456789", "",
    false,
    "*** Error in ./ *** Unknown command or filename "
    "'abcdefghijklmnopqrstuvwxyzabcdefghijkl(...)zabcdefghijklmnopqrstuvwxyz0123456789'." },
};
INSTANTIATE_TEST_SUITE_P(Unknown, RunTable, ::testing::ValuesIn(unknown_cases));

// ---- Conditionals ----
const line_case if_cases[] = {
  { "if 0 u a elif 1 u b else u c fi", "", true, "b" },
  { "if 1 u a elif 1 u b endif", "", true, "a" },
  { "if 0 u a else u c endif", "", true, "c" },
  { "if 1 u a else u c endif", "", true, "a" },
  { "if 0 u a elif 0 u b elif 1 u c else u d fi", "", true, "c" },
  { "if 0 u a elif 0 u b else u d fi", "", true, "d" },
  { "if 0 u a elif 0 u b fi", "", true, "" },
  { "if 1 if 0 u a else u b fi fi", "", true, "b" },
  { "if 0 if 1 u a fi u x else u y fi", "", true, "y" },
  { "if 0 if 1 u a else u b fi elif 1 u c fi", "", true, "c" },
  { "-if 1 u a -fi", "", true, "a" },
  // Missing and unmatched closers.
  { "if 1 u a", "", false, "*** Error in ./*if/ *** A 'endif' command is missing, before return point." },
  { "if 0 u a", "", false, "*** Error in ./*if/ *** A 'endif' command is missing, before return point." },
  { "fi", "", false,
    "*** Error in ./ *** Command 'endif': Not associated to a 'if' command within the same scope." },
  { "endif", "", false,
    "*** Error in ./ *** Command 'endif': Not associated to a 'if' command within the same scope." },
  { "else", "", false,
    "*** Error in ./ *** Command 'else': Not associated to a 'if' command within the same scope." },
  { "elif 1", "", false,
    "*** Error in ./ *** Command 'elif': Not associated to a 'if' command within the same scope." },
  // if and fi are taken only whole.
  { "if[0] 1", "", false, "*** Error in ./ *** Command 'if': Invalid selection [0] (no data available)." },
  { "if. 1", "", false, "*** Error in ./ *** Command 'if': Invalid selection [-1] (no data available)." },
};
INSTANTIATE_TEST_SUITE_P(Conditionals, RunTable, ::testing::ValuesIn(if_cases));

// ---- Loops ----
const line_case loop_cases[] = {
  // Loop counters.
  { "repeat 3 u $> done", "", true, "2" },
  { "repeat 4 u $< done", "", true, "0" },
  { "s= repeat 4 s.=$> done u $s", "", true, "0123" },
  { "s= repeat 4 s.=$< done u $s", "", true, "3210" },
  { "s= repeat 2 repeat 2 s.=$> done s.=- done u $s", "", true, "01-01-" },
  { "i=0 repeat 3 i+=1 done u $i", "", true, "3" },
  { "i=0 repeat 3 repeat 2 i+=1 done done u $i", "", true, "6" },
  // Counts: rounding, zero and negative counts, expressions, infinity.
  { "i=0 repeat 2.5 i+=1 done u $i", "", true, "3" },
  { "i=0 repeat 0.4 i+=1 done u $i", "", true, "0" },
  { "i=0 repeat 0 i+=1 done u $i", "", true, "0" },
  { "i=0 repeat -1 i+=1 done u $i", "", true, "0" },
  { "i=0 repeat 1+1 i+=1 done u $i", "", true, "2" },
  { "i=0 repeat inf i+=1 if $i>=7 break fi done u $i", "", true, "7" },
  { "i=0 repeat 0 repeat 2 i+=1 done i+=5 done u $i", "", true, "0" },
  // Loop variables: values 0..n-1, dropped after the loop, kept by break.
  { "s= repeat 3,k s.=$k done u $s", "", true, "012" },
  { "repeat 3,v_loop done u [$v_loop]", "", true, "[]" },
  { "repeat 5,k if $k==2 break fi done u $k", "", true, "2" },
  { "s= repeat 4,k if $k%2 continue fi s.=$k done u $s", "", true, "02" },
  // break and continue skip nested if blocks.
  { "i=0 repeat 10 i+=1 if 1 if $i>=4 break fi fi done u $i", "", true, "4" },
  // do ... while.
  { "i=0 do i+=1 while $i<5 u $i", "", true, "5" },
  { "i=0 do i+=1 while 0 u $i", "", true, "1" },
  { "i=0 do i+=1 if $i==3 break fi while 1 u $i", "", true, "3" },
  { "s= i=0 do i+=1 if $i==2 continue fi s.=$i while $i<4 u $s", "", true, "134" },
  // for ... done.
  { "i=0 for $i<3 i+=1 done u $i", "", true, "3" },
  { "i=5 for $i<3 i+=1 done u $i", "", true, "5" },
  { "for 0 u a done u b", "", true, "b" },
  { "s= i=0 for $i<2 j=0 for $j<2 s.=$i$j j+=1 done i+=1 done u $s", "", true, "00011011" },
  { "i=0 for 1 i+=1 if $i==4 break fi done u $i", "", true, "4" },
  // Missing closers and closers without opener.
  { "repeat 2 u a", "", false, "*** Error in ./*repeat/ *** A 'done' command is missing, before return point." },
  { "for 1 u a", "", false, "*** Error in ./*for/ *** A 'done' command is missing, before return point." },
  { "do u a", "", false, "*** Error in ./*do/ *** A 'while' command is missing, before return point." },
  { "repeat 0 u a", "", false, "*** Error in ./ *** Command 'repeat': Missing associated 'done' command." },
  { "for 0 u a", "", false, "*** Error in ./ *** Command 'for': Missing associated 'done' command." },
  { "done", "", false,
    "*** Error in ./ *** Command 'done': Not associated to a 'repeat' or 'for' command within the same scope." },
  { "while 1", "", false,
    "*** Error in ./ *** Command 'while': Not associated to a 'do' command within the same scope." },
  { "break", "", false, "*** Error in ./ *** Command 'break': There are no loops or local environment to break." },
  { "continue", "", false,
    "*** Error in ./ *** Command 'continue': There are no loops or local environment to continue." },
  { "repeat 2 break", "", false,
    "*** Error in ./*repeat/ *** Command 'repeat': Missing associated 'done' command." },
  { "do continue", "", false, "*** Error in ./*do/ *** Command 'do': Missing associated 'while' command." },
  // An if block left open inside a loop.
  { "repeat 2 if 1 done", "", false,
    "*** Error in ./*repeat/*if/ *** Command 'done': Not associated to a 'repeat' or 'for' command within the same scope." },
};
INSTANTIATE_TEST_SUITE_P(Loops, RunTable, ::testing::ValuesIn(loop_cases));

// ---- Local blocks, recovery and early exits ----
const line_case local_cases[] = {
  { "local u a endlocal", "", true, "a" },
  { "l u a endl", "", true, "a" },
  { "local error oops onfail u recovered endlocal", "", true, "recovered" },
  { "local u ok onfail u bad endlocal", "", true, "ok" },
  // One leading '-' is dropped from openers and closers; "--" is no closer.
  { "-local error x -onfail u caught -endlocal", "", true, "caught" },
  { "local error x --onfail u no onfail u yes endlocal", "", true, "yes" },
  { "local error x --endlocal onfail u yes endlocal", "", true, "yes" },
  { "local error x -endlocal onfail u no endlocal", "", false, "*** Error in ./*local/ *** x" },
  // The recovered error stays in the status text.
  { "local error oops onfail endlocal", "", true, "*** Error in ./*local/ *** oops" },
  // Without onfail the error goes on.
  { "local error oops endlocal u after", "", false, "*** Error in ./*local/ *** oops" },
  { "local error oops endlocal onfail u wrong endlocal", "", false, "*** Error in ./*local/ *** oops" },
  // An error in the onfail part goes on.
  { "local error first onfail error second endlocal", "", false, "*** Error in ./*local/ *** second" },
  // The onfail of an outer block catches the error of an inner block
  // without onfail.
  { "local local error inner endlocal u no onfail u caught endlocal", "", true, "caught" },
  { "local local error inner onfail u in endlocal onfail u out endlocal", "", true, "in" },
  // The run goes on after the block.
  { "local error x onfail endlocal u after", "", true, "after" },
  // break and continue of a local environment.
  { "local break u no endlocal u yes", "", true, "yes" },
  { "local if 1 continue fi u no endlocal u yes", "", true, "yes" },
  // Missing and unmatched closers.
  { "local u a", "", false, "*** Error in ./*local/ *** A 'endlocal' command is missing, before return point." },
  { "endlocal", "", false,
    "*** Error in ./ *** Command 'endlocal': Not associated to a 'local' command within the same scope." },
  { "endl", "", false,
    "*** Error in ./ *** Command 'endlocal': Not associated to a 'local' command within the same scope." },
  { "onfail", "", false,
    "*** Error in ./ *** Command 'onfail': Not associated to a 'local' command within the same scope." },
  // skip and check.
  { "skip foo u a", "", true, "a" },
  { "check 1 u a", "", true, "a" },
  { "check 0", "", false, "*** Error in ./ *** Command 'check': Expression '0' evaluated to false." },
  { "check 1>2", "", false, "*** Error in ./ *** Command 'check': Expression '1>2' evaluated to false." },
  // return and quit.
  { "u a return u b", "", true, "a" },
  { "u a quit u b", "", true, "a" },
  { "u a q u b", "", true, "a" },
  { "u a repeat 3 quit done u b", "", true, "a" },
  { "u a local if 1 quit fi endlocal u b", "", true, "a" },
};
INSTANTIATE_TEST_SUITE_P(Local, RunTable, ::testing::ValuesIn(local_cases));

// ---- Variable assignments ----
const line_case assign_cases[] = {
  { "a=1 u $a", "", true, "1" },
  { "a=1 a+=2 u $a", "", true, "3" },
  { "a=7 a-=2 u $a", "", true, "5" },
  { "a=3 a*=4 u $a", "", true, "12" },
  { "a=1 a/=4 u $a", "", true, "0.25" },
  { "a=7 a%=4 u $a", "", true, "3" },
  { "a=2 a^=10 u $a", "", true, "1024" },
  { "a=12 a&=10 u $a", "", true, "8" },
  { "a=12 a|=3 u $a", "", true, "15" },
  { "a=1 a<<=3 u $a", "", true, "8" },
  { "a=16 a>>=2 u $a", "", true, "4" },
  { "a=x a.=y u $a", "", true, "xy" },
  { "_a=1 u $_a", "", true, "1" },
  // The first '=' ends the name part.
  { "a==b u $a", "", true, "=b" },
  { "a= u [$a]", "", true, "[]" },
  // Multiple assignments.
  { "a,b,c=1,2,3 u $a$b$c", "", true, "123" },
  { "a,b=0 u $a$b", "", true, "00" },
  { "a,b=1, u [$a][$b]", "", true, "[1][]" },
  { "a,b= u [$a][$b]", "", true, "[][]" },
  { "a,b=1 a,b+=2,3 u $a$b", "", true, "34" },
  // No assignments: the item goes to the input command (which fails on it)
  // and no variable is set.
  { "local a,b=1,2,3 onfail endlocal u [$a][$b]", "", true, "[][]" },
  { "local a,,b=1 onfail endlocal u [$a][$b]", "", true, "[][]" },
  { "local a<=1 onfail endlocal u [$a]", "", true, "[]" },
  { "local a.b=1 onfail endlocal u [$a]", "", true, "[]" },
  // Errors of the operators.
  { "a+=1", "", false, "*** Error in ./ *** Operation '+=' requested on undefined variable 'a'." },
  { "a=x a+=1", "", false, "*** Error in ./ *** Operation '+=' requested on non-numerical variable 'a=x'." },
};
INSTANTIATE_TEST_SUITE_P(Assignments, RunTable, ::testing::ValuesIn(assign_cases));

// ---- Custom commands ----
const line_case custom_cases[] = {
  { "foo", "foo : u in", true, "in" },
  { "foo u out", "foo : u in", true, "out" },
  // Argument references.
  { "foo 1,2", "foo : u $#:$-1:${-2}", true, "2:2:1" },
  { "foo a,b,c", "foo : u $*", true, "a,b,c" },
  // $0 alone does not make a body take arguments: the item after the call runs next.
  { "foo u x", "foo : u $0", true, "x" },
  { "foo", "foo : u $0", true, "foo" },
  { "foo a,b,c", "foo : u ${1-3}", true, "a,b,c" },
  { "foo a,b,c", "foo : u ${2-3}.$3", true, "b,c.c" },
  { "foo a,,c", "foo : u ${2=7}", true, "7" },
  { "foo a,b", "foo : u ${4=x}$#", true, "x4" },
  { "foo a", "foo : u ${2=$1}$2$#", true, "aa2" },
  { "foo a", "foo : u ${3=$#}$3", true, "11" },
  { "foo 1,2", "foo : $=a u $a0$a1$a2", true, "foo12" },
  // $"*" quotes each argument (the quotes then group the item).
  { "foo a,b", "foo : u $\"*\"", true, "a,b" },
  { "foo a,,b", "foo : u [$\"*\"]", true, "[a,,b]" },
  { "foo \"a b\",c", "foo : u $\"*\"", true, "a b,c" },
  // An argument list ending with ',' has no empty last argument.
  { "foo a,b,", "foo : u $#", true, "2" },
  // Errors of argument references (raised before the call's scope).
  { "foo a,,c", "foo : u $2", false,
    "*** Error in ./ *** Command 'foo': Undefined argument '$2', in expression '$2' (for 3 arguments specified)." },
  { "foo a", "foo : u ${3}", false,
    "*** Error in ./ *** Command 'foo': Undefined argument '$3', in expression '${3}' (for 1 argument specified)." },
  { "foo a,b", "foo : u ${1-3}", false,
    "*** Error in ./ *** Command 'foo': Undefined argument '$3', in expression '${1-3}'." },
  { "foo a", "foo : u ${2=$3}", false,
    "*** Error in ./ *** Command 'foo': Undefined argument '$3', in expression '${2=$3}' (for 1 argument specified)." },
  // A '$' with an unclosed '{' stays.
  { "foo a", "foo : u \"$1${\"", true, "a\x17\x18" },
  // A body that uses its arguments consumes the argument item; noarg leaves it.
  { "foo 3 u $_x", "foo : _x=$1", true, "3" },
  { "foo _z=7 u $_z", "foo : noarg _x=$1", true, "7" },
  // Local variables end with the call; global ones stay.
  { "a=0 foo u $a", "foo : a=1", true, "0" },
  { "foo u $_g", "foo : _g=1", true, "1" },
  { "a=5 foo", "foo : u [$a]", true, "[]" },
  // return ends the body only; quit ends everything.
  { "foo u after", "foo : u in return u no", true, "after" },
  { "foo", "foo : u in local return endlocal u no", true, "in" },
  { "u before foo u after", "foo : quit", true, "before" },
  // check as the first item of a body reports an invalid argument of the call.
  { "foo 1", "foo : check $1>0 u ok", true, "ok" },
  { "foo -1", "foo : check $1>0 u ok", false, "*** Error in ./foo/ *** Command 'foo': Invalid argument '-1'." },
  { "foo -1", "foo : u x check $1>0", false,
    "*** Error in ./foo/ *** Command 'check': Expression '-1>0' evaluated to false." },
  // break at the top of a body has no loop.
  { "repeat 2 foo done", "foo : break", false,
    "*** Error in ./*repeat/foo/ *** Command 'break': There are no loops or local environment to break." },
  // An if left open in a body.
  { "foo", "foo : if 1 u a", false, "*** Error in ./foo/*if/ *** A 'endif' command is missing, before return point." },
  // A loop in a recursive command never takes the caller's loop record.
  { "rec 3", "rec : s=$1 for $s>0 s-=1 rec $s done _n.=$1 u $_n", true, "01020103" },
  // A built-in name is never a custom command.
  { "u x", "u : u custom", true, "x" },
};
INSTANTIATE_TEST_SUITE_P(Custom, RunTable, ::testing::ValuesIn(custom_cases));

// ---- Runaway recursion ends in an error ----
TEST(RunRecursion, UnboundedRecursionIsAnError) {
  const struct {
    const char *line, *definitions;
  } cases[] = {
    { "foo", "foo : foo" },
    { "ping", "ping : pong\npong : ping" },
    { "rec 1", "rec : rec2 $1\nrec2 : rec $1,$1" },
    { "foo", "foo : local foo endlocal" },
    { "foo", "foo : repeat 2 foo done" },
    // Through a substitution that runs the command for its status.
    { "foo", "foo : u ${foo\\ 1}" },
  };
  for (const auto &c : cases) {
    const run_result r = run_vamo(c.line, c.definitions);
    EXPECT_EQ(r.exit_code, 1) << c.line << ": " << r.err.substr(0, 400);
    EXPECT_NE(r.last_error_line().find("Call stack overflow (infinite recursion?)."), std::string::npos)
        << c.line << ": " << r.last_error_line();
  }
}

TEST(RunRecursion, DeepFiniteRecursionWorks) {
  if (run_vamo("u {1+1}").status() != "2") GTEST_SKIP() << "expressions in braces are not substituted";
  const run_result r = run_vamo("rec 300", "rec : if $1>0 rec {$1-1} fi u $1");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.status(), "300");
  // skip substitutes its argument and ignores it.
  EXPECT_EQ(run_vamo("skip ${_x=5} u $_x").status(), "5");
}

TEST(RunRecursion, ScopeTextOfTheOverflowIsElided) {
  const run_result r = run_vamo("foo", "foo : foo");
  EXPECT_EQ(r.last_error_line(),
            "*** Error in ./foo/foo/foo/(...)/foo/foo/foo/foo/ *** Call stack overflow (infinite recursion?).");
}

// ---- Errors inside an inner block's onfail part ----
// The error is the inner block's own: enclosing blocks look for their
// onfail after its closer, as for an error in its body.
const line_case nested_onfail_cases[] = {
  { "local local error x onfail error y endlocal onfail u caught endlocal", "", true, "caught" },
  { "local local error x onfail error y endlocal onfail u caught endlocal u after", "", true, "after" },
  { "local local error x onfail error y endlocal u skipped onfail u caught endlocal", "", true, "caught" },
  { "local local local error x onfail error y endlocal onfail error z endlocal onfail u caught endlocal", "",
    true, "caught" },
  { "local local error x endlocal onfail u caught endlocal", "", true, "caught" },
  { "local local error x onfail error y endlocal endlocal", "", false, "*** Error in ./*local/*local/ *** y" },
};
INSTANTIATE_TEST_SUITE_P(NestedOnfail, RunTable, ::testing::ValuesIn(nested_onfail_cases));

// ---- The end display ----
// Without a display, the end display of the command line tool prints the
// report of every image.
const line_case end_display_cases[] = {
  { "_host=cli input (1)", "", true, "" },
  { "_host=gimp v 1 input (1)", "", true, "" },
};
INSTANTIATE_TEST_SUITE_P(EndDisplay, RunTable, ::testing::ValuesIn(end_display_cases));

TEST(EndDisplay, ReportsTheImages) {
  const run_result r = run_vamo("_host=cli v 1 input (1)");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_NE(r.err.find("Print image [0] = '"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find(" = (1,1,1,1) [4 b of floats]."), std::string::npos) << r.err;
}

} // namespace

} // namespace run_table_test
