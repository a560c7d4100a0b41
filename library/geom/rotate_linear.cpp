// The plane rotation by linear interpolation with zero outside, tile by
// tile: bands of result rows cut into short row pieces, so that the source
// rows a tile reads stay in cache; eight result values at a time with AVX2
// (gathering the four neighbours), one at a time otherwise.
#include "library/geom/rotate_linear.h"

#include <immintrin.h>

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "library/core/list.h"
#include "library/core/simd.h"
#include "library/core/abort.h"
#include "library/geom/sampling_rules.h"

namespace kovo_library {
namespace kovo {
namespace geom {
namespace {

constexpr unsigned int band_rows = 32, tile_columns = 128;

// The geometry of one call: the mapping and the source plane.
template<typename T>
struct rotation {
  const Kovo<T> &src;
  float s, c, scx, scy, dcx, dcy;
  kovo::sampling::real_rule<T, 1, 0, 2> rule;

  // One value by the sampler: wholly outside is zero, else the rule (whose
  // own inner path takes the values with four neighbours inside).
  T value(float X, float Y, int z, int ch) const {
    if (X <= -1 || X >= (float)src.width || Y <= -1 || Y >= (float)src.height) return (T)0;
    return (T)rule(X, Y, 0.f, 0, z, ch);
  }
};

// Result values x0..x1-1 of row y, one at a time.
template<typename T>
inline void row_scalar(const rotation<T> &r, T *out, unsigned int y, unsigned int x0, unsigned int x1, int z, int ch) {
  const float yc = (float)y - r.dcy, X0 = r.scx + yc * r.s, Y0 = r.scy + yc * r.c;
  for (unsigned int x = x0; x < x1; ++x) {
    const float xc = (float)x - r.dcx, X = X0 + xc * r.c, Y = Y0 - xc * r.s;
    out[x] = r.value(X, Y, z, ch);
  }
}

// The same, eight values at a time (single precision, a plane of fewer
// than 2^31 values whose sides are below 2^24).
KOVO_AVX2 void row_avx2(const rotation<float> &r, const float *plane, float *out, unsigned int y, unsigned int x0,
                        unsigned int x1, int z, int ch) {
  const int W = (int)r.src.width;
  const float yc = (float)y - r.dcy, X0 = r.scx + yc * r.s, Y0 = r.scy + yc * r.c;
  const __m256 vX0 = _mm256_set1_ps(X0), vY0 = _mm256_set1_ps(Y0), vc = _mm256_set1_ps(r.c),
               vs = _mm256_set1_ps(r.s), vdcx = _mm256_set1_ps(r.dcx), zero = _mm256_setzero_ps(),
               minus_one = _mm256_set1_ps(-1.0f), w1 = _mm256_set1_ps((float)(W - 1)),
               h1 = _mm256_set1_ps((float)((int)r.src.height - 1)), w = _mm256_set1_ps((float)W),
               h = _mm256_set1_ps((float)r.src.height);
  const __m256i iota = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), vW = _mm256_set1_epi32(W);
  unsigned int x = x0;
  for (; x + 8 <= x1; x += 8) {
    const __m256 xc = _mm256_sub_ps(_mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32((int)x), iota)), vdcx);
    const __m256 X = _mm256_add_ps(vX0, _mm256_mul_ps(xc, vc)), Y = _mm256_sub_ps(vY0, _mm256_mul_ps(xc, vs));
    const __m256 inside = _mm256_and_ps(_mm256_and_ps(_mm256_cmp_ps(X, zero, _CMP_GE_OQ), _mm256_cmp_ps(X, w1, _CMP_LT_OQ)),
                                        _mm256_and_ps(_mm256_cmp_ps(Y, zero, _CMP_GE_OQ), _mm256_cmp_ps(Y, h1, _CMP_LT_OQ)));
    if (_mm256_movemask_ps(inside) == 0xff) {
      const __m256i ix = _mm256_cvttps_epi32(X), iy = _mm256_cvttps_epi32(Y);
      const __m256 dx = _mm256_sub_ps(X, _mm256_cvtepi32_ps(ix)), dy = _mm256_sub_ps(Y, _mm256_cvtepi32_ps(iy));
      const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(iy, vW), ix);
      const __m256 Icc = _mm256_i32gather_ps(plane, at, 4), Inc = _mm256_i32gather_ps(plane + 1, at, 4),
                   Icn = _mm256_i32gather_ps(plane + W, at, 4), Inn = _mm256_i32gather_ps(plane + W + 1, at, 4);
      // Icc + dy (Icn - Icc) + dx ((Inc - Icc) + dy (Icc + Inn - Icn - Inc)), in this order.
      const __m256 cross = _mm256_sub_ps(_mm256_sub_ps(_mm256_add_ps(Icc, Inn), Icn), Inc);
      const __m256 along_x = _mm256_add_ps(_mm256_sub_ps(Inc, Icc), _mm256_mul_ps(dy, cross));
      const __m256 v = _mm256_add_ps(_mm256_add_ps(Icc, _mm256_mul_ps(dy, _mm256_sub_ps(Icn, Icc))),
                                     _mm256_mul_ps(dx, along_x));
      _mm256_storeu_ps(out + x, v);
      continue;
    }
    const __m256 outside = _mm256_or_ps(_mm256_or_ps(_mm256_cmp_ps(X, minus_one, _CMP_LE_OQ), _mm256_cmp_ps(X, w, _CMP_GE_OQ)),
                                        _mm256_or_ps(_mm256_cmp_ps(Y, minus_one, _CMP_LE_OQ), _mm256_cmp_ps(Y, h, _CMP_GE_OQ)));
    if (_mm256_movemask_ps(outside) == 0xff) {
      _mm256_storeu_ps(out + x, zero);
      continue;
    }
    row_scalar(r, out, y, x, x + 8, z, ch);
  }
  row_scalar(r, out, y, x, x1, z, ch);
}

