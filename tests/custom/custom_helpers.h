// Helpers of the tests of custom-command calls, definitions, threads and
// process settings: running a command line through the vamo-run tool (exit
// code, standard output and error, with a time limit), and running one
// in-process on a given image list.
#ifndef VAMO_TESTS_CUSTOM_HELPERS_H
#define VAMO_TESTS_CUSTOM_HELPERS_H

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "interpreter/cmd_custom.h"
#include "interpreter/vamo.h"

extern char **environ;

namespace custom_test {

using kovo_library::Kovo;
using kovo_library::KovoList;
using vamo_lang::vamo;
using vamo_lang::vamo_exception;

struct run_result {
  int exit_code = -1; // -1: killed at the time limit, or no normal exit
  std::string out, err;
  // The last line of the standard error (the error message on failure).
  std::string last_error_line() const {
    std::string e = err;
    while (!e.empty() && e.back() == '\n') e.pop_back();
    const std::size_t nl = e.rfind('\n');
    return nl == std::string::npos ? e : e.substr(nl + 1);
  }
  // The standard output without its final newline (the status text).
  std::string status() const {
    std::string s = out;
    if (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
  }
  bool err_has(const std::string &text) const { return err.find(text) != std::string::npos; }
};

inline std::string read_file(const char *path) {
  std::string res;
  if (std::FILE *f = std::fopen(path, "rb")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0) res.append(buffer, n);
    std::fclose(f);
  }
  return res;
}

// Runs vamo-run on a command line, with custom-command definitions when
// given, killing it after `seconds`.
inline run_result run_vamo(const std::string &line, const std::string &definitions = std::string(),
                           int seconds = 60) {
  run_result res;
  char out_path[] = "/tmp/vamo_custom_outXXXXXX";
  char err_path[] = "/tmp/vamo_custom_errXXXXXX";
  const int out_fd = mkstemp(out_path), err_fd = mkstemp(err_path);
  if (out_fd < 0 || err_fd < 0) return res;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
  posix_spawn_file_actions_adddup2(&actions, err_fd, 2);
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

// A temporary file holding `content`, removed with the object.
class temp_file {
public:
  explicit temp_file(const std::string &content) {
    char path[] = "/tmp/vamo_custom_fileXXXXXX";
    const int fd = mkstemp(path);
    if (fd >= 0) {
      if (write(fd, content.data(), content.size()) != (ssize_t)content.size()) path[0] = 0;
      close(fd);
      name = path;
    }
  }
  ~temp_file() {
    if (!name.empty()) unlink(name.c_str());
  }
  temp_file(const temp_file &) = delete;
  temp_file &operator=(const temp_file &) = delete;
  std::string name;
};

// ---- In-process runs ----

inline Kovo<char> text(const char *s) {
  return Kovo<char>(s, (unsigned int)std::strlen(s) + 1, 1, 1, 1, false);
}

// A 1x1 image holding `value`, named `name`.
inline void add_image(KovoList<float> &images, KovoList<char> &names, float value, const char *name) {
  images.insert(Kovo<float>(1, 1, 1, 1, value));
  names.insert(text(name));
}

inline std::vector<std::string> names_of(const KovoList<char> &names) {
  std::vector<std::string> res;
  for (const Kovo<char> &n : names) res.push_back(n.data ? n.data : "");
  return res;
}

inline std::vector<float> values_of(const KovoList<float> &images) {
  std::vector<float> res;
  for (const Kovo<float> &img : images) res.push_back(img.data ? img[0] : -999.0f);
  return res;
}

// An interpreter without the standard library, with `definitions`, whose
// command families are linked in.
inline vamo *make_interpreter(const char *definitions = nullptr) {
  vamo_lang::link_command_families();
  vamo *interp = new vamo(nullptr, nullptr);
  if (definitions) interp->define_commands(definitions);
  return interp;
}

// Runs a command line; returns the error message, or "" on success.
inline std::string run_line(vamo &interp, const char *line, KovoList<float> &images,
                            KovoList<char> &names, std::atomic<float> *progress = nullptr,
                            std::atomic<bool> *abort = nullptr) {
  try {
    interp.run_command_line(line, images, names, progress, abort);
  } catch (vamo_exception &e) {
    return e.what();
  }
  return std::string();
}

inline std::string status_of(const vamo &interp) {
  return interp.status_text.data ? interp.status_text.data : "";
}

} // namespace custom_test

#endif
