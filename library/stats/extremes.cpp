// The smallest and the largest value of an image, as references to the
// first value that holds them in buffer order.
#include "library/stats/stats_impl.h"

namespace kovo_library {

template<typename T>
T &Kovo<T>::min() {
  if (is_empty()) kovo::throw_image<KovoInstanceException>(*this, "min(): Empty instance.");
  T *pmin = data;
  for (T *p = data + 1, *const pe = data + size(); p < pe; ++p)
    if (*pmin > *p) pmin = p;
  return *pmin;
}

template<typename T>
const T &Kovo<T>::min() const {
  return const_cast<Kovo<T> *>(this)->min();
}

template<typename T>
T &Kovo<T>::max() {
  if (is_empty()) kovo::throw_image<KovoInstanceException>(*this, "max(): Empty instance.");
  T *pmax = data;
  for (T *p = data + 1, *const pe = data + size(); p < pe; ++p)
    if (!(*pmax >= *p)) pmax = p;
  return *pmax;
}

template<typename T>
const T &Kovo<T>::max() const {
  return const_cast<Kovo<T> *>(this)->max();
}

#define KOVO_STATS_INSTANTIATE_EXTREMES(T) \
  template T &Kovo<T>::min(); \
  template const T &Kovo<T>::min() const; \
  template T &Kovo<T>::max(); \
  template const T &Kovo<T>::max() const;
KOVO_FOR_EACH_PIXEL_TYPE(KOVO_STATS_INSTANTIATE_EXTREMES)
#undef KOVO_STATS_INSTANTIATE_EXTREMES

} // namespace kovo_library
