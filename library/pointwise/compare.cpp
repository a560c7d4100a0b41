// Comparison pointwise operators: each value becomes 1 when it compares to
// the operand's value as asked (IEEE rules), else 0; image operands
// (their expression forms are in expr/image_pointwise.cpp).
#include "library/pointwise/pointwise_impl.h"

namespace kovo_library {

using kovo_detail::pointwise_image;

#define KOVO_POINTWISE_COMPARISON(member, op) \
  template<typename T> Kovo<T> &Kovo<T>::member(const Kovo<T> &operand) { \
    return pointwise_image(*this, operand, [](T a, T b) { return (T)(a op b ? 1 : 0); }); \
  }
KOVO_POINTWISE_COMPARISON(operator_eq, ==)
KOVO_POINTWISE_COMPARISON(operator_neq, !=)
KOVO_POINTWISE_COMPARISON(operator_lt, <)
KOVO_POINTWISE_COMPARISON(operator_le, <=)
KOVO_POINTWISE_COMPARISON(operator_gt, >)
KOVO_POINTWISE_COMPARISON(operator_ge, >=)
#undef KOVO_POINTWISE_COMPARISON

#define KOVO_POINTWISE_INSTANTIATE_COMPARE(T) \
  template Kovo<T> &Kovo<T>::operator_eq(const Kovo<T> &); \
  template Kovo<T> &Kovo<T>::operator_neq(const Kovo<T> &); \
  template Kovo<T> &Kovo<T>::operator_lt(const Kovo<T> &); \
  template Kovo<T> &Kovo<T>::operator_le(const Kovo<T> &); \
  template Kovo<T> &Kovo<T>::operator_gt(const Kovo<T> &); \
  template Kovo<T> &Kovo<T>::operator_ge(const Kovo<T> &);
KOVO_POINTWISE_INSTANTIATE_COMPARE(float)
KOVO_POINTWISE_INSTANTIATE_COMPARE(double)
#undef KOVO_POINTWISE_INSTANTIATE_COMPARE

} // namespace kovo_library
