// Evaluation primitives of the scalar operators: arithmetic, specialised
// powers, fused products, comparisons, logic, bitwise operators and the
// compound assignments of scalar variables (which write op[1] in place).
#include <cmath>
#include <cstdint>

#include "expr/eval/mp_pure_ops.h"

namespace kovo_library {

using kovo::mp_to_int64;

#define MP_DEF(name) template<typename T> double name(typename Kovo<T>::kovo_math_parser &mp)

KOVO_MP_PURE_DEF1(mp_copy_slot)
KOVO_MP_PURE_DEF2(mp_add)
KOVO_MP_PURE_DEF2(mp_sub)
KOVO_MP_PURE_DEF2(mp_mul)
KOVO_MP_PURE_DEF2(mp_div)
KOVO_MP_PURE_DEF2(mp_modulo)
KOVO_MP_PURE_DEF2(mp_pow)
KOVO_MP_PURE_DEF1(mp_minus)
KOVO_MP_PURE_DEF1(mp_increment)
KOVO_MP_PURE_DEF1(mp_decrement)
KOVO_MP_PURE_DEF3(mp_mul_add)
KOVO_MP_PURE_DEF3(mp_mul_sub)
KOVO_MP_PURE_DEF3(mp_sub_mul)
KOVO_MP_PURE_DEF3(mp_mul3)
KOVO_MP_PURE_DEF1(mp_sqr)
KOVO_MP_PURE_DEF1(mp_pow3)
KOVO_MP_PURE_DEF1(mp_pow4)
KOVO_MP_PURE_DEF1(mp_sqrt)
KOVO_MP_PURE_DEF1(mp_pow0_25)

KOVO_MP_PURE_DEF2(mp_eq)
KOVO_MP_PURE_DEF2(mp_neq)
KOVO_MP_PURE_DEF2(mp_lt)
KOVO_MP_PURE_DEF2(mp_gt)
KOVO_MP_PURE_DEF2(mp_lte)
KOVO_MP_PURE_DEF2(mp_gte)
KOVO_MP_PURE_DEF1(mp_logical_not)
KOVO_MP_PURE_DEF1(mp_bool)

KOVO_MP_PURE_DEF2(mp_bitwise_and)
KOVO_MP_PURE_DEF2(mp_bitwise_or)
KOVO_MP_PURE_DEF2(mp_xor)
KOVO_MP_PURE_DEF2(mp_bitwise_left_shift)
KOVO_MP_PURE_DEF2(mp_bitwise_right_shift)
KOVO_MP_PURE_DEF1(mp_bitwise_not)


KOVO_MP_PURE_DEF2(mp_rol)
KOVO_MP_PURE_DEF2(mp_ror)

MP_DEF(mp_self_add) { return _mp_slot(1) += _mp_arg(2); }
MP_DEF(mp_self_sub) { return _mp_slot(1) -= _mp_arg(2); }
MP_DEF(mp_self_mul) { return _mp_slot(1) *= _mp_arg(2); }
MP_DEF(mp_self_div) { return _mp_slot(1) /= _mp_arg(2); }
MP_DEF(mp_self_modulo) { double &t = _mp_slot(1); return t = kovo::mp_mod(t, _mp_arg(2)); }
MP_DEF(mp_self_pow) { double &t = _mp_slot(1); return t = std::pow(t, _mp_arg(2)); }
MP_DEF(mp_self_bitwise_or) {
  double &t = _mp_slot(1);
  return t = (double)(mp_to_int64(t) | mp_to_int64(_mp_arg(2)));
}
MP_DEF(mp_self_bitwise_and) {
  double &t = _mp_slot(1);
  return t = (double)(mp_to_int64(t) & mp_to_int64(_mp_arg(2)));
}
MP_DEF(mp_self_bitwise_left_shift) { double &t = _mp_slot(1); return t = kovo::mp_shl(t, _mp_arg(2)); }
MP_DEF(mp_self_bitwise_right_shift) { double &t = _mp_slot(1); return t = kovo::mp_shr(t, _mp_arg(2)); }
MP_DEF(mp_self_increment) { return _mp_slot(1) += 1; }
MP_DEF(mp_self_decrement) { return _mp_slot(1) -= 1; }

KOVO_MP_SCALAR(KOVO_MP_INSTANTIATE)

} // namespace kovo_library
