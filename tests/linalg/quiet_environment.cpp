// Library exceptions built by the tests are expected: the test program runs
// with the exception mode 0, so that they are not printed (tests of the
// printing set their own mode).
#include <gtest/gtest.h>

#include "library/kovo.h"

namespace {

class QuietExceptions : public ::testing::Environment {
public:
  void SetUp() override { kovo_library::kovo::exception_mode(0, true); }
};

::testing::Environment *const quiet = ::testing::AddGlobalTestEnvironment(new QuietExceptions);

} // namespace
