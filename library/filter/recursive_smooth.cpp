// Recursive Gaussian smoothing over many lines at once. The lines of one
// pass lie side by side in memory (the columns of `L` adjacent values of
// rows `stride` apart): along y, z and c they are the image's own rows,
// taken a chunk of columns at a time; along x, blocks of rows are first
// transposed into a buffer. Each step of the recursion then runs over a
// contiguous row of independent lines, which vectorizes without changing
// any line's order of operations. The loops are compiled twice, for
// generic x86-64 and for AVX2, and picked at run time.
#include "library/filter/recursive_smooth.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include <immintrin.h>

#include "library/core/list.h"
#include "library/core/simd.h"
#include "library/filter/filter_lines.h"
#include "library/filter/transpose_tiles.h"

// The loops over lines are independent lane by lane: let the compiler
// vectorize them whatever their length (no sum is reordered).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("vect-cost-model=dynamic")
#endif

namespace kovo_library {
namespace kovo {
namespace filter {
namespace {

#define KOVO_INLINE inline __attribute__((always_inline))

// Lines per chunk along y, z and c, and rows per transposed block along x.
constexpr std::size_t chunk_lines = 128, block_rows = 16;

struct smooth_constants {
  double B, a1, a2, a3, sum, r;
  const double *M;
};

// The feedback buffers of `L` lines: three past results, uplus and vplus.
struct smooth_state {
  double *h[3], *uplus, *vplus;
  smooth_state(double *work, std::size_t L) {
    for (int k = 0; k < 3; ++k) h[k] = work + k * L;
    uplus = work + 3 * L;
    vplus = work + 4 * L;
  }
  // The newest result goes where the oldest was.
  void shift() {
    double *const oldest = h[2];
    h[2] = h[1];
    h[1] = h[0];
    h[0] = oldest;
  }
};

// One step over L lines: y = in + a1 h1 + a2 h2 + a3 h3, stored in the
// oldest buffer (h3) and, rounded to T, in q. The input is q's value, times
// the gain `sum` on the anti-causal pass.
template<typename T, bool Scaled>
KOVO_INLINE void smooth_step(T *__restrict q, const double *__restrict h1, const double *__restrict h2,
                             double *__restrict h3, std::size_t L, const smooth_constants &k) {
  for (std::size_t l = 0; l < L; ++l) {
    const double in = Scaled ? k.sum * (double)q[l] : (double)q[l];
    const double y = in + k.a1 * h1[l] + k.a2 * h2[l] + k.a3 * h3[l];
    q[l] = (T)y;
    h3[l] = y;
  }
}

// The boundary step at the far end of L lines, between the causal and the
// anticausal pass: the history becomes the end values, the last sample the
// first of them.
template<typename T>
void end_of_lines(smooth_state &s, const smooth_constants &k, std::size_t L, T *last) {
  const double *const M = k.M;
  for (std::size_t l = 0; l < L; ++l) {
    const double u0 = s.h[0][l] - s.uplus[l], u1 = s.h[1][l] - s.uplus[l], u2 = s.h[2][l] - s.uplus[l],
                 v = s.vplus[l];
    const double p0 = (M[0] * u0 + M[1] * u1 + M[2] * u2 + v) * k.sum,
                 p1 = (M[3] * u0 + M[4] * u1 + M[5] * u2 + v) * k.sum,
                 p2 = (M[6] * u0 + M[7] * u1 + M[8] * u2 + v) * k.sum;
    s.h[0][l] = p0;
    s.h[1][l] = p1;
    s.h[2][l] = p2;
    last[l] = (T)p0;
  }
}

template<typename T>
KOVO_INLINE void smooth_columns_body(T *p, int N, std::uint64_t stride, std::size_t L, const smooth_constants &k,
                                     bool is_neumann, double *work) {
  smooth_state s(work, L);
  T *const last = p + (std::uint64_t)(N - 1) * stride;
  for (std::size_t l = 0; l < L; ++l) {
    const double iplus = is_neumann ? (double)last[l] : 0;
    s.uplus[l] = iplus * k.r;
    s.vplus[l] = k.r * s.uplus[l];
    const double first = is_neumann ? (double)p[l] / k.B : 0;
    s.h[0][l] = s.h[1][l] = s.h[2][l] = first;
  }
  for (int n = 0; n < N; ++n) {
    smooth_step<T, false>(p + (std::uint64_t)n * stride, s.h[0], s.h[1], s.h[2], L, k);
    s.shift();
  }
  end_of_lines(s, k, L, last);
  for (int n = N - 2; n >= 0; --n) {
    smooth_step<T, true>(p + (std::uint64_t)n * stride, s.h[0], s.h[1], s.h[2], L, k);
    s.shift();
  }
}

// L rows of N values (`width` apart) from src, transposed into buf (value
// n of row l at buf[n * L + l]), smoothed, and transposed back into dst.
template<bool Avx, typename T>
KOVO_INLINE void smooth_rows_body(const T *src, T *dst, std::size_t width, int N, std::size_t L,
                                  const smooth_constants &k, bool is_neumann, T *buf, double *work) {
  transpose_block<Avx>(src, width, buf, L, L, (std::size_t)N);
  smooth_columns_body(buf, N, (std::uint64_t)L, L, k, is_neumann, work);
  transpose_block<Avx>(buf, L, dst, width, (std::size_t)N, L);
}

template<typename T>
void smooth_columns_generic(T *p, int N, std::uint64_t stride, std::size_t L, const smooth_constants &k, bool bc,
                            double *work) {
  smooth_columns_body(p, N, stride, L, k, bc, work);
}
template<typename T>
KOVO_AVX2 void smooth_columns_avx2(T *p, int N, std::uint64_t stride, std::size_t L, const smooth_constants &k,
                                   bool bc, double *work) {
  smooth_columns_body(p, N, stride, L, k, bc, work);
}
// Sixteen lines side by side (a transposed block along x) with AVX2, their
// feedback held in registers: four vectors of four lines, each line with
// the same operations in the same order as above.
inline KOVO_AVX2 __m256d load4(const float *q) { return _mm256_cvtps_pd(_mm_loadu_ps(q)); }
inline KOVO_AVX2 __m256d load4(const double *q) { return _mm256_loadu_pd(q); }
inline KOVO_AVX2 void store4(float *q, __m256d v) { _mm_storeu_ps(q, _mm256_cvtpd_ps(v)); }
inline KOVO_AVX2 void store4(double *q, __m256d v) { _mm256_storeu_pd(q, v); }

struct history16 {
  __m256d h1[4], h2[4], h3[4];
};

template<bool Scaled, typename T>
inline KOVO_AVX2 void pass16(T *p, int n0, int n1, int dn, history16 &h, const smooth_constants &k) {
  const __m256d a1 = _mm256_set1_pd(k.a1), a2 = _mm256_set1_pd(k.a2), a3 = _mm256_set1_pd(k.a3),
                sum = _mm256_set1_pd(k.sum);
  for (int n = n0; n != n1; n += dn) {
    T *const q = p + (std::size_t)n * 16;
#pragma GCC unroll 4
    for (int v = 0; v < 4; ++v) {
      const __m256d x = Scaled ? _mm256_mul_pd(sum, load4(q + 4 * v)) : load4(q + 4 * v);
      const __m256d y = _mm256_add_pd(
        _mm256_add_pd(_mm256_add_pd(x, _mm256_mul_pd(a1, h.h1[v])), _mm256_mul_pd(a2, h.h2[v])),
        _mm256_mul_pd(a3, h.h3[v]));
      store4(q + 4 * v, y);
      h.h3[v] = h.h2[v];
      h.h2[v] = h.h1[v];
      h.h1[v] = y;
    }
  }
}

// The end values of one row of the boundary matrix.
inline KOVO_AVX2 __m256d end_value(const double *M, __m256d u0, __m256d u1, __m256d u2, __m256d v, __m256d sum) {
  const __m256d m = _mm256_add_pd(_mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(M[0]), u0),
                                                              _mm256_mul_pd(_mm256_set1_pd(M[1]), u1)),
                                                _mm256_mul_pd(_mm256_set1_pd(M[2]), u2)),
                                  v);
  return _mm256_mul_pd(m, sum);
}

template<typename T>
inline KOVO_AVX2 void smooth16_avx2(T *p, int N, const smooth_constants &k, bool is_neumann) {
  T *const last = p + (std::size_t)(N - 1) * 16;
  const __m256d r = _mm256_set1_pd(k.r), B = _mm256_set1_pd(k.B), sum = _mm256_set1_pd(k.sum);
  __m256d uplus[4], vplus[4];
  history16 h;
#pragma GCC unroll 4
  for (int v = 0; v < 4; ++v) {
    const __m256d iplus = is_neumann ? load4(last + 4 * v) : _mm256_setzero_pd();
    uplus[v] = _mm256_mul_pd(iplus, r);
    vplus[v] = _mm256_mul_pd(r, uplus[v]);
    const __m256d first = is_neumann ? _mm256_div_pd(load4(p + 4 * v), B) : _mm256_setzero_pd();
    h.h1[v] = h.h2[v] = h.h3[v] = first;
  }
  pass16<false>(p, 0, N, 1, h, k);
#pragma GCC unroll 4
  for (int v = 0; v < 4; ++v) {
    const __m256d u0 = _mm256_sub_pd(h.h1[v], uplus[v]), u1 = _mm256_sub_pd(h.h2[v], uplus[v]),
                  u2 = _mm256_sub_pd(h.h3[v], uplus[v]);
    h.h1[v] = end_value(k.M, u0, u1, u2, vplus[v], sum);
    h.h2[v] = end_value(k.M + 3, u0, u1, u2, vplus[v], sum);
    h.h3[v] = end_value(k.M + 6, u0, u1, u2, vplus[v], sum);
    store4(last + 4 * v, h.h1[v]);
  }
  pass16<true>(p, N - 2, -1, -1, h, k);
}

// A whole block has a fixed count of lines, which the compiler unrolls.
template<typename T>
__attribute__((flatten)) void smooth_rows_generic(const T *src, T *dst, std::size_t width, int N, std::size_t L,
                                                  const smooth_constants &k, bool bc, T *buf, double *work) {
  if (L == block_rows) smooth_rows_body<false>(src, dst, width, N, block_rows, k, bc, buf, work);
  else smooth_rows_body<false>(src, dst, width, N, L, k, bc, buf, work);
}
template<typename T>
__attribute__((flatten)) KOVO_AVX2 void smooth_rows_avx2(const T *src, T *dst, std::size_t width, int N,
                                                         std::size_t L, const smooth_constants &k, bool bc, T *buf,
                                                         double *work) {
  if (L == 16) {
    transpose_block<true>(src, width, buf, 16, 16, (std::size_t)N);
    smooth16_avx2(buf, N, k, bc);
    transpose_block<true>(buf, 16, dst, width, (std::size_t)N, 16);
  } else smooth_rows_body<true>(src, dst, width, N, L, k, bc, buf, work);
}

// Whole rows of W values as lines along y: `count` steps of the recursion
// from the row at p, the next row `stride` values further (negative going
// up), the feedback in s.
template<bool Scaled, typename T>
KOVO_INLINE void y_rows_body(T *p, std::ptrdiff_t stride, std::size_t count, std::size_t W, smooth_state &s,
                             const smooth_constants &k) {
  for (std::size_t i = 0; i < count; ++i, p += stride) {
    smooth_step<T, Scaled>(p, s.h[0], s.h[1], s.h[2], W, k);
    s.shift();
  }
}
template<bool Scaled, typename T>
void y_rows_generic(T *p, std::ptrdiff_t stride, std::size_t count, std::size_t W, smooth_state &s,
                    const smooth_constants &k) {
  y_rows_body<Scaled>(p, stride, count, W, s, k);
}
template<bool Scaled, typename T>
KOVO_AVX2 void y_rows_avx2(T *p, std::ptrdiff_t stride, std::size_t count, std::size_t W, smooth_state &s,
                           const smooth_constants &k) {
  y_rows_body<Scaled>(p, stride, count, W, s, k);
}

} // namespace

