// Large buffers and transparent huge pages. On the machines the plug-in runs
// on, the first touch of fresh memory costs a page fault per 4 KiB page;
// with huge pages it costs one per 2 MiB. Every image buffer of 2 MiB or
// more is advised as huge pages over the whole 2 MiB pages inside it. The
// buffer itself is a plain block of operator new: a request of the same
// size can take the place of a freed one, which a block aligned to 2 MiB
// could not (the allocator would need 2 MiB more room), and the program's
// accounting of its allocations sees it. The advice changes no value and
// the kernel may ignore it.
#ifndef KOVO_CORE_HUGE_PAGES_H
#define KOVO_CORE_HUGE_PAGES_H

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <new>

namespace kovo_library {
namespace kovo_detail {

constexpr std::size_t huge_page_bytes = (std::size_t)2 << 20;

// Asks for huge pages on the whole 2 MiB pages inside [data, data + bytes),
// when there are at least `minimum_pages` of them.
inline void advise_huge_pages(const void *data, std::size_t bytes, std::size_t minimum_pages = 4) {
#ifdef MADV_HUGEPAGE
  const std::uintptr_t huge = huge_page_bytes, start = (std::uintptr_t)data, end = start + bytes,
                       first = (start + huge - 1) & ~(huge - 1), last = end & ~(huge - 1);
  if (data && last > first && last - first >= minimum_pages * huge)
    madvise((void *)first, last - first, MADV_HUGEPAGE);
#else
  (void)data;
  (void)bytes;
  (void)minimum_pages;
#endif
}

// Uninitialised memory for `bytes` bytes, or null when it cannot be had;
// from 2 MiB up, advised as huge pages. Released with release_buffer.
inline void *allocate_buffer(std::size_t bytes) noexcept {
  void *const data = ::operator new(bytes, std::nothrow);
  if (bytes >= huge_page_bytes) advise_huge_pages(data, bytes, 1);
  return data;
}

inline void release_buffer(void *data) noexcept { ::operator delete(data); }

} // namespace kovo_detail
} // namespace kovo_library

#endif
