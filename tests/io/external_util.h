// Helpers of the tests of reading and writing through outside programs: a
// private, empty temporary folder for the library (checked empty at the end
// of each test), a PATH changed for one test, the converters' presence, and
// running a program of the test itself.
#ifndef VAMO_TESTS_IO_EXTERNAL_UTIL_H
#define VAMO_TESTS_IO_EXTERNAL_UTIL_H

#include <dirent.h>

#include <string>
#include <vector>

#include "library/core/utils.h"
#include "library/io/external.h"
#include "library/io/other_formats.h"
#include "tests/io/io_test_util.h"

namespace io_test {

// Entries of a folder ("." and ".." excepted).
inline std::vector<std::string> entries_of(const std::string &folder) {
  std::vector<std::string> res;
  if (DIR *d = opendir(folder.c_str())) {
    while (dirent *e = readdir(d))
      if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) res.push_back(e->d_name);
    closedir(d);
  }
  return res;
}

// Forgets the cached paths of every converter (after PATH changed).
inline void reset_tool_paths() {
  kovo::imagemagick_path(nullptr, true);
  kovo::graphicsmagick_path(nullptr, true);
  kovo::ffmpeg_path(nullptr, true);
  kovo::medcon_path(nullptr, true);
  kovo::dcraw_path(nullptr, true);
  kovo::gzip_path(nullptr, true);
  kovo::gunzip_path(nullptr, true);
}

// PATH made of one empty folder for the life of the object, so that no
// outside converter is found; the old PATH comes back afterwards.
class without_converters {
public:
  explicit without_converters(const std::string &empty_folder) {
    const char *p = std::getenv("PATH");
    saved = p ? p : "";
    mkdir(empty_folder.c_str(), 0700);
    setenv("PATH", empty_folder.c_str(), 1);
    reset_tool_paths();
  }
  ~without_converters() {
    setenv("PATH", saved.c_str(), 1);
    reset_tool_paths();
  }
  without_converters(const without_converters &) = delete;
  without_converters &operator=(const without_converters &) = delete;

private:
  std::string saved;
};

// True when the program is installed; the test skips with a clear message otherwise.
#define REQUIRE_PROGRAM(name)                                                                            \
  do {                                                                                                   \
    if (kovo::find_in_path(name).empty())                                                                \
      GTEST_SKIP() << "'" << name << "' is not installed (scripts/setup.sh installs the converters)";    \
  } while (0)

// A test whose library temporary folder is an empty folder of its own,
// which must be empty again when the test ends; PATH is restored.
class ExternalTest : public IoTest {
protected:
  std::string tmp;
  std::string saved_path;

  void SetUp() override {
    IoTest::SetUp();
    char tmpl[] = "/tmp/vamo_io_tmp_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    tmp = tmpl;
    kovo::temporary_path(tmp.c_str());
    const char *p = std::getenv("PATH");
    saved_path = p ? p : "";
  }
  void TearDown() override {
    EXPECT_TRUE(entries_of(tmp).empty()) << "left in the temporary folder: "
                                          << (entries_of(tmp).empty() ? "" : entries_of(tmp)[0]);
    setenv("PATH", saved_path.c_str(), 1);
    reset_tool_paths();
    kovo::temporary_path(nullptr, true);
    const std::string cmd = "rm -rf '" + tmp + "'";
    if (std::system(cmd.c_str())) {}
    IoTest::TearDown();
  }

  // PATH made of the given folder only.
  void only_in_path(const std::string &folder) {
    setenv("PATH", folder.c_str(), 1);
    reset_tool_paths();
  }

  // A folder "bin" of the test holding links to the named programs.
  std::string bin_with(const std::vector<std::string> &programs) {
    const std::string bin = path("bin");
    mkdir(bin.c_str(), 0700);
    for (const std::string &p : programs) {
      const std::string real = kovo::find_in_path(p.c_str());
      if (!real.empty() && symlink(real.c_str(), (bin + "/" + p).c_str())) ADD_FAILURE() << "link " << p;
    }
    return bin;
  }

  // A program of the test: an executable shell script.
  std::string script(const std::string &folder, const std::string &name, const std::string &body) {
    mkdir(folder.c_str(), 0700);
    const std::string p = folder + "/" + name;
    std::FILE *f = std::fopen(p.c_str(), "w");
    EXPECT_NE(f, nullptr);
    if (f) {
      std::fputs(("#!/bin/sh\n" + body + "\n").c_str(), f);
      std::fclose(f);
    }
    chmod(p.c_str(), 0755);
    return p;
  }
};

// Content of a file as text.
inline std::string text_of(const std::string &p) {
  std::string res;
  if (std::FILE *f = std::fopen(p.c_str(), "rb")) {
    int c;
    while ((c = std::fgetc(f)) != EOF) res += (char)c;
    std::fclose(f);
  }
  return res;
}

// Lines of a text file.
inline std::vector<std::string> lines_of(const std::string &p) {
  std::vector<std::string> res;
  std::string line;
  for (const char c : text_of(p)) {
    if (c == '\n') { res.push_back(line); line.clear(); }
    else line += (char)c;
  }
  if (!line.empty()) res.push_back(line);
  return res;
}

// An image whose values are smooth, so that lossy formats keep them close.
inline Kovo<float> gradient(unsigned int w, unsigned int h, unsigned int s) {
  Kovo<float> img(w, h, 1, s);
  for (unsigned int c = 0; c < s; ++c)
    for (unsigned int y = 0; y < h; ++y)
      for (unsigned int x = 0; x < w; ++x)
        img.data[((std::size_t)c * h + y) * w + x] = (float)(40 + 4 * x + 3 * y + 50 * c);
  return img;
}

inline double max_difference(const Kovo<float> &a, const Kovo<float> &b) {
  double m = 0;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) m = std::max(m, std::fabs((double)a.data[i] - b.data[i]));
  return m;
}

} // namespace io_test

#endif
