// State shared between threads and runs: the custom-command tables that the
// threads of `parallel` read while a sibling defines commands (run under
// ThreadSanitizer by `make sanitize`), and the guard that refuses a second
// run of one interpreter while a run is under way, also after an error the
// run caught itself.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "custom_helpers.h"

namespace shared_state_test {

namespace {

using custom_test::Kovo;
using custom_test::KovoList;
using custom_test::make_interpreter;
using custom_test::vamo;
using custom_test::run_line;
using custom_test::status_of;

TEST(SharedCommandTables, ThreadsCallCommandsWhileASiblingDefinesSome) {
  // One thread redefines `bar` and defines 300 new commands while the other
  // calls `bar` 3,000 times: every call finds a whole definition.
  std::unique_ptr<vamo> interp(make_interpreter("bar : _n+=1"));
  KovoList<float> images;
  KovoList<char> names;
  const unsigned int before = interp->count_commands();
  EXPECT_EQ(run_line(*interp,
                     "_n=0 parallel \"repeat 300 command bar:_n+=1 command x$>:echo done\","
                     "\"repeat 3000 bar done\" u ok",
                     images, names),
            "");
  EXPECT_EQ(status_of(*interp), "ok");
  unsigned int bucket = 0;
  EXPECT_GE(interp->find_command("x0", bucket), 0);
  EXPECT_GE(interp->find_command("x299", bucket), 0);
  EXPECT_EQ(interp->count_commands(), before + 300);
}

TEST(SharedCommandTables, CommandsRemovedByAThreadAreGoneForItsSiblings) {
  std::unique_ptr<vamo> interp(make_interpreter("ca : u A\ncb : u B"));
  KovoList<float> images;
  KovoList<char> names;
  const unsigned int before = interp->count_commands();
  EXPECT_EQ(run_line(*interp, "parallel \"uncommand ca\" cb", images, names), "");
  EXPECT_EQ(status_of(*interp), "B");
  unsigned int bucket = 0;
  EXPECT_LT(interp->find_command("ca", bucket), 0);
  EXPECT_EQ(interp->count_commands(), before - 1);
}

// Waits (bounded) until `done` holds, polling.
template<typename F> bool wait_until(F done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

TEST(RunGuard, ASecondRunIsRefusedAfterAnErrorTheRunCaught) {
  // The run catches an error with local ... onfail, reports its progress
  // and then waits on a user mutex that this thread holds: meanwhile a
  // second run of the same interpreter is refused.
  std::unique_ptr<vamo> interp(make_interpreter());
  std::unique_ptr<vamo> holder(make_interpreter());
  KovoList<float> images, holder_images;
  KovoList<char> names, holder_names;
  ASSERT_EQ(run_line(*holder, "mutex 201", holder_images, holder_names), "");
  std::atomic<float> progress(-1.0f);
  std::string first_error = "not run";
  std::thread first([&] {
    first_error = run_line(*interp, "local error x onfail endlocal progress 50 mutex 201 mutex 201,0 u first",
                           images, names, &progress);
  });
  const bool waiting = wait_until([&] { return progress.load() == 50.0f; });
  std::string second_error;
  if (waiting) {
    KovoList<float> other_images;
    KovoList<char> other_names;
    second_error = run_line(*interp, "u second", other_images, other_names);
  }
  EXPECT_EQ(run_line(*holder, "mutex 201,0", holder_images, holder_names), "");
  first.join();
  ASSERT_TRUE(waiting);
  EXPECT_NE(second_error.find("is already running."), std::string::npos) << second_error;
  EXPECT_EQ(first_error, "");
  EXPECT_EQ(status_of(*interp), "first");
  // Once the run has ended, the interpreter runs again.
  EXPECT_EQ(run_line(*interp, "u third", images, names), "");
  EXPECT_EQ(status_of(*interp), "third");
}

} // namespace

} // namespace shared_state_test
