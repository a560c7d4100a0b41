// Arithmetic pointwise operators with an image operand: subtraction,
// multiplication, division, floored modulo, power, oriented arctangent and
// the four extremum operators (their expression forms are in
// expr/image_pointwise.cpp).
#include <cmath>

#include "library/pointwise/pointwise_impl.h"

namespace kovo_library {

using kovo_detail::pointwise_image;

// Each operator hands pointwise_image a small function of the current value a and the paired
// operand value b, and the result replaces a in place. A shorter operand repeats: five values
// minus the operand (1, 10) subtract 1, 10, 1, 10, 1. An empty operand leaves the image unchanged.
// The returned reference is the image itself, so calls can be chained.
template<typename T> Kovo<T> &Kovo<T>::operator-=(const Kovo<T> &operand) {
  return pointwise_image(*this, operand, [](T a, T b) { return (T)(a - b); });
}
template<typename T> Kovo<T> &Kovo<T>::mul(const Kovo<T> &operand) {
  return pointwise_image(*this, operand, [](T a, T b) { return (T)(a * b); });
}
template<typename T> Kovo<T> &Kovo<T>::div(const Kovo<T> &operand) {
  // No test for zero: under IEEE rules, 1 / 0 gives infinity and 0 / 0 gives NaN.
  return pointwise_image(*this, operand, [](T a, T b) { return (T)(a / b); });
}
template<typename T> Kovo<T> &Kovo<T>::operator%=(const Kovo<T> &operand) {
  return pointwise_image(*this, operand, [](T a, T b) {
    return (T)kovo::pointwise::floored_mod((double)a, (double)b);
  });
}
template<typename T> Kovo<T> &Kovo<T>::pow(const Kovo<T> &operand) {
  return pointwise_image(*this, operand, [](T a, T b) { return (T)std::pow((double)a, (double)b); });
}
template<typename T> Kovo<T> &Kovo<T>::atan2(const Kovo<T> &operand) {
  // The image supplies the y argument and the operand the x, so 1 paired with 0 gives pi/2.
  return pointwise_image(*this, operand, [](T a, T b) { return (T)std::atan2((double)a, (double)b); });
}
template<typename T> Kovo<T> &Kovo<T>::min(const Kovo<T> &operand) {
  // A comparison with NaN is false, which selects a: a NaN in the operand is ignored, but one
  // already in the image stays. The same holds for max.
  return pointwise_image(*this, operand, [](T a, T b) { return b <= a ? b : a; });
}
template<typename T> Kovo<T> &Kovo<T>::max(const Kovo<T> &operand) {
  return pointwise_image(*this, operand, [](T a, T b) { return b >= a ? b : a; });
}
template<typename T> Kovo<T> &Kovo<T>::minabs(const Kovo<T> &operand) {
  // The signed value is returned, not its magnitude. Ties and NaN select b, so -3 paired with 3
  // gives 3.
  return pointwise_image(*this, operand, [](T a, T b) { return std::abs(a) < std::abs(b) ? a : b; });
}
template<typename T> Kovo<T> &Kovo<T>::maxabs(const Kovo<T> &operand) {
  // The test is reversed so that ties and NaN again select b; -5 paired with 2 stays -5.
  return pointwise_image(*this, operand, [](T a, T b) { return std::abs(b) < std::abs(a) ? a : b; });
}

#define KOVO_POINTWISE_INSTANTIATE_ARITH(T) \
  template Kovo<T> &Kovo<T>::operator-=(const Kovo<T> &); \
  template Kovo<T> &Kovo<T>::mul(const Kovo<T> &); \
  template Kovo<T> &Kovo<T>::div(const Kovo<T> &); \
  template Kovo<T> &Kovo<T>::operator%=(const Kovo<T> &); \
  template Kovo<T> &Kovo<T>::pow(const Kovo<T> &); \
  template Kovo<T> &Kovo<T>::atan2(const Kovo<T> &); \
  template Kovo<T> &Kovo<T>::min(const Kovo<T> &); \
  template Kovo<T> &Kovo<T>::max(const Kovo<T> &); \
  template Kovo<T> &Kovo<T>::minabs(const Kovo<T> &); \
  template Kovo<T> &Kovo<T>::maxabs(const Kovo<T> &);
KOVO_POINTWISE_INSTANTIATE_ARITH(float)
KOVO_POINTWISE_INSTANTIATE_ARITH(double)
#undef KOVO_POINTWISE_INSTANTIATE_ARITH

} // namespace kovo_library
