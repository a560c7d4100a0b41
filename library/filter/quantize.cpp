// Quantization of the values of an image into levels 0 .. n - 1 of its
// range.
#include <cmath>

#include "library/core/image.h"

namespace kovo_library {

template<typename T>
Kovo<T> &Kovo<T>::quantize(unsigned int nb_levels) {
  if (!nb_levels)
    kovo::throw_image<KovoArgumentException>(*this, "quantize(): Invalid quantization request with 0 values.");
  if (is_empty()) return *this;
  T lowest = 0;
  const T highest = max_min(lowest), range = highest - lowest;
  if (!(range > 0)) return *this;
  const T n = (T)nb_levels, top = (T)(nb_levels - 1);
  for (T *p = data, *const end = data + size(); p < end; ++p) {
    const T level = n * (*p - lowest) / range;
    // NaN and values that cannot be levels are kept in range before the
    // conversion to an integer.
    *p = level >= top ? top : level >= 0 ? (T)(unsigned int)level : (T)0;
  }
  return *this;
}

#define KOVO_INSTANTIATE_QUANTIZE(T) template Kovo<T> &Kovo<T>::quantize(unsigned int);
KOVO_INSTANTIATE_QUANTIZE(float)
KOVO_INSTANTIATE_QUANTIZE(double)
#undef KOVO_INSTANTIATE_QUANTIZE

} // namespace kovo_library
