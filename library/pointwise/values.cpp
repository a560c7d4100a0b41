// Value operations without randomness: constant powers with exact paths
// for the common exponents, squares, and linear normalisation.
#include <cmath>

#include "library/kovo.h"

namespace kovo_library {

// Rewrites pixels in place through pow() and normalize(), while get_sqr() and get_normalize() do
// their work on res and return it. pow() compares p as a double with the listed exponents, so
// 2.0000000001 misses the p == 2 branch and reaches std::pow(), where a float image has already
// narrowed it to 2.
template<typename T>
Kovo<T> &Kovo<T>::pow(double p) {
  if (is_empty()) return *this;
  T *const first = data, *const last = data + size();
  auto each = [first, last](auto f) {
    for (T *ptr = first; ptr < last; ++ptr) *ptr = f(*ptr);
  };
  if (p == -4) each([](T v) { return (T)(T(1) / ((v * v) * (v * v))); });
  else if (p == -3) each([](T v) { return (T)(T(1) / ((v * v) * v)); });
  else if (p == -2) each([](T v) { return (T)(T(1) / (v * v)); });
  else if (p == -1) each([](T v) { return (T)(T(1) / v); });
  else if (p == -0.5) each([](T v) { return (T)(T(1) / std::sqrt(v)); });
  else if (p == 0) fill((T)1);
  else if (p == 0.5) each([](T v) { return (T)std::sqrt(v); });
  else if (p == 1) return *this;
  else if (p == 2) each([](T v) { return (T)(v * v); });
  else if (p == 3) each([](T v) { return (T)((v * v) * v); });
  else if (p == 4) each([](T v) { return (T)((v * v) * (v * v)); });
  else {
    const T e = (T)p;  // single precision for float images
    each([e](T v) { return (T)std::pow(v, e); });
  }
  return *this;
}

template<typename T>
Kovo<T> Kovo<T>::get_sqr() const {
  Kovo<T> res(*this, false);
  for (T *ptr = res.data, *const last = res.data + res.size(); ptr < last; ++ptr) *ptr = (T)(*ptr * *ptr);
  return res;
}

template<typename T>
Kovo<T> &Kovo<T>::normalize(const T &a, const T &b, float constant_case_ratio) {
  if (is_empty()) return *this;
  // Copies of the bounds stay valid even when a and b refer to pixels that the loops below
  // overwrite.
  const T low = a < b ? a : b, high = a < b ? b : a;
  T m = 0;
  const T M = max_min(m);
  T *const first = data, *const last = data + size();
  // Equal extremes are handled before the division, since width_from would be 0. A ratio of 0.25
  // between 10 and 20 fills with 12.5, while ratios 0 and 1 take the bounds themselves, free of
  // rounding.
  if (M == m) {
    const T value = constant_case_ratio == 0 ? low
                    : constant_case_ratio == 1 ? high
                    : (T)(low + (high - low) * (T)constant_case_ratio);
    fill(value);
    return *this;
  }
  if (high != M || low != m) {
    const T width_to = high - low, width_from = M - m;
    // With values from 2 to 6 mapped onto 0 to 10, a 3 becomes (1 * 10) / 4 + 0 = 2.5.
    for (T *ptr = first; ptr < last; ++ptr) *ptr = (T)(((*ptr - m) * width_to) / width_from + low);
  }
  return *this;
}

template<typename T>
Kovo<T> Kovo<T>::get_normalize(const T &a, const T &b, float constant_case_ratio) const {
  Kovo<T> res(*this, false);
  res.normalize(a, b, constant_case_ratio);
  return res;
}

// The arithmetic above relies on a floating-point T: with integers, the reciprocal powers and the
// rescaling division would truncate.
#define KOVO_POINTWISE_INSTANTIATE_VALUES(T) \
  template Kovo<T> &Kovo<T>::pow(double); \
  template Kovo<T> Kovo<T>::get_sqr() const; \
  template Kovo<T> &Kovo<T>::normalize(const T &, const T &, float); \
  template Kovo<T> Kovo<T>::get_normalize(const T &, const T &, float) const;
KOVO_POINTWISE_INSTANTIATE_VALUES(float)
KOVO_POINTWISE_INSTANTIATE_VALUES(double)
#undef KOVO_POINTWISE_INSTANTIATE_VALUES

} // namespace kovo_library
