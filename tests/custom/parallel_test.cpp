// The parallel command: threads with their results and status, errors raised
// in the starting interpreter, deferred waits, quit and abort, variables and
// command tables seen from threads, and images lent to two threads.
#include <gtest/gtest.h>

#include <chrono>
#include <sys/resource.h>
#include <memory>
#include <thread>

#include "custom_helpers.h"

namespace parallel_test {

namespace {

using custom_test::line_case;
using custom_test::run_result;
using custom_test::run_vamo;

class ParallelTable : public ::testing::TestWithParam<line_case> {};

TEST_P(ParallelTable, StatusOrError) {
  const line_case &c = GetParam();
  const run_result r = run_vamo(c.line, c.definitions, 30);
  vamo_test::expect_status_or_error(r, c.succeeds, c.expected);
}

const line_case parallel_cases[] = {
  // Each thread's result, through shared variables.
  { "", "__a= __b= parallel \"__a=1\",\"__b=2\" u $__a$__b", true, "12" },
  { "", "__a= parallel 1,\"__a=x\" u $__a", true, "x" },
  // After a waited parallel the status is the first thread's.
  { "", "parallel \"u first\",\"u second\"", true, "first" },
  { "", "u before parallel \"_x=1\"", true, "before" },
  // The error of a failing thread is raised again in the starting
  // interpreter, around the thread's own message.
  { "", "parallel \"u ok\",\"error bad\"", false,
    "*** Error in ./ *** *** Error in ./*thread1/ *** bad" },
  { "pf : parallel \"error bad\"", "pf", false,
    "*** Error in ./pf/ *** *** Error in ./pf/*thread0/ *** bad" },
  // An error stops the sibling threads (an endless loop here).
  { "", "local parallel \"error boom\",\"repeat inf done\" onfail u caught endlocal", true, "caught" },
  { "", "local parallel \"repeat inf done\",\"repeat inf done\",\"error boom\" onfail u caught endlocal",
    true, "caught" },
  // Deferred waits: the scope that started the threads waits at its end.
  { "pf : parallel 0,\"repeat 3000 done __a=done\"", "__a=no pf u $__a", true, "done" },
  { "pf : parallel 0,\"error late\" u after", "pf u never", false, "*** Error in ./pf/*thread0/ *** late" },
  { "", "__a=no parallel 0,\"repeat 3000 done __a=done\"", true, "" },
  // quit in a thread ends that thread only.
  { "", "__b= parallel \"quit\",\"repeat 500 done __b=1\" u ok$__b", true, "ok1" },
  // Plain variables stay in their scope; single-underscore ones are copied
  // into the thread and their changes stay there.
  { "", "a=5 parallel \"__r=[$a]\" u $__r", true, "[]" },
  { "", "_g=1 parallel \"__r=$_g _g=2\" u $__r$_g", true, "11" },
  // Threads use the command tables of the starting interpreter, and their
  // definitions reach it.
  { "foo : u fromfoo", "parallel \"foo\"", true, "fromfoo" },
  { "", "parallel \"command \\\"bar : u frombar\\\"\" bar", true, "frombar" },
  // Runaway recursion in a thread (8 MiB stack) ends in an error.
  { "rec : rec", "parallel \"rec\"", false,
    "*** Error in ./ *** *** Error in ./*thread0/rec/rec/(...)/rec/rec/rec/rec/ *** Call stack "
    "overflow (infinite recursion?)." },
  // Empty command lines: a lone prefix digit, a final comma.
  { "", "parallel 1 u a", true, "a" },
  { "", "parallel 0 u a", true, "a" },
  { "", "__x= parallel \"__x.=a\",\"__x.=a\", u $__x", true, "aa" },
  { "", "__x= parallel \"__x.=a\",,\"__x.=a\" u $__x", true, "aa" },
};
INSTANTIATE_TEST_SUITE_P(Parallel, ParallelTable, ::testing::ValuesIn(parallel_cases));

// The log line tells the number of command lines and the kind of wait.
TEST(ParallelMessages, CountAndWaitMode) {
  const struct {
    const char *line, *message;
  } cases[] = {
    { "v 1 parallel \"u a\",,\"u b\"",
      "Execute 2 commands 'u a,,u b' in parallel and wait thread termination immediately." },
    { "v 1 parallel 1,\"u a\"",
      "Execute 1 command 'u a' in parallel and wait thread termination immediately." },
    { "v 1 parallel 0,\"u a\",\"u b\",",
      "Execute 3 commands 'u a,u b,' in parallel and wait thread termination when current "
      "environment ends." },
  };
  for (const auto &c : cases) {
    const run_result r = run_vamo(c.line);
    EXPECT_EQ(r.exit_code, 0) << c.line << r.err;
    EXPECT_TRUE(r.err_has(c.message)) << c.line << "\n" << r.err;
  }
}

// A waited parallel that ran a thread scope prints the thread's messages
// under its own scope.
TEST(ParallelMessages, ThreadScopeInMessages) {
  const run_result r = run_vamo("v 1 parallel \"echo inthread\"");
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(r.err_has("./*thread0/ inthread")) << r.err;
}

// ---- In-process: abort, lending, progress ----

class ParallelInProcess : public ::testing::Test {
protected:
  void SetUp() override {
    interp.reset(custom_test::make_interpreter(
        "hold : __wait=0 mutex 9 mutex 9,0\n"
        "use : u used\n"));
    custom_test::add_image(images, names, 10, "a");
    custom_test::add_image(images, names, 20, "b");
  }
  std::unique_ptr<vamo_lang::vamo> interp;
  kovo_library::KovoList<float> images;
  kovo_library::KovoList<char> names;
};

// An abort of the starting run reaches threads that would never end, in
// both wait modes.
TEST_F(ParallelInProcess, AbortOfTheRunStopsTheThreads) {
  for (const char *line : { "parallel \"repeat inf done\"",
                            "parallel 0,\"repeat inf done\" repeat inf done",
                            "parallel \"parallel \\\"repeat inf done\\\"\"" }) {
    std::atomic<bool> abort{ false };
    std::thread stopper([&abort] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      abort = true;
    });
    const auto start = std::chrono::steady_clock::now();
    const std::string error = custom_test::run_line(*interp, line, images, names, nullptr, &abort);
    stopper.join();
    EXPECT_EQ(error, "") << line;
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20)) << line;
    EXPECT_EQ(custom_test::values_of(images), (std::vector<float>{ 10, 20 })) << line;
  }
}

