// The expression forms of the pointwise operators (declared with the
// operators in library/pointwise/image_pointwise.inc): a copy of the image
// is filled from the text while the expression reads the unchanged image,
// then the operator's image form (library/pointwise/) is applied with it.
#include "library/kovo.h"

namespace kovo_library {
namespace {

// Fills a private copy of img from the expression (mode 1, 'list' as both
// lists, img as the expression's input image), then applies the image form
// with it. An error of the fill leaves img unchanged.
template<typename T, typename Form>
Kovo<T> &pointwise_expression(Kovo<T> &img, const char *expression, KovoList<T> *list,
                              const char *caller_name, Form image_form) {
  Kovo<T> copy(img, false);
  copy.fill_from_expression(expression, 1, list, list, caller_name, &img);
  image_form(img, copy);
  return img;
}

} // namespace

// The fill's caller name is the operator's name.
#define KOVO_POINTWISE_EXPRESSION_FORM(member, label, image_call) \
  template<typename T> Kovo<T> &Kovo<T>::member(const char *expression, KovoList<T> *list) { \
    return pointwise_expression(*this, expression, list, label, \
                                [](Kovo<T> &img, const Kovo<T> &operand) { image_call; }); \
  }
// Arithmetic.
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
// Bitwise.
KOVO_POINTWISE_EXPRESSION_FORM(operator_and, "operator&=", img &= operand)
KOVO_POINTWISE_EXPRESSION_FORM(operator_or, "operator|=", img |= operand)
KOVO_POINTWISE_EXPRESSION_FORM(operator_xor, "operator^=", img ^= operand)
KOVO_POINTWISE_EXPRESSION_FORM(operator_bsl, "operator<<=", img <<= operand)
KOVO_POINTWISE_EXPRESSION_FORM(operator_bsr, "operator>>=", img >>= operand)
KOVO_POINTWISE_EXPRESSION_FORM(rol, "rol", img.rol(operand))
KOVO_POINTWISE_EXPRESSION_FORM(ror, "ror", img.ror(operand))
// Comparisons.
KOVO_POINTWISE_EXPRESSION_FORM(operator_eq, "operator_eq", img.operator_eq(operand))
KOVO_POINTWISE_EXPRESSION_FORM(operator_neq, "operator_neq", img.operator_neq(operand))
KOVO_POINTWISE_EXPRESSION_FORM(operator_lt, "operator_lt", img.operator_lt(operand))
KOVO_POINTWISE_EXPRESSION_FORM(operator_le, "operator_le", img.operator_le(operand))
KOVO_POINTWISE_EXPRESSION_FORM(operator_gt, "operator_gt", img.operator_gt(operand))
KOVO_POINTWISE_EXPRESSION_FORM(operator_ge, "operator_ge", img.operator_ge(operand))
#undef KOVO_POINTWISE_EXPRESSION_FORM

#define KOVO_POINTWISE_INSTANTIATE_EXPRESSION_FORMS(T) \
  template Kovo<T> &Kovo<T>::operator_add(const char *, KovoList<T> *); \
  template Kovo<T> &Kovo<T>::operator_sub(const char *, KovoList<T> *); \
  template Kovo<T> &Kovo<T>::operator_mul(const char *, KovoList<T> *); \
  template Kovo<T> &Kovo<T>::operator_div(const char *, KovoList<T> *); \
  template Kovo<T> &Kovo<T>::operator_mod(const char *, KovoList<T> *); \
  template Kovo<T> &Kovo<T>::pow(const char *, KovoList<T> *); \
  template Kovo<T> &Kovo<T>::min(const char *, KovoList<T> *); \
  template Kovo<T> &Kovo<T>::max(const char *, KovoList<T> *); \
  template Kovo<T> &Kovo<T>::minabs(const char *, KovoList<T> *); \
  template Kovo<T> &Kovo<T>::maxabs(const char *, KovoList<T> *); \
  template Kovo<T> &Kovo<T>::operator_and(const char *, KovoList<T> *); \
  template Kovo<T> &Kovo<T>::operator_or(const char *, KovoList<T> *); \
  template Kovo<T> &Kovo<T>::operator_xor(const char *, KovoList<T> *); \
  template Kovo<T> &Kovo<T>::operator_bsl(const char *, KovoList<T> *); \
  template Kovo<T> &Kovo<T>::operator_bsr(const char *, KovoList<T> *); \
  template Kovo<T> &Kovo<T>::rol(const char *, KovoList<T> *); \
  template Kovo<T> &Kovo<T>::ror(const char *, KovoList<T> *); \
  template Kovo<T> &Kovo<T>::operator_eq(const char *, KovoList<T> *); \
  template Kovo<T> &Kovo<T>::operator_neq(const char *, KovoList<T> *); \
  template Kovo<T> &Kovo<T>::operator_lt(const char *, KovoList<T> *); \
  template Kovo<T> &Kovo<T>::operator_le(const char *, KovoList<T> *); \
  template Kovo<T> &Kovo<T>::operator_gt(const char *, KovoList<T> *); \
  template Kovo<T> &Kovo<T>::operator_ge(const char *, KovoList<T> *);
KOVO_POINTWISE_INSTANTIATE_EXPRESSION_FORMS(float)
KOVO_POINTWISE_INSTANTIATE_EXPRESSION_FORMS(double)
#undef KOVO_POINTWISE_INSTANTIATE_EXPRESSION_FORMS

} // namespace kovo_library
