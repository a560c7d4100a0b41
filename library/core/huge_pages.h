// Large buffers and transparent huge pages. On the machines the plug-in runs
// on, the first touch of fresh memory costs a page fault per 4 KiB page;
// with huge pages it costs one per 2 MiB. Every image buffer of 2 MiB or
// more is therefore allocated on a 2 MiB boundary and its whole 2 MiB pages
// are advised as huge pages. The advice changes no value and the kernel may
// ignore it.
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

// Uninitialised memory for `bytes` bytes, or null when it cannot be had.
// Buffers of 2 MiB or more start on a 2 MiB boundary and are advised as huge
// pages. Both kinds come from the program's operator new, so that whatever
// accounts for the program's allocations sees them.
inline void *allocate_buffer(std::size_t bytes) noexcept {
  if (bytes < huge_page_bytes) return ::operator new(bytes, std::nothrow);
  void *const data = ::operator new(bytes, std::align_val_t(huge_page_bytes), std::nothrow);
  advise_huge_pages(data, bytes, 1);
  return data;
}

// Releases a buffer of allocate_buffer; `bytes` is the count it was given.
inline void release_buffer(void *data, std::size_t bytes) noexcept {
  if (!data) return;
  if (bytes < huge_page_bytes) ::operator delete(data);
  else ::operator delete(data, bytes, std::align_val_t(huge_page_bytes));
}

} // namespace kovo_detail
} // namespace kovo_library

#endif
