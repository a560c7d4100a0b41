// The plane rotation by linear or cubic interpolation with zero outside,
// tile by tile: bands of result rows cut into short row pieces, so that the
// source rows a tile reads stay in cache; eight result values at a time
// with AVX2 (gathering the four or sixteen neighbours), one at a time
// otherwise.
#include "library/geom/rotate_tiled.h"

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

// The geometry of one call: the mapping and the source plane, for linear
// (I = 1) or cubic (I = 2) interpolation.
template<typename T, int I>
struct rotation {
  const Kovo<T> &src;
  float s, c, scx, scy, dcx, dcy;
  kovo::sampling::real_rule<T, I, 0, 2> rule;

  // One value by the sampler: wholly outside the reach of its neighbours
  // is zero, else the rule (whose own inner path takes the values with all
  // neighbours inside).
  T value(float X, float Y, int z, int ch) const {
    if (I == 1 && (X <= -1 || X >= (float)src.width || Y <= -1 || Y >= (float)src.height)) return (T)0;
    return (T)rule(X, Y, 0.f, 0, z, ch);
  }
};

// Result values x0..x1-1 of row y, one at a time.
template<typename T, int I>
inline void row_scalar(const rotation<T, I> &r, T *out, unsigned int y, unsigned int x0, unsigned int x1, int z, int ch) {
  const float yc = (float)y - r.dcy, X0 = r.scx + yc * r.s, Y0 = r.scy + yc * r.c;
  for (unsigned int x = x0; x < x1; ++x) {
    const float xc = (float)x - r.dcx, X = X0 + xc * r.c, Y = Y0 - xc * r.s;
    out[x] = r.value(X, Y, z, ch);
  }
}

// The same, eight values at a time (single precision, a plane of fewer
// than 2^31 values whose sides are below 2^24).
KOVO_AVX2 void row_avx2(const rotation<float, 1> &r, const float *plane, float *out, unsigned int y, unsigned int x0,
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

// Catmull-Rom through Ip, Ic, In, Ia at the fractions t, in the scalar
// sampler's order of operations.
KOVO_AVX2 inline __m256 catmull_rom8(__m256 Ip, __m256 Ic, __m256 In, __m256 Ia, __m256 t) {
  const __m256 two = _mm256_set1_ps(2.0f), three = _mm256_set1_ps(3.0f), four = _mm256_set1_ps(4.0f),
               five = _mm256_set1_ps(5.0f), half = _mm256_set1_ps(0.5f);
  const __m256 cubic = _mm256_sub_ps(_mm256_add_ps(_mm256_mul_ps(three, _mm256_sub_ps(Ic, In)), Ia), Ip);
  const __m256 square = _mm256_sub_ps(
    _mm256_add_ps(_mm256_sub_ps(_mm256_mul_ps(two, Ip), _mm256_mul_ps(five, Ic)), _mm256_mul_ps(four, In)), Ia);
  const __m256 slope = _mm256_add_ps(_mm256_sub_ps(In, Ip), _mm256_mul_ps(t, _mm256_add_ps(square, _mm256_mul_ps(t, cubic))));
  return _mm256_add_ps(Ic, _mm256_mul_ps(_mm256_mul_ps(half, t), slope));
}

// Cubic values x0..x1-1 of row y, eight at a time where the 4 x 4 cells of
// all eight lie inside (single precision, a plane of fewer than 2^31
// values whose sides are below 2^24).
KOVO_AVX2 void row_avx2(const rotation<float, 2> &r, const float *plane, float *out, unsigned int y, unsigned int x0,
                        unsigned int x1, int z, int ch) {
  const int W = (int)r.src.width, H = (int)r.src.height;
  const float yc = (float)y - r.dcy, X0 = r.scx + yc * r.s, Y0 = r.scy + yc * r.c;
  const __m256 vX0 = _mm256_set1_ps(X0), vY0 = _mm256_set1_ps(Y0), vc = _mm256_set1_ps(r.c),
               vs = _mm256_set1_ps(r.s), vdcx = _mm256_set1_ps(r.dcx), one = _mm256_set1_ps(1.0f),
               w2 = _mm256_set1_ps((float)(W - 2)), h2 = _mm256_set1_ps((float)(H - 2)),
               far_left = _mm256_set1_ps(-3.0f), far_right = _mm256_set1_ps((float)W + 2),
               far_bottom = _mm256_set1_ps((float)H + 2);
  const __m256i iota = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), vW = _mm256_set1_epi32(W),
                corner = _mm256_set1_epi32(-W - 1);
  unsigned int x = x0;
  for (; x + 8 <= x1; x += 8) {
    const __m256 xc = _mm256_sub_ps(_mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32((int)x), iota)), vdcx);
    const __m256 X = _mm256_add_ps(vX0, _mm256_mul_ps(xc, vc)), Y = _mm256_sub_ps(vY0, _mm256_mul_ps(xc, vs));
    const __m256 inside = _mm256_and_ps(_mm256_and_ps(_mm256_cmp_ps(X, one, _CMP_GE_OQ), _mm256_cmp_ps(X, w2, _CMP_LT_OQ)),
                                        _mm256_and_ps(_mm256_cmp_ps(Y, one, _CMP_GE_OQ), _mm256_cmp_ps(Y, h2, _CMP_LT_OQ)));
    if (_mm256_movemask_ps(inside) == 0xff) {
      const __m256i ix = _mm256_cvttps_epi32(X), iy = _mm256_cvttps_epi32(Y);
      const __m256 dx = _mm256_sub_ps(X, _mm256_cvtepi32_ps(ix)), dy = _mm256_sub_ps(Y, _mm256_cvtepi32_ps(iy));
      const __m256i at = _mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi32(iy, vW), ix), corner);
      __m256 rows[4];
      const float *p = plane;
      for (int k = 0; k < 4; ++k, p += W)
        rows[k] = catmull_rom8(_mm256_i32gather_ps(p, at, 4), _mm256_i32gather_ps(p + 1, at, 4),
                               _mm256_i32gather_ps(p + 2, at, 4), _mm256_i32gather_ps(p + 3, at, 4), dx);
      _mm256_storeu_ps(out + x, catmull_rom8(rows[0], rows[1], rows[2], rows[3], dy));
      continue;
    }
    // Every neighbour of every lane outside: the sampler's value is 0.
    const __m256 outside = _mm256_or_ps(_mm256_or_ps(_mm256_cmp_ps(X, far_left, _CMP_LE_OQ), _mm256_cmp_ps(X, far_right, _CMP_GE_OQ)),
                                        _mm256_or_ps(_mm256_cmp_ps(Y, far_left, _CMP_LE_OQ), _mm256_cmp_ps(Y, far_bottom, _CMP_GE_OQ)));
    if (_mm256_movemask_ps(outside) == 0xff) {
      _mm256_storeu_ps(out + x, _mm256_setzero_ps());
      continue;
    }
    row_scalar(r, out, y, x, x + 8, z, ch);
  }
  row_scalar(r, out, y, x, x1, z, ch);
}

