// What a run of the tool keeps inside itself: a write past the file-size
// limit fails with its error under a plain limit (SIGXFSZ at its default),
// outside programs end with the tool whatever ends it, a terminating signal
// during a converter removes its exchange files, and converters print
// nothing on the caller's standard output. And the child runner of the
// tests fails a test whose child printed a sanitizer report.
#include <signal.h>
#include <sys/resource.h>

#include <chrono>
#include <thread>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "tests/iocmd/iocmd_helpers.h"

namespace contained_run_test {

using namespace iocmd_test;

namespace {

// Processes whose command line is exactly `args` (NUL-separated in /proc).
std::vector<pid_t> processes_running(const std::vector<std::string> &args) {
  std::string wanted;
  for (const std::string &a : args) wanted += a + '\0';
  std::vector<pid_t> res;
  if (DIR *dir = opendir("/proc")) {
    while (dirent *e = readdir(dir)) {
      const pid_t pid = (pid_t)std::atoi(e->d_name);
      if (pid <= 0) continue;
      const std::string text = read_file(std::string("/proc/") + e->d_name + "/cmdline");
      if (text == wanted) {
        // A zombie has an empty command line; still, check its state.
        const std::string stat = read_file(std::string("/proc/") + e->d_name + "/stat");
        const std::size_t close_paren = stat.rfind(')');
        if (close_paren != std::string::npos && close_paren + 2 < stat.size() && stat[close_paren + 2] == 'Z') continue;
        res.push_back(pid);
      }
    }
    closedir(dir);
  }
  return res;
}

// Polls `done` every 10 ms for up to `seconds` (scaled as the other timed
// tests are); its last result.
template<typename F> bool wait_until(F done, int seconds) {
  if (const char *scale = std::getenv("VAMO_TEST_TIME_SCALE"))
    if (std::atoi(scale) > 1) seconds *= std::atoi(scale);
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return done();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// A sleep duration no other process uses, so that its sleep can be found.
std::string unique_duration(int row) {
  return "3700." + std::to_string(getpid()) + std::to_string(row);
}

// vamo-run started on `line` with TMP and PATH set, its output discarded.
struct running_tool {
  pid_t pid = -1;
  int status = 0;

  running_tool(const std::string &line, const std::string &temporary_folder, const std::string &path_front) {
    std::vector<std::string> env_text;
    for (char **e = environ; *e; ++e)
      if (std::strncmp(*e, "TMP=", 4) && std::strncmp(*e, "TEMP=", 5) && std::strncmp(*e, "PATH=", 5))
        env_text.push_back(*e);
    env_text.push_back("TMP=" + temporary_folder);
    const char *const path = std::getenv("PATH");
    env_text.push_back("PATH=" + (path_front.empty() ? std::string() : path_front + ":") + (path ? path : "/usr/bin:/bin"));
    std::vector<char *> envp;
    for (std::string &s : env_text) envp.push_back(&s[0]);
    envp.push_back(nullptr);
    std::string tool = VAMO_RUN_PATH, text = line;
    char *const argv[] = { &tool[0], &text[0], nullptr };
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // The signals under test at their default action in the tool.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int sig : { SIGTERM, SIGINT, SIGHUP }) sigaddset(&defaults, sig);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    if (posix_spawn(&pid, argv[0], &actions, &attributes, argv, envp.data())) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
  }
  ~running_tool() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
    }
  }
  // Sends `sig` and waits for the end; true when the signal ended the tool.
  bool end_with(int sig) {
    kill(pid, sig);
    const bool ended = wait_until([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 20);
    if (!ended) return false;
    pid = -1;
    return WIFSIGNALED(status) && WTERMSIG(status) == sig;
  }
};

// An outside program of the given name that sleeps for `duration`.
void write_sleeping_program(const std::string &path, const std::string &duration) {
  ASSERT_TRUE(write_file(path, "#!/bin/sh\nexec sleep " + duration + "\n"));
  chmod(path.c_str(), 0755);
}

} // namespace

// Under a plain file-size limit the write fails with the command's error:
// the old file keeps its bytes and nothing partial is left, beside the
// target or in the temporary folder.
TEST(ContainedRun, FileSizeLimitFailsTheWriteInsteadOfKillingTheTool) {
  const char *const outputs[] = { "x.png", "x.ppm", "x.bmp", "x.inr", "x.kovo", "x.png.gz",
                                  "x.jpg", "x.gif", "x.tif", "x.dcm" };
  for (const char *name : outputs) {
    SCOPED_TRACE(name);
    temp_folder target_folder, temporary_folder;
    const std::string target = target_folder.file(name), old_content = "old bytes that must stay";
    ASSERT_TRUE(write_file(target, old_content));
    vamo_test::child_limits limits;
    limits.file_size = 4096;
    limits.ignore_sigxfsz = false;
    limits.temporary_folder = temporary_folder.path();
    const run_result r =
      vamo_test::run_vamo_limited("input 200,200,1,3,'u(255)' output " + target, limits);
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_NE(r.error().find("Command 'output': "), std::string::npos) << r.err;
    EXPECT_EQ(read_file(target), old_content);
    EXPECT_EQ(target_folder.entries(), std::vector<std::string>{ name });
    EXPECT_EQ(temporary_folder.entries(), std::vector<std::string>{});
  }
}

// An `exec` child ends with the tool, whether a terminating signal ends
// the tool or it is killed outright.
TEST(ContainedRun, ExecChildEndsWithTheTool) {
  int row = 0;
  for (const int sig : { SIGTERM, SIGINT, SIGHUP, SIGKILL }) {
    SCOPED_TRACE(strsignal(sig));
    const std::string duration = unique_duration(row++);
    temp_folder temporary_folder;
    running_tool tool("exec 0,\"sleep " + duration + "\"", temporary_folder.path(), "");
    ASSERT_GT(tool.pid, 0);
    ASSERT_TRUE(wait_until([&] { return !processes_running({ "sleep", duration }).empty(); }, 20));
    EXPECT_TRUE(tool.end_with(sig));
    EXPECT_TRUE(wait_until([&] { return processes_running({ "sleep", duration }).empty(); }, 5));
    for (const pid_t left : processes_running({ "sleep", duration })) kill(left, SIGKILL);
  }
}

// The case of the report: `timeout 2 vamo-run 'exec 0,"sleep 37"'`.
TEST(ContainedRun, TimeoutOfTheToolLeavesNoSleepRunning) {
  const std::string duration = unique_duration(9);
  const std::string line = "exec 0,\"sleep " + duration + "\"";
  std::string timeout = "timeout", limit = "2", tool = VAMO_RUN_PATH, text = line;
  char *const argv[] = { &timeout[0], &limit[0], &tool[0], &text[0], nullptr };
  pid_t pid = 0;
  ASSERT_EQ(posix_spawnp(&pid, "timeout", nullptr, nullptr, argv, environ), 0);
  int status = 0;
  ASSERT_TRUE(wait_until([&] { return waitpid(pid, &status, WNOHANG) == pid; }, 30));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 124) << status;
  EXPECT_TRUE(wait_until([&] { return processes_running({ "sleep", duration }).empty(); }, 5));
  for (const pid_t left : processes_running({ "sleep", duration })) kill(left, SIGKILL);
}

