// Byte samples of a PNM body from float channels, in one pass: each value is
// converted, checked against the byte range and (for colour) interleaved
// while it is in a register.
#include "library/io/pnm_pack.h"

#include "library/core/simd.h"

#if defined(__x86_64__)
#include <immintrin.h>
#define PNM_PACK_VECTORS 1
#endif

namespace kovo_library {
namespace kovo {
namespace io_detail {

  namespace {

    // One value: its sample, and its flags into 'flags'.
    inline unsigned char pnm_pack_one(float v, unsigned int &flags) {
      if (v < 0) flags |= pnm_pack_negative;
      if (v >= 256) flags |= pnm_pack_wide;
      if (!(v > 0)) return 0;
      return v < 255.0f ? (unsigned char)v : (unsigned char)255;
    }

    // Pixels first to n, one value at a time.
    unsigned int pnm_pack_rest(const float *r, const float *g, const float *b, std::size_t first, std::size_t n,
                               unsigned char *out) {
      unsigned int flags = 0;
      if (!g) {
        for (std::size_t i = first; i < n; ++i) out[i] = pnm_pack_one(r[i], flags);
        return flags;
      }
      for (std::size_t i = first; i < n; ++i) {
        out[3 * i] = pnm_pack_one(r[i], flags);
        out[3 * i + 1] = pnm_pack_one(g[i], flags);
        out[3 * i + 2] = b ? pnm_pack_one(b[i], flags) : (unsigned char)0;
      }
      return flags;
    }

#if defined(PNM_PACK_VECTORS)

    // ---- SSE2: sixteen pixels at a time ----

    // Converts floats to samples and marks the values below 0 and those of
    // at least 256 (compares that are false for NaN), in four independent
    // pairs of masks. The samples come from the packs' saturation alone: the
    // conversion gives a negative integer for values of -1 or less and for
    // NaN, which the unsigned pack makes 0, and the packs make 255 of every
    // integer above it; only values of 2^31 or more, which set
    // pnm_pack_wide, convert to a negative integer and so to 0.
    struct pnm_pack_sse2 {
      const __m128 zero = _mm_setzero_ps(), wide = _mm_set1_ps(256.0f);
      __m128 lo0 = zero, lo1 = zero, lo2 = zero, lo3 = zero, hi0 = zero, hi1 = zero, hi2 = zero, hi3 = zero;

      __m128i four(const float *p, __m128 &lo, __m128 &hi) {
        const __m128 v = _mm_loadu_ps(p);
        lo = _mm_or_ps(lo, _mm_cmplt_ps(v, zero));
        hi = _mm_or_ps(hi, _mm_cmpge_ps(v, wide));
        return _mm_cvttps_epi32(v);
      }
      __m128i sixteen(const float *p) {
        const __m128i a = four(p, lo0, hi0), b = four(p + 4, lo1, hi1), c = four(p + 8, lo2, hi2),
                      d = four(p + 12, lo3, hi3);
        return _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
      }
      unsigned int flags() const {
        const __m128 lo = _mm_or_ps(_mm_or_ps(lo0, lo1), _mm_or_ps(lo2, lo3)),
                     hi = _mm_or_ps(_mm_or_ps(hi0, hi1), _mm_or_ps(hi2, hi3));
        return (_mm_movemask_ps(lo) ? pnm_pack_negative : 0U) | (_mm_movemask_ps(hi) ? pnm_pack_wide : 0U);
      }
    };

    // Four pixels held as 32-bit words r, g, b, 0 into 12 bytes at q: in
    // each 64-bit half the second word moves down by one byte, and the two
    // halves (6 bytes each) are stored 6 bytes apart, 8 bytes each, so that
    // 2 bytes past the 12 are scratch.
    inline void pnm_pack_put4(__m128i words, unsigned char *q) {
      const __m128i low = _mm_set1_epi64x(0xFFFFFF), high = _mm_set1_epi64x(0xFFFFFF00000000);
      const __m128i halves = _mm_or_si128(_mm_and_si128(words, low), _mm_srli_epi64(_mm_and_si128(words, high), 8));
      _mm_storel_epi64(reinterpret_cast<__m128i *>(q), halves);
      _mm_storel_epi64(reinterpret_cast<__m128i *>(q + 6), _mm_unpackhi_epi64(halves, halves));
    }

