// The abort-flag registry: one flag per thread, the static false flag, the
// scoped registration; the abort poll and the least work it lets through.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>

#include "library/kovo.h"

namespace abort_test {

using namespace kovo_library;

// A poll that heeds the calling thread's flag at once.
void poll_at_once() {
  // Built with at_once, so that a single call heeds a raised flag although no work was done before
  // it. A new poll is made on each call, so it meets the flag that the thread has registered at
  // that moment.
  kovo::abort_poll poll(kovo::abort_poll::at_once);
  poll(0);
}

// Asks without throwing: a raised flag comes back as true instead of a KovoAbortException.
bool is_raised() { return kovo::abort_poll().is_raised(); }

TEST(AbortRegistry, UnregisteredThreadReadsTheStaticFalseFlag) {
  // Tests share one thread, so a registration left by an earlier test is dropped first.
  kovo::remove_abort_flag();
  const std::atomic<bool> *const flag = kovo::current_abort_flag();
  ASSERT_NE(flag, nullptr);
  EXPECT_FALSE(flag->load());
  EXPECT_NO_THROW(poll_at_once());
  EXPECT_FALSE(is_raised());
}

TEST(AbortRegistry, RegisteredFlagIsPolledAndRemoved) {
  std::atomic<bool> flag(false);
  // With a pointer the call registers it and returns it; without an argument it only reads the
  // current entry.
  EXPECT_EQ(kovo::current_abort_flag(&flag), &flag);
  EXPECT_EQ(kovo::current_abort_flag(), &flag);
  EXPECT_NO_THROW(poll_at_once());
  // The registry keeps the pointer, not the value, so raising the flag later is seen without a new
  // registration.
  flag = true;
  try {
    poll_at_once();
    FAIL() << "no abort";
  } catch (KovoAbortException &e) {
    EXPECT_STREQ(e.what(), "");
  }
  std::atomic<bool> other(false);
  EXPECT_EQ(kovo::current_abort_flag(&other), &other) << "a new registration replaces the entry";
  EXPECT_NO_THROW(poll_at_once());
  // The flags are locals of this test. The entry must go before they do, or the registry would
  // point at a dead stack variable.
  kovo::remove_abort_flag();
  EXPECT_NE(kovo::current_abort_flag(), &other);
  EXPECT_FALSE(kovo::current_abort_flag()->load());
}

TEST(AbortRegistry, FlagsBelongToTheirThread) {
  std::atomic<bool> main_flag(true);
  kovo::abort_flag_scope scope(&main_flag);
  EXPECT_THROW(poll_at_once(), KovoAbortException);
  // Both results start at the failing value, so a worker that skipped its checks could not pass
  // the test.
  std::atomic<bool> worker_flag(false), worker_saw_main(true), worker_threw(false);
  std::thread worker([&] {
    // Read before the worker registers its own flag, since afterwards the main thread's flag could
    // not show up here anyway.
    worker_saw_main = kovo::current_abort_flag() == &main_flag;
    kovo::abort_flag_scope worker_scope(&worker_flag);
    worker_flag = true;
    try {
      poll_at_once();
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
  // The two flags differ in value, so is_raised() tells which of them is in force.
  std::atomic<bool> outer(false), inner(true);
  {
    kovo::abort_flag_scope a(&outer);
    EXPECT_EQ(kovo::current_abort_flag(), &outer);
    {
      kovo::abort_flag_scope b(&inner);
      EXPECT_EQ(kovo::current_abort_flag(), &inner);
      EXPECT_TRUE(is_raised());
    }
    EXPECT_EQ(kovo::current_abort_flag(), &outer);
    EXPECT_FALSE(is_raised());
  }
  EXPECT_NE(kovo::current_abort_flag(), &outer);
  EXPECT_FALSE(kovo::current_abort_flag()->load());
}

// A poll before each block: with the flag raised, the poll that throws is
// the first one after at least `heed_after` values were done; a small
// operation (no more than that in all) completes.
TEST(AbortPoll, ARaisedFlagIsHeededOnceTheLeastWorkIsDone) {
  constexpr std::uint64_t least = kovo::abort_poll::least_work;
  const struct {
    const char *what;
    // Poll k comes after k blocks. With blocks of least / 8, polls 0 to 7 pass and poll 8 is the
    // first with the least work behind it, so it throws; an operation of just 8 polls ends at poll
    // 7 and completes.
    std::uint64_t heed_after, block;
    unsigned int raised_before, polls;  // the flag is raised before poll `raised_before`
    int throwing_poll;                  // -1: none
  } cases[] = {
    { "at once, raised before the call", kovo::abort_poll::at_once, 100, 0, 10, 0 },
    { "at once, raised on the way", kovo::abort_poll::at_once, 100, 3, 10, 3 },
    { "least work, blocks of an eighth", least, least / 8, 0, 20, 8 },
    { "least work, blocks of the least work", least, least, 0, 5, 1 },
    { "least work, one block more than the least work", least, least + 1, 0, 5, 1 },
    { "least work passed, raised on the way", least, least, 4, 10, 4 },
    { "an operation of the least work completes", least, least / 8, 0, 8, -1 },
    { "never raised", least, least, 99, 10, -1 },
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    std::atomic<bool> flag(false);
    const kovo::abort_flag_scope scope(&flag);
    kovo::abort_poll poll(c.heed_after);
    int thrown_at = -1;
    // Stops at the first throw, so `thrown_at` is the index of the first poll that heeded the
    // flag.
    for (unsigned int k = 0; k < c.polls && thrown_at < 0; ++k) {
      if (k == c.raised_before) flag = true;
      try {
        poll(c.block);
      } catch (const KovoAbortException &e) {
        EXPECT_STREQ(e.what(), "");
        thrown_at = (int)k;
      }
    }
    EXPECT_EQ(thrown_at, c.throwing_poll);
    // The flag reads as raised even where no poll threw, as in the operation that completes with
    // the flag raised before poll 0.
    EXPECT_EQ(poll.is_raised(), c.raised_before < c.polls);
  }
}

} // namespace abort_test
