// The scalar primitives that depend on their arguments only, one row each:
// X(primitive, formula), the formula being the body of
// double f(double a[, double b[, double c]]). From a row come the function
// object kovo::mp_ops::op_<primitive> (mp_add -> op_mp_add::f), the
// primitive itself (KOVO_MP_PURE_DEFINITIONS, in the family file that
// instantiates it) and its kernel in the evaluation over runs of pixels
// (mp_runs.cpp), so that both compute every value with the very same
// operations. The expression functions that call them are rows of
// expr/functions.h.
//
// The three lists hold them by arity: the primitive's opcode is
// [f, result, arg1 .. argN].
#ifndef VAMO_EXPR_MP_PURE_OPS_H
#define VAMO_EXPR_MP_PURE_OPS_H

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "expr/mp_primitives.h"

#define KOVO_MP_PURE1(X) \
  X(mp_copy_slot, return a;) \
  X(mp_minus, return -a;) \
  X(mp_increment, return a + 1;) \
  X(mp_decrement, return a - 1;) \
  X(mp_sqr, return a * a;) \
  X(mp_pow3, return a * a * a;) \
  X(mp_pow4, const double a2 = a * a; return a2 * a2;) \
  X(mp_sqrt, return std::sqrt(a);) \
  X(mp_pow0_25, return std::sqrt(std::sqrt(a));) \
  X(mp_logical_not, return a == 0 ? 1 : 0;) \
  X(mp_bool, return a == 0 ? 0 : 1;) \
  X(mp_bitwise_not, return mp_not(a);) \
  X(mp_abs, return std::fabs(a);) \
  X(mp_acos, return std::acos(a);) \
  X(mp_acosh, return std::acosh(a);) \
  X(mp_asin, return std::asin(a);) \
  X(mp_asinh, return std::asinh(a);) \
  X(mp_atan, return std::atan(a);) \
  X(mp_atanh, return std::atanh(a);) \
  X(mp_cbrt, return std::cbrt(a);) \
  X(mp_cos, return std::cos(a);) \
  X(mp_cosh, return std::cosh(a);) \
  X(mp_exp, return std::exp(a);) \
  X(mp_log, return std::log(a);) \
  X(mp_log2, return std::log2(a);) \
  X(mp_log10, return std::log10(a);) \
  X(mp_sin, return std::sin(a);) \
  X(mp_sinh, return std::sinh(a);) \
  X(mp_tan, return std::tan(a);) \
  X(mp_tanh, return std::tanh(a);) \
  X(mp_ceil, return std::ceil(a);) \
  X(mp_floor, return std::floor(a);) \
  X(mp_int, return std::trunc(a);) \
  X(mp_sign, if (std::isnan(a)) return 0; return a > 0 ? 1 : a < 0 ? -1 : 0;) \
  X(mp_sinc, return a == 0 ? 1 : std::sin(a) / a;) \
  X(mp_isnan, return std::isnan(a) ? 1 : 0;) \
  X(mp_isinf, return !std::isnan(a) && (a < -DBL_MAX || a > DBL_MAX) ? 1 : 0;) \
  X(mp_isint, return a == std::trunc(a) ? 1 : 0;) \
  X(mp_isbool, return a == 0 || a == 1 ? 1 : 0;)

#define KOVO_MP_PURE2(X) \
  X(mp_add, return a + b;) \
  X(mp_sub, return a - b;) \
  X(mp_mul, return a * b;) \
  X(mp_div, return a / b;) \
  X(mp_modulo, return mp_mod(a, b);) \
  X(mp_pow, return std::pow(a, b);) \
  X(mp_eq, return a == b ? 1 : 0;) \
  X(mp_neq, return a == b ? 0 : 1;) \
  X(mp_lt, return a < b ? 1 : 0;) \
  X(mp_gt, return a > b ? 1 : 0;) \
  X(mp_lte, return a <= b ? 1 : 0;) \
  X(mp_gte, return a >= b ? 1 : 0;) \
  X(mp_bitwise_and, return (double)(mp_to_int64(a) & mp_to_int64(b));) \
  X(mp_bitwise_or, return (double)(mp_to_int64(a) | mp_to_int64(b));) \
  X(mp_xor, return (double)(mp_to_int64(a) ^ mp_to_int64(b));) \
  X(mp_bitwise_left_shift, return mp_shl(a, b);) \
  X(mp_bitwise_right_shift, return mp_shr(a, b);) \
  X(mp_rol, return rotate(a, b, true);) \
  X(mp_ror, return rotate(a, b, false);) \
  X(mp_atan2, return std::atan2(a, b);)

