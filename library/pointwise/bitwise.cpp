// Bitwise pointwise operators: and, or, exclusive or on unsigned 64-bit
// integers, shifts of signed 64-bit integers and rotations (32 bits for
// float images, 64 bits for double images), with an image operand (their
// expression forms are in expr/image_pointwise.cpp).
#include <cstdint>
#include <type_traits>

#include "library/pointwise/pointwise_impl.h"

namespace kovo_library {

using kovo_detail::pointwise_image;
namespace pw = kovo::pointwise;

// Pixels are floating-point, so each operator converts both values to integers, works on the bits
// and converts the result back to T. The pairing with the operand and the in-place writing come
// from pointwise_image. The way back can round: a float holds 24 significant bits, so a wider
// result may lose its low ones.
template<typename T> Kovo<T> &Kovo<T>::operator&=(const Kovo<T> &operand) {
  return pointwise_image(*this, operand, [](T a, T b) {
    // For example, 6 and 3 give 2 here, 7 with the inclusive or and 5 with the exclusive one.
    return (T)(pw::to_uint64((double)a) & pw::to_uint64((double)b));
  });
}
template<typename T> Kovo<T> &Kovo<T>::operator|=(const Kovo<T> &operand) {
  return pointwise_image(*this, operand, [](T a, T b) {
    return (T)(pw::to_uint64((double)a) | pw::to_uint64((double)b));
  });
}
template<typename T> Kovo<T> &Kovo<T>::operator^=(const Kovo<T> &operand) {
  return pointwise_image(*this, operand, [](T a, T b) {
    return (T)(pw::to_uint64((double)a) ^ pw::to_uint64((double)b));
  });
}
template<typename T> Kovo<T> &Kovo<T>::operator<<=(const Kovo<T> &operand) {
  return pointwise_image(*this, operand, [](T a, T b) {
    // The value and the count go through different conversions; 5 shifted by 2 gives 20.
    return (T)pw::shift_left(pw::to_int64((double)a), pw::shift_count((double)b));
  });
}
template<typename T> Kovo<T> &Kovo<T>::operator>>=(const Kovo<T> &operand) {
  return pointwise_image(*this, operand, [](T a, T b) {
    return (T)pw::shift_right(pw::to_int64((double)a), pw::shift_count((double)b));
  });
}
template<typename T> Kovo<T> &Kovo<T>::rol(const Kovo<T> &operand) {
  return pointwise_image(*this, operand, [](T a, T b) {
    // Decided at compile time, so only the branch for T is instantiated. The width matters to the
    // result, because bits leaving one end re-enter at the other.
    if constexpr (std::is_same<T, double>::value)
      return (T)pw::rotate_left64(pw::to_int64(a), (std::uint64_t)pw::to_int64(b));
    else
      return (T)pw::rotate_left32(pw::to_int32((double)a), (std::uint32_t)pw::to_int32((double)b));
  });
}
template<typename T> Kovo<T> &Kovo<T>::ror(const Kovo<T> &operand) {
  return pointwise_image(*this, operand, [](T a, T b) {
    // As in rol, the count is converted to a signed integer before the cast to unsigned, so a
    // count that converts to -1 wraps to the largest unsigned value instead of being converted
    // directly from a negative floating-point number, which C++ leaves undefined.
    if constexpr (std::is_same<T, double>::value)
      return (T)pw::rotate_right64(pw::to_int64(a), (std::uint64_t)pw::to_int64(b));
    else
      return (T)pw::rotate_right32(pw::to_int32((double)a), (std::uint32_t)pw::to_int32((double)b));
  });
}

#define KOVO_POINTWISE_INSTANTIATE_BITWISE(T) \
  template Kovo<T> &Kovo<T>::operator&=(const Kovo<T> &); \
  template Kovo<T> &Kovo<T>::operator|=(const Kovo<T> &); \
  template Kovo<T> &Kovo<T>::operator^=(const Kovo<T> &); \
  template Kovo<T> &Kovo<T>::operator<<=(const Kovo<T> &); \
  template Kovo<T> &Kovo<T>::operator>>=(const Kovo<T> &); \
  template Kovo<T> &Kovo<T>::rol(const Kovo<T> &); \
  template Kovo<T> &Kovo<T>::ror(const Kovo<T> &);
// The rotations tell only double from the rest, so another type added here would take the 32-bit
// path.
KOVO_POINTWISE_INSTANTIATE_BITWISE(float)
KOVO_POINTWISE_INSTANTIATE_BITWISE(double)
#undef KOVO_POINTWISE_INSTANTIATE_BITWISE

} // namespace kovo_library
