// Steps that fail: a configuration file the launcher may not write, a host
// that is missing, and a launcher that lies outside any bundle.
#include "launcher_harness.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "havrel.h"

namespace havrel_test {
namespace {

using Failure = LauncherTest;

TEST_F(Failure, ReadOnlyPythonConfigurationIsLoggedAndTheHostStillStarts) {
  // Mode 0444 leaves the file readable, so the test can still compare its contents after the run.
  ASSERT_EQ(chmod(bundle.pygimp().c_str(), 0444), 0);
  // Root writes read-only files: the launcher then runs as another user.
  uid_t run_as = static_cast<uid_t>(-1);
  if (geteuid() == 0) {
    if (!other_user_can_use(kRoot, bundle.launcher()))
      GTEST_SKIP() << "the other user cannot reach the test folders";
    // The bundle belongs to root here, so its bin folder is opened for kOtherUser to create
    // entries in.
    ASSERT_EQ(chmod((bundle.app + "/Contents/Resources/bin").c_str(), 0777), 0);
    run_as = kOtherUser;
  }
  // A run_as still at -1 makes exec_child skip the change of user.
  const RunResult r = start({}, run_as);
  EXPECT_EQ(r.status, kStubStatus) << r.err;
  EXPECT_TRUE(read_host_record(bundle.host_record()).started);
  // The constructor of FakeBundle filled the file with kJunk; finding it whole shows that the
  // failed change neither truncated nor partly rewrote it.
  EXPECT_EQ(read_file(bundle.pygimp()), FakeBundle::kJunk);
  const std::vector<std::string> lines = only_log_lines();
  const auto at = std::find(lines.begin(), lines.end(),
                            "Modifying pygimp.interp in relation to current location ...");
  ASSERT_NE(at, lines.end());
  // The next line is dereferenced below, so the message found must not be the last one.
  ASSERT_NE(at + 1, lines.end());
  EXPECT_EQ(*(at + 1), "Unable to modify pygimp.interp.");
  EXPECT_EQ(std::find(lines.begin(), lines.end(), "Modified pygimp.interp successfully."), lines.end());
  struct stat st;
  ASSERT_EQ(stat(only_log_path().c_str(), &st), 0);
  // The owner of the log proves which user the launcher really ran as; -1 stands for the test's
  // own user.
  EXPECT_EQ(st.st_uid, run_as == static_cast<uid_t>(-1) ? geteuid() : run_as);
}

TEST_F(Failure, MissingHostEndsWithStatus127AndTheReason) {
  ASSERT_EQ(unlink(bundle.host().c_str()), 0);
  const RunResult r = start({"a"});
  EXPECT_EQ(r.status, 127);
  const std::vector<std::string> lines = only_log_lines();
  // size() is unsigned, so size() - 2 would wrap around on a shorter log.
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[lines.size() - 2], "Starting Gimp ... ");
  EXPECT_EQ(lines.back(), "Unable to start " + bundle.host() + ": " + std::strerror(ENOENT));
}

TEST_F(Failure, OutsideABundleTheWholePathIsTheBundleFolder) {
  const std::string plain = bundle.base + "/plain";
  ASSERT_EQ(mkdir(plain.c_str(), 0755), 0);
  const std::string copy = plain + "/havrel-copy";
  std::filesystem::copy_file(bundle.launcher(), copy);
  // start() runs only the launcher inside the bundle, so the call is built by hand for the copy.
  Invocation call;
  call.program = copy;
  call.env = kPlantedEnv;
  const RunResult r = run(call);
  // The host is looked for below the executable file itself.
  EXPECT_EQ(r.status, 127);
  const std::vector<std::string> lines = only_log_lines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines[2], "Current Appdir is " + copy);
  // The copy is a regular file used as a folder in this path, hence ENOTDIR and not ENOENT.
  EXPECT_EQ(lines.back(), "Unable to start " + copy + "/Contents/Resources/bin/gimp: " + std::strerror(ENOTDIR));
  // Both links exist although the host never started, and lib-std dangles because nothing can lie
  // below a file.
  EXPECT_EQ(link_target(kRoot + "/Havrel-2.10.24"), copy);
  EXPECT_EQ(link_target(kRoot + "/lib-std"), copy + "/Contents/Frameworks");
}

// The bundle folder is cut from the executable's path.
TEST(BundleFolder, IsThePathCutBeforeTheFirstLauncherEntry) {
  // The second case has the entry twice and is cut at the first, giving /a. The .old case shows
  // that the entry need not end the path. An entry at position 0 leaves an empty folder, while
  // another version number or a lower-case "contents" is no match and returns the path unchanged.
  const struct {
    const char *exe, *app;
  } cases[] = {
      {"/Applications/Havrel.app/Contents/MacOS/Havrel-2.10.24", "/Applications/Havrel.app"},
      {"/a/Contents/MacOS/Havrel-2.10.24/b/Contents/MacOS/Havrel-2.10.24", "/a"},
      {"/a/Contents/MacOS/Havrel-2.10.24.old", "/a"},
      {"/Contents/MacOS/Havrel-2.10.24", ""},
      {"/a/Contents/MacOS/Havrel-2.10.23", "/a/Contents/MacOS/Havrel-2.10.23"},
      {"/a/contents/MacOS/Havrel-2.10.24", "/a/contents/MacOS/Havrel-2.10.24"},
      {"/usr/local/bin/havrel", "/usr/local/bin/havrel"},
      {"", ""},
  };
  for (const auto &c : cases) EXPECT_EQ(havrel::bundle_folder(c.exe), c.app) << c.exe;
}

}  // namespace
}  // namespace havrel_test
