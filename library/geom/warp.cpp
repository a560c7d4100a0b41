// Warping: an image resampled through a field of coordinates or
// displacements. Backward modes sample the source at the position each
// result value maps to; forward modes push each source value to its target,
// overwriting the nearest value or blending it into the neighbours.
#include <immintrin.h>

#include <cstdint>
#include <type_traits>

#include "library/core/list.h"
#include "library/core/simd.h"
#include "library/geom/sampling_rules.h"

namespace kovo_library {
namespace {

using namespace kovo::sampling;
using kovo::sample_axis;

// The field's channel rows at (y, z): w[k] points to channel k (k < D).
template<int D, typename T>
void field_rows(const Kovo<T> &field, unsigned int y, unsigned int z, const T *w[3]) {
  const std::size_t channel = (std::size_t)field.width * field.height * field.depth;
  w[0] = field.data + field.offset(0, y, z, 0);
  w[1] = D >= 2 ? w[0] + channel : w[0];
  w[2] = D >= 3 ? w[0] + 2 * channel : w[0];
}

// The values at[k] and at[k] + 1 of p for the eight lanes k, gathered as
// pairs (four 64-bit gathers of pairs cost less than eight 32-bit ones).
KOVO_AVX2 inline void pairs_at(const float *p, __m256i at, __m256 &first, __m256 &second) {
  const double *const base = (const double *)(const void *)p;
  const __m256d all = _mm256_castsi256_pd(_mm256_set1_epi64x(-1)), none = _mm256_setzero_pd();
  const __m256 lo = _mm256_castpd_ps(_mm256_mask_i32gather_pd(none, base, _mm256_castsi256_si128(at), all, 4)),
               hi = _mm256_castpd_ps(_mm256_mask_i32gather_pd(none, base, _mm256_extracti128_si256(at, 1), all, 4));
  // (c0 n0 c1 n1 | c2 n2 c3 n3) and (c4 n4 c5 n5 | c6 n6 c7 n7) into c0..c7 and n0..n7.
  first = _mm256_castpd_ps(
    _mm256_permute4x64_pd(_mm256_castps_pd(_mm256_shuffle_ps(lo, hi, _MM_SHUFFLE(2, 0, 2, 0))), _MM_SHUFFLE(3, 1, 2, 0)));
  second = _mm256_castpd_ps(
    _mm256_permute4x64_pd(_mm256_castps_pd(_mm256_shuffle_ps(lo, hi, _MM_SHUFFLE(3, 1, 3, 1))), _MM_SHUFFLE(3, 1, 2, 0)));
}

// The relative linear warp of a float plane with zero outside, row y of
// plane (z, c): eight values at a time where the four neighbours of all
// eight lie inside (gathered, combined in the sampler's order of
// operations), the others one at a time by the sampler. The plane holds
// fewer than 2^31 values and its sides are below 2^24.
template<typename Rule>
KOVO_AVX2 void relative_linear_row_avx2(const Kovo<float> &src, const float *const w[3], float *out, unsigned int y,
                                        unsigned int z, unsigned int c, const Rule &rule) {
  const int W = (int)src.width, H = (int)src.height;
  const float *const plane = src.data + src.offset(0, 0, z, c);
  const __m256 zero = _mm256_setzero_ps(), w1 = _mm256_set1_ps((float)(W - 1)), h1 = _mm256_set1_ps((float)(H - 1)),
               vy = _mm256_set1_ps((float)y);
  const __m256i iota = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), vW = _mm256_set1_epi32(W);
  unsigned int x = 0;
  for (; x + 8 <= src.width; x += 8) {
    const __m256 X = _mm256_sub_ps(_mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32((int)x), iota)),
                                   _mm256_loadu_ps(w[0] + x)),
                 Y = _mm256_sub_ps(vy, _mm256_loadu_ps(w[1] + x));
    const __m256 inside = _mm256_and_ps(_mm256_and_ps(_mm256_cmp_ps(X, zero, _CMP_GE_OQ), _mm256_cmp_ps(X, w1, _CMP_LT_OQ)),
                                        _mm256_and_ps(_mm256_cmp_ps(Y, zero, _CMP_GE_OQ), _mm256_cmp_ps(Y, h1, _CMP_LT_OQ)));
    if (_mm256_movemask_ps(inside) == 0xff) {
      const __m256i ix = _mm256_cvttps_epi32(X), iy = _mm256_cvttps_epi32(Y);
      const __m256 dx = _mm256_sub_ps(X, _mm256_cvtepi32_ps(ix)), dy = _mm256_sub_ps(Y, _mm256_cvtepi32_ps(iy));
      const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(iy, vW), ix);
      __m256 Icc, Inc, Icn, Inn;
      pairs_at(plane, at, Icc, Inc);
      pairs_at(plane + W, at, Icn, Inn);
      // Icc + dy (Icn - Icc) + dx ((Inc - Icc) + dy (Icc + Inn - Icn - Inc)), in this order.
      const __m256 cross = _mm256_sub_ps(_mm256_sub_ps(_mm256_add_ps(Icc, Inn), Icn), Inc);
      const __m256 along_x = _mm256_add_ps(_mm256_sub_ps(Inc, Icc), _mm256_mul_ps(dy, cross));
      _mm256_storeu_ps(out + x, _mm256_add_ps(_mm256_add_ps(Icc, _mm256_mul_ps(dy, _mm256_sub_ps(Icn, Icc))),
                                              _mm256_mul_ps(dx, along_x)));
      continue;
    }
    for (unsigned int k = x; k < x + 8; ++k)
      out[k] = rule((float)k - w[0][k], (float)y - w[1][k], 0.f, (int)y, (int)z, (int)c);
  }
  for (; x < src.width; ++x) out[x] = rule((float)x - w[0][x], (float)y - w[1][x], 0.f, (int)y, (int)z, (int)c);
}

