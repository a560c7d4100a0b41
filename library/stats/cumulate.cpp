// Running sums of the values along the lines of an axis, or over the whole
// buffer, accumulated in double precision.
#include <algorithm>
#include <vector>

#include "library/stats/stats_impl.h"

namespace kovo_library {
namespace {

// Adds a line of n values to n running sums and stores the sums back into
// the line; groups of a fixed size let the compiler vectorize it.
template<typename T> inline void add_to_sums(T *__restrict p, double *__restrict sums, std::size_t n) {
  std::size_t j = 0;
  for (; j + 8 <= n; j += 8)
    for (std::size_t i = 0; i < 8; ++i) p[j + i] = kovo_detail::store_value<T>(sums[j + i] += (double)p[j + i]);
  for (; j < n; ++j) p[j] = kovo_detail::store_value<T>(sums[j] += (double)p[j]);
}

} // namespace

template<typename T>
Kovo<T> &Kovo<T>::cumulate(char axis) {
  using kovo_detail::store_value;
  if (is_empty()) return *this;
  const int a = kovo_detail::axis_index(axis);
  if (a < 0) {
    double sum = 0;
    for (T *p = data, *const pe = data + size(); p < pe; ++p) *p = store_value<T>(sum += (double)*p);
    return *this;
  }
  const kovo_detail::axis_layout l = kovo_detail::layout_along(*this, a);
  if (l.step == 1) {  // lines along x are rows
    for (T *row = data, *const pe = data + size(); row < pe; row += l.count) {
      double sum = 0;
      for (std::size_t k = 0; k < l.count; ++k) row[k] = store_value<T>(sum += (double)row[k]);
    }
    return *this;
  }
  // Other axes: the sums of a block of neighbouring lines advance together,
  // one slice after the other, so that memory is read in order (whole
  // slices at once unless they are very large).
  const std::size_t block = std::min<std::size_t>(l.step, 16384);
  std::vector<double> buffer(block);
  double *const sums = buffer.data();
  for (std::size_t o = 0; o < l.outer; ++o) {
    T *const base = data + o * l.stride;
    for (std::size_t j0 = 0; j0 < l.step; j0 += block) {
      const std::size_t n = std::min(block, l.step - j0);
      std::fill(sums, sums + n, 0.0);
      for (std::size_t k = 0; k < l.count; ++k) add_to_sums(base + k * l.step + j0, sums, n);
    }
  }
  return *this;
}

#define KOVO_STATS_INSTANTIATE_CUMULATE(T) template Kovo<T> &Kovo<T>::cumulate(char);
KOVO_FOR_EACH_PIXEL_TYPE(KOVO_STATS_INSTANTIATE_CUMULATE)
#undef KOVO_STATS_INSTANTIATE_CUMULATE

} // namespace kovo_library
