// Message, verbosity and process-setting commands: verbose levels and their
// log lines, echo, warn and error, user mutexes, the network switch, the
// random seed, external commands and the progress value.
#include <gtest/gtest.h>

#include <memory>

#include "custom_helpers.h"
#include "tests/common/command_rows.h"

namespace settings_test {

namespace {

using custom_test::run_result;
using custom_test::run_vamo;

// ---- Verbosity and messages (texts on the standard error) ----

struct message_case {
  const char *definitions;
  const char *line;
  const char *shown;  // text expected in the output, or ""
  const char *hidden; // text that must not appear, or ""
  bool on_stdout;     // where `shown` is expected
};

void PrintTo(const message_case &c, std::ostream *os) { *os << "'" << c.line << "'"; }

class Messages : public ::testing::TestWithParam<message_case> {};

TEST_P(Messages, ShownAndHidden) {
  const message_case &c = GetParam();
  const run_result r = run_vamo(c.line, c.definitions);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  const std::string &where = c.on_stdout ? r.out : r.err;
  if (*c.shown) {
    EXPECT_NE(where.find(c.shown), std::string::npos) << r.out << "|" << r.err;
  }
  if (*c.hidden) {
    EXPECT_EQ(r.err.find(c.hidden), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find(c.hidden), std::string::npos) << r.out;
  }
}

const message_case message_cases[] = {
  // echo raises the level by one for its own line.
  { "", "echo shown", "[vamo]-0./ shown", "", false },
  { "", "v -1 echo hidden", "", "hidden", false },
  { "", "v -1 +echo out", "[vamo]-0./ out", "", true },
  // Levels: "-" and "+", numbers rounded half up.
  { "", "v 2.5 v -", "Decrement verbosity level (set to 2).", "", false },
  { "", "v 3 v +", "Increment verbosity level (set to 4).", "", false },
  { "", "v 0 v +", "", "Increment verbosity level", false },
  { "", "v 1 v +", "Increment verbosity level (set to 2).", "", false },
  { "", "v 1 v 2", "Set verbosity level to 2.", "", false },
  { "", "v 0 v 2", "", "Set verbosity level", false },
  { "", "v 2 v 0", "", "Set verbosity level", false },
  { "", "v -0.5 echo level0", "level0", "", false },
  { "", "v -0.6 echo level_minus1", "", "level_minus1", false },
  // warn: forced warnings print at level 0, nothing prints at -1.
  { "", "warn 1,forced", "*** Warning *** forced", "", false },
  { "", "v -1 warn 1,quiet", "", "quiet", false },
  // A custom command's own level is one lower, and it is restored after.
  { "foo : echo inside", "foo", "", "inside", false },
  { "foo : echo[0] top echo[1] me", "v 1 foo", "[vamo]-0foo/ me", "", false },
  { "foo : echo[0] top echo[1] me", "v 1 foo", "[vamo]-0./ top", "", false },
  { "foo : v 5", "v -1 foo echo leaked", "", "leaked", false },
  // Messages of the process settings.
  { "", "v 1 network 0", "Enable load-from-network, with no timeout.", "", false },
  { "", "v 1 network 5", "Enable load-from-network, with 5s timeout.", "", false },
  { "", "v 1 network -1", "Disable load-from-network.", "", false },
  { "", "v 1 srand 12.5", "Set random generator seed to 13.", "", false },
  { "", "v 1 srand -1", "Set random generator seed to 4294967295.", "", false },
  { "", "v 1 srand u x", "Set random generator seed to random.", "", false },
  { "", "v 1 mutex 3 mutex 3,0", "Unlock mutex #3.", "", false },
  { "", "v 1 progress 150", "Set progress index to 100%.", "", false },
  { "", "v 1 progress -3", "Disable progress index.", "", false },
  { "", "v 1 exec 0,false", "Execute external command 'false' .", "", false },
  { "", "v 1 exec 0,false", "Command 'exec' returned error code '256'.", "", false },
  { "", "v 1 exec true", "Execute external command 'true' in verbose mode.\n", "", false },
};
INSTANTIATE_TEST_SUITE_P(Levels, Messages, ::testing::ValuesIn(message_cases));

// ---- Status texts and errors ----

using line_case = vamo_test::Row;

class SettingsTable : public ::testing::TestWithParam<line_case> {};

TEST_P(SettingsTable, StatusOrError) {
  const line_case &c = GetParam();
  const run_result r = run_vamo(c.line, "", 30);
  vamo_test::expect_status_or_error(r, c.succeeds, c.expected);
}

const line_case settings_cases[] = {
  // error: the user's text, escapes decoded.
  { "error oops", false, "*** Error in ./ *** oops" },
  { "error \"a\\tb\"", false, "*** Error in ./ *** a\tb" },
  { "v abc", false, "*** Error in ./ *** Command 'verbose': Invalid argument 'abc'." },
  // echo and warn consume their text even when they print nothing.
  { "v -1 echo u u x", true, "x" },
  { "v -1 warn 1,text u y", true, "y" },
  // srand takes a number only; anything else runs next.
  { "srand 3 u a", true, "a" },
  { "srand u b", true, "b" },
  // exec: the status is the wait status of the shell; an empty command
  // line is not run.
  { "exec 0,false", true, "256" },
  { "exec 0,true", true, "0" },
  { "exec \"0,exit 3\"", true, "768" },
  { "exec \"\"", true, "-1" },
  // The whole command line's output is discarded without verbose mode.
  { "exec \"0,echo one; echo two; echo three >&2\"", true, "0" },
  // Mutex: a held mutex locked again and an unlocked one unlocked are no-ops.
  { "mutex 3 mutex 3 mutex 3,0 mutex 3,0 u ok", true, "ok" },
  { "mutex 256", false, "*** Error in ./ *** Command 'mutex': Invalid argument '256'." },
  { "mutex 3,2", false, "*** Error in ./ *** Command 'mutex': Invalid argument '3,2'." },
  { "mutex a", false, "*** Error in ./ *** Command 'mutex': Invalid argument 'a'." },
  { "mutex 5 parallel \"mutex 5,0\"", false,
    "*** Error in ./ *** *** Error in ./*thread0/ *** Command 'mutex': Mutex #5 is locked by another thread." },
  // A thread that ends releases the mutexes it holds.
  { "parallel \"mutex 7\" mutex 7 u released", true, "released" },
  // A thread waiting for a mutex still stops when a sibling fails.
  { "mutex 6 local parallel \"mutex 6\",\"error x\" onfail u caught endlocal", true, "caught" },
  // Network.
  { "network -2", false, "*** Error in ./ *** Command 'network': Invalid argument '-2'." },
  { "network 1.5", false, "*** Error in ./ *** Command 'network': Invalid argument '1.5'." },
  { "network 0 network -1 u ok", true, "ok" },
};
INSTANTIATE_TEST_SUITE_P(Settings, SettingsTable, ::testing::ValuesIn(settings_cases));

TEST(Exec, VerboseOutputAndDiscardedOutput) {
  const run_result verbose = run_vamo("exec \"echo hi\"");
  EXPECT_EQ(verbose.exit_code, 0) << verbose.err;
  EXPECT_EQ(verbose.out, "hi\n0\n");
  const run_result quiet = run_vamo("exec \"0,echo one; echo two; echo three >&2\"");
  EXPECT_EQ(quiet.out, "0\n");
  EXPECT_EQ(quiet.err.find("one"), std::string::npos) << quiet.err;
  EXPECT_EQ(quiet.err.find("two"), std::string::npos) << quiet.err;
  EXPECT_EQ(quiet.err.find("three"), std::string::npos) << quiet.err;
}

// Threads that take the same user mutex never interleave their sections.
TEST(Mutex, ExcludesThreads) {
  const run_result r = run_vamo(
      "__c= repeat 30 parallel \"mutex 1 __c.=a __c.=b mutex 1,0\",\"mutex 1 __c.=c __c.=d mutex 1,0\" "
      "done u $__c");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string s = r.status();
  ASSERT_EQ(s.size(), 120u) << s;
  for (std::size_t k = 0; k < s.size(); k += 2) {
    const std::string pair = s.substr(k, 2);
    EXPECT_TRUE(pair == "ab" || pair == "cd") << s;
  }
}

// ---- In-process: progress value and random seed ----

class Settings : public ::testing::Test {
protected:
  void SetUp() override { interp.reset(custom_test::make_interpreter()); }
  std::string run(const char *line) {
    return custom_test::run_line(*interp, line, images, names, &progress);
  }
  std::unique_ptr<vamo_lang::vamo> interp;
  kovo_library::KovoList<float> images;
  kovo_library::KovoList<char> names;
  std::atomic<float> progress{ -1 };
};

TEST_F(Settings, ProgressValue) {
  const struct {
    const char *line;
    float value;
  } cases[] = {
    { "progress 42.5", 42.5f }, { "progress 150", 100.0f }, { "progress -3", -1.0f },
    { "progress 0", 0.0f },     { "progress 100", 100.0f }, { "progress nan", -1.0f },
    { "progress 10+5", 15.0f }, { "progress 2*60", 100.0f },
  };
  for (const auto &c : cases) {
    progress = -7;
    EXPECT_EQ(run(c.line), "") << c.line;
    EXPECT_FLOAT_EQ(progress.load(), c.value) << c.line;
  }
}

TEST_F(Settings, ProgressExpressionError) {
  const std::string error = run("progress 1+");
  EXPECT_EQ(error.rfind("*** Error in ./ *** Command 'progress': Invalid argument '1+': ", 0), 0u) << error;
  // A long expression is shown clipped to 64 characters.
  const std::string long_error =
      run("progress 1+2+3+4+5+6+7+8+9+10+11+12+13+14+15+16+17+18+19+20+21+22+23+24+25+26+27+28+29+30+");
  EXPECT_EQ(long_error.rfind("*** Error in ./ *** Command 'progress': Invalid argument "
                             "'1+2+3+4+5+6+7+8+9+10+11+12+13+(...)1+22+23+24+25+26+27+28+29+30+': ",
                             0),
            0u)
      << long_error;
}

TEST_F(Settings, SeedIsRoundedAndTruncatedTo32Bits) {
  const struct {
    const char *line;
    std::uint64_t state;
  } cases[] = {
    { "srand 12.5", 13 },
    { "srand 12.4", 12 },
    { "srand -1", 4294967295ULL },
    { "srand 4294967301", 5 },
    { "srand -0.5", 0 },
  };
  for (const auto &c : cases) {
    EXPECT_EQ(run(c.line), "") << c.line;
    EXPECT_EQ(kovo_library::kovo::rng(), c.state) << c.line;
  }
}

} // namespace

} // namespace settings_test
