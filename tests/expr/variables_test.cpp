// Variables and assignment: new variables and reassignment, const
// variables, vector elements, general lvalues, compound assignments with
// their shortcuts, increments, ref() and unref(), and the exact messages of
// refused assignments. Expected values follow from the language's rules.
#include <cmath>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/expr/expr_helpers.h"

namespace variables_test {

using namespace expr_test;

namespace {

struct quiet_exceptions : ::testing::Environment {
  void SetUp() override { kovo_library::kovo::exception_mode(0, true); }
};
::testing::Environment *const quiet = ::testing::AddGlobalTestEnvironment(new quiet_exceptions);

const std::string head = "[vamo_math_parser] Kovo<float>::test(): ";

struct vector_case { const char *text; std::vector<double> expected; double x; };

void expect_values(const vector_case &c) {
  EXPECT_EQ(eval_vector(c.text, c.x), c.expected) << c.text << " at x=" << c.x;
}

TEST(ExprVariables, AssignmentForms) {
  const vector_case cases[] = {
    { "a = b = 2; [a, b]", { 2, 2 }, 0 },
    { "a = b = 2; a*10 + b", { 22 }, 0 },
    // x taken over: the user's slot, not the coordinate.
    { "x = 1; x", { 1 }, 5 },
    { "a = x; x = 7; [a, x]", { 5, 7 }, 5 },
    // Reassignment writes into the same slot, also from a later statement.
    { "a = x; a = a*2; a = a + 1; a", { 11 }, 5 },
    // A value that assigns the same name reaches the same variable.
    { "a = (a = 2)*3; a", { 6 }, 0 },
    { "V = [1,2,3]; V = 5; V", { 5, 5, 5 }, 0 },
    { "V = [1,2,3]; V = [x,8,9]; V", { 4, 8, 9 }, 4 },
    { "V = [1,2,3]; V[1] = 7; V", { 1, 7, 3 }, 0 },
    { "V = [1,2,3]; V[x] = 7; V", { 1, 2, 7 }, 2 },
    // An index out of range at run time writes nothing.
    { "V = [1,2,3]; V[x] = 7; V", { 1, 2, 3 }, 3 },
    { "V = [1,2,3]; V[x] = 7; V", { 1, 2, 3 }, -1 },
    // A new vector variable keeps its values even when the vector it came
    // from is changed later.
    { "W = [1,2]; V = W; W = 9; [V, W]", { 1, 2, 9, 9 }, 0 },
    { "const c = 4; c*x", { 12 }, 3 },
    { "a = 1; (a) = 5; a", { 5 }, 0 },
    // A ternary takes an '=' whose left side holds '?'.
    { "b = 0; x ? 5 : b = 7; b", { 7 }, 0 },
    { "b = 0; x ? 5 : b = 7; b", { 0 }, 1 },
  };
  for (const vector_case &c : cases) expect_values(c);
}

TEST(ExprVariables, CompoundAssignments) {
  const vector_case cases[] = {
    { "a = x; a += 2; a", { 7 }, 5 },
    { "a = x; a -= 4; a", { 1 }, 5 },
    { "a = x; a *= 4; a", { 20 }, 5 },
    { "a = x; a /= 4; a", { 1.25 }, 5 },
    { "a = x; a %= 3; a", { 2 }, 5 },
    { "a = x; a %= 3; a", { 1 }, -5 },
    { "a = x; a &= 6; a", { 4 }, 5 },
    { "a = x; a |= 2; a", { 7 }, 5 },
    { "a = x; a ^= 3; a", { 125 }, 5 },
    { "a = x; a <<= 4; a", { 80 }, 5 },
    { "a = x; a >>= 1; a", { -3 }, -5 },
    // The rightmost operator is taken first: (a += 2) -= 1.
    { "a = x; a += 2 -= 1; a", { 6 }, 5 },
    { "V = [1,2,3]; V += x; V", { 3, 4, 5 }, 2 },
    { "V = [1,2,3]; V *= [2,3,4]; V", { 2, 6, 12 }, 0 },
    { "z = [1,2]; z **= [3,4]; z", { -5, 10 }, 0 },
    { "z = [1,2]; z **= x; z", { 3, 6 }, 3 },
    { "z = [4,2]; z //= x; z", { 2, 1 }, 2 },
    { "z = [0,2]; z ^^= 2; cabs(z - [-4,0]) < 1e-12", { 1 }, 0 },
  };
  for (const vector_case &c : cases) expect_values(c);
  // (1+2i)/(3+4i) = (11 + 2i)/25.
  const std::vector<double> q = eval_vector("z = [1,2]; z //= [3,4]; z");
  ASSERT_EQ(q.size(), 2u);
  EXPECT_NEAR(q[0], 0.44, 1e-15);
  EXPECT_NEAR(q[1], 0.08, 1e-15);
}

TEST(ExprVariables, NoCodeForAssignmentsThatChangeNothing) {
  // Only the copy of x into a is emitted.
  for (const char *t : { "a = x; a += 0", "a = x; a -= 0", "a = x; a *= 1", "a = x; a /= 1" })
    EXPECT_EQ(opcodes(t), std::vector<std::string>({ "mp_copy_slot" })) << t;
  EXPECT_EQ(opcodes("z = [x,1]; z **= 1; z //= 1; z ^^= 1"),
            std::vector<std::string>({ "mp_vector_init" }));
  // A const declaration is the constant itself.
  EXPECT_TRUE(opcodes("const a = 3; a + 1").empty());
  EXPECT_EQ(eval("const a = 3; a + 1"), 4);
  // A constant element index writes the element directly.
  EXPECT_EQ(opcodes("V = [x,2,3]; V[1] = 7"),
            std::vector<std::string>({ "mp_vector_init", "mp_copy_slot" }));
  EXPECT_EQ(eval("V = [x,2,3]; V[1] = 7"), 7);
}

TEST(ExprVariables, Increments) {
  const vector_case cases[] = {
    { "n = 1; m = n++; [m, n]", { 1, 2 }, 0 },
    { "n = 1; m = ++n; [m, n]", { 2, 2 }, 0 },
    { "n = 1; m = n++; m = ++n; [m, n]", { 3, 3 }, 0 },
    { "n = x; m = n--; [m, n]", { 5, 4 }, 5 },
    { "n = x; m = --n; [m, n]", { 4, 4 }, 5 },
    { "V = [1,2]; W = V++; [W, V]", { 1, 2, 2, 3 }, 0 },
    { "V = [1,2]; W = --V; [W, V]", { 0, 1, 0, 1 }, 0 },
    // The record of an element assignment is handed on.
    { "V = [1,2,3]; (V[x] = 5) += 1; V", { 1, 6, 3 }, 1 },
    // A macro that expands to a variable is a write target.
    { "f() = a; a = 1; f() += 2; (f()) = a*10; a", { 30 }, 0 },
  };
  for (const vector_case &c : cases) expect_values(c);
}

TEST(ExprVariables, WritesThroughReferences) {
  // Vector elements behind a non-constant index: read, updated, written back.
  const vector_case cases[] = {
    { "V = [1,2,3]; V[x] += 10; V", { 1, 12, 3 }, 1 },
    { "V = [1,2,3]; ++V[x]; V", { 1, 2, 4 }, 2 },
    { "V = [1,2,3]; a = V[x]++; [a, V]", { 1, 2, 2, 3 }, 0 },
    { "V = [1,2,3]; V[x] <<= 2; V", { 1, 2, 12 }, 2 },
    // A macro that expands to an element access is a write target.
    { "V = [1,2,3]; e(k) = V[k]; (e(x)) = 9; e(x) -= 1; V", { 1, 8, 3 }, 1 },
    // A user vector named I makes I[...] an element, not an image pixel.
    { "I = [1,2]; I[1] = 5; I", { 1, 5 }, 0 },
  };
  for (const vector_case &c : cases) expect_values(c);

  // Image values: the read, the operation and one write into the output
  // image (here the input image itself).
  Kovo<float> img(4, 1, 1, 1, 0.f);
  for (int k = 0; k < 4; ++k) img.data[k] = (float)(k + 1);
  {
    parser mp("i[1] += 10; a = i[2]++; --i[3]; i(0) *= 5; a", "test", img, &img);
    EXPECT_EQ(mp(0, 0, 0, 0), 3);
  }
  EXPECT_EQ(std::vector<float>(img.data, img.data + 4), std::vector<float>({ 5, 12, 4, 3 }));
  // Whole pixels: vector compound assignments, increments and the complex
  // operators write all channels back.
  Kovo<float> rgb(2, 1, 1, 3, 0.f);
  for (int k = 0; k < 6; ++k) rgb.data[k] = (float)(k + 1);  // pixel 0: 1,3,5; pixel 1: 2,4,6
  {
    parser mp("I[0] += [10,20,30]; I(1) *= 2; J[0]++", "test", rgb, &rgb);
    mp(1, 0, 0, 0);
  }
  EXPECT_EQ(std::vector<float>(rgb.data, rgb.data + 6), std::vector<float>({ 11, 5, 23, 9, 35, 13 }));
  Kovo<float> z(1, 1, 1, 2, 0.f);
  z.data[0] = 1;
  z.data[1] = 2;
  {
    parser mp("I[0] **= [0,1]", "test", z, &z);
    mp(0, 0, 0, 0);
  }
  EXPECT_EQ(std::vector<float>(z.data, z.data + 2), std::vector<float>({ -2, 1 }));
  // Without an output image nothing is written and the value is kept.
  EXPECT_EQ(eval("i[0] = 5"), 5);
}

TEST(ExprVariables, RefAndUnref) {
  const vector_case cases[] = {
    { "ref(3,c); c + 1", { 4 }, 0 },
    // Two names for one vector.
    { "A = [1,2]; ref(A,B); B[0] = 5; A", { 5, 2 }, 0 },
    { "a = x; ref(a,b); b += 1; a", { 6 }, 5 },
    // ref() rebinds silently, even a constant.
    { "const k = 2; ref(x,k); k", { 9 }, 9 },
    { "a = 1; b = 2; unref(a, b); b", { 2 }, 0 },
    // A one-letter name gets its built-in meaning back.
    { "x = 1; unref(x); x", { 5 }, 5 },
    // An unknown name is ignored; unref() is NaN.
    { "isnan(unref(nothing))", { 1 }, 0 },
    { "a = 1; b = 2; c3 = 3; unref(b); a*100 + c3", { 103 }, 0 },
  };
  for (const vector_case &c : cases) expect_values(c);
  EXPECT_EQ(error("a = 1; unref(a); a"), head + "Undefined variable 'a' in expression '...a'.");
  // Forgetting every name and defining new ones again.
  EXPECT_EQ(eval("a0=0;a1=1;a2=2;a3=3;a4=4;a5=5;a6=6;a7=7;a8=8;"
                 "unref(a0,a1,a2,a3,a4,a5,a6,a7,a8);b0=1;b1=2;b2=3;b0+b1+b2"), 6);
}

TEST(ExprVariables, LongNamesAndManyVariables) {
  // More names than the first table holds.
  std::string text;
  for (int k = 0; k < 40; ++k) text += "v" + std::to_string(k) + " = " + std::to_string(k) + ";";
  text += "v0 + v17 + v39";
  EXPECT_EQ(eval(text.c_str()), 56);
  // A long name is shown as its first 59 characters and "(...)".
  const std::string name(70, 'q');
  const std::string t = "const " + name + " = 1; " + name + " = 2";
  EXPECT_EQ(error(t.c_str()),
            head + "Operator '=': Invalid assignment of already-defined const variable '" +
            name.substr(0, 59) + "(...)', in expression '..." + name.substr(0, 59) + "(...)'.");
}

struct message_case { const char *text; std::string message; };

TEST(ExprVariables, RefusedAssignments) {
  const message_case cases[] = {
    { "const a = 3; a = 4",
      head + "Operator '=': Invalid assignment of already-defined const variable 'a', "
      "in expression '...a = 4'." },
    { "a = 1; const a = 2",
      head + "Operator '=': Invalid assignment of non-const variable 'a' as a new const variable, "
      "in expression '...const a = 2'." },
    { "const a = 1; const a = 2",
      head + "Operator '=': Invalid assignment of already-defined const variable 'a', "
      "in expression '...const a = 2'." },
    { "ref(3,c); c = 1",
      head + "Operator '=': Invalid assignment of already-defined const variable 'c', "
      "in expression '...c = 1'." },
    { "const v = [1,2]",
      head + "Operator '=': Right-hand operand has invalid type 'vector2' (should be 'scalar'), "
      "in expression 'const v = [1,2]'." },
    { "const c = x",
      head + "Operator '=': Second argument (of type 'scalar') is not a constant, "
      "in expression 'const c = x'." },
    { "V = [1,2,3]; V = [1,2]",
      head + "Operator '=': Right-hand operand has invalid type 'vector2' (should be 'scalar' or "
      "'vector3'), in expression '...V = [1,2]'." },
    { "a = 1; a = [1,2]",
      head + "Operator '=': Right-hand operand has invalid type 'vector2' (should be 'scalar'), "
      "in expression '...a = [1,2]'." },
    { "V = [1,2,3]; V[3] = 7",
      head + "Out-of-bounds reference 'V[3]' (vector 'V' has dimension 3), "
      "in expression '...V[3] = 7'." },
    { "V = [1,2,3]; V[-1] = 7",
      head + "Out-of-bounds reference 'V[-1]' (vector 'V' has dimension 3), "
      "in expression '...V[-1] = 7'." },
    { "V = [1,2,3]; V[0] = [1,2]",
      head + "Operator '=': Right-hand operand has invalid type 'vector2' (should be 'scalar'), "
      "in expression '...V[0] = [1,2]'." },
    { "a = 1; a[x] = 2",
      head + "Operator '=': Array brackets used on non-vector variable 'a', "
      "in expression '...a[x] = 2'." },
    { "wh[0] = 2",
      head + "Operator '=': Array brackets used on non-vector variable 'wh', "
      "in expression 'wh[0] = 2'." },
    { "zz[0] = 1", head + "Undefined variable 'zz' in expression 'zz[0] = 1...'." },
    { "3 = 4", head + "Operator '=': Invalid lvalue '3', in expression '3 = 4'." },
    { "1+2 = 3", head + "Operator '=': Invalid lvalue '1+2', in expression '1+2 = 3'." },
    { "(1+2) = 3", head + "Operator '=': Invalid const lvalue '(1+2)', in expression '(1+2) = 3'." },
    { "const b = 1; (b) = 3", head + "Operator '=': Invalid const lvalue '(b)', "
      "in expression '...(b) = 3'." },
    { "x+1 += 2", head + "Operator '+=': Invalid lvalue 'x+1', in expression 'x+1 += 2'." },
    { "const a = 1; a <<= 2",
      head + "Operator '<<=': Invalid const lvalue 'a', in expression '...a <<= 2'." },
    { "const a = 1; a++", head + "Operator '++': Invalid const lvalue 'a', in expression '...a++'." },
    { "--(x+1)", head + "Operator '--': Invalid lvalue '(x+1)', in expression '--(x+1)'." },
    { "a = 1; a += [1,2]",
      head + "Operator '+=': Right-hand operand has invalid type 'vector2' (should be 'scalar'), "
      "in expression '...a += [1,2]'." },
    { "a = 1; a **= 2",
      head + "Operator '**=': Left-hand operand has invalid type 'scalar' (should be 'vector2'), "
      "in expression '...a **= 2'." },
    { "z = [1,2]; z ^^= [1,2,3]",
      head + "Operator '^^=': Right-hand operand has invalid type 'vector3' (should be 'scalar' or "
      "'vector2'), in expression '...z ^^= [1,2,3]'." },
    { "ref(x, y)", head + "Function 'ref()': Invalid specified variable name ' y', "
      "in expression 'ref(x, y)'." },
    { "ref(x)", head + "Function 'ref()': Missing argument, in expression 'ref(x)'." },
    { "ref(,a)", head + "Function 'ref()': Missing argument, in expression 'ref(,a)'." },
    { "unref(a,,b)", head + "Function 'unref()': Missing argument, in expression 'unref(a,,b)'." },
    // The blank makes ' b' another name, which is not defined.
    { "a = 1; b = 2; unref(a, b); a", head + "Undefined variable 'a' in expression '...a'." },
  };
  for (const message_case &c : cases) EXPECT_EQ(error(c.text), c.message) << c.text;
}

} // namespace

} // namespace variables_test