// An image lent to a custom command in one thread cannot be lent again by
// another one; when the run fails the lent image comes back unchanged.
TEST_F(ParallelInProcess, ImageLentInAThreadIsRefusedElsewhere) {
  const std::string error = custom_test::run_line(
      *interp, "__wait=1 mutex 9 parallel 0,\"hold[0]\" do while $__wait use[0]", images, names);
  EXPECT_EQ(error,
            "*** Error in ./use/ *** Command 'use': Invalid selection [0] (image [0] is already used "
            "in another thread).");
  EXPECT_EQ(custom_test::values_of(images), (std::vector<float>{ 10, 20 }));
  EXPECT_EQ(custom_test::names_of(names), (std::vector<std::string>{ "a", "b" }));
  // The test thread still holds the user mutex.
  EXPECT_EQ(custom_test::run_line(*interp, "mutex 9,0", images, names), "");
}

// Threads select their own images through custom commands.
TEST_F(ParallelInProcess, ThreadsWorkOnTheirSelections) {
  interp->define_commands("one : u $[]\nkeep_one : store[1] tmp\n");
  EXPECT_EQ(custom_test::run_line(*interp, "parallel \"one[1]\",\"one[0]\"", images, names), "");
  EXPECT_EQ(custom_test::status_of(*interp), "1");
  // A thread's command that removes an image removes it from the run's list.
  EXPECT_EQ(custom_test::run_line(*interp, "parallel \"keep_one\"", images, names), "");
  EXPECT_EQ(custom_test::values_of(images), (std::vector<float>{ 10 }));
}

// When the system refuses a thread, the command fails with an interpreter
// error; the threads that did start are stopped and waited for, and the
// ones that did not are never joined.
TEST(ParallelStart, RefusedThreadIsAnError) {
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (!pid) {
    // Room for the interpreter but not for 64 stacks of 8 MiB.
    long size_kib = 0;
    if (std::FILE *f = std::fopen("/proc/self/status", "r")) {
      char line[256];
      while (std::fgets(line, sizeof(line), f))
        if (!std::strncmp(line, "VmSize:", 7)) size_kib = std::atol(line + 7);
      std::fclose(f);
    }
    if (size_kib <= 0) _exit(2);
    const rlim_t limit = (rlim_t)(size_kib + 160 * 1024) * 1024;
    const struct rlimit rl = { limit, limit };
    if (setrlimit(RLIMIT_AS, &rl)) _exit(2);
    std::string line = "parallel ";
    for (int k = 0; k < 64; ++k) line += std::string(k ? "," : "") + "\"repeat inf done\"";
    std::unique_ptr<vamo_lang::vamo> interp(custom_test::make_interpreter());
    kovo_library::KovoList<float> images;
    kovo_library::KovoList<char> names;
    const std::string error = custom_test::run_line(*interp, line.c_str(), images, names);
    const bool refused =
        error.rfind("*** Error in ./ *** Command 'parallel': Unable to start thread ", 0) == 0;
    _exit(refused ? 0 : 1);
  }
  int status = 0;
  bool done = false;
  for (int k = 0; k < 6000 && !done; ++k) {
    if (waitpid(pid, &status, WNOHANG) == pid) done = true;
    else usleep(10000);
  }
  if (!done) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  ASSERT_TRUE(done) << "the refused start hung";
  ASSERT_TRUE(WIFEXITED(status)) << "the refused start crashed";
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A thread's progress does not reach the front end.
TEST_F(ParallelInProcess, ThreadProgressStaysInTheThread) {
  std::atomic<float> progress{ -1 };
  EXPECT_EQ(custom_test::run_line(*interp, "progress 20 parallel \"progress 80\"", images, names,
                                  &progress),
            "");
  EXPECT_FLOAT_EQ(progress.load(), 20.0f);
}

} // namespace

} // namespace parallel_test
