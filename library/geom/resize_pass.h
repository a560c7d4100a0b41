// Resizing by axis passes: the modes that compute new values (2 average,
// 3 linear, 4 grid, 5 cubic, 6 lanczos) change one axis at a time, x, then
// y, z and c. Each pass reads one image and returns a new one that differs
// only in the extent of its axis; its values are stored in the pixel type
// before the next pass reads them. Internal to the geometry family.
#ifndef KOVO_GEOM_RESIZE_PASS_H
#define KOVO_GEOM_RESIZE_PASS_H

#include <cstddef>

#include "library/core/list.h"

namespace kovo_library {
namespace resize_pass {

// An image seen as lines along one axis: value j of line (o, r) lies at
// (o * n + j) * inner + r, with o < outer and r < inner.
struct axis_layout {
  std::size_t outer, n, inner;
};

template<typename T> axis_layout layout_of(const Kovo<T> &img, int axis) {
  const std::size_t s[4] = { img.width, img.height, img.depth, img.spectrum };
  axis_layout l = { 1, s[axis], 1 };
  for (int a = 0; a < axis; ++a) l.inner *= s[a];
  for (int a = axis + 1; a < 4; ++a) l.outer *= s[a];
  return l;
}

// A new image of img's sizes with extent m along the axis (values unset).
template<typename T> Kovo<T> with_extent(const Kovo<T> &img, int axis, unsigned int m) {
  unsigned int s[4] = { img.width, img.height, img.depth, img.spectrum };
  s[axis] = m;
  return Kovo<T>(s[0], s[1], s[2], s[3]);
}

// Result index k reads source index floor(k * n / m).
template<typename T> Kovo<T> nearest(const Kovo<T> &img, int axis, unsigned int m);
// Box averaging (m < n): result k is the mean of the source over the k-th
// of m equal parts of the line, fractional overlaps weighted exactly.
template<typename T> Kovo<T> average(const Kovo<T> &img, int axis, unsigned int m);
// Linear (3), cubic (5) or lanczos (6) interpolation for 2 <= n < m.
template<typename T> Kovo<T> interpolate(const Kovo<T> &img, int axis, unsigned int m, int mode,
                                         unsigned int boundary_conditions);
// Grid (m > n): the n source slices spread over the m result slices, the
// first placed by the centering, zeros between.
template<typename T> Kovo<T> grid(const Kovo<T> &img, int axis, unsigned int m, float centering);

// The whole resize of a non-empty image to the sizes s (each at least 1,
// one at least differing) by mode 2 to 6.
template<typename T> Kovo<T> resize_by_passes(const Kovo<T> &img, const unsigned int s[4], int mode,
                                              unsigned int boundary_conditions, const float centering[4]);

} // namespace resize_pass
} // namespace kovo_library

#endif
