// Evaluation primitives of the complex operators on 2-vectors (real part
// first): product, quotients and the four powers; and of the complex
// functions cconj(), cexp(), clog() and the circular and hyperbolic
// functions, which take the real and imaginary parts as two slots
// ([primitive, head, re, im]). Operands are read before the result is
// written, so the result may be the first operand. cabs() shares the
// scaled modulus of the norms (mp_reduce.cpp).
#include <cmath>

#include "expr/mp_primitives.h"

namespace kovo_library {

#define MP_DEF(name) template<typename T> double name(typename Kovo<T>::kovo_math_parser &mp)

namespace {
  constexpr double eps = 1e-15;

  // Writes m*(cos a, sin a) into the two values after the head slot.
  inline void put_polar(double *res, double m, double angle) {
    res[1] = m * std::cos(angle);
    res[2] = m * std::sin(angle);
  }
  inline void put_zero_base(double *res, double exponent_re) {
    res[1] = std::fabs(exponent_re) < eps ? 1 : 0;
    res[2] = 0;
  }
} // namespace

MP_DEF(mp_complex_mul) {
  double *const m = mp.mem.data;
  const double *const a = m + _mp_op(2), *const b = m + _mp_op(3);
  const double x = a[1], y = a[2], p = b[1], q = b[2];
  double *const res = m + _mp_op(1);
  res[1] = x * p - y * q;
  res[2] = x * q + y * p;
  return std::nan("");
}

MP_DEF(mp_complex_div_vv) {
  double *const m = mp.mem.data;
  const double *const a = m + _mp_op(2), *const b = m + _mp_op(3);
  const double x = a[1], y = a[2], p = b[1], q = b[2];
  const double s = 1 / (q * q + p * p);
  double *const res = m + _mp_op(1);
  res[1] = (y * q + x * p) * s;
  res[2] = (y * p - x * q) * s;
  return std::nan("");
}

MP_DEF(mp_complex_div_sv) {
  double *const m = mp.mem.data;
  const double x = m[_mp_op(2)];
  const double *const b = m + _mp_op(3);
  const double p = b[1], q = b[2];
  const double s = 1 / (q * q + p * p);
  double *const res = m + _mp_op(1);
  res[1] = x * p * s;
  res[2] = -x * q * s;
  return std::nan("");
}

MP_DEF(mp_complex_pow_vv) {
  double *const m = mp.mem.data;
  const double *const a = m + _mp_op(2), *const b = m + _mp_op(3);
  const double x = a[1], y = a[2], p = b[1], q = b[2];
  double *const res = m + _mp_op(1);
  const double r2 = y * y + x * x;
  if (std::fabs(q) >= eps) {
    const double phi = std::atan2(y, x);
    put_polar(res, std::exp(-q * phi) * std::pow(r2, p * 0.5), std::log(r2) * (q * 0.5) + phi * p);
  } else if (std::fabs(x) >= eps || std::fabs(y) >= eps) {
    const double phi = std::atan2(y, x);
    put_polar(res, std::pow(r2, p * 0.5), phi * p);
  } else put_zero_base(res, p);
  return std::nan("");
}

MP_DEF(mp_complex_pow_vs) {
  double *const m = mp.mem.data;
  const double *const a = m + _mp_op(2);
  const double x = a[1], y = a[2], p = m[_mp_op(3)];
  double *const res = m + _mp_op(1);
  if (std::fabs(x) >= eps || std::fabs(y) >= eps) {
    const double phi = std::atan2(y, x);
    put_polar(res, std::pow(y * y + x * x, p * 0.5), phi * p);
  } else put_zero_base(res, p);
  return std::nan("");
}

MP_DEF(mp_complex_pow_sv) {
  double *const m = mp.mem.data;
  const double x = m[_mp_op(2)];
  const double *const b = m + _mp_op(3);
  const double p = b[1], q = b[2];
  double *const res = m + _mp_op(1);
  const double phi = std::atan2(0.0, x);
  if (std::fabs(q) >= eps)
    put_polar(res, std::exp(-q * phi) * std::pow(x * x, p * 0.5),
              std::log(x * x) * 0.5 * q + phi * p);
  else if (std::fabs(x) >= eps) put_polar(res, std::pow(x * x, p * 0.5), phi * p);
  else put_zero_base(res, p);
  return std::nan("");
}

MP_DEF(mp_complex_pow_ss) {
  double *const m = mp.mem.data;
  const double x = m[_mp_op(2)], p = m[_mp_op(3)];
  double *const res = m + _mp_op(1);
  if (std::fabs(x) >= eps) put_polar(res, std::pow(x * x, p * 0.5), std::atan2(0.0, x) * p);
  else put_zero_base(res, p);
  return std::nan("");
}

// Complex functions: [primitive, head, re, im]; the result goes to
// head+1 (real part) and head+2 (imaginary part).
#define MP_CFUNC(name, re_expr, im_expr) \
  MP_DEF(name) { \
    double *const m = mp.mem.data; \
    const double a = m[_mp_op(2)], b = m[_mp_op(3)]; \
    double *const res = m + _mp_op(1); \
    const double re = (re_expr), im = (im_expr); \
    res[1] = re; \
    res[2] = im; \
    return std::nan(""); \
  }
MP_CFUNC(mp_cconj, a, -b)
MP_CFUNC(mp_cexp, std::exp(a) * std::cos(b), std::exp(a) * std::sin(b))
MP_CFUNC(mp_clog, std::log(b * b + a * a) * 0.5, std::atan2(b, a))
MP_CFUNC(mp_ccos, std::cos(a) * std::cosh(b), -std::sin(a) * std::sinh(b))
MP_CFUNC(mp_csin, std::sin(a) * std::cosh(b), std::cos(a) * std::sinh(b))
MP_CFUNC(mp_ctan, std::sin(2 * a) * (1 / (std::cos(2 * a) + std::cosh(2 * b))),
         std::sinh(2 * b) * (1 / (std::cos(2 * a) + std::cosh(2 * b))))
MP_CFUNC(mp_ccosh, std::cosh(a) * std::cos(b), std::sinh(a) * std::sin(b))
MP_CFUNC(mp_csinh, std::sinh(a) * std::cos(b), std::cosh(a) * std::sin(b))
MP_CFUNC(mp_ctanh, std::sinh(2 * a) * (1 / (std::cosh(2 * a) + std::cos(2 * b))),
         std::sin(2 * b) * (1 / (std::cosh(2 * a) + std::cos(2 * b))))
#undef MP_CFUNC

KOVO_MP_COMPLEX(KOVO_MP_INSTANTIATE)

} // namespace kovo_library

#undef MP_DEF
