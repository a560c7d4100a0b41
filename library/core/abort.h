// The abort-flag registry: one abort flag per thread, polled by the long
// operations of the library, which throw KovoAbortException when it is set.
#ifndef KOVO_CORE_ABORT_H
#define KOVO_CORE_ABORT_H

#include <atomic>

namespace kovo_library {
namespace kovo {

  // With a non-null flag: registers it as the calling thread's abort flag and
  // returns it. With null: returns the calling thread's registered flag, or
  // a static flag that is always false. Guarded by the abort_flags lock.
  const std::atomic<bool> *current_abort_flag(const std::atomic<bool> *flag = nullptr);

  // Removes the calling thread's entry (reads then give the static false flag).
  void remove_abort_flag();

  // True when the calling thread's flag is set.
  bool is_abort_requested();

  // Throws KovoAbortException when the calling thread's flag is set.
  void test_abort();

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

} // namespace kovo
} // namespace kovo_library

#endif
