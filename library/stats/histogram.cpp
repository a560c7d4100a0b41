// Counting the values of an image into equal-width bins over a range, in
// blocks of values that each poll first.
#include <cstdint>

#include "library/core/abort.h"
#include "library/stats/stats_impl.h"

namespace kovo_library {

template<typename T>
Kovo<kovo_uint64> Kovo<T>::get_histogram(unsigned int nb_levels, const T &value_min, const T &value_max) const {
  if (!nb_levels || is_empty()) return Kovo<kovo_uint64>();
  const T lo = value_min < value_max ? value_min : value_max, hi = value_min < value_max ? value_max : value_min;
  Kovo<kovo_uint64> res(nb_levels, 1, 1, 1, (kovo_uint64)0);
  kovo_uint64 *const counts = res.data;
  const std::size_t last = nb_levels - 1;
  const double dlo = (double)lo, range = (double)hi - dlo, levels = (double)nb_levels;
  // The bin is the integer part of (v - lo) * levels / range. It is found
  // with a product by levels / range, and by the division itself when the
  // product lies too near a bin edge for the two to be known equal.
  const double scale = levels / range, tolerance = (levels + 1) * 1e-15;
  const bool is_divided = !(scale > 0 && scale < 1e300);
  auto exact_bin = [&](const T v) { return (((double)v - dlo) * levels) / range; };
  kovo::abort_poll poll;
  const std::size_t block = (std::size_t)1 << 16;
  for (const T *end = data + size(); end > data;) {
    const T *const begin = (std::size_t)(end - data) > block ? end - block : data;
    poll((std::uint64_t)(end - begin));
    for (const T *p = end; p-- > begin;) {
      const T v = *p;
      if (!(v >= lo && v < hi)) {  // outside, equal to hi, or NaN
        if (!(lo > v || v > hi)) ++counts[last];
        continue;
      }
      // Signed conversions (the quotient is below 2^33): one instruction each.
      const double e = is_divided ? exact_bin(v) : ((double)v - dlo) * scale;
      std::int64_t bin = (std::int64_t)e;
      if (!is_divided) {
        const double f = e - (double)bin;
        if (f < tolerance || f > 1 - tolerance) bin = (std::int64_t)exact_bin(v);
      }
      ++counts[(std::size_t)bin < last ? (std::size_t)bin : last];  // a range far wider than the values may round up
    }
    end = begin;
  }
  return res;
}

#define KOVO_STATS_INSTANTIATE_HISTOGRAM(T) \
  template Kovo<kovo_uint64> Kovo<T>::get_histogram(unsigned int, const T &, const T &) const;
KOVO_FOR_EACH_PIXEL_TYPE(KOVO_STATS_INSTANTIATE_HISTOGRAM)
#undef KOVO_STATS_INSTANTIATE_HISTOGRAM

} // namespace kovo_library
