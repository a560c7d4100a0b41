// Exact texts of compile errors: undefined variables, unrecognised items
// and calls, unbalanced brackets, unterminated strings, empty and missing
// expressions, operand types, statement context and clipping, and the
// depth limit.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "tests/expr/expr_helpers.h"

namespace messages_test {

using namespace expr_test;

namespace {

const std::string head = "[vamo_math_parser] Kovo<float>::test(): ";

struct message_case { const char *text; std::string message; };

TEST(ExprMessages, NamesItemsAndCalls) {
  const message_case cases[] = {
    { "foo+1", head + "Undefined variable 'foo' in expression 'foo+1...'." },
    { "1+foo", head + "Undefined variable 'foo' in expression '1+foo'." },
    { "1;foo", head + "Undefined variable 'foo' in expression '...foo'." },
    { "a_b9", head + "Undefined variable 'a_b9' in expression 'a_b9'." },
    { "foo(1)", head + "Unrecognized function call 'foo(1)' in expression 'foo(1)'." },
    { "break(1)", head + "Unrecognized function call 'break(1)' in expression 'break(1)'." },
    { "1+2.3.4", head + "Unrecognized item '2.3.4' in expression '1+2.3.4'." },
    { "9a", head + "Unrecognized item '9a' in expression '9a'." },
    { "x $ y", head + "Unrecognized item 'x $ y' in expression 'x $ y'." },
    // A name ending in a digit and 'e' before a sign and a number is one item.
    { "a2e-3", head + "Unrecognized item 'a2e-3' in expression 'a2e-3'." },
    // Blanks between a name and its '(' move after the parenthesis.
    { "foo  (1)", head + "Unrecognized function call 'foo(  1)' in expression 'foo(  1)'." },
  };
  for (const message_case &c : cases) EXPECT_EQ(error(c.text), c.message) << c.text;
}

TEST(ExprMessages, TextLevelErrors) {
  const message_case cases[] = {
    { "", head + "Empty expression." },
    { "(1+2", head + "Unbalanced parentheses/brackets, in expression '(1+2'." },
    { "1+2)", head + "Unbalanced parentheses/brackets, in expression '1+2)'." },
    { "[1,(2]", head + "Unbalanced parentheses/brackets, in expression '[1,(2]'." },
    { "'abc", head + "Unterminated string literal, in expression ''abc'." },
    { "['a]", head + "Unterminated string literal, in expression '['a]'." },
    { " ; ; ", head + "Missing item, in expression ''." },  // no label: one blank
    { "1+()", head + "Operator '+': Missing item, in expression '1+()'." },
    { "[1,,2]", head + "Vector initializer: Missing item, in expression '[1,,2]'." },
  };
  for (const message_case &c : cases) EXPECT_EQ(error(c.text), c.message) << c.text;
  // Brackets inside a string do not count.
  EXPECT_EQ(eval_vector("['(']"), std::vector<double>({ 40 }));
  // A null text and a null caller name.
  try {
    parser mp(nullptr, nullptr, input());
    FAIL();
  } catch (const kovo_library::KovoArgumentException &e) {
    EXPECT_STREQ(e.what(), "[vamo_math_parser] Kovo<float>::kovo_math_parser(): Empty expression.");
  }
}

TEST(ExprMessages, OperandTypes) {
  const message_case cases[] = {
    { "[1,2]+[1,2,3]", head + "Operator '+': Right-hand operand has invalid type 'vector3' "
                              "(should be 'scalar' or 'vector2'), in expression '[1,2]+[1,2,3]'." },
    { "[1,2,3]**2", head + "Operator '**': Left-hand operand has invalid type 'vector3' "
                           "(should be 'scalar' or 'vector2'), in expression '[1,2,3]**2'." },
    { "2^^[1,2,3]", head + "Operator '^^': Right-hand operand has invalid type 'vector3' "
                           "(should be 'scalar' or 'vector2'), in expression '2^^[1,2,3]'." },
    { "[1,2,3]*[1,2,3,4,5,6,7,8,9]",
      head + "Operator '*': Right-hand operand has invalid type 'vector9' "
             "(should be 'scalar' or 'vector3'), in expression '[1,2,3]*[1,2,3,4,5,6,7,8,9]'." },
    { "x?[1,2]:3", head + "Operator '?:': Right-hand operand has invalid type 'scalar' "
                          "(should be 'vector2'), in expression 'x?[1,2]:3'." },
    { "x?1:[1,2]", head + "Operator '?:': Right-hand operand has invalid type 'vector2' "
                          "(should be 'scalar'), in expression 'x?1:[1,2]'." },
    { "[1,2]?1:2", head + "Operator '?:': Left-hand operand has invalid type 'vector2' "
                          "(should be 'scalar'), in expression '[1,2]?1:2'." },
    { "[1,2]||x", head + "Operator '||': Left-hand operand has invalid type 'vector2' "
                         "(should be 'scalar'), in expression '[1,2]||x'." },
    { "x&&[1,2]", head + "Operator '&&': Right-hand operand has invalid type 'vector2' "
                         "(should be 'scalar'), in expression 'x&&[1,2]'." },
    { "1;[1]-[1,2]", head + "Operator '-': Right-hand operand has invalid type 'vector2' "
                            "(should be 'scalar' or 'vector1'), in expression '...[1]-[1,2]'." },
  };
  for (const message_case &c : cases) EXPECT_EQ(error(c.text), c.message) << c.text;
  // Accepted: a scalar with any vector, vectors of one size.
  EXPECT_EQ(error("2-[1,2,3]"), "");
  EXPECT_EQ(error("[1,2,3]/[4,5,6]"), "");
}

TEST(ExprMessages, StatementClipping) {
  // A statement of 64 characters is printed whole, one of 65 is cut to 59
  // characters and "(...)".
  std::string s64;
  for (int k = 0; k < 31; ++k) s64 += "1+";
  s64 += "zz";
  ASSERT_EQ(s64.size(), 64U);
  EXPECT_EQ(error(s64.c_str()), head + "Undefined variable 'zz' in expression '" + s64 + "'.");
  const std::string s65 = "1" + s64;
  ASSERT_EQ(s65.size(), 65U);
  EXPECT_EQ(error(s65.c_str()),
            head + "Undefined variable 'zz' in expression '" + s65.substr(0, 59) + "(...)'.");
  // A name of 65 characters or more is clipped the same way.
  const std::string name(70, 'v');
  EXPECT_EQ(error(name.c_str()), head + "Undefined variable '" + name.substr(0, 59) +
            "(...)' in expression '" + name.substr(0, 59) + "(...)'.");
  // The caller's text is never changed by the message.
  char text[80];
  std::strcpy(text, s65.c_str());
  error(text);
  EXPECT_EQ(std::string(text), s65);
}

TEST(ExprMessages, CallDepthLimit) {
  // Each unary minus compiles its operand one level deeper: 256 levels
  // below the whole expression are allowed, 257 are not.
  const auto nested = [](int n) {
    std::string s;
    for (int k = 0; k < n; ++k) s += "- ";
    return s + "1";
  };
  EXPECT_EQ(eval(nested(256).c_str()), 1);
  const std::string msg = error(nested(257).c_str());
  EXPECT_EQ(msg.rfind(head + "Call stack overflow (infinite recursion?), in expression '...", 0), 0U)
    << msg;
}

} // namespace

namespace {

// Texts made of the language's characters at random: each one compiles or
// fails with a compile error; when it compiles, it evaluates.
TEST(ExprRobustness, RandomTextsCompileOrFailCleanly) {
  const char alphabet[] = "0123456789.xyzcwhe+-*/%^!~&|<>=?:;,()[]' _#kfoabnix";
  unsigned long long state = 12345;
  const auto next = [&state]() {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return (unsigned int)(state >> 33);
  };
  int compiled = 0;
  for (int k = 0; k < 20000; ++k) {
    std::string text;
    const unsigned int len = 1 + next() % 12;
    for (unsigned int i = 0; i < len; ++i) text += alphabet[next() % (sizeof(alphabet) - 1)];
    try {
      parser mp(text.c_str(), "test", input());
      mp(1, 2, 0, 0);
      ++compiled;
    } catch (const kovo_library::KovoArgumentException &e) {
      EXPECT_EQ(std::string(e.what()).rfind("[vamo_math_parser] Kovo<float>", 0), 0U) << text;
    }
  }
  EXPECT_GT(compiled, 0);
}

} // namespace

} // namespace messages_test
