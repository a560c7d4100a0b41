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
namespace {

// Values summed per block of a y, z or c pass: the block's sums stay in
// the first-level cache while the contributing rows are added in.
constexpr std::size_t block_values = 2048;

template<typename T, typename F>
void average_lines(const T *src, T *dst, const axis_layout &l, unsigned int m, const Kovo<unsigned int> &first,
                   const Kovo<unsigned int> &count, const Kovo<F> &weight) {
  const F divisor = (F)l.n;
  for (std::size_t o = 0; o < l.outer; ++o, src += l.n, dst += m) {
    const F *w = weight.data;
    for (unsigned int k = 0; k < m; ++k) {
      const T *v = src + first[k];
      F sum = 0;
      for (unsigned int e = 0; e < count[k]; ++e) sum += (F)v[e] * *(w++);
      dst[k] = format_detail::convert_value<T>(sum / divisor);
    }
  }
}

template<typename T, typename F>
void average_blocks(const T *src, T *dst, const axis_layout &l, unsigned int m, const Kovo<unsigned int> &first,
                    const Kovo<unsigned int> &count, const Kovo<F> &weight) {
  const F divisor = (F)l.n;
  F sums[block_values];
  for (std::size_t o = 0; o < l.outer; ++o, src += l.n * l.inner, dst += (std::size_t)m * l.inner)
    for (std::size_t r0 = 0; r0 < l.inner; r0 += block_values) {
      const std::size_t len = std::min(block_values, l.inner - r0);
      const F *w = weight.data;
      for (unsigned int k = 0; k < m; ++k) {
        for (std::size_t r = 0; r < len; ++r) sums[r] = 0;
        for (unsigned int e = 0; e < count[k]; ++e) {
          const T *__restrict v = src + ((std::size_t)first[k] + e) * l.inner + r0;
          const F q = *(w++);
          for (std::size_t r = 0; r < len; ++r) sums[r] += (F)v[r] * q;
        }
        T *__restrict out = dst + (std::size_t)k * l.inner + r0;
        for (std::size_t r = 0; r < len; ++r) out[r] = format_detail::convert_value<T>(sums[r] / divisor);
      }
    }
}

} // namespace

template<typename T> Kovo<T> average(const Kovo<T> &img, int axis, unsigned int m) {
  typedef typename std::conditional<std::is_same<T, double>::value, double, float>::type F;
  const axis_layout l = layout_of(img, axis);
  Kovo<T> res = with_extent(img, axis, m);
  // The contributions, the same for every line: result k sums count[k]
  // source values from first[k] on, each with its weight in units.
  Kovo<unsigned int> first(m), count(m, 1, 1, 1, 0U);
  Kovo<F> weight((unsigned int)l.n, 2);  // at most n + m - 1 entries
  const std::uint64_t n = l.n;
  std::uint64_t total = n * m, b = n, c = m;
  unsigned int j = 0, k = 0;
  std::size_t e = 0;
  first[0] = 0;
  while (total) {
    const std::uint64_t q = std::min(b, c);
    total -= q;
    b -= q;
    c -= q;
    weight[e++] = (F)q;
    ++count[k];
    if (!c) {
      ++j;
      c = m;
    }
    if (!b && total) {  // the next result starts where the source stands now
      first[++k] = j;
      b = n;
    }
  }
  if (l.inner == 1) average_lines(img.data, res.data, l, m, first, count, weight);
  else average_blocks(img.data, res.data, l, m, first, count, weight);
  return res;
}

#define KOVO_INSTANTIATE_RESIZE_AVERAGE(T) template Kovo<T> average(const Kovo<T> &, int, unsigned int);
KOVO_FOR_EACH_PIXEL_TYPE(KOVO_INSTANTIATE_RESIZE_AVERAGE)
#undef KOVO_INSTANTIATE_RESIZE_AVERAGE

} // namespace resize_pass
} // namespace kovo_library
