// The program's operator new and delete: malloc and free, counting the
// bytes held (by the allocator's usable size of each block).
#include "tests/peak_memory/alloc_tracker.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Routes each operator new and delete below through take() and give(), which share two atomic
// counters, so that threads can allocate at once while the bytes held and their highest value stay
// right.
std::atomic<std::size_t> held{0}, most{0};

void *take(std::size_t n) {
  // malloc(0) may return null, which would be taken for a failure, so at least one byte is
  // requested.
  void *p = std::malloc(n ? n : 1);
  if (!p) throw std::bad_alloc();
  const std::size_t now = held.fetch_add(malloc_usable_size(p)) + malloc_usable_size(p);
  std::size_t seen = most.load();
  // A failed exchange reloads seen, so the loop ends once this thread has stored its value or
  // another has stored one at least as high.
  while (now > seen && !most.compare_exchange_weak(seen, now)) {}
  return p;
}

void give(void *p) {
  if (!p) return;
  // The size must be read before the block is freed.
  held.fetch_sub(malloc_usable_size(p));
  std::free(p);
}

} // namespace

namespace alloc_tracker {
std::size_t current() { return held.load(); }
std::size_t peak() { return most.load(); }
void reset_peak() { most.store(held.load()); }
} // namespace alloc_tracker

void *operator new(std::size_t n) { return take(n); }
void *operator new[](std::size_t n) { return take(n); }
void *operator new(std::size_t n, const std::nothrow_t &) noexcept {
  try { return take(n); } catch (...) { return nullptr; }
}
void *operator new[](std::size_t n, const std::nothrow_t &) noexcept {
  try { return take(n); } catch (...) { return nullptr; }
}
void operator delete(void *p) noexcept { give(p); }
void operator delete[](void *p) noexcept { give(p); }
void operator delete(void *p, std::size_t) noexcept { give(p); }
void operator delete[](void *p, std::size_t) noexcept { give(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { give(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { give(p); }
