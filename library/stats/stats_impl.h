// Helpers shared by the files of the value-statistics family: the axis
// letters, stores of computed values into the pixel type, and the lists of
// pixel types the family instantiates its members for.
#ifndef KOVO_STATS_IMPL_H
#define KOVO_STATS_IMPL_H

#include <cstddef>

#include "library/core/convert_value.h"
#include "library/kovo.h"

namespace kovo_library {
namespace kovo_detail {

// 0..3 for the axis letters x, y, z, c (either case), -1 for any other.
inline int axis_index(char axis) {
  switch (axis) {
  case 'x': case 'X': return 0;
  case 'y': case 'Y': return 1;
  case 'z': case 'Z': return 2;
  case 'c': case 'C': return 3;
  default: return -1;
  }
}

// Geometry of the slices along one axis of an image: the slice count, the
// distance between two neighbouring slices, and the layout of the values
// of one slice (`inner` consecutive values repeated `outer` times, `stride`
// apart).
struct axis_layout {
  std::size_t count, step, inner, outer, stride;
};
template<typename T> axis_layout layout_along(const Kovo<T> &img, int axis) {
  const std::size_t sizes[4] = { img.width, img.height, img.depth, img.spectrum };
  std::size_t step = 1;
  for (int k = 0; k < axis; ++k) step *= sizes[k];
  const std::size_t count = sizes[axis], stride = step * count;
  return { count, step, step, stride ? img.size() / stride : 0, stride };
}

// A value computed in double stored into the pixel type (truncation toward
// zero for the integer types, never undefined).
template<typename T> inline T store_value(double v) { return convert_value<T, double>(v); }

} // namespace kovo_detail
} // namespace kovo_library

// The pixel types of the interpreter (float, double) and all eleven.
#define KOVO_STATS_FOR_FLOATS(X) X(float) X(double)

#endif
