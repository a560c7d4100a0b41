// Included by a test program whose library exceptions are expected: the
// program then runs with the exception mode 0, so that they are not
// printed. One environment per program, whatever the number of sources
// that include this header.
#ifndef VAMO_TESTS_COMMON_QUIET_EXCEPTIONS_H
#define VAMO_TESTS_COMMON_QUIET_EXCEPTIONS_H

#include <gtest/gtest.h>

#include "library/kovo.h"

namespace vamo_test {

class QuietExceptions : public ::testing::Environment {
public:
  void SetUp() override { kovo_library::kovo::exception_mode(0, true); }
};

inline ::testing::Environment *const quiet_exceptions = ::testing::AddGlobalTestEnvironment(new QuietExceptions);

} // namespace vamo_test

#endif
