// A private Xvfb server on a free display number, and the small process
// helpers it needs (argument-vector spawning, bounded waits, polling), for
// the display tests and benchmarks.
#ifndef VAMO_TESTS_DISPLAY_XVFB_SERVER_H
#define VAMO_TESTS_DISPLAY_XVFB_SERVER_H

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "library/kovo.h"

extern char **environ;

namespace display_test {

using clock_type = std::chrono::steady_clock;

inline long long elapsed_ms(clock_type::time_point since) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(clock_type::now() - since).count();
}

// Polls 'condition' every 2 ms for at most timeout_ms; returns its last value.
inline bool wait_until(const std::function<bool()> &condition, unsigned int timeout_ms = 5000) {
  const clock_type::time_point start = clock_type::now();
  for (;;) {
    if (condition()) return true;
    if (elapsed_ms(start) >= timeout_ms) return condition();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

// Waits for a child process at most timeout_ms, killing it when late.
// Returns its exit status, or -1 when it was killed or did not exit normally.
inline int wait_child(pid_t pid, unsigned int timeout_ms) {
  const clock_type::time_point start = clock_type::now();
  int status = 0;
  for (;;) {
    const pid_t r = waitpid(pid, &status, WNOHANG);
    if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (r < 0) return -1;
    if (elapsed_ms(start) >= timeout_ms) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

// The environment with 'name' set to 'value' (removed when value is null).
inline std::vector<std::string> environment_with(const char *name, const char *value) {
  std::vector<std::string> env;
  const std::string prefix = std::string(name) + "=";
  for (char **e = environ; *e; ++e)
    if (std::strncmp(*e, prefix.c_str(), prefix.size())) env.emplace_back(*e);
  if (value) env.push_back(prefix + value);
  return env;
}

// Starts a program found in PATH with an argument vector; -1 when it cannot start.
inline pid_t spawn(const std::vector<std::string> &args, const std::vector<std::string> *env = nullptr,
                   posix_spawn_file_actions_t *actions = nullptr) {
  std::vector<char *> argv, envp;
  for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
  argv.push_back(nullptr);
  if (env) {
    for (const std::string &e : *env) envp.push_back(const_cast<char *>(e.c_str()));
    envp.push_back(nullptr);
  }
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), env ? envp.data() : environ)) return -1;
  return pid;
}

inline bool has_program(const char *name) { return !kovo_library::kovo::find_in_path(name).empty(); }

// Runs a program to its end (at most timeout_ms); its exit status or -1.
inline int run_program(const std::vector<std::string> &args, unsigned int timeout_ms = 10000) {
  const pid_t pid = spawn(args);
  return pid < 0 ? -1 : wait_child(pid, timeout_ms);
}

// xdotool with the given arguments; true when it succeeded.
inline bool xdotool(const std::vector<std::string> &args) {
  std::vector<std::string> all{ "xdotool" };
  all.insert(all.end(), args.begin(), args.end());
  return run_program(all) == 0;
}

// A private Xvfb server, on the first free display number, with one screen
// of the given size and depth. It ends when the object is destroyed, or by
// itself when its last client (at least this object's own) disconnects.
class xvfb_server {
public:
  xvfb_server(unsigned int depth, unsigned int width = 1920, unsigned int height = 1080) {
    if (!has_program("Xvfb")) {
      error_ = "Xvfb is not installed";
      return;
    }
    int fds[2];
    if (pipe(fds)) {
      error_ = "no pipe";
      return;
    }
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x" + std::to_string(depth);
    pid_ = spawn({ "Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen, "-nolisten", "tcp",
                   "-terminate" },
                 nullptr, &actions);
    posix_spawn_file_actions_destroy(&actions);
    close(fds[1]);
    std::string number;
    const clock_type::time_point start = clock_type::now();
    while (pid_ > 0 && elapsed_ms(start) < 20000) {
      pollfd p = { fds[0], POLLIN, 0 };
      if (poll(&p, 1, 100) <= 0) continue;
      char c;
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    close(fds[0]);
    if (number.empty()) {
      error_ = "Xvfb did not start";
      stop();
      return;
    }
    name_ = ":" + number;
    keeper_ = XOpenDisplay(name_.c_str());
    if (!keeper_) {
      error_ = "cannot connect to Xvfb " + name_;
      stop();
      name_.clear();
    }
  }
  ~xvfb_server() { stop(); }
  xvfb_server(const xvfb_server &) = delete;
  xvfb_server &operator=(const xvfb_server &) = delete;

  bool is_running() const { return !name_.empty(); }
  const std::string &name() const { return name_; }
  const std::string &error() const { return error_; }

private:
  void stop() {
    if (keeper_) XCloseDisplay(keeper_);
    keeper_ = nullptr;
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      if (wait_child(pid_, 5000) == -1) kill(pid_, SIGKILL);
    }
    pid_ = -1;
  }
  pid_t pid_ = -1;
  Display *keeper_ = nullptr;
  std::string name_, error_;
};

} // namespace display_test

#endif
