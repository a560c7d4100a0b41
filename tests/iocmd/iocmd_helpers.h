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

namespace iocmd_test {

struct run_result {
  int exit_code = -1;  // -1: killed by the time limit or did not exit
  std::string out, err;
  // The standard output without its final newline (the status text).
  std::string status() const {
    std::string s = out;
    if (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
  }
  // The error message that ends a failed run: the last line of the
  // standard error, from its last "*** Error in " on (with messages on, the
  // interpreter's own error line precedes it on the same line).
  std::string error() const {
    std::string e = err;
    while (!e.empty() && e.back() == '\n') e.pop_back();
    const std::size_t nl = e.rfind('\n');
    if (nl != std::string::npos) e = e.substr(nl + 1);
    const std::size_t start = e.rfind("*** Error in ");
    return start == std::string::npos ? e : e.substr(start);
  }
};

inline std::string read_file(const std::string &path) {
  std::string res;
  if (std::FILE *f = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0) res.append(buffer, n);
    std::fclose(f);
  }
  return res;
}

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

// Runs vamo-run on a command line, with optional custom-command
// definitions, standard input from a file and extra environment entries.
inline run_result run_vamo(const std::string &line, const std::string &definitions = std::string(),
                           const std::string &stdin_path = std::string(), int seconds = 60) {
  run_result res;
  char out_path[] = "/tmp/vamo_iocmd_outXXXXXX";
  char err_path[] = "/tmp/vamo_iocmd_errXXXXXX";
  const int out_fd = mkstemp(out_path), err_fd = mkstemp(err_path);
  if (out_fd < 0 || err_fd < 0) return res;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
  posix_spawn_file_actions_adddup2(&actions, err_fd, 2);
  if (!stdin_path.empty()) posix_spawn_file_actions_addopen(&actions, 0, stdin_path.c_str(), O_RDONLY, 0);
  std::vector<std::string> args = { VAMO_RUN_PATH };
  if (!definitions.empty()) {
    args.push_back("--commands");
    args.push_back(definitions);
  }
  args.push_back(line);
  std::vector<char *> argv;
  for (std::string &a : args) argv.push_back(&a[0]);
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, VAMO_RUN_PATH, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (!spawned) {
    int status = 0;
    bool done = false;
    for (int k = 0; k < seconds * 100 && !done; ++k) {
      if (waitpid(pid, &status, WNOHANG) == pid) done = true;
      else usleep(10000);
    }
    if (!done) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    } else if (WIFEXITED(status))
      res.exit_code = WEXITSTATUS(status);
  }
  close(out_fd);
  close(err_fd);
  res.out = read_file(out_path);
  res.err = read_file(err_path);
  unlink(out_path);
  unlink(err_path);
  return res;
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

} // namespace iocmd_test

#endif
