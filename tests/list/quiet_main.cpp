// Keeps the library quiet while the tests provoke exceptions on purpose.
#include <gtest/gtest.h>

#include "library/kovo.h"

namespace {
class QuietLibrary : public ::testing::Environment {
public:
  void SetUp() override { kovo_library::kovo::exception_mode(0, true); }
};
const ::testing::Environment *const quiet = ::testing::AddGlobalTestEnvironment(new QuietLibrary);
} // namespace