// A terminating signal while a converter runs ends the converter and
// removes the exchange folder in the temporary folder and the output file
// being made beside the target; the old target stays. When the tool is
// killed outright, the guard of the converter removes them.
TEST(ContainedRun, TerminatingSignalDuringAConverterLeavesNoExchangeFiles) {
  struct converter_row {
    const char *program, *line; // "%s" stands for the target folder
  } rows[] = {
    { "gs", "input %s/x.pdf" },
    { "medcon", "input 4,4,1,1 output %s/x.dcm" },
  };
  int row = 10;
  for (const converter_row &c : rows) {
    for (const int sig : { SIGTERM, SIGINT, SIGHUP, SIGKILL }) {
      SCOPED_TRACE(std::string(c.program) + ", " + strsignal(sig));
      temp_folder target_folder, temporary_folder, programs;
      const std::string duration = unique_duration(row++);
      write_sleeping_program(programs.file(c.program), duration);
      const std::string old_name = std::string("x.") + (std::strstr(c.line, "pdf") ? "pdf" : "dcm");
      ASSERT_TRUE(write_file(target_folder.file(old_name), "%PDF-1.4 old bytes"));
      char line[1024];
      std::snprintf(line, sizeof(line), c.line, target_folder.path().c_str());
      running_tool tool(line, temporary_folder.path(), programs.path());
      ASSERT_GT(tool.pid, 0);
      ASSERT_TRUE(wait_until([&] { return !processes_running({ "sleep", duration }).empty(); }, 20));
      EXPECT_EQ(temporary_folder.entries().size(), 1u);
      EXPECT_TRUE(tool.end_with(sig));
      EXPECT_TRUE(wait_until([&] { return temporary_folder.entries().empty(); }, 5));
      EXPECT_TRUE(wait_until([&] { return target_folder.entries().size() == 1; }, 5));
      EXPECT_EQ(target_folder.entries(), std::vector<std::string>{ old_name });
      EXPECT_EQ(read_file(target_folder.file(old_name)), "%PDF-1.4 old bytes");
      EXPECT_TRUE(wait_until([&] { return processes_running({ "sleep", duration }).empty(); }, 5));
      for (const pid_t left : processes_running({ "sleep", duration })) kill(left, SIGKILL);
    }
  }
}

