// The expression functions' name table and the primitives their calls
// compile to. The name table of the math family holds no name twice (a
// call finds its handler by its exact name, so the order of the rows is
// free), every row of the list of scalar functions (expr/functions.h) with
// the handler of its rule, and the names listed in the table itself with
// theirs. Each scalar function and operator is compiled on values that do
// not fold (x, y, z) and must run its own primitive; every row is compiled
// with each count of arguments it takes and must run the row's primitive.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "expr/functions.h"
#include "tests/expr/expr_helpers.h"

namespace function_rows_test {

using namespace expr_test;

namespace {

typedef parser P;

struct call_case { const char *text; const char *primitive; };

// Each call or operator on values that do not fold, and the primitive of
// its last opcode.
const call_case calls[] = {
  { "abs(x)", "mp_abs" }, { "sqr(x)", "mp_sqr" }, { "sqrt(x)", "mp_sqrt" },
  { "cbrt(x)", "mp_cbrt" }, { "exp(x)", "mp_exp" }, { "log(x)", "mp_log" },
  { "log2(x)", "mp_log2" }, { "log10(x)", "mp_log10" }, { "sin(x)", "mp_sin" },
  { "cos(x)", "mp_cos" }, { "tan(x)", "mp_tan" }, { "asin(x)", "mp_asin" },
  { "acos(x)", "mp_acos" }, { "atan(x)", "mp_atan" }, { "sinh(x)", "mp_sinh" },
  { "cosh(x)", "mp_cosh" }, { "tanh(x)", "mp_tanh" }, { "asinh(x)", "mp_asinh" },
  { "acosh(x)", "mp_acosh" }, { "atanh(x)", "mp_atanh" }, { "sinc(x)", "mp_sinc" },
  { "sign(x)", "mp_sign" }, { "int(x)", "mp_int" }, { "floor(x)", "mp_floor" },
  { "ceil(x)", "mp_ceil" }, { "bool(x)", "mp_bool" }, { "fact(x)", "mp_fact" },
  { "fibo(x)", "mp_fibo" }, { "f2ui(x)", "mp_f2ui" }, { "ui2f(x)", "mp_ui2f" },
  { "atan2(x,y)", "mp_atan2" }, { "xor(x,y)", "mp_xor" }, { "gcd(x,y)", "mp_gcd" },
  { "rol(x)", "mp_rol" }, { "ror(x,y)", "mp_ror" }, { "round(x)", "mp_round" },
  { "round(x,y,z)", "mp_round" }, { "cut(x,y,z)", "mp_cut" }, { "gauss(x)", "mp_gauss" },
  { "gauss(x,y,z)", "mp_gauss" }, { "lerp(x,y)", "mp_lerp" }, { "lerp(x,y,z)", "mp_lerp" },
  { "isnan(x)", "mp_isnan" }, { "isinf(x)", "mp_isinf" }, { "isint(x)", "mp_isint" },
  { "isbool(x)", "mp_isbool" }, { "inrange(x,y,z)", "mp_inrange" },
  { "inrange(x,y,z,0,1)", "mp_inrange" }, { "u(x)", "mp_u" }, { "u(x,y)", "mp_u" },
  { "srand(x)", "mp_srand" }, { "srand()", "mp_srand0" },
  { "x+y", "mp_add" }, { "x-y", "mp_sub" }, { "x*y", "mp_mul" }, { "x/y", "mp_div" },
  { "x%y", "mp_modulo" }, { "x^y", "mp_pow" }, { "x==y", "mp_eq" }, { "x!=y", "mp_neq" },
  { "x<y", "mp_lt" }, { "x>y", "mp_gt" }, { "x<=y", "mp_lte" }, { "x>=y", "mp_gte" },
  { "x&y", "mp_bitwise_and" }, { "x|y", "mp_bitwise_or" },
  { "x<<y", "mp_bitwise_left_shift" }, { "x>>y", "mp_bitwise_right_shift" },
  { "-x", "mp_minus" }, { "!x", "mp_logical_not" }, { "~x", "mp_bitwise_not" },
  { "x*y+z", "mp_mul_add" }, { "x*y-z", "mp_mul_sub" }, { "z-x*y", "mp_sub_mul" },
  { "x*y*z", "mp_mul3" }, { "x^2", "mp_sqr" }, { "x^3", "mp_pow3" }, { "x^4", "mp_pow4" },
  { "x^0.5", "mp_sqrt" }, { "x^0.25", "mp_pow0_25" }, { "x+1", "mp_increment" },
  { "x-1", "mp_decrement" },
};

TEST(FunctionRows, CallsCompileToTheirPrimitive) {
  for (const call_case &c : calls) {
    const std::vector<std::string> ops = opcodes(c.text);
    ASSERT_FALSE(ops.empty()) << c.text;
    EXPECT_EQ(ops.back(), c.primitive) << c.text;
  }
}

// A row of expr/functions.h, as the test reads it.
struct function_row {
  const char *name;
  unsigned int min_args, max_args;
  P::function_fn handler;
  P::mp_func primitive;
  const char *primitive_name;
};

const function_row rows[] = {
#define KOVO_TEST_ROW(name, min_args, max_args, rule, primitive) \
  { #name, min_args, max_args, &P::function_##rule, &kovo_library::primitive<float>, #primitive },
  KOVO_EXPR_SCALAR_FUNCTIONS(KOVO_TEST_ROW)
#undef KOVO_TEST_ROW
};

TEST(FunctionRows, MathTableNamesAreUniqueAndKeepTheirHandlers) {
  // A call finds its handler by its exact name: no name twice.
  std::size_t count = 0;
  for (const P::function_entry *f = P::math_functions(); f->name; ++f) {
    ++count;
    EXPECT_NE(f->handler, nullptr) << f->name;
    for (const P::function_entry *g = P::math_functions(); g != f; ++g)
      EXPECT_STRNE(g->name, f->name) << "the name is in the table twice";
  }
  EXPECT_GE(count, sizeof(rows) / sizeof(rows[0]));
  // The names listed in the table itself rather than in the rows, one of
  // each kind.
  const struct {
    const char *name;
    P::function_fn handler;
  } listed[] = {
    { "isnum", &P::function_isnum },  { "ref", &P::function_ref },       { "unref", &P::function_unref },
    { "max", &P::function_reduce },   { "vmax", &P::function_vreduce },  { "arg", &P::function_arg },
    { "narg", &P::function_narg },    { "cabs", &P::function_complex },
  };
  for (const auto &l : listed) {
    const P::function_entry *found = nullptr;
    for (const P::function_entry *f = P::math_functions(); f->name; ++f)
      if (!std::strcmp(f->name, l.name)) found = f;
    ASSERT_NE(found, nullptr) << l.name;
    EXPECT_TRUE(found->handler == l.handler) << l.name;
  }
}

TEST(FunctionRows, EveryRowIsInTheNameTableWithItsRule) {
  for (const function_row &row : rows) {
    const P::function_entry *found = nullptr;
    for (const P::function_entry *f = P::math_functions(); f->name; ++f)
      if (!std::strcmp(f->name, row.name)) found = f;
    ASSERT_NE(found, nullptr) << row.name;
    EXPECT_TRUE(found->handler == row.handler) << row.name;
  }
}

TEST(FunctionRows, EveryRowCompilesToItsPrimitive) {
  static const char *const arguments[] = { "x", "y", "z", "x+1", "y+1" };
  for (const function_row &row : rows) {
    ASSERT_LE(row.min_args, row.max_args) << row.name;
    ASSERT_LE(row.max_args, 5U) << row.name;
    for (unsigned int n = row.min_args ? row.min_args : 1; n <= row.max_args; ++n) {
      std::string call = std::string(row.name) + "(";
      for (unsigned int k = 0; k < n; ++k) call += std::string(k ? "," : "") + arguments[k];
      call += ")";
      P mp(call.c_str(), "test", input());
      ASSERT_GT(mp.main_code.size, 0U) << call;
      const kovo_library::kovo_uint64 last = mp.main_code.data[mp.main_code.size - 1].data[0];
      EXPECT_EQ(last, P::word(row.primitive)) << call;
      EXPECT_EQ(kovo_library::kovo::mp_primitive_name<float>(last), std::string(row.primitive_name))
        << call;
    }
  }
}

// A call with fewer arguments than its row's minimum is refused.
TEST(FunctionRows, MissingArgumentsAreRefused) {
  for (const function_row &row : rows) {
    if (row.min_args < 2) continue;
    std::string call = std::string(row.name) + "(x";
    for (unsigned int k = 2; k < row.min_args; ++k) call += ",x";
    call += ")";
    EXPECT_NE(error(call.c_str()), "") << call;
  }
}

} // namespace

} // namespace function_rows_test
