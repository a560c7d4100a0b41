// The evaluation primitives of math expressions: their declarations (from
// the one list in mp_list.h), and the helpers they share to read the words
// of the running opcode and the memory slots.
//
// A primitive is a function double f(kovo_math_parser&). Word 0 of an
// opcode holds its address, word 1 the slot that receives its value.
#ifndef VAMO_EXPR_MP_PRIMITIVES_H
#define VAMO_EXPR_MP_PRIMITIVES_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "expr/math_parser.h"
#include "expr/mp_list.h"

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

  // Sizes of the result of convolve() and correlate(): samples along an
  // axis from start to stop (clamped) every stride, and the channels of a
  // channel mode (0: the kernel's, 1: the larger count, else every pair).
  inline std::uint64_t mp_convolve_axis_size(std::uint32_t start, std::uint32_t stop, float stride) {
    return (std::uint64_t)std::floor((float)(stop - start) / stride) + 1;
  }
  inline std::uint64_t mp_convolve_channels(std::uint64_t mode, std::uint64_t sA, std::uint64_t sM) {
    return mode == 0 ? sM : mode == 1 ? std::max(sA, sM) : sA * sM;
  }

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
