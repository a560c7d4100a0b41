// The abort-flag registry: one flag per thread, the static false flag, the
// scoped registration and the abort test.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "library/kovo.h"

namespace abort_test {

using namespace kovo_library;

TEST(AbortRegistry, UnregisteredThreadReadsTheStaticFalseFlag) {
  kovo::remove_abort_flag();
  const std::atomic<bool> *const flag = kovo::current_abort_flag();
  ASSERT_NE(flag, nullptr);
  EXPECT_FALSE(flag->load());
  EXPECT_NO_THROW(kovo::test_abort());
  EXPECT_FALSE(kovo::is_abort_requested());
}

TEST(AbortRegistry, RegisteredFlagIsPolledAndRemoved) {
  std::atomic<bool> flag(false);
  EXPECT_EQ(kovo::current_abort_flag(&flag), &flag);
  EXPECT_EQ(kovo::current_abort_flag(), &flag);
  EXPECT_NO_THROW(kovo::test_abort());
  flag = true;
  try {
    kovo::test_abort();
    FAIL() << "no abort";
  } catch (KovoAbortException &e) {
    EXPECT_STREQ(e.what(), "");
  }
  std::atomic<bool> other(false);
  EXPECT_EQ(kovo::current_abort_flag(&other), &other) << "a new registration replaces the entry";
  EXPECT_NO_THROW(kovo::test_abort());
  kovo::remove_abort_flag();
  EXPECT_NE(kovo::current_abort_flag(), &other);
  EXPECT_FALSE(kovo::current_abort_flag()->load());
}

TEST(AbortRegistry, FlagsBelongToTheirThread) {
  std::atomic<bool> main_flag(true);
  kovo::abort_flag_scope scope(&main_flag);
  EXPECT_THROW(kovo::test_abort(), KovoAbortException);
  std::atomic<bool> worker_flag(false), worker_saw_main(true), worker_threw(false);
  std::thread worker([&] {
    worker_saw_main = kovo::current_abort_flag() == &main_flag;
    kovo::abort_flag_scope worker_scope(&worker_flag);
    worker_flag = true;
    try {
      kovo::test_abort();
    } catch (KovoAbortException &) {
      worker_threw = true;
    }
  });
  worker.join();
  EXPECT_FALSE(worker_saw_main);
  EXPECT_TRUE(worker_threw);
  EXPECT_EQ(kovo::current_abort_flag(), &main_flag) << "the worker's registration left this thread alone";
}

TEST(AbortRegistry, ScopesRestoreThePreviousRegistration) {
  kovo::remove_abort_flag();
  std::atomic<bool> outer(false), inner(true);
  {
    kovo::abort_flag_scope a(&outer);
    EXPECT_EQ(kovo::current_abort_flag(), &outer);
    {
      kovo::abort_flag_scope b(&inner);
      EXPECT_EQ(kovo::current_abort_flag(), &inner);
      EXPECT_TRUE(kovo::is_abort_requested());
    }
    EXPECT_EQ(kovo::current_abort_flag(), &outer);
    EXPECT_FALSE(kovo::is_abort_requested());
  }
  EXPECT_NE(kovo::current_abort_flag(), &outer);
  EXPECT_FALSE(kovo::current_abort_flag()->load());
}

} // namespace abort_test
