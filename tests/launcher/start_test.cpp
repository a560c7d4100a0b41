// One start of the launcher in a fake bundle: the log, the environment, the
// links, the Python configuration, the temporary folder and the host's
// argument vector.
#include "launcher_harness.h"

#include <regex>
#include <sys/stat.h>
#include <unistd.h>

namespace havrel_test {
namespace {

using Start = LauncherTest;

TEST_F(Start, PreparesEverythingAndReplacesItselfWithTheHost) {
  const RunResult r = start({"a", "b c"});
  EXPECT_EQ(r.status, kStubStatus) << r.err;

  // The log: private, the user's, the documented lines, then the host's.
  const std::string log = only_log_path();
  ASSERT_FALSE(log.empty());
  struct stat st;
  // lstat does not follow links, so a link to a regular file would fail the next check.
  ASSERT_EQ(lstat(log.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(st.st_uid, geteuid());
  const std::vector<std::string> lines = split_lines(read_file(log));
  ASSERT_GE(lines.size(), 2u);
  std::smatch when;
  // The day is padded with a space, as in "Sun Mar  7 14:05:09 2021". The group captures the time
  // without its prefix, for the comparison with the launcher's own output. The match refers to the
  // text of lines[0], so `lines` must outlive it.
  const std::regex started(R"(Started Gimp on ([A-Z][a-z]{2} [A-Z][a-z]{2} [ \d]\d \d\d:\d\d:\d\d \d{4}))");
  ASSERT_TRUE(std::regex_match(lines[0], when, started)) << lines[0];
  EXPECT_EQ(lines[1], "");
  // The logged arguments begin with an empty quoted pair, which stands before the first real one.
  // Both flags are false because the root is fresh.
  std::vector<std::string> expected = expected_start_lines(
      {bundle.app, kRoot, bundle.base, "\"\" \"a\" \"b c\"", false, false});
  expected.push_back("stub host: standard output");
  expected.push_back("stub host: standard error");
  // The first two lines are checked on their own, since the start time differs in each run.
  // Comparing all the rest at once also catches extra, missing or reordered lines.
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()), expected);
  // The launcher's own output holds the start time; the host's went to the log.
  EXPECT_EQ(r.out, when[1].str() + "\n\n");
  EXPECT_EQ(r.err, "");
  // Only the variables the launcher sets are logged.
  const std::string text = read_file(log);
  // The whole text is searched, not chosen lines, so a planted value fails the test wherever it
  // turns up.
  EXPECT_EQ(text.find("s3cr3t"), std::string::npos);
  EXPECT_EQ(text.find("HAVREL_PROBE"), std::string::npos);

  // The host: its vector, the nine variables replaced, the others passed on.
  const HostRecord host = read_host_record(bundle.host_record());
  // Without a record the fields below would be empty and give misleading differences, so the test
  // stops here.
  ASSERT_TRUE(host.started);
  EXPECT_EQ(host.argv, (std::vector<std::string>{bundle.host(), "--verbose", "a", "b c"}));
  EXPECT_EQ(host.cwd, bundle.base);
  const std::string fw = bundle.app + "/Contents/Frameworks";
  const std::map<std::string, std::string> nine = {
      {"PATH", bundle.app + "/Contents/Resources/bin:" + fw + ":" + fw + "/python:/usr/bin"},
      {"GEGL_PATH", bundle.app + "/Contents/Resources/lib/gegl-0.4"},
      {"BABL_PATH", bundle.app + "/Contents/Resources/lib/babl-0.1"},
      {"FONTCONFIG_PATH", fw + "/etc/fonts"},
      {"GTK_PATH", fw + "/lib/gtk-2.0/2.10.0"},
      {"GDK_PIXBUF_MODULE_FILE", fw + "/lib/gdk-pixbuf-2.0/2.10.0/loaders.cache"},
      {"GDK_PIXBUF_MODULEDIR", fw + "/lib/gdk-pixbuf-2.0/2.10.0/loaders"},
      {"LF_DB", fw + "/share/lensfun"},
      {"NUFRAW_LOCALEDIR", fw + "/nufraw/share/locale"},
  };
  // `at` throws for a missing key, so `count` is asked first and a missing variable is reported as
  // "<unset>" under its name.
  for (const auto &[name, value] : nine) EXPECT_EQ(host.env.count(name) ? host.env.at(name) : "<unset>", value) << name;
  EXPECT_EQ(host.env.count("HAVREL_PROBE") ? host.env.at("HAVREL_PROBE") : "", "passed through");

  // The links, the Python configuration and the folder.
  EXPECT_EQ(link_target(kRoot + "/Havrel-2.10.24"), bundle.app);
  EXPECT_EQ(link_target(kRoot + "/lib-std"), fw);
  EXPECT_EQ(link_target(kRoot + "/gimplib-std"), bundle.app + "/Contents/Resources/lib");
  const std::string python = fw + "/python/bin/python2";
  // The whole file is compared, so nothing of the junk the bundle was built with may remain before
  // or after these four lines.
  EXPECT_EQ(read_file(bundle.pygimp()), "python=" + python + "\npython2=" + python +
                                            "\n/usr/bin/python=" + python + "\n:Python:E::py::python2:\n");
  ASSERT_EQ(lstat((kRoot + "/mytmpfolder").c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0700u);
}

// The launcher's arguments: how the log shows them and what the host gets.
struct ArgumentCase {
  // Becomes part of the test's name, so it must be unique in the suite and hold only letters,
  // digits and underscores.
  const char *name;
  std::vector<std::string> args;
  // The text after "The passed ARGs string is "; empty when no arguments are given.
  std::string logged;
};

// GoogleTest finds this by the type's namespace and prints the name in failure messages instead of
// the raw bytes of the struct.
void PrintTo(const ArgumentCase &c, std::ostream *os) { *os << c.name; }

class Arguments : public LauncherTest, public ::testing::WithParamInterface<ArgumentCase> {};

// The argument line is found by its place, directly before "Starting Gimp ... ". The check against
// begin() is needed because the line before it is read next.
TEST_P(Arguments, AreLoggedQuotedAndPassedToTheHost) {
  const ArgumentCase &c = GetParam();
  const RunResult r = start(c.args);
  EXPECT_EQ(r.status, kStubStatus) << r.err;
  const std::vector<std::string> lines = only_log_lines();
  const auto at = std::find(lines.begin(), lines.end(), "Starting Gimp ... ");
  ASSERT_NE(at, lines.end());
  ASSERT_NE(at, lines.begin());
  EXPECT_EQ(*(at - 1), "The passed ARGs string is " + c.logged);
  std::vector<std::string> expected = {bundle.host(), "--verbose"};
  expected.insert(expected.end(), c.args.begin(), c.args.end());
  EXPECT_EQ(read_host_record(bundle.host_record()).argv, expected);
}

// An empty argument is not the same as none: it adds a quoted pair of its own. In the last case
// the log puts quotes around x"y without escaping the inner one, while the host must receive x"y
// and $HOME;ls unchanged, with no shell expansion.
INSTANTIATE_TEST_SUITE_P(
    Launcher, Arguments,
    ::testing::Values(ArgumentCase{"none", {}, ""},
                      ArgumentCase{"one", {"a"}, "\"\" \"a\""},
                      ArgumentCase{"with_space", {"a", "b c"}, "\"\" \"a\" \"b c\""},
                      ArgumentCase{"empty", {""}, "\"\" \"\""},
                      ArgumentCase{"quote_and_dollar", {"x\"y", "$HOME;ls"}, "\"\" \"x\"y\" \"$HOME;ls\""}),
    [](const ::testing::TestParamInfo<ArgumentCase> &info) { return info.param.name; });

// However it is named when started, the launcher finds its bundle.
struct NameCase {
  const char *name;
  const char *cwd;      // relative to the bundle's base ("" the base)
  const char *program;  // relative to that folder, or "" for the absolute path
  // Set apart from `program` so that a case can run the real file under a false name.
  const char *argv0;    // "" the program as given
};

void PrintTo(const NameCase &c, std::ostream *os) { *os << c.name; }

class StartedAs : public LauncherTest, public ::testing::WithParamInterface<NameCase> {};

// Each case calls run directly, as the program, folder and first argument vary, so the planted
// environment has to be set here.
TEST_P(StartedAs, FindsItsBundleFromItsOwnExecutable) {
  const NameCase &c = GetParam();
  ASSERT_EQ(mkdir((bundle.base + "/elsewhere").c_str(), 0755), 0);
  Invocation call;
  // "elsewhere" gives <base>/elsewhere, and "" gives the base without a trailing slash. The slash
  // matters because this text is compared with the logged folder and with the one the host got
  // from getcwd.
  call.cwd = bundle.base + (*c.cwd ? std::string("/") + c.cwd : "");
  call.program = *c.program ? c.program : bundle.launcher();
  call.argv0 = c.argv0;
  call.env = kPlantedEnv;
  const RunResult r = run(call);
  EXPECT_EQ(r.status, kStubStatus) << r.err;
  const std::vector<std::string> lines = only_log_lines();
  // Guards the reads of lines[2] and lines[4].
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[2], "Current Appdir is " + bundle.app);
  EXPECT_EQ(lines[4], "The current working directory is " + call.cwd);
  const HostRecord host = read_host_record(bundle.host_record());
  EXPECT_EQ(host.argv, (std::vector<std::string>{bundle.host(), "--verbose"}));
  EXPECT_EQ(host.cwd, call.cwd);
  EXPECT_EQ(link_target(kRoot + "/Havrel-2.10.24"), bundle.app);
  EXPECT_EQ(link_target(kRoot + "/gimplib-std"), bundle.app + "/Contents/Resources/lib");
  // rfind from position 0 tests only the start of the file: its first path must lie in this
  // bundle.
  EXPECT_EQ(read_file(bundle.pygimp()).rfind("python=" + bundle.app + "/", 0), 0u);
}

// The bare name has no folder to derive the bundle from, and the forged one names a folder outside
// it. In both cases the bundle must be found from the running executable.
INSTANTIATE_TEST_SUITE_P(
    Launcher, StartedAs,
    ::testing::Values(
        NameCase{"own_folder_dot_slash", "Havrel.app/Contents/MacOS", "./Havrel-2.10.24", ""},
        NameCase{"own_folder_bare_name", "Havrel.app/Contents/MacOS", "Havrel-2.10.24", ""},
        NameCase{"relative_from_another_folder", "elsewhere", "../Havrel.app/Contents/MacOS/Havrel-2.10.24", ""},
        NameCase{"relative_from_the_parent", "", "Havrel.app/Contents/MacOS/Havrel-2.10.24", ""},
        NameCase{"forged_first_argument", "elsewhere", "", "/forged/Contents/MacOS/Havrel-2.10.24"}),
    [](const ::testing::TestParamInfo<NameCase> &info) { return info.param.name; });

}  // namespace
}  // namespace havrel_test
