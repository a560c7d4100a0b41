// Entries that someone else put at the link paths first: the launcher must
// not start the host through links it does not own, and must not remove what
// is not its own link.
#include "launcher_harness.h"

#include <sys/stat.h>
#include <unistd.h>

namespace havrel_test {
namespace {

enum class Planted {
  kFolder,               // a folder of the user's own
  kForeignLinkToTarget,  // another user's link that points to the right place
  kForeignLinkElsewhere, // another user's link that points elsewhere
  kLinkOfRoot,           // root's link, the launcher run by another user
};

struct HostileCase {
  std::string name;
  int link;  // which of the three link paths
  Planted planted;
};

// The three links: name under the root, target inside the bundle, and a
// short name for the test names.
struct LinkInfo {
  const char *name, *target, *tag;
};
const LinkInfo kLinks[] = {{"Havrel-2.10.24", "", "bundle"},
                           {"lib-std", "/Contents/Frameworks", "libs"},
                           {"gimplib-std", "/Contents/Resources/lib", "gimplibs"}};

void PrintTo(const HostileCase &c, std::ostream *os) { *os << c.name; }

class HostileRoot : public LauncherTest, public ::testing::WithParamInterface<HostileCase> {};

TEST_P(HostileRoot, StopsBeforeTheHostAndLeavesTheEntry) {
  const HostileCase &c = GetParam();
  const std::string path = kRoot + "/" + kLinks[c.link].name;
  const std::string elsewhere = bundle.base + "/foreign-libraries";
  uid_t run_as = static_cast<uid_t>(-1);
  std::string planted_target;
  if (c.planted == Planted::kFolder) {
    ASSERT_EQ(mkdir(path.c_str(), 0755), 0);
  } else {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to plant another user's link";
    planted_target = c.planted == Planted::kForeignLinkElsewhere ? elsewhere : bundle.app + kLinks[c.link].target;
    ASSERT_EQ(symlink(planted_target.c_str(), path.c_str()), 0);
    if (c.planted == Planted::kLinkOfRoot) {
      if (!other_user_can_use(kRoot, bundle.launcher()))
        GTEST_SKIP() << "the other user cannot reach the test folders";
      ASSERT_EQ(chmod((bundle.app + "/Contents/Resources/bin").c_str(), 0777), 0);
      run_as = kOtherUser;
    } else {
      ASSERT_EQ(lchown(path.c_str(), kOtherUser, kOtherUser), 0);
    }
  }
  struct stat before;
  ASSERT_EQ(lstat(path.c_str(), &before), 0);

  const RunResult r = start({"a"}, run_as);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_FALSE(read_host_record(bundle.host_record()).started);
  EXPECT_EQ(read_file(bundle.pygimp()), FakeBundle::kJunk);
  const std::vector<std::string> lines = only_log_lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Unable to verify symlink " + path + ", Gimp not started.");
  const std::string end = c.link == 0 ? "" : " ";
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Unable to delete old mount point " + path + end),
            lines.end());
  if (c.link == 0) {
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Unable to create symlink to " + bundle.app + " !"),
              lines.end());
  }

  struct stat after;
  ASSERT_EQ(lstat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_uid, before.st_uid);
  if (c.planted != Planted::kFolder) {
    EXPECT_EQ(link_target(path), planted_target);
  }
}

std::vector<HostileCase> hostile_cases() {
  std::vector<HostileCase> cases;
  for (int link = 0; link < 3; ++link) {
    const std::string tag = kLinks[link].tag;
    cases.push_back({tag + "_folder", link, Planted::kFolder});
    cases.push_back({tag + "_foreign_to_target", link, Planted::kForeignLinkToTarget});
    cases.push_back({tag + "_foreign_elsewhere", link, Planted::kForeignLinkElsewhere});
    cases.push_back({tag + "_of_root_run_by_other_user", link, Planted::kLinkOfRoot});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Launcher, HostileRoot, ::testing::ValuesIn(hostile_cases()),
                         [](const ::testing::TestParamInfo<HostileCase> &info) { return info.param.name; });

// The user's own link that points elsewhere is an old link: it is replaced.
class OwnOldLink : public LauncherTest, public ::testing::WithParamInterface<int> {};

TEST_P(OwnOldLink, IsReplacedAndTheHostStarts) {
  const LinkInfo &link = kLinks[GetParam()];
  const std::string path = kRoot + "/" + link.name;
  ASSERT_EQ(symlink("/nonexistent/old-bundle", path.c_str()), 0);
  const RunResult r = start();
  EXPECT_EQ(r.status, kStubStatus) << r.err;
  EXPECT_TRUE(read_host_record(bundle.host_record()).started);
  const std::vector<std::string> lines = only_log_lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(), "Deleted old mount point " + path + " successfully!"),
            lines.end());
  EXPECT_EQ(link_target(path), bundle.app + link.target);
}

INSTANTIATE_TEST_SUITE_P(Launcher, OwnOldLink, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int> &info) { return kLinks[info.param].tag; });

}  // namespace
}  // namespace havrel_test
