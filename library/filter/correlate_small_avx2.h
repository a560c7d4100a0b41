// The AVX2 kernel of the small correlation's inner runs (not normalized):
// the samples of a run of n contiguous outputs whose taps all lie inside
// their rows, with the same additions in the same order as the generic
// kernel (row j of taps sums ((k0 v0 + k1 v1) + k2 v2) + (k3 v3 + k4 v4),
// the last pair for five taps only, and the rows add up in order), so both
// give the same values bit for bit.
//
// The run is limited by its loads: each output vector needs one load per
// tap. The taps of one row are broadcast once for a block of several
// output vectors and only the source values are read per vector; the tap
// pointer is made opaque to the optimiser at each row, which otherwise
// hoists all the broadcast taps out of the loop and spills them to the
// stack, doubling the loads.
#ifndef KOVO_FILTER_CORRELATE_SMALL_AVX2_H
#define KOVO_FILTER_CORRELATE_SMALL_AVX2_H

#include <cstdint>

#include <immintrin.h>

#include "library/core/simd.h"

namespace kovo_library {
namespace kovo {
namespace filter {

#define KOVO_CORRELATE_SMALL_AVX2_INLINE inline __attribute__((always_inline)) KOVO_AVX2

// Vector operations on 256-bit vectors of T.
template<typename T>
struct correlate_small_avx2_ops;

template<>
struct correlate_small_avx2_ops<float> {
  typedef __m256 V;
  static constexpr int lanes = 8;
  static KOVO_CORRELATE_SMALL_AVX2_INLINE V load(const float *p) { return _mm256_loadu_ps(p); }
  static KOVO_CORRELATE_SMALL_AVX2_INLINE V splat(const float *p) { return _mm256_broadcast_ss(p); }
  static KOVO_CORRELATE_SMALL_AVX2_INLINE V mul(V a, V b) { return _mm256_mul_ps(a, b); }
  static KOVO_CORRELATE_SMALL_AVX2_INLINE V add(V a, V b) { return _mm256_add_ps(a, b); }
  static KOVO_CORRELATE_SMALL_AVX2_INLINE void store(float *p, V v) { _mm256_storeu_ps(p, v); }
};

template<>
struct correlate_small_avx2_ops<double> {
  typedef __m256d V;
  static constexpr int lanes = 4;
  static KOVO_CORRELATE_SMALL_AVX2_INLINE V load(const double *p) { return _mm256_loadu_pd(p); }
  static KOVO_CORRELATE_SMALL_AVX2_INLINE V splat(const double *p) { return _mm256_broadcast_sd(p); }
  static KOVO_CORRELATE_SMALL_AVX2_INLINE V mul(V a, V b) { return _mm256_mul_pd(a, b); }
  static KOVO_CORRELATE_SMALL_AVX2_INLINE V add(V a, V b) { return _mm256_add_pd(a, b); }
  static KOVO_CORRELATE_SMALL_AVX2_INLINE void store(double *p, V v) { _mm256_storeu_pd(p, v); }
};

// U output vectors from position i into o. `rows[j]` points to the first
// tap of output 0 in row j; taps are `e` apart.
template<typename T, int KW, int R, int U>
KOVO_CORRELATE_SMALL_AVX2_INLINE void correlate_small_avx2_block(T *o, const T *const rows[R], const T *k,
                                                                 std::int64_t e, std::int64_t i) {
  using A = correlate_small_avx2_ops<T>;
  typedef typename A::V V;
  V S[U];
  const T *kp = k;
#pragma GCC unroll 9
  for (int j = 0; j < R; ++j) {
    asm("" : "+r"(kp));
    const V k0 = A::splat(kp), k1 = A::splat(kp + 1), k2 = A::splat(kp + 2);
    const V k3 = KW == 5 ? A::splat(kp + 3) : k0, k4 = KW == 5 ? A::splat(kp + 4) : k0;
    kp += KW;
    const T *const p = rows[j] + i;
#pragma GCC unroll 8
    for (int u = 0; u < U; ++u) {
      const T *const x = p + u * A::lanes;
      const V v0 = A::load(x), v1 = A::load(x + e), v2 = A::load(x + 2 * e);
      V s = A::add(A::add(A::mul(k0, v0), A::mul(k1, v1)), A::mul(k2, v2));
      if constexpr (KW == 5) {
        const V v3 = A::load(x + 3 * e), v4 = A::load(x + 4 * e);
        s = A::add(s, A::add(A::mul(k3, v3), A::mul(k4, v4)));
      }
      S[u] = j ? A::add(S[u], s) : s;
    }
  }
#pragma GCC unroll 8
  for (int u = 0; u < U; ++u) A::store(o + i + u * A::lanes, S[u]);
}

// The whole vectors of a run of n outputs: blocks of U vectors (as many as
// leave the taps of a row, the sums and the values of one vector in the 16
// registers), then single vectors. Returns the count done.
template<typename T, int KW, int R>
KOVO_CORRELATE_SMALL_AVX2_INLINE std::int64_t correlate_small_avx2_vectors(T *o, const T *const rows[R], const T *k,
                                                                           std::int64_t e, std::int64_t n) {
  constexpr int U = 8;
  constexpr std::int64_t lanes = correlate_small_avx2_ops<T>::lanes;
  std::int64_t i = 0;
  for (; i + U * lanes <= n; i += U * lanes) correlate_small_avx2_block<T, KW, R, U>(o, rows, k, e, i);
  for (; i + lanes <= n; i += lanes) correlate_small_avx2_block<T, KW, R, 1>(o, rows, k, e, i);
  return i;
}

#undef KOVO_CORRELATE_SMALL_AVX2_INLINE

} // namespace filter
} // namespace kovo
} // namespace kovo_library

#endif
