// The condition test of the control commands: plain numbers and signed
// zeros, one-letter image sizes, expressions, and the error of an invalid
// expression.
#include "tests/subst/subst_fixture.h"

namespace subst_test {
namespace condition_test {
namespace {

class ConditionTest : public SubstFixture {
protected:
  void SetUp() override {
    add_image("first", 7, 1, 1, 1);
    add_image("last", 4, 3, 2, 1, { 1, 2, 3 });
  }
  bool test(const char *text) { return interp.test_condition(text, images, "if"); }
  std::string error_of(const std::string &text) {
    try {
      interp.test_condition(text.c_str(), images, "while");
    } catch (vamo_exception &e) {
      EXPECT_STREQ(e.command_name(), "while");
      return e.what();
    }
    return std::string();
  }
};

TEST_F(ConditionTest, Table) {
  const struct {
    const char *text;
    bool expected;
  } cases[] = {
    { "", false },        { "0", false },       { "1", true },          { "7", true },
    { "0.0", false },     { "0.5", true },      { "10", true },         { "1e3", true },
    { "!0", true },       { "+0", false },      { "-0", false },        { "!0.5", false },
    { "!0.0", true },     { "+0.5", true },     { "-0.5", true },       { "-0.0", false },
    { "-1", true },       { "+1-1", false },    { "-1+1", false },      { "!1", false },
    { "w", true },        { "h", true },        { "d", true },          { "s", true },
    { "r", false },       { "w==4", true },     { "h==3&&d==2", true }, { "w==7", false },
    { "1e-50", false },   { "(1e-50)", true },  { "nan", false },       { "0*nan", false },
    { "wh==12", true },   { "whd==24", true },  { "2>1?1:0", true },    { "2<1?1:0", false },
    { "0 ", false },      { "2 ", true },
    // Strings go to the expression evaluator.
    { "'abc'=='abc'", true }, { "'abc'=='abd'", false }, { "'abc'!='abc'", false }, { "'a'==97", true },
  };
  for (const auto &c : cases) EXPECT_EQ(test(c.text), c.expected) << c.text;
  // Control bytes are turned back into their characters before compiling:
  // a vector literal compiles (a vector is no true value).
  EXPECT_FALSE(test("[1\x1a" "2]"));
  EXPECT_FALSE(interp.test_condition(nullptr, images, "if"));
}

TEST_F(ConditionTest, DoubleListsKeepSmallNumbers) {
  KovoList<double> doubles;
  EXPECT_TRUE(interp.test_condition("1e-50", doubles, "if"));
  EXPECT_FALSE(interp.test_condition("1e-400", doubles, "if"));
  EXPECT_FALSE(interp.test_condition("w", doubles, "if"));
}

TEST_F(ConditionTest, EmptyListReadsAnEmptyImage) {
  images.assign();
  names.assign();
  for (const char *text : { "w", "h", "d", "s", "r", "w==0" })
    EXPECT_EQ(test(text), std::string(text) == "w==0") << text;
}

TEST_F(ConditionTest, InvalidExpressions) {
  const std::string message = error_of("1+");
  const std::string head = "*** Error in ./ *** Command 'while': Invalid argument '1+': ";
  ASSERT_EQ(message.compare(0, head.size(), head), 0) << message;
  EXPECT_EQ(message.find("[vamo_math_parser]"), std::string::npos) << message;
  EXPECT_GT(message.size(), head.size());
  // An expression of 65 characters or more shows its head and tail.
  const std::string long_text = "undefined_name_" + std::string(85, 'a');
  ASSERT_EQ(long_text.size(), 100U);
  const std::string shown = long_text.substr(0, 30) + "(...)" + std::string(29, 'a');
  const std::string long_head = "*** Error in ./ *** Command 'while': Invalid argument '" + shown + "': ";
  EXPECT_EQ(error_of(long_text).compare(0, long_head.size(), long_head), 0) << error_of(long_text);
  const std::string sixty_four(64, '(');
  EXPECT_NE(error_of(sixty_four).find("Invalid argument '" + sixty_four + "': "), std::string::npos);
  // Control bytes are shown as the characters they stand for.
  EXPECT_NE(error_of("\x18" "1").find("Invalid argument '{1': "), std::string::npos);
}

} // namespace
} // namespace condition_test

} // namespace subst_test
