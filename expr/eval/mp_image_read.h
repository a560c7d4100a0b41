// One value of an image at real coordinates, as the reads i(x,y,z,c) and
// j(...) give it: nearest, linear or cubic interpolation and a boundary
// code. Shared by the read primitives and the evaluation over runs, so that
// both give the same values.
#ifndef VAMO_EXPR_EVAL_MP_IMAGE_READ_H
#define VAMO_EXPR_EVAL_MP_IMAGE_READ_H

#include <cmath>
#include <cstdint>

#include "expr/mp_image.h"

namespace kovo_library {
namespace kovo {

// Channel of an interpolated read (the channel is never interpolated);
// false when the channel lies outside under the zero boundary.
template<typename T>
inline bool mp_interpolated_channel(const Kovo<T> &img, double c, int boundary, int &channel) {
  const int s = (int)img.spectrum;
  switch (boundary) {
  case 1: {
    double v = c;
    if (!(v >= 0)) v = 0;
    else if (v >= s) v = s - 1;
    channel = (int)v;
    return true;
  }
  case 2: {
    std::int64_t i;
    mp_nearest(c, s, 2, i);
    channel = (int)i;
    return true;
  }
  case 3: {
    int i = (int)mp_mirror_coordinate(c, (unsigned int)s);
    channel = i < 0 ? 0 : i >= s ? s - 1 : i;
    return true;
  }
  default:
    if (!(c >= 0) || c >= s) return false;
    channel = (int)c;
    return true;
  }
}

// One value at real coordinates with an interpolation and a boundary code.
template<typename T>
inline double mp_read_at(const Kovo<T> &img, double x, double y, double z, double c, int interpolation,
                         int boundary) {
  if (img.is_empty()) return 0;
  if (!interpolation) {
    std::int64_t ix, iy, iz, ic;
    if (!mp_nearest(x, img.width, boundary, ix) || !mp_nearest(y, img.height, boundary, iy) ||
        !mp_nearest(z, img.depth, boundary, iz) || !mp_nearest(c, img.spectrum, boundary, ic))
      return 0;
    return (double)img((unsigned int)ix, (unsigned int)iy, (unsigned int)iz, (unsigned int)ic);
  }
  int ch;
  if (!mp_interpolated_channel(img, c, boundary, ch)) return 0;
  float fx = (float)x, fy = (float)y, fz = (float)z;
  if (boundary == 3) {
    fx = mp_mirror_coordinate(x, img.width);
    fy = mp_mirror_coordinate(y, img.height);
    fz = mp_mirror_coordinate(z, img.depth);
  }
  const T zero = (T)0;
  if (interpolation == 1) switch (boundary) {
    case 1: case 3: return (double)img.linear_atXYZ(fx, fy, fz, ch);
    case 2: return (double)img.linear_atXYZ_periodic(fx, fy, fz, ch);
    default: return (double)img.linear_atXYZ_dirichlet(fx, fy, fz, ch, zero);
  }
  switch (boundary) {
  case 1: case 3: return (double)img.cubic_atXYZ_neumann(fx, fy, fz, ch);
  case 2: return (double)img.cubic_atXYZ_periodic(fx, fy, fz, ch);
  default: return (double)img.cubic_atXYZ_dirichlet(fx, fy, fz, ch, zero);
  }
}

} // namespace kovo
} // namespace kovo_library

#endif
