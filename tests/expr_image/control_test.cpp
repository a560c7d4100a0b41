// Control flow written as functions (if, do, while, for, break, continue,
// critical), the evaluation stages (begin, end, begin_t, end_t) and the
// merge requests.
#include <cmath>

#include <gtest/gtest.h>

#include "tests/expr_image/image_helpers.h"

namespace control_test {

using namespace expr_image_test;

namespace {
// The image is a function-local static, so the returned reference stays valid after the call and
// the tests here share one zero-filled 4 x 3 input.
const Kovo<float> &small() {
  static const Kovo<float> img(4, 3, 1, 1, 0.f);
  return img;
}
// Each call compiles its own parser, so variables set by one text are not seen by the next. Only x
// can be varied; y, z and c stay 0.
double value(const char *text, double x = 0) { return eval_at(small(), text, x); }
// Start of the compile error messages; the "test" in it is the name error_of() passes to the
// parser.
const std::string prefix = "[vamo_math_parser] Kovo<float>::test(): ";
} // namespace

TEST(ExprImageControl, LoopsBreakAndContinue) {
  struct loop_case { const char *text; double x, expected; };
  // The final n, s, k or a shows how many passes ran. The second case goes 0, 1, 11, then 12,
  // where break() skips n+=10. With continue() at k==2 the sum is 0+1+3+4 = 8. The nested loop
  // gives 2 per outer pass, 6 in all, because break() leaves only the inner while. In do(),
  // continue() goes on to the condition: a reaches 4, becomes 104, and a<50 then ends the loop.
  for (const loop_case &k : std::vector<loop_case>{
         { "n=0; while(n<10, n+=1; if(n==5, break())); n", 0, 5 },
         { "n=0; while(1, n+=1; if(n>=3, break()); n+=10); n", 0, 12 },      // nothing after break runs
         { "s=0; for(k=0, k<5, k++, s+=k); s", 0, 10 },                      // body, then step
         { "s=0; for(k=0, k<5, k++, if(k==2, continue()); s+=k); s", 0, 8 },  // continue still steps
         { "s=0; for(k=0, k<3, ++k); k", 0, 3 },                             // three arguments: the body
         { "s=0; for(k=7, break(), k++, s+=1); s+k", 0, 7 },                 // break in the condition
         { "n=0; for(k=0, k<3, k++, m=0; while(1, m+=1; n+=1; if(m==2, break()))); n", 0, 6 },
         { "a=20; do(a+=1, a<10); a", 0, 21 },                               // runs once
         { "a=0; do(a+=1; if(a<4, continue()); a+=100, a<50); a", 0, 104 },
         { "a=3; do(a-=1); a", 0, 0 },                                        // until the body is 0
         { "n=0; u0=x; while(u0<3, u0+=1; n+=1); n", 1, 2 },
         { "critical(x*2)", 4, 8 },
       })
    EXPECT_DOUBLE_EQ(value(k.text, k.x), k.expected) << k.text;
}

TEST(ExprImageControl, WhileWhoseBodyNeverRuns) {
  // The condition is false at once, so n+1 is never computed and the loop yields NaN rather than
  // 0. NaN is unequal even to itself, hence isnan() instead of an equality check.
  EXPECT_TRUE(std::isnan(value("n=5; while(n<3, n+1)")));
  EXPECT_TRUE(std::isnan(value("for(k=0, 0, k++, k+1)")));
  // A loop's body value that is a variable keeps its value.
  EXPECT_DOUBLE_EQ(value("n=5; while(n<3, n)"), 5);
}

TEST(ExprImageControl, IfFoldsConstantConditions) {
  const Kovo<float> &img = small();
  {
    parser mp("if(1,2,x+y)", "test", img);
    // No opcode in the main code means the whole if() was folded: x+y would have needed code, so
    // the branch not taken left none behind.
    EXPECT_TRUE(opcodes(mp).empty());
    EXPECT_EQ(mp(0, 0, 0, 0), 2);
  }
  {
    // Without a third argument, a false condition gives 0.
    parser mp("if(0,2)", "test", img);
    EXPECT_TRUE(opcodes(mp).empty());
    EXPECT_EQ(mp(0, 0, 0, 0), 0);
  }
  // A NaN condition counts as false, unlike a NaN converted to bool in C++.
  EXPECT_EQ(value("if(nan,2,3)"), 3);
  EXPECT_EQ(error_of(img, "if(1,2,undefined_name)"), "");  // the branch not taken is never compiled
  // A missing else branch takes the size of the first one: the false case is a vector of two
  // zeros, not a scalar 0.
  EXPECT_EQ(eval_all(img, "if(x,[1,2])", 0), std::vector<double>({ 0, 0 }));
  EXPECT_EQ(eval_all(img, "if(x,[1,2])", 1), std::vector<double>({ 1, 2 }));
  EXPECT_EQ(eval_all(img, "if(x>1,[1,2],[3,4])", 2), std::vector<double>({ 1, 2 }));
  // Any non-zero condition is true, 0.5 included. If both assignments ran, a would be 9 for either
  // x.
  EXPECT_EQ(value("if(x,a=7,a=9); a", 0.5), 7);   // only the chosen block runs
  EXPECT_EQ(value("if(x,a=7,a=9); a", 0), 9);
}

TEST(ExprImageControl, Errors) {
  const Kovo<float> &img = small();
  // The third argument must have the type of the second, so a scalar followed by a vector2 is
  // refused at compile time.
  EXPECT_EQ(error_of(img, "if(x,1,[1,2])"),
            prefix + "Function 'if()': Third argument has invalid type 'vector2' (should be 'scalar'), "
                     "in expression 'if(x,1,[1,2])'.");
  EXPECT_EQ(error_of(img, "if([1,2],1)"),
            prefix + "Function 'if()': First argument has invalid type 'vector2' (should be 'scalar'), "
                     "in expression 'if([1,2],1)'.");
  // A vector of one element is still a vector: [1] is not accepted where a scalar condition is
  // needed.
  EXPECT_EQ(error_of(img, "while([1],1)"),
            prefix + "Function 'while()': First argument has invalid type 'vector1' (should be 'scalar'), "
                     "in expression 'while([1],1)'.");
  EXPECT_EQ(error_of(img, "do(1,[1,2])"),
            prefix + "Function 'do()': Second argument has invalid type 'vector2' (should be 'scalar'), "
                     "in expression 'do(1,[1,2])'.");
  EXPECT_EQ(error_of(img, "for(k=0,[k],k++,1)"),
            prefix + "Function 'for()': Second argument has invalid type 'vector1' (should be 'scalar'), "
                     "in expression 'for(k=0,[k],k++,1)'.");
  // Each text has fewer arguments than its function needs. Only the common part of the message is
  // searched for, as the rest depends on the function.
  for (const char *text : { "if(x)", "do()", "for(a,b)", "critical()", "begin()", "while(x)" })
    EXPECT_NE(error_of(img, text).find("Missing argument"), std::string::npos) << text;
  // break() and continue() compile even outside a loop, and blanks between the parentheses are
  // allowed. With an argument, as in break(1), the text is no longer recognized as that function.
  EXPECT_EQ(error_of(img, "break()"), "");
  EXPECT_EQ(error_of(img, "break( )"), "");
  EXPECT_EQ(error_of(img, "continue()"), "");
  EXPECT_EQ(error_of(img, "break(1)"),
            prefix + "Unrecognized function call 'break(1)' in expression 'break(1)'.");
}

TEST(ExprImageControl, Stages) {
  const Kovo<float> &img = small();
  {
    // begin() runs once, at construction; its variables are visible after.
    parser mp("begin(a=1); a+=1", "test", img);
    // Variables live on between calls of the same parser: begin() sets a to 1 once, then the calls
    // give 2 and 3. If begin() ran on each call, both would give 2.
    EXPECT_EQ(mp(0, 0, 0, 0), 2);
    EXPECT_EQ(mp(0, 0, 0, 0), 3);
    // Only a+=1 is in the main code; the code of begin() is not counted there.
    EXPECT_TRUE(opcodes(mp).size() == 1);
  }
  {
    parser mp("begin(a=1); a+1", "test", img);
    EXPECT_EQ(mp(0, 0, 0, 0), 2);
    // Here a is only read, so the result stays 2 however often, and wherever, the parser is
    // called.
    EXPECT_EQ(mp(5, 0, 0, 0), 2);
  }
  {
    // end() does not provide the value of the sequence; it runs at the last
    // position of the input image.
    output_capture out;
    parser mp("end(print(x+y)); x", "test", img);
    EXPECT_EQ(mp(1, 0, 0, 0), 1);
    EXPECT_EQ(out.text(), "");
    // Nothing is printed until end() is called. The last position of the 4 x 3 image is x = 3, y =
    // 2, hence 5, although the only evaluation was at x = 1.
    mp.end();
    EXPECT_EQ(out.text(), "\n[vamo_math_parser] x+y = 5");
  }
  // begin_t() and end_t() run around the evaluation of eval().
  Kovo<float> one(1, 1, 1, 1, 0.f);
  EXPECT_EQ(one.eval("begin_t(n=5); n+1"), 6);
  {
    output_capture out;
    // The result is the 2 of the last n; end_t() adds its output without replacing that value.
    EXPECT_EQ(one.eval("n=2; end_t(print(n)); n"), 2);
    EXPECT_EQ(out.text(), "\n[vamo_math_parser] n = 2");
  }
}

TEST(ExprImageControl, MergeRequests) {
  const Kovo<float> &img = small();
  {
    parser mp("a=1; v=[1,2]; merge(a,+); merge(v, min ); b=0; merge(b,max)", "test", img);
    // There is one row of three integers per merge() call, in the order of the calls. The height
    // is asserted because the reads below would go out of bounds with fewer rows.
    ASSERT_EQ(mp.merge_requests.height, 3U);
    EXPECT_EQ(mp.merge_requests.width, 3U);
    const int *const m = mp.merge_requests.data;
    // Row k starts at m[3 * k]. Its second entry is 0 for a scalar or the vector size (2 for v),
    // its third the operator's position, from 0, in '=,+,-,*,/,min,max': + is 1, min 5 and max 6.
    EXPECT_EQ(m[1], 0); EXPECT_EQ(m[2], 1);
    EXPECT_EQ(m[4], 2); EXPECT_EQ(m[5], 5);
    EXPECT_EQ(m[7], 0); EXPECT_EQ(m[8], 6);
    // The first entry tells the variables apart, so a and v must differ.
    EXPECT_NE(m[0], m[3]);
  }
  // Blanks before or after the operator are ignored.
  for (const char *op : { "=", "+", "-", "*", "/", "min", "max", " max ", "min " }) {
    const std::string text = std::string("a=1; merge(a,") + op + ")";
    EXPECT_EQ(error_of(img, text.c_str()), "") << text;
  }
  const std::string invalid = "Function 'merge()': Invalid specified operator (should be one of "
                              "'=,+,-,*,/,min,max'), in expression ";
  EXPECT_EQ(error_of(img, "a=1; merge(a,mul)"), prefix + invalid + "'...merge(a,mul)'.");
  // A missing operator is reported as an invalid one, not as a missing argument.
  EXPECT_EQ(error_of(img, "a=1; merge(a)"), prefix + invalid + "'...merge(a)'.");
  // The operator has to match as a whole: a beginning of a name (ma), extra characters (x+, +=)
  // and a blank inside it (m in) are all refused.
  for (const char *text : { "a=1; merge(a,ma)", "a=1; merge(a,x+)", "a=1; merge(a,+=)", "a=1; merge(a,m in)" })
    EXPECT_NE(error_of(img, text).find("Invalid specified operator"), std::string::npos) << text;
  // The duplicate is reported before the operator.
  EXPECT_EQ(error_of(img, "a=1; merge(a,=); merge(a,mul)"),
            prefix + "Function 'merge()': Merge has already been requested before for specified variable "
                     "in expression '...merge(a,mul)'.");
}

} // namespace control_test
