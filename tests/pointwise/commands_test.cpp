// The pointwise commands run by an interpreter on image lists made here:
// operators with a constant, a percentage, an operand image, an expression
// and without argument; atan2; the math functions and round; fill, set,
// eval and mse; '+' forms, selections, log lines and errors.
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "interpreter/commands/arith.h"
#include "pointwise_test_util.h"

namespace commands_test {

using namespace kovo_library;
using namespace pointwise_test;
using vamo_lang::vamo;
using vamo_lang::vamo_exception;

namespace {

// Feeds short command lines to a vamo interpreter and compares what is left with literals: pixels,
// names, log text, status and error message. A test calls set_images(), then run(), then
// has_images(), image_names() or status(); run_cases() does this for a table of lines. The fixture
// owns the interpreter and both lists, so a second run() without set_images() works on what the
// first one left. GoogleTest makes a new fixture for each test, so no list or status passes
// between tests.
typedef std::vector<std::vector<double>> image_values;

struct LineCase {
  const char *line;
  image_values before, after;
};


class Commands : public ::testing::Test {
protected:
  // GoogleTest calls this once before the first test of the suite, so the commands are registered
  // before run() makes an interpreter.
  static void SetUpTestSuite() {
    vamo_lang::register_arith_commands();
    vamo_lang::register_math_commands();
    vamo_lang::register_fill_commands();
  }

  // Replaces the list by one-row images of the given values, named A, B, ...
  void set_images(const image_values &values) {
    images.assign();
    names.assign();
    char name[2] = { 'A', 0 };
    for (const std::vector<double> &v : values) {
      Kovo<float> img((unsigned int)v.size(), 1, 1, 1);
      for (std::size_t k = 0; k < v.size(); ++k) img.data[k] = (float)v[k];
      images.insert(img);
      // The size 2 counts the terminating zero. The buffer changes on the next line, so each entry
      // needs its own characters.
      names.insert(Kovo<char>(name, 2, 1, 1, 1, false));
      ++name[0];
    }
  }

  // Runs a command line; returns the error message, or "" on success. The
  // library's message stream is kept in `output`.
  std::string run(const char *line) {
    if (!interp) interp.reset(new vamo(nullptr, nullptr));
    CapturedOutput captured(kovo::exception_mode());
    std::string error;
    try {
      interp->run_command_line(line, images, names);
    } catch (vamo_exception &e) {
      // Only vamo_exception becomes a returned message; another exception type leaves run() and
      // fails the test by itself.
      error = e.what();
    }
    output = captured.text();
    return error;
  }

  ::testing::AssertionResult has_images(const image_values &expected) {
    if (images.size != expected.size())
      return ::testing::AssertionFailure() << images.size << " images, expected " << expected.size();
    for (unsigned int k = 0; k < images.size; ++k) {
      std::vector<double> as_float;
      // Images hold floats, so an expected value gets the same rounding: 1.26 becomes the float
      // nearest to it, or it could not equal the stored pixel.
      for (double v : expected[k]) as_float.push_back((double)(float)v);
      const ::testing::AssertionResult r = same_values(images[k], as_float);
      if (!r) return ::testing::AssertionFailure() << "image " << k << ": " << r.message();
    }
    return ::testing::AssertionSuccess();
  }

  std::vector<std::string> image_names() const {
    std::vector<std::string> res;
    for (const Kovo<char> &n : names) res.push_back(n.data ? n.data : "");
    return res;
  }

  // Runs each line on its own images and compares the result.
  void run_cases(const std::vector<LineCase> &cases) {
    for (const LineCase &c : cases) {
      SCOPED_TRACE(c.line);
      set_images(c.before);
      EXPECT_EQ(run(c.line), "");
      EXPECT_TRUE(has_images(c.after));
    }
  }

  std::string status() const { return interp && interp->status_text.data ? interp->status_text.data : ""; }

