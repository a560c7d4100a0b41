// Test harness of the launcher: fake bundles, runs of a launcher as the
// user or as another one, what the stub host recorded, and the logs left in
// the private temporary root.
#ifndef HAVREL_TESTS_LAUNCHER_HARNESS_H
#define HAVREL_TESTS_LAUNCHER_HARNESS_H

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

namespace havrel_test {

// The user the tests give entries to, or run the launcher as, when root.
constexpr uid_t kOtherUser = 65534;
// The stub host's exit status.
constexpr int kStubStatus = 23;
// The 54 number signs of the log.
inline const std::string kRule(54, '#');

std::string read_file(const std::string &path);
// The lines of a text, without their newlines.
std::vector<std::string> split_lines(const std::string &text);
// A fresh folder (resolved, mode 0755) inside `parent`.
std::string make_temp_folder(const std::string &parent);
void write_file(const std::string &path, const std::string &text);
std::string link_target(const std::string &path);  // "" when not a link

struct Invocation {
  std::string program;              // the file to run
  std::string argv0;                // its argument vector's first entry ("": program)
  std::vector<std::string> args;    // the arguments after it
  std::string cwd;                  // "": the test's own
  std::vector<std::string> env;     // "NAME=value" set over the test's environment
  uid_t user = static_cast<uid_t>(-1);  // another user to run as (needs root)
};
struct RunResult {
  int status = -1;  // the exit status; -1 when it did not exit normally
  std::string out, err;
};
// Runs a program to its end (killed after 30 s) with its standard output and
// error captured. Uses no test assertions, so a forked child may call it.
RunResult run(const Invocation &call);

// A bundle the tests build: <base>/Havrel.app with a copy of a launcher, the
// stub host, a junk "pygimp.interp" and the Frameworks folders.
class FakeBundle {
 public:
  FakeBundle(const std::string &launcher, const std::string &parent);
  ~FakeBundle();
  FakeBundle(const FakeBundle &) = delete;
  FakeBundle &operator=(const FakeBundle &) = delete;

  std::string base;  // the temporary folder that holds the bundle
  std::string app;   // the bundle folder
  std::string launcher() const { return app + "/Contents/MacOS/Havrel-2.10.24"; }
  std::string host() const { return app + "/Contents/Resources/bin/gimp"; }
  std::string host_record() const { return host() + ".record"; }
  std::string pygimp() const {
    return app + "/Contents/Resources/lib/gimp/2.0/interpreters/pygimp.interp";
  }
  static const char *const kJunk;  // what "pygimp.interp" holds at first
};

// What the stub host recorded; `started` is false when it left no record.
struct HostRecord {
  bool started = false;
  std::string cwd;
  std::vector<std::string> argv;
  std::map<std::string, std::string> env;
};
HostRecord read_host_record(const std::string &path);

// The names in a folder, sorted.
std::vector<std::string> folder_entries(const std::string &folder);
// The names in `folder` of logs the launcher creates.
std::vector<std::string> launcher_logs(const std::string &folder);

// The lines a start logs after its empty second line, up to and including
// "Starting Gimp ... ", built from the documented texts.
struct ExpectedStart {
  std::string app, root, cwd, args;
  bool old_links = false;       // the links of an earlier start are there
  bool folder_exists = false;   // the temporary folder is there
};
std::vector<std::string> expected_start_lines(const ExpectedStart &e);

// Whether the other user can write to `folder` and run `program`.
bool other_user_can_use(const std::string &folder, const std::string &program);

// A fresh private temporary root and a fake bundle around the test launcher.
class LauncherTest : public ::testing::Test {
 protected:
  LauncherTest();
  void SetUp() override;

  static const std::string kRoot;
  // The environment of every run: planted values the launcher must replace,
  // pass on or keep out of its log.
  static const std::vector<std::string> kPlantedEnv;

  RunResult start(const std::vector<std::string> &args = {}, uid_t user = static_cast<uid_t>(-1));
  // The lines of the one log in the root (a failure when there is not one).
  std::vector<std::string> only_log_lines();
  std::string only_log_path();

  FakeBundle bundle;
};

}  // namespace havrel_test

#endif