template<typename T, int I>
void rotate_plane(const rotation<T, I> &r, Kovo<T> &dest, int z, int ch, bool vectors, abort_poll &poll) {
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

template<typename T, int I>
void rotate_planes(const Kovo<T> &src, Kovo<T> &dest, float s, float c, float scx, float scy, float dcx, float dcy) {
  const rotation<T, I> r = { src, s, c, scx, scy, dcx, dcy, { src } };
  const std::uint64_t plane_size = (std::uint64_t)src.width * src.height;
  // The gathers' indices reach 2 rows and 3 values past a cell (cubic) or
  // one row and one value (linear).
  const bool vectors = kovo_detail::use_avx2() && src.width < (1U << 24) && src.height < (1U << 24) &&
                       plane_size + 2 * (std::uint64_t)src.width + 3 < ((std::uint64_t)1 << 31);
  abort_poll poll;
  for (unsigned int ch = 0; ch < dest.spectrum; ++ch)
    for (unsigned int z = 0; z < dest.depth; ++z) rotate_plane(r, dest, (int)z, (int)ch, vectors, poll);
}

} // namespace

template<typename T>
void rotate_tiled_zero(const Kovo<T> &src, Kovo<T> &dest, unsigned int interpolation, float s, float c, float scx,
                       float scy, float dcx, float dcy) {
  if (interpolation == 2) rotate_planes<T, 2>(src, dest, s, c, scx, scy, dcx, dcy);
  else rotate_planes<T, 1>(src, dest, s, c, scx, scy, dcx, dcy);
}

template void rotate_tiled_zero(const Kovo<float> &, Kovo<float> &, unsigned int, float, float, float, float, float,
                                float);
template void rotate_tiled_zero(const Kovo<double> &, Kovo<double> &, unsigned int, float, float, float, float, float,
                                float);

} // namespace geom
} // namespace kovo
} // namespace kovo_library
