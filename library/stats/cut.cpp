// Clamping every value into a range given by two bounds in either order.
#include "library/stats/stats_impl.h"

namespace kovo_library {

// Orders the bounds first, then limits the pixels in one pass: given 10 and 2, lo is 2 and hi is
// 10, so 1 becomes 2, 5 stays and 12 becomes 10.
template<typename T>
Kovo<T> &Kovo<T>::cut(const T &value_min, const T &value_max) {
  if (is_empty()) return *this;
  const T lo = value_min < value_max ? value_min : value_max, hi = value_min < value_max ? value_max : value_min;
  for (T *p = data, *const pe = data + size(); p < pe; ++p) {
    // Testing !(v > lo) instead of v <= lo sends a NaN pixel to lo.
    const T v = *p;
    *p = !(v > lo) ? lo : v < hi ? v : hi;
  }
  return *this;
}

template<typename T>
Kovo<T> Kovo<T>::get_cut(const T &value_min, const T &value_max) const {
  Kovo<T> res(*this, false);
  res.cut(value_min, value_max);
  return res;
}

#define KOVO_STATS_INSTANTIATE_CUT(T) \
  template Kovo<T> &Kovo<T>::cut(const T &, const T &); \
  template Kovo<T> Kovo<T>::get_cut(const T &, const T &) const;
KOVO_FOR_EACH_PIXEL_TYPE(KOVO_STATS_INSTANTIATE_CUT)
#undef KOVO_STATS_INSTANTIATE_CUT

} // namespace kovo_library