    unsigned int pnm_pack_generic(const float *r, const float *g, const float *b, std::size_t n,
                                  unsigned char *out) {
      pnm_pack_sse2 k;
      std::size_t i = 0;
      if (!g) {
        for (; i + 16 <= n; i += 16)
          _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), k.sixteen(r + i));
      } else {
        const __m128i zero = _mm_setzero_si128();
        for (; i + 16 <= n; i += 16) {
          const __m128i vr = k.sixteen(r + i), vg = k.sixteen(g + i), vb = b ? k.sixteen(b + i) : zero;
          const __m128i rg_lo = _mm_unpacklo_epi8(vr, vg), rg_hi = _mm_unpackhi_epi8(vr, vg),
                        b_lo = _mm_unpacklo_epi8(vb, zero), b_hi = _mm_unpackhi_epi8(vb, zero);
          unsigned char *const q = out + 3 * i;
          pnm_pack_put4(_mm_unpacklo_epi16(rg_lo, b_lo), q);
          pnm_pack_put4(_mm_unpackhi_epi16(rg_lo, b_lo), q + 12);
          pnm_pack_put4(_mm_unpacklo_epi16(rg_hi, b_hi), q + 24);
          pnm_pack_put4(_mm_unpackhi_epi16(rg_hi, b_hi), q + 36);
        }
      }
      return k.flags() | pnm_pack_rest(r, g, b, i, n, out);
    }

    // ---- AVX2: thirty-two pixels at a time ----

    // Byte shuffles that interleave sixteen pixels: part j (16 bytes) of the
    // 48 takes from channel c the bytes masks[j][c] names (0x80: none). Both
    // 128-bit lanes hold the same mask.
    struct pnm_pack_masks {
      alignas(32) unsigned char m[3][3][32];
    };
    constexpr pnm_pack_masks pnm_pack_make_masks() {
      pnm_pack_masks res{};
      for (int j = 0; j < 3; ++j)
        for (int c = 0; c < 3; ++c)
          for (int t = 0; t < 32; ++t) {
            const int k = 16 * j + t % 16;
            res.m[j][c][t] = k % 3 == c ? (unsigned char)(k / 3) : (unsigned char)0x80;
          }
      return res;
    }
    constexpr pnm_pack_masks pnm_pack_shuffles = pnm_pack_make_masks();

    // As pnm_pack_sse2, eight values to a vector.
    struct pnm_pack_avx2_state {
      __m256 zero, wide, lo[4], hi[4];
      __m256i order;
    };

    KOVO_AVX2 inline __m256i pnm_pack_eight(pnm_pack_avx2_state &s, const float *p, int k) {
      const __m256 v = _mm256_loadu_ps(p);
      s.lo[k] = _mm256_or_ps(s.lo[k], _mm256_cmp_ps(v, s.zero, _CMP_LT_OQ));
      s.hi[k] = _mm256_or_ps(s.hi[k], _mm256_cmp_ps(v, s.wide, _CMP_GE_OQ));
      return _mm256_cvttps_epi32(v);
    }

    // 32 values as 32 bytes in order: the packs work within 128-bit lanes,
    // and the final permutation puts their 4-byte groups back in order.
    KOVO_AVX2 inline __m256i pnm_pack_thirty_two(pnm_pack_avx2_state &s, const float *p) {
      const __m256i a = pnm_pack_eight(s, p, 0), b = pnm_pack_eight(s, p + 8, 1), c = pnm_pack_eight(s, p + 16, 2),
                    d = pnm_pack_eight(s, p + 24, 3);
      const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(a, b), _mm256_packs_epi32(c, d));
      return _mm256_permutevar8x32_epi32(bytes, s.order);
    }