template<typename T>
void recursive_smooth(Kovo<T> &img, char axis, const double filter[4], kovo::boundary boundary_conditions,
                      const Kovo<T> *from) {
  const bool is_neumann = boundary_conditions != kovo::boundary::dirichlet;
  const boundary_matrix bm(filter);
  smooth_constants k;
  k.B = filter[0];
  k.a1 = filter[1];
  k.a2 = filter[2];
  k.a3 = filter[3];
  k.sum = k.B * k.B;
  k.r = 1 / (1 - k.a1 - k.a2 - k.a3);
  k.M = bm.M;
  const bool avx2 = kovo_detail::use_avx2();
  abort_poll poll;
  const axis_lines lines(img, axis);
  const int N = (int)lines.length;
  if (axis == 'x') {
    const std::size_t width = img.width, L = std::min<std::size_t>(block_rows, lines.groups);
    std::vector<T> buf((std::size_t)N * L);
    std::vector<double> work(5 * L);
    for (std::uint64_t r = 0; r < lines.groups; r += L) {
      const std::size_t count = (std::size_t)std::min<std::uint64_t>(L, lines.groups - r);
      poll((std::uint64_t)count * N);
      T *const rows = img.data + r * width;
      const T *const src = from ? from->data + r * width : rows;
      if (avx2) smooth_rows_avx2(src, rows, width, N, count, k, is_neumann, buf.data(), work.data());
      else smooth_rows_generic(src, rows, width, N, count, k, is_neumann, buf.data(), work.data());
    }
    return;
  }
  const std::size_t C = (std::size_t)std::min<std::uint64_t>(chunk_lines, lines.group_size);
  std::vector<double> work(5 * C);
  for (std::uint64_t g = 0; g < lines.groups; ++g)
    for (std::uint64_t i = 0; i < lines.group_size; i += C) {
      T *const p = img.data + g * lines.group_step + i;
      const std::size_t count = (std::size_t)std::min<std::uint64_t>(C, lines.group_size - i);
      poll((std::uint64_t)count * N);
      if (avx2) smooth_columns_avx2(p, N, lines.stride, count, k, is_neumann, work.data());
      else smooth_columns_generic(p, N, lines.stride, count, k, is_neumann, work.data());
    }
}

