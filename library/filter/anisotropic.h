// Shared pieces of the smoothing along tensor fields (internal to
// library/filter): a block of an image seen with its own channel stride,
// the fan of directions of the curve mode, and the two procedures that
// blur_anisotropic runs on a block.
#ifndef KOVO_FILTER_ANISOTROPIC_H
#define KOVO_FILTER_ANISOTROPIC_H

#include <cmath>
#include <cstddef>

#include "library/core/list.h"

namespace kovo_library {
namespace kovo {
namespace filter {
namespace anisotropic {

// `depth` slices of width x height values from `data`, channel c starting
// at data + c * channel_stride: a whole image, or one slice of it.
template<typename P>
struct block {
  P *data;
  unsigned int width, height, depth, spectrum;
  std::size_t channel_stride;

  std::size_t plane() const { return (std::size_t)width * height; }
  std::size_t voxels() const { return plane() * depth; }
  P *channel(unsigned int c) const { return data + c * channel_stride; }
};

// The whole image, or its slice z when `slice` is true.
template<typename P, typename I>
block<P> block_of(I &img, bool slice, unsigned int z) {
  const std::size_t plane = (std::size_t)img.width * img.height;
  return { img.data + (slice ? z * plane : 0), img.width, img.height, slice ? 1U : img.depth, img.spectrum,
           plane * img.depth };
}

// Fills out[0..w) with at(x, x - 1, x + 1), the neighbours clamped to the
// row (the first and last values repeat).
template<typename P, typename F>
void clamped_row(P *out, unsigned int w, F at) {
  if (w == 1) {
    out[0] = at(0U, 0U, 0U);
    return;
  }
  out[0] = at(0U, 0U, 1U);
  for (unsigned int x = 1; x + 1 < w; ++x) out[x] = at(x, x - 1, x + 1);
  out[w - 1] = at(w - 1, w - 2, w - 1);
}

// The rows around row y of slice z of a w x h x d channel, clamped to it:
// r[dy + 1][dz + 1] is the row at (y + dy, z + dz).
template<typename P>
void neighbour_rows(P *in, unsigned int w, unsigned int h, unsigned int d, unsigned int y, unsigned int z,
                    P *r[3][3]) {
  const std::size_t wh = (std::size_t)w * h;
  const unsigned int ys[3] = { y ? y - 1 : 0, y, y + 1 < h ? y + 1 : h - 1 },
                     zs[3] = { z ? z - 1 : 0, z, z + 1 < d ? z + 1 : d - 1 };
  for (int dy = 0; dy < 3; ++dy)
    for (int dz = 0; dz < 3; ++dz) r[dy][dz] = in + zs[dz] * wh + (std::size_t)ys[dy] * w;
}

// x - floor(x / m) * m in double precision, or x when m is infinite.
inline double angle_mod(double x, double m) {
  return std::isinf(m) ? x : x - std::floor(x / m) * m;
}

// Calls f(vx, vy, vz) for every direction of the fan of angle step `da`
// (degrees, > 0) and returns their count. 2-D: theta from mod(360, da) / 2
// while below 360. 3-D: phi from mod(180, da) / 2 up to 180, and for each
// phi the azimuths from 0 below 360 in steps of da / cos(phi) (360 when
// that is below 1). A step too small to change an angle ends its loop.
template<typename F>
unsigned int for_each_direction(float da, bool is_3d, F f) {
  const double to_radians = 0.017453292519943295;
  unsigned int n = 0;
  if (!is_3d) {
    for (float theta = (float)(angle_mod(360, da) * 0.5); theta < 360;) {
      const float thetar = (float)(theta * to_radians);
      f(std::cos(thetar), std::sin(thetar), 0.f);
      ++n;
      const float next = theta + da;
      if (next == theta) break;
      theta = next;
    }
    return n;
  }
  for (float phi = (float)(angle_mod(180, da) * 0.5); phi <= 180;) {
    const float phir = (float)(phi * to_radians), cos_phi = std::cos(phir), sin_phi = std::sin(phir);
    const float q = da / cos_phi, step = q < 1 ? 360.f : q;
    for (float theta = 0; theta < 360;) {
      const float thetar = (float)(theta * to_radians);
      f(std::cos(thetar) * cos_phi, std::sin(thetar) * cos_phi, sin_phi);
      ++n;
      const float next = theta + step;
      if (next == theta) break;
      theta = next;
    }
    const float next = phi + da;
    if (next == phi) break;
    phi = next;
  }
  return n;
}

// Parameters of the curve mode.
struct curve_settings {
  float amplitude;  // not negative
  float dl, da, precision;
  unsigned int interpolation;
  bool fast_approx;
};

// Iterated oriented Laplacians on one block, with the field of the same
// block (3 channels: 2-D stencils, 6: 3-D). `velocity` holds at least
// img.voxels() * img.spectrum values.
template<typename T>
void iterate_block(const block<T> &img, const block<const T> &field, float dl, unsigned int iterations,
                   T *velocity, kovo::abort_poll &poll);

// Curve-integrated smoothing of every block of `img` (a list of blocks that
// cover it, each with its field block): the sum over the directions of the
// curve averages goes to `res` (the image's size, zero), and the image is
// changed only when every direction of every block is done: res / N
// clamped to each block's value range before the call.
template<typename T>
void smooth_along_curves(Kovo<T> &img, const Kovo<T> &field, bool by_slice, const curve_settings &s,
                         kovo::abort_poll &poll);

} // namespace anisotropic
} // namespace filter
} // namespace kovo
} // namespace kovo_library

#endif
