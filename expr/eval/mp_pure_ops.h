// The scalar primitives that depend on their arguments only: one function
// object per primitive (mp_add -> op_mp_add::f), shared by the primitive
// itself and by the evaluation over runs of pixels (mp_runs.cpp), so that
// both compute every value with the very same operations.
//
// The three lists name them by arity: the primitive's opcode is
// [f, result, arg1 .. argN].
#ifndef VAMO_EXPR_MP_PURE_OPS_H
#define VAMO_EXPR_MP_PURE_OPS_H

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "expr/mp_primitives.h"

#define KOVO_MP_PURE1(X) \
  X(mp_copy_slot) X(mp_minus) X(mp_increment) X(mp_decrement) \
  X(mp_sqr) X(mp_pow3) X(mp_pow4) X(mp_sqrt) X(mp_pow0_25) \
  X(mp_logical_not) X(mp_bool) X(mp_bitwise_not) \
  X(mp_abs) X(mp_acos) X(mp_acosh) X(mp_asin) X(mp_asinh) X(mp_atan) X(mp_atanh) \
  X(mp_cbrt) X(mp_cos) X(mp_cosh) X(mp_exp) X(mp_log) X(mp_log2) X(mp_log10) \
  X(mp_sin) X(mp_sinh) X(mp_tan) X(mp_tanh) X(mp_ceil) X(mp_floor) X(mp_int) \
  X(mp_sign) X(mp_sinc) X(mp_isnan) X(mp_isinf) X(mp_isint) X(mp_isbool)

#define KOVO_MP_PURE2(X) \
  X(mp_add) X(mp_sub) X(mp_mul) X(mp_div) X(mp_modulo) X(mp_pow) \
  X(mp_eq) X(mp_neq) X(mp_lt) X(mp_gt) X(mp_lte) X(mp_gte) \
  X(mp_bitwise_and) X(mp_bitwise_or) X(mp_xor) \
  X(mp_bitwise_left_shift) X(mp_bitwise_right_shift) X(mp_rol) X(mp_ror) X(mp_atan2)

