// Definitions of the Kovo<T> core members (construction, assign family,
// moves, size check, shared views, fill). Included by image.cpp, which
// instantiates the eleven pixel types; a module that needs Kovo of a record
// type includes this file and instantiates it itself.
#ifndef KOVO_CORE_IMAGE_IMPL_H
#define KOVO_CORE_IMAGE_IMPL_H

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <type_traits>

#include "library/core/huge_pages.h"
#include "library/core/image.h"

namespace kovo_library {
namespace kovo_detail {

// Pixel values need no construction: their buffers come from the buffer
// allocator (advised as huge pages from 2 MiB up). Record types are built and
// destroyed element by element with new[] and delete[].
template<typename T>
constexpr bool is_plain_value = std::is_trivially_default_constructible<T>::value &&
                                std::is_trivially_destructible<T>::value;

// A buffer of n values, or null when the allocation fails in any way. A byte
// count beyond PTRDIFF_MAX can never be allocated and is refused at once.
template<typename T> T *allocate(std::size_t n) noexcept {
  // Dividing the limit keeps the test itself from wrapping, and it makes n * sizeof(T) below
  // exact. For a 4-byte type on a 64-bit system, the largest accepted count is 2^61 - 1.
  if (n > (std::size_t)PTRDIFF_MAX / sizeof(T)) return nullptr;
  if constexpr (is_plain_value<T>) return static_cast<T *>(allocate_buffer(n * sizeof(T)));
  else {
    // A record's constructor may throw as well as the allocation. Both end as null here, so
    // callers have one failure test for plain and record types alike.
    try {
      return new T[n];
    } catch (...) {
      return nullptr;
    }
  }
}

// Releases a buffer that allocate() returned (null is allowed).
template<typename T> void release(T *data) noexcept {
  // This test must stay the same as the one in allocate(): a block from operator new has to go
  // back through operator delete, and an array from new[] through delete[].
  if constexpr (is_plain_value<T>) release_buffer(data);
  else delete[] data;
}

// Throws the allocation error from 'method' ("Kovo" or "assign") for an
// image that has already been reset to empty.
template<typename T>
[[noreturn]] void allocation_failure(const Kovo<T> &img, const char *method, unsigned int size_x,
                                     unsigned int size_y, unsigned int size_z, unsigned int size_c) {
  const std::uint64_t bytes = (std::uint64_t)size_x * size_y * size_z * size_c * sizeof(T);
  const std::string readable = kovo::strbuffersize(bytes);
  // The image already reads as 0,0,0,0 at this point, so the requested sizes reach the message as
  // separate arguments.
  kovo::throw_image<KovoInstanceException>(img, "%s(): Failed to allocate memory (%s) for image (%u,%u,%u,%u).",
                                           method, readable.c_str(), size_x, size_y, size_z, size_c);
}

// True when the n values at 'values' do not lie inside the buffer [data, data + cur).
template<typename T> bool is_outside(const T *values, std::size_t n, const T *data, std::size_t cur) {
  // Addresses are compared as integers because the two ranges may belong to unrelated blocks. With
  // 4-byte values, a buffer at 1000 with cur = 10 ends at 1040: values at 1040 are outside, values
  // at 1036 are not, so a partial overlap counts as inside. An empty image (null, cur = 0) makes
  // the first test true for any address.
  const std::uintptr_t v = (std::uintptr_t)values, d = (std::uintptr_t)data;
  return v >= d + cur * sizeof(T) || v + n * sizeof(T) < d;
}

// The ranges must not overlap. Bytes are copied without running a copy constructor or assignment,
// so T must be a type that allows this.
template<typename T> void copy_values(T *dst, const T *src, std::size_t n) {
  std::memcpy((void *)dst, (const void *)src, n * sizeof(T));
}
// Same as copy_values(), but the ranges may overlap, as they can when a view is assigned from the
// memory it looks at.
template<typename T> void move_values(T *dst, const T *src, std::size_t n) {
  std::memmove((void *)dst, (const void *)src, n * sizeof(T));
}

// Signed widening of a 32-bit coordinate to a 64-bit unsigned offset term.
inline std::uint64_t widen(unsigned int v) { return (std::uint64_t)(std::int64_t)(int)v; }

} // namespace kovo_detail

//----------------------------------------------------------------------
// Size check
//----------------------------------------------------------------------
template<typename T>
std::size_t Kovo<T>::safe_size(unsigned int size_x, unsigned int size_y, unsigned int size_z, unsigned int size_c) {
  if (!(size_x && size_y && size_z && size_c)) return 0;
  std::uint64_t siz = size_x, bytes = 0;
  // Each step stops at the first overflow. Sizes of 65536 in all four directions reach 2^64 at the
  // last factor and are refused. With 16384 channels the count is 2^62, which fits, but 4-byte
  // values bring the bytes to 2^64 and that is refused too. For one-byte types the count is
  // already the byte count.
  const bool overflow =
    __builtin_mul_overflow(siz, (std::uint64_t)size_y, &siz) ||
    __builtin_mul_overflow(siz, (std::uint64_t)size_z, &siz) ||
    __builtin_mul_overflow(siz, (std::uint64_t)size_c, &siz) ||
    (sizeof(T) != 1 && __builtin_mul_overflow(siz, (std::uint64_t)sizeof(T), &bytes));
  if (overflow)
    throw KovoArgumentException("Kovo<%s>::safe_size(): Specified size (%u,%u,%u,%u) overflows 'size_t'.",
                                pixel_type(), size_x, size_y, size_z, size_c);
  return (std::size_t)siz;
}

//----------------------------------------------------------------------
// Construction
//----------------------------------------------------------------------
template<typename T>
Kovo<T>::Kovo(unsigned int size_x, unsigned int size_y, unsigned int size_z, unsigned int size_c)
  : width(0), height(0), depth(0), spectrum(0), is_shared(false), data(nullptr) {
  // The size check throws before anything is allocated. The sizes are set only once the buffer
  // exists, so the image never claims values it does not have.
  const std::size_t siz = safe_size(size_x, size_y, size_z, size_c);
  if (!siz) return;
  data = kovo_detail::allocate<T>(siz);
  if (!data) kovo_detail::allocation_failure(*this, "Kovo", size_x, size_y, size_z, size_c);
  width = size_x; height = size_y; depth = size_z; spectrum = size_c;
}

// Once the delegated constructor has finished, the object counts as built: if fill() throws for a
// record type, the destructor still releases the buffer.
template<typename T>
Kovo<T>::Kovo(unsigned int size_x, unsigned int size_y, unsigned int size_z, unsigned int size_c, const T &value)
  : Kovo(size_x, size_y, size_z, size_c) {
  fill(value);
}

template<typename T>
Kovo<T>::Kovo(const T *values, unsigned int size_x, unsigned int size_y, unsigned int size_z, unsigned int size_c,
              bool shared)
  : width(0), height(0), depth(0), spectrum(0), is_shared(false), data(nullptr) {
  const std::size_t siz = safe_size(size_x, size_y, size_z, size_c);
  // Null values or a zero size give an empty image that is not shared, even when a view was asked
  // for.
  if (!values || !siz) return;
  // The view drops const, so writing through it changes the caller's memory.
  if (shared) data = const_cast<T *>(values);
  else {
    data = kovo_detail::allocate<T>(siz);
    if (!data) kovo_detail::allocation_failure(*this, "Kovo", size_x, size_y, size_z, size_c);
    kovo_detail::copy_values(data, values, siz);
  }
  width = size_x; height = size_y; depth = size_z; spectrum = size_c;
  is_shared = shared;
}

// Copying a view gives another view on the same memory, whereas operator= copies values.
template<typename T>
Kovo<T>::Kovo(const Kovo<T> &img) : Kovo(img, img.is_shared) {}

template<typename T>
Kovo<T>::Kovo(const Kovo<T> &img, bool shared)
  : width(0), height(0), depth(0), spectrum(0), is_shared(false), data(nullptr) {
  const std::size_t siz = img.size();
  if (!img.data || !siz) return;
  if (shared) data = img.data;
  else {
    data = kovo_detail::allocate<T>(siz);
    if (!data) kovo_detail::allocation_failure(*this, "Kovo", img.width, img.height, img.depth, img.spectrum);
    kovo_detail::copy_values(data, img.data, siz);
  }
  width = img.width; height = img.height; depth = img.depth; spectrum = img.spectrum;
  is_shared = shared;
}

// The source must end up null and unshared: its destructor still runs, and would otherwise release
// the buffer that this image now owns.
template<typename T>
Kovo<T>::Kovo(Kovo<T> &&img) noexcept
  : width(img.width), height(img.height), depth(img.depth), spectrum(img.spectrum), is_shared(img.is_shared),
    data(img.data) {
  img.width = img.height = img.depth = img.spectrum = 0;
  img.is_shared = false;
  img.data = nullptr;
}

template<typename T>
Kovo<T>::~Kovo() {
  if (!is_shared) kovo_detail::release(data);
}

// The five-argument assign() never changes the shared flag when there are values to copy. A view
// therefore has its memory overwritten, and throws if the value counts differ. An empty source
// detaches the view instead.
template<typename T>
Kovo<T> &Kovo<T>::operator=(const Kovo<T> &img) {
  return assign(img.data, img.width, img.height, img.depth, img.spectrum);
}

template<typename T>
Kovo<T> &Kovo<T>::operator=(Kovo<T> &&img) {
  if (&img != this) img.move_to(*this);
  return *this;
}

//----------------------------------------------------------------------
// Assignment
//----------------------------------------------------------------------
template<typename T>
Kovo<T> &Kovo<T>::assign() {
  // The flag has to be read before it is cleared below, since it decides whether the buffer is
  // this image's to release.
  if (!is_shared) kovo_detail::release(data);
  width = height = depth = spectrum = 0;
  is_shared = false;
  data = nullptr;
  return *this;
}

template<typename T>
Kovo<T> &Kovo<T>::assign(unsigned int size_x, unsigned int size_y, unsigned int size_z, unsigned int size_c) {
  const std::size_t siz = safe_size(size_x, size_y, size_z, size_c);
  if (!siz) return assign();
  const std::size_t cur = size();
  // Only the total count matters. Going from 4x6 to 3x8 keeps the 24 values and the buffer and
  // changes just the sizes, which is why a view may be reshaped but not resized.
  if (siz != cur) {
    if (is_shared)
      kovo::throw_image<KovoArgumentException>(
        *this, "assign(): Invalid assignment request of shared instance from specified image (%u,%u,%u,%u).",
        size_x, size_y, size_z, size_c);
    // The old buffer goes first, so that both are never held at once; its values are lost. Pointer
    // and sizes are cleared before allocating so that a failure leaves a valid empty image.
    kovo_detail::release(data);
    data = nullptr;
    width = height = depth = spectrum = 0;
    data = kovo_detail::allocate<T>(siz);
    if (!data) kovo_detail::allocation_failure(*this, "assign", size_x, size_y, size_z, size_c);
  }
  width = size_x; height = size_y; depth = size_z; spectrum = size_c;
  return *this;
}

template<typename T>
Kovo<T> &Kovo<T>::assign(unsigned int size_x, unsigned int size_y, unsigned int size_z, unsigned int size_c,
                         const T &value) {
  return assign(size_x, size_y, size_z, size_c).fill(value);
}

template<typename T>
Kovo<T> &Kovo<T>::assign(const T *values, unsigned int size_x, unsigned int size_y, unsigned int size_z,
                         unsigned int size_c) {
  const std::size_t siz = safe_size(size_x, size_y, size_z, size_c);
  if (!values || !siz) return assign();
  const std::size_t cur = size();
  // Same buffer and same count: only the sizes change, and nothing is copied.
  if (values == data && siz == cur) return assign(size_x, size_y, size_z, size_c);
  // Resizing releases an owned buffer, so this direct path needs a source outside it. A view may
  // take it even when overlapping, because assign() on a view either keeps the memory or throws.
  if (is_shared || kovo_detail::is_outside(values, siz, data, cur)) {
    assign(size_x, size_y, size_z, size_c);
    if (is_shared) kovo_detail::move_values(data, values, siz);
    else kovo_detail::copy_values(data, values, siz);
  } else {
    // The values lie in this image's own buffer: copy them out first.
    T *const new_data = kovo_detail::allocate<T>(siz);
    if (!new_data) {
      // The old content is given up as well, since allocation_failure() expects an empty image.
      assign();
      kovo_detail::allocation_failure(*this, "assign", size_x, size_y, size_z, size_c);
    }
    kovo_detail::copy_values(new_data, values, siz);
    // The source values lie in the old buffer, so it can be released only after the copy.
    kovo_detail::release(data);
    data = new_data;
    width = size_x; height = size_y; depth = size_z; spectrum = size_c;
  }
  return *this;
}

template<typename T>
Kovo<T> &Kovo<T>::assign(const T *values, unsigned int size_x, unsigned int size_y, unsigned int size_z,
                         unsigned int size_c, bool shared) {
  const std::size_t siz = safe_size(size_x, size_y, size_z, size_c);
  if (!values || !siz) return assign();
  if (!shared) {
    // Without this step the call below would write through the view, or throw on a different
    // count, instead of giving the image its own buffer.
    if (is_shared) { // let go of the view without releasing anything
      width = height = depth = spectrum = 0;
      is_shared = false;
      data = nullptr;
    }
    return assign(values, size_x, size_y, size_z, size_c);
  }
  if (!is_shared) {
    // When the values lie in this image's own buffer, releasing it would leave the new view
    // pointing at freed memory, so it is kept and a warning is given.
    if (kovo_detail::is_outside(values, siz, data, size())) kovo_detail::release(data);
    else kovo::warn_image(*this, "assign(): Shared image instance has overlapping memory.");
  }
  width = size_x; height = size_y; depth = size_z; spectrum = size_c;
  is_shared = true;
  data = const_cast<T *>(values);
  return *this;
}

// Takes over the shared flag too: assigning from a view makes this image a view, unlike operator=.
template<typename T>
Kovo<T> &Kovo<T>::assign(const Kovo<T> &img) {
  return assign(img.data, img.width, img.height, img.depth, img.spectrum, img.is_shared);
}

template<typename T>
Kovo<T> &Kovo<T>::assign(const Kovo<T> &img, bool shared) {
  return assign(img.data, img.width, img.height, img.depth, img.spectrum, shared);
}

template<typename T>
Kovo<T> &Kovo<T>::move_to(Kovo<T> &img) {
  if (&img == this) return img;
  // A view cannot hand over memory it does not own, and a destination view must be written in
  // place, so the values are copied. A destination view with another value count throws, and this
  // image then keeps its content.
  if (is_shared || img.is_shared) img.assign(data, width, height, depth, spectrum);
  else {
    swap(img);
    img.is_shared = false;
    is_shared = false;
  }
  // After a swap this releases the former buffer of img; after a copy it releases this image's own
  // buffer or lets go of the view.
  assign();
  return img;
}

//----------------------------------------------------------------------
// Shared views
//----------------------------------------------------------------------
template<typename T>
Kovo<T> Kovo<T>::get_shared_points(unsigned int x0, unsigned int x1, unsigned int y0, unsigned int z0,
                                   unsigned int c0) const {
  using kovo_detail::widen;
  // The tests use flat offsets, not single coordinates. In a 10x4 image, points 2 to 5 of row 3
  // give beg = 32 and end = 35, inside the 40 values. A coordinate of -1 passed as unsigned is
  // widened to 2^64 - 1, which puts the offset far outside the buffer. An empty image has siz = 0
  // and refuses every request.
  const std::uint64_t w = width, h = height, d = depth, siz = size(),
    beg = widen(x0) + w * (widen(y0) + h * (widen(z0) + d * widen(c0))),
    end = widen(x1) + w * (widen(y0) + h * (widen(z0) + d * widen(c0)));
  if (beg > end || beg >= siz || end >= siz)
    kovo::throw_image<KovoArgumentException>(
      *this, "get_shared_points(): Invalid request of a shared-memory subset (%u->%u,%u,%u,%u).", x0, x1, y0, z0, c0);
  // Both ends are included, hence the + 1. The view is writable although this method is const.
  return Kovo<T>(data + beg, x1 - x0 + 1, 1, 1, 1, true);
}

template<typename T>
Kovo<T> Kovo<T>::get_shared_rows(unsigned int y0, unsigned int y1, unsigned int z0, unsigned int c0) const {
  using kovo_detail::widen;
  // beg and end are the starts of the first and last rows. The value count is a multiple of the
  // width, so a row that starts inside the buffer also ends inside it. In a 10x4x1x2 image, rows 1
  // to 2 of channel 1 give 50 and 60 out of 80.
  const std::uint64_t w = width, h = height, d = depth, siz = size(),
    beg = w * (widen(y0) + h * (widen(z0) + d * widen(c0))),
    end = w * (widen(y1) + h * (widen(z0) + d * widen(c0)));
  if (beg > end || beg >= siz || end >= siz)
    kovo::throw_image<KovoArgumentException>(
      *this, "get_shared_rows(): Invalid request of a shared-memory subset (0->%u,%u->%u,%u,%u).", width - 1, y0, y1,
      z0, c0);
  return Kovo<T>(data + beg, width, y1 - y0 + 1, 1, 1, true);
}

template<typename T>
Kovo<T> Kovo<T>::get_shared_slices(unsigned int z0, unsigned int z1, unsigned int c0) const {
  using kovo_detail::widen;
  // The step is one whole slice of w * h values. Slices of one channel follow each other in
  // memory, so the range is a single block.
  const std::uint64_t w = width, h = height, d = depth, siz = size(),
    beg = w * h * (widen(z0) + d * widen(c0)),
    end = w * h * (widen(z1) + d * widen(c0));
  if (beg > end || beg >= siz || end >= siz)
    kovo::throw_image<KovoArgumentException>(
      *this, "get_shared_slices(): Invalid request of a shared-memory subset (0->%u,0->%u,%u->%u,%u).", width - 1,
      height - 1, z0, z1, c0);
  return Kovo<T>(data + beg, width, height, z1 - z0 + 1, 1, true);
}

template<typename T>
Kovo<T> Kovo<T>::get_shared_channels(unsigned int c0, unsigned int c1) const {
  using kovo_detail::widen;
  // The step is one whole channel. With 4x2x1 values and three channels, channels 1 to 2 start at
  // 8 and 16 out of 24; c1 = 3 gives 24 and is refused.
  const std::uint64_t w = width, h = height, d = depth, siz = size(),
    beg = w * h * d * widen(c0),
    end = w * h * d * widen(c1);
  if (beg > end || beg >= siz || end >= siz)
    kovo::throw_image<KovoArgumentException>(
      *this, "get_shared_channels(): Invalid request of a shared-memory subset (0->%u,0->%u,0->%u,%u->%u).",
      width - 1, height - 1, depth - 1, c0, c1);
  return Kovo<T>(data + beg, width, height, depth, c1 - c0 + 1, true);
}

// An empty image gives an empty, unshared result, because the constructor ignores the flag when
// there is no data.
template<typename T>
Kovo<T> Kovo<T>::get_shared() const {
  return Kovo<T>(data, width, height, depth, spectrum, true);
}

//----------------------------------------------------------------------
// Fill
//----------------------------------------------------------------------
template<typename T>
Kovo<T> &Kovo<T>::fill(const T &value) {
  if (is_empty()) return *this;
  const std::size_t siz = size();
  // Record types skip the byte shortcuts, which need a comparison with zero or a one-byte value. A
  // floating-point -0.0 equals 0, so it is stored as +0.0.
  if constexpr (std::is_arithmetic<T>::value) {
    if constexpr (sizeof(T) == 1) {
      unsigned char byte;
      // Copying the byte keeps the bit pattern of signed values: -1 becomes 255 for memset.
      std::memcpy(&byte, &value, 1);
      std::memset((void *)data, byte, siz);
    } else if (value == 0) std::memset((void *)data, 0, siz * sizeof(T));
    else std::fill(data, data + siz, value);
  } else std::fill(data, data + siz, value);
  return *this;
}

} // namespace kovo_library

#endif