template<typename T>
void rotate_plane(const rotation<T> &r, Kovo<T> &dest, int z, int ch, bool vectors, abort_poll &poll) {
  const T *const plane = r.src.data + (std::size_t)r.src.width * r.src.height * ((std::size_t)z + (std::size_t)r.src.depth * ch);
  T *const first = dest.data + dest.offset(0, 0, z, ch);
  for (unsigned int y0 = 0; y0 < dest.height; y0 += band_rows) {
    const unsigned int y1 = std::min(dest.height, y0 + band_rows);
    poll((std::uint64_t)(y1 - y0) * dest.width);
    for (unsigned int x0 = 0; x0 < dest.width; x0 += tile_columns) {
      const unsigned int x1 = std::min(dest.width, x0 + tile_columns);
      for (unsigned int y = y0; y < y1; ++y) {
        T *const out = first + (std::size_t)y * dest.width;
        if constexpr (std::is_same<T, float>::value)
          if (vectors) {
            row_avx2(r, plane, out, y, x0, x1, z, ch);
            continue;
          }
        row_scalar(r, out, y, x0, x1, z, ch);
      }
    }
  }
}

} // namespace

template<typename T>
void rotate_linear_zero(const Kovo<T> &src, Kovo<T> &dest, float s, float c, float scx, float scy, float dcx,
                        float dcy) {
  const rotation<T> r = { src, s, c, scx, scy, dcx, dcy, { src } };
  const std::uint64_t plane_size = (std::uint64_t)src.width * src.height;
  const bool vectors = kovo_detail::use_avx2() && src.width < (1U << 24) && src.height < (1U << 24) &&
                       plane_size + src.width + 1 < ((std::uint64_t)1 << 31);
  abort_poll poll;
  for (unsigned int ch = 0; ch < dest.spectrum; ++ch)
    for (unsigned int z = 0; z < dest.depth; ++z) rotate_plane(r, dest, (int)z, (int)ch, vectors, poll);
}

template void rotate_linear_zero(const Kovo<float> &, Kovo<float> &, float, float, float, float, float, float);
template void rotate_linear_zero(const Kovo<double> &, Kovo<double> &, float, float, float, float, float, float);

} // namespace geom
} // namespace kovo
} // namespace kovo_library
