// Running out of memory inside a run is the interpreter's error with the
// library's "Failed to allocate memory" text, never a raw exception that
// escapes the interpreter.
#include <gtest/gtest.h>

#include <chrono>
#include <sys/resource.h>
#include <thread>

#include "tests/custom/custom_helpers.h"

namespace {

using namespace custom_test;

// Runs vamo-run in a child whose address space is limited to `bytes`.
run_result run_with_memory_limit(const std::string &line, rlim_t bytes) {
  run_result res;
  char err_path[] = "/tmp/vamo_oom_errXXXXXX";
  const int err_fd = mkstemp(err_path);
  if (err_fd < 0) return res;
  std::string tool = VAMO_RUN_PATH, text = line;
  char *const argv[] = { &tool[0], &text[0], nullptr };
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(err_fd, 2);
    const int null_fd = open("/dev/null", O_WRONLY);
    if (null_fd >= 0) dup2(null_fd, 1);
    const struct rlimit limit = { bytes, bytes };
    setrlimit(RLIMIT_AS, &limit);
    execve(argv[0], argv, environ);
    _exit(4);
  }
  if (pid > 0) {
    int status = 0;
    bool done = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!done && std::chrono::steady_clock::now() < end) {
      if (waitpid(pid, &status, WNOHANG) == pid) done = true;
      else std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!done) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    } else if (WIFEXITED(status))
      res.exit_code = WEXITSTATUS(status);
  }
  close(err_fd);
  res.err = read_file(err_path);
  unlink(err_path);
  return res;
}

TEST(OutOfMemory, StringBuildingEndsWithTheInterpretersError) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
#endif
  // A variable that doubles until no memory is left.
  const run_result r = run_with_memory_limit("s=x repeat 64 s=$s$s done", (rlim_t)1 << 27);
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_EQ(r.err.find("bad_alloc"), std::string::npos) << r.err;
  EXPECT_NE(r.error().find("Failed to allocate memory"), std::string::npos) << r.err;
}

} // namespace
