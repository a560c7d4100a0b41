// Cancel always lands: a run whose abort flag is raised ends soon, also in
// an endless loop of an expression and while an external command runs.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "tests/custom/custom_helpers.h"

namespace abort_test {

namespace {

using namespace custom_test;

int time_scale() {
  const char *scale = std::getenv("VAMO_TEST_TIME_SCALE");
  return scale && std::atoi(scale) > 1 ? std::atoi(scale) : 1;
}

TEST(Abort, EndlessWorkEndsSoonAfterTheFlagIsRaised) {
  const char *const lines[] = {
    "u {while(1,0)}",
    "fill \"while(1,0)\"",
    "fill \"do(0,1)\"",
    "fill \"for(i=0,1,++i,0)\"",
    "exec 0,\"sleep 30\"",
    "exec 0,\"sleep 30; sleep 30\"",
  };
  for (const char *line : lines) {
    std::unique_ptr<vamo> interp(make_interpreter());
    KovoList<float> images;
    KovoList<char> names;
    add_image(images, names, 7, "a");
    std::atomic<bool> abort{ false };
    std::chrono::steady_clock::time_point raised;
    std::thread stopper([&abort, &raised] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      raised = std::chrono::steady_clock::now();
      abort = true;
    });
    const std::string error = run_line(*interp, line, images, names, nullptr, &abort);
    const auto ended = std::chrono::steady_clock::now();
    stopper.join();
    // An abort ends the run as an orderly quit: no error, images as they were.
    EXPECT_EQ(error, "") << line;
    EXPECT_LT(ended - raised, std::chrono::milliseconds(250 * time_scale())) << line;
    EXPECT_EQ(values_of(images), std::vector<float>{ 7 }) << line;
    // The interpreter serves the next run.
    EXPECT_EQ(run_line(*interp, "u done", images, names), "") << line;
    EXPECT_EQ(status_of(*interp), "done") << line;
  }
}

// An external command that ends by itself gives its exit code as before.
TEST(Abort, ExecWithoutAbortGivesTheExitCode) {
  std::unique_ptr<vamo> interp(make_interpreter());
  KovoList<float> images;
  KovoList<char> names;
  std::atomic<bool> abort{ false };
  EXPECT_EQ(run_line(*interp, "exec 0,\"exit 3\"", images, names, nullptr, &abort), "");
  EXPECT_EQ(status_of(*interp), "768");
  EXPECT_EQ(run_line(*interp, "exec 0,\"true\"", images, names, nullptr, &abort), "");
  EXPECT_EQ(status_of(*interp), "0");
}

} // namespace

} // namespace abort_test
