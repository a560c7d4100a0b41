// Shared pieces of the filtering family: axis letters, percentages of an
// axis, and the walk over the lines of an image along one axis, in blocks of
// adjacent lines that one-axis filters process side by side.
#ifndef KOVO_FILTER_FILTER_LINES_H
#define KOVO_FILTER_FILTER_LINES_H

#include <cstdint>

#include "library/core/abort.h"
#include "library/core/list.h"

namespace kovo_library {
namespace kovo {
namespace filter {

// 'x', 'y', 'z', or 'c' for any other letter (upper case read as lower).
inline char axis_of(char axis) {
  const char a = axis >= 'A' && axis <= 'Z' ? (char)(axis - 'A' + 'a') : axis;
  return a == 'x' || a == 'y' || a == 'z' ? a : 'c';
}

// Size of the image along an axis of axis_of().
template<typename T>
unsigned int axis_size(const Kovo<T> &img, char axis) {
  return axis == 'x' ? img.width : axis == 'y' ? img.height : axis == 'z' ? img.depth : img.spectrum;
}

// A negative length as a percentage of `base`, in single precision.
inline float percent_of(float value, unsigned int base) {
  return value < 0 ? value * -0.01f * (float)base : value;
}

// Refuses a box size that does not fit the 32-bit window arithmetic of the
// box filters: infinite, or 2^31 or more (NaN passes: it filters nothing).
template<typename T>
void check_box_size(const Kovo<T> &img, float size) {
  if (size >= 2147483648.0f)
    kovo::throw_image<KovoArgumentException>(img, "boxfilter(): Invalid box size %g.", (double)size);
}

// The lines of an image along one axis: `length` values `stride` apart.
// Lines come in groups of `group_size` lines starting at consecutive
// values, the groups `group_step` values apart (along x every row is a
// group of one line).
struct axis_lines {
  unsigned int length;
  std::uint64_t stride, groups, group_size, group_step;

  template<typename T>
  axis_lines(const Kovo<T> &img, char axis) {
    const std::uint64_t w = img.width, wh = w * img.height, whd = wh * img.depth;
    switch (axis) {
    case 'x':
      length = img.width; stride = 1; groups = img.size() / w; group_size = 1; group_step = w;
      break;
    case 'y':
      length = img.height; stride = w; groups = (std::uint64_t)img.depth * img.spectrum; group_size = w;
      group_step = wh;
      break;
    case 'z':
      length = img.depth; stride = wh; groups = img.spectrum; group_size = wh; group_step = whd;
      break;
    default:
      length = img.spectrum; stride = whd; groups = 1; group_size = whd; group_step = 0;
    }
  }
};

// Filters every line of a non-empty image along `axis` (a letter of
// axis_of()). `block(p, N, stride)` filters L lines at once: line l holds
// p[l], p[l + stride], ..., p[l + (N - 1) * stride]; `single(p, N,
// stride)` filters one line. Along x, L rows at a time are copied into a
// transposed buffer for `block`; the lines left over go to `single`.
// Every line is filtered exactly as `single` would filter it as long as
// `block` computes each of its lines as `single` does. The abort flag is
// polled once per block.
template<int L, typename T, typename Block, typename Single>
void for_each_line(Kovo<T> &img, char axis, Block block, Single single) {
  abort_poll poll;
  const axis_lines lines(img, axis);
  const int N = (int)lines.length;
  if (axis != 'x') {
    for (std::uint64_t g = 0; g < lines.groups; ++g) {
      T *const base = img.data + g * lines.group_step;
      std::uint64_t i = 0;
      for (; i + L <= lines.group_size; i += L) {
        poll((std::uint64_t)L * N);
        block(base + i, N, lines.stride);
      }
      poll((lines.group_size - i) * N);
      for (; i < lines.group_size; ++i) single(base + i, N, lines.stride);
    }
    return;
  }
  std::uint64_t r = 0;
  if (L > 1 && lines.groups >= (std::uint64_t)L) {
    Kovo<T> buffer(L, img.width);  // row n holds value n of the L lines
    for (; r + L <= lines.groups; r += L) {
      poll((std::uint64_t)L * N);
      T *const rows = img.data + r * img.width;
      for (int n = 0; n < N; ++n)
        for (int l = 0; l < L; ++l) buffer.data[(std::size_t)n * L + l] = rows[(std::size_t)l * N + n];
      block(buffer.data, N, (std::uint64_t)L);
      for (int n = 0; n < N; ++n)
        for (int l = 0; l < L; ++l) rows[(std::size_t)l * N + n] = buffer.data[(std::size_t)n * L + l];
    }
  }
  for (; r < lines.groups; ++r) {
    poll((std::uint64_t)N);
    single(img.data + r * img.width, N, (std::uint64_t)1);
  }
}

} // namespace filter
} // namespace kovo
} // namespace kovo_library

#endif