// A terminating signal while a native writer writes its staging file
// beside the target removes that file; the old target stays as it was.
TEST(ContainedRun, TerminatingSignalDuringANativeWriteLeavesNoStagingFile) {
  for (const int sig : { SIGTERM, SIGINT, SIGHUP }) {
    SCOPED_TRACE(strsignal(sig));
    temp_folder target_folder, temporary_folder;
    const std::string target = target_folder.file("x.png");
    ASSERT_TRUE(write_file(target, "old bytes"));
    // Noise compresses slowly: the write lasts long enough to be caught.
    running_tool tool("input 4000,3000,1,3,'u(255)' output " + target, temporary_folder.path(), "");
    ASSERT_GT(tool.pid, 0);
    const auto staging = [&] {
      for (const std::string &name : target_folder.entries())
        if (!name.compare(0, 6, ".kovo_")) return true;
      return false;
    };
    ASSERT_TRUE(wait_until(staging, 30));
    EXPECT_TRUE(tool.end_with(sig));
    EXPECT_EQ(target_folder.entries(), std::vector<std::string>{ "x.png" });
    EXPECT_EQ(read_file(target), "old bytes");
    EXPECT_EQ(temporary_folder.entries(), std::vector<std::string>{});
  }
}

// What converters print stays off the caller's standard output: a failed
// load prints nothing there, only the error on standard error.
TEST(ContainedRun, ConvertersPrintNothingOnTheCallersOutput) {
  temp_folder folder;
  ASSERT_TRUE(write_file(folder.file("bad.pdf"), "%PDF-1.4\nnot a page at all\n"));
  const std::string lines[] = { "input " + folder.file("missing.pdf"), "input " + folder.file("bad.pdf") };
  for (const std::string &line : lines) {
    SCOPED_TRACE(line);
    const run_result r = run_vamo(line);
    EXPECT_EQ(r.exit_code, 1) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.error().find("*** Error in ./ *** "), std::string::npos) << r.err;
  }
}

namespace {

// Standard error texts of children, with whether the helper must fail the
// test that ran them.
struct child_report_row {
  int exit_code;
  const char *err;
  bool fails;
};
const child_report_row child_report_rows[] = {
  { 1, "*** Error in ./ *** Command 'input': Unknown filename 'x'.\n", false },
  { 0, "", false },
  { 1, "=================================================================\n==123==ERROR: AddressSanitizer: "
       "heap-buffer-overflow on address 0x602000000011\n", true },
  { 1, "library/io/inr.cpp:90:12: runtime error: signed integer overflow\n", true },
  { 1, "==7==ERROR: LeakSanitizer: detected memory leaks\n", true },
  { 1, "==================\nWARNING: ThreadSanitizer: data race (pid=9)\n", true },
  { 66, "", true },
  { 67, "", true },
  { 68, "", true },
};

void check_child_report_row(int k) {
  vamo_test::run_result r;
  r.exit_code = child_report_rows[k].exit_code;
  r.err = child_report_rows[k].err;
  vamo_test::check_no_sanitizer_report(r, "a test line");
}

} // namespace

// A child's sanitizer report, or the sanitizers' own exit code, fails the
// test even when the run was expected to fail with the interpreter's 1.
TEST(ContainedRun, SanitizerReportOfAChildFailsTheTest) {
  for (int k = 0; k < (int)(sizeof(child_report_rows) / sizeof(*child_report_rows)); ++k) {
    SCOPED_TRACE(child_report_rows[k].err);
    static int row;
    row = k;
    if (child_report_rows[k].fails)
      EXPECT_NONFATAL_FAILURE(check_child_report_row(row), "sanitizer");
    else
      check_child_report_row(k);
  }
}

} // namespace contained_run_test
