// Every writer, native or through an outside program, against every
// obstacle a save can meet: a read-only target owned by someone else, a
// folder in which no new file can be made (the target is then written in
// place), a file-size limit with SIGXFSZ at its default action, and a full
// disk. A failed save keeps the existing files byte for byte and leaves
// nothing behind, beside the target or in the temporary folder.
#include <sys/mount.h>

#include <gtest/gtest.h>

#include "tests/iocmd/iocmd_helpers.h"

namespace failed_write_table_test {

namespace {

using namespace iocmd_test;

const char old_content[] = "old content, kept byte for byte\n";
constexpr uid_t nobody = 65534;

// One writer: the argument of `output` after the folder, and the files that
// it writes (which hold the old content before the save).
struct writer_row {
  const char *output;
  std::vector<std::string> targets;
};

const writer_row writer_rows[] = {
  { "x.png", { "x.png" } },
  { "x.ppm", { "x.ppm" } },
  { "x.pgm", { "x.pgm" } },
  { "x.pnk", { "x.pnk" } },
  { "x.pfm", { "x.pfm" } },
  { "x.txt", { "x.txt" } },
  { "x.csv", { "x.csv" } },
  { "x.asc", { "x.asc" } },
  { "x.cpp", { "x.cpp" } },
  { "x.kovo", { "x.kovo" } },
  { "x.kovoz", { "x.kovoz" } },
  { "x.kovo,uchar", { "x.kovo" } },
  { "x", { "x" } },
  { "x.qvz", { "x.qvz" } },
  { "x.png.gz", { "x.png.gz" } },
  { "x.kovo.gz", { "x.kovo.gz" } },
  { "x.bmp", { "x.bmp" } },
  { "x.inr", { "x.inr" } },
  { "x.hdr", { "x.hdr", "x.img" } },
  { "x.nii", { "x.nii" } },
  { "x.mor", { "x.mor" } },
  { "x.raw", { "x.raw" } },
  { "x.rgb", { "x.rgb" } },
  { "x.rgba", { "x.rgba" } },
  { "x.yuv", { "x.yuv" } },
  { "x.jpg", { "x.jpg" } },
  { "x.gif", { "x.gif" } },
  { "x.tif", { "x.tif" } },
  { "x.mp4", { "x.mp4" } },
  { "x.avi", { "x.avi" } },
  { "x.dcm", { "x.dcm" } },
};

enum class obstacle { read_only_target, read_only_folder, file_size_limit, full_disk };

const obstacle obstacles[] = { obstacle::read_only_target, obstacle::read_only_folder, obstacle::file_size_limit,
                               obstacle::full_disk };

const char *obstacle_name(obstacle kind) {
  switch (kind) {
  case obstacle::read_only_target: return "ReadOnlyTarget";
  case obstacle::read_only_folder: return "ReadOnlyFolder";
  case obstacle::file_size_limit: return "FileSizeLimit";
  default: return "FullDisk";
  }
}

// A small file system of its own mounted on a private folder (root only),
// so that a save runs out of room after a few kilobytes.
class small_disk {
public:
  small_disk() {
    mounted = mount("tmpfs", folder.path().c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=16k,mode=0777") == 0;
  }
  ~small_disk() {
    if (mounted) umount2(folder.path().c_str(), MNT_DETACH);
  }
  bool ready() const { return mounted; }
  const temp_folder &dir() const { return folder; }

private:
  temp_folder folder;
  bool mounted = false;
};

// Compares without printing a whole image file when the bytes differ.
void expect_old_content(const std::string &path) {
  const std::string bytes = read_file(path);
  EXPECT_TRUE(bytes == old_content) << path << " holds " << bytes.size() << " bytes, not the old content";
}

void PrintTo(const writer_row &row, std::ostream *os) { *os << row.output; }

class FailedWrite : public ::testing::TestWithParam<std::tuple<writer_row, obstacle>> {
protected:
  const writer_row &row() const { return std::get<0>(GetParam()); }
  obstacle kind() const { return std::get<1>(GetParam()); }

  // Puts the old content into every target of the row; the read-only cases
  // run as nobody, who owns the targets only when the folder is the obstacle.
  void place_old_files(const temp_folder &folder) {
    for (const std::string &name : row().targets) {
      const std::string path = folder.file(name);
      ASSERT_TRUE(write_file(path, old_content));
      if (kind() == obstacle::read_only_target) chmod(path.c_str(), 0444);
      if (kind() == obstacle::read_only_folder) { ASSERT_EQ(chown(path.c_str(), nobody, nobody), 0); }
    }
    chmod(folder.path().c_str(), kind() == obstacle::read_only_folder ? 0755 : 0777);
  }

