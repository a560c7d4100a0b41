// Element-wise operations on spans of values that the derivative filters
// are built from: differences of two spans, the 1-2-1 and 1-0-1 sums of
// three spans, and the weighted difference of the rotation-invariant
// scheme. Each value is computed with exactly the operations written (no
// reassociation), in 16-byte vectors where a whole vector fits.
#ifndef KOVO_FILTER_DERIV_SPANS_H
#define KOVO_FILTER_DERIV_SPANS_H

#include <cstddef>
#include <cstring>

namespace kovo_library {
namespace kovo {
namespace filter {

template<typename T>
struct span_vector {
  typedef T type __attribute__((vector_size(16)));
  static constexpr std::size_t lanes = 16 / sizeof(T);
  static type load(const T *p) {
    type v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  static void store(T *p, const type &v) { std::memcpy(p, &v, sizeof v); }
  static type splat(T x) {
    type v;
    for (std::size_t k = 0; k < lanes; ++k) v[k] = x;
    return v;
  }
};

// Calls vop(k) for k = 0, lanes, 2 lanes, ... while a vector fits in n, then
// sop(k) for the rest.
template<typename T, typename VectorOp, typename ScalarOp>
inline void for_span(std::size_t n, VectorOp vop, ScalarOp sop) {
  const std::size_t L = span_vector<T>::lanes;
  std::size_t k = 0;
  for (; k + 2 * L <= n; k += 2 * L) {
    vop(k);
    vop(k + L);
  }
  for (; k + L <= n; k += L) vop(k);
  for (; k < n; ++k) sop(k);
}

// out[k] = plus[k] - minus[k].
template<typename T>
void span_difference(T *out, const T *plus, const T *minus, std::size_t n) {
  typedef span_vector<T> V;
  for_span<T>(
    n, [&](std::size_t k) { V::store(out + k, V::load(plus + k) - V::load(minus + k)); },
    [&](std::size_t k) { out[k] = plus[k] - minus[k]; });
}

// out[k] = scale * (plus[k] - minus[k]).
template<typename T>
void span_scaled_difference(T *out, const T *plus, const T *minus, std::size_t n, T scale) {
  typedef span_vector<T> V;
  const typename V::type s = V::splat(scale);
  for_span<T>(
    n, [&](std::size_t k) { V::store(out + k, s * (V::load(plus + k) - V::load(minus + k))); },
    [&](std::size_t k) { out[k] = scale * (plus[k] - minus[k]); });
}

// out[k] = a[k] + 2 * b[k] + c[k], summed from the left.
template<typename T>
void span_sum121(T *out, const T *a, const T *b, const T *c, std::size_t n) {
  typedef span_vector<T> V;
  const typename V::type two = V::splat((T)2);
  for_span<T>(
    n, [&](std::size_t k) { V::store(out + k, (V::load(a + k) + two * V::load(b + k)) + V::load(c + k)); },
    [&](std::size_t k) { out[k] = (a[k] + (T)2 * b[k]) + c[k]; });
}

// out[k] = a[k] + c[k].
template<typename T>
void span_sum101(T *out, const T *a, const T *c, std::size_t n) {
  typedef span_vector<T> V;
  for_span<T>(
    n, [&](std::size_t k) { V::store(out + k, V::load(a + k) + V::load(c + k)); },
    [&](std::size_t k) { out[k] = a[k] + c[k]; });
}

// out[k] = wa * (up[k] - um[k]) + wb * (cp[k] - cm[k]).
template<typename T>
void span_weighted_difference(T *out, const T *up, const T *um, const T *cp, const T *cm, std::size_t n, T wa,
                              T wb) {
  typedef span_vector<T> V;
  const typename V::type va = V::splat(wa), vb = V::splat(wb);
  for_span<T>(
    n,
    [&](std::size_t k) {
      V::store(out + k, va * (V::load(up + k) - V::load(um + k)) + vb * (V::load(cp + k) - V::load(cm + k)));
    },
    [&](std::size_t k) { out[k] = wa * (up[k] - um[k]) + wb * (cp[k] - cm[k]); });
}

} // namespace filter
} // namespace kovo
} // namespace kovo_library

#endif
