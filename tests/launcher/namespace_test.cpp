// The shipped launcher against the real /tmp, inside a private mount
// namespace with a fresh tmpfs on /tmp, so that nothing of the machine's own
// /tmp is touched. Needs root.
#include "launcher_harness.h"

#include <filesystem>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace havrel_test {
namespace {

namespace fs = std::filesystem;

constexpr int kNoNamespace = 200;

// In a child: a private /tmp, one start of the launcher, then a copy of what
// it left in /tmp. The child's exit status is the launcher's.
int start_in_private_tmp(const std::string &launcher, const std::string &cwd, const std::string &copy) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (unshare(CLONE_NEWNS) != 0 || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", "/tmp", "tmpfs", 0, "mode=1777") != 0)
      _exit(kNoNamespace);
    Invocation call;
    call.program = launcher;
    call.args = {"a"};
    call.cwd = cwd;
    const RunResult r = run(call);
    std::error_code error;
    fs::copy("/tmp", copy, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
    _exit(error ? 201 : r.status);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(ShippedLauncher, PreparesTheRealTmpPaths) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root for a private mount namespace";
  // The bundle must not lie in /tmp, which the namespace hides.
  FakeBundle bundle(HAVREL_SHIPPED_LAUNCHER, HAVREL_TEST_WORK);
  ASSERT_FALSE(bundle.base.empty());
  if (bundle.base.rfind("/tmp/", 0) == 0) GTEST_SKIP() << "the work folder lies in /tmp, which the namespace hides";
  const std::string copy = bundle.base + "/tmp-after";
  const int status = start_in_private_tmp(bundle.launcher(), bundle.base, copy);
  if (status == kNoNamespace) GTEST_SKIP() << "no private mount namespace here";
  ASSERT_EQ(status, kStubStatus);

  const std::vector<std::string> logs = launcher_logs(copy);
  ASSERT_EQ(logs.size(), 1u);
  EXPECT_EQ(folder_entries(copy), (std::vector<std::string>{"Havrel-2.10.24", "gimplib-std", "lib-std",
                                                            "mytmpfolder", logs[0]}));
  EXPECT_EQ(link_target(copy + "/Havrel-2.10.24"), bundle.app);
  EXPECT_EQ(link_target(copy + "/lib-std"), bundle.app + "/Contents/Frameworks");
  EXPECT_EQ(link_target(copy + "/gimplib-std"), bundle.app + "/Contents/Resources/lib");
  struct stat st;
  ASSERT_EQ(stat((copy + "/mytmpfolder").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0700u);
  ASSERT_EQ(stat((copy + "/" + logs[0]).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);

  const std::vector<std::string> lines = split_lines(read_file(copy + "/" + logs[0]));
  ASSERT_GE(lines.size(), 2u);
  std::vector<std::string> expected =
      expected_start_lines({bundle.app, "/tmp", bundle.base, "\"\" \"a\"", false, false});
  expected.push_back("stub host: standard output");
  expected.push_back("stub host: standard error");
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()), expected);
  EXPECT_EQ(read_host_record(bundle.host_record()).argv,
            (std::vector<std::string>{bundle.host(), "--verbose", "a"}));
}

}  // namespace
}  // namespace havrel_test
