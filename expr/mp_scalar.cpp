// Evaluation primitives of the scalar operators: arithmetic, specialised
// powers, fused products, comparisons, logic, bitwise operators and the
// compound assignments of scalar variables (which write op[1] in place).
#include <cmath>
#include <cstdint>

#include "expr/mp_primitives.h"

namespace kovo_library {

using kovo::mp_to_int64;

// The parameter must be called mp, because _mp_op and _mp_arg expand to expressions on that name.
// Operands start at word 2, since words 0 and 1 hold the primitive's address and its result slot.
#define MP_DEF(name) template<typename T> double name(typename Kovo<T>::kovo_math_parser &mp)

MP_DEF(mp_copy_slot) { return _mp_arg(2); }
MP_DEF(mp_add) { return _mp_arg(2) + _mp_arg(3); }
MP_DEF(mp_sub) { return _mp_arg(2) - _mp_arg(3); }
MP_DEF(mp_mul) { return _mp_arg(2) * _mp_arg(3); }
MP_DEF(mp_div) { return _mp_arg(2) / _mp_arg(3); }
// The result takes the sign of the divisor: -7 modulo 3 gives -7 - floor(-7/3)*3 = -7 + 9 = 2. A
// zero divisor gives NaN.
MP_DEF(mp_modulo) { return kovo::mp_mod(_mp_arg(2), _mp_arg(3)); }
MP_DEF(mp_pow) { return std::pow(_mp_arg(2), _mp_arg(3)); }
MP_DEF(mp_minus) { return -_mp_arg(2); }
MP_DEF(mp_increment) { return _mp_arg(2) + 1; }
MP_DEF(mp_decrement) { return _mp_arg(2) - 1; }
MP_DEF(mp_mul_add) {
  const double p = _mp_arg(2) * _mp_arg(3);
  return p + _mp_arg(4);
}
MP_DEF(mp_mul_sub) {
  const double p = _mp_arg(2) * _mp_arg(3);
  return p - _mp_arg(4);
}
// The product is what gets subtracted, from the last operand: slots holding 2, 3 and 10 give 10 -
// 6 = 4.
MP_DEF(mp_sub_mul) {
  const double p = _mp_arg(2) * _mp_arg(3);
  return _mp_arg(4) - p;
}
MP_DEF(mp_mul3) {
  const double p = _mp_arg(2) * _mp_arg(3);
  return p * _mp_arg(4);
}
MP_DEF(mp_sqr) { const double a = _mp_arg(2); return a * a; }
MP_DEF(mp_pow3) { const double a = _mp_arg(2); return a * a * a; }
MP_DEF(mp_pow4) { const double a = _mp_arg(2), a2 = a * a; return a2 * a2; }
MP_DEF(mp_sqrt) { return std::sqrt(_mp_arg(2)); }
// Two square roots give the fourth root, 16 -> 4 -> 2; a negative operand gives NaN.
MP_DEF(mp_pow0_25) { return std::sqrt(std::sqrt(_mp_arg(2))); }

MP_DEF(mp_eq) { return _mp_arg(2) == _mp_arg(3) ? 1 : 0; }
// Written as the reverse of mp_eq, so a NaN operand makes this 1 while every ordered comparison
// below gives 0.
MP_DEF(mp_neq) { return _mp_arg(2) == _mp_arg(3) ? 0 : 1; }
MP_DEF(mp_lt) { return _mp_arg(2) < _mp_arg(3) ? 1 : 0; }
MP_DEF(mp_gt) { return _mp_arg(2) > _mp_arg(3) ? 1 : 0; }
MP_DEF(mp_lte) { return _mp_arg(2) <= _mp_arg(3) ? 1 : 0; }
MP_DEF(mp_gte) { return _mp_arg(2) >= _mp_arg(3) ? 1 : 0; }
MP_DEF(mp_logical_not) { return _mp_arg(2) == 0 ? 1 : 0; }
// NaN counts as true, as it does not compare equal to 0.
MP_DEF(mp_bool) { return _mp_arg(2) == 0 ? 0 : 1; }

// Operands lose their fraction first, so 6.9 & 3 is 6 & 3 = 2. Results beyond 2^53 may be rounded
// on the way back to double.
MP_DEF(mp_bitwise_and) { return (double)(mp_to_int64(_mp_arg(2)) & mp_to_int64(_mp_arg(3))); }
MP_DEF(mp_bitwise_or) { return (double)(mp_to_int64(_mp_arg(2)) | mp_to_int64(_mp_arg(3))); }
MP_DEF(mp_xor) { return (double)(mp_to_int64(_mp_arg(2)) ^ mp_to_int64(_mp_arg(3))); }
MP_DEF(mp_bitwise_left_shift) { return kovo::mp_shl(_mp_arg(2), _mp_arg(3)); }
MP_DEF(mp_bitwise_right_shift) { return kovo::mp_shr(_mp_arg(2), _mp_arg(3)); }
// Only the low 32 bits of the complement are kept, so 0 gives 4294967295, not -1.
MP_DEF(mp_bitwise_not) { return kovo::mp_not(_mp_arg(2)); }

namespace {
  double rotate(double a, double count, bool left) {
    const std::int64_t x = mp_to_int64(a);
    const std::uint32_t n = (std::uint32_t)(std::uint64_t)mp_to_int64(count);
    if (!n) return (double)x;
    // Masking k2 keeps both shifts below 64: a count of 64 gives k = k2 = 0 and returns x, where a
    // shift by 64 would be undefined.
    const unsigned int k = n & 63, k2 = (64 - n) & 63;
    const std::uint64_t ux = (std::uint64_t)x;
    const std::int64_t res = left ? (std::int64_t)((ux << k) | (std::uint64_t)(x >> k2))
                                  : (std::int64_t)((std::uint64_t)(x >> k) | (ux << k2));
    return (double)res;
  }
} // namespace

MP_DEF(mp_rol) { return rotate(_mp_arg(2), _mp_arg(3), true); }
MP_DEF(mp_ror) { return rotate(_mp_arg(2), _mp_arg(3), false); }

// Slot 1 is both left operand and destination; returning the stored value means that writing the
// result to that slot again changes nothing.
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

// The templates are defined only in this file, so other units link to these float and double
// instantiations. It must stay below the definitions, and each row of the group needs one.
KOVO_MP_SCALAR(KOVO_MP_INSTANTIATE)

} // namespace kovo_library
