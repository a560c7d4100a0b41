// Rotation: in the plane around a centre or into the bounding box (exact
// permutations for quarter turns), and about a 3D axis around a centre or
// into the bounding box of the turned volume. Every result value is mapped
// back into the source and sampled there by one interpolation and boundary
// rule.
#include <atomic>
#include <cmath>
#include <cstdint>

#include "library/core/list.h"
#include "library/core/abort.h"
#include "library/geom/rotate_tiled.h"
#include "library/geom/sampling_rules.h"

namespace kovo_library {
namespace {

using namespace kovo::sampling;

const double degrees_to_radians = 0.017453292519943295;

// The right-hand rotation by phi degrees about an axis (the zero axis
// standing for z), computed in double precision and stored in single.
Kovo<float> rotation_matrix(float ax, float ay, float az, float phi) {
  double x = ax, y = ay, z = az;
  // A float's square fits in a double without overflowing or vanishing, so for finite components n
  // is 0 only when all three are 0, and the divisions below are well defined.
  const double n = std::sqrt(x * x + y * y + z * z);
  if (n > 0) {
    x /= n;
    y /= n;
    z /= n;
  } else {
    x = y = 0;
    z = 1;
  }
  const double S = std::sin(phi * degrees_to_radians), C = std::cos(phi * degrees_to_radians), D = 1 - C;
  // The axis-angle (Rodrigues) formula, stored row by row for use on column vectors. For the axis
  // z and phi = 90, S = 1, C = 0 and D = 1 up to rounding, giving rows (0, -1, 0), (1, 0, 0), (0,
  // 0, 1), which take (1, 0, 0) to (0, 1, 0).
  return Kovo<float>(3, 3, 1, 1,
                     x * x * D + C, x * y * D - z * S, x * z * D + y * S,
                     x * y * D + z * S, y * y * D + C, y * z * D - x * S,
                     x * z * D - y * S, y * z * D + x * S, z * z * D + C);
}

// A result size computed in single precision, as an image size (a size
// that is not a number counts as 0).
template<typename T>
unsigned int result_size(const Kovo<T> &src, float v) {
  // The negated test also catches NaN, which fails every comparison; a plain v < 0 would let it
  // through to the cast. Negative values give 0 as well.
  if (!(v >= 0)) return 0;
  // 2^32 is exact in single precision and the float just below it is 4294967040, so whatever
  // passes converts to a 32-bit unsigned int without overflow.
  if (!(v < 4294967296.0f))
    kovo::throw_image<KovoArgumentException>(src, "rotate(): Rotated image of extent %g is too large.", (double)v);
  return (unsigned int)v;
}

// Quarter turns q = 1, 2, 3 clockwise: exact permutations of the values.
template<typename T>
Kovo<T> quarter_turn(const Kovo<T> &src, int q) {
  const unsigned int w = src.width, h = src.height;
  // Odd quarter turns swap width and height, which keeps the source indices computed below inside
  // the plane.
  Kovo<T> res(q == 2 ? w : h, q == 2 ? h : w, src.depth, src.spectrum);
  for (unsigned int c = 0; c < src.spectrum; ++c)
    for (unsigned int z = 0; z < src.depth; ++z) {
      const T *const plane = src.data + src.offset(0, 0, z, c);
      T *out = res.data + res.offset(0, 0, z, c);
      // The result is written in storage order while the source position is computed. With a 3 x 2
      // source and q = 1 the result is 2 x 3: its (0, 0) reads source (0, 1), the bottom left, and
      // its (1, 0) reads source (0, 0), so the top left value moves to the top right.
      for (unsigned int y = 0; y < res.height; ++y)
        for (unsigned int x = 0; x < res.width; ++x, ++out)
          *out = q == 1 ? plane[(std::size_t)(h - 1 - x) * w + y]
               : q == 2 ? plane[(std::size_t)(h - 1 - y) * w + (w - 1 - x)]
                        : plane[(std::size_t)x * w + (w - 1 - y)];
    }
  return res;
}

} // namespace

// Fills dest by inverse mapping: the offset of a result pixel from (dcx, dcy) is turned back by
// the angle and added to (scx, scy), so the second centre lands on the first. At 90 degrees the
// result offset (1, 0) reads the source offset (0, -1), a clockwise turn on screen, the same sense
// as quarter_turn. Channels and slices are not mixed.
template<typename T>
void Kovo<T>::rotate_kernel_2d(Kovo<T> &dest, float angle, unsigned int interpolation,
                               kovo::boundary boundary_rule, float scx, float scy, float dcx,
                               float dcy) const {
  const unsigned int boundary_conditions = kovo::boundary_code(boundary_rule);
  const float theta = (float)(angle * degrees_to_radians), s = std::sin(theta), c = std::cos(theta);
  // These combinations are filled entirely by the tiled kernel, which receives the sine and cosine
  // already in single precision; the others take the general loop below.
  if ((interpolation == 1 || interpolation == 2) && (boundary_conditions == 0 || boundary_conditions > 3)) {
    kovo::geom::rotate_tiled_zero(*this, dest, interpolation, s, c, scx, scy, dcx, dcy);
    return;
  }
  kovo::abort_poll poll;
  with_sampling_rule<T, 2>(*this, interpolation, boundary_conditions, [&](const auto &rule) {
    // The rule's type tells at compile time whether it takes rounded integer indices or fractional
    // coordinates, so the choice costs nothing per pixel.
    typedef typename std::decay<decltype(rule)>::type Rule;
    T *out = dest.data;
    for (unsigned int ch = 0; ch < dest.spectrum; ++ch)
      for (unsigned int z = 0; z < dest.depth; ++z)
        for (unsigned int y = 0; y < dest.height; ++y) {
          poll(dest.width);
          const float yc = (float)y - dcy, X0 = scx + yc * s, Y0 = scy + yc * c;
          for (unsigned int x = 0; x < dest.width; ++x, ++out) {
            // Each position is computed from x itself instead of adding a step to the previous
            // one, so rounding errors do not build up along a row.
            const float xc = (float)x - dcx, X = X0 + xc * c, Y = Y0 - xc * s;
            if constexpr (Rule::is_nearest) *out = (T)rule(round_index(X), round_index(Y), 0, 0, (int)z, (int)ch);
            else *out = (T)rule(X, Y, 0.f, 0, (int)z, (int)ch);
          }
        }
  });
}

// The matrix must take result offsets to source offsets, that is, be the inverse of the wanted
// rotation; both callers prepare it that way. It is read as nine values, row by row.
template<typename T>
void Kovo<T>::rotate_kernel_3d(Kovo<T> &dest, const Kovo<T> &matrix, unsigned int interpolation,
                               kovo::boundary boundary_rule, float scx, float scy, float scz, float dcx,
                               float dcy, float dcz) const {
  const unsigned int boundary_conditions = kovo::boundary_code(boundary_rule);
  typedef sample_type P;
  const T *const m = matrix.data;
  const P m00 = (P)m[0], m01 = (P)m[1], m02 = (P)m[2], m10 = (P)m[3], m11 = (P)m[4], m12 = (P)m[5],
          m20 = (P)m[6], m21 = (P)m[7], m22 = (P)m[8];
  kovo::abort_poll poll;
  with_sampling_rule<T, 3>(*this, interpolation, boundary_conditions, [&](const auto &rule) {
    typedef typename std::decay<decltype(rule)>::type Rule;
    T *out = dest.data;
    for (unsigned int ch = 0; ch < dest.spectrum; ++ch)
      for (unsigned int z = 0; z < dest.depth; ++z) {
        const P zc = (P)((float)z - dcz);
        for (unsigned int y = 0; y < dest.height; ++y) {
          poll(dest.width);
          // The parts that depend only on y and z, with the source centre added, are computed once
          // per row; the inner loop adds just the first matrix column times xc.
          const P yc = (P)((float)y - dcy), X0 = m01 * yc + m02 * zc + (P)scx, Y0 = m11 * yc + m12 * zc + (P)scy,
                  Z0 = m21 * yc + m22 * zc + (P)scz;
          for (unsigned int x = 0; x < dest.width; ++x, ++out) {
            const P xc = (P)((float)x - dcx), X = X0 + m00 * xc, Y = Y0 + m10 * xc, Z = Z0 + m20 * xc;
            // The nearest rule rounds the coordinates in the precision they were computed in,
            // while the other rules receive them narrowed to float.
            if constexpr (Rule::is_nearest)
              *out = (T)rule(round_index(X), round_index(Y), round_index(Z), 0, 0, (int)ch);
            else *out = (T)rule((float)X, (float)Y, (float)Z, 0, 0, (int)ch);
          }
        }
      }
  });
}

// Passing the same centre for source and result keeps (cx, cy) fixed. The size does not change, so
// whatever turns out of the frame is lost.
template<typename T>
Kovo<T> Kovo<T>::get_rotate(float angle, float cx, float cy, unsigned int interpolation,
                            kovo::boundary boundary_conditions) const {
  if (is_empty()) return Kovo<T>(*this);
  Kovo<T> res(width, height, depth, spectrum);
  rotate_kernel_2d(res, angle, interpolation, boundary_conditions, cx, cy, cx, cy);
  return res;
}

template<typename T>
Kovo<T> Kovo<T>::get_rotate(float angle, unsigned int interpolation, kovo::boundary boundary_conditions) const {
  if (is_empty()) return Kovo<T>(*this);
  // Brings the angle into one turn: 450 becomes 90 and -90 becomes 270. Infinite and NaN angles
  // count as 0.
  const float a = std::isfinite(angle) ? (float)(angle - 360 * std::floor(angle * 0.002777777777777778)) : 0.f;
  // Multiples of 90 degrees skip sampling, except under the neumann boundary, which goes through
  // the kernel at any angle.
  if (boundary_conditions != kovo::boundary::neumann && (float)(a - 90 * std::floor(a * 0.011111111111111112)) == 0) {
    const int q = (int)(a / 90);
    // q is 4 when a tiny negative angle such as -1e-9 has 360 added and rounds to exactly 360 in
    // single precision.
    if (q == 0 || q == 4) return Kovo<T>(*this);
    return quarter_turn(*this, q);
  }
  const float theta = (float)(a * degrees_to_radians), s = std::sin(theta), c = std::cos(theta);
  const float w1 = (float)width - 1, h1 = (float)height - 1;
  // Sizes are measured between the centres of the outer pixels, rounded, plus one. A 101 x 101
  // image at 45 degrees spans 70.71 + 70.71 = 141.42, and floor(142.92) gives 142. A one-pixel
  // image still gives 1.
  const unsigned int W = result_size(*this, std::floor(std::fabs(c * w1) + std::fabs(s * h1) + 1.5f)),
                     H = result_size(*this, std::floor(std::fabs(s * w1) + std::fabs(c * h1) + 1.5f));
  Kovo<T> res(W, H, depth, spectrum);
  rotate_kernel_2d(res, a, interpolation, boundary_conditions, w1 / 2, h1 / 2, ((float)W - 1) / 2,
                   ((float)H - 1) / 2);
  return res;
}

template<typename T>
Kovo<T> Kovo<T>::get_rotate(float ax, float ay, float az, float angle, float cx, float cy, float cz,
                            unsigned int interpolation, kovo::boundary boundary_conditions) const {
  if (is_empty()) return Kovo<T>(*this);
  // Turning by -angle gives the inverse rotation that the kernel expects.
  const Kovo<T> matrix(rotation_matrix(ax, ay, az, -angle));
  Kovo<T> res(width, height, depth, spectrum);
  rotate_kernel_3d(res, matrix, interpolation, boundary_conditions, cx, cy, cz, cx, cy, cz);
  return res;
}

template<typename T>
Kovo<T> Kovo<T>::get_rotate(float ax, float ay, float az, float angle, unsigned int interpolation,
                            kovo::boundary boundary_conditions) const {
  if (is_empty()) return Kovo<T>(*this);
  Kovo<float> R = rotation_matrix(ax, ay, az, angle);
  const float W1 = (float)width - 1, H1 = (float)height - 1, D1 = (float)depth - 1;
  // One column per corner of the volume, with rows x, y and z, so a single matrix product turns
  // all eight.
  const Kovo<T> box(8, 3, 1, 1,
                    0, W1, W1, 0, 0, W1, W1, 0,
                    0, 0, H1, H1, 0, 0, H1, H1,
                    0, 0, 0, 0, D1, D1, D1, D1);
  const Kovo<T> corners = Kovo<T>(R) * box;
  unsigned int extent[3];
  for (unsigned int k = 0; k < 3; ++k) {
    T lowest = 0;
    const T highest = corners.get_shared_row(k).max_min(lowest);
    // The rounded distance between the outer voxel centres, one less than the result size. An 11 x
    // 1 x 1 volume turned 45 degrees about z spans 7.07 in x, so the extent is 7 and the width 8.
    extent[k] = result_size(*this, std::floor(((float)highest + 0.5f) - (float)lowest));
  }
  // A rotation's transpose is its inverse. This has to come after the corners are computed, since
  // they need the forward rotation.
  R.transpose();
  Kovo<T> res(extent[0] + 1, extent[1] + 1, extent[2] + 1, spectrum);
  rotate_kernel_3d(res, Kovo<T>(R), interpolation, boundary_conditions, W1 / 2, H1 / 2, D1 / 2,
                   (float)extent[0] / 2, (float)extent[1] / 2, (float)extent[2] / 2);
  return res;
}

#define KOVO_INSTANTIATE_ROTATE(T) \
  template void Kovo<T>::rotate_kernel_2d(Kovo<T> &, float, unsigned int, kovo::boundary, float, float, float, \
                                          float) const; \
  template void Kovo<T>::rotate_kernel_3d(Kovo<T> &, const Kovo<T> &, unsigned int, kovo::boundary, float, float, \
                                          float, float, float, float) const; \
  template Kovo<T> Kovo<T>::get_rotate(float, float, float, unsigned int, kovo::boundary) const; \
  template Kovo<T> Kovo<T>::get_rotate(float, unsigned int, kovo::boundary) const; \
  template Kovo<T> Kovo<T>::get_rotate(float, float, float, float, float, float, float, unsigned int, \
                                       kovo::boundary) const; \
  template Kovo<T> Kovo<T>::get_rotate(float, float, float, float, unsigned int, kovo::boundary) const;
// The 3D rotations hold their matrix and box corners in the pixel type, and an integer type would
// cut the sines and cosines down to whole numbers.
KOVO_INSTANTIATE_ROTATE(float)
KOVO_INSTANTIATE_ROTATE(double)
#undef KOVO_INSTANTIATE_ROTATE

} // namespace kovo_library