  void check_failed_save(const temp_folder &folder, const temp_folder &temporary) {
    vamo_test::child_limits limits;
    limits.temporary_folder = temporary.path();
    limits.as_nobody = kind() == obstacle::read_only_target || kind() == obstacle::read_only_folder;
    if (kind() == obstacle::file_size_limit || kind() == obstacle::read_only_folder) {
      limits.file_size = 4096;
      limits.ignore_sigxfsz = false;
    }
    // Values that neither compress nor fit in a few kilobytes.
    const std::string line = "input 200,200,1,3,'u(255)' output " + folder.file(row().output);
    const run_result r = vamo_test::run_vamo_limited(line, limits);
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_NE(r.error().find("*** Error in ./ *** Command 'output': "), std::string::npos) << r.err;
    // The refusal names the file that may not be written.
    if (kind() == obstacle::read_only_target) {
      EXPECT_NE(r.error().find("'" + folder.file(row().targets[0]) + "'"), std::string::npos) << r.err;
    }
    for (const std::string &name : row().targets) expect_old_content(folder.file(name));
    std::vector<std::string> expected = row().targets;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder.entries(), expected);
    EXPECT_EQ(temporary.entries(), std::vector<std::string>{});
  }
};

TEST_P(FailedWrite, KeepsTheOldFilesAndLeavesNothingBehind) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root (another user, a mount)";
  temp_folder temporary;
  chmod(temporary.path().c_str(), 0777);
  if (kind() == obstacle::full_disk) {
    small_disk disk;
    if (!disk.ready()) GTEST_SKIP() << "no small file system can be mounted here";
    place_old_files(disk.dir());
    check_failed_save(disk.dir(), temporary);
    return;
  }
  temp_folder folder;
  place_old_files(folder);
  check_failed_save(folder, temporary);
}

std::string case_name(const ::testing::TestParamInfo<FailedWrite::ParamType> &info) {
  std::string name;
  for (const char *c = std::get<0>(info.param).output; *c; ++c)
    name += (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9') ? *c : '_';
  return std::string(obstacle_name(std::get<1>(info.param))) + "_" + name;
}

INSTANTIATE_TEST_SUITE_P(Writers, FailedWrite,
                         ::testing::Combine(::testing::ValuesIn(writer_rows), ::testing::ValuesIn(obstacles)),
                         case_name);

// Where no new file can be made beside the target, a save that succeeds
// still replaces it (written in place): scripts that write into a file of
// theirs in a folder they may not change keep working, through every writer.
class InPlaceWrite : public ::testing::TestWithParam<writer_row> {};

TEST_P(InPlaceWrite, ReplacesAWritableTargetInAReadOnlyFolder) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root (another user)";
  temp_folder folder, temporary;
  chmod(temporary.path().c_str(), 0777);
  for (const std::string &name : GetParam().targets) {
    ASSERT_TRUE(write_file(folder.file(name), old_content));
    ASSERT_EQ(chown(folder.file(name).c_str(), nobody, nobody), 0);
  }
  chmod(folder.path().c_str(), 0755);
  vamo_test::child_limits limits;
  limits.temporary_folder = temporary.path();
  limits.as_nobody = true;
  const run_result r =
    vamo_test::run_vamo_limited("input 200,200,1,3,'u(255)' output " + folder.file(GetParam().output), limits);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  for (const std::string &name : GetParam().targets) EXPECT_GT(read_file(folder.file(name)).size(), 300u) << name;
  std::vector<std::string> expected = GetParam().targets;
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(folder.entries(), expected);
  EXPECT_EQ(temporary.entries(), std::vector<std::string>{});
}

std::string writer_name(const ::testing::TestParamInfo<writer_row> &info) {
  std::string name;
  for (const char *c = info.param.output; *c; ++c)
    name += (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9') ? *c : '_';
  return std::to_string(info.index) + "_" + name;
}

INSTANTIATE_TEST_SUITE_P(Writers, InPlaceWrite, ::testing::ValuesIn(writer_rows), writer_name);

// The Analyze pair is replaced as a pair: when the data file cannot be
// written, the header keeps its old bytes too.
TEST(AnalyzePairWrite, FailedDataFileLeavesTheOldHeader) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root (another user)";
  struct obstacle_case {
    const char *what;
    bool data_exists; // the old pair is whole (else only the header exists)
    rlim_t file_size;
  };
  const obstacle_case cases[] = {
    { "data file cannot be made in a read-only folder", false, RLIM_INFINITY },
    { "header fits under the file-size limit, data does not", true, 1024 },
  };
  for (const obstacle_case &c : cases) {
    SCOPED_TRACE(c.what);
    temp_folder folder, temporary;
    chmod(temporary.path().c_str(), 0777);
    std::vector<std::string> expected = { "x.hdr" };
    ASSERT_TRUE(write_file(folder.file("x.hdr"), old_content));
    ASSERT_EQ(chown(folder.file("x.hdr").c_str(), nobody, nobody), 0);
    if (c.data_exists) {
      ASSERT_TRUE(write_file(folder.file("x.img"), old_content));
      ASSERT_EQ(chown(folder.file("x.img").c_str(), nobody, nobody), 0);
      expected.push_back("x.img");
    }
    chmod(folder.path().c_str(), c.data_exists ? 0777 : 0755);
    vamo_test::child_limits limits;
    limits.temporary_folder = temporary.path();
    limits.as_nobody = true;
    limits.file_size = c.file_size;
    limits.ignore_sigxfsz = false;
    const run_result r = vamo_test::run_vamo_limited("input 40,40,1,1,'x' output " + folder.file("x.hdr"), limits);
    EXPECT_EQ(r.exit_code, 1) << r.err;
    for (const std::string &name : expected) expect_old_content(folder.file(name));
    EXPECT_EQ(folder.entries(), expected);
    EXPECT_EQ(temporary.entries(), std::vector<std::string>{});
  }
}

} // namespace

} // namespace failed_write_table_test
