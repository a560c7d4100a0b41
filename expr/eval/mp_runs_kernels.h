// The kernels of the evaluation over runs (mp_runs.cpp): one loop over the
// run per step, for a function object F of mp_pure_ops.h or one of the
// choices below. Each kernel exists twice: for generic x86-64 and compiled
// for AVX2 (without FMA, so every value is the same); the builder takes one
// set for the whole program.
#ifndef VAMO_EXPR_EVAL_MP_RUNS_KERNELS_H
#define VAMO_EXPR_EVAL_MP_RUNS_KERNELS_H

#include <cmath>
#include <cstddef>

#include "library/core/simd.h"

namespace kovo_library {
namespace mp_run_kernels {

inline bool is_true(double v) { return v != 0 && !std::isnan(v); }

// ?: and the two logical operators, on the condition's value saved before
// both sides ran.
struct op_select {
  static inline double f(double c, double a, double b) { return is_true(c) ? a : b; }
};
struct op_or {
  static inline double f(double a, double b) { return is_true(a) ? 1 : b != 0 ? 1 : 0; }
};
struct op_and {
  static inline double f(double a, double b) { return !is_true(a) ? 0 : b != 0 ? 1 : 0; }
};

// Two operations in one pass: G applied to the value of F, without
// storing F's value (a double, rounded as when it is stored), the other
// arguments of G following F's. The suffix tells F's and G's arity and
// where F's value goes in G (l: first, r: second).
template<class F, class G> struct fused11 {
  static inline double f(double a) { return G::f(F::f(a)); }
};
template<class F, class G> struct fused21 {
  static inline double f(double a, double b) { return G::f(F::f(a, b)); }
};
template<class F, class G> struct fused12l {
  static inline double f(double a, double b) { return G::f(F::f(a), b); }
};
template<class F, class G> struct fused12r {
  static inline double f(double a, double b) { return G::f(b, F::f(a)); }
};
template<class F, class G> struct fused22l {
  static inline double f(double a, double b, double c) { return G::f(F::f(a, b), c); }
};
template<class F, class G> struct fused22r {
  static inline double f(double a, double b, double c) { return G::f(c, F::f(a, b)); }
};

// The pairs fused: frequent arithmetic, squares and comparisons. FIRST
// lists the binary operations whose value may go on into an operation of
// SECOND or UNARY; an operation of UNARY may go on into one of FIRST.
#define KOVO_RUN_FUSE_FIRST(X, A) X(mp_add, A) X(mp_sub, A) X(mp_mul, A) X(mp_div, A)
#define KOVO_RUN_FUSE_SECOND(X) \
  X(mp_add) X(mp_sub) X(mp_mul) X(mp_div) X(mp_lt) X(mp_gt) X(mp_lte) X(mp_gte)
#define KOVO_RUN_FUSE_UNARY(X) X(mp_sqr) X(mp_abs) X(mp_minus) X(mp_sqrt)

#define KOVO_RUN_BODY __attribute__((always_inline)) inline
// The output of a step is either a buffer of its own or one of its inputs
// (a slot the program reuses): never a shifted view of one, so the loops
// carry no dependence from one point to the next.
#define KOVO_RUN_LOOP _Pragma("GCC ivdep") for

// A step whose arguments are all single values computes one value.
template<typename S, class F, typename O> KOVO_RUN_BODY void body1(const S &s, unsigned int n, O *const o) {
  const double *const a = s.in[0];
  if (!s.out_array) { o[0] = (O)F::f(a[0]); return; }
  KOVO_RUN_LOOP (unsigned int i = 0; i < n; ++i) o[i] = (O)F::f(a[i]);
}

template<typename S, class F, typename O> KOVO_RUN_BODY void body2(const S &s, unsigned int n, O *const o) {
  const double *const a = s.in[0], *const b = s.in[1];
  if (!s.out_array) { o[0] = (O)F::f(a[0], b[0]); return; }
  if (s.is_array[0] && s.is_array[1]) {
    KOVO_RUN_LOOP (unsigned int i = 0; i < n; ++i) o[i] = (O)F::f(a[i], b[i]);
  } else if (s.is_array[0]) {
    const double vb = b[0];
    KOVO_RUN_LOOP (unsigned int i = 0; i < n; ++i) o[i] = (O)F::f(a[i], vb);
  } else {
    const double va = a[0];
    KOVO_RUN_LOOP (unsigned int i = 0; i < n; ++i) o[i] = (O)F::f(va, b[i]);
  }
}

template<typename S, class F, typename O> KOVO_RUN_BODY void body3(const S &s, unsigned int n, O *const o) {
  const double *const a = s.in[0], *const b = s.in[1], *const c = s.in[2];
  if (!s.out_array) { o[0] = (O)F::f(a[0], b[0], c[0]); return; }
  const unsigned int pattern = (s.is_array[0] ? 4 : 0) | (s.is_array[1] ? 2 : 0) | (s.is_array[2] ? 1 : 0);
  switch (pattern) {
    case 7: KOVO_RUN_LOOP (unsigned int i = 0; i < n; ++i) o[i] = (O)F::f(a[i], b[i], c[i]); return;
    case 4: {
      const double vb = b[0], vc = c[0];
      KOVO_RUN_LOOP (unsigned int i = 0; i < n; ++i) o[i] = (O)F::f(a[i], vb, vc);
      return;
    }
    case 6: {
      const double vc = c[0];
      KOVO_RUN_LOOP (unsigned int i = 0; i < n; ++i) o[i] = (O)F::f(a[i], b[i], vc);
      return;
    }
    case 5: {
      const double vb = b[0];
      KOVO_RUN_LOOP (unsigned int i = 0; i < n; ++i) o[i] = (O)F::f(a[i], vb, c[i]);
      return;
    }
    default: {
      const std::size_t sa = s.is_array[0], sb = s.is_array[1], sc = s.is_array[2];
      KOVO_RUN_LOOP (unsigned int i = 0; i < n; ++i) o[i] = (O)F::f(a[i * sa], b[i * sb], c[i * sc]);
    }
  }
}

// A kernel stores its values at the step's output; a storing kernel
// converts them to the pixel type at a destination of its own (the last
// step of a program stores straight into the image's row).
template<typename S, class F> void kernel1(const S &s, unsigned int n) { body1<S, F, double>(s, n, s.out); }
template<typename S, class F> void kernel2(const S &s, unsigned int n) { body2<S, F, double>(s, n, s.out); }
template<typename S, class F> void kernel3(const S &s, unsigned int n) { body3<S, F, double>(s, n, s.out); }
template<typename S, class F> KOVO_AVX2 void kernel1_avx2(const S &s, unsigned int n) {
  body1<S, F, double>(s, n, s.out);
}
template<typename S, class F> KOVO_AVX2 void kernel2_avx2(const S &s, unsigned int n) {
  body2<S, F, double>(s, n, s.out);
}
template<typename S, class F> KOVO_AVX2 void kernel3_avx2(const S &s, unsigned int n) {
  body3<S, F, double>(s, n, s.out);
}
template<typename S, class F> void store1(const S &s, unsigned int n, float *d) { body1<S, F, float>(s, n, d); }
template<typename S, class F> void store2(const S &s, unsigned int n, float *d) { body2<S, F, float>(s, n, d); }
template<typename S, class F> void store3(const S &s, unsigned int n, float *d) { body3<S, F, float>(s, n, d); }
template<typename S, class F> KOVO_AVX2 void store1_avx2(const S &s, unsigned int n, float *d) {
  body1<S, F, float>(s, n, d);
}
template<typename S, class F> KOVO_AVX2 void store2_avx2(const S &s, unsigned int n, float *d) {
  body2<S, F, float>(s, n, d);
}
template<typename S, class F> KOVO_AVX2 void store3_avx2(const S &s, unsigned int n, float *d) {
  body3<S, F, float>(s, n, d);
}

// The kernels of F by arity for the chosen instruction set: the plain one,
// and the storing one for float images (none for double images, whose
// last step stores with the plain kernel).
template<typename S> struct kernel_pair {
  typename S::kernel_type fn;
  typename S::store_kernel_type store;
};
template<typename S, class F> kernel_pair<S> pick1(bool avx2) {
  const typename S::kernel_type fn = avx2 ? &kernel1_avx2<S, F> : &kernel1<S, F>;
  if constexpr (S::stores_float) return { fn, avx2 ? &store1_avx2<S, F> : &store1<S, F> };
  else return { fn, nullptr };
}
template<typename S, class F> kernel_pair<S> pick2(bool avx2) {
  const typename S::kernel_type fn = avx2 ? &kernel2_avx2<S, F> : &kernel2<S, F>;
  if constexpr (S::stores_float) return { fn, avx2 ? &store2_avx2<S, F> : &store2<S, F> };
  else return { fn, nullptr };
}
template<typename S, class F> kernel_pair<S> pick3(bool avx2) {
  const typename S::kernel_type fn = avx2 ? &kernel3_avx2<S, F> : &kernel3<S, F>;
  if constexpr (S::stores_float) return { fn, avx2 ? &store3_avx2<S, F> : &store3<S, F> };
  else return { fn, nullptr };
}

#undef KOVO_RUN_BODY
#undef KOVO_RUN_LOOP

} // namespace mp_run_kernels
} // namespace kovo_library

#endif
