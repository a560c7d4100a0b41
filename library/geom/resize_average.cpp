// Resizing pass by box averaging (m < n): on a common grid of n * m units
// each source value covers m units and each result value n units; result k
// is the sum of the source values weighted by their overlap in units,
// divided by n. Sums are single precision (double for double images);
// the counters are 64-bit, so any pair of 32-bit extents is exact.
#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "library/core/simd.h"
#include "library/format/format_detail.h"
#include "library/geom/resize_pass.h"

// The loops over whole rows are independent value by value: let the
// compiler vectorize them whatever their length (no reordering of sums).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("vect-cost-model=dynamic")
#endif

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
  p.weight_float.assign(p.weight);
}

namespace {

// The weights in the precision of the sums.
template<typename F> const F *weights(const axis_plan &p);
template<> const float *weights<float>(const axis_plan &p) { return p.weight_float.data; }
template<> const double *weights<double>(const axis_plan &p) { return p.weight.data; }

// Sums per block of rows: they stay in the first-level cache while the
// contributing rows are added in.
constexpr std::size_t block_values = 2048;

} // namespace

// An integer ratio R = n / m: result k sums the R sources from k * R on,
// each weighted m; the fixed pattern lets the loop be vectorized (eight
// floats at a time with AVX2).
template<typename T, typename F, unsigned int R>
inline __attribute__((always_inline)) void average_lines_by_body(const axis_plan &p, const T *src, T *dst,
                                                                 std::size_t count) {
  const F divisor = (F)p.n, q = (F)p.m;
  for (std::size_t o = 0; o < count; ++o, src += p.n, dst += p.m)
    for (unsigned int k = 0; k < p.m; ++k) {
      F sum = 0;
      for (unsigned int e = 0; e < R; ++e) sum += (F)src[k * R + e] * q;
      dst[k] = format_detail::convert_value<T>(sum / divisor);
    }
}
template<typename T, typename F, unsigned int R>
KOVO_AVX2 void average_lines_by_avx2(const axis_plan &p, const T *src, T *dst, std::size_t count) {
  average_lines_by_body<T, F, R>(p, src, dst, count);
}
template<typename T, typename F, unsigned int R>
void average_lines_by(const axis_plan &p, const T *src, T *dst, std::size_t count) {
  if constexpr (std::is_same<T, float>::value)
    if (kovo_detail::use_avx2()) return average_lines_by_avx2<T, F, R>(p, src, dst, count);
  average_lines_by_body<T, F, R>(p, src, dst, count);
}

template<typename T> void average_lines(const axis_plan &p, const T *src, T *dst, std::size_t count) {
  typedef typename std::conditional<std::is_same<T, double>::value, double, float>::type F;
  if (p.n % p.m == 0 && (F)p.m == weights<F>(p)[0])
    switch (p.n / p.m) {
    case 2: return average_lines_by<T, F, 2>(p, src, dst, count);
    case 3: return average_lines_by<T, F, 3>(p, src, dst, count);
    case 4: return average_lines_by<T, F, 4>(p, src, dst, count);
    default: break;
    }
  const F divisor = (F)p.n;
  for (std::size_t o = 0; o < count; ++o, src += p.n, dst += p.m) {
    const F *w = weights<F>(p);
    for (unsigned int k = 0; k < p.m; ++k, w += p.stride) {
      const T *const v = src + p.first[k];
      F sum = 0;
      switch (p.count[k]) {  // the usual short sums unrolled, in the same order
      case 1: sum += (F)v[0] * w[0]; break;
      case 2: sum += (F)v[0] * w[0]; sum += (F)v[1] * w[1]; break;
      case 3: sum += (F)v[0] * w[0]; sum += (F)v[1] * w[1]; sum += (F)v[2] * w[2]; break;
      default:
        for (unsigned int e = 0; e < p.count[k]; ++e) sum += (F)v[e] * w[e];
      }
      dst[k] = format_detail::convert_value<T>(sum / divisor);
    }
  }
}

template<typename T>
inline __attribute__((always_inline)) void average_rows_body(const axis_plan &p, const T *rows, std::size_t first_row,
                                                             T *dst, unsigned int k0, unsigned int k1,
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
        const F q = weights<F>(p)[k * p.stride + e];
        for (std::size_t r = 0; r < len; ++r) sums[r] += (F)v[r] * q;
      }
      T *__restrict out = dst + (std::size_t)(k - k0) * inner + r0;
      for (std::size_t r = 0; r < len; ++r) out[r] = format_detail::convert_value<T>(sums[r] / divisor);
    }
  }
}
template<typename T>
KOVO_AVX2 void average_rows_avx2(const axis_plan &p, const T *rows, std::size_t first_row, T *dst, unsigned int k0,
                                 unsigned int k1, std::size_t inner) {
  average_rows_body(p, rows, first_row, dst, k0, k1, inner);
}

// Whole rows at a time; the loops over a row are vectorized (eight floats
// at a time with AVX2).
template<typename T>
void average_rows(const axis_plan &p, const T *rows, std::size_t first_row, T *dst, unsigned int k0, unsigned int k1,
                  std::size_t inner) {
  if constexpr (std::is_same<T, float>::value)
    if (kovo_detail::use_avx2()) return average_rows_avx2(p, rows, first_row, dst, k0, k1, inner);
  average_rows_body(p, rows, first_row, dst, k0, k1, inner);
}

#define KOVO_INSTANTIATE_RESIZE_AVERAGE(T) \
  template void average_lines(const axis_plan &, const T *, T *, std::size_t); \
  template void average_rows(const axis_plan &, const T *, std::size_t, T *, unsigned int, unsigned int, std::size_t);
KOVO_FOR_EACH_PIXEL_TYPE(KOVO_INSTANTIATE_RESIZE_AVERAGE)
#undef KOVO_INSTANTIATE_RESIZE_AVERAGE

} // namespace resize_pass
} // namespace kovo_library
