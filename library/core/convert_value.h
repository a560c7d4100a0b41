// Conversion of one value between pixel types, shared by the converting
// members of Kovo<T> and by the operations that go through another type.
#ifndef KOVO_CORE_CONVERT_VALUE_H
#define KOVO_CORE_CONVERT_VALUE_H

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace kovo_library {
namespace kovo_detail {

// One value converted from type F to type T:
// - to bool: non-zero gives true;
// - integers and bool to floating point: nearest representable value;
// - double to float: nearest float, infinity beyond the range, NaN stays;
// - floating point to integers: truncation toward zero; a truncated value
//   beyond the 64-bit range saturates, and NaN gives 0;
// - integers to integers: the low bits are kept (char -1 becomes 255).
template<typename T, typename F> inline T convert_value(const F value) {
  if constexpr (std::is_same<T, F>::value) return value;
  else if constexpr (std::is_same<T, bool>::value) return value != 0;
  else if constexpr (std::is_floating_point<T>::value) return (T)value;
  else if constexpr (std::is_floating_point<F>::value) {
    if (value != value) return 0;
    const double t = std::trunc((double)value);
    if (t >= -0x1p63 && t < 0x1p63) return (T)(std::int64_t)t;
    if (std::is_same<T, std::uint64_t>::value && t >= 0x1p63 && t < 0x1p64) return (T)(std::uint64_t)t;
    return t < 0 ? std::numeric_limits<T>::min() : std::numeric_limits<T>::max();
  } else return (T)value;
}

// A computed value (of a blend, a weighted sum) stored in T: floating point
// as it is; bool true when not 0; other integer types truncated toward zero
// and saturated at their range, NaN giving 0.
template<typename T, typename F> inline T saturate_value(const F v) {
  if constexpr (std::is_same<T, bool>::value) {
    return v != 0;
  } else if constexpr (std::is_integral<T>::value) {
    if (!(v == v)) return (T)0;
    if (v <= (F)std::numeric_limits<T>::min()) return std::numeric_limits<T>::min();
    if (v >= (F)std::numeric_limits<T>::max()) return std::numeric_limits<T>::max();
    return (T)v;
  } else {
    return (T)v;
  }
}

template<typename T, typename F> inline void convert_values(T *dst, const F *src, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k) dst[k] = convert_value<T, F>(src[k]);
}

} // namespace kovo_detail
} // namespace kovo_library

#endif
