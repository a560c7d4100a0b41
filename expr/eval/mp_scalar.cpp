// Evaluation primitives of the scalar operators: arithmetic, specialised
// powers, fused products, comparisons, logic, bitwise operators and the
// compound assignments of scalar variables (which write op[1] in place).
#include <cmath>
#include <cstdint>

#include "expr/eval/mp_pure_ops.h"
#include "expr/eval/mp_pure_defs.h"

namespace kovo_library {

using kovo::mp_to_int64;

#define MP_DEF(name) template<typename T> double name(typename Kovo<T>::kovo_math_parser &mp)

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

#undef MP_DEF
