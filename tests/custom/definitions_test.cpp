// The command and uncommand commands end to end through vamo-run: reading a
// definition file (with and without debug information), definition texts
// with escapes, the counts of the log lines, web addresses without a
// network loader, and removals.
#include <gtest/gtest.h>

#include "custom_helpers.h"

namespace definitions_test {

namespace {

using custom_test::run_result;
using custom_test::run_vamo;
using custom_test::temp_file;

const char *const two_commands = "ok : u fine$1\n"
                                 "boom : u before\n"
                                 "  error bad\n";

TEST(CommandFile, DefinitionsFromAFileRun) {
  temp_file file(two_commands);
  ASSERT_FALSE(file.name.empty());
  const run_result r = run_vamo("command " + file.name + " ok !");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.status(), "fine!");
}

// With debug information the errors of the file's commands name the file
// and the line; the prefix 0, or 1, chooses, else the debug mode does.
TEST(CommandFile, DebugInformationNamesFileAndLine) {
  temp_file file(two_commands);
  const run_result with = run_vamo("command 1," + file.name + " boom");
  EXPECT_EQ(with.exit_code, 1);
  EXPECT_EQ(with.last_error_line(), "*** Error in ./boom/ (file '" + file.name + "', line #3) *** bad");
  for (const std::string &line : { "command 0," + file.name + " boom", "command " + file.name + " boom" }) {
    const run_result without = run_vamo(line);
    EXPECT_EQ(without.exit_code, 1) << line;
    EXPECT_EQ(without.last_error_line(), "*** Error in ./boom/ *** bad") << line;
  }
}

TEST(CommandFile, CountLines) {
  temp_file first(two_commands);
  temp_file second("ok : u replaced\nnew_one : u new\n");
  const run_result r = run_vamo("uncommand * v 1 command " + first.name + " command " + first.name +
                                " command " + second.name + " ok");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.status(), "replaced");
  EXPECT_TRUE(r.err_has("Import commands from file '" + first.name + "' (2 new, total: 2).")) << r.err;
  EXPECT_TRUE(r.err_has("Import commands from file '" + first.name + "' (2 replaced, total: 2).")) << r.err;
  EXPECT_TRUE(r.err_has("Import commands from file '" + second.name + "' (1 new, 1 replaced, total: 3)."))
      << r.err;
}

TEST(CommandText, DefinitionTextsAndEscapes) {
  const struct {
    const char *line, *status;
  } cases[] = {
    { "command \"t1 : u text1\" t1", "text1" },
    // Backslash escapes are decoded: two definitions.
    { "command \"t1 : u one\\nt2 : u two\" t1 t2", "two" },
    { "command \"0,t1 : u zero\" t1", "zero" },
    // A later definition replaces an earlier one.
    { "command \"t1 : u a\" command \"t1 : u b\" t1", "b" },
    // Text before the first definition is the body of _main_.
    { "command \"u from_main\" _main_", "from_main" },
    // A folder is no command file.
    { "command /tmp u still_here", "still_here" },
  };
  for (const auto &c : cases) {
    const run_result r = run_vamo(c.line);
    EXPECT_EQ(r.exit_code, 0) << c.line << r.err;
    EXPECT_EQ(r.status(), c.status) << c.line;
  }
  const run_result r = run_vamo("uncommand * v 1 command \"t1 : u a\"");
  EXPECT_TRUE(r.err_has("Import custom commands from expression 't1 : u a' (1 new, total: 1).")) << r.err;
}

// Without a network loader a web address is refused with a command error;
// it is never read as definition text.
TEST(CommandText, WebAddressIsAnError) {
  for (const char *line : { "command http://127.0.0.1:9/commands.vamo",
                            "command 1,HTTPS://127.0.0.1:9/commands.vamo" }) {
    const run_result r = run_vamo(line);
    EXPECT_EQ(r.exit_code, 1) << line << r.out;
    EXPECT_EQ(r.last_error_line().rfind("*** Error in ./ *** Command 'command': ", 0), 0u)
        << r.last_error_line();
  }
}

TEST(Uncommand, RemovesNamedOrAllDefinitions) {
  const struct {
    const char *definitions, *line;
    int exit_code;
    const char *expected; // status, or the beginning of the last error line
  } cases[] = {
    { "foo : u foo", "uncommand foo foo", 1, "*** Error in ./ *** Unknown command or filename 'foo'" },
    // A name that does not exist is no error.
    { "foo : u foo\nbar : u bar", "uncommand bar,nothing,, foo", 0, "foo" },
    { "foo : u foo", "uncommand * foo", 1, "*** Error in ./ *** Unknown command or filename 'foo'" },
  };
  for (const auto &c : cases) {
    const run_result r = run_vamo(c.line, c.definitions);
    EXPECT_EQ(r.exit_code, c.exit_code) << c.line << r.err;
    if (c.exit_code) {
      EXPECT_EQ(r.last_error_line().rfind(c.expected, 0), 0u) << r.last_error_line();
    } else {
      EXPECT_EQ(r.status(), c.expected) << c.line;
    }
  }
}

TEST(Uncommand, CountLines) {
  const run_result r = run_vamo("uncommand * command \"a : u a\nb : u b\nc : u c\" v 1 "
                                "uncommand a,nothing uncommand *");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(r.err_has("Discard definitions of custom commands 'a,nothing' (1 found, 2 commands left)."))
      << r.err;
  EXPECT_TRUE(r.err_has("Discard definitions of all custom commands (2 commands).")) << r.err;
}

} // namespace

} // namespace definitions_test
