// Item substitution: dollar forms, variables and their fall-backs, command
// bodies, loop counters, dot shortcuts, brace forms (expressions, image
// features, subsets, character codes, escaped and protected texts) and
// their error messages.
#include "tests/subst/subst_fixture.h"

#include <cstdlib>
#include <cstring>

namespace subst_test {
namespace substitute_test {
namespace {

// Three images: 10x20 "/tmp/pic.png", 3x2x1x3 "noext", 4x1 of 1,2,3,4 "a,b".
class SubstituteTest : public SubstFixture {
protected:
  void SetUp() override {
    add_image("/tmp/pic.png", 10, 20, 1, 1);
    add_image("noext", 3, 2, 1, 3);
    add_image("a,b", 4, 1, 1, 1, { 1, 2, 3, 4 });
    interp.assign_variable("a", "12", '=');
    interp.assign_variable("a2", "twelve", '=');
    interp.assign_variable("n", "a", '=');
    interp.assign_variable("empty", "", '=');
    interp.assign_variable("_g", "global", '=');
    interp.assign_variable("list", "1,2", '=');
    interp.define_commands("foo : echo a\n");
  }
};

TEST_F(SubstituteTest, DollarForms) {
  const expansion_case cases[] = {
    { "$a", "12" },
    { "${a}", "12" },
    { "$a2", "twelve" },
    { "x$a.y", "x12.y" },
    { "$a$a", "1212" },
    { "${$n}", "12" },               // the braces' content is substituted first
    { "$_g", "global" },
    { "<$empty>", "<>" },
    { "$list", "1,2" },              // values are not protected
    { "$1", "$1" },                  // arguments are the command loop's
    { "$", "$" },
    { "x$", "x$" },
    { "$-", "$-" },
    { "$$", "$$" },
    { "$$1", "$$1" },
    { "$!", "3" },
    { "$^", "0" },
    { "$/", "./" },
    { "$?", "$?" },                  // no selection
    { "${abc", "${abc" },            // no closing brace: copied, the rest scanned
    { "${a${a}", "${a12" },
    { "$${x", "$${x" },
    { "$$foo", "echo a" },
    { "$${foo}", "echo a" },
    { "$$nope", "" },
    { "[$$nope]", "[]" },
    { "$$foo+", "echo a+" },
  };
  for (const expansion_case &c : cases) EXPECT_EQ(expand_or_error(c.item), c.expected) << c.item;
}

TEST_F(SubstituteTest, VariableFallBacks) {
  // A name that is no variable but names an image gives the image's index;
  // then the environment; then nothing.
  EXPECT_EQ(expand("$noext"), "1");
  ASSERT_EQ(setenv("VAMO_SUBST_TEST_VARIABLE", "from environment", 1), 0);
  EXPECT_EQ(expand("$VAMO_SUBST_TEST_VARIABLE"), "from environment");
  EXPECT_EQ(expand("${VAMO_SUBST_TEST_VARIABLE}"), "from environment");
  unsetenv("VAMO_SUBST_TEST_VARIABLE");
  EXPECT_EQ(expand("<$VAMO_SUBST_TEST_VARIABLE>"), "<>");
}

TEST_F(SubstituteTest, ImageNameAsVariable) {
  names[2] = text_image("pic");
  names[0] = text_image("pic");
  EXPECT_EQ(expand("$pic"), "2");  // the last image of that name
}

TEST_F(SubstituteTest, LocalCountsHideOuterVariables) {
  // With counts covering the slot of "a", the plain name is not seen, a
  // global one still is.
  Kovo<unsigned int> counts(vamo::variable_slots, 1, 1, 1, 0U);
  const unsigned int slot = vamo::variable_slot("a");
  counts[slot] = interp.variable_values[slot]->size;
  const Kovo<char> res = interp.expand_item("<$a|$_g>", images, names, images, names, counts.data,
                                            nullptr, false);
  EXPECT_EQ(text_of(res), "<|global>");
}

TEST_F(SubstituteTest, StoredImagesShowOnlyTheirMarker) {
  std::string value("\x1d*store/v");
  value += '\0';
  value += "SERIALISED";
  Kovo<char> stored((unsigned int)value.size() + 1, 1, 1, 1, (char)0);
  std::memcpy(stored.data, value.data(), value.size());
  interp.put_variable("v", stored);
  EXPECT_EQ(expand("[$v]"), "[\x1d*store/v]");
}

TEST_F(SubstituteTest, LongNamesAreReadAsTheirFirst255Bytes) {
  const std::string name(255, 'q');
  interp.assign_variable(name.c_str(), "long", '=');
  EXPECT_EQ(expand("$" + name + "qq"), "longqq");
}

TEST_F(SubstituteTest, CommandBodiesLoseDebugMarkersAndOuterSpaces) {
  unsigned int bucket = 0;
  const int pos = interp.find_command("foo", bucket);
  ASSERT_GE(pos, 0);
  interp.command_bodies[bucket][(unsigned int)pos] = text_image(" a b ");
  EXPECT_EQ(expand("$$foo"), "a b");
  // Bodies read with debug information carry a marker per line.
  interp.define_commands("traced : echo a\n  echo b\n", "file.vamo");
  EXPECT_EQ(expand("$$traced"), "echo a  echo b");
  // A byte 1 inside a word is no marker.
  interp.command_bodies[bucket][(unsigned int)pos] = text_image("x\x01y z");
  EXPECT_EQ(expand("$$foo"), "x\x01y z");
}

TEST_F(SubstituteTest, SelectionOfTheCommand) {
  const Kovo<unsigned int> two = selection_of({ 0, 2 }), one = selection_of({ 1 });
  EXPECT_EQ(expand("$?", false, &two), "s [0,2]");
  EXPECT_EQ(expand("$?", false, &one), " [1]");
  EXPECT_EQ(expand("<$?>", false, &one), "< [1]>");
}

TEST_F(SubstituteTest, ElapsedTime) {
  const std::string text = expand("$|");
  char *end = nullptr;
  const double seconds = std::strtod(text.c_str(), &end);
  EXPECT_EQ(*end, 0) << text;
  EXPECT_GE(seconds, 0);
  EXPECT_LT(seconds, 600);
}

TEST_F(SubstituteTest, CallStackScopes) {
  Kovo<char>("foo", 4, 1, 1, 1, false).move_to(interp.call_stack);
  EXPECT_EQ(expand("$/"), "./foo/");
}

TEST_F(SubstituteTest, RepeatLoopCounters) {
  const std::string no_loop = "Item substitution '$>': There is no loop currently running.";
  EXPECT_EQ(expand_error("$>"), error_prefix + no_loop);
  EXPECT_EQ(expand_error("$<"),
            error_prefix + "Item substitution '$<': There is no loop currently running.");
  // A for loop is no repeat loop.
  interp.for_loops.assign(4, 1, 1, 1, 0U);
  interp.for_count = 1;
  EXPECT_EQ(expand_error("$>"), error_prefix + no_loop);
  // Third iteration of 5: three iterations still to run, the current one
  // included; an outer loop underneath is not read.
  interp.repeat_loops.assign(12, 1, 1, 1, 0U);
  interp.repeat_loops[1] = 7;
  interp.repeat_loops[2] = 0;
  interp.repeat_loops[6 + 1] = 3;
  interp.repeat_loops[6 + 2] = 2;
  interp.repeat_count = 2;
  EXPECT_EQ(expand("$>,$<"), "2,2");
  interp.repeat_count = 1;
  EXPECT_EQ(expand("$>,$<"), "0,6");
}

TEST_F(SubstituteTest, DotShortcuts) {
  const expansion_case on[] = {
    { ".", "[-1]" },      { "..", "[-2]" },      { "...", "[-3]" },
    { "....", "...." },   { "..,.", "[-2],[-1]" }, { ".x3", "[-1]x3" },
    { "...x12", "[-3]x12" }, { ".x", ".x" },    { ".x3a", ".x3a" },
    { "a.b", "a.b" },     { ".5", ".5" },        { "a,.", "a,[-1]" },
    { "1,..,2", "1,[-2],2" }, { "a.,.", "a.,[-1]" }, { "..a", "..a" },
    { "$a,.", "12,[-1]" },
  };
  for (const expansion_case &c : on) EXPECT_EQ(expand_or_error(c.item, true), c.expected) << c.item;
  for (const char *item : { ".", "..", "..,.", ".x3" }) EXPECT_EQ(expand(item), item);
}

TEST_F(SubstituteTest, ExpressionsAndNumbers) {
  const expansion_case cases[] = {
    { "{1+1}", "2" },
    { "{0.1}", "0.10000000000000001" },
    { "{_0.1}", "0.1" },
    { "{1/3}", "0.33333333333333331" },
    { "{_1/3}", "0.333333" },
    { "{[1,2,3]}", "1,2,3" },
    { "{[1,2,3]:;}", "1;2;3" },
    { "{[1,2,3]: }", "1 2 3" },
    { "{[1,2,3]:^}", "1^2^3" },
    { "{_[0.5,0.25]:/}", "0.5/0.25" },
    { "{1+1:;}", "2" },
    { "{{1+1}*3}", "6" },
    { "{$a+1}", "13" },
    { "<{2*w}>", "<8>" },            // on the last image
    { "{0,w+h}", "30" },             // on image 0
    { "{`[72,105,0,33]`}", "Hi" },   // string mode ends at the first zero
    { "{''}", "" },
    { "{0,''}", "" },                // two apostrophes as a feature
    { "abc{", "abc{" },
    { "{abc", "{abc" },
    { "a}b", "a}b" },
    { "{0.5}{0.25}", "0.50.25" },
  };
  for (const expansion_case &c : cases) EXPECT_EQ(expand_or_error(c.item), c.expected) << c.item;
}

TEST_F(SubstituteTest, ImageFeatures) {
  const expansion_case cases[] = {
    { "{w}", "4" },           { "{h}", "1" },          { "{0,h}", "20" },
    { "{-1,w}", "4" },        { "{-3,w}", "10" },      { "{1,s}", "3" },
    { "{1,d}", "1" },       { "{^}", "1,2,3,4" },
    { "{^:;}", "1;2;3;4" },   { "{@0-2}", "1,2,3" },   { "{@0--1:2}", "1,3" },
    { "{@-1}", "4" },         { "{@}", "" },           { "{@^}", "1,2,3,4" },
    { "{noext,w}", "3" },     { "{-2,@1}", "0" },      { "{@3,0}", "1,4" },
  };
  for (const expansion_case &c : cases) EXPECT_EQ(expand_or_error(c.item), c.expected) << c.item;
  // "@^" of a prefixed image reads that image.
  std::string zeros;
  for (int k = 0; k < 200; ++k) zeros += k ? ",0" : "0";
  EXPECT_EQ(expand("{0,@^}"), zeros);
}

TEST_F(SubstituteTest, ValuesAreWrittenAtTheirPrecision) {
  images[2][0] = 0.1f;
  // "^" writes nine significant digits, "@" seventeen of the single value.
  EXPECT_EQ(expand("{^}"), "0.100000001,2,3,4");
  EXPECT_EQ(expand("{@0}"), "0.10000000149011612");
}

TEST_F(SubstituteTest, CharactersOfAnImage) {
  add_image("text", 6, 1, 1, 1, { 72, 105.7f, 44, 34, 0, 33 });
  EXPECT_EQ(expand("{t}"), std::string("Hi") + "\x1a" + "\x1c");
  images.back()[1] = 256 + 105;  // the low byte is the character
  EXPECT_EQ(expand("{t}"), std::string("Hi") + "\x1a" + "\x1c");
  images.back()[1] = 256;        // a low byte of 0 ends the text
  EXPECT_EQ(expand("{t}"), "H");
}

TEST_F(SubstituteTest, WithoutImages) {
  images.assign();
  names.assign();
  const expansion_case cases[] = {
    { "{w}", "0" },
    { "{s}", "0" },
    { "{^}", "" },
    { "{n}", "" },
    { "{t}", "" },
    { "{1+1}", "2" },
    { "{0,w}", "error: " + error_prefix +
                   "Item substitution '{0,w}': Invalid selection [0] (no image data available)." },
    { "{-1,w}", "error: " + error_prefix +
                    "Item substitution '{-1,w}': Invalid selection [-1] (no image data available)." },
  };
  for (const expansion_case &c : cases) EXPECT_EQ(expand_or_error(c.item), c.expected) << c.item;
}

TEST_F(SubstituteTest, NameFeatures) {
  struct name_case {
    const char *name;
    std::string n, b, f, x;
  };
  const name_case cases[] = {
    { "/tmp/pic.png", "/tmp/pic.png", "pic", "/tmp/", "png" },
    { "noext", "noext", "noext", "", "" },
    { "dir.d/file", "dir.d/file", "file", "dir.d/", "" },
    { "C:\\dir\\x.y", "C:\\dir\\x.y", "x", "C:\\dir\\", "y" },
    { "a,b.txt", "a\x1a" "b.txt", "a\x1a" "b", "", "txt" },
    { "$x{y}.\"q\"", "\x17x\x18y\x19.\x1cq\x1c", "\x17x\x18y\x19", "", "\x1cq\x1c" },
    { "archive.tar.gz", "archive.tar.gz", "archive.tar", "", "gz" },
    { "", "", "", "", "" },
  };
  for (const name_case &c : cases) {
    names[2] = text_image(c.name);
    EXPECT_EQ(expand("{n}"), c.n) << c.name;
    EXPECT_EQ(expand("{b}"), c.b) << c.name;
    EXPECT_EQ(expand("{f}"), c.f) << c.name;
    EXPECT_EQ(expand("{x}"), c.x) << c.name;
  }
  EXPECT_EQ(expand("{0,b}.{1,n}"), "pic.noext");
}

TEST_F(SubstituteTest, CharacterCodesEscapedAndProtectedTexts) {
  const expansion_case cases[] = {
    { "{'AB'}", "65,66" },
    { "{'AB':;}", "65;66" },
    { "{''}", "" },
    { "{'\\n\\t'}", "10,9" },
    { "{'\\351'}", "233" },
    { "{'$a'}", "49,50" },       // the content is substituted first
    { "{/a\"b}", "a\\\"b" },
    { "{/}", "" },
    { "{/it's}", "it\\'s" },
    { "{/a\\b}", "a\\\\b" },
    { "{/\t\n\r}", "\\t\\n\\r" },
    { "{/\x01\x7f}", "\\001\\177" },
    { "{/\xe9}", "\\351" },
    { "{/a:;}", "a:;" },          // no separator suffix after '/'
    { "{``a,b}", "a\x1a" "b" },
    { "{``\x17" "a\x18x\x19\x1c}", "\x17" "a\x18x\x19\x1c" },
    { "{``:;}", ":;" },
    { "{``}", "" },
    // First match wins: apostrophes at both ends make character codes.
    { "{'ab'=='ab'}", "97,98,39,61,61,39,97,98" },
    { "{`'AB'`}", "AB" },         // string mode of a string expression
  };
  for (const expansion_case &c : cases) EXPECT_EQ(expand_or_error(c.item), c.expected) << c.item;
}

TEST_F(SubstituteTest, ProtectedResultsAreNotSubstitutedAgain) {
  // A value that holds '{' and '}' comes out of a brace form protected,
  // and the outer call leaves it alone.
  interp.assign_variable("braces", "{1+1}", '=');
  EXPECT_EQ(expand("{``$braces}"), "\x18" "1+1\x19");
  EXPECT_EQ(expand("$braces"), "{1+1}");  // a variable's value is not rescanned
}

TEST_F(SubstituteTest, Errors) {
  const std::string x27(27, 'x'), x29(29, 'x'), x70(70, 'x');
  const expansion_case cases[] = {
    { "{}", "Item substitution '{}': Empty braces." },
    { "{$empty}", "Item substitution '{}': Empty braces." },
    { "{$undefined_in_braces}", "Item substitution '{}': Empty braces." },
    { "{-4,w}", "Item substitution '{-4,w}': Invalid selection [-4] (not in range -3...2)." },
    { "{3,w}", "Item substitution '{3,w}': Invalid selection [3] (not in range -3...2)." },
    { "{-1,}", "Item substitution '{-1,}': Request for empty feature." },
    { "{noext,}", "Item substitution '{noext,}': Request for empty feature." },
    { "{@9}", "Item substitution '{@9}': Invalid subset '9' (contains index '9', not in range -4...3)." },
    { "{@0:0}", "Item substitution '{@0:0}': Invalid subset '0:0' (syntax error after colon ':')." },
    { "{@x}", "Item substitution '{@x}': Invalid subset 'x' (undefined label 'x')." },
    { "{zz,w}", "Command 'Item substitution '{name,feature}'': Invalid selection [zz] (undefined label 'zz')." },
    { "x{-9,w}y", "Item substitution '{-9,w}': Invalid selection [-9] (not in range -3...2)." },
  };
  for (const expansion_case &c : cases) EXPECT_EQ(expand_error(c.item), error_prefix + c.expected) << c.item;
  // A content of more than 64 bytes shows as its head, "(...)" and its tail.
  EXPECT_EQ(expand_error("{-9," + x70 + "}"),
            error_prefix + "Item substitution '{-9," + x27 + "(...)" + x29 +
                "}': Invalid selection [-9] (not in range -3...2).");
}

TEST_F(SubstituteTest, NamedImagePrefix) {
  names[0] = text_image("twin");
  names[1] = text_image("twin");
  EXPECT_EQ(expand_error("{twin,w}"),
            error_prefix + "Item substitution '{twin,w}': Invalid selection [twin], specifies multiple images.");
  names[1] = text_image("single");
  EXPECT_EQ(expand("{single,w}x{twin,h}"), "3x20");
}

TEST_F(SubstituteTest, ExpressionErrorsShowTheParserMessageTail) {
  for (const std::string item : { "{1+}", "{`1+`}", "{_1+}" }) {
    const std::string content = item.substr(1, item.size() - 2);
    const std::string message = expand_error(item);
    const std::string head = error_prefix + "Item substitution '{" + content + "}': ";
    ASSERT_EQ(message.compare(0, head.size(), head), 0) << message;
    const std::string tail = message.substr(head.size());
    EXPECT_FALSE(tail.empty());
    // Only the part after the library's prefix is shown.
    EXPECT_EQ(tail.find("[vamo_math_parser]"), std::string::npos) << message;
    EXPECT_EQ(tail.find("Kovo<"), std::string::npos) << message;
  }
  // An undefined variable name inside the braces leaves an incomplete
  // expression.
  const std::string message = expand_error("{1+$undefined_in_braces}");
  EXPECT_EQ(message.compare(0, error_prefix.size() + 24, error_prefix + "Item substitution '{1+}'"), 0)
      << message;
}

TEST_F(SubstituteTest, SubsetErrorLeavesTheInterpreterAsItWas) {
  FILE *const sink = std::tmpfile();
  FILE *const previous = kovo_library::kovo::output();
  kovo_library::kovo::output(sink);
  interp.verbosity = 3;
  EXPECT_EQ(expand_error("{@9}"),
            error_prefix + "Item substitution '{@9}': Invalid subset '9' (contains index '9', not in range -4...3).");
  EXPECT_EQ(interp.verbosity, 3);
  EXPECT_FALSE(interp.debug_mode);
  // A valid subset keeps the status text set before.
  interp.status_text = text_image("kept");
  EXPECT_EQ(expand("{@1}"), "2");
  EXPECT_EQ(text_of(interp.status_text), "kept");
  EXPECT_EQ(interp.verbosity, 3);
  interp.verbosity = 0;
  kovo_library::kovo::output(previous);
  std::fclose(sink);
}

} // namespace
} // namespace substitute_test

} // namespace subst_test