  std::unique_ptr<vamo> interp;
  KovoList<float> images;
  KovoList<char> names;
  std::string output;
};

const double big = 18446744073709551616.0;  // 2^64, the float nearest to 2^64 - 1

// ---- Operators with a constant ----

TEST_F(Commands, OperatorsWithAConstant) {
  // Bitwise rows drop the fraction first: 3.7 acts as 3. With -1 all 64 bits are set, giving 2^64
  // - 1, which a float can only hold as 2^64 (big). The rotations work on 32 bits: 2^30 turned
  // left by one sets the top bit and reads as -2147483648. 'mod' follows the divisor's sign, so -1
  // mod 3 is 2. In minabs and maxabs a tie keeps the image's own value: -2 against 2 stays -2.
  const std::vector<LineCase> cases = {
    { "add 2", { { 1, 2 }, { 3 } }, { { 3, 4 }, { 5 } } },
    { "+ 2", { { 1 } }, { { 3 } } },
    { "sub 0.5", { { 1 } }, { { 0.5 } } },
    { "- 1", { { 1 } }, { { 0 } } },
    { "mul -2", { { 1, 3 } }, { { -2, -6 } } },
    { "div 0", { { 1, -1, 0 } }, { { INFINITY, -INFINITY, NAN } } },
    { "/ 4", { { 1 } }, { { 0.25 } } },
    { "mod 3", { { INFINITY, NAN, -1, 7.5 } }, { { 0, 0, 2, 1.5 } } },
    { "mod 0", { { 1, -2 } }, { { NAN, NAN } } },
    { "mod inf", { { 1, INFINITY } }, { { 1, INFINITY } } },
    { "% nan", { { 1, -2 } }, { { 1, -2 } } },
    { "and -1", { { 3.7, -1 } }, { { 3, big } } },
    { "or 0", { { 3.7, -1 } }, { { 3, big } } },
    { "xor 1", { { 5 } }, { { 4 } } },
    { "& 3", { { 6 } }, { { 2 } } },
    { "bsl 64", { { 3.7 } }, { { 3 } } },
    { "bsl 0", { { -3.7 } }, { { -3 } } },
    { "<< 2", { { 3 } }, { { 12 } } },
    { "bsr 1", { { -3 } }, { { -2 } } },
    { "rol 1", { { 1073741824 } }, { { -2147483648.0 } } },
    { "ror 1", { { 1 } }, { { -2147483648.0 } } },
    { "rol 0", { { 2.7, -2.7 } }, { { 2, -2 } } },
    { "rol 32", { { 5.9 } }, { { 5 } } },
    { "min 1", { { NAN, 0, 2 } }, { { 1, 0, 1 } } },
    { "max 1", { { NAN, 0, 2 } }, { { 1, 1, 2 } } },
    { "minabs 2", { { -3, 1, -2 } }, { { 2, 1, -2 } } },
    { "maxabs 2", { { -3, 1, -2 } }, { { -3, 2, -2 } } },
    { "eq nan", { { NAN, 1 } }, { { 0, 0 } } },
    { "neq nan", { { NAN, 1 } }, { { 1, 1 } } },
    { "== 2", { { 1, 2, 3 } }, { { 0, 1, 0 } } },
    { "!= 2", { { 1, 2, 3 } }, { { 1, 0, 1 } } },
    { "lt 2", { { 1, 2, 3 } }, { { 1, 0, 0 } } },
    { "le 2", { { 1, 2, 3 } }, { { 1, 1, 0 } } },
    { "gt 2", { { 1, 2, 3 } }, { { 0, 0, 1 } } },
    { ">= 2", { { 1, 2, 3 } }, { { 0, 1, 1 } } },
    { "pow 0.5", { { -4, 4 } }, { { NAN, 2 } } },
    { "pow 0", { { 0, NAN } }, { { 1, 1 } } },
    { "^ 2", { { -3 } }, { { 9 } } },
    { "add[1] 5", { { 1 }, { 1 }, { 1 } }, { { 1 }, { 6 }, { 1 } } },
    { "add[0,2] 1", { { 1 }, { 1 }, { 1 } }, { { 2 }, { 1 }, { 2 } } },
  };
  // On NaN pixels, min and max take the constant, 'eq nan' gives 0 and 'pow 0' gives 1.
  run_cases(cases);
}

TEST_F(Commands, PercentOfEachImagesRange) {
  // 50% of the range 100..200 is 150, so the pixels become -50 and 50; 50% of 2..4 is the factor
  // 3. A constant image has no range, so the percentage gives its own value.
  const std::vector<LineCase> cases = {
    // The constant is min + p% of (max - min) of each image: 20, then 5.
    { "add 10%", { { 0, 100, 200 }, { 5, 5 } }, { { 20, 120, 220 }, { 10, 10 } } },
    { "sub 50%", { { 100, 200 } }, { { -50, 50 } } },
    { "mul 50%", { { 2, 4 } }, { { 6, 12 } } },
    { "add 10%", { {} }, { {} } },  // an empty image stays empty
  };
  run_cases(cases);
}

TEST_F(Commands, PlusFormsAppendNamedCopies) {
  set_images({ { 1 }, { 2 } });
  EXPECT_EQ(run("+add 1"), "");
  EXPECT_TRUE(has_images({ { 1 }, { 2 }, { 2 }, { 3 } }));
  EXPECT_EQ(image_names(), (std::vector<std::string>{ "A", "B", "A_c1", "B_c1" }));
  // The source is named B_c1, so the copy's number goes up to B_c2 instead of a second suffix
  // being added.
  EXPECT_EQ(run("+mul[3] [0]"), "");
  EXPECT_TRUE(has_images({ { 1 }, { 2 }, { 2 }, { 3 }, { 3 } }));
  EXPECT_EQ(image_names().back(), "B_c2");
}

TEST_F(Commands, LogLines) {
  set_images({ { 0, 200 }, { 1 } });
  // 'div[0]' stands last on the line, so it has no argument and logs the short form without an
  // operand.
  EXPECT_EQ(run("v + add 10% sub[1] [0] mul 'x' div[0]"), "");
  EXPECT_NE(output.find("Add 10% to images [0,1]."), std::string::npos) << output;
  EXPECT_NE(output.find("Subtract image [0] to image [1]."), std::string::npos) << output;
  EXPECT_NE(output.find("Multiply images [0,1] by expression 'x'."), std::string::npos) << output;
  EXPECT_NE(output.find("Divide image [0]."), std::string::npos) << output;
  set_images({ { 1 } });
  EXPECT_EQ(run("v + eq 'x' atan2 [0]"), "");
  EXPECT_NE(output.find("Compute boolean equality between image [0] and expression 'x''."), std::string::npos)
    << output;
  EXPECT_NE(output.find("Compute pointwise oriented arctangent of image [0], with x-argument [0]."),
            std::string::npos)
    << output;
}

// ---- Operand image ----

TEST_F(Commands, OperandImage) {
  // '.' is the last image and [-1] counts from the end. A shorter operand is repeated: 1,2,3,4,5
  // times 2,3 is 1*2, 2*3, 3*2, 4*3, 5*2. An empty operand leaves the image as it was.
  const std::vector<LineCase> cases = {
    // Image 1 is selected too: its values are copied before any change.
    { "add [1]", { { 1 }, { 10 }, { 100 } }, { { 11 }, { 20 }, { 110 } } },
    { "add .", { { 1 }, { 10 }, { 100 } }, { { 101 }, { 110 }, { 200 } } },
    { "mul[0] [1]", { { 1, 2, 3, 4, 5 }, { 2, 3 } }, { { 2, 6, 6, 12, 10 }, { 2, 3 } } },
    { "sub[0] [1]", { { 5 }, {} }, { { 5 }, {} } },
    { "max [-1]", { { 1, 9 }, { 5, 5 } }, { { 5, 9 }, { 5, 5 } } },
  };
  run_cases(cases);
}

TEST_F(Commands, OperandSelectionErrorsEndTheCommand) {
  set_images({ { 1 }, { 2 } });
  const std::string error = run("add [5]");
  EXPECT_NE(error, "");
  EXPECT_TRUE(has_images({ { 1 }, { 2 } }));
}

// ---- Expression ----

TEST_F(Commands, ExpressionOperand) {
  // The list '1,2' is repeated over the five pixels: 5-1, 5-2, 5-1 and so on. '[2]', a vector of
  // one value, acts as the number 2.
  const std::vector<LineCase> cases = {
    { "add 'x'", { { 0, 0, 0 } }, { { 0, 1, 2 } } },
    { "sub '1,2'", { { 5, 5, 5, 5, 5 } }, { { 4, 3, 4, 3, 4 } } },
    { "gt 'x'", { { 0, 0, 5 } }, { { 0, 0, 1 } } },
    { "pow '[2]'", { { 3 } }, { { 9 } } },
  };
  run_cases(cases);
}

TEST_F(Commands, ExpressionErrorsBecomeCommandErrors) {
  set_images({ { 1, 2 } });
  const std::string error = run("add 'x+('");
  EXPECT_NE(error.find("add"), std::string::npos) << error;
  EXPECT_TRUE(has_images({ { 1, 2 } }));
}

// ---- Fold ----

TEST_F(Commands, FoldIntoTheFirstImage) {
  // Without an argument the selected images are combined pixel by pixel into the first one, and
  // the rest leave the list with their names: 1+10+100 and 2+20+200.
  set_images({ { 1, 2 }, { 10, 20 }, { 100, 200 } });
  EXPECT_EQ(run("add"), "");
  EXPECT_TRUE(has_images({ { 111, 222 } }));
  EXPECT_EQ(image_names(), (std::vector<std::string>{ "A" }));

  set_images({ { 1, 2 }, { 10, 20 }, { 100, 200 } });
  EXPECT_EQ(run("+add"), "");
  EXPECT_TRUE(has_images({ { 1, 2 }, { 10, 20 }, { 100, 200 }, { 111, 222 } }));
  EXPECT_EQ(image_names().back(), "A_c1");

  // Subtraction shows the order: (100-10)-1 is 89, while grouping from the right would give 91.
  set_images({ { 100 }, { 10 }, { 1 } });
  EXPECT_EQ(run("sub"), "");
  EXPECT_TRUE(has_images({ { 89 } }));

  set_images({ { 2 }, { 3 }, { 2 }, { 7 } });
  EXPECT_EQ(run("pow[0-2]"), "");  // (2^3)^2; image 3 stays
  EXPECT_TRUE(has_images({ { 64 }, { 7 } }));
  EXPECT_EQ(image_names(), (std::vector<std::string>{ "A", "D" }));

  set_images({ { 4 }, { 5 } });
  EXPECT_EQ(run("sub[1]"), "");  // one selected image: nothing changes
  EXPECT_TRUE(has_images({ { 4 }, { 5 } }));
  EXPECT_EQ(run("+sub[1]"), "");  // ... but '+' appends its copy
  EXPECT_TRUE(has_images({ { 4 }, { 5 }, { 5 } }));
}

TEST_F(Commands, FoldOnSeparatedSelection) {
  set_images({ { 1 }, { 2 }, { 3 }, { 4 }, { 5 } });
  EXPECT_EQ(run("mul[1,3,4]"), "");
  EXPECT_TRUE(has_images({ { 1 }, { 40 }, { 3 } }));
  EXPECT_EQ(image_names(), (std::vector<std::string>{ "A", "B", "C" }));
}

// ---- atan2 ----

TEST_F(Commands, Atan2) {
  // The image holds y and the argument x: atan2(1, 0) is pi/2 and atan2(-1, 0) is -pi/2.
  set_images({ { 1, -1 }, { 0 } });
  EXPECT_EQ(run("atan2[0] [1]"), "");
  EXPECT_TRUE(has_images({ { (float)(M_PI / 2), (float)(-M_PI / 2) }, { 0 } }));
  // The argument must be exactly one image: a number, two images, an expression and no argument
  // are each refused.
  for (const char *line : { "atan2 1", "atan2 [0,1]", "atan2 'x'", "atan2" }) {
    SCOPED_TRACE(line);
    set_images({ { 1 }, { 2 } });
    const std::string error = run(line);
    // 'atan2 ' is six characters, so the rest is the argument. The bare name has five, and the
    // message then shows empty quotes.
    const std::string argument = std::string(line).size() > 6 ? std::string(line).substr(6) : "";
    EXPECT_NE(error.find("Command 'atan2': Invalid argument '" + argument + "'."), std::string::npos) << error;
    EXPECT_TRUE(has_images({ { 1 }, { 2 } }));
  }
}

// ---- Math functions ----

TEST_F(Commands, MathFunctions) {
  // 1e-39 is below the smallest normal float, about 1.18e-38, and 'sqrt' is expected to take it as
  // 0; so -1e-39 gives 0 and not NaN, unlike -4. 'sign' gives 0 for NaN and for -0.
  const std::vector<LineCase> cases = {
    { "abs", { { -2, 3 } }, { { 2, 3 } } },
    { "sign", { { NAN, -0.0, -INFINITY, 3, -0.5 } }, { { 0, 0, -1, 1, -1 } } },
    { "sqr", { { -3 } }, { { 9 } } },
    { "sqrt", { { 1e-39, -4, 4, 0, -1e-39 } }, { { 0, NAN, 2, 0, 0 } } },
    { "exp", { { 0, 1 } }, { { 1, (float)std::exp(1.0) } } },
    { "log", { { 0, -1, 1 } }, { { -INFINITY, NAN, 0 } } },
    { "log2", { { 8 } }, { { 3 } } },
    { "log10", { { 1000 } }, { { 3 } } },
    { "sin", { { 0 } }, { { 0 } } },
    { "cos", { { 0 } }, { { 1 } } },
    { "tan", { { 0 } }, { { 0 } } },
    { "sinh", { { 0 } }, { { 0 } } },
    { "cosh", { { 0 } }, { { 1 } } },
    { "tanh", { { 0 } }, { { 0 } } },
    { "asin", { { 2, 1 } }, { { NAN, (float)(M_PI / 2) } } },
    { "acos", { { -2, 1 } }, { { NAN, 0 } } },
    { "atan", { { 0 } }, { { 0 } } },
    { "asinh", { { 0 } }, { { 0 } } },
    { "acosh", { { 0.5, 1 } }, { { NAN, 0 } } },
    { "atanh", { { 1, -1, 2 } }, { { INFINITY, -INFINITY, NAN } } },
    { "sinc", { { 0 } }, { { 1 } } },
    { "abs[1]", { { -1 }, { -2 } }, { { -1 }, { 2 } } },
  };
  run_cases(cases);

  set_images({ { -0.0 } });
  EXPECT_EQ(run("abs"), "");
  EXPECT_FALSE(std::signbit(images[0][0]));  // the sign bit is cleared
  // The float nearest to pi is not pi itself, so sinc is only close to 0 here.
  set_images({ { (float)M_PI } });
  EXPECT_EQ(run("sinc"), "");
  EXPECT_NEAR(images[0][0], 0.0f, 1e-6f);
}

TEST_F(Commands, MathPlusFormAppends) {
  set_images({ { -1 }, { -2 } });
  EXPECT_EQ(run("+abs"), "");
  EXPECT_TRUE(has_images({ { -1 }, { -2 }, { 1 }, { 2 } }));
  EXPECT_EQ(image_names(), (std::vector<std::string>{ "A", "B", "A_c1", "B_c1" }));
  // The sources are B (-2) and B_c1 (2), both giving 4. The copy of B is again called B_c1: a name
  // already in the list is not avoided.
  EXPECT_EQ(run("+sqr[1,3]"), "");
  EXPECT_TRUE(has_images({ { -1 }, { -2 }, { 1 }, { 2 }, { 4 }, { 4 } }));
  EXPECT_EQ(image_names(), (std::vector<std::string>{ "A", "B", "A_c1", "B_c1", "B_c1", "B_c2" }));
}

TEST_F(Commands, Round) {
  // The arguments are a step and a direction: 1 rounds up, -1 down, and without one to the nearest
  // with halves going up, so -2.5 gives -2. With step 0.5, 1.26 is 2.52 steps, rounded to 3, hence
  // 1.5. Step 0 leaves the values alone.
  const std::vector<LineCase> cases = {
    { "round", { { 1.5, -2.5, 2.4 } }, { { 2, -2, 2 } } },
    { "round 0.5", { { 1.26, 1.24 } }, { { 1.5, 1 } } },
    { "round 0.5,-1", { { 1.74 } }, { { 1.5 } } },
    { "round 1,1", { { -1.5, 1.2 } }, { { -1, 2 } } },
    { "round 1,-1", { { -1.5, 1.7 } }, { { -2, 1 } } },
    { "round 10", { { 15, 14.9 } }, { { 20, 10 } } },
    { "round 0", { { 1.26 } }, { { 1.26 } } },
    { "round 0,1", { { 1.26 } }, { { 1.26 } } },
  };
  run_cases(cases);
  set_images({ { 1.4 } });
  EXPECT_EQ(run("v + round 0"), "");
  EXPECT_NE(output.find("Round values of image [0] by 0 and nearest rounding."), std::string::npos) << output;
}

// ---- fill, set, eval, mse ----

TEST_F(Commands, FillForms) {
  // An image operand is repeated: three values fill seven pixels as 1,2,3,1,2,3,1. An empty one
  // changes nothing. '1;2' is an expression whose last value counts, so the pixels get 2, while
  // '1,2' is a repeated list of values.
  const std::vector<LineCase> cases = {
    { "fill 3.5", { { 1, 2 }, { 3 } }, { { 3.5, 3.5 }, { 3.5 } } },
    { "f 0", { { 1, 2 } }, { { 0, 0 } } },
    { "fill[0] [0]", { { 1, 2 } }, { { 1, 2 } } },
    { "fill[1] [0]", { { 1, 2, 3 }, { 0, 0, 0, 0, 0, 0, 0 } }, { { 1, 2, 3 }, { 1, 2, 3, 1, 2, 3, 1 } } },
    { "fill[1] [0]", { {}, { 4, 5 } }, { {}, { 4, 5 } } },
    { "fill[0] .", { { 0, 0, 0 }, { 7, 8 } }, { { 7, 8, 7 }, { 7, 8 } } },
    { "fill 'x+1'", { { 0, 0, 0 } }, { { 1, 2, 3 } } },
    { "fill x*2", { { 0, 0, 0 } }, { { 0, 2, 4 } } },
    { "f 1,2", { { 0, 0, 0 } }, { { 1, 2, 1 } } },
    { "fill 1;2", { { 0, 0 } }, { { 2, 2 } } },
    { "fill [0,1]", { { 5, 5 }, { 5 } }, { { 0, 0 }, { 0 } } },  // a vector expression, not the image form
  };
  run_cases(cases);
}

TEST_F(Commands, FillPlusForms) {
  set_images({ { 1, 2 } });
  EXPECT_EQ(run("+fill 9"), "");
  EXPECT_TRUE(has_images({ { 1, 2 }, { 9, 9 } }));
  EXPECT_EQ(run("+fill[] 9"), "");
  EXPECT_EQ(images.size, 2u);
  // The copy is made from image 1 but takes its values from image 0; image 1 keeps 9,9.
  EXPECT_EQ(run("+fill[1] [0]"), "");
  EXPECT_TRUE(has_images({ { 1, 2 }, { 9, 9 }, { 1, 2 } }));
  EXPECT_EQ(run("+f[0] 'x'"), "");
  EXPECT_TRUE(has_images({ { 1, 2 }, { 9, 9 }, { 1, 2 }, { 0, 1 } }));
  // Each copy is named from its own source: A_c1 gives A_c2.
  EXPECT_EQ(image_names(), (std::vector<std::string>{ "A", "A_c1", "A_c2", "A_c1" }));
}

TEST_F(Commands, FillErrors) {
  set_images({ { 1, 2 } });
  std::string error = run("fill 'x+('");
  EXPECT_NE(error.find("fill"), std::string::npos) << error;
  EXPECT_TRUE(has_images({ { 1, 2 } }));
  error = run("fill 1,,2");
  EXPECT_NE(error.find("Invalid sequence of filling values '1,,2'"), std::string::npos) << error;
}

TEST_F(Commands, Set) {
  const auto square = [this](unsigned int size) {
    images.assign();
    names.assign();
    images.insert(Kovo<float>(size, size, 1, 1, 0.0f));
    names.insert(Kovo<char>("A", 2, 1, 1, 1, false));
  };
  // Both sizes must give index 50. Half of the last index 100 is 50; half of the last index 99 is
  // 49.5, which has to go up.
  for (unsigned int size : { 101u, 100u }) {
    SCOPED_TRACE(size);
    square(size);
    EXPECT_EQ(run("set 5,50%,50%"), "");
    EXPECT_EQ(images[0](50, 50), 5.0f);
    double sum = 0;
    for (float v : images[0]) sum += v;
    EXPECT_EQ(sum, 5.0);
  }
  square(10);
  // Missing coordinates are 0: '7,1' writes at (1, 0) and '2' at (0, 0).
  EXPECT_EQ(run("= 7,1 set 2 set 3,9,9"), "");
  EXPECT_EQ(images[0](1, 0), 7.0f);
  EXPECT_EQ(images[0](0, 0), 2.0f);
  EXPECT_EQ(images[0](9, 9), 3.0f);
  // A position outside the image is ignored without an error. The last two lines leave the range
  // in z and in c, as the image has depth 1 and one channel.
  for (const char *line : { "set 1,-1", "set 1,1000", "set 1,0,0,1", "set 1,0,0,0,1" }) {
    SCOPED_TRACE(line);
    square(10);
    EXPECT_EQ(run(line), "");
    for (float v : images[0]) EXPECT_EQ(v, 0.0f);
  }
  // A value and four coordinates are the most that is accepted, so six numbers fail, as do
  // trailing letters and a non-number.
  for (const char *line : { "set 1,2,3,4,5,6", "set 1,2a", "set x" }) {
    SCOPED_TRACE(line);
    square(10);
    const std::string error = run(line);
    EXPECT_NE(error.find("Command 'set': Invalid argument '" + std::string(line + 4) + "'."), std::string::npos)
      << error;
  }
  square(3);
  EXPECT_EQ(run("+set 4,2,1"), "");
  EXPECT_EQ(images.size, 2u);
  EXPECT_EQ(images[1](2, 1), 4.0f);
  EXPECT_EQ(images[0](2, 1), 0.0f);
}

TEST_F(Commands, EvalIntoStatus) {
  set_images({ { 1 }, { 1, 2, 3, 4 } });
  EXPECT_EQ(run("eval 1+1"), "");
  EXPECT_EQ(status(), "2");
  EXPECT_EQ(run("eval [1,2,3]"), "");
  EXPECT_EQ(status(), "1,2,3");
  EXPECT_EQ(run("eval w"), "");
  EXPECT_EQ(status(), "4");  // the last image
  EXPECT_EQ(run("eval 1/3"), "");
  EXPECT_EQ(status(), "0.33333333333333331");
  // With no image in the list w reads as 0, and the command still works.
  set_images({});
  EXPECT_EQ(run("eval w+1"), "");
  EXPECT_EQ(status(), "1");
  EXPECT_TRUE(has_images({}));
}

TEST_F(Commands, EvalOverSelectedImages) {
  set_images({ { 1, 2 } });
  EXPECT_EQ(run("eval[0] 'x+1'"), "");
  EXPECT_TRUE(has_images({ { 1, 2 } }));  // results are not stored
  EXPECT_EQ(run("eval[0] 5,6"), "");
  EXPECT_TRUE(has_images({ { 5, 6 } }));  // a value list is
  // 7 is an expression and not a value list, so the appended copy keeps 5,6.
  EXPECT_EQ(run("+eval[0] 7"), "");
  EXPECT_TRUE(has_images({ { 5, 6 }, { 5, 6 } }));
  EXPECT_EQ(run("eval[] 1"), "");
  const std::string error = run("+eval 1");
  EXPECT_NE(error.find("Command 'eval': Image selection is missing."), std::string::npos) << error;
  EXPECT_EQ(images.size, 2u);
}

TEST_F(Commands, Mse) {
  // Entry (i, j) is the mean squared difference of images i and j: 1 for 0 against 1, 9 for 0
  // against 3, 4 for 1 against 3. The matrix is symmetric with a zero diagonal.
  set_images({ { 0, 0 }, { 1, 1 }, { 3, 3 } });
  EXPECT_EQ(run("+mse"), "");
  ASSERT_EQ(images.size, 4u);
  EXPECT_EQ(image_names().back(), "[MSE]");
  EXPECT_TRUE(same_values(images[3], { 0, 1, 9, 1, 0, 4, 9, 4, 0 }));
  EXPECT_EQ(images[3].width, 3u);
  EXPECT_EQ(images[3].height, 3u);

  set_images({ { 9 }, { 0, 0 }, { 1, 1 }, { 3, 3 } });
  EXPECT_EQ(run("mse[1-3]"), "");
  ASSERT_EQ(images.size, 2u);
  EXPECT_TRUE(same_values(images[1], { 0, 1, 9, 1, 0, 4, 9, 4, 0 }));
  EXPECT_EQ(image_names(), (std::vector<std::string>{ "A", "[MSE]" }));

  // Image 1 has one pixel and the others two. The mismatch must be found before the list changes,
  // as images and names are expected whole afterwards.
  set_images({ { 0, 0 }, { 1 }, { 3, 3 } });
  const std::string error = run("mse");
  EXPECT_NE(error.find("Command 'mse': Instance and specified image"), std::string::npos) << error;
  EXPECT_NE(error.find("have different dimensions."), std::string::npos) << error;
  EXPECT_TRUE(has_images({ { 0, 0 }, { 1 }, { 3, 3 } }));
  EXPECT_EQ(image_names(), (std::vector<std::string>{ "A", "B", "C" }));
}

} // namespace

} // namespace commands_test
