// Helpers of the input/output command tests: runs a command line through
// the vamo-run tool (exit code, status text, standard error, with a time
// limit) and makes and reads the small files the tests need in a private
// temporary folder.
#ifndef VAMO_TESTS_IOCMD_HELPERS_H
#define VAMO_TESTS_IOCMD_HELPERS_H

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

#include "tests/common/vamo_run_tool.h"

namespace iocmd_test {

using vamo_test::run_result;

inline std::string read_file(const std::string &path) { return vamo_test::read_file(path); }

inline bool write_file(const std::string &path, const std::string &bytes) {
  std::FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

inline bool file_exists(const std::string &path) {
  struct stat info;
  return !stat(path.c_str(), &info);
}

// A text as messages show it: at most 80 characters, a longer one as its
// first 38, "(...)" and its last 37.
inline std::string clipped(const std::string &text) {
  return text.size() <= 80 ? text : text.substr(0, 38) + "(...)" + text.substr(text.size() - 37);
}

// Runs vamo-run on a command line, with custom-command definitions and a
// file for its standard input when given, killing it after `seconds`.
inline run_result run_vamo(const std::string &line, const std::string &definitions = std::string(),
                           const std::string &stdin_path = std::string(), int seconds = 60) {
  return vamo_test::run_vamo_tool(line, definitions, stdin_path, seconds);
}

// A private temporary folder, removed with its files at the end of a test.
class temp_folder {
public:
  temp_folder() {
    char pattern[] = "/tmp/vamo_iocmd_XXXXXX";
    if (mkdtemp(pattern)) path_ = pattern;
  }
  ~temp_folder() {
    if (path_.empty()) return;
    if (DIR *dir = opendir(path_.c_str())) {
      while (dirent *e = readdir(dir))
        if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) unlink((path_ + "/" + e->d_name).c_str());
      closedir(dir);
    }
    rmdir(path_.c_str());
  }
  temp_folder(const temp_folder &) = delete;
  temp_folder &operator=(const temp_folder &) = delete;
  const std::string &path() const { return path_; }
  std::string file(const std::string &name) const { return path_ + "/" + name; }
  // Names of the files in the folder, sorted.
  std::vector<std::string> entries() const {
    std::vector<std::string> res;
    if (DIR *dir = opendir(path_.c_str())) {
      while (dirent *e = readdir(dir))
        if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) res.push_back(e->d_name);
      closedir(dir);
    }
    std::sort(res.begin(), res.end());
    return res;
  }

private:
  std::string path_;
};

// A command-line pattern with every "@" replaced by the folder's path.
inline std::string in(const temp_folder &dir, const std::string &pattern) {
  std::string res;
  for (const char c : pattern) res += c == '@' ? dir.path() : std::string(1, c);
  return res;
}

} // namespace iocmd_test

#endif
