// The third-order recursive Gaussian of Young and van Vliet along one axis:
// a causal pass, the Triggs-Sdika boundary correction and an anti-causal
// pass over the causal result, for smoothing (order 0) and the first three
// derivatives. Blocks of adjacent lines run side by side, each exactly as
// the one-line filter would run it.
#include <algorithm>
#include <cstdint>

#include "library/core/list.h"
#include "library/filter/filter_lines.h"
#include "library/filter/recursive_smooth.h"

namespace kovo_library {
namespace {

// Feedback state of L lines: the last three results of a pass.
template<int L>
struct history {
  double h1[L], h2[L], h3[L];
  void set(const double *v1, const double *v2, const double *v3) {
    for (int l = 0; l < L; ++l) { h1[l] = v1[l]; h2[l] = v2[l]; h3[l] = v3[l]; }
  }
  void fill(double v) {
    for (int l = 0; l < L; ++l) h1[l] = h2[l] = h3[l] = v;
  }
  // One step of the recursion: input + a1*h1 + a2*h2 + a3*h3, then shifted in.
  double step(int l, double input, double a1, double a2, double a3) {
    const double y = input + a1 * h1[l] + a2 * h2[l] + a3 * h3[l];
    h3[l] = h2[l];
    h2[l] = h1[l];
    h1[l] = y;
    return y;
  }
};

// The boundary values p0, p1, p2 at the end of the causal pass, from its
// last three results (less uplus) and vplus.
template<int L>
void end_values(const kovo::filter::boundary_matrix &bm, const history<L> &y, const double *uplus, const double *vplus,
                double sum, double *p0, double *p1, double *p2) {
  const double *const M = bm.M;
  for (int l = 0; l < L; ++l) {
    const double u0 = y.h1[l] - uplus[l], u1 = y.h2[l] - uplus[l], u2 = y.h3[l] - uplus[l];
    p0[l] = (M[0] * u0 + M[1] * u1 + M[2] * u2 + vplus[l]) * sum;
    p1[l] = (M[3] * u0 + M[4] * u1 + M[5] * u2 + vplus[l]) * sum;
    p2[l] = (M[6] * u0 + M[7] * u1 + M[8] * u2 + vplus[l]) * sum;
  }
}

// Smoothing of L lines (line l: p[l + n * stride], n < N). Only the
// one-line reference apply_recursive_filter() reaches it, which the tests
// hold the faster smoothing of recursive_smooth.cpp to; vanvliet() smooths
// through recursive_smooth().
template<typename T, int L>
void smooth_lines(T *p, const double filter[4], int N, std::uint64_t stride, bool is_neumann) {
  const double B = filter[0], a1 = filter[1], a2 = filter[2], a3 = filter[3], sum = B * B;
  const kovo::filter::boundary_matrix bm(filter);
  const double r = 1 / (1 - a1 - a2 - a3);
  T *const last = p + (std::uint64_t)(N - 1) * stride;
  double uplus[L], vplus[L], first[L];
  for (int l = 0; l < L; ++l) {
    const double iplus = is_neumann ? (double)last[l] : 0;
    uplus[l] = iplus * r;
    vplus[l] = r * uplus[l];
    first[l] = is_neumann ? (double)p[l] / B : 0;
  }
  history<L> y;
  y.set(first, first, first);
  for (int n = 0; n < N; ++n) {
    T *const q = p + (std::uint64_t)n * stride;
    for (int l = 0; l < L; ++l) q[l] = (T)y.step(l, (double)q[l], a1, a2, a3);
  }
  double p0[L], p1[L], p2[L];
  end_values<L>(bm, y, uplus, vplus, sum, p0, p1, p2);
  for (int l = 0; l < L; ++l) last[l] = (T)p0[l];
  history<L> z;
  z.set(p0, p1, p2);
  for (int n = N - 2; n >= 0; --n) {
    T *const q = p + (std::uint64_t)n * stride;
    for (int l = 0; l < L; ++l) q[l] = (T)z.step(l, sum * (double)q[l], a1, a2, a3);
  }
}

// Derivative of order 1, 2 or 3 of L lines. The causal pass runs on the
// differences of the unfiltered values c (c[-1] = c[0] = first value or 0,
// c[k] = x[k] after). It is continued one step past its stored results
// (with c[N] = c[N-1]) only to give the anti-causal differences a value at
// N - 1, where the boundary value p0 is stored.
template<typename T, int L>
void derive_lines(T *p, const double filter[4], int N, std::uint64_t stride, unsigned int order,
                  bool is_neumann) {
  const double a1 = filter[1], a2 = filter[2], a3 = filter[3], sum = filter[0] * filter[0];
  const kovo::filter::boundary_matrix bm(filter);
  double cm1[L], c0[L], zero[L];
  for (int l = 0; l < L; ++l) {
    cm1[l] = c0[l] = is_neumann ? (double)p[l] : 0;
    zero[l] = 0;
  }
  // Input of the causal pass at a position from c[n-1], c[n], c[n+1].
  auto difference = [order](double prev, double cur, double next) {
    return order == 1 ? 0.5 * (next - prev) : order == 2 ? cur - prev : next - 2 * cur + prev;
  };
  history<L> y;
  y.fill(0);
  for (int n = 0; n < N - 1; ++n) {
    T *const q = p + (std::uint64_t)n * stride;
    const T *const next = q + stride;
    for (int l = 0; l < L; ++l) {
      const double c1 = (double)next[l];
      q[l] = (T)y.step(l, difference(cm1[l], c0[l], c1), a1, a2, a3);
      cm1[l] = c0[l];
      c0[l] = c1;
    }
  }
  T f_next[L];  // causal result one position after the one being computed
  {
    history<L> extra = y;
    for (int l = 0; l < L; ++l) f_next[l] = (T)extra.step(l, difference(cm1[l], c0[l], c0[l]), a1, a2, a3);
  }
  double p0[L], p1[L], p2[L];
  end_values<L>(bm, y, zero, zero, sum, p0, p1, p2);
  for (int l = 0; l < L; ++l) p[(std::uint64_t)(N - 1) * stride + l] = (T)p0[l];
  history<L> z;
  z.set(p0, p1, p2);
  for (int n = N - 2; n >= 1; --n) {
    T *const q = p + (std::uint64_t)n * stride;
    const T *const prev = q - stride;
    for (int l = 0; l < L; ++l) {
      const T f = q[l];
      const double e = order == 1 ? (double)f
                     : order == 2 ? (double)f_next[l] - (double)f
                                  : 0.5 * ((double)f_next[l] - (double)prev[l]);
      q[l] = (T)z.step(l, sum * e, a1, a2, a3);
      f_next[l] = f;
    }
  }
  for (int l = 0; l < L; ++l) p[l] = (T)0;
}

template<typename T, int L>
void recursive_lines(T *p, const double filter[4], int N, std::uint64_t stride, unsigned int order,
                     bool is_neumann) {
  if (order > 3 || N < 1) return;
  if (order == 0) smooth_lines<T, L>(p, filter, N, stride, is_neumann);
  else derive_lines<T, L>(p, filter, N, stride, order, is_neumann);
}

// Adjacent lines filtered side by side.
constexpr int vanvliet_block_lines = 16;

} // namespace

template<typename T>
void Kovo<T>::apply_recursive_filter(T *ptr, const double filter[4], int N, kovo_uint64 stride, unsigned int order,
                                     kovo::boundary boundary_conditions) {
  recursive_lines<T, 1>(ptr, filter, N, stride, order, boundary_conditions != kovo::boundary::dirichlet);
}

template<typename T>
Kovo<T> &Kovo<T>::vanvliet(float sigma, unsigned int order, char axis, kovo::boundary boundary_conditions) {
  if (is_empty()) return *this;
  const char a = kovo::filter::axis_of(axis);
  sigma = kovo::filter::percent_of(sigma, kovo::filter::axis_size(*this, a));
  if (order == 0 && !(sigma >= 0.5f)) return *this;
  if (order > 3) return *this;
  double filter[4];
  kovo::filter::vanvliet_filter(sigma, filter);
  if (order == 0) {
    kovo::filter::recursive_smooth(*this, a, filter, boundary_conditions);
    return *this;
  }
  const bool is_neumann = boundary_conditions != kovo::boundary::dirichlet;
  kovo::filter::for_each_line<vanvliet_block_lines>(
    *this, a,
    [&](T *p, int N, std::uint64_t stride) {
      recursive_lines<T, vanvliet_block_lines>(p, filter, N, stride, order, is_neumann);
    },
    [&](T *p, int N, std::uint64_t stride) {
      recursive_lines<T, 1>(p, filter, N, stride, order, is_neumann);
    });
  return *this;
}

#define KOVO_INSTANTIATE_VANVLIET(T) \
  template void Kovo<T>::apply_recursive_filter(T *, const double[4], int, kovo_uint64, unsigned int, \
                                                kovo::boundary); \
  template Kovo<T> &Kovo<T>::vanvliet(float, unsigned int, char, kovo::boundary);
KOVO_INSTANTIATE_VANVLIET(float)
KOVO_INSTANTIATE_VANVLIET(double)
#undef KOVO_INSTANTIATE_VANVLIET

} // namespace kovo_library
