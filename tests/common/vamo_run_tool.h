// Running a command line through the vamo-run test tool: exit code,
// standard output and standard error, with a time limit. Shared by the test
// programs that check the interpreter end to end.
#ifndef VAMO_TESTS_COMMON_VAMO_RUN_TOOL_H
#define VAMO_TESTS_COMMON_VAMO_RUN_TOOL_H

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace vamo_test {

struct run_result {
  int exit_code = -1;  // -1: killed at the time limit, or no normal exit
  std::string out, err;
  // The last line of the standard error (the error message on failure).
  std::string last_error_line() const {
    std::string e = err;
    while (!e.empty() && e.back() == '\n') e.pop_back();
    const std::size_t nl = e.rfind('\n');
    return nl == std::string::npos ? e : e.substr(nl + 1);
  }
  // The error message that ends a failed run: the last line of the standard
  // error from its last "*** Error in " on (with messages on, the
  // interpreter's own error line precedes it on the same line).
  std::string error() const {
    const std::string e = last_error_line();
    const std::size_t start = e.rfind("*** Error in ");
    return start == std::string::npos ? e : e.substr(start);
  }
  // The standard output without its final newline (the status text).
  std::string status() const {
    std::string s = out;
    if (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
  }
  bool err_has(const std::string &text) const { return err.find(text) != std::string::npos; }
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

// Exit codes that the sanitizers are given in the sanitizer runs (address
// and leak 66, undefined behaviour 67, thread 68), apart from the tool's own.
inline bool is_sanitizer_exit(int code) { return code >= 66 && code <= 68; }

// The first line of a sanitizer report in a child's standard error, or "".
inline std::string sanitizer_report(const std::string &err) {
  static const char *const marks[] = { "==ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "WARNING: ThreadSanitizer",
                                       "runtime error:", "==ERROR: UndefinedBehaviorSanitizer" };
  for (const char *mark : marks) {
    const std::size_t at = err.find(mark);
    if (at == std::string::npos) continue;
    const std::size_t start = err.rfind('\n', at), end = err.find('\n', at);
    const std::size_t from = start == std::string::npos ? 0 : start + 1;
    return err.substr(from, end == std::string::npos ? std::string::npos : end - from);
  }
  return std::string();
}

// Fails the current test when a child's run shows a sanitizer report: a
// memory error in a run that is expected to fail must not pass as that
// failure.
inline void check_no_sanitizer_report(const run_result &res, const std::string &what) {
  const std::string report = sanitizer_report(res.err);
  if (!report.empty())
    ADD_FAILURE() << "sanitizer report in the run of " << what << ": " << report << "\n" << res.err;
  else if (is_sanitizer_exit(res.exit_code))
    ADD_FAILURE() << "sanitizer exit code " << res.exit_code << " in the run of " << what << "\n" << res.err;
}

// Waits for a child for `seconds` (times VAMO_TEST_TIME_SCALE when set),
// then kills it; its exit code, or -1 when it was killed or did not exit.
inline int wait_or_kill(pid_t pid, int seconds) {
  int status = 0;
  bool done = false;
  if (const char *scale = std::getenv("VAMO_TEST_TIME_SCALE"))
    if (std::atoi(scale) > 1) seconds *= std::atoi(scale);
  for (int k = 0; k < seconds * 100 && !done; ++k) {
    if (waitpid(pid, &status, WNOHANG) == pid) done = true;
    else usleep(10000);
  }
  if (!done) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs vamo-run on a command line, with custom-command definitions when
// given and standard input read from `stdin_path` when given, killing it
// after `seconds` (times VAMO_TEST_TIME_SCALE when set, for sanitizer
// builds, which run several times slower).
inline run_result run_vamo_tool(const std::string &line, const std::string &definitions,
                                const std::string &stdin_path, int seconds) {
  run_result res;
  char out_path[] = "/tmp/vamo_test_outXXXXXX";
  char err_path[] = "/tmp/vamo_test_errXXXXXX";
  const int out_fd = mkstemp(out_path);
  if (out_fd < 0) return res;
  const int err_fd = mkstemp(err_path);
  if (err_fd < 0) {
    close(out_fd);
    unlink(out_path);
    return res;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out_fd, 1);
  posix_spawn_file_actions_adddup2(&actions, err_fd, 2);
  if (!stdin_path.empty())
    posix_spawn_file_actions_addopen(&actions, 0, stdin_path.c_str(), O_RDONLY, 0);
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
  if (!spawned) res.exit_code = wait_or_kill(pid, seconds);
  close(out_fd);
  close(err_fd);
  res.out = read_file(out_path);
  res.err = read_file(err_path);
  unlink(out_path);
  unlink(err_path);
  check_no_sanitizer_report(res, line);
  return res;
}

// True in builds with the address sanitizer, which reserves more address
// space than a limited child has and aborts on huge allocations.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool address_sanitizer_build = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool address_sanitizer_build = true;
#else
constexpr bool address_sanitizer_build = false;
#endif
#else
constexpr bool address_sanitizer_build = false;
#endif

// True in builds with the thread sanitizer, whose shadow memory cannot be
// mapped in a child whose address space is limited.
#if defined(__SANITIZE_THREAD__)
constexpr bool thread_sanitizer_build = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool thread_sanitizer_build = true;
#else
constexpr bool thread_sanitizer_build = false;
#endif
#else
constexpr bool thread_sanitizer_build = false;
#endif

// What a child running vamo-run is held to: limits of the file size
// (SIGXFSZ ignored, so that a write fails instead) and of the address
// space, the unprivileged user "nobody" when started as root, and TMP.
struct child_limits {
  rlim_t file_size = RLIM_INFINITY;
  rlim_t address_space = RLIM_INFINITY;
  bool as_nobody = false;
  std::string temporary_folder; // TMP of the child ("" keeps the environment)
  // With a file-size limit, SIGXFSZ ignored in the child; false leaves it at
  // its default action, as under a plain `ulimit -f`.
  bool ignore_sigxfsz = true;
};

// Runs vamo-run on a command line in a child held to `limits`, killing it
// after `seconds`; its exit code and standard error (standard output is
// discarded).
inline run_result run_vamo_limited(const std::string &line, const child_limits &limits, int seconds = 120) {
  run_result res;
  char err_path[] = "/tmp/vamo_test_errXXXXXX";
  const int err_fd = mkstemp(err_path);
  if (err_fd < 0) return res;
  fchmod(err_fd, 0666);
  std::vector<std::string> env_text;
  for (char **e = environ; *e; ++e)
    if (limits.temporary_folder.empty() || (std::strncmp(*e, "TMP=", 4) && std::strncmp(*e, "TEMP=", 5)))
      env_text.push_back(*e);
  if (!limits.temporary_folder.empty()) env_text.push_back("TMP=" + limits.temporary_folder);
  std::vector<char *> envp;
  for (std::string &s : env_text) envp.push_back(&s[0]);
  envp.push_back(nullptr);
  std::string tool = VAMO_RUN_PATH, text = line;
  char *const argv[] = { &tool[0], &text[0], nullptr };
  const pid_t pid = fork();
  if (pid == 0) {
    // Only system calls between fork and exec.
    dup2(err_fd, 2);
    const int null_fd = open("/dev/null", O_WRONLY);
    if (null_fd >= 0) dup2(null_fd, 1);
    if (limits.file_size != RLIM_INFINITY) {
      signal(SIGXFSZ, limits.ignore_sigxfsz ? SIG_IGN : SIG_DFL);
      const struct rlimit limit = { limits.file_size, limits.file_size };
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (limits.address_space != RLIM_INFINITY) {
      const struct rlimit limit = { limits.address_space, limits.address_space };
      setrlimit(RLIMIT_AS, &limit);
    }
    if (limits.as_nobody && geteuid() == 0 && (setgid(65534) || setuid(65534))) _exit(5);
    execve(argv[0], argv, envp.data());
    _exit(4);
  }
  if (pid > 0) res.exit_code = wait_or_kill(pid, seconds);
  close(err_fd);
  res.err = read_file(err_path);
  unlink(err_path);
  check_no_sanitizer_report(res, line);
  return res;
}

// The numbers of a status text such as "1,2.5,-3" (parsing stops at the
// first text that is not a number).
inline std::vector<double> status_numbers(const std::string &text) {
  std::vector<double> res;
  const char *p = text.c_str();
  while (*p) {
    char *end = nullptr;
    res.push_back(std::strtod(p, &end));
    if (end == p) break;
    p = *end == ',' ? end + 1 : end;
  }
  return res;
}

// Checks a table row: a run that succeeds with the status text `expected`,
// or one that fails with `expected` as the last line of its standard error.
inline void expect_status_or_error(const run_result &r, bool succeeds, const std::string &expected) {
  if (succeeds) {
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.status(), expected);
  } else {
    EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
    EXPECT_EQ(r.last_error_line(), expected);
  }
}

} // namespace vamo_test

#endif
