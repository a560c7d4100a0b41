// Running out of memory inside a run is the interpreter's error with the
// library's "Failed to allocate memory" text, never a raw exception that
// escapes the interpreter.
#include <gtest/gtest.h>

#include "tests/custom/custom_helpers.h"

namespace out_of_memory_test {

namespace {

using namespace custom_test;

TEST(OutOfMemory, StringBuildingEndsWithTheInterpretersError) {
  if (vamo_test::address_sanitizer_build) GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
  if (vamo_test::thread_sanitizer_build) GTEST_SKIP() << "the thread sanitizer cannot map its shadow memory under the limit";
  // A variable that doubles until no memory is left.
  vamo_test::child_limits limits;
  limits.address_space = (rlim_t)1 << 27;
  const run_result r = vamo_test::run_vamo_limited("s=x repeat 64 s=$s$s done", limits);
  EXPECT_EQ(r.exit_code, 1) << r.err;
  EXPECT_EQ(r.err.find("bad_alloc"), std::string::npos) << r.err;
  EXPECT_NE(r.error().find("Failed to allocate memory"), std::string::npos) << r.err;
}

} // namespace

} // namespace out_of_memory_test