// Along x then y, plane by plane: each block of rows is smoothed along x
// and, while it is still in cache, run through the causal pass along y;
// the anti-causal pass along y then sweeps the plane once, bottom up.
template<typename T>
void recursive_smooth_xy(Kovo<T> &img, const double filter[4],
                         kovo::boundary boundary_conditions, const Kovo<T> &from) {
  const bool is_neumann = boundary_conditions != kovo::boundary::dirichlet;
  const boundary_matrix bm(filter);
  smooth_constants k;
  k.B = filter[0];
  k.a1 = filter[1];
  k.a2 = filter[2];
  k.a3 = filter[3];
  k.sum = k.B * k.B;
  k.r = 1 / (1 - k.a1 - k.a2 - k.a3);
  k.M = bm.M;
  const bool avx2 = kovo_detail::use_avx2(), bc = is_neumann;
  abort_poll poll;
  const std::size_t W = img.width, H = img.height, planes = (std::size_t)img.depth * img.spectrum;
  std::vector<T> buf(W * block_rows);
  std::vector<double> xwork(5 * block_rows), ywork(5 * W);
  for (std::size_t plane = 0; plane < planes; ++plane) {
    const T *const src = from.data + plane * W * H;
    T *const dst = img.data + plane * W * H, *const last = dst + (H - 1) * W;
    smooth_state s(ywork.data(), W);
    for (std::size_t r0 = 0; r0 < H; r0 += block_rows) {
      const std::size_t count = std::min(block_rows, H - r0);
      poll((std::uint64_t)count * W);
      T *const rows = dst + r0 * W;
      if (avx2) smooth_rows_avx2(src + r0 * W, rows, W, (int)W, count, k, bc, buf.data(), xwork.data());
      else smooth_rows_generic(src + r0 * W, rows, W, (int)W, count, k, bc, buf.data(), xwork.data());
      if (r0 == 0)
        for (std::size_t l = 0; l < W; ++l) s.h[0][l] = s.h[1][l] = s.h[2][l] = bc ? (double)dst[l] / k.B : 0;
      if (r0 + count == H)  // the last row's value before the causal pass replaces it
        for (std::size_t l = 0; l < W; ++l) {
          s.uplus[l] = (bc ? (double)last[l] : 0) * k.r;
          s.vplus[l] = k.r * s.uplus[l];
        }
      if (avx2) y_rows_avx2<false>(rows, (std::ptrdiff_t)W, count, W, s, k);
      else y_rows_generic<false>(rows, (std::ptrdiff_t)W, count, W, s, k);
    }
    end_of_lines(s, k, W, last);
    for (std::size_t done = 0; done + 1 < H; done += block_rows) {
      const std::size_t count = std::min(block_rows, H - 1 - done);
      poll((std::uint64_t)count * W);
      T *const row = dst + (H - 2 - done) * W;
      if (avx2) y_rows_avx2<true>(row, -(std::ptrdiff_t)W, count, W, s, k);
      else y_rows_generic<true>(row, -(std::ptrdiff_t)W, count, W, s, k);
    }
  }
}

