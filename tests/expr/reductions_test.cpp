// Reductions over arguments (folded on constant scalars, run on vectors),
// their element-wise v-forms, arg/arg0/arg1, narg, the norms and the complex
// functions: values from the language's rules, computed here by sorting and
// summing independently, the code emitted, and the argument errors.
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/expr/expr_helpers.h"

namespace reductions_test {

using namespace expr_test;

namespace {

// Registered through the pointer below during static initialization, so googletest knows it before
// the run starts and calls SetUp() ahead of the first test. Googletest owns the object after
// registration; do not delete it.
struct quiet_exceptions : ::testing::Environment {
  void SetUp() override { kovo_library::kovo::exception_mode(0, true); }
};
::testing::Environment *const quiet = ::testing::AddGlobalTestEnvironment(new quiet_exceptions);

// Messages are compared whole, so a change to this prefix, or to the "test" name inside it, fails
// each entry of the table in ArgumentErrors.
const std::string head = "[vamo_math_parser] Kovo<float>::test(): ";
const double pi = 3.141592653589793;
const double inf = std::numeric_limits<double>::infinity();

// Stricter than == about zeros and looser about NaN: 0 and -0 compare as different, while two NaN
// match whatever their sign. Cases such as cconj(5), whose second part is -0, need this.
bool same(double a, double b) {
  return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

// f(args) folded on constants, and f([args]) run on a vector of the same
// values: both give 'expected'.
struct reduction_case { const char *name; const char *args; double expected; };

// For { "min", "3,1,2", 1 } this builds "min(3,1,2)" and "min([3,1,2])". The arguments must be
// constants, because the first form has to compile to no instruction at all.
void expect_reduction(const reduction_case &c) {
  const std::string folded = std::string(c.name) + "(" + c.args + ")";
  const std::string run = std::string(c.name) + "([" + c.args + "])";
  parser mp(folded.c_str(), "test", input());
  // A non-fatal check, so the values are still compared when folding fails.
  EXPECT_EQ(mp.main_code.size, 0u) << folded << " was not folded";
  const double f = mp(0, 0, 0, 0), r = eval(run.c_str());
  EXPECT_TRUE(same(f, c.expected)) << folded << " gave " << f << ", expected " << c.expected;
  EXPECT_TRUE(same(r, c.expected)) << run << " gave " << r << ", expected " << c.expected;
}

TEST(ExprReductions, OverArguments) {
  // var and std divide by n - 1: for 1,2,3,4 the squared deviations from 2.5 add up to 5, giving
  // 5/3; a single value gives 0. minabs and maxabs return the signed value, the first one on a
  // tie. kth takes k first, rounds it (1.5 becomes 2, 2.4 becomes 2), counts negative k from the
  // end and clamps the rest: with 5,3,4, both 0 and -9 give 3, and 10 gives 5. argkth counts k
  // itself as position 0, so argkth(2,5,3,4) is 3, the place of the 4.
  const reduction_case cases[] = {
    { "min", "3,1,2", 1 }, { "max", "3,1,2", 3 }, { "min", "5", 5 }, { "max", "-1,-1,-2", -1 },
    { "argmin", "3,1,1", 1 }, { "argmax", "1,3,3", 1 }, { "argmin", "5", 0 },
    { "minabs", "-2,2", -2 }, { "maxabs", "-3,3", -3 }, { "minabs", "4,-1,3", -1 },
    { "argminabs", "4,-1,1", 1 }, { "argmaxabs", "4,-7,7", 1 },
    { "sum", "1,2,3", 6 }, { "prod", "2,3", 6 }, { "avg", "1,2", 1.5 },
    { "var", "1,2,3", 1 }, { "std", "1,2,3", 1 }, { "var", "5", 0 }, { "var", "2,2,2", 0 },
    { "var", "1,2,3,4", 5.0 / 3 }, { "std", "5", 0 },
    { "med", "1,2", 1.5 }, { "med", "3,1,2", 2 }, { "med", "1,2,3,4", 2.5 },
    { "med", "5,1,4,2,3", 3 }, { "med", "7", 7 },
    { "kth", "1,5,3,4", 3 }, { "kth", "2,5,3,4", 4 }, { "kth", "1.5,5,3,4", 4 },
    { "kth", "-1,5,3,4", 5 }, { "kth", "-3,5,3,4", 3 }, { "kth", "-9,5,3,4", 3 },
    { "kth", "0,5,3,4", 3 }, { "kth", "10,5,3,4", 5 }, { "kth", "2.4,5,3,4", 4 },
    { "argkth", "2,5,3,4", 3 }, { "argkth", "1,5,3,4", 2 }, { "argkth", "-1,5,3,4", 1 },
    { "argkth", "2,4,4,1", 1 },
  };
  for (const reduction_case &c : cases) expect_reduction(c);
  // Of two equal values min() and max() keep the later one (0 and -0).
  EXPECT_TRUE(std::signbit(eval("min(0,x)", -0.0)));
  // The operands are swapped here: the later one is the plain 0, so the sign bit must be clear.
  EXPECT_FALSE(std::signbit(eval("min(x,0)", -0.0)));
  EXPECT_TRUE(std::signbit(eval("max(0,x)", -0.0)));
}

TEST(ExprReductions, MediansAndOrderStatisticsOfManyValues) {
  // Every count from 1 to 16 (the fixed networks and the general case),
  // with repeated values, against a sort.
  for (unsigned int n = 1; n <= 16; ++n) {
    std::vector<double> v;
    std::string list;
    for (unsigned int k = 0; k < n; ++k) {
      // 7 and 11 share no factor, so the first 11 values are distinct, within -4 to 6 (-1, 6, 2,
      // -2, ...), and repeats begin at k = 11, that is for n of 12 and more. The cast must come
      // before the subtraction: in unsigned arithmetic 3 - 4 would wrap around.
      v.push_back((double)((k * 7 + 3) % 11) - 4);
      list += (k ? "," : "") + std::to_string((int)v.back());
    }
    std::vector<double> sorted = v;
    std::sort(sorted.begin(), sorted.end());
    // For n = 4 the values -1, 6, 2, -2 sort to -2, -1, 2, 6, and the median is (-1 + 2) / 2 =
    // 0.5.
    const double median = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
    expect_reduction({ "med", list.c_str(), median });
    for (unsigned int k = 1; k <= n; ++k) {
      // Kept in a named string because reduction_case stores only the pointer, which has to stay
      // valid through the call.
      const std::string args = std::to_string(k) + "," + list;
      expect_reduction({ "kth", args.c_str(), sorted[k - 1] });
    }
  }
  // NaN values neither crash the ordering nor change the count.
  EXPECT_EQ(eval("med(nan,1,2,3,4,5,6,nan,7,8,9)"), 6);
  // With k = 1 the result is the smallest number, 2, so the leading nan does not take the first
  // rank. In the median above, eleven values put the middle at index 5, which holds 6 when both
  // nan rank last; dropping them would give 5.
  EXPECT_EQ(eval("kth(1,nan,3,2,nan,5)"), 2);
}

TEST(ExprReductions, FoldingAndCode) {
  EXPECT_TRUE(opcodes("min(3,1,2)").empty());
  EXPECT_EQ(eval("kth(2,5,1,3)"), 3);
  // A vector argument is flattened, even when it is made of constants.
  parser mp("min([3,1,2])", "test", input());
  // Two instructions are expected, one for building the vector and one for the reduction; the
  // check is fatal because data[1] is read next.
  ASSERT_EQ(mp.main_code.size, 2u);
  EXPECT_EQ(mp.main_code.data[1].height, 6u);  // primitive, result, length, three values
  parser mp2("sum(x,[1,2])", "test", input());
  // The reduction is emitted after the code that builds its vector argument, so it is the last
  // instruction.
  const auto &op = mp2.main_code.data[mp2.main_code.size - 1];
  ASSERT_EQ(op.height, 6u);
  // The length word counts the whole instruction, so it equals the height: three leading words and
  // three value slots.
  EXPECT_EQ(op.data[2], 6u);
  EXPECT_EQ(op.data[3], 30u);  // x first, then the two elements
  EXPECT_EQ(mp2(4, 0, 0, 0), 7);
  EXPECT_EQ(eval("max(x,1)", -3), 1);
  EXPECT_EQ(eval("avg(x,y)", 1, 4), 2.5);
}

TEST(ExprReductions, ElementWise) {
  struct vector_case { const char *text; std::vector<double> expected; };
  // A scalar is repeated for each element: vmax([1,5],3) compares 1 with 3 and 5 with 3. In the
  // last vkth case k varies too: column 5,3,4 with k = 1 gives 3, column 0,1,2 with k = 3 gives 2.
  // Unlike argkth, vargkth does not count k as a position, so the same arguments 2,5,3,4 give 2
  // here and 3 there.
  const vector_case cases[] = {
    { "vmax([1,5],[4,2])", { 4, 5 } }, { "vmax([1,5],3)", { 3, 5 } }, { "vmax(1,2)", { 2 } },
    { "vsum([1,2],[3,4])", { 4, 6 } }, { "vmin(1,[0,2])", { 0, 1 } },
    { "vargmin([1,5],[2,0])", { 0, 1 } }, { "vargmax([1,5],[2,0],[2,9])", { 1, 2 } },
    { "vmed([1,2],[3,4],[5,0])", { 3, 2 } }, { "vmed([1,2],[3,4])", { 2, 3 } },
    { "vprod([1,2],3,[2,2])", { 6, 12 } }, { "vavg([1,2],[2,4])", { 1.5, 3 } },
    { "vvar([1,2],[2,2],[3,2])", { 1, 0 } }, { "vstd([1,5],[3,5])", { std::sqrt(2.0), 0 } },
    { "vminabs([-3,4],[2,-5])", { 2, 4 } }, { "vmaxabs([-3,4],[2,-5])", { -3, -5 } },
    { "vargminabs([-3,4],[2,-5])", { 1, 0 } }, { "vargmaxabs([-3,4],[2,-5])", { 0, 1 } },
    // vkth truncates k and does not count from the end.
    { "vkth(1.9,5,3,4)", { 3 } }, { "vkth(-1,5,3,4)", { 3 } }, { "vkth(2,5,3,4)", { 4 } },
    { "vkth([1,3],[5,0],[3,1],[4,2])", { 3, 2 } },
    { "vargkth(2,5,3,4)", { 2 } }, { "vargkth([1,3],[5,0],[3,1],[4,2])", { 1, 2 } },
  };
  for (const vector_case &c : cases) EXPECT_EQ(eval_vector(c.text), c.expected) << c.text;
  // The first of equal values wins (unlike min()).
  EXPECT_FALSE(std::signbit(eval("vmin(0,x)", -0.0)));
  EXPECT_TRUE(std::signbit(eval("vmin(x,0)", -0.0)));
  // Never folded.
  EXPECT_EQ(opcodes("vsum(1,2)"), std::vector<std::string>({ "mp_vsum" }));
  EXPECT_EQ(eval("vsum(1,2)"), 3);
}

TEST(ExprReductions, ArgumentSelection) {
  struct value_case { const char *text; double expected; double x; };
  // arg counts the index itself as entry 0, and a negative index has the number of entries added:
  // arg(-3,10,20) has three entries, so it selects entry 0 and returns -3, while -4 falls outside
  // and gives 0. arg0 starts at the first value after the index. Fractions are truncated, so 1.9
  // selects entry 1. narg accepts an undefined name and counts the empty argument after a trailing
  // comma.
  const value_case cases[] = {
    { "arg(2,10,20,30)", 20, 0 }, { "arg(-1,10,20,30)", 30, 0 }, { "arg(4,10,20,30)", 0, 0 },
    { "arg(0,10,20,30)", 0, 0 }, { "arg(-3,10,20)", -3, 0 }, { "arg(-4,10,20)", 0, 0 },
    { "arg1(2,10,20,30)", 20, 0 }, { "arg0(0,10,20,30)", 10, 0 }, { "arg0(-1,10,20,30)", 30, 0 },
    { "arg0(3,10,20,30)", 0, 0 }, { "arg(1.9,10,20)", 10, 0 },
    // At run time, the same rule.
    { "arg(x,10,20,30)", 20, 2 }, { "arg(x,10,20,30)", 30, -1 }, { "arg(x,10,20,30)", 0, 4 },
    { "arg(x,10,20,30)", 10, -3 }, { "arg(x,10,20,30)", -4, -4 }, { "arg(x,10,20,30)", 0, -5 }, { "arg0(x,10,20,30)", 10, 0 },
    { "arg0(x,10,20,30)", 30, 2 }, { "arg0(x,10,20,30)", 0, 3 }, { "arg(x,10,20)", 0, 1e20 },
    { "arg(x,10,20)", 0, NAN },
    { "narg()", 0, 0 }, { "narg(a,b,c)", 3, 0 }, { "narg(f(1,2),3)", 2, 0 },
    { "narg(undefined_name)", 1, 0 }, { "narg(a,)", 2, 0 },
  };
  for (const value_case &c : cases) EXPECT_TRUE(same(eval(c.text, c.x), c.expected)) << c.text;
  // A constant index is the argument's own slot: no code of its own.
  EXPECT_TRUE(opcodes("arg(2,10,20,30)").empty());
  EXPECT_EQ(opcodes("a = [x,1]; b = [2,3]; arg(2,a,b)"),
            std::vector<std::string>({ "mp_vector_init", "mp_vector_init" }));
  // narg only counts its arguments; x+1 leaves no instruction behind.
  EXPECT_TRUE(opcodes("narg(x+1,y)").empty());
  // Vectors.
  struct vector_case { const char *text; std::vector<double> expected; double x; };
  // An index that selects no vector gives zeros of the vectors' size. That includes x = 0 for arg,
  // since entry 0 is the scalar index itself. With three entries, x = -2 becomes 1 and selects
  // [1,2].
  const vector_case vectors[] = {
    { "arg(2,[1,2],[3,4])", { 3, 4 }, 0 }, { "arg(5,[1,2],[3,4])", { 0, 0 }, 0 },
    { "arg(x,[1,2],[3,4])", { 3, 4 }, 2 }, { "arg(x,[1,2],[3,4])", { 1, 2 }, -2 },
    { "arg(x,[1,2],[3,4])", { 0, 0 }, 0 }, { "arg(x,[1,2],[3,4])", { 0, 0 }, 3 },
    { "arg0(x,[1,2],[3,4])", { 1, 2 }, 0 },
  };
  for (const vector_case &c : vectors) EXPECT_EQ(eval_vector(c.text, c.x), c.expected) << c.text;
}

TEST(ExprReductions, Norms) {
  struct value_case { const char *text; double expected; };
  // The text after "norm" is the order, and none means 2. Vector arguments are flattened:
  // norm1(1,-2,[3,-4]) is 1 + 2 + 3 + 4 = 10. norm0 counts the values that are not zero, and nan
  // counts as one.
  const value_case cases[] = {
    { "norm(3,4)", 5 }, { "norm([3,4])", 5 }, { "norm2(3,4)", 5 }, { "norm(-2)", 2 },
    { "norm(2,3,6)", 7 }, { "norm1(1,-2,[3,-4])", 10 }, { "norm1(-1,2)", 3 },
    { "norminf(1,-7,[3])", 7 }, { "norminf(-5,3)", 5 }, { "norm0(0,2,[0,5])", 2 },
    { "norm0(0,2,-3)", 2 }, { "norm0(0,nan)", 1 }, { "norm 2(3,4)", 5 },
    { "norm1e1(-3)", 3 }, { "norm12(1,1)", std::pow(2.0, 1.0 / 12) },
    { "norm(0,0)", 0 }, { "norm3(0,0)", 0 },
  };
  for (const value_case &c : cases) EXPECT_EQ(eval(c.text), c.expected) << c.text;
  EXPECT_NEAR(eval("norm3(1,2)"), std::cbrt(9.0), 1e-15);
  // An order given by a constant expression.
  EXPECT_NEAR(eval("const n = 3; normn(3,4)"), std::cbrt(91.0), 1e-13);
  // The square of 1e300 overflows a double, so a plain root of summed squares would give infinity
  // here.
  EXPECT_EQ(eval("norm(x,y)", 1e300, 1e300), 1e300 * std::sqrt(2.0));
  EXPECT_EQ(eval("norm(x,y)", inf, 1), inf);
  EXPECT_TRUE(std::isnan(eval("norm(x,y)", NAN, 1)));
  // One value is its absolute value, except for norm0.
  EXPECT_EQ(opcodes("norm(x)"), std::vector<std::string>({ "mp_abs" }));
  EXPECT_EQ(opcodes("norm([x])"), std::vector<std::string>({ "mp_vector_init", "mp_abs" }));
  EXPECT_EQ(opcodes("norminf(x)"), std::vector<std::string>({ "mp_abs" }));
  // mp_abs would be wrong for order 0: norm0(-2) is 1, not 2.
  EXPECT_EQ(opcodes("norm0(x)"), std::vector<std::string>({ "mp_norm0" }));
  EXPECT_EQ(eval("norm0(x)", 0), 0);
  EXPECT_EQ(eval("norm0(x)", -2), 1);
  // norm3(x,y): [mp_normP, result, 6, 3, x, y].
  parser mp("norm3(x,y)", "test", input());
  ASSERT_EQ(mp.main_code.size, 1u);
  const auto &op = mp.main_code.data[0];
  ASSERT_EQ(op.height, 6u);
  EXPECT_EQ(op.data[2], 6u);
  // This word holds the order itself, not a slot; the slots of x and y follow.
  EXPECT_EQ(op.data[3], 3u);
  EXPECT_EQ(op.data[4], 30u);
  EXPECT_EQ(op.data[5], 31u);
}

TEST(ExprComplex, Functions) {
  struct vector_case { const char *text; std::vector<double> expected; };
  // A scalar is taken as a complex number with imaginary part 0, hence carg(-2) is pi. cabs and
  // carg give one value, the others two. Signs of zero matter: the imaginary part of ccos(0) is
  // -sin(0)*sinh(0), which is -0.
  const vector_case cases[] = {
    { "cabs(3)", { 3 } }, { "cabs(-3)", { 3 } }, { "cabs([3,4])", { 5 } },
    { "cabs([0,0])", { 0 } }, { "carg(-2)", { pi } }, { "carg(2)", { 0 } },
    { "carg([0,1])", { pi / 2 } }, { "cconj(5)", { 5, -0.0 } }, { "cconj([1,2])", { 1, -2 } },
    { "clog([0,0])", { -inf, 0 } }, { "clog([1,0])", { 0, 0 } }, { "clog(-1)", { 0, pi } },
    { "cexp(0)", { 1, 0 } }, { "ccos(0)", { 1, -0.0 } }, { "csin(0)", { 0, 0 } },
    { "ctan(0)", { 0, 0 } }, { "ccosh(0)", { 1, 0 } }, { "csinh(0)", { 0, 0 } },
    { "ctanh(0)", { 0, 0 } },
  };
  for (const vector_case &c : cases) {
    const std::vector<double> got = eval_vector(c.text);
    // Fatal, because the loop below indexes both vectors with the same k.
    ASSERT_EQ(got.size(), c.expected.size()) << c.text;
    for (std::size_t k = 0; k < got.size(); ++k)
      EXPECT_TRUE(same(got[k], c.expected[k])) << c.text << "[" << k << "] = " << got[k];
  }
  EXPECT_TRUE(std::signbit(eval_vector("cconj(5)")[1]));
  // Against the formulas, at a point with both parts non-zero.
  const double a = 0.5, b = -1.25;
  struct formula_case { const char *text; double re, im; };
  // ctan and ctanh use the double-angle forms, whose two parts share one real denominator. clog
  // halves the logarithm of the squared modulus, which spares a square root.
  const formula_case formulas[] = {
    { "cexp([x,y])", std::exp(a) * std::cos(b), std::exp(a) * std::sin(b) },
    { "clog([x,y])", std::log(a * a + b * b) / 2, std::atan2(b, a) },
    { "ccos([x,y])", std::cos(a) * std::cosh(b), -std::sin(a) * std::sinh(b) },
    { "csin([x,y])", std::sin(a) * std::cosh(b), std::cos(a) * std::sinh(b) },
    { "ccosh([x,y])", std::cosh(a) * std::cos(b), std::sinh(a) * std::sin(b) },
    { "csinh([x,y])", std::sinh(a) * std::cos(b), std::cosh(a) * std::sin(b) },
    { "ctan([x,y])", std::sin(2 * a) / (std::cos(2 * a) + std::cosh(2 * b)),
      std::sinh(2 * b) / (std::cos(2 * a) + std::cosh(2 * b)) },
    { "ctanh([x,y])", std::sinh(2 * a) / (std::cosh(2 * a) + std::cos(2 * b)),
      std::sin(2 * b) / (std::cosh(2 * a) + std::cos(2 * b)) },
  };
  for (const formula_case &f : formulas) {
    // a and b are passed as the x and y that the expression texts refer to.
    const std::vector<double> got = eval_vector(f.text, a, b);
    ASSERT_EQ(got.size(), 2u) << f.text;
    EXPECT_NEAR(got[0], f.re, 1e-14) << f.text;
    EXPECT_NEAR(got[1], f.im, 1e-14) << f.text;
  }
  EXPECT_NEAR(eval_vector("cexp([0,pi])")[0], -1, 1e-15);
  EXPECT_EQ(eval("cabs(x)", 1e300, 0), 1e300);
  EXPECT_EQ(eval("cabs([x,x])", 1e300), 1e300 * std::sqrt(2.0));
  // The opposite end of the range: the square of 1e-300 underflows to 0, so a plain root of summed
  // squares would return 0.
  EXPECT_EQ(eval("cabs([x,x])", 1e-300), 1e-300 * std::sqrt(2.0));
  // No folding: cabs(3) is [mp_cabs, r, slot of 3, slot 0].
  parser mp("cabs(3)", "test", input());
  ASSERT_EQ(mp.main_code.size, 1u);
  const auto &op = mp.main_code.data[0];
  EXPECT_EQ(op.data[2], 3u);
  EXPECT_EQ(op.data[3], 0u);
  // carg has no instruction of its own here; it is emitted as the two-argument arctangent.
  EXPECT_EQ(opcodes("carg([x,y])"), std::vector<std::string>({ "mp_vector_init", "mp_atan2" }));
}

struct message_case { const char *text; std::string message; };

TEST(ExprReductions, ArgumentErrors) {
  // The whole text counts, including the two blanks before "Argument" when the message names no
  // position. Norms are reported as 'normP()' whatever suffix was written. For vmax the first
  // vector fixes the size and scalars are accepted beside it; arg and arg0 want all selectable
  // values of the type of the first one. The order in normn must be a constant and positive, so a
  // plain n = 3 is refused as well as const n = -3.
  const message_case cases[] = {
    { "max()", head + "Function 'max()': Missing argument, in expression 'max()'." },
    { "vsum(1,)", head + "Function 'vsum()': Missing argument, in expression 'vsum(1,)'." },
    { "arg(1)", head + "Function 'arg()': Missing argument, in expression 'arg(1)'." },
    { "norm(x,)", head + "Function 'normP()': Missing argument, in expression 'norm(x,)'." },
    { "norm()", head + "Function 'normP()': Missing argument, in expression 'norm()'." },
    { "cabs()", head + "Function 'cabs()': Missing argument, in expression 'cabs()'." },
    { "vmax([1,2],[1,2,3])", head + "Function 'vmax()': Second argument has invalid type 'vector3' "
      "(should be 'scalar' or 'vector2'), in expression 'vmax([1,2],[1,2,3])'." },
    { "vmax(1,[1,2],[1,2,3])", head + "Function 'vmax()': Third argument has invalid type 'vector3' "
      "(should be 'scalar' or 'vector2'), in expression 'vmax(1,[1,2],[1,2,3])'." },
    { "arg(x,[1,2],3)", head + "Function 'arg()': Third argument has invalid type 'scalar' "
      "(should be 'vector2'), in expression 'arg(x,[1,2],3)'." },
    { "arg0(x,1,[1,2])", head + "Function 'arg0()': Third argument has invalid type 'vector2' "
      "(should be 'scalar'), in expression 'arg0(x,1,[1,2])'." },
    { "arg1([1,2],1,2)", head + "Function 'arg1()': First argument has invalid type 'vector2' "
      "(should be 'scalar'), in expression 'arg1([1,2],1,2)'." },
    { "cabs([1,2,3])", head + "Function 'cabs()':  Argument has invalid type 'vector3' "
      "(should be 'scalar' or 'vector2'), in expression 'cabs([1,2,3])'." },
    { "cexp([1,2,3])", head + "Function 'cexp()':  Argument has invalid type 'vector3' "
      "(should be 'scalar' or 'vector2'), in expression 'cexp([1,2,3])'." },
    { "normfoo(x)", head + "Undefined variable 'foo' in expression 'normfoo(x)...'." },
    { "n = 3; normn(x)", head + "Function 'normP()':  Argument (of type 'scalar') is not a "
      "positive integer constant, in expression '...normn(x)'." },
    { "const n = -3; normn(x)", head + "Function 'normP()':  Argument (of type 'scalar') is not "
      "a positive integer constant, in expression '...normn(x)'." },
  };
  for (const message_case &c : cases) EXPECT_EQ(error(c.text), c.message) << c.text;
  // cabs(1,2) compiles "1,2" as one expression.
  EXPECT_THAT(error("cabs(1,2)"), ::testing::HasSubstr("Unrecognized item '1,2'"));
  // kth without values to rank.
  EXPECT_THROW(eval("kth(x)"), kovo_library::KovoInstanceException);
  // The single argument is taken as k, which leaves nothing to rank.
  EXPECT_THROW(eval("vkth(x)"), kovo_library::KovoInstanceException);
}

} // namespace

} // namespace reductions_test
