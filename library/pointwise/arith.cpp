// Arithmetic pointwise operators: subtraction, multiplication, division,
// floored modulo, power, oriented arctangent and the four extremum
// operators, each with an image and an expression operand, and the
// expression form of addition.
#include <cmath>

#include "library/pointwise/pointwise_impl.h"

namespace kovo_library {

using kovo_detail::pointwise_expression;
using kovo_detail::pointwise_image;

template<typename T> Kovo<T> &Kovo<T>::operator-=(const Kovo<T> &operand) {
  return pointwise_image(*this, operand, [](T a, T b) { return (T)(a - b); });
}
template<typename T> Kovo<T> &Kovo<T>::mul(const Kovo<T> &operand) {
  return pointwise_image(*this, operand, [](T a, T b) { return (T)(a * b); });
}
template<typename T> Kovo<T> &Kovo<T>::div(const Kovo<T> &operand) {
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
  return pointwise_image(*this, operand, [](T a, T b) { return (T)std::atan2((double)a, (double)b); });
}
template<typename T> Kovo<T> &Kovo<T>::min(const Kovo<T> &operand) {
  return pointwise_image(*this, operand, [](T a, T b) { return b <= a ? b : a; });
}
template<typename T> Kovo<T> &Kovo<T>::max(const Kovo<T> &operand) {
  return pointwise_image(*this, operand, [](T a, T b) { return b >= a ? b : a; });
}
template<typename T> Kovo<T> &Kovo<T>::minabs(const Kovo<T> &operand) {
  return pointwise_image(*this, operand, [](T a, T b) { return std::abs(a) < std::abs(b) ? a : b; });
}
template<typename T> Kovo<T> &Kovo<T>::maxabs(const Kovo<T> &operand) {
  return pointwise_image(*this, operand, [](T a, T b) { return std::abs(b) < std::abs(a) ? a : b; });
}

// Expression forms: the fill's caller name is the operator's name.
#define KOVO_POINTWISE_EXPRESSION_FORM(member, label, image_call) \
  template<typename T> Kovo<T> &Kovo<T>::member(const char *expression, KovoList<T> *list) { \
    return pointwise_expression(*this, expression, list, label, \
                                [](Kovo<T> &img, const Kovo<T> &operand) { image_call; }); \
  }
KOVO_POINTWISE_EXPRESSION_FORM(operator_add, "operator+=", img += operand)
KOVO_POINTWISE_EXPRESSION_FORM(operator_sub, "operator-=", img -= operand)
KOVO_POINTWISE_EXPRESSION_FORM(operator_mul, "operator*=", img.mul(operand))
KOVO_POINTWISE_EXPRESSION_FORM(operator_div, "operator/=", img.div(operand))
KOVO_POINTWISE_EXPRESSION_FORM(operator_mod, "operator%=", img %= operand)
KOVO_POINTWISE_EXPRESSION_FORM(pow, "pow", img.pow(operand))
KOVO_POINTWISE_EXPRESSION_FORM(min, "min", img.min(operand))
KOVO_POINTWISE_EXPRESSION_FORM(max, "max", img.max(operand))
KOVO_POINTWISE_EXPRESSION_FORM(minabs, "minabs", img.minabs(operand))
KOVO_POINTWISE_EXPRESSION_FORM(maxabs, "maxabs", img.maxabs(operand))
#undef KOVO_POINTWISE_EXPRESSION_FORM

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
  template Kovo<T> &Kovo<T>::maxabs(const Kovo<T> &); \
  template Kovo<T> &Kovo<T>::operator_add(const char *, KovoList<T> *); \
  template Kovo<T> &Kovo<T>::operator_sub(const char *, KovoList<T> *); \
  template Kovo<T> &Kovo<T>::operator_mul(const char *, KovoList<T> *); \
  template Kovo<T> &Kovo<T>::operator_div(const char *, KovoList<T> *); \
  template Kovo<T> &Kovo<T>::operator_mod(const char *, KovoList<T> *); \
  template Kovo<T> &Kovo<T>::pow(const char *, KovoList<T> *); \
  template Kovo<T> &Kovo<T>::min(const char *, KovoList<T> *); \
  template Kovo<T> &Kovo<T>::max(const char *, KovoList<T> *); \
  template Kovo<T> &Kovo<T>::minabs(const char *, KovoList<T> *); \
  template Kovo<T> &Kovo<T>::maxabs(const char *, KovoList<T> *);
KOVO_POINTWISE_INSTANTIATE_ARITH(float)
KOVO_POINTWISE_INSTANTIATE_ARITH(double)
#undef KOVO_POINTWISE_INSTANTIATE_ARITH

} // namespace kovo_library
