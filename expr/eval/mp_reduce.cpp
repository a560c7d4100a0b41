// Evaluation primitives of the reductions: extremes and their positions,
// sums, products, means, variances, medians and k-th values over any number
// of values ([primitive, res, L, values...]), their element-wise vector
// forms ([primitive, res, S, L, slot1, size1, ...]), the norms and the
// selection of one argument by its position (arg(), arg0()).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "expr/mp_primitives.h"
#include "expr/eval/mp_family.h"

namespace kovo_library {

#define MP_DEF(name) template<typename T> double name(typename Kovo<T>::kovo_math_parser &mp)

namespace {

  // Order of the sorting reductions: NaN after every number, so that the
  // order stays strict and weak whatever the values.
  bool before(double a, double b) { return a < b || (!std::isnan(a) && std::isnan(b)); }

  [[noreturn]] void throw_empty(const char *method) {
    const Kovo<double> empty;
    kovo::throw_image<KovoInstanceException>(empty, "%s(): Empty instance.", method);
  }

  // Value at position 'index' of the values in increasing order (reorders v).
  double kth_smallest(std::vector<double> &v, std::size_t index) {
    if (v.empty()) throw_empty("kth_smallest");
    std::nth_element(v.begin(), v.begin() + (std::ptrdiff_t)index, v.end(), before);
    return v[index];
  }

  // Middle value, or the mean of the two middle values (reorders v).
  double median(std::vector<double> &v) {
    if (v.empty()) throw_empty("median");
    const std::size_t n = v.size(), h = n / 2;
    std::nth_element(v.begin(), v.begin() + (std::ptrdiff_t)h, v.end(), before);
    const double upper = v[h];
    if (n % 2) return upper;
    const double lower = *std::max_element(v.begin(), v.begin() + (std::ptrdiff_t)h, before);
    return (lower + upper) / 2;
  }

  // Variance with divisor n - 1 by the one-pass formula, never below 0.
  double variance(const double *v, std::size_t n) {
    if (!n) throw_empty("variance_mean");
    if (n == 1) return 0;
    double S = 0, Q = 0;
    for (std::size_t i = 0; i < n; ++i) { S += v[i]; Q += v[i] * v[i]; }
    const double var = (Q - S * S / (double)n) / (double)(n - 1);
    return var > 0 ? var : 0;
  }

  // Positions, from 0, of the first value selected by a strict comparison.
  template<typename Better>
  std::size_t first_best(const double *v, std::size_t n, Better better) {
    std::size_t pos = 0;
    for (std::size_t i = 1; i < n; ++i) if (better(v[i], v[pos])) pos = i;
    return pos;
  }
  bool smaller(double a, double b) { return a < b; }
  bool larger(double a, double b) { return a > b; }
  bool smaller_abs(double a, double b) { return std::fabs(a) < std::fabs(b); }
  bool larger_abs(double a, double b) { return std::fabs(a) > std::fabs(b); }

  // Modulus of two values, scaled by the larger one so that it neither
  // overflows nor underflows.
  double modulus(double a, double b) {
    a = std::fabs(a); b = std::fabs(b);
    if (std::isnan(a) || std::isnan(b)) return nan_value;
    const double m = a > b ? a : b, s = a > b ? b : a;
    if (std::isinf(m)) return m;
    if (!(m > 0)) return 0;
    const double q = s / m;
    return m * std::sqrt(1 + q * q);
  }

  // The reductions, shared by the over-argument and element-wise forms.
  enum reduction {
    r_min, r_max, r_minabs, r_maxabs, r_argmin, r_argmax, r_argminabs, r_argmaxabs,
    r_sum, r_prod, r_avg, r_var, r_std, r_med, r_kth, r_argkth,
    r_vmin, r_vmax, r_vkth, r_vargkth, r_vavg
  };

