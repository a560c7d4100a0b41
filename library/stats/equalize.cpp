// Equalization: the values remapped through the cumulative histogram, so
// that their distribution over a range becomes flat. The remapping polls
// before each block of values.
#include <cmath>
#include <cstdint>

#include "library/core/abort.h"
#include "library/stats/stats_impl.h"

namespace kovo_library {

template<typename T>
Kovo<T> &Kovo<T>::equalize(unsigned int nb_levels, const T &value_min, const T &value_max) {
  if (!nb_levels || is_empty()) return *this;
  const T lo = value_min < value_max ? value_min : value_max, hi = value_min < value_max ? value_max : value_min;
  Kovo<kovo_uint64> cumul = get_histogram(nb_levels, lo, hi);
  kovo_uint64 *const c = cumul.data;
  for (unsigned int b = 1; b < nb_levels; ++b) c[b] += c[b - 1];
  const kovo_uint64 total = c[nb_levels - 1] ? c[nb_levels - 1] : 1;
  const T count = (T)total, width = (T)(hi - lo);
  const double factor = nb_levels - 1.0, dwidth = (double)width;
  kovo::abort_poll poll;
  const std::size_t block = (std::size_t)1 << 16;
  for (T *begin = data, *const pe = data + size(); begin < pe;) {
    T *const end = (std::size_t)(pe - begin) > block ? begin + block : pe;
    poll((std::uint64_t)(end - begin));
    for (T *p = begin; p < end; ++p) {
      const double q = (double)(T)(*p - lo) * factor / dwidth;
      // Not finite, or beyond a 32-bit index: below 0, the value stays.
      if (!(q > -2147483649.0 && q < 2147483648.0)) continue;
      const int i = (int)q;
      if (i >= 0 && (unsigned int)i < nb_levels) *p = (T)((T)c[i] * width / count + lo);
    }
    begin = end;
  }
  return *this;
}

#define KOVO_STATS_INSTANTIATE_EQUALIZE(T) template Kovo<T> &Kovo<T>::equalize(unsigned int, const T &, const T &);
KOVO_STATS_FOR_FLOATS(KOVO_STATS_INSTANTIATE_EQUALIZE)
#undef KOVO_STATS_INSTANTIATE_EQUALIZE

} // namespace kovo_library