#define KOVO_MP_PURE3(X) \
  /* The fused products round the product before the sum, as the */ \
  /* language defines them (the evaluator is built without contraction). */ \
  X(mp_mul_add, const double p = a * b; return p + c;) \
  X(mp_mul_sub, const double p = a * b; return p - c;) \
  X(mp_sub_mul, const double p = a * b; return c - p;) \
  X(mp_mul3, const double p = a * b; return p * c;) \
  /* round(x, step, direction): down for a negative direction, up for a */ \
  /* positive one, to the nearest (halves up) for 0. A step that is not */ \
  /* above 0 (NaN included) returns x. */ \
  X(mp_round, \
    const double x = a, step = b; \
    if (!(step > 0)) return x; \
    const std::int32_t d = mp_to_int32(c); \
    if (step == 1) return d < 0 ? std::floor(x) : d > 0 ? std::ceil(x) : std::floor(x + 0.5); \
    const double q = x / step, fq = std::floor(q); \
    if (d < 0) return step * fq; \
    if (d > 0) return step * std::ceil(q); \
    return q - fq < 0.5 ? step * fq : step * std::ceil(q);) \
  X(mp_cut, return a < b ? b : c < a ? c : a;) \
  X(mp_gauss, \
    const double e = std::exp(-a * a / (2 * b * b)); \
    return c != 0 ? e / (std::fabs(b) * 2.5066282746310002) : e;) \
  X(mp_lerp, return (b - a) * c + a;)

namespace kovo_library {
namespace kovo {
namespace mp_ops {

  inline double rotate(double a, double count, bool left) {
    const std::int64_t x = mp_to_int64(a);
    const std::uint32_t n = (std::uint32_t)(std::uint64_t)mp_to_int64(count);
    if (!n) return (double)x;
    const unsigned int k = n & 63, k2 = (64 - n) & 63;
    const std::uint64_t ux = (std::uint64_t)x;
    const std::int64_t res = left ? (std::int64_t)((ux << k) | (std::uint64_t)(x >> k2))
                                  : (std::int64_t)((std::uint64_t)(x >> k) | (ux << k2));
    return (double)res;
  }

#define KOVO_MP_OP1(name, ...) \
  struct op_##name { static inline double f(double a) { __VA_ARGS__ } };
#define KOVO_MP_OP2(name, ...) \
  struct op_##name { static inline double f(double a, double b) { __VA_ARGS__ } };
#define KOVO_MP_OP3(name, ...) \
  struct op_##name { static inline double f(double a, double b, double c) { __VA_ARGS__ } };

  KOVO_MP_PURE1(KOVO_MP_OP1)
  KOVO_MP_PURE2(KOVO_MP_OP2)
  KOVO_MP_PURE3(KOVO_MP_OP3)

#undef KOVO_MP_OP1
#undef KOVO_MP_OP2
#undef KOVO_MP_OP3

} // namespace mp_ops
} // namespace kovo
} // namespace kovo_library

// Definitions of the primitives from the function objects, for the family
// files: KOVO_MP_PURE_DEF1(mp_sin) defines mp_sin<T>. A family file expands
// KOVO_MP_PURE_DEFINITIONS once and instantiates its own group of mp_list.h.
#define KOVO_MP_PURE_DEF1(name, ...) \
  template<typename T> double name(typename Kovo<T>::kovo_math_parser &mp) { \
    return kovo::mp_ops::op_##name::f(_mp_arg(2)); }
#define KOVO_MP_PURE_DEF2(name, ...) \
  template<typename T> double name(typename Kovo<T>::kovo_math_parser &mp) { \
    return kovo::mp_ops::op_##name::f(_mp_arg(2), _mp_arg(3)); }
#define KOVO_MP_PURE_DEF3(name, ...) \
  template<typename T> double name(typename Kovo<T>::kovo_math_parser &mp) { \
    return kovo::mp_ops::op_##name::f(_mp_arg(2), _mp_arg(3), _mp_arg(4)); }
#define KOVO_MP_PURE_DEFINITIONS \
  KOVO_MP_PURE1(KOVO_MP_PURE_DEF1) KOVO_MP_PURE2(KOVO_MP_PURE_DEF2) \
  KOVO_MP_PURE3(KOVO_MP_PURE_DEF3)

#endif
