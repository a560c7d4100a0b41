// Evaluation primitives of the scalar math functions: the functions of the
// C math library, rounding to a step, clamping, range and type tests,
// linear interpolation, the Gaussian, Fibonacci numbers, factorials,
// arrangements, the greatest common divisor and the float/unsigned packing
// of f2ui() and ui2f(). The compiler also folds constant calls by running
// these primitives, so compile-time and run-time values never differ.
//
// Conversions to integers go through kovo::mp_to_int32 / mp_to_int64: NaN
// and values outside the target width become the smallest integer of that
// width, so no conversion is undefined.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "expr/eval/mp_pure_ops.h"
#include "expr/eval/mp_family.h"
#include "expr/eval/mp_pure_defs.h"

namespace kovo_library {

using kovo::mp_to_int32;
using kovo::mp_to_int64;

#define MP_DEF(name) template<typename T> double name(typename Kovo<T>::kovo_math_parser &mp)

namespace {

  // The factorial of n as fact() computes it (NaN below 0).
  double factorial(std::int32_t n) {
    if (n < 0) return nan_value;
    double res = 1;
    for (std::int32_t k = 2; k <= n; ++k) res *= k;
    return res;
  }

  // 1/sqrt(5) * phi^n, the power by square-and-multiply over the bits of n.
  double binet(std::uint32_t n) {
    double c = 0.4472135954999579, d = 1.618033988749895;
    for (;;) {
      if (n & 1) c *= d;
      if (n < 2) break;
      n >>= 1;
      d *= d;
    }
    return c;
  }

  // A double rounded to a float as the hardware rounds it, without a
  // conversion out of the float range: beyond FLT_MAX + half its ulp (2^103)
  // the value becomes an infinity of its sign.
  float to_float(double v) {
    if (std::isnan(v)) return (float)v;  // keeps the sign and the high payload bits
    const double limit = (double)FLT_MAX + 0x1p103;
    if (v >= limit) return HUGE_VALF;
    if (v <= -limit) return -HUGE_VALF;
    if (v > FLT_MAX) return FLT_MAX;
    if (v < -FLT_MAX) return -FLT_MAX;
    return (float)v;
  }

  // The test of inrange() on one value: the bounds are ordered first, each
  // keeping its own inclusion flag. A NaN value or bound gives false.
  bool in_range(double v, double m, double M, bool incl_m, bool incl_M) {
    double lo = m, hi = M;
    bool incl_lo = incl_m, incl_hi = incl_M;
    if (!(m <= M)) { lo = M; hi = m; incl_lo = incl_M; incl_hi = incl_m; }
    return (v > lo || (incl_lo && v == lo)) && (v < hi || (incl_hi && v == hi));
  }
} // namespace

// [mp_isin, res, L, x, values...]: 1 when one value equals x or is
// unordered with it.
MP_DEF(mp_isin) {
  const kovo_uint64 L = _mp_op(2);
  const double x = _mp_arg(3);
  for (kovo_uint64 k = 4; k < L; ++k) {
    const double v = mp.mem.data[mp.current_opcode.data[k]];
    if (v == x || std::isnan(v) || std::isnan(x)) return 1;
  }
  return 0;
}

MP_DEF(mp_f2ui) {
  const float f = to_float(_mp_arg(2));
  std::uint32_t bits;
  std::memcpy(&bits, &f, sizeof(bits));
  if (bits & 0x80000000U) return (double)(bits & 0x3FFFFFFFU);
  return (double)(std::uint32_t)(std::uint64_t)mp_to_int64((double)f);
}

MP_DEF(mp_ui2f) {
  const std::uint32_t n = (std::uint32_t)(std::uint64_t)mp_to_int64(_mp_arg(2));
  if (n < 524288U) return (double)(float)n;
  const std::uint32_t bits = n | 0xC0000000U;
  float f;
  std::memcpy(&f, &bits, sizeof(f));
  return (double)f;
}

MP_DEF(mp_fact) { return factorial(mp_to_int32(_mp_arg(2))); }

MP_DEF(mp_fibo) {
  const std::int32_t n = mp_to_int32(_mp_arg(2));
  if (n < 0) return nan_value;
  if (n < 3) return 1;
  if (n <= 10) {
    std::uint64_t f1 = 1, f2 = 1;
    for (std::int32_t k = 2; k < n; ++k) { const std::uint64_t f = f1 + f2; f1 = f2; f2 = f; }
    return (double)f2;
  }
  if (n <= 74) return (double)(std::uint64_t)(binet((std::uint32_t)n) + 0.5);
  if (n <= 93) {
    std::uint64_t f1 = 806515533049393ULL, f2 = 1304969544928657ULL;
    for (std::int32_t k = 74; k < n; ++k) { const std::uint64_t f = f1 + f2; f1 = f2; f2 = f; }
    return (double)f2;
  }
  return binet((std::uint32_t)n);
}

// [mp_permut, res, k, n, ordered]: arrangements (ordered) or combinations
// of k among n.
MP_DEF(mp_permut) {
  const std::int32_t k = mp_to_int32(_mp_arg(2)), n = mp_to_int32(_mp_arg(3));
  if (k < 0 || n < 0) return nan_value;
  if (n < k) return 0;
  double p = 1;
  for (std::int32_t j = 0; j < k; ++j) p *= (double)(n - j);
  return _mp_arg(4) != 0 ? p : p / factorial(k);
}

// Greatest common divisor on signed 64-bit integers; the remainder takes the
// dividend's sign. A remainder by -1 is 0 (the lowest integer by -1 would
// trap).
MP_DEF(mp_gcd) {
  std::int64_t x = mp_to_int64(_mp_arg(3)), y = mp_to_int64(_mp_arg(2));
  while (y) {
    const std::int64_t r = y == -1 ? 0 : x % y;
    x = y;
    y = r;
  }
  return (double)x;
}

// [mp_vector_lerp, res, N, A, B, t].
MP_DEF(mp_vector_lerp) {
  double *const m = mp.mem.data;
  const kovo_uint64 n = _mp_op(2);
  const double *const a = m + _mp_op(3) + 1, *const b = m + _mp_op(4) + 1;
  const double t = _mp_arg(5);
  double *const res = m + _mp_op(1) + 1;
  for (kovo_uint64 i = 0; i < n; ++i) res[i] = (b[i] - a[i]) * t + a[i];
  return nan_value;
}

// [mp_inrange, res, N, x, Nx, m, Nm, M, NM, include_m, include_M].
MP_DEF(mp_inrange) {
  double *const m = mp.mem.data;
  const kovo_uint64 *const op = mp.current_opcode.data;
  const kovo_uint64 n = op[2];
  const bool incl_m = m[op[9]] != 0, incl_M = m[op[10]] != 0;
  const auto value = [m, op](unsigned int w, kovo_uint64 i) {
    return op[w + 1] ? m[op[w] + 1 + i] : m[op[w]];
  };
  if (!n) return in_range(value(3, 0), value(5, 0), value(7, 0), incl_m, incl_M) ? 1 : 0;
  double *const res = m + op[1] + 1;
  for (kovo_uint64 i = 0; i < n; ++i)
    res[i] = in_range(value(3, i), value(5, i), value(7, i), incl_m, incl_M) ? 1 : 0;
  return nan_value;
}

KOVO_MP_MATH(KOVO_MP_INSTANTIATE)

} // namespace kovo_library

#undef MP_DEF
