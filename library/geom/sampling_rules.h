// Reading an image at a mapped position by one interpolation (nearest,
// linear, cubic) under one boundary rule (0 dirichlet, 1 neumann, 2
// periodic, 3 mirror), along the one, two or three axes that the mapping
// supplies. Warping and rotation pick the rule once per call with
// with_sampling_rule() and run their loop nest with it, so that no value
// pays for a dispatch.
#ifndef KOVO_GEOM_SAMPLING_RULES_H
#define KOVO_GEOM_SAMPLING_RULES_H

#include <cmath>
#include <cstdint>
#include <type_traits>

#include "library/core/list.h"
#include "library/geom/boundary_index.h"
#include "library/geom/sample_axis.h"

namespace kovo_library {
namespace kovo {
namespace sampling {

typedef std::int64_t i64;

// A whole real number as an index: NaN far below any image, values beyond
// +-2^60 clamped there, so that boundary rules and inside tests stay exact.
template<typename F> inline i64 whole_index(F r) {
  const F limit = (F)1152921504606846976.0;  // 2^60
  if (!(r == r)) return -((i64)1 << 61);
  if (r <= -limit) return -((i64)1 << 60);
  if (r >= limit) return (i64)1 << 60;
  return (i64)r;
}

// floor(v + 0.5), in the precision of v, as an index.
template<typename F> inline i64 round_index(F v) { return whole_index((F)std::floor(v + (F)0.5)); }

// Reflection of a real coordinate on an axis of n values (period 2n): the
// remainder by 2n in double precision, rounded to single precision, folded
// back beyond n. A coordinate that is not finite gives 0.
inline float reflect(float f, int n) {
  const double v = f, p = 2.0 * n;
  if (!std::isfinite(v)) return 0;
  const float m = (float)(v - p * std::floor(v / p));
  return m < (float)n ? m : (float)(2 * (i64)n - 1) - m;
}

// Index along an axis of n values by a boundary rule: false when it lies
// outside under dirichlet.
template<int B> inline bool axis_index(i64 &i, i64 n) {
  if (B == 0) return i >= 0 && i < n;
  i = boundary_index(i, n, (unsigned int)B);
  return true;
}

// Catmull-Rom through Ip, Ic, In, Ia at the fraction t (Ic at 0, In at 1).
template<typename S> inline S catmull_rom(S Ip, S Ic, S In, S Ia, float t) {
  return Ic + 0.5f * t * ((In - Ip) + t * ((2 * Ip - 5 * Ic + 4 * In - Ia) + t * (3 * (Ic - In) + Ia - Ip)));
}

// Bilinear combination of the corners a (x0, y0), b (x1, y0), e (x0, y1)
// and g (x1, y1).
template<typename S> inline S bilinear(S a, S b, S e, S g, float dx, float dy) {
  return a + dy * (e - a) + dx * ((b - a) + dy * (a + g - b - e));
}

// Nearest neighbour: the rounded indices (ix, iy, iz) along the D supplied
// axes, the integer y and z of the axes not supplied, and the channel.
template<typename T, int B, int D> struct nearest_rule {
  static constexpr bool is_nearest = true;
  typedef typename Kovo<T>::sample_type S;
  const Kovo<T> &src;
  S operator()(i64 ix, i64 iy, i64 iz, int y, int z, int c) const {
    const i64 W = src.width, H = src.height, Dp = src.depth;
    i64 yy = y, zz = z;
    if (!axis_index<B>(ix, W)) return 0;
    if (D >= 2) {
      if (!axis_index<B>(iy, H)) return 0;
      yy = iy;
    }
    if (D >= 3) {
      if (!axis_index<B>(iz, Dp)) return 0;
      zz = iz;
    }
    return (S)src.data[(std::size_t)(ix + W * (yy + H * (zz + Dp * (i64)c)))];
  }
};

// Linear (I = 1) or cubic (I = 2) interpolation at real coordinates along
// the D supplied axes, with the integer y and z of the others.
template<typename T, int I, int B, int D> struct real_rule {
  static constexpr bool is_nearest = false;
  typedef typename Kovo<T>::sample_type S;
  const Kovo<T> &src;

  const T *plane(int z, int c) const {
    return src.data + (std::size_t)src.width * src.height * ((std::size_t)z + (std::size_t)src.depth * c);
  }

  S at(i64 x, i64 y, i64 z, int c) const {
    return (S)src.data[(std::size_t)(x + (i64)src.width * (y + (i64)src.height * (z + (i64)src.depth * c)))];
  }

  // One axis, on the row (y, z, c).
  S along_x(float fx, int y, int z, int c) const {
    const int W = (int)src.width;
    if (B == 0 && I == 2) return src.cubic_atX_dirichlet(fx, y, z, c, (T)0);
    if (B == 2 && I == 2) return src.cubic_atX_periodic(fx, y, z, c);
    const sample_axis a = B == 0 ? sample_axis::dirichlet(fx)
                          : B == 2 ? sample_axis::periodic(fx, W)
                          : sample_axis::neumann(B == 3 ? reflect(fx, W) : fx, W);
    if (B == 0) {
      const S va = a.i >= 0 && a.i < W ? at(a.i, y, z, c) : (S)0,
              vb = a.next >= 0 && a.next < W ? at(a.next, y, z, c) : (S)0;
      return va + a.d * (vb - va);
    }
    if (I == 1) {
      const S va = at(a.i, y, z, c);
      return va + a.d * (at(a.next, y, z, c) - va);
    }
    return catmull_rom<S>(at(a.prev, y, z, c), at(a.i, y, z, c), at(a.next, y, z, c), at(a.after, y, z, c), a.d);
  }

  // Two axes, in the plane (z, c).
  S along_xy(float fx, float fy, int z, int c) const {
    const int W = (int)src.width, H = (int)src.height;
    if (I == 1) {
      if (B == 0) {
        const sample_axis ax = sample_axis::dirichlet(fx), ay = sample_axis::dirichlet(fy);
        if (ax.i >= 0 && ax.next < W && ay.i >= 0 && ay.next < H) {  // all four corners inside
          // The sampler's own order of operations.
          const T *const p = plane(z, c) + (std::size_t)ay.i * W + ax.i;
          const S Icc = (S)p[0], Inc = (S)p[1], Icn = (S)p[W], Inn = (S)p[W + 1];
          return Icc + ay.d * (Icn - Icc) + ax.d * ((Inc - Icc) + ay.d * (Icc + Inn - Icn - Inc));
        }
        return src.linear_atXY_dirichlet(fx, fy, z, c, (T)0);
      }
      if (B == 2) return src.linear_atXY_periodic(fx, fy, z, c);
      const sample_axis ax = sample_axis::neumann(B == 3 ? reflect(fx, W) : fx, W),
                        ay = sample_axis::neumann(B == 3 ? reflect(fy, H) : fy, H);
      return bilinear<S>(at(ax.i, ay.i, z, c), at(ax.next, ay.i, z, c), at(ax.i, ay.next, z, c),
                         at(ax.next, ay.next, z, c), ax.d, ay.d);
    }
    if (B == 0) {
      const sample_axis ax = sample_axis::dirichlet(fx), ay = sample_axis::dirichlet(fy);
      if (ax.prev >= 0 && ax.after < W && ay.prev >= 0 && ay.after < H) {  // the 4 x 4 cells inside
        const T *p = plane(z, c) + (std::size_t)ay.prev * W + ax.prev;
        S rows[4];
        for (int k = 0; k < 4; ++k, p += W) rows[k] = catmull_rom<S>((S)p[0], (S)p[1], (S)p[2], (S)p[3], ax.d);
        return catmull_rom<S>(rows[0], rows[1], rows[2], rows[3], ay.d);
      }
      return src.cubic_atXY_dirichlet(fx, fy, z, c, (T)0);
    }
    if (B == 1) return src.cubic_atXY_neumann(fx, fy, z, c);
    if (B == 2) return src.cubic_atXY_periodic(fx, fy, z, c);
    return src.cubic_atXY_neumann(reflect(fx, W), reflect(fy, H), z, c);
  }

  // Three axes, in the channel c.
  S along_xyz(float fx, float fy, float fz, int c) const {
    if (B == 3) {
      fx = reflect(fx, (int)src.width);
      fy = reflect(fy, (int)src.height);
      fz = reflect(fz, (int)src.depth);
    }
    if (I == 1) {
      if (B == 0) return src.linear_atXYZ_dirichlet(fx, fy, fz, c, (T)0);
      if (B == 2) return src.linear_atXYZ_periodic(fx, fy, fz, c);
      return src.linear_atXYZ(fx, fy, fz, c);
    }
    if (B == 0) return src.cubic_atXYZ_dirichlet(fx, fy, fz, c, (T)0);
    if (B == 2) return src.cubic_atXYZ_periodic(fx, fy, fz, c);
    return src.cubic_atXYZ_neumann(fx, fy, fz, c);
  }

  S operator()(float fx, float fy, float fz, int y, int z, int c) const {
    if (D == 1) return along_x(fx, y, z, c);
    if (D == 2) return along_xy(fx, fy, z, c);
    return along_xyz(fx, fy, fz, c);
  }
};

// Calls body(rule) with the rule of an interpolation code (1 linear, 2
// cubic, any other nearest) and a boundary code (1, 2, 3; any other
// dirichlet) for D supplied axes.
template<typename T, int D, typename Body>
void with_sampling_rule(const Kovo<T> &src, unsigned int interpolation, unsigned int boundary, Body &&body) {
  const unsigned int b = boundary <= 3 ? boundary : 0, i = interpolation == 1 || interpolation == 2 ? interpolation : 0;
  switch (i * 4 + b) {
  case 0: body(nearest_rule<T, 0, D>{ src }); break;
  case 1: body(nearest_rule<T, 1, D>{ src }); break;
  case 2: body(nearest_rule<T, 2, D>{ src }); break;
  case 3: body(nearest_rule<T, 3, D>{ src }); break;
  case 4: body(real_rule<T, 1, 0, D>{ src }); break;
  case 5: body(real_rule<T, 1, 1, D>{ src }); break;
  case 6: body(real_rule<T, 1, 2, D>{ src }); break;
  case 7: body(real_rule<T, 1, 3, D>{ src }); break;
  case 8: body(real_rule<T, 2, 0, D>{ src }); break;
  case 9: body(real_rule<T, 2, 1, D>{ src }); break;
  case 10: body(real_rule<T, 2, 2, D>{ src }); break;
  default: body(real_rule<T, 2, 3, D>{ src }); break;
  }
}

} // namespace sampling
} // namespace kovo
} // namespace kovo_library

#endif
