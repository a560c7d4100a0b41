// Files written whole or not at all: what replaces the target, what is
// written in place, and what a discarded output leaves.
#include <gtest/gtest.h>

#include <cstdio>
#include <dirent.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "library/core/output_file.h"
#include "tests/core/core_test_util.h"

namespace output_file_test {

namespace {

using namespace kovo_library;

// Writes small files through kovo::output_file and reads the folder back with plain C calls to see
// what reached the disk. Each test works in a temporary folder of its own, created in SetUp and
// removed in TearDown, so a folder listing also reveals any leftover temporary file. An output
// takes effect at commit(); one destroyed without it is discarded. The exception mode is a global
// setting, so it is saved first and put back afterwards.
class OutputFile : public ::testing::Test {
protected:
  std::string dir;
  unsigned int saved_mode = 0;
  void SetUp() override {
    // Must be a writable array, because mkdtemp replaces the X characters in place with the name
    // it chose.
    char name[] = "/tmp/vamo_output_file_XXXXXX";
    ASSERT_NE(::mkdtemp(name), nullptr);
    dir = name;
    saved_mode = kovo::exception_mode();
    kovo::exception_mode(0, true);
  }
  void TearDown() override {
    kovo::exception_mode(saved_mode, true);
    // rmdir removes only empty folders, so the files go first. A symbolic link is removed itself,
    // not the file it names.
    for (const std::string &e : entries()) std::remove((dir + "/" + e).c_str());
    ::rmdir(dir.c_str());
  }
  std::string path(const char *name) const { return dir + "/" + name; }
  // readdir gives no fixed order, so the tests compare at most one name or just the number of
  // entries.
  std::vector<std::string> entries() const {
    std::vector<std::string> res;
    if (DIR *d = ::opendir(dir.c_str())) {
      while (const dirent *e = ::readdir(d))
        if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") res.push_back(e->d_name);
      ::closedir(d);
    }
    return res;
  }
  static void put(const std::string &p, const std::string &text) {
    std::FILE *f = std::fopen(p.c_str(), "wb");
    // A failed assertion returns from this helper only; the calling test goes on.
    ASSERT_NE(f, nullptr);
    std::fputs(text.c_str(), f);
    std::fclose(f);
  }
  // A missing file reads as an empty string, the same as an empty file.
  static std::string get(const std::string &p) {
    std::string res;
    if (std::FILE *f = std::fopen(p.c_str(), "rb")) {
      int c;
      while ((c = std::fgetc(f)) != EOF) res.push_back((char)c);
      std::fclose(f);
    }
    return res;
  }
};

TEST_F(OutputFile, TargetAppearsOnlyWhenCommitted) {
  const std::string target = path("a.txt");
  put(target, "old");
  {
    kovo::output_file out(target.c_str(), "w");
    std::fputs("new", out.stream());
    // Pushes the text out of the stream's buffer, so the check below really shows that written
    // data has not reached the target.
    std::fflush(out.stream());
    EXPECT_EQ(get(target), "old");
    EXPECT_EQ(entries().size(), 2u) << "the temporary file sits next to the target";
    EXPECT_TRUE(out.commit());
  }
  EXPECT_EQ(get(target), "new");
  EXPECT_EQ(entries(), std::vector<std::string>{ "a.txt" });
}

TEST_F(OutputFile, DiscardedOutputLeavesTheTargetAndNoTemporary) {
  const std::string kept = path("kept.txt");
  put(kept, "old");
  {
    // No commit follows, so the end of the block discards the text. The second block does the same
    // for a target that did not exist, which must not appear either.
    kovo::output_file out(kept.c_str(), "w");
    std::fputs("partial", out.stream());
  }
  {
    kovo::output_file out(path("new.txt").c_str(), "w");
    std::fputs("partial", out.stream());
  }
  EXPECT_EQ(get(kept), "old");
  EXPECT_EQ(entries(), std::vector<std::string>{ "kept.txt" });
}

TEST_F(OutputFile, PermissionsOfTheOldFileOrOfANewOne) {
  const std::string old_file = path("old.bin"), new_file = path("new.bin");
  put(old_file, "old");
  // 0604 is neither what a new file gets under the umask below nor what that umask would leave of
  // it (0600), so only carrying the old mode over can produce it.
  ASSERT_EQ(::chmod(old_file.c_str(), 0604), 0);
  // The umask applies to the whole process, so it is restored after the loop. A new file gets 0666
  // without the bits of 027, which is 0640.
  const mode_t previous = ::umask(027);
  for (const std::string &p : { old_file, new_file }) {
    kovo::output_file out(p.c_str(), "wb");
    EXPECT_TRUE(out.commit());
  }
  ::umask(previous);
  struct stat st;
  ASSERT_EQ(::stat(old_file.c_str(), &st), 0);
  // Masks out the file type bits and keeps only the permissions.
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  ASSERT_EQ(::stat(new_file.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// A link is written through: the link stays and the file it names changes.
TEST_F(OutputFile, LinkIsWrittenThrough) {
  const std::string real = path("real.txt"), link = path("link.txt");
  put(real, "old");
  ASSERT_EQ(::symlink(real.c_str(), link.c_str()), 0);
  kovo::output_file out(link.c_str(), "w");
  std::fputs("new", out.stream());
  EXPECT_TRUE(out.commit());
  struct stat st;
  // lstat describes the link itself; stat would follow it and report a regular file even with the
  // link intact.
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(get(real), "new");
}

// Devices are written as they are, never replaced.
TEST_F(OutputFile, DeviceIsWrittenInPlace) {
  kovo::output_file out("/dev/null", "wb");
  std::fputs("anything", out.stream());
  EXPECT_TRUE(out.commit());
  struct stat st;
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  // Had a finished file been renamed over the device, this would be a regular file.
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST_F(OutputFile, TargetThatCannotBeOpenedThrowsTheOpenError) {
  const std::string missing = path("no/such/folder.txt");
  try {
    kovo::output_file out(missing.c_str(), "wb");
    ADD_FAILURE() << "no exception";
  } catch (KovoIOException &e) {
    // The message gives the target's name and mode as the caller passed them, with no trace of a
    // temporary name.
    EXPECT_EQ(std::string(e.what()),
              "kovo::fopen(): Failed to open file '" + missing + "' with mode 'wb'. No such file or directory.");
  }
  // An existing folder cannot be opened for writing and gives an I/O error, while a null name is
  // an argument error.
  EXPECT_THROW(kovo::output_file(dir.c_str(), "wb"), KovoIOException);
  EXPECT_THROW(kovo::output_file(nullptr, "wb"), KovoArgumentException);
  EXPECT_TRUE(entries().empty());
}

} // namespace

} // namespace output_file_test
