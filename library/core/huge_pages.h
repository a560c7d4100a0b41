// A hint for large buffers that are about to be written for the first time,
// front to back: the kernel is asked to back them with huge pages, so that
// filling one costs a page fault per 2 MiB rather than per 4 KiB. Only the
// whole 2 MiB pages inside the buffer are advised, and only for buffers of
// at least four of them; the hint changes no value and may be ignored.
#ifndef KOVO_CORE_HUGE_PAGES_H
#define KOVO_CORE_HUGE_PAGES_H

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>

namespace kovo_library {
namespace kovo_detail {

inline void advise_huge_pages(const void *data, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  const std::uintptr_t huge = (std::uintptr_t)2 << 20, start = (std::uintptr_t)data, end = start + bytes,
                       first = (start + huge - 1) & ~(huge - 1), last = end & ~(huge - 1);
  if (data && last > first && last - first >= 4 * huge) madvise((void *)first, last - first, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
#endif
}

} // namespace kovo_detail
} // namespace kovo_library

#endif
