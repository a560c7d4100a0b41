// Values of expressions: literals, precedence (including the levels that
// differ from C), constant folding against the run-time primitives,
// logical operators that return their operand, vectors and complex
// operators. Expected values come from the language's rules, computed
// here independently.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/expr/expr_helpers.h"

namespace operators_test {

using namespace expr_test;

namespace {

const double inf = std::numeric_limits<double>::infinity();

struct quiet_exceptions : ::testing::Environment {
  void SetUp() override { kovo_library::kovo::exception_mode(0, true); }
};
::testing::Environment *const quiet = ::testing::AddGlobalTestEnvironment(new quiet_exceptions);

struct value_case { const char *text; double expected; };

void expect_value(const value_case &c, double got) {
  if (std::isnan(c.expected)) EXPECT_TRUE(std::isnan(got)) << c.text << " gave " << got;
  else EXPECT_EQ(got, c.expected) << c.text;
}

TEST(ExprLiterals, NumbersHexInfNanPercent) {
  const value_case cases[] = {
    { "42", 42 }, { "3.5e2", 350 }, { "+4", 4 }, { "-0.25", -0.25 },
    { "0x10", 16 }, { "0XfF", 255 }, { "-0x10", -16 },
    { "inf", inf }, { "-INF", -inf }, { "+Inf", inf }, { "infinity", inf },
    { "nan", NAN }, { "NaN", NAN }, { "-nan", NAN },
    { "50%", 0.5 }, { "2 %", 0.02 }, { "(1+1)%", 0.02 },
    { "1e3", 1000 }, { "2*1e-3", 0.002 }, { "2*3.e+2", 600 },
    { "pi", 3.141592653589793 }, { "e", 2.718281828459045 },
    { "w", 4 }, { "h", 3 }, { "d", 2 }, { "s", 1 }, { "wh", 12 }, { "whd", 24 }, { "whds", 24 },
    { "r", 0 }, { "l", 0 }, { "t", 0 }, { "k", NAN },
    { "_(this is never compiled + + +)", NAN },
    { " ;; 5 ;", 5 },
  };
  for (const value_case &c : cases) expect_value(c, eval(c.text));
}

TEST(ExprLiterals, NotNumbersEndAsUnrecognisedItems) {
  const char *const texts[] = { "0x", "0xg", "1.2.3", "+", "-", "0x1g" };
  for (const char *t : texts)
    EXPECT_EQ(error(t), std::string("[vamo_math_parser] Kovo<float>::test(): Unrecognized item '") +
              t + "' in expression '" + t + "'.") << t;
  // "inf" followed by a digit is no number: a name, here an undefined one.
  EXPECT_EQ(error("inf5"),
            "[vamo_math_parser] Kovo<float>::test(): Undefined variable 'inf5' in expression 'inf5'.");
}

TEST(ExprPrecedence, OrderOfTheGrammar) {
  const value_case cases[] = {
    { "1-2-3", -4 },               // left-associative
    { "2^3^2", 64 },               // powers group from the left
    { "7*5%3", 14 },               // '%' binds tighter than '*'
    { "2*3%2", 2 },                // C would give 0
    { "1!=2==0", 1 },              // a!=(b==c); C would give 0
    { "0==1!=1", 1 },              // (a==b)!=c
    { "8/4/2", 1 },
    { "10-4+3", 9 },
    { "1+2*3", 7 },
    { "-2^2", -4 },                // unary binds looser than '^'
    { "2^-2", 0.25 },              // a sign after '^' is unary
    { "2*e-3", 2 * 2.718281828459045 - 3 },
    { "-3*2", -6 },
    { "--5", 5 }, { "!!3", 1 }, { "!3", 0 }, { "!0", 1 }, { "~0", 4294967295.0 },
    { "1?2:3", 2 }, { "0?2:3", 3 }, { "0?1:0?3:4", 4 }, { "1?2:0?3:4", 2 },
    { "1+2<<1", 6 },
  };
  for (const value_case &c : cases) expect_value(c, eval(c.text));
  // A group followed by another group is not dropped by the trimming: the
  // text between the outer parentheses is no item. The range ends before
  // the expression's last character, hence the dots after the statement.
  EXPECT_EQ(error("(1)(2)"),
            "[vamo_math_parser] Kovo<float>::test(): Unrecognized item '1)(2' in expression '(1)(2)...'.");
}

// Each case is written once with constants (folded while compiling) and once
// with run-time operands (x = 0), which must agree.
struct folding_case { const char *folded, *runtime; double expected; };

TEST(ExprFolding, FoldedValuesMatchThePrimitives) {
  const folding_case cases[] = {
    { "3|5", "(x+3)|(x+5)", 7 }, { "6&3", "(x+6)&(x+3)", 2 },
    { "3.7|0", "(x+3.7)|(x+0.5)", 3 }, { "-3.7&-1", "(x-3.7)&(x-1)", -3 },
    { "1<<65", "(x+1)<<(x+65)", 2 }, { "1<<64", "(x+1)<<(x+64)", 1 },
    { "1<<63", "(x+1)<<(x+63)", -9223372036854775808.0 },
    { "-8>>1", "(x-8)>>(x+1)", -4 }, { "-1>>63", "(x-1)>>(x+63)", -1 },
    { "~0", "~(x+0.5)", 4294967295.0 }, { "~-1", "~(x-1)", 0 },
    { "~4294967296", "~(x+4294967296)", 4294967295.0 }, { "~5", "~(x+5)", 4294967290.0 },
    { "7%3", "(x+7)%(x+3)", 1 }, { "-7%3", "(x-7)%(x+3)", 2 }, { "7%-3", "(x+7)%(x-3)", -2 },
    { "7%0", "(x+7)%(x+0)", NAN }, { "7%inf", "(x+7)%(x+inf)", 7 },
    { "inf%3", "(x+inf)%(x+3)", 0 }, { "nan%3", "(x+nan)%(x+3)", 0 },
    { "nan%nan", "(x+nan)%(x+nan)", NAN }, { "-inf%inf", "(x-inf)%(x+inf)", -inf },
    { "1/0", "(x+1)/(x+0.5-0.5)", inf }, { "2^0.5", "(x+2)^(x+0.5)", std::pow(2, 0.5) },
    { "nan==1", "(x+nan)==(x+nan)", 0 }, { "nan!=1", "(x+nan)!=(x+nan)", 1 },
    { "nan<1", "(x+nan)<(x+1)", 0 }, { "nan>=1", "(x+nan)>=(x+1)", 0 },
    { "-0==0", "(x-0.5+0.5)==(x+0.5-0.5)", 1 },
    { "2<=2", "(x+2)<=(x+2.0)", 1 }, { "3>2", "(x+3)>(x+2)", 1 },
  };
  for (const folding_case &c : cases) {
    expect_value({ c.folded, c.expected }, eval(c.folded));
    expect_value({ c.runtime, c.expected }, eval(c.runtime, 0));
  }
}

TEST(ExprFolding, ZeroShortcutsHoldForAnyOperand) {
  // 0*x, x*0, 0/x, 0<<x, 0&x and x^0 are constants even when x is NaN or infinite.
  const char *const zero[] = { "0*x", "x*0", "0/x", "0<<x", "0>>x", "0&x", "x&0", "0**x", "0//x" };
  for (const char *t : zero) {
    parser mp(t, "test", input());
    EXPECT_EQ(mp(NAN, 0, 0, 0), 0) << t;
    EXPECT_EQ(mp.main_code.size, 0U) << t;
  }
  parser mp("x^0", "test", input());
  EXPECT_EQ(mp(inf, 0, 0, 0), 1);
}

TEST(ExprFolding, BitwiseOperandsAreIntegersWhateverTheirSource) {
  // x|0, 0|x, x<<0 and x>>0 convert x as 3.7|0 does, whether x is a
  // constant, a variable, a scalar or the elements of a vector (short
  // vectors are unrolled, long ones mapped).
  std::string long_x = "[x";  // 30 values: above the unrolling limit
  for (int k = 1; k < 30; ++k) long_x += ",x";
  long_x += "]";
  struct bitwise_case { std::string text; double x, expected; };
  const bitwise_case cases[] = {
    { "x|0", 3.7, 3 }, { "0|x", 3.7, 3 }, { "x<<0", 3.7, 3 }, { "x>>0", 3.7, 3 },
    { "x|0", -3.7, -3 }, { "0|x", -3.7, -3 }, { "x<<0", -3.7, -3 }, { "x>>0", -3.7, -3 },
    { "v=x;v|0", 3.7, 3 }, { "v=x;v<<0", -2.5, -2 }, { "v=x;v>>0", 2.5, 2 },
    { "x|(x-x)", 3.7, 3 }, { "(x-x)|x", 3.7, 3 },
    { "[x,x]|0", 3.7, 3 }, { "0|[x,x]", 3.7, 3 }, { "[x,x]<<0", 3.7, 3 }, { "[x,x]>>0", -3.7, -3 },
    { long_x + "|0", 3.7, 3 }, { "0|" + long_x, 3.7, 3 }, { long_x + "<<0", -3.7, -3 },
    { long_x + ">>0", 3.7, 3 },
  };
  for (const bitwise_case &c : cases) {
    const std::vector<double> got = eval_vector(c.text.c_str(), c.x);
    ASSERT_FALSE(got.empty()) << c.text;
    for (double v : got) EXPECT_EQ(v, c.expected) << c.text << " with x = " << c.x;
  }
}

TEST(ExprLogical, ShortCircuitAndOperandResults) {
  // 0||x and 1&&x are x itself, not a boolean.
  EXPECT_EQ(eval("0||x", 5), 5);
  EXPECT_EQ(eval("1&&x", 5), 5);
  EXPECT_EQ(eval("5||undefined_name"), 1);
  EXPECT_EQ(eval("0&&undefined_name"), 0);
  EXPECT_NE(error("42||undefined_name"), "");
  const value_case cases[] = { { "2||0", 1 }, { "0||0", 0 }, { "0||nan", 1 }, { "nan||0", 0 },
                               { "2&&3", 1 }, { "2&&0", 0 }, { "nan&&1", 0 }, { "1&&nan", 1 } };
  for (const value_case &c : cases) expect_value(c, eval(c.text));
  // Run time: x = NaN on the left, y on the right.
  EXPECT_EQ(eval("x||y", NAN, 1), 1);
  EXPECT_EQ(eval("x&&y", NAN, 1), 0);
  EXPECT_EQ(eval("x&&y", 1, NAN), 1);
  EXPECT_EQ(eval("x||y", 0, 0), 0);
  EXPECT_EQ(eval("x||y", 0, 3), 1);
}

TEST(ExprLogical, RightOperandRunsOnlyWhenNeeded) {
  // The right operand's division by x would give NaN/inf; only its
  // comparison result is visible, so probe the skipped count instead.
  parser mp("x||(y*y>1)", "test", input());
  const std::vector<std::string> ops = opcodes(mp);
  ASSERT_GE(ops.size(), 2U);
  EXPECT_EQ(ops[0], "mp_logical_or");
  EXPECT_EQ(mp.main_code.data[0].data[4], (kovo_library::kovo_uint64)(ops.size() - 1));
  EXPECT_EQ(mp(1, 0, 0, 0), 1);
  EXPECT_EQ(mp(0, 2, 0, 0), 1);
  EXPECT_EQ(mp(0, 0.5, 0, 0), 0);
}

TEST(ExprConditional, OnlyTheChosenBranchIsCompiled) {
  EXPECT_EQ(eval("1?2:undefined_name"), 2);
  EXPECT_EQ(eval("0?undefined_name:3"), 3);
  EXPECT_EQ(eval("nan?undefined_name:3"), 3);
  EXPECT_EQ(eval("0?undefined_name"), 0);
  EXPECT_EQ(opcodes("1?x+y:x-y"), std::vector<std::string>({ "mp_add" }));
  parser mp("x?y+1:y-1", "test", input());
  EXPECT_EQ(opcodes(mp), std::vector<std::string>({ "mp_if", "mp_increment", "mp_decrement" }));
  EXPECT_EQ(mp(1, 5, 0, 0), 6);
  EXPECT_EQ(mp(0, 5, 0, 0), 4);
  EXPECT_EQ(mp(NAN, 5, 0, 0), 4);
  EXPECT_EQ(mp(0.5, 5, 0, 0), 6);
  EXPECT_EQ(eval_vector("x?[1,2]", 0), std::vector<double>({ 0, 0 }));
  EXPECT_EQ(eval_vector("x?[1,2]", 1), std::vector<double>({ 1, 2 }));
  EXPECT_EQ(eval_vector("x?[1,2]:[3,4]", 0), std::vector<double>({ 3, 4 }));
}

TEST(ExprEquality, SameSlotAndVectors) {
  parser same("x==x", "test", input());
  EXPECT_EQ(same(NAN, 0, 0, 0), 1);
  EXPECT_EQ(same.main_code.size, 0U);
  EXPECT_EQ(eval("x!=x", NAN), 0);
  EXPECT_EQ(eval("[1,2]==[1,2,3]"), 0);
  EXPECT_EQ(eval("[1,2]!=[1,2,3]"), 1);
  EXPECT_EQ(eval_vector("[1,2]==[1,2]"), std::vector<double>({ 1 }));
  EXPECT_EQ(eval("[1,2]==[1,x]", 2), 1);
  EXPECT_EQ(eval("[1,2]==[1,x]", 3), 0);
  EXPECT_EQ(eval("[x,x]==2", 2), 1);
  EXPECT_EQ(eval("[1,2]!=[x,2]", 1), 0);
  EXPECT_EQ(eval("[nan,1]==[nan,1]"), 0);
  EXPECT_EQ(eval_vector("[1,2]<=[2,1]"), std::vector<double>({ 1, 0 }));
}

TEST(ExprVectors, ElementWiseOperators) {
  struct vcase { const char *text; std::vector<double> expected; };
  const vcase cases[] = {
    { "[1,2]+[3,4]", { 4, 6 } }, { "2*[1,2]", { 2, 4 } }, { "[1,2]-1", { 0, 1 } },
    { "0-[1,2]", { -1, -2 } }, { "-[1,2]", { -1, -2 } }, { "[3,4]%2", { 1, 0 } },
    { "[1,2]+0", { 1, 2 } }, { "[1,[2,3],4]", { 1, 2, 3, 4 } }, { "!![0,3]", { 0, 1 } },
    { "[1,2]^2", { 1, 4 } }, { "[10,20]%", { 0.1, 0.2 } }, { "~[0,-1]", { 4294967295.0, 0 } },
    { "[1,2,3,4,5,6,7,8,9]*[1,0,1]", { 4, 10, 16 } },
    { "['(']", { 40 } }, { "['\\xff']", { 255 } },
  };
  for (const vcase &c : cases) EXPECT_EQ(eval_vector(c.text), c.expected) << c.text;
  EXPECT_EQ(eval("[]"), 0);
  EXPECT_EQ(eval("['']"), 0);
}

TEST(ExprVectors, LongVectorsUseOneMapOpcode) {
  // 24 values: one scalar opcode per element; 25: one looping opcode. Both
  // give the same values.
  for (unsigned int n : { 24U, 25U }) {
    std::string text = "[";
    for (unsigned int k = 1; k <= n; ++k) text += (k > 1 ? "," : "") + std::to_string(k);
    text += "]*x+1";
    parser mp(text.c_str(), "test", input());
    mp(2, 0, 0, 0);
    ASSERT_EQ(mp.result_size, n);
    for (unsigned int k = 0; k < n; ++k) EXPECT_EQ(mp.result_ptr[1 + k], 2.0 * (k + 1) + 1) << k;
    const std::vector<std::string> ops = opcodes(mp);
    EXPECT_EQ(ops.size(), n == 24 ? 1 + 2 * 24U : 3U) << n;
    if (n == 25) { EXPECT_EQ(ops[1], "mp_map2_vs"); }
  }
}

TEST(ExprComplex, ProductQuotientPower) {
  struct vcase { const char *text; std::vector<double> expected; };
  const double half_pi = 3.141592653589793 / 2;
  const vcase cases[] = {
    { "[1,2]**[3,4]", { -5, 10 } }, { "[1,2]**3", { 3, 6 } }, { "2**[1,2]", { 2, 4 } },
    { "[1,2]//2", { 0.5, 1 } }, { "2//[0,1]", { 0, -2 } },
    { "[1,2]//[3,4]", { (2 * 4 + 1 * 3) / 25.0, (2 * 3 - 1 * 4) / 25.0 } },
    { "[0,0]^^0", { 1, 0 } }, { "[0,0]^^2", { 0, 0 } }, { "[1e-16,0]^^2", { 0, 0 } },
    { "2^^0.5", { std::pow(4.0, 0.25), 0 } },
    { "(-1)^^0.5", { std::cos(half_pi), std::sin(half_pi) } },
    { "[0,1]^^2", { std::cos(2 * half_pi), std::sin(2 * half_pi) } },
    { "[3,4]^^1", { 3, 4 } }, { "1**[3,4]", { 3, 4 } },
    { "2**3", { 6 } }, { "6//3", { 2 } },
  };
  for (const vcase &c : cases) {
    const std::vector<double> got = eval_vector(c.text);
    ASSERT_EQ(got.size(), c.expected.size()) << c.text;
    for (std::size_t k = 0; k < got.size(); ++k) EXPECT_DOUBLE_EQ(got[k], c.expected[k]) << c.text;
  }
  const std::vector<double> nan_parts = eval_vector("[0,0]^^[0,1]");
  ASSERT_EQ(nan_parts.size(), 2U);
  EXPECT_TRUE(std::isnan(nan_parts[0]) && std::isnan(nan_parts[1]));
  // Run time: the base in x.
  const std::vector<double> run = eval_vector("[x,2]**[3,4]", 1);
  EXPECT_EQ(run, std::vector<double>({ -5, 10 }));
}

TEST(ExprCodeShape, ShortcutsAndSpecialisedPrimitives) {
  struct ocase { const char *text; std::vector<std::string> ops; };
  const ocase cases[] = {
    { "x*y+z", { "mp_mul_add" } }, { "z+x*y", { "mp_mul_add" } },
    { "x*y-z", { "mp_mul_sub" } }, { "z-x*y", { "mp_sub_mul" } }, { "x*y*z", { "mp_mul3" } },
    { "x*y+z*c", { "mp_mul", "mp_mul_add" } },
    { "x^2", { "mp_sqr" } }, { "x^3", { "mp_pow3" } }, { "x^4", { "mp_pow4" } },
    { "x^0.5", { "mp_sqrt" } }, { "x^0.25", { "mp_pow0_25" } }, { "x^2.5", { "mp_pow" } },
    { "x^0", {} }, { "x^1", {} }, { "x+0", {} }, { "0+x", {} }, { "x*1", {} }, { "x/1", {} },
    { "x|0", { "mp_bitwise_or" } }, { "x<<0", { "mp_bitwise_left_shift" } }, { "+x", {} },
    { "x+1", { "mp_increment" } }, { "1+x", { "mp_increment" } }, { "x-1", { "mp_decrement" } },
    { "0-x", { "mp_minus" } }, { "-x", { "mp_minus" } }, { "x<=x", {} }, { "x<x", {} },
    { "(x+y)*z", { "mp_add", "mp_mul" } },
  };
  for (const ocase &c : cases) EXPECT_EQ(opcodes(c.text), c.ops) << c.text;
  // A function name followed by blanks before its '(' is recognised.
  EXPECT_EQ(opcodes("break  ( )"), std::vector<std::string>({ "mp_break" }));
  // (x+50)% divides by 100 at run time.
  EXPECT_EQ(opcodes("(x+50)%"), std::vector<std::string>({ "mp_add", "mp_div" }));
  EXPECT_EQ(eval("(x+50)%", 0), 0.5);
  // The fused forms keep both roundings: (1+2^-30)*(1-2^-30) rounds to 1.
  const double a = 1 + std::ldexp(1.0, -30), b = 1 - std::ldexp(1.0, -30);
  EXPECT_EQ(eval("x*y+z", a, b, -1), 0);
  EXPECT_EQ(eval("z-x*y", a, b, 1), 0);
  // (x+y)*z writes the product into the slot of the sum.
  parser mp("(x+y)*z", "test", input());
  EXPECT_EQ(mp.main_code.data[0].data[1], mp.main_code.data[1].data[1]);
  EXPECT_GE(mp.main_code.data[0].data[1], 34U);
}

} // namespace

} // namespace operators_test