// Whether the relative two-axis warp of `src` by linear interpolation with
// zero outside can go eight values at a time.
template<typename T> bool has_vector_warp(const Kovo<T> &src) {
  return std::is_same<T, float>::value && kovo_detail::use_avx2() && src.width < (1U << 24) &&
         src.height < (1U << 24) && (std::uint64_t)src.width * src.height + src.width + 1 < ((std::uint64_t)1 << 31);
}

// Backward modes: every result value sampled at the absolute position the
// field holds, or at its own position minus the displacement.
template<int D, bool RELATIVE, typename T, typename Rule>
void warp_backward(const Kovo<T> &field, Kovo<T> &res, const Rule &rule) {
  constexpr bool is_vector_rule = std::is_same<Rule, real_rule<float, 1, 0, 2>>::value && D == 2 && RELATIVE;
  const bool vectors = is_vector_rule && has_vector_warp(rule.src);
  for (unsigned int c = 0; c < res.spectrum; ++c)
    for (unsigned int z = 0; z < res.depth; ++z)
      for (unsigned int y = 0; y < res.height; ++y) {
        const T *w[3];
        field_rows<D>(field, y, z, w);
        T *const out = res.data + res.offset(0, y, z, c);
        if constexpr (is_vector_rule)
          if (vectors) {
            relative_linear_row_avx2(rule.src, w, out, y, z, c, rule);
            continue;
          }
        const int sy = RELATIVE ? (int)y : 0, sz = RELATIVE ? (int)z : 0;
        for (unsigned int x = 0; x < res.width; ++x) {
          if constexpr (Rule::is_nearest) {
            // The displacement is rounded before it is subtracted.
            const i64 ix = RELATIVE ? (i64)x - round_index(w[0][x]) : round_index(w[0][x]),
                      iy = D < 2 ? 0 : RELATIVE ? (i64)y - round_index(w[1][x]) : round_index(w[1][x]),
                      iz = D < 3 ? 0 : RELATIVE ? (i64)z - round_index(w[2][x]) : round_index(w[2][x]);
            out[x] = (T)rule(ix, iy, iz, sy, sz, (int)c);
          } else {
            const float fx = RELATIVE ? (float)x - (float)w[0][x] : (float)w[0][x],
                        fy = D < 2 ? 0.f : RELATIVE ? (float)y - (float)w[1][x] : (float)w[1][x],
                        fz = D < 3 ? 0.f : RELATIVE ? (float)z - (float)w[2][x] : (float)w[2][x];
            out[x] = (T)rule(fx, fy, fz, sy, sz, (int)c);
          }
        }
      }
}

// Forward modes, nearest: each source value overwrites the value at its
// rounded target; targets outside the result are dropped.
template<int D, bool RELATIVE, typename T>
void warp_forward_nearest(const Kovo<T> &src, const Kovo<T> &field, Kovo<T> &res) {
  const i64 W = res.width, H = res.height, Dp = res.depth;
  for (unsigned int c = 0; c < src.spectrum; ++c)
    for (unsigned int z = 0; z < src.depth; ++z)
      for (unsigned int y = 0; y < src.height; ++y) {
        const T *w[3];
        field_rows<D>(field, y, z, w);
        const T *const in = src.data + src.offset(0, y, z, c);
        for (unsigned int x = 0; x < src.width; ++x) {
          const i64 tx = RELATIVE ? (i64)x + round_index(w[0][x]) : round_index(w[0][x]),
                    ty = D < 2 ? (i64)y : RELATIVE ? (i64)y + round_index(w[1][x]) : round_index(w[1][x]),
                    tz = D < 3 ? (i64)z : RELATIVE ? (i64)z + round_index(w[2][x]) : round_index(w[2][x]);
          if (tx >= 0 && tx < W && ty >= 0 && ty < H && tz >= 0 && tz < Dp)
            res.data[(std::size_t)(tx + W * (ty + H * (tz + Dp * (i64)c)))] = in[x];
        }
      }
}

