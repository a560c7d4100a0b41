// Evaluating an expression into a double image: once (scalar or vector
// result, fast path for plain texts, errors leaving the output) and at a
// list of points.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "pointwise_test_util.h"

namespace eval_test {

using namespace kovo_library;
using namespace pointwise_test;

namespace {

// Checks the two forms of eval() that give a double image. The first writes into an output image,
// which becomes a single pixel for a number and a column for a vector; a null or empty text gives
// 0, and one leading '<', '>', ':' or '*' does not change the value. The second returns one value
// for each group of four numbers x, y, z, c in a points image, and does not use the image it is
// called on.
TEST(EvalOnce, PlainTextsAndScalars) {
  const Kovo<float> img(7, 3, 2, 4, 1.0f);
  struct Case {
    const char *text;
    double expected;
  } cases[] = {
    { "", 0 },       { "12.5", 12.5 },  { "7", 7 },     { "w", 7 },     { "h", 3 },
    { "d", 2 },      { "s", 4 },        { "-0", 0 },    { "!0", 1 },    { "1+2", 3 },
    { "<1+2", 3 },   { ">1+2", 3 },     { ":2*3", 6 },  { "*2*3", 6 },  { "x+y+z+c", 0 },
    { "w*h", 21 },
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    // The output starts as 5x5 pixels of -1, so a missing resize or write would show.
    Kovo<double> out(5, 5, 1, 1, -1.0);
    img.eval(out, nullptr, c.text, nullptr, nullptr);
    EXPECT_EQ(out.width, 1u);
    EXPECT_EQ(out.height, 1u);
    EXPECT_EQ(out.depth, 1u);
    EXPECT_EQ(out.spectrum, 1u);
    EXPECT_EQ(out.data[0], c.expected);
  }
  Kovo<double> out;
  img.eval(out, nullptr, nullptr, nullptr, nullptr);
  EXPECT_TRUE(same_values(out, { 0 }));
}

TEST(EvalOnce, VectorResultIsAColumn) {
  const Kovo<float> img(2, 2, 1, 1, 0.0f);
  Kovo<double> out;
  img.eval(out, nullptr, "[1,w,3*h]", nullptr, nullptr);
  EXPECT_EQ(out.width, 1u);
  EXPECT_EQ(out.height, 3u);
  EXPECT_TRUE(same_values(out, { 1, 2, 6 }));
}

TEST(EvalOnce, CompileErrorLeavesTheOutput) {
  const Kovo<float> img(2, 2, 1, 1, 0.0f);
  Kovo<double> out = image<double>({ 4, 5 });
  try {
    // The unclosed parenthesis must raise the exception before the output is resized or written.
    img.eval(out, nullptr, "1+(2", nullptr, nullptr);
    ADD_FAILURE() << "no exception";
  } catch (KovoException &e) {
    EXPECT_NE(std::string(e.what()).find("eval"), std::string::npos) << e.what();
  }
  EXPECT_TRUE(same_values(out, { 4, 5 }));
}

TEST(EvalOnce, DoubleImage) {
  const Kovo<double> img(3, 1, 1, 1, 0.0);
  Kovo<double> out;
  // A result rounded to float would not equal 1.0 / 3, so this shows that double precision is
  // kept.
  img.eval(out, nullptr, "1/3", nullptr, nullptr);
  EXPECT_TRUE(same_values(out, { 1.0 / 3 }));
}

TEST(EvalAtPoints, OneValuePerQuadruple) {
  const Kovo<float> img;
  const Kovo<double> points = image<double>({ 1, 0, 0, 0, 2, 0, 0, 0 });
  const Kovo<double> res = img.eval("2*x", points);
  EXPECT_EQ(res.width, 1u);
  EXPECT_EQ(res.height, 2u);
  EXPECT_TRUE(same_values(res, { 2, 4 }));

  // The weights show which number goes where: 1+10*2+100*3+1000*4 is 4321.
  const Kovo<double> all = image<double>({ 1, 2, 3, 4, 5, 6, 7, 8, 99 });  // the ninth is ignored
  EXPECT_TRUE(same_values(img.eval("x+10*y+100*z+1000*c", all), { 4321, 8765 }));
}

TEST(EvalAtPoints, FewPointsAndEmptyText) {
  const Kovo<float> img(4, 4, 1, 1, 0.0f);
  // Three numbers do not make one point, so the result is empty and no error is raised.
  EXPECT_TRUE(img.eval("x", image<double>({ 1, 2, 3 })).is_empty());
  EXPECT_TRUE(img.eval("x", Kovo<double>()).is_empty());
  EXPECT_TRUE(same_values(img.eval("", image<double>({ 1, 2, 3, 4, 5, 6, 7, 8 })), { 0, 0 }));
  EXPECT_TRUE(same_values(img.eval(nullptr, image<double>({ 1, 2, 3, 4 })), { 0 }));
}

TEST(EvalAtPoints, SeesNoImage) {
  // The expression is evaluated against an empty image, whatever this one is.
  const Kovo<float> img(4, 4, 1, 1, 0.0f);
  EXPECT_TRUE(same_values(img.eval("w+h+d+s", image<double>({ 0, 0, 0, 0 })), { 0 }));
  // A leading '<' is part of the text here, and does not compile.
  EXPECT_THROW(img.eval("<x", image<double>({ 0, 0, 0, 0 })), KovoException);
}

} // namespace

namespace {

TEST(EvalOnceReads, CurrentValueIsTheFirstValue) {
  if (!expressions_read_images()) GTEST_SKIP() << "expressions cannot read images yet";
  const Kovo<float> img = image({ 7, 8, 9 });
  Kovo<double> out;
  // The evaluation is at the first pixel, so i is 7 and i(1) is 8: 7+10*8 = 87.
  img.eval(out, nullptr, "i+10*i(1)", nullptr, nullptr);
  EXPECT_TRUE(same_values(out, { 87 }));
}

} // namespace

} // namespace eval_test
