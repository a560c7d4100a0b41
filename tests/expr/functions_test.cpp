// Scalar functions, tests and random numbers: exact results of each
// function both folded at compile time (constant arguments) and computed at
// run time (the same arguments passed through x, y, z), element-wise forms
// on vectors, default arguments, argument errors, and the seeded sequences
// of u, u() and g checked against the generator computed here.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/expr/expr_helpers.h"

namespace functions_test {

using namespace expr_test;

namespace {

// Builds short expression texts, compiles each with the test parser and compares the value, the
// opcodes or the error message with what the tables or local code expect. Table rows with a name
// and arguments go through expect_call, which checks the call once with constants in the text and
// once with x, y and z, so a function's folded and run-time forms cannot drift apart unnoticed.
// The random tests replay the parser's draws in the generator struct, where the order of draws
// matters because both sides advance a state. The global environment sets the library's exception
// mode before the first test runs.
struct quiet_exceptions : ::testing::Environment {
  void SetUp() override { kovo_library::kovo::exception_mode(0, true); }
};
::testing::Environment *const quiet = ::testing::AddGlobalTestEnvironment(new quiet_exceptions);

// Common start of the expected compile errors. The word test comes from the name the helpers pass
// to the parser, so changing that name there breaks the message comparisons here.
const std::string head = "[vamo_math_parser] Kovo<float>::test(): ";
const double inf = std::numeric_limits<double>::infinity();
const double nan_value = std::numeric_limits<double>::quiet_NaN();

// 17 significant digits are enough for a double to survive the trip through text unchanged, so the
// folded call sees the same argument as the run-time call. NaN and the infinities come out as
// words, which the parser has to read as constants.
std::string number(double v) {
  char buf[64];
  std::snprintf(buf, sizeof(buf), "%.17g", v);
  return buf;
}

// Plain == is too strict for NaN, which never equals itself, and too loose for zeros, since 0.0 ==
// -0.0. Here two NaNs match and zeros must agree in sign, so abs(-0.0) has to give +0 to pass.
bool same(double a, double b) {
  return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

// A call with constant arguments (folded: no code) and the same call with
// its arguments in x, y, z (run-time primitive): both give 'expected'.
struct call_case { const char *name; std::vector<double> args; double expected; };

// Turns one row into two texts. For gcd with { 12, 18 } they are "gcd(12,18)" and "gcd(x,y)", the
// second evaluated at x = 12, y = 18. A row may hold at most three arguments, because slots has
// three names and only a0 to a2 are passed on.
void expect_call(const call_case &c) {
  std::string folded = std::string(c.name) + "(", run = folded;
  static const char *const slots[] = { "x", "y", "z" };
  for (std::size_t k = 0; k < c.args.size(); ++k) {
    folded += (k ? "," : "") + number(c.args[k]);
    run += std::string(k ? "," : "") + slots[k];
  }
  folded += ")";
  run += ")";
  // Slots without an argument get 0. The run-time text does not name them, so the value has no
  // effect on the result.
  const double a0 = c.args.size() > 0 ? c.args[0] : 0, a1 = c.args.size() > 1 ? c.args[1] : 0,
    a2 = c.args.size() > 2 ? c.args[2] : 0;
  parser folded_mp(folded.c_str(), "test", input());
  // An empty main code shows that the value was worked out while compiling. Without this check a
  // call that stopped folding would still give the right number and the first half would merely
  // repeat the second.
  EXPECT_EQ(folded_mp.main_code.size, 0u) << folded << " was not folded";
  const double f = folded_mp(0, 0, 0, 0);
  EXPECT_TRUE(same(f, c.expected)) << folded << " gave " << f << ", expected " << c.expected;
  const double r = eval(run.c_str(), a0, a1, a2);
  EXPECT_TRUE(same(r, c.expected)) << run << " at " << folded << " gave " << r;
}

// Fibonacci numbers by exact integer iteration (F(1) = F(2) = 1).
std::uint64_t fibonacci(int n) {
  // After k steps a is F(k) and b is F(k+1). F(93) still fits in 64 bits; b then holds F(94)
  // wrapped around, which is harmless because only a is returned. For n = 0 this gives 0 while the
  // table expects fibo(0) to be 1, so the loop that uses it starts at 1.
  std::uint64_t a = 0, b = 1;
  for (int k = 0; k < n; ++k) { const std::uint64_t t = a + b; a = b; b = t; }
  return a;
}

TEST(ExprFunctions, IntegerSequencesAndFactorials) {
  // Fractions are truncated first: 10.9 counts as 10 and gives 55, and 2.9 as 2. Negative and NaN
  // arguments give NaN, as does 1e20 for fibo, while fact(171) exceeds the range of a double and
  // gives infinity.
  const call_case cases[] = {
    { "fibo", { 0 }, 1 }, { "fibo", { 1 }, 1 }, { "fibo", { 2 }, 1 }, { "fibo", { 3 }, 2 },
    { "fibo", { 10 }, 55 }, { "fibo", { 11 }, 89 }, { "fibo", { 74 }, 1304969544928657.0 },
    { "fibo", { -1 }, nan_value }, { "fibo", { 10.9 }, 55 }, { "fibo", { nan_value }, nan_value },
    { "fibo", { 1e20 }, nan_value },
    { "fact", { 0 }, 1 }, { "fact", { 1 }, 1 }, { "fact", { 5 }, 120 }, { "fact", { 2.9 }, 2 },
    { "fact", { -1 }, nan_value }, { "fact", { 171 }, inf }, { "fact", { nan_value }, nan_value },
  };
  for (const call_case &c : cases) expect_call(c);
  // Every n up to 93 gives the exact number rounded to a double.
  for (int n = 1; n <= 93; ++n)
    expect_call({ "fibo", { (double)n }, (double)fibonacci(n) });
  // Beyond, the closed form: F(100) is about 3.54224848179262e20.
  EXPECT_NEAR(eval("fibo(100)") / 354224848179261915075.0, 1, 1e-12);
  // 170! is the largest factorial a double can hold. The product is rounded as it grows and the
  // comparison is exact, so multiplying in another order could differ in the last bits and fail.
  double f170 = 1;
  for (int k = 2; k <= 170; ++k) f170 *= k;
  expect_call({ "fact", { 170 }, f170 });
}

TEST(ExprFunctions, GcdXorAndRotations) {
  // This is -2^63, the lowest signed 64-bit integer, and a double holds it exactly. Doubles near
  // it are far more than 1 apart, so lowest + 1 in the table rounds back to lowest, just as the
  // integer result of rol(3,63) does when it becomes a double.
  const double lowest = -9223372036854775808.0;
  // Operands are truncated to integers, so gcd(12.9,18.2) is gcd(12,18). The sign of a gcd is part
  // of the expectation: gcd(-4,6) is 2 but gcd(4,-6) is -2. Rotation counts wrap at 64, so 64
  // leaves 5 alone and 65 acts as 1, giving 10.
  const call_case cases[] = {
    { "gcd", { 12, 18 }, 6 }, { "gcd", { 0, 5 }, 5 }, { "gcd", { 5, 0 }, 5 },
    { "gcd", { -4, 6 }, 2 }, { "gcd", { 4, -6 }, -2 }, { "gcd", { 17, 5 }, 1 },
    { "gcd", { 12.9, 18.2 }, 6 },
    { "xor", { 5, 3 }, 6 }, { "xor", { -1, 1 }, -2 },
    { "rol", { 1, 1 }, 2 }, { "rol", { -2, 1 }, -1 }, { "rol", { 5, 64 }, 5 },
    { "rol", { 5, 0 }, 5 }, { "rol", { 5, 65 }, 10 }, { "rol", { 3, 63 }, lowest + 1 },
    { "ror", { 4, 1 }, 2 }, { "ror", { 1, 1 }, lowest }, { "ror", { 5, 64 }, 5 },
    { "ror", { -2, 1 }, -1 },
  };
  for (const call_case &c : cases) expect_call(c);
  // Without a second argument both rotations move by one bit: 1 becomes 2 and 4 becomes 2.
  EXPECT_EQ(eval("rol(1)"), 2);
  EXPECT_EQ(eval("ror(4)"), 2);
  EXPECT_EQ(eval_vector("rol([1,2,3],2)"), std::vector<double>({ 4, 8, 12 }));
  EXPECT_EQ(eval_vector("xor([1,2],3)"), std::vector<double>({ 2, 1 }));
  EXPECT_EQ(eval_vector("xor(3,[1,2])"), std::vector<double>({ 2, 1 }));
  EXPECT_EQ(eval_vector("xor([1,2],[3,3])"), std::vector<double>({ 2, 1 }));
  // Extreme and invalid operands have defined results and never trap: the
  // lowest integer by -1, NaN and the infinities.
  for (const char *t : { "gcd(x,y)", "xor(x,y)", "rol(x,y)", "ror(x,y)" }) {
    // Dividing the lowest integer by -1 has a quotient of 2^63, which does not fit in a signed
    // 64-bit integer and stops the program on some processors even when only the remainder is
    // wanted. The operands come through x and y, so it is the run-time primitives that are
    // exercised.
    const double pairs[][2] = { { lowest, -1 }, { -1, lowest }, { nan_value, 5 },
                                { inf, -inf }, { 1e300, 3 }, { lowest, lowest } };
    for (const auto &p : pairs) {
      const double v = eval(t, p[0], p[1]);
      EXPECT_FALSE(std::isnan(v)) << t << " at " << p[0] << "," << p[1];
    }
  }
  EXPECT_EQ(eval("gcd(x,y)", lowest, -1), -1);
}

TEST(ExprFunctions, RoundingCuttingAndInterpolation) {
  // Halves round up, so -2.5 gives -2. The second argument is the step: 7.5 with step 5 is 1.5
  // steps and gives 10, while a zero, negative or NaN step returns the value unchanged. The third
  // picks down, nearest or up by its sign. In gauss the second argument is the width, used without
  // its sign, and a zero third argument drops the normalisation: gauss(2,2,0) is exp(-4/8). lerp
  // does not clamp t, so t = 2 gives 1 + 2*2 = 5.
  const call_case cases[] = {
    { "round", { 2.5 }, 3 }, { "round", { -2.5 }, -2 }, { "round", { 2.4 }, 2 },
    { "round", { 7, 5 }, 5 }, { "round", { 7.5, 5 }, 10 }, { "round", { 7.3, 0 }, 7.3 },
    { "round", { 7.3, -1 }, 7.3 }, { "round", { 7.3, nan_value }, 7.3 },
    { "round", { 7.3, 0.5, 1 }, 7.5 }, { "round", { 7.3, 0.5, -1 }, 7 },
    { "round", { 7.3, 0.5, 0 }, 7.5 }, { "round", { 7.2, 0.5, 0 }, 7 },
    { "round", { 2.2, 1, 1 }, 3 }, { "round", { 2.7, 1, -1 }, 2 },
    // Any positive direction rounds up, whatever the step.
    { "round", { 2.5, 1, 2 }, 3 }, { "round", { 7.3, 1, 2 }, 8 }, { "round", { 2.5, 2, 2 }, 4 },
    { "cut", { 5, 0, 3 }, 3 }, { "cut", { -1, 0, 3 }, 0 }, { "cut", { 2, 0, 3 }, 2 },
    { "cut", { 5, 3, 0 }, 0 }, { "cut", { nan_value, 0, 3 }, nan_value },
    { "gauss", { 0, 1, 0 }, 1 }, { "gauss", { 2, 2, 0 }, std::exp(-0.5) },
    { "gauss", { 0, -2, 1 }, 1 / (2 * 2.5066282746310002) },
    { "lerp", { 1, 3, 0.25 }, 1.5 }, { "lerp", { 1, 3, 2 }, 5 },
  };
  for (const call_case &c : cases) expect_call(c);
  EXPECT_EQ(eval("round(x)", 0, 0), 0);
  // With one argument gauss uses width 1 and is normalised, so its value at 0 is 1/sqrt(2*pi).
  // Both the folded and the run-time form are checked, as the defaults are not in the table.
  EXPECT_DOUBLE_EQ(eval("gauss(0)"), 0.3989422804014327);
  EXPECT_DOUBLE_EQ(eval("gauss(x)", 0), 0.3989422804014327);
  EXPECT_EQ(eval("lerp(1,3)"), 2);
  EXPECT_EQ(eval_vector("round([1.4,1.6,-2.5])"), std::vector<double>({ 1, 2, -2 }));
  EXPECT_EQ(eval_vector("cut([-1,5,2],0,3)"), std::vector<double>({ 0, 3, 2 }));
  EXPECT_EQ(eval_vector("gauss([0,0],1,0)"), std::vector<double>({ 1, 1 }));
  // lerp with t = 0 or 1 is its argument's own slot, whatever the types.
  EXPECT_TRUE(opcodes("a = x; b = y; lerp(a,b,0)").size() == 2);
  // A scalar and a vector can be mixed here only because a constant t of 0 or 1 selects one
  // argument without blending. With any other t the types must agree, as the messages in
  // ArgumentErrors show.
  EXPECT_EQ(eval("a = x; b = [y,y]; lerp(a,b,0)", 4, 9), 4);
  EXPECT_EQ(eval_vector("a = x; b = [y,y]; lerp(a,b,1)", 4, 9), std::vector<double>({ 9, 9 }));
  // Two vectors and a variable t: one opcode of its own.
  parser mp("V = [1,2,3]; W = [3,6,9]; lerp(V,W,x)", "test", input());
  EXPECT_EQ(opcodes(mp).back(), "mp_vector_lerp");
  // At t = 0.5 each element is the midpoint of its pair: (1+3)/2, (2+6)/2 and (3+9)/2. The call
  // has to come before result_ptr is read, since the values are computed by it, and they start one
  // slot after the pointer.
  mp(0.5, 0, 0, 0);
  EXPECT_EQ(std::vector<double>(mp.result_ptr + 1, mp.result_ptr + 4),
            std::vector<double>({ 2, 4, 6 }));
}

TEST(ExprFunctions, ElementaryFunctionsAndConversions) {
  // Integers below 2^19 pass through ui2f unchanged; larger ones stand for the bits of a negative
  // float. For 600000 the result is -2*(1 + 600000/2^23) = -2.1430511474609375. In the other
  // direction f2ui(-1) gives the low 30 bits of the float -1, which is 1065353216. Non-negative
  // values are truncated and wrap at 2^32: 1e10 - 2*2^32 = 1410065408.
  const call_case cases[] = {
    { "abs", { -3 }, 3 }, { "abs", { -0.0 }, 0 }, { "sqr", { -3 }, 9 }, { "sqrt", { 4 }, 2 },
    { "cbrt", { -8 }, -2 }, { "exp", { 0 }, 1 }, { "log", { 1 }, 0 }, { "log2", { 8 }, 3 },
    { "log10", { 1000 }, 3 }, { "cos", { 0 }, 1 }, { "sin", { 0 }, 0 }, { "tan", { 0 }, 0 },
    { "acos", { 1 }, 0 }, { "asin", { 0 }, 0 }, { "atan", { 0 }, 0 }, { "cosh", { 0 }, 1 },
    { "sinh", { 0 }, 0 }, { "tanh", { 0 }, 0 }, { "acosh", { 1 }, 0 }, { "asinh", { 0 }, 0 },
    { "atanh", { 0 }, 0 }, { "sqrt", { -1 }, nan_value }, { "log", { 0 }, -inf },
    { "sign", { 0 }, 0 }, { "sign", { -0.0 }, 0 }, { "sign", { nan_value }, 0 },
    { "sign", { -2 }, -1 }, { "sign", { 0.1 }, 1 }, { "sinc", { 0 }, 1 },
    { "int", { -2.7 }, -2 }, { "int", { 2.7 }, 2 }, { "int", { 1e300 }, 1e300 },
    { "floor", { -2.5 }, -3 }, { "ceil", { -2.5 }, -2 },
    { "bool", { nan_value }, 1 }, { "bool", { 0 }, 0 }, { "bool", { -3 }, 1 },
    { "f2ui", { -1 }, 1065353216 }, { "f2ui", { 3.7 }, 3 }, { "f2ui", { -0.0 }, 0 },
    { "f2ui", { 1e10 }, 1410065408 }, { "f2ui", { 1e300 }, 0 }, { "f2ui", { -1e300 }, 1065353216 },
    { "ui2f", { 100 }, 100 }, { "ui2f", { 1065353216 }, -inf },
    { "ui2f", { 600000 }, -2.1430511474609375 }, { "ui2f", { 524287 }, 524287 },
    { "atan2", { 0, -1 }, std::acos(-1.0) }, { "atan2", { 1, 0 }, std::acos(0.0) },
  };
  for (const call_case &c : cases) expect_call(c);
  EXPECT_DOUBLE_EQ(eval("sinc(x)", 2), std::sin(2.0) / 2);
  // 524288 is 2^19, the first integer that no longer comes back as itself; the table covers
  // 524287, the last one that does.
  EXPECT_LT(eval("ui2f(524288)"), 0);
  // f2ui(ui2f(n)) gives n back.
  for (const double n : { 0.0, 1.0, 524287.0, 524288.0, 1000000.0, 1065353216.0, 1073741823.0 })
    EXPECT_EQ(eval("f2ui(ui2f(x))", n), n) << n;
  // Element-wise on a vector variable.
  EXPECT_EQ(eval_vector("v = [-1,2,-3]; abs(v)"), std::vector<double>({ 1, 2, 3 }));
  // A scalar in either position is paired with each element of the vector in the other, so both
  // orders are checked.
  EXPECT_EQ(eval_vector("atan2(0,[1,2,3])"), std::vector<double>({ 0, 0, 0 }));
  EXPECT_EQ(eval_vector("atan2([0,0],-1)"),
            std::vector<double>({ std::acos(-1.0), std::acos(-1.0) }));
  // Long vectors go through one map opcode.
  parser mp("v = [-1,-2,-3,-4,-5,-6,-7,-8,-9,-10,-11,-12,-13,-14,-15,-16,-17,-18,-19,-20,"
            "-21,-22,-23,-24,-25,-26]; abs(v)", "test", input());
  // The opcode name matters as much as the values: 26 separate scalar opcodes would give the same
  // result. Index 26 below is the last element because the elements start at index 1.
  EXPECT_EQ(opcodes(mp).back(), "mp_map1_v");
  mp(0, 0, 0, 0);
  EXPECT_EQ(mp.result_ptr[26], 26);
  // Constant calls emit no code.
  EXPECT_TRUE(opcodes("abs(-3) + sqrt(4) + cos(0)").empty());
}

TEST(ExprFunctions, Tests) {
  // An infinity counts as an integer, NaN does not. The bounds of inrange may come in either
  // order, so 5 lies within 10 and 0, and a NaN value or bound makes the test false.
  const call_case cases[] = {
    { "isnan", { nan_value }, 1 }, { "isnan", { 1 }, 0 }, { "isinf", { -inf }, 1 },
    { "isinf", { nan_value }, 0 }, { "isinf", { 1e308 }, 0 }, { "isint", { inf }, 1 },
    { "isint", { nan_value }, 0 }, { "isint", { 2.5 }, 0 }, { "isint", { -3 }, 1 },
    { "isbool", { 1 }, 1 }, { "isbool", { 0 }, 1 }, { "isbool", { 2 }, 0 },
    { "isbool", { nan_value }, 0 },
    { "inrange", { 5, 0, 10 }, 1 }, { "inrange", { 10, 0, 10 }, 1 },
    { "inrange", { 5, 10, 0 }, 1 }, { "inrange", { 11, 0, 10 }, 0 },
    { "inrange", { nan_value, 0, 1 }, 0 }, { "inrange", { 0.5, nan_value, 1 }, 0 },
  };
  for (const call_case &c : cases) expect_call(c);
  struct text_case { const char *text; double expected; };
  // The fourth and fifth arguments of inrange say whether each bound is included; a lone fourth
  // also governs the upper end, so inrange(10,0,10,0) is 0. Each flag stays with the bound it was
  // written for even when the bounds are reversed: in inrange(10,10,0,1,0) the 1 belongs to 10.
  // isnum judges the text, not the value: a plain number passes, also after a blank, but 1+1 and
  // (3.5) do not.
  const text_case texts[] = {
    { "isnan()", 0 }, { "isinf()", 0 }, { "isint()", 0 }, { "isbool()", 0 }, { "isnum()", 0 },
    { "isint(undefined_name)", 0 }, { "isbool(undefined_name)", 0 }, { "isint( )", 0 },
    { "isnum(3.5)", 1 }, { "isnum( 1e3)", 1 }, { "isnum(3.5 )", 0 }, { "isnum((3.5))", 0 },
    { "isnum(1+1)", 0 }, { "isnum(x)", 0 },
    { "inrange(10,0,10,0)", 0 }, { "inrange(0,0,10,0,1)", 0 }, { "inrange(10,0,10,0,1)", 1 },
    { "inrange(10,10,0,1,0)", 1 }, { "inrange(0,10,0,1,0)", 0 }, { "inrange(3,5,1,1,1)", 1 },
    { "inrange(5,1,5,1,0)", 0 }, { "inrange(1,1,5,0,1)", 0 },
    { "inrange(x,0,10,0,1)", 0 }, { "inrange(10,x,y,0,1)", 1 },
  };
  for (const text_case &t : texts) EXPECT_EQ(eval(t.text, 0, 10), t.expected) << t.text;
  for (const char *t : { "isnan(nan)", "isinf(-inf)", "isnum(2)", "inrange(1,0,2)" })
    EXPECT_TRUE(opcodes(t).empty()) << t;
  EXPECT_EQ(eval_vector("isnan([1,nan,3])"), std::vector<double>({ 0, 1, 0 }));
  EXPECT_EQ(eval_vector("v = [0,5,10]; inrange(v,0,10,0,1)"), std::vector<double>({ 0, 1, 1 }));
  EXPECT_EQ(eval_vector("inrange(0.5,[0,1,2],[1,2,3])"), std::vector<double>({ 1, 0, 0 }));
  // With x = 1 the first interval is 0 to 1 without its upper end and the second 1 to 2 with its
  // lower end, so only the second contains it.
  EXPECT_EQ(eval_vector("inrange(x,[0,1],[1,2],1,0)", 1), std::vector<double>({ 0, 1 }));
  // isnan() lets the error of its argument through.
  EXPECT_EQ(error("isnan(undefined_name)"),
            head + "Undefined variable 'undefined_name' in expression 'isnan(undefined_name)...'.");
}

// The generator of the parsers: state*1103515245 + 12345 modulo 2^64; a
// draw is the low 32 bits of the new state.
struct generator {
  std::uint64_t state;
  double next() {
    // Unsigned arithmetic wraps modulo 2^64 by itself. The full state is kept for the next step,
    // though the draw is only its low half.
    state = state * 1103515245ULL + 12345ULL;
    return (double)(std::uint32_t)state;
  }
  // The factor is 1/(2^32 - 1), so the largest draw reaches b and both ends are possible. The
  // operations are grouped to match the parser's rounding, because the tests compare for equality.
  double uniform(double a, double b) { return ((b - a) * 2.3283064370807974e-10) * next() + a; }
  // Polar method: a point is drawn in the square from -1 to 1 and thrown away unless it lies
  // inside the unit circle and off its centre, where the logarithm would fail. Each attempt costs
  // two draws, and only x2 is turned into a result, so the number of rejections decides where the
  // state stands afterwards.
  double gaussian() {
    double x2, w;
    do {
      const double x1 = next() * 4.656612874161595e-10 - 1;
      x2 = next() * 4.656612874161595e-10 - 1;
      w = x1 * x1 + x2 * x2;
    } while (w <= 0 || w >= 1);
    return std::sqrt((std::log(w) * -2) / w) * x2;
  }
};

TEST(ExprRandom, SeededSequences) {
  // Seed 0: the first draw is U1 * 12345.
  EXPECT_EQ(eval("srand(0); u"), 2.3283064370807974e-10 * 12345);
  generator g = { 42 };
  // The initialisers run from left to right, matching the order in which the vector's elements
  // draw. Swapping them would assign the draws to the wrong elements.
  const double a = g.uniform(0, 1), b = g.uniform(0, 1), c = g.uniform(5, 7);
  EXPECT_EQ(eval_vector("srand(42); [u, u(), u(5,7)]"), std::vector<double>({ a, b, c }));
  g = { 7 };
  const double s = g.uniform(0, 1);
  // Two mentions of u must be two draws; reusing the first one would give 2*s instead.
  EXPECT_EQ(eval("srand(7); u + u"), s + g.uniform(0, 1));
  g = { 1 };
  std::vector<double> gauss;
  for (int k = 0; k < 5; ++k) gauss.push_back(g.gaussian());
  // Five values in a row also check that rejected points use up the same number of draws on both
  // sides, since one draw too many would shift the values after it.
  EXPECT_EQ(eval_vector("srand(1); [g, g, g, g, g]"), gauss);
  // A negative seed is its two's complement; a fractional one is truncated.
  g = { (std::uint64_t)0 - 5 };
  EXPECT_EQ(eval("srand(-5.7); u(10)"), g.uniform(0, 10));
  // Element-wise bounds: one draw per element.
  g = { 3 };
  // Bounds are paired by position: the first element lies between 1 and 3, the second between 2
  // and 5.
  const double d0 = g.uniform(1, 3), d1 = g.uniform(2, 5);
  EXPECT_EQ(eval_vector("srand(3); u([1,2],[3,5])"), std::vector<double>({ d0, d1 }));
  // Two parsers of the same seeded expression draw the same values.
  EXPECT_EQ(eval("srand(9); u*1000 + g"), eval("srand(9); u*1000 + g"));
  // Extreme seeds are accepted.
  for (const char *t : { "srand(nan); u", "srand(inf); u", "srand(-1e300); u", "srand(1e300); u" }) {
    const double v = eval(t);
    EXPECT_TRUE(v >= 0 && v <= 1) << t;
  }
}

TEST(ExprRandom, DrawsAndNames) {
  // A parser takes its state from the library's: reseeding it replays.
  kovo_library::kovo::srand(1234);
  // The parser is built inside eval_vector, after the reseeding. One built earlier would already
  // hold its own state and would not replay.
  const std::vector<double> first = eval_vector("[u, u, g]");
  kovo_library::kovo::srand(1234);
  EXPECT_EQ(eval_vector("[u, u, g]"), first);
  EXPECT_NE(first[0], first[1]);
  // Bounds.
  parser mp("[u(5), u(-2,-1), u, g]", "test", input());
  // One parser is called repeatedly, so its state moves on from call to call and the bounds are
  // tested on many draws. A single argument of u is the upper bound with 0 as the lower one.
  for (int k = 0; k < 2000; ++k) {
    mp(0, 0, 0, 0);
    const double *v = mp.result_ptr + 1;
    ASSERT_TRUE(v[0] >= 0 && v[0] <= 5);
    ASSERT_TRUE(v[1] >= -2 && v[1] <= -1);
    ASSERT_TRUE(v[2] >= 0 && v[2] <= 1);
    ASSERT_TRUE(std::isfinite(v[3]));
  }
  // A user variable u replaces the draw; u() still draws.
  EXPECT_EQ(eval("u = 3; u"), 3);
  EXPECT_EQ(eval("g = 3; g*2"), 6);
  // Here u() is a draw between 0 and 1 and the bare u is the variable, so the sum lies between 3
  // and 4.
  const double d = eval("u = 3; u() + u");
  EXPECT_TRUE(d >= 3 && d <= 4);
  // Code: u + u is two draws; srand() one opcode without argument.
  EXPECT_EQ(opcodes("u + u"), std::vector<std::string>({ "mp_u", "mp_u", "mp_add" }));
  EXPECT_EQ(opcodes("srand()"), std::vector<std::string>({ "mp_srand0" }));
  // Reseeding without an argument has no value to return and gives NaN.
  EXPECT_TRUE(std::isnan(eval("srand()")));
  // The bounds are constants, yet the call must still emit its opcode: folding it would freeze one
  // draw into the expression.
  EXPECT_EQ(opcodes("u(1,2)"), std::vector<std::string>({ "mp_u" }));
}

struct message_case { const char *text; std::string message; };

TEST(ExprFunctions, ArgumentErrors) {
  // Messages are compared whole, so wording, type names and the quoted expression are all fixed
  // here. A blank between the parentheses counts as an empty argument: u() draws, but u( ) is
  // refused. In the element-wise functions the first vector sets the size later ones must have,
  // which is why atan2([1,2],[3,4,5]) asks for a scalar or a vector2. After a semicolon only the
  // current statement is quoted, led by dots.
  const message_case cases[] = {
    { "atan2(1)", head + "Function 'atan2()': Missing argument, in expression 'atan2(1)'." },
    { "abs()", head + "Function 'abs()': Missing argument, in expression 'abs()'." },
    { "cut(x,0)", head + "Function 'cut()': Missing argument, in expression 'cut(x,0)'." },
    { "gcd(4)", head + "Function 'gcd()': Missing argument, in expression 'gcd(4)'." },
    { "inrange(1,2)", head + "Function 'inrange()': Missing argument, in expression 'inrange(1,2)'." },
    { "u( )", head + "Function 'u()': Missing argument, in expression 'u( )'." },
    { "srand( )", head + "Function 'srand()': Missing argument, in expression 'srand( )'." },
    { "isnan( )", head + "Function 'isnan()': Missing argument, in expression 'isnan( )'." },
    { "gcd([1,2],3)", head + "Function 'gcd()': First argument has invalid type 'vector2' "
      "(should be 'scalar'), in expression 'gcd([1,2],3)'." },
    { "gcd(3,[1,2])", head + "Function 'gcd()': Second argument has invalid type 'vector2' "
      "(should be 'scalar'), in expression 'gcd(3,[1,2])'." },
    { "atan2([1,2],[3,4,5])", head + "Function 'atan2()': Second argument has invalid type "
      "'vector3' (should be 'scalar' or 'vector2'), in expression 'atan2([1,2],[3,4,5])'." },
    { "rol(1,[1,2])", head + "Function 'rol()': Second argument has invalid type 'vector2' "
      "(should be 'scalar'), in expression 'rol(1,[1,2])'." },
    { "round(1,1,[1,2])", head + "Function 'round()': Third argument has invalid type 'vector2' "
      "(should be 'scalar'), in expression 'round(1,1,[1,2])'." },
    { "V = [1,2]; lerp(V,2,0.5)", head + "Function 'lerp()': Second argument has invalid type "
      "'scalar' (should be 'vector2'), in expression '...lerp(V,2,0.5)'." },
    { "lerp(1,2,[1,2])", head + "Function 'lerp()': Third argument has invalid type 'vector2' "
      "(should be 'scalar'), in expression 'lerp(1,2,[1,2])'." },
    { "lerp(1,[1,2],x)", head + "Function 'lerp()': Second argument has invalid type 'vector2' "
      "(should be 'scalar'), in expression 'lerp(1,[1,2],x)'." },
    { "u([1,2],[3,4,5])", head + "Function 'u()': Second argument has invalid type 'vector3' "
      "(should be 'scalar' or 'vector2'), in expression 'u([1,2],[3,4,5])'." },
    { "srand([1,2])", head + "Function 'srand()': First argument has invalid type 'vector2' "
      "(should be 'scalar'), in expression 'srand([1,2])'." },
    { "inrange(x,[0,1],[1,2,3])", head + "Function 'inrange()': Third argument has invalid type "
      "'vector3' (should be 'scalar' or 'vector2'), in expression 'inrange(x,[0,1],[1,2,3])'." },
    { "inrange([1,2,3],[0,1],1)", head + "Function 'inrange()': Second argument has invalid type "
      "'vector2' (should be 'scalar' or 'vector3'), in expression 'inrange([1,2,3],[0,1],1)'." },
    { "inrange(1,0,2,[1,1])", head + "Function 'inrange()': Fourth argument has invalid type "
      "'vector2' (should be 'scalar'), in expression 'inrange(1,0,2,[1,1])'." },
  };
  for (const message_case &c : cases) EXPECT_EQ(error(c.text), c.message) << c.text;
  // The last argument takes the rest of the text: "2,3" is one expression.
  EXPECT_THAT(error("atan2(1,2,3)"), ::testing::HasSubstr("Unrecognized item '2,3'"));
  // Commas inside brackets do not end an argument, so the vector arrives whole and the scalar 1 is
  // applied to its three elements.
  EXPECT_EQ(eval_vector("atan2(1,[3,4,5])").size(), 3u);
}

// Names that are not built-in stay unrecognised at compile time.
TEST(ExprFunctions, UnknownNamesStayUnrecognised) {
  // An unknown name followed by parentheses is reported as a function call, unlike the bare
  // undefined_name above, which is reported as a variable.
  EXPECT_EQ(error("dott(1)"), head + "Unrecognized function call 'dott(1)' in expression 'dott(1)'.");
  EXPECT_EQ(error("sizes(1)"), head + "Unrecognized function call 'sizes(1)' in expression 'sizes(1)'.");
}

} // namespace

} // namespace functions_test
