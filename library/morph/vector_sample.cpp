// Oriented vector samplers: interpolation of a 2-D or 3-D orientation field
// (a vector and its negation mean the same), with the corner vectors of the
// sampling cell turned to agree with the first corner before they are
// blended, so that opposite neighbours do not cancel.
#include <cmath>

#include "library/core/list.h"
#include "library/morph/cell_sample.h"

namespace kovo_library {

// Both samplers copy the corners of one cell, component by component, into the caller's scratch
// image, negate the corners that point away from corner 0, and blend what is left. The scratch is
// overwritten on each call and needs room for 8 values in the 2-D form and 24 in the 3-D form. The
// return value is the blended first component; the other components serve the sign test, and stay
// aligned in the scratch afterwards.
template<typename T>
T Kovo<T>::linear_vector_atXY(Kovo<T> &neighbourhood, float x, float y, float z) const {
  using kovo_detail::cell_axis;
  const cell_axis ax(x, width), ay(y, height);
  // There is no blending along z here: the fraction is dropped, so 2.9 names slice 2 before
  // clamping.
  const unsigned int plane = cell_axis::clamp_index(std::trunc(z), depth - 1);
  // Distance between the same pixel in consecutive channels; the cast makes the product use size_t
  // arithmetic.
  const std::size_t whd = (std::size_t)width * height * depth;
  const unsigned int xs[2] = { ax.lower, ax.upper }, ys[2] = { ay.lower, ay.upper };
  T *const n0 = neighbourhood.data, *const n1 = neighbourhood.data + 4;
  for (unsigned int j = 0; j < 2; ++j)
    for (unsigned int i = 0; i < 2; ++i) {
      const std::size_t off = xs[i] + (std::size_t)width * (ys[j] + (std::size_t)height * plane);
      n0[i + 2 * j] = data[off];
      n1[i + 2 * j] = data[off + whd];
    }
  // Corners (1,0), (1,1), (0,1) against (0,0).
  static const unsigned int order[3] = { 1, 3, 2 };
  for (const unsigned int k : order) {
    const T dot = n0[k] * n0[0] + n1[k] * n1[0];
    // A zero dot product leaves the corner alone, while a NaN one flips it. With corner 0 at (1,
    // 0), a corner (-0.9, 0.1) gives -0.9 and becomes (0.9, -0.1).
    if (!(dot >= 0)) {
      n0[k] = -n0[k];
      n1[k] = -n1[k];
    }
  }
  return kovo_detail::bilinear<T>(n0[0], n0[1], n0[2], n0[3], (T)ax.offset, (T)ay.offset);
}

template<typename T>
T Kovo<T>::linear_vector_atXYZ(Kovo<T> &neighbourhood, float x, float y, float z) const {
  using kovo_detail::cell_axis;
  const cell_axis ax(x, width), ay(y, height), az(z, depth);
  const std::size_t whd = (std::size_t)width * height * depth;
  const unsigned int xs[2] = { ax.lower, ax.upper }, ys[2] = { ay.lower, ay.upper }, zs[2] = { az.lower, az.upper };
  T *const n0 = neighbourhood.data, *const n1 = n0 + 8, *const n2 = n0 + 16;
  for (unsigned int k = 0; k < 2; ++k)
    for (unsigned int j = 0; j < 2; ++j)
      for (unsigned int i = 0; i < 2; ++i) {
        const std::size_t off = xs[i] + (std::size_t)width * (ys[j] + (std::size_t)height * zs[k]);
        // Bit 0 of the index is the x side, bit 1 the y side and bit 2 the z side, so corner
        // (1,0,1) lands at 5.
        const unsigned int at = i + 2 * j + 4 * k;
        n0[at] = data[off];
        n1[at] = data[off + whd];
        n2[at] = data[off + 2 * whd];
      }
  // Corners (1,0,0), (1,1,0), (0,1,0), (0,0,1), (1,0,1), (1,1,1), (0,1,1) against (0,0,0).
  static const unsigned int order[7] = { 1, 3, 2, 4, 5, 7, 6 };
  // Corner 0 is not in the list and so keeps its sign, which makes each test independent of the
  // others.
  for (const unsigned int k : order) {
    const T dot = n0[k] * n0[0] + n1[k] * n1[0] + n2[k] * n2[0];
    if (!(dot >= 0)) {
      n0[k] = -n0[k];
      n1[k] = -n1[k];
      n2[k] = -n2[k];
    }
  }
  return kovo_detail::trilinear<T>(n0[0], n0[1], n0[2], n0[3], n0[4], n0[5], n0[6], n0[7], (T)ax.offset,
                                   (T)ay.offset, (T)az.offset);
}

#define KOVO_INSTANTIATE_VECTOR_SAMPLE(T) \
  template T Kovo<T>::linear_vector_atXY(Kovo<T> &, float, float, float) const; \
  template T Kovo<T>::linear_vector_atXYZ(Kovo<T> &, float, float, float) const;
KOVO_INSTANTIATE_VECTOR_SAMPLE(float)
KOVO_INSTANTIATE_VECTOR_SAMPLE(double)
#undef KOVO_INSTANTIATE_VECTOR_SAMPLE

} // namespace kovo_library
