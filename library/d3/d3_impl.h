// Helpers shared by the files of the 3D object family: reading the plain
// integers of a Kovo3d, the lengths of its entries, the walk that finds its
// sections, the locked formatting of check messages and the instantiation
// lists of the family.
#ifndef KOVO_D3_IMPL_H
#define KOVO_D3_IMPL_H

#include <cmath>
#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "library/d3/d3.h"
#include "library/kovo.h"

namespace kovo_library {
namespace kovo_detail {
namespace d3 {

// Size of the message buffers of the checks.
constexpr std::size_t message_size = 1024;

// A plain value of a Kovo3d (primitive size, texture sizes, shared index)
// truncated toward zero, modulo 2^32; NaN and infinities give 0.
template<typename T> inline unsigned int plain_uint(T value) {
  const double v = (double)value;
  if (!std::isfinite(v)) return 0;
  const double t = std::trunc(v);
  if (t >= 0 && t < 4294967296.0) return (unsigned int)t;
  if (t < 0 && t >= -2147483648.0) return (unsigned int)(int)t;
  double m = std::fmod(t, 4294967296.0);
  if (m < 0) m += 4294967296.0;
  return (unsigned int)m;
}

// Formats a check message into 'buffer' (1024 characters) when one is given.
inline void set_message(char *buffer, const char *format, ...) KOVO_PRINTF(2, 3);
inline void set_message(char *buffer, const char *format, ...) {
  if (!buffer) return;
  va_list ap;
  va_start(ap, format);
  kovo::vsnprintf_locked(buffer, message_size, format, ap);
  va_end(ap);
}

// The six codes of the magic word.
constexpr unsigned char magic_codes[6] = { 'K', 'o', 'v', 'o', '3', 'd' };

// Number of vertex indices of a primitive entry of size n: n up to 4, 2 for
// a sphere, n / 3 for larger sizes.
inline unsigned int index_count(unsigned int n) { return n <= 4 ? n : n == 5 ? 2 : n / 3; }

// Length of a colour or opacity entry at 'pos' (plain_length values when
// its first value is not -128). An entry whose header runs past 'end' gets
// length 4. is_shared and shared_index describe the shared form.
template<typename T>
inline std::size_t entry_length(const T *data, std::size_t pos, std::size_t end, std::size_t plain_length,
                                bool &is_shared, unsigned int &shared_index) {
  is_shared = false;
  if (data[pos] != (T)-128) return plain_length;
  if (pos + 4 > end) return 4;
  const unsigned int w = plain_uint(data[pos + 1]), h = plain_uint(data[pos + 2]), s = plain_uint(data[pos + 3]);
  if (!h && !s) {
    is_shared = true;
    shared_index = w;
    return 4;
  }
  return 4 + (std::size_t)(unsigned int)(w * h * s);
}

// Where the sections of a Kovo3d begin, found by walking its entries.
struct sections {
  std::size_t primitives = 0, colors = 0, opacities = 0, end = 0;
};

// Walks the primitive entries (and, when 'all', the colour and opacity
// entries) of a Kovo3d with V vertices and P primitives. False when an
// entry runs past the end of the vector or a shared entry refers to a
// primitive that is not earlier: such a vector fails the full check.
template<typename T>
bool walk_sections(const Kovo<T> &img, unsigned int V, unsigned int P, bool all, sections &s) {
  const T *const data = img.data;
  const std::size_t N = img.size();
  std::size_t pos = 8 + 3 * (std::size_t)V;
  s.primitives = pos;
  for (unsigned int i = 0; i < P; ++i) {
    if (pos >= N) return false;
    pos += 1 + (std::size_t)plain_uint(data[pos]);
    if (pos > N) return false;
  }
  s.colors = pos;
  if (!all) return true;
  for (int section = 0; section < 2; ++section) {
    if (section) s.opacities = pos;
    for (unsigned int i = 0; i < P; ++i) {
      if (pos >= N) return false;
      bool is_shared = false;
      unsigned int j = 0;
      pos += entry_length(data, pos, N, section ? 1 : 3, is_shared, j);
      if (pos > N || (is_shared && j >= i)) return false;
    }
  }
  s.end = pos;
  return true;
}

// The vertex count of a Kovo3d that passes the quick check; otherwise throws
// KovoInstanceException "<method>(): image instance is not a Kovo3d (...)"
// (validate_kovo3d.cpp).
template<typename T> unsigned int checked_vertex_count(const Kovo<T> &img, const char *method);

// Refuses a vector that passed the quick check but whose entries do not fit
// it: the same exception, with the message of the full check.
template<typename T> [[noreturn]] void refuse_kovo3d(const Kovo<T> &img, const char *method);

} // namespace d3
} // namespace kovo_detail
} // namespace kovo_library

// The 3D object family is built for float and double images.
#define KOVO_D3_FOR_TYPES(X) X(float) X(double)

#endif
