// The abort poll of the library's long loops that work in blocks: called
// before every block of work, it throws KovoAbortException when the calling
// thread's abort flag is set once some tens of thousands of values have
// been computed, so that small operations always complete.
#ifndef KOVO_CORE_BLOCK_POLL_H
#define KOVO_CORE_BLOCK_POLL_H

#include <atomic>
#include <cstdint>

#include "library/core/abort.h"
#include "library/core/exception.h"

namespace kovo_library {
namespace kovo {

class block_poll {
public:
  block_poll() : abort_(*current_abort_flag()) {}
  // Before a block of `values` values.
  void operator()(std::uint64_t values) {
    if (done_ >= least_work && abort_.load(std::memory_order_relaxed)) throw KovoAbortException();
    done_ += values;
  }

private:
  static constexpr std::uint64_t least_work = (std::uint64_t)1 << 15;
  const std::atomic<bool> &abort_;
  std::uint64_t done_ = 0;
};

} // namespace kovo
} // namespace kovo_library

#endif