template void recursive_smooth(Kovo<float> &, char, const double[4], kovo::boundary, const Kovo<float> *);
template void recursive_smooth(Kovo<double> &, char, const double[4], kovo::boundary, const Kovo<double> *);
template void recursive_smooth_xy(Kovo<float> &, const double[4], kovo::boundary, const Kovo<float> &);
template void recursive_smooth_xy(Kovo<double> &, const double[4], kovo::boundary, const Kovo<double> &);

void vanvliet_filter(float sigma, double filter[4]) {
  const double s = (double)(sigma >= 0.5f ? sigma : 0.5f);
  const double q = s < 3.556 ? (0.0561 * s + 0.5784) * s - 0.2568 : 0.9804 * s - 0.9772023999999999;
  // Constants of the poles m0 = 1.1668, m1 = 1.10783, m2 = 1.40586:
  // 2 m1, m1^2 + m2^2, m0 + 2 m1, 2 m0 + 4 m1, 2 m0 m1 + m1^2 + m2^2 and
  // m0 (m1^2 + m2^2), each evaluated in double precision.
  const double scale = (q * q + 2.21566 * q + 3.2037296485000004) * (1.1668 + q);
  filter[0] = 3.7381117538698008 / scale;
  filter[1] = q * (3 * q * q + 6.76492 * q + 5.788961736500001) / scale;
  filter[2] = -q * q * (3 * q + 3.38246) / scale;
  filter[3] = q * q * q / scale;
}

} // namespace filter
} // namespace kovo
} // namespace kovo_library

#undef KOVO_INLINE
