// Custom-command calls end to end through vamo-run: the expansion of the
// argument references of a body, the "Undefined argument" errors, nested
// calls with their scopes, variables and status texts.
#include <gtest/gtest.h>

#include "custom_helpers.h"

namespace call_table_test {

namespace {

using custom_test::line_case;
using custom_test::run_result;
using custom_test::run_vamo;

class CallTable : public ::testing::TestWithParam<line_case> {};

TEST_P(CallTable, StatusOrError) {
  const line_case &c = GetParam();
  const run_result r = run_vamo(c.line, c.definitions);
  vamo_test::expect_status_or_error(r, c.succeeds, c.expected);
}

// ---- Argument references ----
const line_case expansion_cases[] = {
  // $0 is the name, and does not use the arguments: the next item runs.
  { "foo : u $0", "foo", true, "foo" },
  { "foo : u $0", "foo u next", true, "next" },
  // The count: empty pieces count, a final empty piece does not.
  { "foo : u $#", "foo a,b,c", true, "3" },
  { "foo : u $#", "foo a,,c", true, "3" },
  { "foo : u $#", "foo ,a", true, "2" },
  { "foo : u $#", "foo a,", true, "1" },
  // Numbered and negative references, with and without braces.
  { "foo : u $-1.${-2}.$1", "foo a,b,c", true, "c.b.a" },
  { "foo : u $10", "foo 1,2,3,4,5,6,7,8,9,ten", true, "ten" },
  { "foo : u $*", "foo a,,b", true, "a,,b" },
  // Selections of arguments.
  { "foo : u ${1,3}", "foo a,b,c", true, "a,c" },
  { "foo : u ${^0}", "foo a,b", true, "a,b" },
  { "foo : u ${0-1}.$#", "foo a", true, "foo,a.1" },
  // Defaults.
  { "foo : u ${1=x}", "foo", true, "x" },
  { "foo : u ${1=x}", "foo y", true, "y" },
  { "foo : u ${2=a,b}.$#", "foo z", true, "a,b.2" },
  { "foo : u ${2=$-1}$2$#", "foo a", true, "aa2" },
  { "foo : u ${3=$#}$3$#", "foo a,b", true, "223" },
  // A default far beyond the initial argument list.
  { "foo : u ${40=x}$#", "foo", true, "x40" },
  // Each argument quoted; none at all gives nothing.
  { "foo : u [$\"*\"]", "foo", true, "[]" },
  { "foo : $=v u $v0.$v1.[$v2].$v3", "foo a,,c", true, "foo.a.[].c" },
  // A comma quoted in the call is one argument; it becomes a real comma
  // outside double quotes in the body and stays a control byte inside them.
  { "foo : u $#", "foo \"a,b\"", true, "1" },
  { "foo : u $1", "foo \"a,b\"", true, "a,b" },
  { "foo : u \"$1\"", "foo \"a,b\"", true, "a\x1a" "b" },
};
INSTANTIATE_TEST_SUITE_P(Expansion, CallTable, ::testing::ValuesIn(expansion_cases));

// ---- Undefined arguments ----
const line_case undefined_cases[] = {
  { "foo : u $1$2", "foo 7", false,
    "*** Error in ./ *** Command 'foo': Undefined argument '$2', in expression '$2' (for 1 argument specified)." },
  { "foo : u ${2}", "foo a,,c", false,
    "*** Error in ./ *** Command 'foo': Undefined argument '$2', in expression '${2}' (for 3 arguments specified)." },
  { "foo : u $-3", "foo a,b", false,
    "*** Error in ./ *** Command 'foo': Undefined argument '$-3', in expression '$-3' (for 2 arguments specified)." },
  { "foo : u $1", "foo", false,
    "*** Error in ./ *** Command 'foo': Undefined argument '$1', in expression '$1' (for 0 arguments specified)." },
  { "foo : u ${2=$5}", "foo a", false,
    "*** Error in ./ *** Command 'foo': Undefined argument '$5', in expression '${2=$5}' (for 1 argument specified)." },
  { "foo : u ${1-3}", "foo a,b", false,
    "*** Error in ./ *** Command 'foo': Undefined argument '$3', in expression '${1-3}'." },
  { "foo : u ${1,2}", "foo ,b", false,
    "*** Error in ./ *** Command 'foo': Undefined argument '$1', in expression '${1,2}'." },
  // In a nested call, the scope of the caller.
  { "ca : cb x\ncb : u $2", "ca", false,
    "*** Error in ./ca/ *** Command 'cb': Undefined argument '$2', in expression '$2' (for 1 argument specified)." },
};
INSTANTIATE_TEST_SUITE_P(Undefined, CallTable, ::testing::ValuesIn(undefined_cases));

// ---- Nested calls and their status ----
const line_case nested_cases[] = {
  { "ca : cb $1,x u A$_s\ncb : _s=$2$1", "ca 1", true, "Ax1" },
  // The status set by the innermost call stays.
  { "ca : cb\ncb : u inner", "ca", true, "inner" },
  { "ca : cb $1\ncb : cc $1\ncc : u $0:$1", "ca deep", true, "cc:deep" },
  // Each call has its own arguments.
  { "ca : cb $* u got$#\ncb : u $1", "ca p,q,r", true, "got3" },
  // return ends the inner body only; quit ends every call.
  { "ca : cb u after\ncb : u in return u no", "ca", true, "after" },
  { "ca : cb u no\ncb : u q quit", "ca u no", true, "q" },
  // Local variables belong to their call; globals are seen by all.
  { "ca : x=1 cb u $x\ncb : x=2", "ca", true, "1" },
  { "ca : x=1 cb\ncb : u [$x]", "ca", true, "[]" },
  { "ca : cb u $_y\ncb : _y=from_cb", "ca", true, "from_cb" },
  // Errors name the scope of the failing call.
  { "ca : cb\ncb : error boom", "ca", false, "*** Error in ./ca/cb/ *** boom" },
  { "ca : local cb onfail u recovered endlocal\ncb : error boom", "ca", true, "recovered" },
};
INSTANTIATE_TEST_SUITE_P(Nested, CallTable, ::testing::ValuesIn(nested_cases));

// ---- Numbers of argument references ----
// A range that reaches past the given arguments names an undefined one,
// whatever its bound; a number is read as "%d" reads it, and the body goes
// on right behind the number as written without leading zeros or sign.
const line_case number_cases[] = {
  { "foo : u ${1-40}", "foo a,b", false,
    "*** Error in ./ *** Command 'foo': Undefined argument '$3', in expression '${1-40}'." },
  { "foo : u ${1-100}", "foo a,b", false,
    "*** Error in ./ *** Command 'foo': Undefined argument '$3', in expression '${1-100}'." },
  { "foo : u ${5-8}", "foo a,b", false,
    "*** Error in ./ *** Command 'foo': Undefined argument '$5', in expression '${5-8}'." },
  { "foo : u ${2-40:10}", "foo a,b", false,
    "*** Error in ./ *** Command 'foo': Undefined argument '$12', in expression '${2-40:10}'." },
  { "foo : u ${3,1}", "foo a,b", false,
    "*** Error in ./ *** Command 'foo': Undefined argument '$3', in expression '${3,1}'." },
  { "foo : u ${1-2}", "foo a,b", true, "a,b" },
  { "foo : u $01.$#", "foo a", true, "a1.1" },
  { "foo : u $+1.$#", "foo a", true, "a1.1" },
  { "foo : u $-01.$#", "foo a,b", true, "b1.2" },
  { "foo : u ${01}.$#", "foo a", true, "a}.1" },
};
INSTANTIATE_TEST_SUITE_P(Numbers, CallTable, ::testing::ValuesIn(number_cases));

} // namespace

} // namespace call_table_test