// Forward modes, linear: each source value blended into the neighbours of
// its real target with their linear weights (no normalisation).
template<int D, bool RELATIVE, typename T>
void warp_forward_linear(const Kovo<T> &src, const Kovo<T> &field, Kovo<T> &res) {
  typedef typename Kovo<T>::sample_type S;
  const int W = (int)res.width;
  for (unsigned int c = 0; c < src.spectrum; ++c)
    for (unsigned int z = 0; z < src.depth; ++z)
      for (unsigned int y = 0; y < src.height; ++y) {
        const T *w[3];
        field_rows<D>(field, y, z, w);
        const T *const in = src.data + src.offset(0, y, z, c);
        T *const row = res.data + res.offset(0, y, z, c);
        for (unsigned int x = 0; x < src.width; ++x) {
          const float fx = RELATIVE ? (float)x + (float)w[0][x] : (float)w[0][x];
          if constexpr (D == 1) {
            const sample_axis a = sample_axis::dirichlet(fx);
            const S v = (S)in[x], d = (S)a.d;
            if (a.i >= 0 && a.i < W) row[a.i] = (T)((1 - d) * v + d * (S)row[a.i]);
            if (a.next >= 0 && a.next < W) row[a.next] = (T)(d * v + (1 - d) * (S)row[a.next]);
          } else {
            const float fy = RELATIVE ? (float)y + (float)w[1][x] : (float)w[1][x];
            if constexpr (D == 2) res.set_linear_atXY(in[x], fx, fy, (int)z, (int)c);
            else {
              const float fz = RELATIVE ? (float)z + (float)w[2][x] : (float)w[2][x];
              res.set_linear_atXYZ(in[x], fx, fy, fz, (int)c);
            }
          }
        }
      }
}

template<int D, typename T>
void warp_dimension(const Kovo<T> &src, const Kovo<T> &field, Kovo<T> &res, unsigned int mode,
                    unsigned int interpolation, unsigned int boundary) {
  if (mode >= 2) {
    const bool relative = mode != 2;
    if (interpolation == 0) {
      if (relative) warp_forward_nearest<D, true>(src, field, res);
      else warp_forward_nearest<D, false>(src, field, res);
    } else if (relative) warp_forward_linear<D, true>(src, field, res);
    else warp_forward_linear<D, false>(src, field, res);
    return;
  }
  with_sampling_rule<T, D>(src, interpolation, boundary, [&](const auto &rule) {
    if (mode == 1) warp_backward<D, true>(field, res, rule);
    else warp_backward<D, false>(field, res, rule);
  });
}

} // namespace

template<typename T>
Kovo<T> Kovo<T>::get_warp(const Kovo<T> &warping_field, unsigned int mode, unsigned int interpolation,
                          kovo::boundary boundary_rule) const {
  const unsigned int boundary_conditions = kovo::boundary_code(boundary_rule);
  const Kovo<T> &field = warping_field;
  if (is_empty() || !field.data) return Kovo<T>(*this);
  if (mode && (field.width != width || field.height != height || field.depth != depth))
    kovo::throw_image<KovoArgumentException>(
      *this, "warp(): Instance and specified relative warping field (%u,%u,%u,%u,%p) have different XYZ dimensions.",
      field.width, field.height, field.depth, field.spectrum, (const void *)field.data);
  Kovo<T> res(field.width, field.height, field.depth, spectrum);
  if (mode >= 2) res.fill((T)0);
  const unsigned int m = mode > 3 ? 3 : mode;
  if (field.spectrum == 1) warp_dimension<1>(*this, field, res, m, interpolation, boundary_conditions);
  else if (field.spectrum == 2) warp_dimension<2>(*this, field, res, m, interpolation, boundary_conditions);
  else warp_dimension<3>(*this, field, res, m, interpolation, boundary_conditions);
  return res;
}

#define KOVO_INSTANTIATE_WARP(T) \
  template Kovo<T> Kovo<T>::get_warp(const Kovo<T> &, unsigned int, unsigned int, kovo::boundary) const;
KOVO_INSTANTIATE_WARP(float)
KOVO_INSTANTIATE_WARP(double)
#undef KOVO_INSTANTIATE_WARP

} // namespace kovo_library
