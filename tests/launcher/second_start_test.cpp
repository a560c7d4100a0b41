// A second start: the logs of earlier starts of this version go, other
// entries stay, the links are remade and the temporary folder is found.
#include "launcher_harness.h"

#include <sys/stat.h>
#include <unistd.h>

namespace havrel_test {
namespace {

using SecondStart = LauncherTest;

// The first start fills the root with a log, the links and the temporary folder. Its log name is
// kept in `first` so that the second start can be shown to remove that very file.
TEST_F(SecondStart, RemovesOnlyTheUsersOldLogsAndRemakesTheLinks) {
  ASSERT_EQ(start().status, kStubStatus);
  const std::vector<std::string> first = launcher_logs(kRoot);
  ASSERT_EQ(first.size(), 1u);

  // Entries that look like old logs but must stay, and a link that must go
  // without touching what it points to.
  const std::string other_version = kRoot + "/runGIMP-2.10.23-2021-03-07-14-05-09.log";
  // The folder and the fifo carry the launcher's own version and the .log ending, so only their
  // file type tells them apart from an old log.
  const std::string folder = kRoot + "/runGIMP-2.10.24-folder.log";
  const std::string fifo = kRoot + "/runGIMP-2.10.24-fifo.log";
  const std::string link = kRoot + "/runGIMP-2.10.24-link.log";
  // The link's target lies outside the root, so a removal that followed the link would show as a
  // lost or changed file here.
  const std::string precious = bundle.base + "/precious.txt";
  write_file(other_version, "older host\n");
  ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  write_file(precious, "keep me\n");
  ASSERT_EQ(symlink(precious.c_str(), link.c_str()), 0);
  const std::string foreign = kRoot + "/runGIMP-2.10.24-2021-03-07-14-05-09-Other1.log";
  const bool as_root = geteuid() == 0;
  // Giving a file to another user needs root, so the check by owner runs only then.
  if (as_root) {
    write_file(foreign, "another user's log\n");
    ASSERT_EQ(chown(foreign.c_str(), kOtherUser, kOtherUser), 0);
  }
  // Two starts within one second still get two logs.
  const RunResult r = start({"again"});
  EXPECT_EQ(r.status, kStubStatus) << r.err;

  EXPECT_NE(access((kRoot + "/" + first[0]).c_str(), F_OK), 0) << "the first log is still there";
  EXPECT_EQ(read_file(other_version), "older host\n");
  struct stat st;
  EXPECT_EQ(lstat(folder.c_str(), &st), 0);
  EXPECT_EQ(lstat(fifo.c_str(), &st), 0) << "only files and links are old logs";
  // lstat looks at the link itself. stat would follow it to precious.txt, which must still exist,
  // and so could not show that the link is gone.
  EXPECT_NE(lstat(link.c_str(), &st), 0) << "the link named like a log is still there";
  EXPECT_EQ(read_file(precious), "keep me\n");
  if (as_root) {
    EXPECT_EQ(read_file(foreign), "another user's log\n");
  }

  std::vector<std::string> logs = launcher_logs(kRoot);
  // The other user's log has a full log name and is listed too. The listing holds bare names, so
  // the root and its slash are cut off before the comparison.
  if (as_root) logs.erase(std::remove(logs.begin(), logs.end(), foreign.substr(kRoot.size() + 1)), logs.end());
  ASSERT_EQ(logs.size(), 1u);
  const std::vector<std::string> lines = split_lines(read_file(kRoot + "/" + logs[0]));
  ASSERT_GE(lines.size(), 2u);
  // Both flags are true because the first start left its links and mytmpfolder behind.
  std::vector<std::string> expected =
      expected_start_lines({bundle.app, kRoot, bundle.base, "\"\" \"again\"", true, true});
  expected.push_back("stub host: standard output");
  expected.push_back("stub host: standard error");
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()), expected);
  EXPECT_EQ(link_target(kRoot + "/lib-std"), bundle.app + "/Contents/Frameworks");
}

TEST_F(SecondStart, LeavesAnExistingTemporaryFolderUntouched) {
  const std::string folder = kRoot + "/mytmpfolder";
  ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
  // mkdir's mode is reduced by the umask, for example to 0755 under 022, so chmod sets the exact
  // bits that are compared below.
  ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
  write_file(folder + "/inside", "x");
  EXPECT_EQ(start().status, kStubStatus);
  const std::vector<std::string> lines = only_log_lines();
  // The failed creation is only logged: the start above still ended with the host's status.
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Unable to create " + kRoot + "/mytmpfolder! "), lines.end());
  struct stat st;
  ASSERT_EQ(stat(folder.c_str(), &st), 0);
  // The folder keeps 0777, which differs from the 0700 a newly made one gets, so a changed mode
  // would show.
  EXPECT_EQ(st.st_mode & 07777, 0777u);
  EXPECT_EQ(read_file(folder + "/inside"), "x");
}

}  // namespace
}  // namespace havrel_test