  // Reduces the n values of v (for the k-th forms, v[0] is k and the values
  // follow). 'scratch' receives copies where the values must be reordered.
  double reduce(reduction kind, const double *v, std::size_t n, std::vector<double> &scratch) {
    switch (kind) {
      case r_min: {
        double r = v[0];
        for (std::size_t i = 1; i < n; ++i) if (!(r < v[i])) r = v[i];
        return r;
      }
      case r_max: {
        double r = v[0];
        for (std::size_t i = 1; i < n; ++i) if (!(r > v[i])) r = v[i];
        return r;
      }
      case r_vmin: return v[first_best(v, n, smaller)];
      case r_vmax: return v[first_best(v, n, larger)];
      case r_minabs: return v[first_best(v, n, smaller_abs)];
      case r_maxabs: return v[first_best(v, n, larger_abs)];
      case r_argmin: return (double)first_best(v, n, smaller);
      case r_argmax: return (double)first_best(v, n, larger);
      case r_argminabs: return (double)first_best(v, n, smaller_abs);
      case r_argmaxabs: return (double)first_best(v, n, larger_abs);
      case r_sum: {
        double s = 0;
        for (std::size_t i = 0; i < n; ++i) s += v[i];
        return s;
      }
      case r_prod: {
        double p = 1;
        for (std::size_t i = 0; i < n; ++i) p *= v[i];
        return p;
      }
      case r_avg: {
        double s = 0;
        for (std::size_t i = 0; i < n; ++i) s += v[i];
        return s / (double)n;
      }
      case r_vavg: {
        double s = 0;
        for (std::size_t i = 0; i < n; ++i) s += v[i];
        return s * (1 / (double)n);
      }
      case r_var: return variance(v, n);
      case r_std: return std::sqrt(variance(v, n));
      case r_med:
        if (n == 1) return v[0];
        if (n == 2) return (v[0] + v[1]) * 0.5;
        scratch.assign(v, v + n);
        return median(scratch);
      case r_kth: case r_argkth: case r_vkth: case r_vargkth: {
        const std::size_t c = n - 1;  // values after k
        if (!c) throw_empty("kth_smallest");
        std::int64_t k;
        std::size_t index;
        if (kind == r_kth || kind == r_argkth) {
          k = kovo::mp_to_int64(std::floor(v[0] + 0.5));
          if (k < 0) k += (std::int64_t)c + 1;
          index = k < 2 ? 0 : (std::size_t)std::min<std::int64_t>((std::int64_t)c, k) - 1;
        } else {
          k = kovo::mp_to_int64(v[0]);
          index = k < 2 ? 0 : (std::size_t)std::min<std::int64_t>((std::int64_t)c, k) - 1;
        }
        scratch.assign(v + 1, v + n);
        const double value = kth_smallest(scratch, index);
        if (kind == r_kth || kind == r_vkth) return value;
        for (std::size_t i = 1; i < n; ++i)
          if (v[i] == value) return kind == r_argkth ? (double)i : (double)(i - 1);
        return 1;
      }
    }
    return nan_value;
  }

  // Over the values of the opcode [primitive, res, L, values...].
  template<typename T>
  double reduce_opcode(typename Kovo<T>::kovo_math_parser &mp, reduction kind) {
    const kovo_uint64 *const op = mp.current_opcode.data;
    const std::size_t n = (std::size_t)(op[2] - 3);
    const double *const m = mp.mem.data;
    double fixed[16];
    std::vector<double> values, scratch;
    double *v = fixed;
    if (n > 16) { values.resize(n); v = values.data(); }
    for (std::size_t i = 0; i < n; ++i) v[i] = m[op[3 + i]];
    return reduce(kind, v, n, scratch);
  }

  // Element-wise: [primitive, res, S, L, slot1, size1, ...].
  template<typename T>
  double reduce_elements(typename Kovo<T>::kovo_math_parser &mp, reduction kind) {
    const kovo_uint64 *const op = mp.current_opcode.data;
    double *const m = mp.mem.data;
    const kovo_uint64 S = op[2];
    const std::size_t count = (std::size_t)((op[3] - 4) / 2);
    std::vector<double> values(count), scratch;
    const auto gather = [&](kovo_uint64 i) {
      for (std::size_t j = 0; j < count; ++j) {
        const kovo_uint64 slot = op[4 + 2 * j];
        values[j] = op[5 + 2 * j] ? m[slot + 1 + i] : m[slot];
      }
    };
    if (!S) {
      gather(0);
      return reduce(kind, values.data(), count, scratch);
    }
    double *const res = m + op[1] + 1;
    for (kovo_uint64 i = S; i-- > 0;) {
      gather(i);
      res[i] = reduce(kind, values.data(), count, scratch);
    }
    return nan_value;
  }

