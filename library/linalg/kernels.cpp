// Inner loops of the matrix routines, written once over small vectors of
// values (the compiler maps them onto the vector registers of the target)
// and built by the wrappers at the end for the baseline processor and for
// AVX2 processors.
#include "library/linalg/kernels.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__)
#define KOVO_LINALG_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define KOVO_LINALG_CLONES
#endif
#define KOVO_LINALG_INLINE inline __attribute__((always_inline))

// The vector helpers are always inlined: no vector crosses a call.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace kovo_library {
namespace linalg_kernels {
namespace {

// Lanes of one vector of values.
constexpr std::size_t lanes = 8;

template<typename T> struct vec_of { typedef T type __attribute__((vector_size(lanes * sizeof(T)))); };
template<typename T> using vec = typename vec_of<T>::type;

template<typename T> KOVO_LINALG_INLINE vec<T> load(const T *p) {
  vec<T> v;
  std::memcpy(&v, p, sizeof(v));
  return v;
}
template<typename T> KOVO_LINALG_INLINE void store(T *p, const vec<T> &v) { std::memcpy(p, &v, sizeof(v)); }
template<typename T> KOVO_LINALG_INLINE vec<T> splat(T v) { return vec<T>{} + v; }
template<typename To, typename From> KOVO_LINALG_INLINE vec<To> convert(const vec<From> &v) {
  return __builtin_convertvector(v, vec<To>);
}
template<typename T> KOVO_LINALG_INLINE T lane_sum(const vec<T> &v) {
  T s = 0;
  for (std::size_t k = 0; k < lanes; ++k) s += v[k];
  return s;
}

// Sum of a[k] * b[k], each product formed in P and added in Acc.
template<typename T, typename P, typename Acc>
KOVO_LINALG_INLINE Acc dot_impl(const T *a, const T *b, std::size_t n) {
  vec<Acc> s0{}, s1{};
  std::size_t k = 0;
  for (; k + 2 * lanes <= n; k += 2 * lanes) {
    s0 += convert<Acc, P>(convert<P, T>(load(a + k)) * convert<P, T>(load(b + k)));
    s1 += convert<Acc, P>(convert<P, T>(load(a + k + lanes)) * convert<P, T>(load(b + k + lanes)));
  }
  Acc s = lane_sum<Acc>(s0 + s1);
  for (; k < n; ++k) s += (Acc)((P)a[k] * (P)b[k]);
  return s;
}

// Rows of A and columns of B handled per tile, and the run of k packed at once.
constexpr unsigned int tile_rows = 4;
constexpr std::size_t depth_run = 256;

// One tile of R rows and 'lanes' columns over a run of k: the rows of A at
// a[0..R-1] (already offset to the run), the columns packed k by k in
// 'panel', the running sums of the tile's entries in sums[r * lanes + j].
template<typename T, typename Acc, unsigned int R>
KOVO_LINALG_INLINE void product_tile(const T *const *a, const T *panel, std::size_t n, Acc *sums) {
  vec<Acc> acc[R];
  for (unsigned int r = 0; r < R; ++r) acc[r] = load(sums + r * lanes);
  for (std::size_t k = 0; k < n; ++k) {
    const vec<T> b = load(panel + k * lanes);
    for (unsigned int r = 0; r < R; ++r) acc[r] += convert<Acc, T>(b * a[r][k]);
  }
  for (unsigned int r = 0; r < R; ++r) store(sums + r * lanes, acc[r]);
}

// Each entry's sum runs over k in increasing order, held in Acc from the
// first term to the last; the panels of B and the runs of k only decide
// which entries are summed together.
template<typename T, typename Acc, bool subtract>
KOVO_LINALG_INLINE void product_impl(std::size_t m, std::size_t n, std::size_t p, const T *A, std::size_t lda,
                                     const T *B, std::size_t ldb, T *C, std::size_t ldc) {
  if (!m || !p) return;
  std::vector<T> panel(depth_run * lanes);
  std::vector<Acc> sums(m * lanes);
  for (std::size_t j0 = 0; j0 < p; j0 += lanes) {
    const std::size_t columns = p - j0 < lanes ? p - j0 : lanes;
    std::fill(sums.begin(), sums.end(), Acc(0));
    for (std::size_t k0 = 0; k0 < n; k0 += depth_run) {
      const std::size_t run = n - k0 < depth_run ? n - k0 : depth_run;
      for (std::size_t k = 0; k < run; ++k) {
        T *const dst = panel.data() + k * lanes;
        const T *const src = B + (k0 + k) * ldb + j0;
        for (std::size_t j = 0; j < lanes; ++j) dst[j] = j < columns ? src[j] : T(0);
      }
      std::size_t i = 0;
      for (; i + tile_rows <= m; i += tile_rows) {
        const T *a[tile_rows];
        for (unsigned int r = 0; r < tile_rows; ++r) a[r] = A + (i + r) * lda + k0;
        product_tile<T, Acc, tile_rows>(a, panel.data(), run, sums.data() + i * lanes);
      }
      for (; i < m; ++i) {
        const T *const a[1] = { A + i * lda + k0 };
        product_tile<T, Acc, 1>(a, panel.data(), run, sums.data() + i * lanes);
      }
    }
    for (std::size_t i = 0; i < m; ++i) {
      T *const c = C + i * ldc + j0;
      const Acc *const s = sums.data() + i * lanes;
      for (std::size_t j = 0; j < columns; ++j) {
        if (subtract) c[j] = (T)(c[j] - (T)s[j]);
        else c[j] = (T)s[j];
      }
    }
  }
}

template<typename T>
KOVO_LINALG_INLINE void rotate_impl(T *x, T *y, std::size_t n, T c, T s) {
  std::size_t k = 0;
  const vec<T> vc = splat(c), vs = splat(s);
  for (; k + lanes <= n; k += lanes) {
    const vec<T> vx = load(x + k), vy = load(y + k);
    store(x + k, vec<T>(vx * vc + vy * vs));
    store(y + k, vec<T>(vy * vc - vx * vs));
  }
  for (; k < n; ++k) {
    const T vx = x[k], vy = y[k];
    x[k] = vx * c + vy * s;
    y[k] = vy * c - vx * s;
  }
}

template<typename T>
KOVO_LINALG_INLINE void axpy_impl(T *y, const T *x, std::size_t n, T a) {
  std::size_t k = 0;
  const vec<T> va = splat(a);
  for (; k + lanes <= n; k += lanes) store(y + k, vec<T>(load(y + k) + va * load(x + k)));
  for (; k < n; ++k) y[k] += a * x[k];
}

} // namespace

KOVO_LINALG_CLONES double dot_pixel(const float *a, const float *b, std::size_t n) {
  return dot_impl<float, float, double>(a, b, n);
}
KOVO_LINALG_CLONES double dot_pixel(const double *a, const double *b, std::size_t n) {
  return dot_impl<double, double, double>(a, b, n);
}
KOVO_LINALG_CLONES double dot_wide(const float *a, const float *b, std::size_t n) {
  return dot_impl<float, double, double>(a, b, n);
}
double dot_wide(const double *a, const double *b, std::size_t n) { return dot_pixel(a, b, n); }
KOVO_LINALG_CLONES float dot_same(const float *a, const float *b, std::size_t n) {
  return dot_impl<float, float, float>(a, b, n);
}
double dot_same(const double *a, const double *b, std::size_t n) { return dot_pixel(a, b, n); }

KOVO_LINALG_CLONES void product_store(std::size_t m, std::size_t n, std::size_t p, const float *A, std::size_t lda,
                                      const float *B, std::size_t ldb, float *C, std::size_t ldc) {
  product_impl<float, double, false>(m, n, p, A, lda, B, ldb, C, ldc);
}
KOVO_LINALG_CLONES void product_store(std::size_t m, std::size_t n, std::size_t p, const double *A,
                                      std::size_t lda, const double *B, std::size_t ldb, double *C,
                                      std::size_t ldc) {
  product_impl<double, double, false>(m, n, p, A, lda, B, ldb, C, ldc);
}
KOVO_LINALG_CLONES void product_subtract(std::size_t m, std::size_t n, std::size_t p, const float *A,
                                         std::size_t lda, const float *B, std::size_t ldb, float *C,
                                         std::size_t ldc) {
  product_impl<float, float, true>(m, n, p, A, lda, B, ldb, C, ldc);
}
KOVO_LINALG_CLONES void product_subtract(std::size_t m, std::size_t n, std::size_t p, const double *A,
                                         std::size_t lda, const double *B, std::size_t ldb, double *C,
                                         std::size_t ldc) {
  product_impl<double, double, true>(m, n, p, A, lda, B, ldb, C, ldc);
}

KOVO_LINALG_CLONES void rotate(float *x, float *y, std::size_t n, float c, float s) { rotate_impl(x, y, n, c, s); }
KOVO_LINALG_CLONES void rotate(double *x, double *y, std::size_t n, double c, double s) {
  rotate_impl(x, y, n, c, s);
}
KOVO_LINALG_CLONES void axpy(float *y, const float *x, std::size_t n, float a) { axpy_impl(y, x, n, a); }
KOVO_LINALG_CLONES void axpy(double *y, const double *x, std::size_t n, double a) { axpy_impl(y, x, n, a); }

} // namespace linalg_kernels
} // namespace kovo_library
