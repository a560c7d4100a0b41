// A failed `output` loses nothing: for every writer, a target that cannot
// be written or a write that fails partway leaves an existing file byte for
// byte as it was, and leaves neither a partial file nor a temporary one,
// next to the target or in the temporary folder.
#include <gtest/gtest.h>

#include "tests/iocmd/iocmd_helpers.h"

namespace failed_output_test {

namespace {

using namespace iocmd_test;

const char old_content[] = "old content, kept byte for byte\n";

// How the writing child is held back.
enum class obstacle {
  none,          // nothing: the output succeeds
  file_size,     // a file-size limit far below the output's size
  write_protect, // the existing target is read-only (run as nobody when root)
};

run_result run_held_back(const std::string &line, obstacle kind, const std::string &temporary_folder) {
  vamo_test::child_limits limits;
  if (kind == obstacle::file_size) limits.file_size = 4096;
  limits.as_nobody = kind == obstacle::write_protect;
  limits.temporary_folder = temporary_folder;
  return vamo_test::run_vamo_limited(line, limits);
}

// One writer: the argument of `output` (the name in the target folder and
// its options) and the file that it writes.
struct writer_case {
  const char *output; // "%s" stands for the target folder
  const char *target; // the file that holds the old content
};

const writer_case writer_cases[] = {
  { "%s/x.png", "x.png" },
  { "%s/x.ppm", "x.ppm" },
  { "%s/x.pgm", "x.pgm" },
  { "%s/x.pnk", "x.pnk" },
  { "%s/x.pfm", "x.pfm" },
  { "%s/x.txt", "x.txt" },
  { "%s/x.csv", "x.csv" },
  { "%s/x.asc", "x.asc" },
  { "%s/x.cpp", "x.cpp" },
  { "%s/x.kovo", "x.kovo" },
  { "%s/x.kovoz", "x.kovoz" },
  { "%s/x.kovo,uchar", "x.kovo" },
  { "%s/x", "x" },
  { "%s/x.qvz", "x.qvz" },
  { "%s/x.png.gz", "x.png.gz" },
  { "%s/x.kovo.gz", "x.kovo.gz" },
  { "png:%s/x.img", "x.img" },
  { "pnm:%s/x.img", "x.img" },
  { "kovo:%s/x.img", "x.img" },
};

class FailedOutput : public ::testing::TestWithParam<writer_case> {
protected:
  temp_folder target_folder, temporary_folder;

  void SetUp() override {
    ASSERT_FALSE(target_folder.path().empty());
    ASSERT_FALSE(temporary_folder.path().empty());
    // Open to the unprivileged user that the write-protection case runs as.
    chmod(target_folder.path().c_str(), 0777);
    chmod(temporary_folder.path().c_str(), 0777);
  }

  std::string command_line() const {
    char output[1024];
    std::snprintf(output, sizeof(output), GetParam().output, target_folder.path().c_str());
    // Values that neither compress nor fit in a few kilobytes.
    return std::string("input 200,200,1,3,'u(255)' output ") + output;
  }

  std::string target() const { return target_folder.file(GetParam().target); }
};

TEST_P(FailedOutput, ExistingFileIsKeptAndNothingIsLeftBehind) {
  for (const obstacle kind : { obstacle::file_size, obstacle::write_protect }) {
    const char *const what = kind == obstacle::file_size ? "file-size limit" : "read-only target";
    ASSERT_TRUE(write_file(target(), old_content));
    chmod(target().c_str(), kind == obstacle::write_protect ? 0444 : 0644);
    const run_result r = run_held_back(command_line(), kind, temporary_folder.path());
    EXPECT_EQ(r.exit_code, 1) << what << "\n" << r.err;
    EXPECT_NE(r.error().find("*** Error in ./ *** Command 'output': "), std::string::npos) << what << "\n" << r.err;
    EXPECT_EQ(read_file(target()), old_content) << what;
    EXPECT_EQ(target_folder.entries(), std::vector<std::string>{ GetParam().target }) << what;
    EXPECT_EQ(temporary_folder.entries(), std::vector<std::string>{}) << what;
    unlink(target().c_str());
  }
}

TEST_P(FailedOutput, FailedWriteOfANewFileLeavesNoPartialFile) {
  const run_result r = run_held_back(command_line(), obstacle::file_size, temporary_folder.path());
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_EQ(target_folder.entries(), std::vector<std::string>{});
  EXPECT_EQ(temporary_folder.entries(), std::vector<std::string>{});
}

// Without obstacle the same output replaces the old file, with the
// permissions it had.
TEST_P(FailedOutput, SuccessfulWriteReplacesTheFileAndKeepsItsPermissions) {
  ASSERT_TRUE(write_file(target(), old_content));
  chmod(target().c_str(), 0640);
  const run_result r = run_held_back(command_line(), obstacle::none, temporary_folder.path());
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_GT(read_file(target()).size(), 4096u);
  struct stat st;
  ASSERT_EQ(stat(target().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(target_folder.entries(), std::vector<std::string>{ GetParam().target });
  EXPECT_EQ(temporary_folder.entries(), std::vector<std::string>{});
}

std::string case_name(const ::testing::TestParamInfo<writer_case> &info) {
  std::string name;
  for (const char *c = info.param.output + 3; *c; ++c)
    name += (*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9') ? *c : '_';
  return std::to_string(info.index) + "_" + name;
}

INSTANTIATE_TEST_SUITE_P(Writers, FailedOutput, ::testing::ValuesIn(writer_cases), case_name);

// A new file gets the permissions of any new file: the creation mask
// applied to read and write for everyone.
TEST(OutputPermissions, NewFileFollowsTheCreationMask) {
  temp_folder folder, temporary;
  const mode_t previous = umask(027);
  const run_result r = run_held_back("input 2,2 output \"" + folder.file("new.ppm") + "\"",
                                     obstacle::none, temporary.path());
  umask(previous);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  struct stat st;
  ASSERT_EQ(stat(folder.file("new.ppm").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

} // namespace

} // namespace failed_output_test