  // [primitive, res, L, p, i, a1, a2, ...]: argument selection; 'from' is 0
  // for arg() (position i) and 1 for arg0() (position i + 1).
  template<typename T>
  double select_argument(typename Kovo<T>::kovo_math_parser &mp, int from) {
    const kovo_uint64 *const op = mp.current_opcode.data;
    double *const m = mp.mem.data;
    const std::int64_t c = (std::int64_t)op[2] - 4;  // the index and the values
    const kovo_uint64 p = op[3];
    const std::int64_t j = kovo::mp_to_int32(m[op[4]]);
    const std::int64_t pos = j < 0 ? j + c : j + from;
    if (!p) return pos >= 0 && pos < c ? m[op[4 + pos]] : 0;
    double *const res = m + op[1] + 1;
    if (pos >= 1 && pos < c) {
      const double *const src = m + op[4 + pos] + 1;
      for (kovo_uint64 k = 0; k < p; ++k) res[k] = src[k];
    } else for (kovo_uint64 k = 0; k < p; ++k) res[k] = 0;
    return nan_value;
  }
} // namespace

#define MP_REDUCE(name, kind) MP_DEF(name) { return reduce_opcode<T>(mp, kind); }
MP_REDUCE(mp_min, r_min)
MP_REDUCE(mp_max, r_max)
MP_REDUCE(mp_minabs, r_minabs)
MP_REDUCE(mp_maxabs, r_maxabs)
MP_REDUCE(mp_argmin, r_argmin)
MP_REDUCE(mp_argmax, r_argmax)
MP_REDUCE(mp_argminabs, r_argminabs)
MP_REDUCE(mp_argmaxabs, r_argmaxabs)
MP_REDUCE(mp_sum, r_sum)
MP_REDUCE(mp_prod, r_prod)
MP_REDUCE(mp_avg, r_avg)
MP_REDUCE(mp_var, r_var)
MP_REDUCE(mp_std, r_std)
MP_REDUCE(mp_med, r_med)
MP_REDUCE(mp_kth, r_kth)
MP_REDUCE(mp_argkth, r_argkth)
#undef MP_REDUCE

#define MP_VREDUCE(name, kind) MP_DEF(name) { return reduce_elements<T>(mp, kind); }
MP_VREDUCE(mp_vmin, r_vmin)
MP_VREDUCE(mp_vmax, r_vmax)
MP_VREDUCE(mp_vminabs, r_minabs)
MP_VREDUCE(mp_vmaxabs, r_maxabs)
MP_VREDUCE(mp_vargmin, r_argmin)
MP_VREDUCE(mp_vargmax, r_argmax)
MP_VREDUCE(mp_vargminabs, r_argminabs)
MP_VREDUCE(mp_vargmaxabs, r_argmaxabs)
MP_VREDUCE(mp_vsum, r_sum)
MP_VREDUCE(mp_vprod, r_prod)
MP_VREDUCE(mp_vavg, r_vavg)
MP_VREDUCE(mp_vvar, r_var)
MP_VREDUCE(mp_vstd, r_std)
MP_VREDUCE(mp_vmed, r_med)
MP_VREDUCE(mp_vkth, r_vkth)
MP_VREDUCE(mp_vargkth, r_vargkth)
#undef MP_VREDUCE

MP_DEF(mp_arg) { return select_argument<T>(mp, 0); }
MP_DEF(mp_arg0) { return select_argument<T>(mp, 1); }

// Norms: [primitive, res, L, values...]; mp_normP: [mp_normP, res, L, P, values...].
MP_DEF(mp_norm0) {
  const kovo_uint64 *const op = mp.current_opcode.data;
  double count = 0;
  for (kovo_uint64 k = 3; k < op[2]; ++k) if (mp.mem.data[op[k]] != 0) ++count;
  return count;
}

MP_DEF(mp_norm1) {
  const kovo_uint64 *const op = mp.current_opcode.data;
  double s = 0;
  for (kovo_uint64 k = 3; k < op[2]; ++k) s += std::fabs(mp.mem.data[op[k]]);
  return s;
}

MP_DEF(mp_norm2) {
  const kovo_uint64 *const op = mp.current_opcode.data;
  const double *const m = mp.mem.data;
  const kovo_uint64 n = op[2] - 3;
  if (n == 1) return std::fabs(m[op[3]]);
  if (n == 2) return modulus(m[op[3]], m[op[4]]);
  double s = 0;
  for (kovo_uint64 k = 3; k < op[2]; ++k) s += m[op[k]] * m[op[k]];
  return std::sqrt(s);
}

MP_DEF(mp_norminf) {
  const kovo_uint64 *const op = mp.current_opcode.data;
  double r = 0;
  for (kovo_uint64 k = 3; k < op[2]; ++k) {
    const double a = std::fabs(mp.mem.data[op[k]]);
    if (a > r) r = a;
  }
  return r;
}

MP_DEF(mp_normP) {
  const kovo_uint64 *const op = mp.current_opcode.data;
  const double P = (double)(std::uint32_t)op[3];
  double s = 0;
  for (kovo_uint64 k = 4; k < op[2]; ++k) s += std::pow(std::fabs(mp.mem.data[op[k]]), P);
  const double r = std::pow(s, 1 / P);
  return r > 0 ? r : 0;
}

// Modulus of a complex value: [mp_cabs, res, re, im].
MP_DEF(mp_cabs) { return modulus(_mp_arg(2), _mp_arg(3)); }

KOVO_MP_REDUCE(KOVO_MP_INSTANTIATE)

} // namespace kovo_library

#undef MP_DEF
