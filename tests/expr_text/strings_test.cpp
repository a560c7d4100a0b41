// Strings as vectors of character codes: string(), stov(), vtos(),
// lowercase(), uppercase(), same(), isin(), and the compile messages of
// these functions and of isexpr(), addr() and swap().
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/expr/expr_helpers.h"

namespace strings_test {

using namespace expr_test;

namespace {

// The codes of a text followed by 'zeros' zeros.
std::vector<double> codes(const std::string &text, unsigned int zeros = 0) {
  // The range constructor converts characters one by one to doubles, so "abc" becomes 97, 98, 99.
  // The texts used here are plain ASCII, so the signedness of char plays no part.
  std::vector<double> v(text.begin(), text.end());
  // The zeros stand for the unused tail of a result that was sized before its text was known:
  // codes("ab12", 1) has five values, the last being 0.
  v.insert(v.end(), zeros, 0.0);
  return v;
}

// An expression with its whole expected result. The vectors are compared with ==, so a wrong
// number of padding zeros fails just as a wrong character does.
struct vector_case {
  const char *text;
  std::vector<double> expected;
};

void expect_vectors(const std::vector<vector_case> &cases) {
  for (const vector_case &c : cases) {
    // Adds the expression to a failure report, which would otherwise point at the shared loop and
    // not tell which row failed.
    SCOPED_TRACE(c.text);
    EXPECT_EQ(eval_vector(c.text), c.expected);
  }
}

struct scalar_case {
  const char *text;
  double expected;  // NaN: the value must be NaN
};

// Compares exactly, without a tolerance, so the expected values must be representable results such
// as 97.5. A failed row does not stop the rows after it.
void expect_scalars(const std::vector<scalar_case> &cases) {
  for (const scalar_case &c : cases) {
    SCOPED_TRACE(c.text);
    const double v = eval(c.text);
    // NaN differs from itself, so EXPECT_EQ would fail even on the right result; such rows go
    // through isnan and print the value they got instead.
    if (std::isnan(c.expected)) EXPECT_TRUE(std::isnan(v)) << v;
    else EXPECT_EQ(v, c.expected);
  }
}

const double NaN = std::nan("");

} // namespace

// The result's length comes from the arguments or from a leading #n, not from the text written. In
// the row with [98,0,99], 1+3+1 places are reserved but 'a', 'b' and 'c' fill three, leaving two
// zeros. #2 cuts 'abc' to "ab", while #5 pads "ab12" with one zero.
TEST(ExprStrings, StringJoinsItsArgumentsIntoTheEstimatedSize) {
  expect_vectors({
    { "string('ab',1)", codes("ab1") },
    { "string(#2,'abc')", codes("ab") },
    { "string(#5,'ab',12)", codes("ab12", 1) },
    { "string('a',[98,0,99],'c')", codes("abc", 2) },  // a vector stops at its first 0
    { "string(1/4)", codes("0.25") },                      // constant: the exact length
    { "string(#3)", codes("", 3) },
  });
  // A variable scalar is reckoned at 23 characters; its text is shorter.
  EXPECT_EQ(eval_vector("string(x)"), codes("0", 22));
  // Here x is 1. The text of 1/3 with 17 significant digits takes 19 characters, so 4 zeros
  // complete the 23 reserved.
  const std::vector<double> v = eval_vector("string(x/3)", 1);
  EXPECT_EQ(v, codes("0.33333333333333331", 4));
}

// The second argument is the index where reading starts and the third asks for strictness. Without
// it, reading stops at the first character that does not fit, so '12abc' gives 12; with it,
// leftover text makes the result NaN.
TEST(ExprStrings, StovReadsSignsHexadecimalAndStrictNumbers) {
  expect_scalars({
    { "stov('  -12.5')", -12.5 },
    { "stov('+3e2')", 300 },
    { "stov('0x1F')", 31 },
    { "stov('-0X10')", -16 },
    { "stov('12abc')", 12 },
    { "stov('12abc',0,1)", NaN },
    { "stov('12',0,1)", 12 },
    { "stov('abc')", NaN },
    { "stov('-')", NaN },
    { "stov('  ')", NaN },
    { "stov('12',2)", NaN },   // start at the end
    { "stov('12',-1)", NaN },
    { "stov('x12',1)", 12 },
    { "stov(5)", NaN },         // a scalar has no text
    { "stov('7 ',0,nan)", 7 },  // NaN is not strict
  });
}

TEST(ExprStrings, VtosWritesValuesWithTheChosenFormat) {
  // The arguments after the values are the digits and the output size. With no size given, these
  // cases reserve 24 places per value plus one per comma: 2*24+1 = 49, of which "1,2" uses 3 and
  // leaves 46 zeros.
  EXPECT_EQ(eval_vector("vtos([1,2])"), codes("1,2", 46));
  EXPECT_EQ(eval_vector("vtos(1/3,3)"), codes("0.333", 19));
  EXPECT_EQ(eval_vector("vtos(1/3,3,8)"), codes("0.333", 3));
  // The given size cuts the text: "1,2,3" needs five places and keeps its first three.
  EXPECT_EQ(eval_vector("vtos([1,2,3],0,3)"), codes("1,2"));
  // -1 digits gives six significant ones: "0.333333" is 8 characters, so 2 of the 10 places stay
  // zero. With 0 digits, as in the next case, the longer text is cut at the size.
  EXPECT_EQ(eval_vector("vtos(1/3,-1,10)"), codes("0.333333", 2));
  EXPECT_EQ(eval_vector("vtos(1/3,0,3)"), codes("0.3"));
  EXPECT_EQ(eval_vector("vtos(0.1)"), codes("0.10000000000000001", 5));
  // Digits out of the usable range are clamped to -1 and 99.
  EXPECT_EQ(eval_vector("vtos(1/4,-5,8)"), codes("0.25", 4));
  // 0.5 is exact in binary, so even 99 digits print as "0.5" and the other 5 of the 8 places stay
  // zero.
  EXPECT_EQ(eval_vector("vtos(0.5,1000,8)"), codes("0.5", 5));
}

// The shift is 32 in either direction. '[' (91) directly follows 'Z' and '{' (123) directly
// follows 'z', so these characters catch a range that is one too long.
TEST(ExprStrings, CaseMappingMovesOnlyTheLetterRange) {
  expect_vectors({
    { "lowercase('AbZ[')", codes("abz[") },
    { "uppercase('aBz{')", codes("ABZ{") },
  });
  // Fractional codes inside the range move too: 65.5 becomes 97.5. The rows with x, which is 0
  // here, reach the run-time path, since the constant rows can be folded at compilation.
  expect_scalars({
    { "lowercase(65.5)", 97.5 },
    { "uppercase(97.5)", 65.5 },
    { "lowercase(91)", 91 },
    { "uppercase(x+97)", 65 },  // at run time
    { "lowercase(x+90)", 122 },
    { "lowercase(nan)", NaN },
  });
  // A constant is folded: no code.
  EXPECT_TRUE(opcodes("lowercase(65)").empty());
}

// The third argument of same() limits how many values are compared, -1 meaning all of them, and a
// 0 as fourth ignores case. A limit of 2 hides the difference between 'abc' and 'abd', and a limit
// of 0 makes any two texts equal.
TEST(ExprStrings, SameAndIsinCompareValues) {
  expect_scalars({
    { "same('abc','ABC',-1,0)", 1 },
    { "same('abc','ABC')", 0 },
    { "same('abc','abd',2)", 1 },
    { "same('abc','abd')", 0 },
    { "same([1,2],[1,2,3])", 0 },
    { "same('ab','xy',0)", 1 },
    { "isin(2,1,2,3)", 1 },
    { "isin(4,1,2,3)", 0 },
    { "isin(nan,1)", 1 },
    { "isin(1,[3,1])", 1 },
    { "isin([5,4,5])", 1 },  // a vector gives x and the list
    { "isin([5,4,6])", 0 },
    { "isin()", 0 },
  });
}

// isexpr() takes source text that may not compile and answers 0 or 1 instead of failing the
// surrounding expression. The later cases check that the outer compilation carries on undisturbed
// after such a failure.
TEST(ExprStrings, IsexprAddrAndSwap) {
  expect_scalars({
    { "isexpr(1+)", 0 },
    { "isexpr(1+1)", 1 },
    { "isexpr()", 0 },
    { "isexpr(foo)", 0 },
    { "isexpr(begin(zz))", 0 },
    { "addr(x)", 30 },
    { "addr(c)", 33 },
  });
  // swap() compiles into its primitive.
  const std::vector<std::string> swap_code = opcodes("a=1;b=2;swap(a,b)");
  // std::find returns end() when the opcode is absent, so inequality means that mp_swap was
  // emitted, wherever it stands in the code.
  EXPECT_NE(std::find(swap_code.begin(), swap_code.end(), "mp_swap"), swap_code.end());
  // Elements of a vector are written back after the exchange.
  const std::vector<std::string> elements = opcodes("v=[1,2];k=0;swap(v[k],v[k+1])");
  // This must be an ASSERT: with fewer than three opcodes, end() - 3 below would point before the
  // start of the vector.
  ASSERT_GE(elements.size(), 3U);
  // Order matters: the exchange works on copies of v[k] and v[k+1], so the two stores have to come
  // after it, one per element.
  EXPECT_EQ(std::vector<std::string>(elements.end() - 3, elements.end()),
            std::vector<std::string>({ "mp_swap", "mp_vector_set_off", "mp_vector_set_off" }));
  // A failed compilation inside isexpr() keeps the rest of the expression
  // working, a begin() stage included.
  EXPECT_EQ(eval("isexpr(begin(zz));x+1", 2), 3);
  // u is set to 5 in the begin() stage and x is 1, hence 6. The failed end() inside isexpr() must
  // lose neither that stage nor the variable.
  EXPECT_EQ(eval("begin(u=5);isexpr(end(q));u+x", 1), 6);
  // An error message built inside isexpr() leaves the text whole.
  EXPECT_EQ(eval("isexpr(1+foo(2));isexpr(x+undefined_name);2"), 2);
}

// Messages are compared whole, so wording, argument position and type names are all fixed here. A
// vector's type name carries its size, as in 'vector2' for [1,2]. "Strictly positive" is the
// wording where 0 is refused, as for the size given to vtos().
TEST(ExprStrings, CompileMessages) {
  struct message_case {
    const char *text, *message;
  };
  // The prefix shared by the messages; the table holds just the part that differs from row to row.
  const std::string head = "[vamo_math_parser] Kovo<float>::test(): ";
  const message_case cases[] = {
    { "string()", "Function 'string()': Missing argument, in expression 'string()'." },
    { "string(#0,'a')",
      "Function 'string()': First argument (of type 'scalar') is not a strictly positive integer constant, "
      "in expression 'string(#0,'a')'." },
    { "string(#x,'a')",
      "Function 'string()': First argument (of type 'scalar') is not a strictly positive integer constant, "
      "in expression 'string(#x,'a')'." },
    { "stov()", "Function 'stov()': Missing argument, in expression 'stov()'." },
    { "stov('1',[1,2])",
      "Function 'stov()': Second argument has invalid type 'vector2' (should be "
      "'scalar'), in expression 'stov('1',[1,2])'." },
    { "vtos(1,0,0)",
      "Function 'vtos()': Third argument (of type 'scalar') is not a strictly positive integer constant, "
      "in expression 'vtos(1,0,0)'." },
    { "same('a','b',[1])",
      "Function 'same()': Third argument has invalid type 'vector1' (should be "
      "'scalar'), in expression 'same('a','b',[1])'." },
    { "fsize(1)",
      "Function 'fsize()': First argument has invalid type 'scalar' (should be "
      "'vector'), in expression 'fsize(1)'." },
    { "date(,'a')", "Function 'date()': Missing argument, in expression 'date(,'a')'." },
    { "date(0,1)",
      "Function 'date()': Second argument has invalid type 'scalar' (should be "
      "'vector'), in expression 'date(0,1)'." },
    { "name(0)",
      "Function 'name()': First argument (of type 'scalar') is not a strictly positive integer constant, "
      "in expression 'name(0)'." },
    { "name(#0)", "Function 'name()': Invalid call with an empty image list, in expression 'name(#0)'." },
    { "get(1)",
      "Function 'get()': First argument has invalid type 'scalar' (should be "
      "'vector'), in expression 'get(1)'." },
    { "get('a',-1)",
      "Function 'get()': Second argument (of type 'scalar') is not a positive integer constant, "
      "in expression 'get('a',-1)'." },
    { "store(1,2)",
      "Function 'store()': Second argument has invalid type 'scalar' (should be "
      "'vector'), in expression 'store(1,2)'." },
    { "store(1,'a',[1])",
      "Function 'store()': Third argument has invalid type 'vector1' (should be "
      "'scalar'), in expression 'store(1,'a',[1])'." },
    { "run()", "Function 'run()': Missing argument, in expression 'run()'." },
    { "expr(1)",
      "Function 'expr()': First argument has invalid type 'scalar' (should be "
      "'vector'), in expression 'expr(1)'." },
    { "expr('x',-1)",
      "Function 'expr()': Second argument (of type 'scalar') is not a positive integer constant, "
      "in expression 'expr('x',-1)'." },
    { "expr('x',1,0)",
      "Function 'expr()': Third argument (of type 'scalar') is not a strictly positive integer constant, "
      "in expression 'expr('x',1,0)'." },
    { "a=1;swap(a,1)",
      "Function 'swap()': Second argument cannot be a constant, in expression '...swap(a,1)'." },
    { "a=1;swap(1,a)",
      "Function 'swap()': First argument cannot be a constant, in expression '...swap(1,a)'." },
    { "a=1;swap(a)", "Function 'swap()': Missing argument, in expression 'a=1;swap(a)'." },
    { "a=1;b=[1,2];swap(a,b)",
      "Function 'swap()': Second argument has invalid type 'vector2' (should be "
      "'scalar'), in expression '...swap(a,b)'." },
  };
  for (const message_case &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(error(c.text), head + c.message);
  }
}

// The sizes are refused while compiling, and the message must show the full count. 65536*65536*2*1
// is 2^33 = 8589934592, which would wrap to 0 in 32 bits, so the product has to be formed in a
// wider type before it is checked.
TEST(ExprStrings, VectorsTooLargeForTheMemoryAreRefused) {
  const std::string head = "[vamo_math_parser] Kovo<float>::test(): ";
  // 4294967295 is 2^32 - 1, the largest 32-bit unsigned count: the size itself still fits, but a
  // vector of that length does not.
  EXPECT_EQ(error("string(#4294967295,'a')"),
            head + "Function 'string()': Vector of 4294967295 values is too large, in expression "
                   "'string(#4294967295,'a')'.");
  EXPECT_EQ(error("expr('x',65536,65536,2,1)"),
            head + "Function 'expr()': Vector of 8589934592 values is too large, in expression "
                   "'expr('x',65536,65536,2,1)'.");
}

} // namespace strings_test
