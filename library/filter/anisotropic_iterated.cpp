// The iterated mode of the smoothing along a tensor field: each iteration
// computes, from the image at its start, the tensor-weighted second
// derivatives of every value (neighbours clamped to the image), scales
// them so that the largest magnitude equals dl, and adds them. Values are
// not clamped.
#pragma GCC optimize("vect-cost-model=dynamic")
#include <algorithm>
#include <cmath>

#include "library/filter/anisotropic.h"
#include "library/filter/correlate_impl.h"

namespace kovo_library {
namespace kovo {
namespace filter {
namespace anisotropic {

namespace {

// Largest magnitude of n values, starting from m.
template<typename T>
T largest_magnitude(const T *v, std::size_t n, T m) {
  for (std::size_t k = 0; k < n; ++k) {
    const T a = std::abs(v[k]);
    m = a > m ? a : m;
  }
  return m;
}

// One row of a 2-D channel: rows above, at and below y (clamped), the
// field's channels a, b, c of the row, the velocity out.
template<typename T>
void velocity_row_2d(const T *up, const T *row, const T *down, const T *a, const T *b, const T *c, T *out,
                     unsigned int w) {
  const auto at = [&](unsigned int x, unsigned int xm, unsigned int xp) {
    const T i = row[x], ixx = row[xp] + row[xm] - 2 * i, iyy = down[x] + up[x] - 2 * i,
            ixy = (down[xp] + up[xm] - up[xp] - down[xm]) / 4;
    return a[x] * ixx + 2 * b[x] * ixy + c[x] * iyy;
  };
  clamped_row(out, w, at);
}

// One row of a 3-D channel: r[dy + 1][dz + 1] is the row at (y + dy, z + dz)
// (clamped), f[k] the field's channel k of the row.
template<typename T>
void velocity_row_3d(const T *const r[3][3], const T *const f[6], T *out, unsigned int w) {
  const T *const c = r[1][1];
  const auto at = [&](unsigned int x, unsigned int xm, unsigned int xp) {
    const T i = c[x], ixx = c[xp] + c[xm] - 2 * i, iyy = r[2][1][x] + r[0][1][x] - 2 * i,
            izz = r[1][2][x] + r[1][0][x] - 2 * i,
            ixy = (r[2][1][xp] + r[0][1][xm] - r[0][1][xp] - r[2][1][xm]) / 4,
            ixz = (r[1][2][xp] + r[1][0][xm] - r[1][0][xp] - r[1][2][xm]) / 4,
            iyz = (r[2][2][x] + r[0][0][x] - r[2][0][x] - r[0][2][x]) / 4;
    return f[0][x] * ixx + 2 * f[1][x] * ixy + 2 * f[2][x] * ixz + f[3][x] * iyy + 2 * f[4][x] * iyz +
           f[5][x] * izz;
  };
  clamped_row(out, w, at);
}

// The velocity of one channel (laid out as the block).
template<typename T>
void channel_velocity(const block<T> &img, const block<const T> &field, const T *in, T *out) {
  const unsigned int w = img.width, h = img.height, d = img.depth;
  const std::size_t wh = img.plane();
  for (unsigned int z = 0; z < d; ++z)
    for (unsigned int y = 0; y < h; ++y) {
      const std::size_t o = z * wh + (std::size_t)y * w;
      const T *r[3][3];
      neighbour_rows(in, w, h, d, y, z, r);
      if (field.spectrum == 3) {
        velocity_row_2d(r[0][1], r[1][1], r[2][1], field.channel(0) + o, field.channel(1) + o,
                        field.channel(2) + o, out + o, w);
        continue;
      }
      const T *const f[6] = { field.channel(0) + o, field.channel(1) + o, field.channel(2) + o,
                              field.channel(3) + o, field.channel(4) + o, field.channel(5) + o };
      velocity_row_3d(r, f, out + o, w);
    }
}

// img += v * dl / veloc_max over n values.
template<typename T>
void add_scaled(T *img, const T *v, std::size_t n, T dl, T veloc_max) {
  for (std::size_t k = 0; k < n; ++k) img[k] += v[k] * dl / veloc_max;
}

} // namespace

template<typename T>
void iterate_block(const block<T> &img, const block<const T> &field, float dl, unsigned int iterations,
                   T *velocity, kovo::abort_poll &poll) {
  const std::size_t n = img.voxels();
  for (unsigned int it = 0; it < iterations; ++it) {
    T veloc_max = 0;
    for (unsigned int c = 0; c < img.spectrum; ++c) {
      poll(n);
      T *const out = velocity + c * n;
      channel_velocity(img, field, img.channel(c), out);
      veloc_max = largest_magnitude(out, n, veloc_max);
    }
    if (veloc_max > 0)
      for (unsigned int c = 0; c < img.spectrum; ++c) add_scaled(img.channel(c), velocity + c * n, n, (T)dl, veloc_max);
  }
}

#define KOVO_INSTANTIATE_ITERATE_BLOCK(T) \
  template void iterate_block(const block<T> &, const block<const T> &, float, unsigned int, T *, \
                              kovo::abort_poll &);
KOVO_INSTANTIATE_ITERATE_BLOCK(float)
KOVO_INSTANTIATE_ITERATE_BLOCK(double)
#undef KOVO_INSTANTIATE_ITERATE_BLOCK

} // namespace anisotropic
} // namespace filter
} // namespace kovo
} // namespace kovo_library
