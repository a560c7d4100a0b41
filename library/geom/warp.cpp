// Warping: an image resampled through a field of coordinates or
// displacements. Backward modes sample the source at the position each
// result value maps to; forward modes push each source value to its target,
// overwriting the nearest value or blending it into the neighbours.
#include <cstdint>

#include "library/core/list.h"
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

// Backward modes: every result value sampled at the absolute position the
// field holds, or at its own position minus the displacement.
template<int D, bool RELATIVE, typename T, typename Rule>
void warp_backward(const Kovo<T> &field, Kovo<T> &res, const Rule &rule) {
  for (unsigned int c = 0; c < res.spectrum; ++c)
    for (unsigned int z = 0; z < res.depth; ++z)
      for (unsigned int y = 0; y < res.height; ++y) {
        const T *w[3];
        field_rows<D>(field, y, z, w);
        T *const out = res.data + res.offset(0, y, z, c);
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
