// User macros: argument substitution in parentheses and raw with '#',
// whole-word replacement, overloading by argument count and its messages,
// definition errors, recursion stopped by the depth limit, errors inside a
// body, and a parser left intact when such an error is caught.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/expr/expr_helpers.h"

namespace macros_test {

using namespace expr_test;

namespace {

struct quiet_exceptions : ::testing::Environment {
  void SetUp() override { kovo_library::kovo::exception_mode(0, true); }
};
::testing::Environment *const quiet = ::testing::AddGlobalTestEnvironment(new quiet_exceptions);

const std::string head = "[vamo_math_parser] Kovo<float>::test(): ";

struct value_case { const char *text; double expected; double x; };

TEST(ExprMacros, Expansion) {
  const value_case cases[] = {
    { "f(x) = x*2; f(1+2)", 6, 0 },           // (1+2)*2
    { "g(x) = #x*2; g(1+2)", 5, 0 },          // 1+2*2
    { "g(x) = x#*2; g(1+2)", 5, 0 },
    { "g(x) = #x#*2; g(1+2)", 5, 0 },
    { "f(a,b) = a-b; f(5,3)", 2, 0 },
    { "f(a,b) = a-b; f(b,a) = b*a; f(5,3)", 15, 0 },  // newest definition first
    { "seven() = 7; seven()", 7, 0 },
    { "seven() = 7; seven( )", 7, 0 },
    { "f(x) = x; f(x) + 1", 6, 5 },           // the argument text is the caller's x
    // Only whole words are arguments: ax stays a name of its own.
    { "f(x) = ax + x; ax = 10; f(1)", 11, 0 },
    { "f(x) = x_1 + x; x_1 = 10; f(1)", 11, 0 },
    // Overloading by the number of arguments.
    { "m(x) = 1; m(x,y) = 2; m(x,y,z) = 3; m(0)*100 + m(0,0)*10 + m(0,0,0)", 123, 0 },
    // Commas inside brackets stay in one argument; leading blanks are dropped.
    { "f(a,b) = a*b; f(max(1,2),  4)", 8, 0 },
    // A built-in name may be defined, but the built-in function is called.
    { "max(x) = -x; max(3)", 3, 0 },
    // Nested and recursive use of other macros.
    { "sq(x) = x*x; quad(x) = sq(sq(x)); quad(x)", 81, 3 },
    // Variables created in a body belong to the whole expression.
    { "set(v) = (k = v); set(4); k*2", 8, 0 },
    // 24 arguments.
    { "f(a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,t,u,v,w,y) = a+y; "
      "f(1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,2)", 3, 0 },
  };
  for (const value_case &c : cases) EXPECT_EQ(eval(c.text, c.x), c.expected) << c.text;
  // A definition emits no code of its own.
  EXPECT_TRUE(opcodes("f(x) = x*2").empty());
  EXPECT_EQ(opcodes("f(x) = x*2; f(x)"), std::vector<std::string>({ "mp_mul" }));
  // Each call compiles its own copy of the body.
  EXPECT_EQ(opcodes("f(v) = v*2; f(x) + f(y)"),
            std::vector<std::string>({ "mp_mul", "mp_mul_add" }));
}

struct message_case { const char *text; std::string message; };

TEST(ExprMacros, Messages) {
  const std::string args25 = "f(a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r,s,t,u,v,w,y,z) = 1";
  const message_case cases[] = {
    { "f(a,b) = a-b; f(5)",
      head + "Function 'f()': Number of specified arguments (1) does not match macro declaration "
      "(defined for 2 arguments), in expression '...f(5)'." },
    { "f(a) = a; f(5,6)",
      head + "Function 'f()': Number of specified arguments (2) does not match macro declaration "
      "(defined for 1 argument), in expression '...f(5,6)'." },
    { "m(x) = 1; m(x,y) = 2; m(x,y,z) = 3; m()",
      head + "Function 'm()': Number of specified arguments (0) does not match macro declaration "
      "(defined for 1,2 or 3 arguments), in expression '...m()'." },
    // Redefinitions with equal counts are listed as often as they occur.
    { "m(x,y) = 1; m(x) = 2; m(x,y) = 3; m()",
      head + "Function 'm()': Number of specified arguments (0) does not match macro declaration "
      "(defined for 1,2 or 2 arguments), in expression '...m()'." },
    { "f(x,) = 1",
      head + "Operator '=': Empty name specified for argument 2 when defining macro 'f()', "
      "in expression 'f(x,) = 1'." },
    { "f(2x) = 1",
      head + "Operator '=': Invalid name specified for argument 1 when defining macro 'f()', "
      "in expression 'f(2x) = 1'." },
    { "f(x-y) = 1",
      head + "Operator '=': Invalid name specified for argument 1 when defining macro 'f()', "
      "in expression 'f(x-y) = 1'." },
    { "f(x y) = 1",
      head + "Operator '=': Empty name specified for argument 1 when defining macro 'f()', "
      "in expression 'f(x y) = 1'." },
    { args25.c_str(),
      head + "Operator '=': Too much specified arguments (>24) in macro definition 'f()', "
      "in expression '" + args25 + "'." },
    // A call compiled before the definition is no macro call.
    { "f(1); f(x) = x", head + "Unrecognized function call 'f(1)' in expression 'f(1); f(x) = x...'." },
    // An error inside a body names the macro and shows the substituted body.
    { "f(x) = x + foo; f(1)",
      head + "When substituting function 'f()': Undefined variable 'foo' in expression '(1) + foo'." },
  };
  for (const message_case &c : cases) EXPECT_EQ(error(c.text), c.message) << c.text;
}

TEST(ExprMacros, EndlessRecursionStopsAtTheDepthLimit) {
  EXPECT_THAT(error("r(n) = r(n-1); r(3)"),
              ::testing::AllOf(::testing::StartsWith(head + "When substituting function 'r()': "
                                                     "Call stack overflow (infinite recursion?)"),
                               ::testing::HasSubstr(", in expression '")));
  // Mutual recursion too.
  EXPECT_THAT(error("a(n) = b(n); b(n) = a(n); a(1)"),
              ::testing::HasSubstr("Call stack overflow (infinite recursion?)"));
}

TEST(ExprMacros, CaughtErrorsLeaveTheTextIntact) {
  // isint() drops the error of the body; everything after it compiles from
  // the caller's own text again.
  const value_case cases[] = {
    { "f(x) = x + foo; isint(f(1)) + 5", 5, 0 },
    { "f(x) = x + foo; a = isint(f(1)); b = x*2; a + b", 6, 3 },
    { "f(x) = x + foo; isbool(f(1)) ? 1 : 2", 2, 0 },
    { "r(n) = r(n-1); isint(r(3)) + 7", 7, 0 },
  };
  for (const value_case &c : cases) EXPECT_EQ(eval(c.text, c.x), c.expected) << c.text;
  // After a caught error in a nested expansion, an unguarded call of the
  // same macro fails with the innermost macro named.
  EXPECT_EQ(error("f(x) = g(x); g(y) = y + bad; isint(f(2)) + f(0)"),
            head + "When substituting function 'g()': Undefined variable 'bad' in expression "
            "'((0)) + bad'.");
}

} // namespace

} // namespace macros_test