    KOVO_AVX2 inline __m256i pnm_pack_mask(int part, int channel) {
      return _mm256_load_si256(reinterpret_cast<const __m256i *>(pnm_pack_shuffles.m[part][channel]));
    }

    KOVO_AVX2 unsigned int pnm_pack_avx2(const float *r, const float *g, const float *b, std::size_t n,
                                         unsigned char *out) {
      pnm_pack_avx2_state s;
      s.zero = _mm256_setzero_ps();
      s.wide = _mm256_set1_ps(256.0f);
      for (int k = 0; k < 4; ++k) s.lo[k] = s.hi[k] = s.zero;
      s.order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
      std::size_t i = 0;
      if (!g) {
        for (; i + 32 <= n; i += 32)
          _mm256_storeu_si256(reinterpret_cast<__m256i *>(out + i), pnm_pack_thirty_two(s, r + i));
      } else {
        const __m256i r0 = pnm_pack_mask(0, 0), g0 = pnm_pack_mask(0, 1), b0 = pnm_pack_mask(0, 2),
                      r1 = pnm_pack_mask(1, 0), g1 = pnm_pack_mask(1, 1), b1 = pnm_pack_mask(1, 2),
                      r2 = pnm_pack_mask(2, 0), g2 = pnm_pack_mask(2, 1), b2 = pnm_pack_mask(2, 2);
        for (; i + 32 <= n; i += 32) {
          // Lane 0 holds pixels i to i + 15, lane 1 the sixteen after.
          const __m256i vr = pnm_pack_thirty_two(s, r + i), vg = pnm_pack_thirty_two(s, g + i);
          __m256i x0 = _mm256_or_si256(_mm256_shuffle_epi8(vr, r0), _mm256_shuffle_epi8(vg, g0)),
                  x1 = _mm256_or_si256(_mm256_shuffle_epi8(vr, r1), _mm256_shuffle_epi8(vg, g1)),
                  x2 = _mm256_or_si256(_mm256_shuffle_epi8(vr, r2), _mm256_shuffle_epi8(vg, g2));
          if (b) {
            const __m256i vb = pnm_pack_thirty_two(s, b + i);
            x0 = _mm256_or_si256(x0, _mm256_shuffle_epi8(vb, b0));
            x1 = _mm256_or_si256(x1, _mm256_shuffle_epi8(vb, b1));
            x2 = _mm256_or_si256(x2, _mm256_shuffle_epi8(vb, b2));
          }
          unsigned char *const q = out + 3 * i;
          _mm256_storeu_si256(reinterpret_cast<__m256i *>(q), _mm256_permute2x128_si256(x0, x1, 0x20));
          _mm256_storeu_si256(reinterpret_cast<__m256i *>(q + 32), _mm256_permute2x128_si256(x2, x0, 0x30));
          _mm256_storeu_si256(reinterpret_cast<__m256i *>(q + 64), _mm256_permute2x128_si256(x1, x2, 0x31));
        }
      }
      const __m256 lo = _mm256_or_ps(_mm256_or_ps(s.lo[0], s.lo[1]), _mm256_or_ps(s.lo[2], s.lo[3])),
                   hi = _mm256_or_ps(_mm256_or_ps(s.hi[0], s.hi[1]), _mm256_or_ps(s.hi[2], s.hi[3]));
      const unsigned int flags =
        (_mm256_movemask_ps(lo) ? pnm_pack_negative : 0U) | (_mm256_movemask_ps(hi) ? pnm_pack_wide : 0U);
      return flags | pnm_pack_rest(r, g, b, i, n, out);
    }

#endif

  } // namespace

  unsigned int pnm_pack_bytes(const float *r, const float *g, const float *b, std::size_t n, unsigned char *out) {
#if defined(PNM_PACK_VECTORS)
    if (kovo_detail::use_avx2()) return pnm_pack_avx2(r, g, b, n, out);
    return pnm_pack_generic(r, g, b, n, out);
#else
    return pnm_pack_rest(r, g, b, 0, n, out);
#endif
  }

} // namespace io_detail
} // namespace kovo
} // namespace kovo_library

#undef PNM_PACK_VECTORS
