// Value-level helpers of the pointwise family, shared by the library's
// operators and the interpreter's constant forms: the integer conversions
// of the bit operations (never undefined for NaN or out-of-range values),
// shifts, rotations and the floored modulo.
#ifndef KOVO_POINTWISE_VALUES_H
#define KOVO_POINTWISE_VALUES_H

#include <cmath>
#include <cstdint>

namespace kovo_library {
namespace kovo {
namespace pointwise {

// v truncated toward zero to a signed 64-bit integer; NaN gives 0 and
// values beyond the range saturate.
inline std::int64_t to_int64(double v) {
  if (!(v == v)) return 0;
  if (v >= 9223372036854775808.0) return INT64_MAX;
  if (v < -9223372036854775808.0) return INT64_MIN;
  return (std::int64_t)v;
}

// v truncated toward zero to an unsigned 64-bit integer: values from 2^63
// convert as unsigned, negative values give their two's-complement
// pattern. NaN gives 0; values from 2^64 on give all ones; values below
// -2^63 give the pattern of -2^63.
inline std::uint64_t to_uint64(double v) {
  if (!(v == v)) return 0;
  if (v >= 0) return v >= 18446744073709551616.0 ? UINT64_MAX : (std::uint64_t)v;
  return (std::uint64_t)to_int64(v);
}

// v truncated toward zero to a signed 32-bit integer (out of range: the
// low 32 bits of the 64-bit truncation).
inline std::int32_t to_int32(double v) { return (std::int32_t)(std::uint32_t)(std::uint64_t)to_int64(v); }

// Shift count of the 64-bit shifts: the truncated value modulo 64.
inline unsigned int shift_count(double v) { return (unsigned int)((std::uint64_t)to_int64(v) & 63U); }

inline std::int64_t shift_left(std::int64_t v, unsigned int n) {
  return (std::int64_t)((std::uint64_t)v << (n & 63U));
}
// Arithmetic: the sign bit is copied in.
inline std::int64_t shift_right(std::int64_t v, unsigned int n) {
  n &= 63U;
  return v < 0 ? ~(std::int64_t)(~(std::uint64_t)v >> n) : (std::int64_t)((std::uint64_t)v >> n);
}

// Rotations of 32 bits by n mod 32 (n = 0 gives v); the bits that enter
// from the left of the right shift are copies of the sign bit.
inline std::int32_t rotate_left32(std::int32_t v, std::uint32_t n) {
  n &= 31U;
  if (!n) return v;
  const std::uint32_t left = (std::uint32_t)v << n;
  const std::int32_t right = v < 0 ? ~(std::int32_t)(~(std::uint32_t)v >> (32U - n))
                                   : (std::int32_t)((std::uint32_t)v >> (32U - n));
  return (std::int32_t)(left | (std::uint32_t)right);
}
inline std::int32_t rotate_right32(std::int32_t v, std::uint32_t n) {
  n &= 31U;
  if (!n) return v;
  const std::int32_t right = v < 0 ? ~(std::int32_t)(~(std::uint32_t)v >> n)
                                   : (std::int32_t)((std::uint32_t)v >> n);
  const std::uint32_t left = (std::uint32_t)v << (32U - n);
  return (std::int32_t)((std::uint32_t)right | left);
}
// The same on 64 bits (double images).
inline std::int64_t rotate_left64(std::int64_t v, std::uint64_t n) {
  n &= 63U;
  if (!n) return v;
  return (std::int64_t)(((std::uint64_t)v << n) | (std::uint64_t)shift_right(v, (unsigned int)(64U - n)));
}
inline std::int64_t rotate_right64(std::int64_t v, std::uint64_t n) {
  n &= 63U;
  if (!n) return v;
  return (std::int64_t)((std::uint64_t)shift_right(v, (unsigned int)n) | ((std::uint64_t)v << (64U - n)));
}

// Floored modulo in double precision: a when b is not finite, 0 when a is
// not finite, else a - b * floor(a / b) (NaN for b = 0).
inline double floored_mod(double a, double b) {
  if (!std::isfinite(b)) return a;
  if (!std::isfinite(a)) return 0;
  return a - b * std::floor(a / b);
}

} // namespace pointwise
} // namespace kovo
} // namespace kovo_library

#endif
