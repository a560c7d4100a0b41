// Resizing pass by interpolation, for 2 <= n < m: linear, cubic
// (Catmull-Rom) or lanczos (a = 2) between the source values around
// accumulated positions. The step is (n - 1) / (m - 1) with boundary
// conditions 0 (the ends map onto the ends) and n / m otherwise (the last
// results repeat the last value); neighbours outside the line are clamped.
// Values are computed in double precision; cubic and lanczos values are
// clamped to the pixel type's range before they are stored.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <immintrin.h>

#include <type_traits>

#include "library/core/simd.h"
#include "library/format/format_detail.h"
#include "library/geom/resize_pass.h"

// The loops over whole rows are independent value by value: let the
// compiler vectorize them whatever their length (no reordering of sums).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("vect-cost-model=dynamic")
#endif

namespace kovo_library {
namespace resize_pass {
namespace {

// The lanczos kernel of radius 2, in single precision whatever the image.
float lanczos2(double argument) {
  const float x = (float)argument;
  if (x <= -2 || x >= 2) return 0;
  if (x == 0) return 1;
  const float px = 3.1415927f * x, px2 = 1.5707964f * x;
  return std::sin(px) * std::sin(px2) / (px * px2);
}

template<int Mode> struct kernel;
template<> struct kernel<3> {
  static constexpr bool clamps = false;
  static double value(double, double b, double c, double, double t, const double *) { return b + t * (c - b); }
};
template<> struct kernel<5> {
  static constexpr bool clamps = true;
  static double value(double a, double b, double c, double d, double t, const double *) {
    return b + 0.5 * t * ((c - a) + t * ((2 * a - 5 * b + 4 * c - d) + t * (3 * (b - c) - a + d)));
  }
};
template<> struct kernel<6> {
  static constexpr bool clamps = true;
  static double value(double a, double b, double c, double d, double, const double *w) {
    return (w[0] * a + w[1] * b + w[2] * c + w[3] * d) / w[4];
  }
};

template<int Mode> inline const double *weights_of(const axis_plan &p, unsigned int k) {
  return Mode == 6 ? p.lanczos.data + 5 * (std::size_t)k : nullptr;
}

template<typename T, int Mode> inline T store(double v) {
  if (kernel<Mode>::clamps) {
    const double lo = (double)std::numeric_limits<T>::lowest(), hi = (double)std::numeric_limits<T>::max();
    v = v < lo ? lo : v > hi ? hi : v;
  }
  return format_detail::convert_value<T>(v);
}

template<typename T, int Mode>
inline __attribute__((always_inline)) void line_values(const axis_plan &p, const T *src, T *dst, unsigned int k0,
                                                       unsigned int k1) {
  const unsigned int *nb = p.neighbours.data + 4 * (std::size_t)k0;
  for (unsigned int k = k0; k < k1; ++k, nb += 4)
    dst[k] = store<T, Mode>(kernel<Mode>::value((double)src[nb[0]], (double)src[nb[1]], (double)src[nb[2]],
                                                (double)src[nb[3]], p.fraction[k], weights_of<Mode>(p, k)));
}

template<typename T, int Mode> void lines_generic(const axis_plan &p, const T *src, T *dst, std::size_t count) {
  for (std::size_t o = 0; o < count; ++o, src += p.n, dst += p.m) line_values<T, Mode>(p, src, dst, 0, p.m);
}

// Cubic along lines, four results at a time: their sixteen neighbours lie
// among the 8 source values from the first one's left neighbour (an
// enlargement steps less than one value per result), picked by lane
// permutes, widened to double and combined in the scalar order of
// operations, clamped to the float range and rounded to float. Blocks near
// the line's end, where those 8 values would leave the line, go one value
// at a time.
// The cubic value of four lanes in the scalar order of operations, clamped
// to the float range and rounded to float.
KOVO_AVX2 inline __m128 cubic_values(__m256d a, __m256d bv, __m256d c, __m256d d, __m256d t) {
  const __m256d half = _mm256_set1_pd(0.5), two = _mm256_set1_pd(2), three = _mm256_set1_pd(3),
                four = _mm256_set1_pd(4), five = _mm256_set1_pd(5),
                lowest = _mm256_set1_pd((double)std::numeric_limits<float>::lowest()),
                highest = _mm256_set1_pd((double)std::numeric_limits<float>::max());
  // b + 0.5 t ((c - a) + t ((2a - 5b + 4c - d) + t (3 (b - c) - a + d)))
  const __m256d cubic = _mm256_add_pd(_mm256_sub_pd(_mm256_mul_pd(three, _mm256_sub_pd(bv, c)), a), d);
  const __m256d square = _mm256_sub_pd(
    _mm256_add_pd(_mm256_sub_pd(_mm256_mul_pd(two, a), _mm256_mul_pd(five, bv)), _mm256_mul_pd(four, c)), d);
  const __m256d slope =
    _mm256_add_pd(_mm256_sub_pd(c, a), _mm256_mul_pd(t, _mm256_add_pd(square, _mm256_mul_pd(t, cubic))));
  __m256d v = _mm256_add_pd(bv, _mm256_mul_pd(_mm256_mul_pd(half, t), slope));
  v = _mm256_blendv_pd(v, lowest, _mm256_cmp_pd(v, lowest, _CMP_LT_OQ));
  v = _mm256_blendv_pd(v, highest, _mm256_cmp_pd(v, highest, _CMP_GT_OQ));
  return _mm256_cvtpd_ps(v);
}

KOVO_AVX2 void cubic_lines_avx2(const axis_plan &p, const float *src, float *dst, std::size_t count) {
  const __m256i tap_major = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  const unsigned int blocks = p.m / 4;
  for (std::size_t o = 0; o < count; ++o, src += p.n, dst += p.m) {
    unsigned int k = 0;
    for (unsigned int b = 0; b < blocks; ++b) {
      k = 4 * b;
      const unsigned int *const nb = p.neighbours.data + 4 * (std::size_t)k, base = nb[0];
      if (nb[15] - base > 7 || (std::size_t)base + 8 > p.n) {
        line_values<float, 5>(p, src, dst, k, k + 4);
        continue;
      }
      // Neighbour indices of results k..k+3, result-major, then tap-major:
      // (a0 a1 a2 a3 b0 b1 b2 b3) and (c0 c1 c2 c3 d0 d1 d2 d3).
      const __m256i r01 = _mm256_loadu_si256((const __m256i *)nb), r23 = _mm256_loadu_si256((const __m256i *)(nb + 8));
      const __m256i vbase = _mm256_set1_epi32((int)base);
      const __m256i ab = _mm256_permutevar8x32_epi32(_mm256_unpacklo_epi32(r01, r23), tap_major),
                    cd = _mm256_permutevar8x32_epi32(_mm256_unpackhi_epi32(r01, r23), tap_major);
      const __m256 window = _mm256_loadu_ps(src + base);
      const __m256 vab = _mm256_permutevar8x32_ps(window, _mm256_sub_epi32(ab, vbase)),
                   vcd = _mm256_permutevar8x32_ps(window, _mm256_sub_epi32(cd, vbase));
      const __m256d a = _mm256_cvtps_pd(_mm256_castps256_ps128(vab)), bv = _mm256_cvtps_pd(_mm256_extractf128_ps(vab, 1)),
                    c = _mm256_cvtps_pd(_mm256_castps256_ps128(vcd)), d = _mm256_cvtps_pd(_mm256_extractf128_ps(vcd, 1)),
                    t = _mm256_loadu_pd(p.fraction.data + k);
      _mm_storeu_ps(dst + k, cubic_values(a, bv, c, d, t));
    }
    line_values<float, 5>(p, src, dst, 4 * blocks, p.m);
  }
}

template<typename T, int Mode> void lines(const axis_plan &p, const T *src, T *dst, std::size_t count) {
  if constexpr (std::is_same<T, float>::value && Mode == 5)
    if (kovo_detail::use_avx2() && p.n <= (std::size_t)std::numeric_limits<int>::max()) {
      cubic_lines_avx2(p, src, dst, count);
      return;
    }
  lines_generic<T, Mode>(p, src, dst, count);
}

// Each result row combines up to four source rows with one fraction.
template<typename T, int Mode>
inline __attribute__((always_inline)) void row_values(const T *__restrict a, const T *__restrict b,
                                                      const T *__restrict c, const T *__restrict d, T *__restrict out,
                                                      double t, const double *w, std::size_t inner) {
  for (std::size_t r = 0; r < inner; ++r)
    out[r] = store<T, Mode>(kernel<Mode>::value((double)a[r], (double)b[r], (double)c[r], (double)d[r], t, w));
}
template<typename T, int Mode>
void row_values_generic(const T *a, const T *b, const T *c, const T *d, T *out, double t, const double *w,
                        std::size_t inner) {
  row_values<T, Mode>(a, b, c, d, out, t, w, inner);
}
// Cubic rows of floats, four values at a time.
KOVO_AVX2 void cubic_row_values_avx2(const float *a, const float *b, const float *c, const float *d, float *out,
                                     double t, std::size_t inner) {
  const __m256d vt = _mm256_set1_pd(t);
  std::size_t r = 0;
  for (; r + 4 <= inner; r += 4)
    _mm_storeu_ps(out + r, cubic_values(_mm256_cvtps_pd(_mm_loadu_ps(a + r)), _mm256_cvtps_pd(_mm_loadu_ps(b + r)),
                                        _mm256_cvtps_pd(_mm_loadu_ps(c + r)), _mm256_cvtps_pd(_mm_loadu_ps(d + r)), vt));
  row_values<float, 5>(a + r, b + r, c + r, d + r, out + r, t, nullptr, inner - r);
}

template<typename T, int Mode>
void rows(const axis_plan &p, const T *rows, std::size_t first_row, T *dst, unsigned int k0, unsigned int k1,
          std::size_t inner) {
  const bool avx2 = kovo_detail::use_avx2();
  for (unsigned int k = k0; k < k1; ++k, dst += inner) {
    const unsigned int *const nb = p.neighbours.data + 4 * (std::size_t)k;
    const T *const a = rows + (nb[0] - first_row) * inner, *const b = rows + (nb[1] - first_row) * inner,
                *const c = rows + (nb[2] - first_row) * inner, *const d = rows + (nb[3] - first_row) * inner;
    const double t = p.fraction[k], *const w = weights_of<Mode>(p, k);
    if constexpr (std::is_same<T, float>::value && Mode == 5)
      if (avx2) {
        cubic_row_values_avx2(a, b, c, d, dst, t, inner);
        continue;
      }
    row_values_generic<T, Mode>(a, b, c, d, dst, t, w, inner);
  }
}

// Linear: two taps, b + t (c - b) in double precision. The x pass along
// lines of a source whose indices fit an int; the y pass on whole rows.
template<typename T>
inline __attribute__((always_inline)) void linear_lines_scalar(const axis_plan &p, const T *src, T *dst,
                                                               unsigned int k0) {
  for (unsigned int k = k0; k < p.m; ++k) {
    const double b = (double)src[p.left[k]], c = (double)src[p.right[k]];
    dst[k] = store<T, 3>(b + p.fraction[k] * (c - b));
  }
}

template<typename T> void linear_lines_generic(const axis_plan &p, const T *src, T *dst, std::size_t count) {
  for (std::size_t o = 0; o < count; ++o, src += p.n, dst += p.m) linear_lines_scalar(p, src, dst, 0);
}

// Eight results at a time from one load of 8 source values, the two
// neighbours of each result picked by lane permutes, combined in double.
KOVO_AVX2 void linear_lines_avx2(const axis_plan &p, const float *src, float *dst, std::size_t count) {
  const unsigned int covered = (unsigned int)(8 * p.window_blocks);
  for (std::size_t o = 0; o < count; ++o, src += p.n, dst += p.m) {
    for (std::size_t block = 0; block < p.window_blocks; ++block) {
      const std::size_t k = 8 * block;
      const __m256 window = _mm256_loadu_ps(src + p.window[block]);
      const __m256 b = _mm256_permutevar8x32_ps(window, _mm256_loadu_si256((const __m256i *)(p.left_lane.data + k))),
                   c = _mm256_permutevar8x32_ps(window, _mm256_loadu_si256((const __m256i *)(p.right_lane.data + k)));
      const __m256d b0 = _mm256_cvtps_pd(_mm256_castps256_ps128(b)), b1 = _mm256_cvtps_pd(_mm256_extractf128_ps(b, 1)),
                    c0 = _mm256_cvtps_pd(_mm256_castps256_ps128(c)), c1 = _mm256_cvtps_pd(_mm256_extractf128_ps(c, 1)),
                    t0 = _mm256_loadu_pd(p.fraction.data + k), t1 = _mm256_loadu_pd(p.fraction.data + k + 4);
      const __m128 v0 = _mm256_cvtpd_ps(_mm256_add_pd(b0, _mm256_mul_pd(t0, _mm256_sub_pd(c0, b0)))),
                   v1 = _mm256_cvtpd_ps(_mm256_add_pd(b1, _mm256_mul_pd(t1, _mm256_sub_pd(c1, b1))));
      _mm256_storeu_ps(dst + k, _mm256_insertf128_ps(_mm256_castps128_ps256(v0), v1, 1));
    }
    linear_lines_scalar(p, src, dst, covered);
  }
}

template<typename T> void linear_lines(const axis_plan &p, const T *src, T *dst, std::size_t count) {
  if constexpr (std::is_same<T, float>::value)
    if (kovo_detail::use_avx2() && p.window_blocks) {
      linear_lines_avx2(p, src, dst, count);
      return;
    }
  linear_lines_generic(p, src, dst, count);
}

template<typename T>
inline __attribute__((always_inline)) void linear_rows_body(const T *__restrict b, const T *__restrict c,
                                                            T *__restrict out, double t, std::size_t inner) {
  for (std::size_t r = 0; r < inner; ++r) {
    const double vb = (double)b[r];
    out[r] = store<T, 3>(vb + t * ((double)c[r] - vb));
  }
}
template<typename T> void linear_rows_generic(const T *b, const T *c, T *out, double t, std::size_t inner) {
  linear_rows_body(b, c, out, t, inner);
}
template<typename T> KOVO_AVX2 void linear_rows_avx2(const T *b, const T *c, T *out, double t, std::size_t inner) {
  linear_rows_body(b, c, out, t, inner);
}

template<typename T>
void linear_rows(const axis_plan &p, const T *rows, std::size_t first_row, T *dst, unsigned int k0, unsigned int k1,
                 std::size_t inner) {
  const bool avx2 = kovo_detail::use_avx2();
  for (unsigned int k = k0; k < k1; ++k, dst += inner) {
    const T *const b = rows + ((std::size_t)p.left[k] - first_row) * inner,
                *const c = rows + ((std::size_t)p.right[k] - first_row) * inner;
    if (avx2) linear_rows_avx2(b, c, dst, p.fraction[k], inner);
    else linear_rows_generic(b, c, dst, p.fraction[k], inner);
  }
}

// The leading blocks of 8 linear results whose neighbours all lie among 8
// consecutive source values inside the line.
void plan_windows(axis_plan &p) {
  const std::size_t blocks = p.m / 8;
  if (p.n < 8 || p.n > (std::size_t)std::numeric_limits<int>::max()) return;
  p.window.assign((unsigned int)std::max<std::size_t>(blocks, 1));
  p.left_lane.assign((unsigned int)std::max<std::size_t>(8 * blocks, 1));
  p.right_lane.assign((unsigned int)std::max<std::size_t>(8 * blocks, 1));
  std::size_t b = 0;
  for (; b < blocks; ++b) {
    const int base = p.left[8 * b];
    if ((std::size_t)base + 8 > p.n || p.right[8 * b + 7] - base > 7) break;
    p.window[b] = base;
    for (int l = 0; l < 8; ++l) {
      p.left_lane[8 * b + l] = p.left[8 * b + l] - base;
      p.right_lane[8 * b + l] = p.right[8 * b + l] - base;
    }
  }
  p.window_blocks = b;
}

} // namespace

void make_interpolate(axis_plan &p, unsigned int boundary_conditions) {
  const std::size_t n = p.n;
  const unsigned int m = p.m;
  p.neighbours.assign(4, m);
  p.fraction.assign(m);
  if (p.mode == 6) p.lanczos.assign(5, m);
  if (p.mode == 3) {
    p.left.assign(m);
    p.right.assign(m);
  }
  const double step = boundary_conditions ? (double)n / m : (double)(n - 1) / (m - 1), last = (double)(n - 1);
  const std::int64_t high = (std::int64_t)n - 1;
  double pos = 0;
  for (unsigned int k = 0; k < m; ++k) {
    const std::int64_t i = (std::int64_t)std::floor(pos);
    const double t = pos - (double)i;
    unsigned int *const nb = p.neighbours.data + 4 * (std::size_t)k;
    for (int d = 0; d < 4; ++d) {
      const std::int64_t j = i - 1 + d;
      nb[d] = (unsigned int)(j < 0 ? 0 : j > high ? high : j);
    }
    p.fraction[k] = t;
    if (p.mode == 3) {
      p.left[k] = (int)nb[1];
      p.right[k] = (int)nb[2];
    }
    if (p.mode == 6) {
      double *const w = p.lanczos.data + 5 * (std::size_t)k;
      w[0] = lanczos2(t + 1);
      w[1] = lanczos2(t);
      w[2] = lanczos2(t - 1);
      w[3] = lanczos2(t - 2);
      w[4] = w[0] + w[1] + w[2] + w[3];
    }
    pos = std::min(pos + step, last);
  }
  if (p.mode == 3) plan_windows(p);
}

template<typename T> void interpolate_lines(const axis_plan &p, const T *src, T *dst, std::size_t count) {
  switch (p.mode) {
  case 3: linear_lines(p, src, dst, count); break;
  case 5: lines<T, 5>(p, src, dst, count); break;
  default: lines<T, 6>(p, src, dst, count); break;
  }
}

template<typename T>
void interpolate_rows(const axis_plan &p, const T *src, std::size_t first_row, T *dst, unsigned int k0,
                      unsigned int k1, std::size_t inner) {
  switch (p.mode) {
  case 3: linear_rows(p, src, first_row, dst, k0, k1, inner); break;
  case 5: rows<T, 5>(p, src, first_row, dst, k0, k1, inner); break;
  default: rows<T, 6>(p, src, first_row, dst, k0, k1, inner); break;
  }
}

#define KOVO_INSTANTIATE_RESIZE_INTERPOLATE(T) \
  template void interpolate_lines(const axis_plan &, const T *, T *, std::size_t); \
  template void interpolate_rows(const axis_plan &, const T *, std::size_t, T *, unsigned int, unsigned int, \
                                 std::size_t);
KOVO_FOR_EACH_PIXEL_TYPE(KOVO_INSTANTIATE_RESIZE_INTERPOLATE)
#undef KOVO_INSTANTIATE_RESIZE_INTERPOLATE

} // namespace resize_pass
} // namespace kovo_library
