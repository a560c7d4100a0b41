// Resizing pass by box averaging (m < n): on a common grid of n * m units
// each source value covers m units and each result value n units; result k
// is the sum of the source values weighted by their overlap in units,
// divided by n. Sums are single precision (double for double images);
// the counters are 64-bit, so any pair of 32-bit extents is exact.
#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "library/format/format_detail.h"
#include "library/geom/resize_pass.h"

namespace kovo_library {
namespace resize_pass {

void make_average(axis_plan &p) {
  const std::uint64_t n = p.n, m = p.m;
  // A result spans at most n / m + 2 sources (and never more than n).
  p.stride = (std::size_t)std::min(n / m + 2, n);
  p.first.assign(p.m);
  p.count.assign(p.m, 1, 1, 1, 0U);
  p.weight.assign((unsigned int)p.stride, p.m);
  std::uint64_t total = n * m, b = n, c = m;
  unsigned int j = 0, k = 0;
  p.first[0] = 0;
  while (total) {
    const std::uint64_t q = std::min(b, c);
    total -= q;
    b -= q;
    c -= q;
    p.weight[k * p.stride + p.count[k]++] = (double)q;
    if (!c) {
      ++j;
      c = m;
    }
    if (!b && total) {  // the next result starts where the source stands now
      p.first[++k] = j;
      b = n;
    }
  }
}

namespace {

// Sums per block of rows: they stay in the first-level cache while the
// contributing rows are added in.
constexpr std::size_t block_values = 2048;

} // namespace

template<typename T> void average_lines(const axis_plan &p, const T *src, T *dst, std::size_t count) {
  typedef typename std::conditional<std::is_same<T, double>::value, double, float>::type F;
  const F divisor = (F)p.n;
  for (std::size_t o = 0; o < count; ++o, src += p.n, dst += p.m) {
    for (unsigned int k = 0; k < p.m; ++k) {
      const T *const v = src + p.first[k];
      const double *const w = p.weight.data + k * p.stride;
      F sum = 0;
      for (unsigned int e = 0; e < p.count[k]; ++e) sum += (F)v[e] * (F)w[e];
      dst[k] = format_detail::convert_value<T>(sum / divisor);
    }
  }
}

template<typename T>
void average_rows(const axis_plan &p, const T *rows, std::size_t first_row, T *dst, unsigned int k0, unsigned int k1,
                  std::size_t inner) {
  typedef typename std::conditional<std::is_same<T, double>::value, double, float>::type F;
  const F divisor = (F)p.n;
  F sums[block_values];
  for (std::size_t r0 = 0; r0 < inner; r0 += block_values) {
    const std::size_t len = std::min(block_values, inner - r0);
    for (unsigned int k = k0; k < k1; ++k) {
      for (std::size_t r = 0; r < len; ++r) sums[r] = 0;
      for (unsigned int e = 0; e < p.count[k]; ++e) {
        const T *__restrict v = rows + ((std::size_t)p.first[k] + e - first_row) * inner + r0;
        const F q = (F)p.weight[k * p.stride + e];
        for (std::size_t r = 0; r < len; ++r) sums[r] += (F)v[r] * q;
      }
      T *__restrict out = dst + (std::size_t)(k - k0) * inner + r0;
      for (std::size_t r = 0; r < len; ++r) out[r] = format_detail::convert_value<T>(sums[r] / divisor);
    }
  }
}

#define KOVO_INSTANTIATE_RESIZE_AVERAGE(T) \
  template void average_lines(const axis_plan &, const T *, T *, std::size_t); \
  template void average_rows(const axis_plan &, const T *, std::size_t, T *, unsigned int, unsigned int, std::size_t);
KOVO_FOR_EACH_PIXEL_TYPE(KOVO_INSTANTIATE_RESIZE_AVERAGE)
#undef KOVO_INSTANTIATE_RESIZE_AVERAGE

} // namespace resize_pass
} // namespace kovo_library
