// Transposing a block of values by register tiles (SSE2 or AVX2), for the
// filters that run along x on transposed blocks of rows. Internal to the
// filtering family.
#ifndef KOVO_FILTER_TRANSPOSE_TILES_H
#define KOVO_FILTER_TRANSPOSE_TILES_H

#include <immintrin.h>

#include <cstddef>

#include "library/core/simd.h"

namespace kovo_library {
namespace kovo {
namespace filter {

// The tile of one pixel type and instruction set: `side` x `side` values
// read from rows `ss` apart and written transposed to rows `ds` apart.
template<typename T, bool Avx> struct transpose_tile {
  // Fallback for pixel types without a register version: with a side of 1, transpose_block has no
  // leftover edges and copies value by value. The strides are not needed for a single value.
  static constexpr std::size_t side = 1;
  static void run(const T *src, std::size_t, T *dst, std::size_t) { *dst = *src; }
};

// Unaligned loads and stores are used in all the tiles, so blocks may start at any value. Strides
// count values, not bytes.
template<> struct transpose_tile<float, false> {
  static constexpr std::size_t side = 4;
  static inline __attribute__((always_inline)) void run(const float *src, std::size_t ss, float *dst,
                                                        std::size_t ds) {
    __m128 r0 = _mm_loadu_ps(src), r1 = _mm_loadu_ps(src + ss), r2 = _mm_loadu_ps(src + 2 * ss),
           r3 = _mm_loadu_ps(src + 3 * ss);
    // The macro transposes in place: afterwards r0 holds the first value of each of the four rows,
    // r1 the second, and so on.
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    _mm_storeu_ps(dst, r0);
    _mm_storeu_ps(dst + ds, r1);
    _mm_storeu_ps(dst + 2 * ds, r2);
    _mm_storeu_ps(dst + 3 * ds, r3);
  }
};

template<> struct transpose_tile<double, false> {
  static constexpr std::size_t side = 2;
  static inline __attribute__((always_inline)) void run(const double *src, std::size_t ss, double *dst,
                                                        std::size_t ds) {
    const __m128d r0 = _mm_loadu_pd(src), r1 = _mm_loadu_pd(src + ss);
    // With rows a and b, unpacklo gives a0 b0 and unpackhi gives a1 b1, which are the two
    // transposed rows.
    _mm_storeu_pd(dst, _mm_unpacklo_pd(r0, r1));
    _mm_storeu_pd(dst + ds, _mm_unpackhi_pd(r0, r1));
  }
};

// The versions with Avx set may run only on a processor that has these instructions; the choice is
// made by the template argument, not tested here.
template<> struct transpose_tile<float, true> {
  static constexpr std::size_t side = 8;
  static inline KOVO_AVX2 void run(const float *src, std::size_t ss, float *dst,
                                                                  std::size_t ds) {
    const __m256 r0 = _mm256_loadu_ps(src), r1 = _mm256_loadu_ps(src + ss), r2 = _mm256_loadu_ps(src + 2 * ss),
                 r3 = _mm256_loadu_ps(src + 3 * ss), r4 = _mm256_loadu_ps(src + 4 * ss),
                 r5 = _mm256_loadu_ps(src + 5 * ss), r6 = _mm256_loadu_ps(src + 6 * ss),
                 r7 = _mm256_loadu_ps(src + 7 * ss);
    // Unpacking works within each 128-bit half. With rows a, b, ..., t0 is a0 b0 a1 b1 | a4 b4 a5
    // b5 and t1 is a2 b2 a3 b3 | a6 b6 a7 b7.
    const __m256 t0 = _mm256_unpacklo_ps(r0, r1), t1 = _mm256_unpackhi_ps(r0, r1), t2 = _mm256_unpacklo_ps(r2, r3),
                 t3 = _mm256_unpackhi_ps(r2, r3), t4 = _mm256_unpacklo_ps(r4, r5), t5 = _mm256_unpackhi_ps(r4, r5),
                 t6 = _mm256_unpacklo_ps(r6, r7), t7 = _mm256_unpackhi_ps(r6, r7);
    // Joins pairs of rows into groups of four: u0 is a0 b0 c0 d0 | a4 b4 c4 d4 and u1 is a1 b1 c1
    // d1 | a5 b5 c5 d5. u4 to u7 hold the same columns of rows 4 to 7.
    const __m256 u0 = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(1, 0, 1, 0)),
                 u1 = _mm256_shuffle_ps(t0, t2, _MM_SHUFFLE(3, 2, 3, 2)),
                 u2 = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(1, 0, 1, 0)),
                 u3 = _mm256_shuffle_ps(t1, t3, _MM_SHUFFLE(3, 2, 3, 2)),
                 u4 = _mm256_shuffle_ps(t4, t6, _MM_SHUFFLE(1, 0, 1, 0)),
                 u5 = _mm256_shuffle_ps(t4, t6, _MM_SHUFFLE(3, 2, 3, 2)),
                 u6 = _mm256_shuffle_ps(t5, t7, _MM_SHUFFLE(1, 0, 1, 0)),
                 u7 = _mm256_shuffle_ps(t5, t7, _MM_SHUFFLE(3, 2, 3, 2));
    // 0x20 joins the low halves of its two operands and 0x31 the high halves. So u0 and u4 yield
    // column 0 here and column 4 below, which is why each pair is used twice, four rows apart.
    _mm256_storeu_ps(dst, _mm256_permute2f128_ps(u0, u4, 0x20));
    _mm256_storeu_ps(dst + ds, _mm256_permute2f128_ps(u1, u5, 0x20));
    _mm256_storeu_ps(dst + 2 * ds, _mm256_permute2f128_ps(u2, u6, 0x20));
    _mm256_storeu_ps(dst + 3 * ds, _mm256_permute2f128_ps(u3, u7, 0x20));
    _mm256_storeu_ps(dst + 4 * ds, _mm256_permute2f128_ps(u0, u4, 0x31));
    _mm256_storeu_ps(dst + 5 * ds, _mm256_permute2f128_ps(u1, u5, 0x31));
    _mm256_storeu_ps(dst + 6 * ds, _mm256_permute2f128_ps(u2, u6, 0x31));
    _mm256_storeu_ps(dst + 7 * ds, _mm256_permute2f128_ps(u3, u7, 0x31));
  }
};

template<> struct transpose_tile<double, true> {
  static constexpr std::size_t side = 4;
  static inline KOVO_AVX2 void run(const double *src, std::size_t ss, double *dst,
                                                                  std::size_t ds) {
    const __m256d r0 = _mm256_loadu_pd(src), r1 = _mm256_loadu_pd(src + ss), r2 = _mm256_loadu_pd(src + 2 * ss),
                  r3 = _mm256_loadu_pd(src + 3 * ss);
    // Within each half, t0 is a0 b0 | a2 b2 and t2 is c0 d0 | c2 d2; joining their low halves
    // gives column 0 and their high halves column 2. t1 and t3 give columns 1 and 3 likewise.
    const __m256d t0 = _mm256_unpacklo_pd(r0, r1), t1 = _mm256_unpackhi_pd(r0, r1),
                  t2 = _mm256_unpacklo_pd(r2, r3), t3 = _mm256_unpackhi_pd(r2, r3);
    _mm256_storeu_pd(dst, _mm256_permute2f128_pd(t0, t2, 0x20));
    _mm256_storeu_pd(dst + ds, _mm256_permute2f128_pd(t1, t3, 0x20));
    _mm256_storeu_pd(dst + 2 * ds, _mm256_permute2f128_pd(t0, t2, 0x31));
    _mm256_storeu_pd(dst + 3 * ds, _mm256_permute2f128_pd(t1, t3, 0x31));
  }
};

// dst[c * ds + r] = src[r * ss + c] for r < R, c < C: whole tiles, then the
// edges value by value.
template<bool Avx, typename T>
inline __attribute__((always_inline)) void transpose_block(const T *src, std::size_t ss, T *dst, std::size_t ds,
                                                           std::size_t R, std::size_t C) {
  // src and dst must not overlap, because a stored tile could overwrite values not yet read. ss
  // must be at least C and ds at least R, or rows would run into each other.
  typedef transpose_tile<T, Avx> tile;
  constexpr std::size_t K = tile::side;
  // The part covered by whole tiles. For K = 8, R = 10 and C = 19, R0 = 8 and C0 = 16: two tiles,
  // then columns 16 to 18 of rows 0 to 7, then rows 8 and 9 in full.
  const std::size_t R0 = R - R % K, C0 = C - C % K;
  for (std::size_t r = 0; r < R0; r += K) {
    // The tile read at row r, column c lands at row c, column r, so the two offsets swap roles
    // between src and dst.
    for (std::size_t c = 0; c < C0; c += K) tile::run(src + r * ss + c, ss, dst + c * ds + r, ds);
    for (std::size_t c = C0; c < C; ++c)
      for (std::size_t k = r; k < r + K; ++k) dst[c * ds + k] = src[k * ss + c];
  }
  // When R is below K this loop does all the work; with R or C equal to 0 nothing is read or
  // written.
  for (std::size_t r = R0; r < R; ++r)
    for (std::size_t c = 0; c < C; ++c) dst[c * ds + r] = src[r * ss + c];
}

} // namespace filter
} // namespace kovo
} // namespace kovo_library

#endif
