// A file written by an outside converter keeps what the user had made of
// the old one: its permissions (a private picture stays private) and the
// symbolic link that named it (the file the link names gets the new
// content, the link stays), as the native writers keep them.
#include <gtest/gtest.h>

#include "library/core/utils.h"
#include "tests/iocmd/iocmd_helpers.h"

namespace converter_targets_test {

namespace {

using namespace iocmd_test;
using namespace kovo_library;

const char old_content[] = "old content of the user's file\n";

struct converter_case {
  const char *program; // the converter the writer needs
  const char *name;    // the target's name
  const char *line;    // "%s" stands for the target
};

const converter_case converter_cases[] = {
  { "convert", "x.tif", "input 6,5,1,3,'x*40+y' output %s" },
  { "convert", "x.jpg", "input 6,5,1,3,'x*40+y' output %s" },
  { "convert", "x.exr", "input 6,5,1,3,'x*40+y' output %s" },
  { "convert", "x.gif", "input 6,5,1,3,'x*40+y' output %s" },
  { "convert", "x.gif", "input 6,5,1,3,'x*40+y' input 6,5,1,3,'y*40' output %s,10" },
  { "medcon", "x.dcm", "input 6,5,1,1,'x*40+y' output %s" },
  { "ffmpeg", "x.avi", "input 6,4,1,3,'x*40+y' output %s" },
  { "gzip", "x.png.gz", "input 6,5,1,3,'x*40+y' output %s" },
};

mode_t mode_of(const std::string &path) {
  struct stat info;
  return stat(path.c_str(), &info) ? 0 : info.st_mode & 07777;
}

bool is_link(const std::string &path) {
  struct stat info;
  return !lstat(path.c_str(), &info) && S_ISLNK(info.st_mode);
}

} // namespace

TEST(ConverterTargets, OldFilesModeIsKept) {
  for (const converter_case &c : converter_cases) {
    SCOPED_TRACE(c.line);
    if (kovo::find_in_path(c.program).empty()) {
      std::printf("'%s' is not installed: row '%s' skipped\n", c.program, c.line);
      continue;
    }
    temp_folder folder;
    const std::string target = folder.file(c.name);
    ASSERT_TRUE(write_file(target, old_content));
    ASSERT_EQ(chmod(target.c_str(), 0600), 0);
    char line[1024];
    std::snprintf(line, sizeof(line), c.line, target.c_str());
    const run_result r = run_vamo(line);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_NE(read_file(target), old_content);
    EXPECT_EQ(mode_of(target), 0600u);
    EXPECT_EQ(folder.entries(), std::vector<std::string>{ c.name });
  }
}

TEST(ConverterTargets, WritingThroughALinkReplacesTheFileItNames) {
  for (const converter_case &c : converter_cases) {
    SCOPED_TRACE(c.line);
    if (kovo::find_in_path(c.program).empty()) continue;
    temp_folder folder;
    const std::string real = folder.file(std::string("real_") + c.name), link = folder.file(c.name);
    ASSERT_TRUE(write_file(real, old_content));
    ASSERT_EQ(chmod(real.c_str(), 0640), 0);
    ASSERT_EQ(symlink((std::string("real_") + c.name).c_str(), link.c_str()), 0);
    char line[1024];
    std::snprintf(line, sizeof(line), c.line, link.c_str());
    const run_result r = run_vamo(line);
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(is_link(link));
    EXPECT_NE(read_file(real), old_content);
    EXPECT_EQ(mode_of(real), 0640u);
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{ std::string("real_") + c.name, c.name }));
  }
}

} // namespace converter_targets_test
