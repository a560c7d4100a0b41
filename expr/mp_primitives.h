// The evaluation primitives of math expressions: the one list of every
// primitive (an X-macro), their declarations, and the helpers they share
// to read the words of the running opcode and the memory slots.
//
// A primitive is a function double f(kovo_math_parser&). Word 0 of an
// opcode holds its address, word 1 the slot that receives its value.
#ifndef VAMO_EXPR_MP_PRIMITIVES_H
#define VAMO_EXPR_MP_PRIMITIVES_H

#include <cmath>
#include <cstdint>
#include <limits>

#include "expr/math_parser.h"
#include "expr/mp_list_math.h"
#include "expr/mp_list_image.h"

// Every primitive, grouped by family file:
//   mp_control.cpp  blocks, loops, break, debug
//   mp_scalar.cpp   scalar operators and compound assignments
//   mp_complex.cpp  complex operators
//   mp_vector.cpp   vector basics, maps, equality, matrix product
#define KOVO_MP_PRIMITIVES(X) \
  /* control */ \
  X(mp_if) X(mp_logical_or) X(mp_logical_and) X(mp_critical) \
  X(mp_do) X(mp_while) X(mp_for) X(mp_break) X(mp_continue) \
  X(mp_breakpoint) X(mp_debug) \
  /* scalar operators */ \
  X(mp_copy_slot) X(mp_add) X(mp_sub) X(mp_mul) X(mp_div) X(mp_modulo) \
  X(mp_pow) X(mp_minus) X(mp_increment) X(mp_decrement) \
  X(mp_mul_add) X(mp_mul_sub) X(mp_sub_mul) X(mp_mul3) \
  X(mp_sqr) X(mp_pow3) X(mp_pow4) X(mp_sqrt) X(mp_pow0_25) \
  X(mp_eq) X(mp_neq) X(mp_lt) X(mp_gt) X(mp_lte) X(mp_gte) \
  X(mp_logical_not) X(mp_bool) \
  X(mp_bitwise_and) X(mp_bitwise_or) X(mp_xor) \
  X(mp_bitwise_left_shift) X(mp_bitwise_right_shift) X(mp_bitwise_not) \
  X(mp_rol) X(mp_ror) \
  X(mp_self_add) X(mp_self_sub) X(mp_self_mul) X(mp_self_div) X(mp_self_modulo) \
  X(mp_self_pow) X(mp_self_bitwise_or) X(mp_self_bitwise_and) \
  X(mp_self_bitwise_left_shift) X(mp_self_bitwise_right_shift) \
  X(mp_self_increment) X(mp_self_decrement) \
  /* complex operators */ \
  X(mp_complex_mul) X(mp_complex_div_vv) X(mp_complex_div_sv) \
  X(mp_complex_pow_vv) X(mp_complex_pow_vs) X(mp_complex_pow_sv) X(mp_complex_pow_ss) \
  /* vectors */ \
  X(mp_vector_off) X(mp_vector_set_off) X(mp_subvector) X(mp_vector_copy) \
  X(mp_vector_init) X(mp_string_init) X(mp_vector_eq) X(mp_vector_neq) \
  X(mp_map1_v) X(mp_map2_vv) X(mp_map2_vs) X(mp_map2_sv) X(mp_map3_vss) \
  X(mp_vector_self_op_scalar) X(mp_vector_self_op_vector) X(mp_matrix_mul) \
  KOVO_MP_PRIMITIVES_MATH(X) \
  KOVO_MP_PRIMITIVES_IMAGE(X)

namespace kovo_library {

#define KOVO_MP_DECLARE(name) \
  template<typename T> double name(typename Kovo<T>::kovo_math_parser &mp);
KOVO_MP_PRIMITIVES(KOVO_MP_DECLARE)
#undef KOVO_MP_DECLARE

// Explicit instantiation of one primitive for the pixel types that have a parser.
#define KOVO_MP_INSTANTIATE(name) \
  template double name<float>(Kovo<float>::kovo_math_parser &); \
  template double name<double>(Kovo<double>::kovo_math_parser &);

namespace kovo {

  // Name of the primitive whose address a word holds ("" when none).
  template<typename T> const char *mp_primitive_name(kovo_uint64 word);

  // Truncation toward zero to a signed 64-bit integer; NaN and values
  // outside the range give the smallest integer (as the hardware does).
  inline std::int64_t mp_to_int64(double v) {
    if (!(v >= -9223372036854775808.0 && v < 9223372036854775808.0))
      return std::numeric_limits<std::int64_t>::min();
    return (std::int64_t)v;
  }

  // Truncation toward zero to a signed 32-bit integer, same rule.
  inline std::int32_t mp_to_int32(double v) {
    if (!(v > -2147483649.0 && v < 2147483648.0))
      return std::numeric_limits<std::int32_t>::min();
    return (std::int32_t)v;
  }

  // Modulo of the language: a when m is infinite or NaN, 0 when a is,
  // else a - floor(a/m)*m.
  inline double mp_mod(double a, double m) {
    if (!std::isfinite(m)) return a;
    if (!std::isfinite(a)) return 0;
    return a - std::floor(a / m) * m;
  }

  // Shifts of the language: count taken modulo 64, arithmetic right shift.
  inline double mp_shl(double a, double b) {
    return (double)(std::int64_t)((std::uint64_t)mp_to_int64(a) << (mp_to_int64(b) & 63));
  }
  inline double mp_shr(double a, double b) {
    return (double)(mp_to_int64(a) >> (mp_to_int64(b) & 63));
  }
  inline double mp_not(double a) {
    return (double)(std::uint32_t)~(std::uint64_t)mp_to_int64(a);
  }

} // namespace kovo
} // namespace kovo_library

// Shorthands used inside primitives (mp is the parser).
#define _mp_op(k) (mp.current_opcode.data[k])
#define _mp_slot(k) (mp.mem.data[mp.current_opcode.data[k]])
#define _mp_arg(k) _mp_slot(k)

#endif