#define KOVO_MP_PURE3(X) \
  X(mp_mul_add) X(mp_mul_sub) X(mp_sub_mul) X(mp_mul3) \
  X(mp_round) X(mp_cut) X(mp_gauss) X(mp_lerp)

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

  KOVO_MP_OP1(mp_copy_slot, return a;)
  KOVO_MP_OP1(mp_minus, return -a;)
  KOVO_MP_OP1(mp_increment, return a + 1;)
  KOVO_MP_OP1(mp_decrement, return a - 1;)
  KOVO_MP_OP1(mp_sqr, return a * a;)
  KOVO_MP_OP1(mp_pow3, return a * a * a;)
  KOVO_MP_OP1(mp_pow4, const double a2 = a * a; return a2 * a2;)
  KOVO_MP_OP1(mp_sqrt, return std::sqrt(a);)
  KOVO_MP_OP1(mp_pow0_25, return std::sqrt(std::sqrt(a));)
  KOVO_MP_OP1(mp_logical_not, return a == 0 ? 1 : 0;)
  KOVO_MP_OP1(mp_bool, return a == 0 ? 0 : 1;)
  KOVO_MP_OP1(mp_bitwise_not, return mp_not(a);)
  KOVO_MP_OP1(mp_abs, return std::fabs(a);)
  KOVO_MP_OP1(mp_acos, return std::acos(a);)
  KOVO_MP_OP1(mp_acosh, return std::acosh(a);)
  KOVO_MP_OP1(mp_asin, return std::asin(a);)
  KOVO_MP_OP1(mp_asinh, return std::asinh(a);)
  KOVO_MP_OP1(mp_atan, return std::atan(a);)
  KOVO_MP_OP1(mp_atanh, return std::atanh(a);)
  KOVO_MP_OP1(mp_cbrt, return std::cbrt(a);)
  KOVO_MP_OP1(mp_cos, return std::cos(a);)
  KOVO_MP_OP1(mp_cosh, return std::cosh(a);)
  KOVO_MP_OP1(mp_exp, return std::exp(a);)
  KOVO_MP_OP1(mp_log, return std::log(a);)
  KOVO_MP_OP1(mp_log2, return std::log2(a);)
  KOVO_MP_OP1(mp_log10, return std::log10(a);)
  KOVO_MP_OP1(mp_sin, return std::sin(a);)
  KOVO_MP_OP1(mp_sinh, return std::sinh(a);)
  KOVO_MP_OP1(mp_tan, return std::tan(a);)
  KOVO_MP_OP1(mp_tanh, return std::tanh(a);)
  KOVO_MP_OP1(mp_ceil, return std::ceil(a);)
  KOVO_MP_OP1(mp_floor, return std::floor(a);)
  KOVO_MP_OP1(mp_int, return std::trunc(a);)
  KOVO_MP_OP1(mp_sign, if (std::isnan(a)) return 0; return a > 0 ? 1 : a < 0 ? -1 : 0;)
  KOVO_MP_OP1(mp_sinc, return a == 0 ? 1 : std::sin(a) / a;)
  KOVO_MP_OP1(mp_isnan, return std::isnan(a) ? 1 : 0;)
  KOVO_MP_OP1(mp_isinf, return !std::isnan(a) && (a < -DBL_MAX || a > DBL_MAX) ? 1 : 0;)
  KOVO_MP_OP1(mp_isint, return a == std::trunc(a) ? 1 : 0;)
  KOVO_MP_OP1(mp_isbool, return a == 0 || a == 1 ? 1 : 0;)

  KOVO_MP_OP2(mp_add, return a + b;)
  KOVO_MP_OP2(mp_sub, return a - b;)
  KOVO_MP_OP2(mp_mul, return a * b;)
  KOVO_MP_OP2(mp_div, return a / b;)
  KOVO_MP_OP2(mp_modulo, return mp_mod(a, b);)
  KOVO_MP_OP2(mp_pow, return std::pow(a, b);)
  KOVO_MP_OP2(mp_eq, return a == b ? 1 : 0;)
  KOVO_MP_OP2(mp_neq, return a == b ? 0 : 1;)
  KOVO_MP_OP2(mp_lt, return a < b ? 1 : 0;)
  KOVO_MP_OP2(mp_gt, return a > b ? 1 : 0;)
  KOVO_MP_OP2(mp_lte, return a <= b ? 1 : 0;)
  KOVO_MP_OP2(mp_gte, return a >= b ? 1 : 0;)
  KOVO_MP_OP2(mp_bitwise_and, return (double)(mp_to_int64(a) & mp_to_int64(b));)
  KOVO_MP_OP2(mp_bitwise_or, return (double)(mp_to_int64(a) | mp_to_int64(b));)
  KOVO_MP_OP2(mp_xor, return (double)(mp_to_int64(a) ^ mp_to_int64(b));)
  KOVO_MP_OP2(mp_bitwise_left_shift, return mp_shl(a, b);)
  KOVO_MP_OP2(mp_bitwise_right_shift, return mp_shr(a, b);)
  KOVO_MP_OP2(mp_rol, return rotate(a, b, true);)
  KOVO_MP_OP2(mp_ror, return rotate(a, b, false);)
  KOVO_MP_OP2(mp_atan2, return std::atan2(a, b);)

  // The fused products round the product before the sum, as the language
  // defines them (the evaluator is built without contraction).
  KOVO_MP_OP3(mp_mul_add, const double p = a * b; return p + c;)
  KOVO_MP_OP3(mp_mul_sub, const double p = a * b; return p - c;)
  KOVO_MP_OP3(mp_sub_mul, const double p = a * b; return c - p;)
  KOVO_MP_OP3(mp_mul3, const double p = a * b; return p * c;)
  // round(x, step, direction): down for a negative direction, up for a
  // positive one, to the nearest (halves up) for 0. A step that is not
  // above 0 (NaN included) returns x.
  KOVO_MP_OP3(mp_round,
    const double x = a, step = b;
    if (!(step > 0)) return x;
    const std::int32_t d = mp_to_int32(c);
    if (step == 1) return d < 0 ? std::floor(x) : d > 0 ? std::ceil(x) : std::floor(x + 0.5);
    const double q = x / step, fq = std::floor(q);
    if (d < 0) return step * fq;
    if (d > 0) return step * std::ceil(q);
    return q - fq < 0.5 ? step * fq : step * std::ceil(q);)
  KOVO_MP_OP3(mp_cut, return a < b ? b : c < a ? c : a;)
  KOVO_MP_OP3(mp_gauss,
    const double e = std::exp(-a * a / (2 * b * b));
    return c != 0 ? e / (std::fabs(b) * 2.5066282746310002) : e;)
  KOVO_MP_OP3(mp_lerp, return (b - a) * c + a;)

#undef KOVO_MP_OP1
#undef KOVO_MP_OP2
#undef KOVO_MP_OP3

} // namespace mp_ops
} // namespace kovo
} // namespace kovo_library

// Definitions of the primitives from the function objects, for the family
// files: KOVO_MP_PURE_DEF1(mp_sin) defines mp_sin<T>.
#define KOVO_MP_PURE_DEF1(name) \
  template<typename T> double name(typename Kovo<T>::kovo_math_parser &mp) { \
    return kovo::mp_ops::op_##name::f(_mp_arg(2)); }
#define KOVO_MP_PURE_DEF2(name) \
  template<typename T> double name(typename Kovo<T>::kovo_math_parser &mp) { \
    return kovo::mp_ops::op_##name::f(_mp_arg(2), _mp_arg(3)); }
#define KOVO_MP_PURE_DEF3(name) \
  template<typename T> double name(typename Kovo<T>::kovo_math_parser &mp) { \
    return kovo::mp_ops::op_##name::f(_mp_arg(2), _mp_arg(3), _mp_arg(4)); }

#endif
