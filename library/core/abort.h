// Stopping long operations: the abort-flag registry (one flag per thread)
// and `abort_poll`, the one way a loop of the library or the evaluator
// polls the flag and stops with KovoAbortException.
#ifndef KOVO_CORE_ABORT_H
#define KOVO_CORE_ABORT_H

#include <atomic>
#include <cstdint>

#include "library/core/exception.h"

namespace kovo_library {
namespace kovo {

  // With a non-null flag: registers it as the calling thread's abort flag and
  // returns it. With null: returns the calling thread's registered flag, or
  // a static flag that is always false. Guarded by the abort_flags lock.
  const std::atomic<bool> *current_abort_flag(const std::atomic<bool> *flag = nullptr);

  // Removes the calling thread's entry (reads then give the static false flag).
  void remove_abort_flag();

  // Registers a flag for the calling thread for the lifetime of the object
  // and restores the previous registration (or none) afterwards.
  class abort_flag_scope {
  public:
    explicit abort_flag_scope(const std::atomic<bool> *flag);
    ~abort_flag_scope();
    abort_flag_scope(const abort_flag_scope &) = delete;
    abort_flag_scope &operator=(const abort_flag_scope &) = delete;
  private:
    const std::atomic<bool> *previous;
    bool had_previous;
  };

  // The abort poll of a long loop. Made once before the loop (it looks the
  // calling thread's flag up, under a lock), then called before each block
  // of work with the number of values the block computes; the flag is read
  // there only, never inside a block. It throws KovoAbortException when the
  // flag is set and at least `heed_after` values were computed before the
  // block: by default an operation of fewer than `least_work` values always
  // completes, a larger one stops within a block of its start of the abort.
  //
  //   kovo::abort_poll poll;
  //   for (unsigned int y = 0; y < height; ++y) {
  //     poll(width);
  //     ... the row y ...
  //   }
  class abort_poll {
  public:
    // Values computed before a raised flag is heeded, by default.
    static constexpr std::uint64_t least_work = (std::uint64_t)1 << 15;
    // For the operations whose contract is to stop at their first poll (an
    // abort raised before the call stops even a small one).
    static constexpr std::uint64_t at_once = 0;

    explicit abort_poll(std::uint64_t heed_after = least_work)
      : flag(*current_abort_flag()), heed_after(heed_after) {}

    // Before a block of `values` values.
    void operator()(std::uint64_t values) {
      if (done >= heed_after && flag.load(std::memory_order_relaxed)) throw KovoAbortException();
      done += values;
    }

    // The flag alone, where a throw cannot come at once: a C callback, or a
    // loop that must end something first (a child process) and then calls
    // the poll to stop.
    bool is_raised() const { return flag.load(std::memory_order_relaxed); }

  private:
    const std::atomic<bool> &flag;
    const std::uint64_t heed_after;
    std::uint64_t done = 0;
  };

} // namespace kovo
} // namespace kovo_library

#endif
