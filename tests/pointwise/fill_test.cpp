// Filling an image from a number, a value list or an expression: the three
// modes, list repetition and its errors, point order and prefixes, vector
// results, the input snapshot, the abort flag and the exception mode.
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pointwise_test_util.h"

namespace fill_test {

using namespace kovo_library;
using namespace pointwise_test;

namespace {

// The number is recognised with blanks, a tab or a newline around it and in exponent form. In mode
// 2 a lone number leaves the image alone, unlike a value list, which StoresRepeatsAndTruncates
// shows being stored in that same mode.
TEST(FillNumber, FillsEveryValueInMode1AndNothingInMode2) {
  for (const char *text : { "3", " 3", "3  ", "\t3\n", "3e0" }) {
    SCOPED_TRACE(text);
    Kovo<float> img = image({ 1, 2, 3, 4 }, 2, 2);
    img.fill_from_expression(text, 1);
    EXPECT_TRUE(same_values(img, { 3, 3, 3, 3 }));
    Kovo<float> kept = image({ 1, 2, 3, 4 }, 2, 2);
    kept.fill_from_expression(text, 2);
    EXPECT_TRUE(same_values(kept, { 1, 2, 3, 4 }));
  }
}

TEST(FillNumber, NegativeZeroGivesPositiveZero) {
  Kovo<float> img = image({ 5, 6, 7 });
  img.fill_from_expression("-0", 1);
  for (float v : img) {
    EXPECT_EQ(v, 0.0f);
    // The comparison above also holds for -0.0f, because the two zeros compare equal, so only the
    // sign bit can tell them apart.
    EXPECT_FALSE(std::signbit(v));
  }
}

TEST(FillNumber, ReturnsTheImageItself) {
  Kovo<float> img(3, 1, 1, 1, 0.0f);
  float *const buffer = img.data;
  // Addresses are compared, so a returned copy with equal values would fail. The first call takes
  // the number path and the second the expression path.
  EXPECT_EQ(&img.fill_from_expression("2", 1), &img);
  EXPECT_EQ(&img.fill_from_expression("x", 1), &img);
  EXPECT_EQ(img.data, buffer);  // filled in place, never reallocated
  EXPECT_EQ(img.width, 3u);
}

// One fill of a single-row image: initial gives both its width and its starting values, and
// expected must have the same length. Both lists hold doubles, while the image stores floats.
struct ListCase {
  const char *text;
  unsigned int mode;
  std::vector<double> initial;
  std::vector<double> expected;
};

// Mode 0 goes straight to the list, which is why "1;2" over three values gives 1, 2, 1 here. In
// mode 1 a text with semicolons is tried as an expression first, as
// SemicolonsMakeAnExpressionFirst shows.
TEST(FillList, StoresRepeatsAndTruncates) {
  const ListCase cases[] = {
    { "1,2,3", 1, { 0, 0, 0, 0 }, { 1, 2, 3, 1 } },          // repeated cyclically
    { "1,2,3", 1, { 0, 0 }, { 1, 2 } },                      // surplus ignored
    { "1,2", 1, { 0, 0, 0, 0, 0 }, { 1, 2, 1, 2, 1 } },
    { "1,2,", 1, { 0, 0 }, { 1, 2 } },                       // full before the pending comma
    { "1 2,3", 0, { 0, 0 }, { 1, 3 } },                      // blanks belong to an item
    { "1;2", 0, { 0, 0, 0 }, { 1, 2, 1 } },
    { "1,2", 2, { 0, 0 }, { 1, 2 } },                        // mode 2 still stores a list
    { "3", 0, { 0, 0, 0 }, { 3, 3, 3 } },                    // mode 0: a one-value list
    { "1e1,-2.5,inf", 0, { 0, 0, 0 }, { 10, -2.5, INFINITY } },
    { " 4 , 5", 1, { 0, 0, 0 }, { 4, 5, 4 } },
  };
  for (const ListCase &c : cases) {
    SCOPED_TRACE(std::string(c.text) + " mode " + std::to_string(c.mode));
    Kovo<float> img((unsigned int)c.initial.size(), 1, 1, 1);
    for (std::size_t k = 0; k < c.initial.size(); ++k) img.data[k] = (float)c.initial[k];
    img.fill_from_expression(c.text, c.mode);
    EXPECT_TRUE(same_values(img, c.expected));
  }
}

// Items are stored as they are read and a later error does not undo them. With "1,,2" the first
// value becomes 1, the empty item fails, and the other three stay 9. "1,2," fails on three values
// because one is still wanted after the last comma, while the same text fills two values without
// error.
TEST(FillList, InvalidListsReportTheSequenceAndKeepWhatWasStored) {
  const ListCase cases[] = {
    { "1,,2", 1, { 9, 9, 9, 9 }, { 1, 9, 9, 9 } },
    { "1,x", 1, { 9, 9, 9, 9 }, { 1, 9, 9, 9 } },
    { "1,2,", 1, { 9, 9, 9 }, { 1, 2, 9 } },   // a separator is pending
    { "x", 0, { 9, 9 }, { 9, 9 } },            // mode 0 never compiles
    { "x+1", 0, { 9, 9 }, { 9, 9 } },
    { "(1", 0, { 9, 9 }, { 9, 9 } },
  };
  for (const ListCase &c : cases) {
    SCOPED_TRACE(c.text);
    Kovo<float> img((unsigned int)c.initial.size(), 1, 1, 1);
    for (std::size_t k = 0; k < c.initial.size(); ++k) img.data[k] = (float)c.initial[k];
    // The instance part is taken from the image before the fill, so the exact match below also
    // requires that the failing call reports the image in its starting state.
    const std::string expected = instance_part(img) + "fill(): Invalid sequence of filling values '" + c.text + "'.";
    try {
      img.fill_from_expression(c.text, c.mode);
      // ADD_FAILURE records the failure without leaving the test, so the checks on the stored
      // values and the width still run.
      ADD_FAILURE() << "no exception";
    } catch (KovoArgumentException &e) {
      EXPECT_EQ(std::string(e.what()), expected);
    }
    EXPECT_TRUE(same_values(img, c.expected));
    EXPECT_EQ(img.width, (unsigned int)c.initial.size());
  }
}

TEST(FillList, CallerNameAppearsInTheMessage) {
  Kovo<float> img(2, 1, 1, 1, 0.0f);
  const std::string expected = instance_part(img) + "operator_gt(): Invalid sequence of filling values '1,,'.";
  try {
    // The fifth argument replaces "fill" as the method name in the message. The pointwise
    // operators depend on this to have errors reported under their own names.
    img.fill_from_expression("1,,", 1, nullptr, nullptr, "operator_gt");
    ADD_FAILURE() << "no exception";
  } catch (KovoArgumentException &e) {
    EXPECT_EQ(std::string(e.what()), expected);
  }
}

TEST(FillExpression, SemicolonsMakeAnExpressionFirst) {
  // "1;2;3" is not a number followed by a comma: it compiles as a sequence
  // whose value is the last statement.
  Kovo<float> img(4, 1, 1, 1, 0.0f);
  img.fill_from_expression("1;2;3", 1);
  EXPECT_TRUE(same_values(img, { 3, 3, 3, 3 }));
}

TEST(FillExpression, NeitherExpressionNorListReportsTheParserMessage) {
  Kovo<float> img(2, 1, 1, 1, 5.0f);
  try {
    img.fill_from_expression("(1+", 1);
    ADD_FAILURE() << "no exception";
  } catch (KovoArgumentException &e) {
    const std::string message = e.what();
    // The text fails both as an expression and as a list. The error must be the one from the
    // expression attempt, so the list wording has to be absent while the caller's name is still
    // present.
    EXPECT_EQ(message.find("Invalid sequence"), std::string::npos) << message;
    EXPECT_NE(message.find("fill"), std::string::npos) << message;
  }
  EXPECT_TRUE(same_values(img, { 5, 5 }));
}

// The text does not read the image, so no prefix may change the result. The start value -1 is not
// among the expected ones, which makes a skipped point visible.
TEST(FillExpression, CoordinatesWithEveryPrefix) {
  for (const char *text : { "x+y", "<x+y", ">x+y", ":x+y", "*x+y" }) {
    SCOPED_TRACE(text);
    Kovo<float> img(3, 2, 1, 1, -1.0f);
    img.fill_from_expression(text, 1);
    EXPECT_TRUE(same_values(img, { 0, 1, 2, 1, 2, 3 }));
  }
}

// Each coordinate stays below 10 and has its own decimal digit, so no two points share a value:
// (1,2,1,1) must hold 1121. Swapped axes or a wrong offset in the backward walk would therefore
// show up.
TEST(FillExpression, AllFourCoordinatesForwardAndBackward) {
  for (const char *text : { "x+10*y+100*z+1000*c", "<x+10*y+100*z+1000*c" }) {
    SCOPED_TRACE(text);
    Kovo<double> img(2, 3, 2, 2, -1.0);
    img.fill_from_expression(text, 1);
    for (unsigned int c = 0; c < 2; ++c)
      for (unsigned int z = 0; z < 2; ++z)
        for (unsigned int y = 0; y < 3; ++y)
          for (unsigned int x = 0; x < 2; ++x)
            EXPECT_EQ(img(x, y, z, c), x + 10.0 * y + 100.0 * z + 1000.0 * c);
  }
}

TEST(FillExpression, ModeTwoEvaluatesWithoutStoring) {
  Kovo<float> img = image({ 4, 5, 6 });
  img.fill_from_expression("x+1", 2);
  EXPECT_TRUE(same_values(img, { 4, 5, 6 }));
  // A vector result must stay out of the image just as the scalar one above does.
  img.fill_from_expression("[x,x]", 2);
  EXPECT_TRUE(same_values(img, { 4, 5, 6 }));
}

// Channels lie one after the other in memory: the expected list has three x values for the first
// channel, three for the second, then the third channel, which keeps its 7 because the vector has
// only two components.
TEST(FillExpression, VectorResultSetsTheFirstChannels) {
  for (const char *text : { "[x,10+x]", "<[x,10+x]" }) {
    SCOPED_TRACE(text);
    Kovo<float> img(3, 1, 1, 3, 7.0f);
    img.fill_from_expression(text, 1);
    EXPECT_TRUE(same_values(img, { 0, 1, 2, 10, 11, 12, 7, 7, 7 }));
  }
  // More components than channels: only the first is stored.
  Kovo<float> narrow(2, 1, 1, 1, 0.0f);
  narrow.fill_from_expression("[1,2,3,4]", 1);
  EXPECT_TRUE(same_values(narrow, { 1, 1 }));
}

TEST(FillExpression, EmptyImageOrTextChangesNothing) {
  Kovo<float> empty;
  // The empty image has to be handled before the text is judged, since "1,x" is an error when
  // there are values left to fill.
  EXPECT_NO_THROW(empty.fill_from_expression("1,x", 1));
  EXPECT_NO_THROW(empty.fill_from_expression("(", 0));
  EXPECT_TRUE(empty.is_empty());
  Kovo<float> img = image({ 1, 2 });
  EXPECT_NO_THROW(img.fill_from_expression("", 1));
  EXPECT_NO_THROW(img.fill_from_expression(nullptr, 1));
  EXPECT_TRUE(same_values(img, { 1, 2 }));
}

TEST(FillExpression, DoubleImages) {
  Kovo<double> img(3, 1, 1, 1, 0.0);
  // Neither 1/3 nor 0.1 is exact in binary, so a detour through float, in the expression or in the
  // list below, would change the stored double.
  img.fill_from_expression("x/3", 1);
  EXPECT_TRUE(same_values(img, { 0, 1.0 / 3, 2.0 / 3 }));  // double precision kept
  img.fill_from_expression("0.1,0.2", 1);
  EXPECT_TRUE(same_values(img, { 0.1, 0.2, 0.1 }));
}

// ---- Abort flag ----

class FillAbort : public ::testing::Test {
protected:
  // The flag must be declared before the scope that takes its address: members are destroyed in
  // reverse order, so the scope ends while the flag still exists. It starts as true, so the abort
  // is already requested when the test body begins.
  std::atomic<bool> flag{ true };
  kovo::abort_flag_scope scope{ &flag };
};

TEST_F(FillAbort, ExpressionStopsBeforeTheFirstRow) {
  Kovo<float> img(3, 2, 1, 1, 9.0f);
  EXPECT_THROW(img.fill_from_expression("x+y", 1), KovoAbortException);
  EXPECT_TRUE(same_values(img, { 9, 9, 9, 9, 9, 9 }));
}

// The list path checks the flag only after storing, so the exception arrives with the image
// already filled. Mode 0 makes "4" a one-value list and it aborts too, whereas the same text in
// mode 1 returns normally in the next test.
TEST_F(FillAbort, ValueListIsStoredThenAborted) {
  Kovo<float> img(3, 1, 1, 1, 9.0f);
  EXPECT_THROW(img.fill_from_expression("1,2", 1), KovoAbortException);
  EXPECT_TRUE(same_values(img, { 1, 2, 1 }));
  Kovo<float> img0(2, 1, 1, 1, 9.0f);
  EXPECT_THROW(img0.fill_from_expression("4", 0), KovoAbortException);
  EXPECT_TRUE(same_values(img0, { 4, 4 }));
}

TEST_F(FillAbort, SingleNumberReturnsNormally) {
  Kovo<float> img(2, 1, 1, 1, 9.0f);
  EXPECT_NO_THROW(img.fill_from_expression("4", 1));
  EXPECT_TRUE(same_values(img, { 4, 4 }));
}

// An installed flag that is false must not disturb the fill. Only the point (1,1) gives 1*1+1 = 2.
TEST(FillAbortFlag, ClearFlagLetsTheFillRun) {
  std::atomic<bool> flag{ false };
  kovo::abort_flag_scope scope(&flag);
  Kovo<float> img(2, 2, 1, 1, 0.0f);
  EXPECT_NO_THROW(img.fill_from_expression("x*y+1", 1));
  EXPECT_TRUE(same_values(img, { 1, 1, 1, 2 }));
}

// ---- Exception mode ----

TEST(FillExceptionMode, AttemptsAreSilentAndTheModeIsRestored) {
  {
    CapturedOutput out(1);
    Kovo<float> img(2, 1, 1, 1, 0.0f);
    img.fill_from_expression("1,2", 1);  // an expression attempt is not even made
    img.fill_from_expression("x", 1);
    EXPECT_EQ(out.text(), "");
    EXPECT_EQ(kovo::exception_mode(), 1u);
    EXPECT_THROW(img.fill_from_expression("(1+", 1), KovoArgumentException);
    // The fill left by an exception here, and the mode must be back at 1 on that path as well.
    EXPECT_EQ(kovo::exception_mode(), 1u);
    // Only the error finally reported is printed, once.
    EXPECT_EQ(count_of(out.text(), "[Kovo] ***"), 1u) << out.text();
  }
  {
    CapturedOutput out(0);
    Kovo<float> img(2, 1, 1, 1, 0.0f);
    EXPECT_THROW(img.fill_from_expression("1,,2", 1), KovoArgumentException);
    EXPECT_EQ(out.text(), "");
    // Starting from mode 0 shows that the earlier value is put back, not a fixed one.
    EXPECT_EQ(kovo::exception_mode(), 0u);
  }
}

// An abort leaves the fill with another exception type than a bad text does, so restoring the mode
// must not depend on which exception passes.
TEST(FillExceptionMode, RestoredAfterAnAbort) {
  CapturedOutput out(1);
  std::atomic<bool> flag{ true };
  kovo::abort_flag_scope scope(&flag);
  Kovo<float> img(2, 1, 1, 1, 0.0f);
  EXPECT_THROW(img.fill_from_expression("x", 1), KovoAbortException);
  EXPECT_EQ(kovo::exception_mode(), 1u);
}

// ---- Reading the image being filled (needs the image accessors) ----

class FillReads : public ::testing::Test {
protected:
  void SetUp() override {
    // Skipping in SetUp keeps the test body from running, so a build whose expressions cannot read
    // images reports a skip and not a failure.
    if (!expressions_read_images()) GTEST_SKIP() << "expressions cannot read images yet";
  }
};

// With '>' the fill reads what it has just written: x=0 stores 1, x=1 reads it and stores 2, x=2
// stores 3. From the snapshot each read gives the old 0, hence 1 everywhere. In the '<' case only
// the first character is the prefix; the second '<' is the comparison.
TEST_F(FillReads, SnapshotUnlessAPrefixAsksForTheLiveImage) {
  struct Case {
    const char *text;
    std::vector<double> expected;
  } cases[] = {
    { "x ? i(x-1)+1 : 1", { 1, 1, 1 } },          // reads the values before the fill
    { ">x ? i(x-1)+1 : 1", { 1, 2, 3 } },         // reads the left neighbour just written
    { ":x ? i(x-1)+1 : 1", { 1, 2, 3 } },
    { "*x ? i(x-1)+1 : 1", { 1, 1, 1 } },         // '*' keeps the snapshot
    { "<x<w-1 ? i(x+1)+1 : 1", { 3, 2, 1 } },     // backwards: the right neighbour is done first
    { "x<w-1 ? i(x+1)+1 : 1", { 1, 1, 1 } },
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    Kovo<float> img(3, 1, 1, 1, 0.0f);
    img.fill_from_expression(c.text, 1);
    EXPECT_TRUE(same_values(img, c.expected));
  }
}

TEST_F(FillReads, SourceImageIsReadInPlaceOfThisImage) {
  const Kovo<float> source = image({ 1, 2, 3 });
  Kovo<float> target(3, 1, 1, 1, 0.0f);
  // Both i and i(x) must read the source: 1*10+1 = 11. The target holds zeros, so reading it by
  // mistake would give 0.
  target.fill_from_expression("i*10+i(x)", 1, nullptr, nullptr, "fill", &source);
  EXPECT_TRUE(same_values(target, { 11, 22, 33 }));
  EXPECT_TRUE(same_values(source, { 1, 2, 3 }));
}

} // namespace

namespace {

TEST(FillRobustness, LongItemsAndOddTexts) {
  const std::string digits(300, '1');
  // Mode 1 reads the whole number; a list item is cut at 255 characters,
  // which leaves the rest unread: an invalid list.
  Kovo<float> img(2, 1, 1, 1, 0.0f);
  img.fill_from_expression(digits.c_str(), 1);
  // 300 ones are about 1.1e299, beyond the float range, so the expected value goes through the
  // same narrowing as the stored one.
  const double big = (double)(float)std::strtod(digits.c_str(), nullptr);
  EXPECT_TRUE(same_values(img, { big, big }));
  EXPECT_THROW(img.fill_from_expression(digits.c_str(), 0), KovoArgumentException);
  img.fill_from_expression("1e999", 1);
  EXPECT_TRUE(same_values(img, { INFINITY, INFINITY }));

  // Whatever the text, the fill stores values or reports an argument error,
  // and never changes the sizes.
  for (const char *text : { ",", ";", ",,", "-", "+", ".", "e", "nan", "1;", ";1", "((((", "[1,2", "'", "\"",
                            "1,2,3 x", "x=", "i(", "1e", "--1", "\x01\x02", "1,\n2" }) {
    for (unsigned int mode : { 0u, 1u, 2u }) {
      SCOPED_TRACE(std::string(text) + " mode " + std::to_string(mode));
      Kovo<float> target(3, 2, 1, 1, 5.0f);
      try {
        // Only the argument error is swallowed. Any other exception leaves the loop and fails the
        // test.
        target.fill_from_expression(text, mode);
      } catch (KovoArgumentException &) {
      }
      EXPECT_EQ(target.width, 3u);
      EXPECT_EQ(target.height, 2u);
    }
  }
}

} // namespace

} // namespace fill_test
