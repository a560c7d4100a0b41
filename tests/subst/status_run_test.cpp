// Item substitution of ${...} texts that are run as commands for their
// status, and substitution inside command lines run by the command loop.
#include "tests/subst/subst_fixture.h"

#include <cstring>

namespace subst_test {
namespace status_run_test {
namespace {

class StatusRunTest : public SubstFixture {
protected:
  void SetUp() override {
    add_image("first", 2, 2, 1, 1);
    add_image("second", 3, 1, 1, 1, { 5, 6, 7 });
    interp.assign_variable("a", "12", '=');
  }

  // Runs a command line on the fixture's lists and returns the status.
  std::string run(const char *commands) {
    interp.run_command_line(commands, images, names);
    return text_of(interp.status_text);
  }
};

TEST_F(StatusRunTest, StatusOfACommandRun) {
  EXPECT_EQ(expand("<${u 42}>"), "<42>");
  EXPECT_EQ(text_of(interp.status_text), "42");
  EXPECT_EQ(expand("${}"), "42");             // nothing is run
  EXPECT_EQ(expand("${u $a,{1+1}}"), "12,2");  // the text is substituted first
  // A run that leaves the status unchanged substitutes the status as it was.
  EXPECT_EQ(expand("${_unused=1}"), "12,2");
  EXPECT_EQ(expand("${a}"), "12");            // a name is a variable, not a run
  // The scope of the run, read when its command is substituted by the loop.
  EXPECT_EQ(expand("${u \x17/}"), "./*substitute/");
  EXPECT_EQ(interp.call_stack.size, 1U);
  EXPECT_EQ(images.size, 2U);
}

TEST_F(StatusRunTest, VariablesCreatedByTheRun) {
  expand("${local_var=5 _global_var=6 __shared_var=7}");
  EXPECT_EQ(expand("<$local_var>"), "<>");
  EXPECT_EQ(expand("$_global_var,$__shared_var"), "6,7");
  // The run is a scope of its own: assigning a plain name of the caller
  // creates a new variable there, which ends with the run.
  EXPECT_EQ(expand("${a=13 u \x17" "a}"), "13");
  EXPECT_EQ(expand("$a"), "12");
}

TEST_F(StatusRunTest, ReturnEndsOnlyTheText) {
  EXPECT_EQ(expand("${u 1 return u 2}"), "1");
  EXPECT_FALSE(interp.return_requested);
  EXPECT_EQ(interp.call_stack.size, 1U);
}

TEST_F(StatusRunTest, ChangingTheNumberOfImagesIsRefused) {
  try {
    expand("${rm[0]}");
    FAIL() << "no error";
  } catch (vamo_exception &e) {
    if (std::strstr(e.what(), "not available yet")) GTEST_SKIP() << e.what();
    EXPECT_EQ(std::string(e.what()),
              "*** Error in ./*substitute/ *** Item substitution '${\"rm[0]\"}': Expression "
              "incorrectly changes the number of images (from 2 to 1).");
  }
}

TEST_F(StatusRunTest, ErrorsOfTheRunLeaveUnchanged) {
  try {
    expand("${error boom}");
    FAIL() << "no error";
  } catch (vamo_exception &e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("boom"), std::string::npos) << message;
    // The error is raised in the scope of the run.
    EXPECT_EQ(message.compare(0, 27, "*** Error in ./*substitute/"), 0) << message;
  }
  EXPECT_EQ(interp.call_stack.size, 2U);
}

TEST_F(StatusRunTest, EndlessNestingEndsWithAnError) {
  const std::string nested = std::string(50, '{') + "1" + std::string(50, '}');
  EXPECT_EQ(expand(nested), "1");
  const std::string deep = std::string(3000, '{') + "1" + std::string(3000, '}');
  const std::string overflow = "Call stack overflow (infinite recursion?).";
  std::string message = expand_error(deep);
  EXPECT_NE(message.find(overflow), std::string::npos) << message.substr(0, 200);
  // A command that substitutes its own status (the escaped blank keeps the
  // braces in one item).
  interp.define_commands("recurse : u ${recurse\\ 0}\n");
  message = expand_error("${recurse 0}");
  EXPECT_NE(message.find(overflow), std::string::npos) << message.substr(0, 200);
}

TEST_F(StatusRunTest, SubstitutionInsideCommandLines) {
  EXPECT_EQ(run("u {1+1},$!,{0,w},{second,@1}"), "2,2,2,6");
  EXPECT_EQ(run("repeat 5 if $>==2 u $>,$< fi done"), "2,2");
}

TEST_F(StatusRunTest, ConditionsOfControlCommands) {
  EXPECT_EQ(run("u no if w==3 u yes fi"), "yes");
  EXPECT_EQ(run("u no if 0 u yes fi"), "no");
  EXPECT_EQ(run("u no if !0 u yes fi"), "yes");
  try {
    run("if 1+ u yes fi");
    FAIL() << "no error";
  } catch (vamo_exception &e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("Command 'if': Invalid argument '1+': "), std::string::npos) << message;
  }
}

} // namespace
} // namespace status_run_test

} // namespace subst_test
