// Axis permutation and matrix transposition. An order of one to four of the
// letters x, y, z, c (completed from "xyzc") names, at position k, the axis
// of the source that becomes axis k of the result.
#include <cctype>
#include <cstring>
#include <utility>

#include "library/core/list.h"

namespace kovo_library {
namespace {

// Copies the source in buffer order to the destination, where a step along
// source axis a moves by dst_stride[a] values.
template<typename T>
void scatter(const Kovo<T> &src, T *dst, const std::size_t dst_stride[4]) {
  // The source is read strictly in sequence and only the destination jumps, so any axis order can
  // be served by changing the four strides.
  const T *ptrs = src.data;
  const std::size_t sx = dst_stride[0], sy = dst_stride[1], sz = dst_stride[2], sc = dst_stride[3];
  for (unsigned int c = 0; c < src.spectrum; ++c)
    for (unsigned int z = 0; z < src.depth; ++z)
      for (unsigned int y = 0; y < src.height; ++y) {
        T *ptrd = dst + c * sc + z * sz + y * sy;
        // A stride of 1 along x means that a source row stays contiguous in the result and can be
        // copied as a block.
        if (sx == 1) {
          std::memcpy((void *)ptrd, (const void *)ptrs, src.width * sizeof(T));
          ptrs += src.width;
        } else {
          for (unsigned int x = 0; x < src.width; ++x, ptrd += sx) *ptrd = *(ptrs++);
        }
      }
}

// Planar to interleaved ("cxyz") for 1 to 4 channels.
template<typename T, unsigned int S>
void to_interleaved(const Kovo<T> &src, T *dst) {
  // Takes one value from each channel plane in turn: two pixels stored as r0 r1 g0 g1 b0 b1 come
  // out as r0 g0 b0 r1 g1 b1. S is a template argument so that the inner loop has a fixed length.
  const std::size_t n = (std::size_t)src.width * src.height * src.depth;
  const T *p[4] = { src.data, src.data + n, src.data + 2 * n, src.data + 3 * n };
  for (std::size_t i = 0; i < n; ++i)
    for (unsigned int c = 0; c < S; ++c) *(dst++) = p[c][i];
}

// Interleaved back to planar ("yzcx" of an image of width 1 to 4).
template<typename T, unsigned int W>
void to_planar(const Kovo<T> &src, T *dst) {
  // Deals the values out to W planes of n values each: with W = 2, a0 b0 a1 b1 becomes a0 a1 b0
  // b1.
  const std::size_t n = (std::size_t)src.height * src.depth * src.spectrum;
  T *p[4] = { dst, dst + n, dst + 2 * n, dst + 3 * n };
  const T *ptrs = src.data;
  for (std::size_t i = 0; i < n; ++i)
    for (unsigned int x = 0; x < W; ++x) p[x][i] = *(ptrs++);
}

} // namespace

template<typename T>
Kovo<T> Kovo<T>::get_permute_axes(const char *order) const {
  if (is_empty() || !order) return Kovo<T>(*this, false);
  int perm[4] = { -1, -1, -1, -1 };
  // An empty order is invalid, unlike a null one, which returns a plain copy above.
  bool is_valid = *order != 0;
  unsigned int k = 0;
  for (const char *s = order; *s && is_valid; ++s, ++k) {
    const char l = (char)std::tolower((unsigned char)*s);
    const int axis = l == 'x' ? 0 : l == 'y' ? 1 : l == 'z' ? 2 : l == 'c' ? 3 : -1;
    // The position is tested before perm[k] is written, so a fifth letter is refused and does not
    // run past the array.
    if (k >= 4 || axis < 0) { is_valid = false; break; }
    for (unsigned int j = 0; j < k; ++j)
      if (perm[j] == axis) is_valid = false;
    perm[k] = axis;
  }
  if (is_valid) {
    // Positions left out keep their own axis: "yx" gives 1, 0, 2, 3.
    for (; k < 4; ++k) perm[k] = (int)k;
    // Filling up can repeat an axis that was already named: "y" becomes 1, 1, 2, 3 and is refused
    // here, as the test among the given letters could not see it.
    bool used[4] = { false, false, false, false };
    for (int j = 0; j < 4; ++j) {
      if (used[perm[j]]) is_valid = false;
      used[perm[j]] = true;
    }
  }
  if (!is_valid)
    kovo::throw_image<KovoArgumentException>(*this, "permute_axes(): Invalid specified axes order '%s'.", order);
  if (perm[0] == 0 && perm[1] == 1 && perm[2] == 2 && perm[3] == 3) return Kovo<T>(*this, false);

  const unsigned int src_size[4] = { width, height, depth, spectrum };
  // The result takes its sizes in the new order: "cxyz" turns 10 x 5 x 1 x 3 into 3 x 10 x 5 x 1.
  Kovo<T> res(src_size[perm[0]], src_size[perm[1]], src_size[perm[2]], src_size[perm[3]]);
  const std::size_t res_stride[4] = { 1, (std::size_t)res.width, (std::size_t)res.width * res.height,
                                      (std::size_t)res.width * res.height * res.depth };
  // These two orders undo each other and have direct loops for up to 4 interleaved values, the
  // number of plane pointers the helpers hold. Larger counts go through the generic path with the
  // same result.
  const bool is_cxyz = perm[0] == 3 && perm[1] == 0 && perm[2] == 1 && perm[3] == 2,
             is_yzcx = perm[0] == 1 && perm[1] == 2 && perm[2] == 3 && perm[3] == 0;
  if (is_cxyz && spectrum <= 4) {
    switch (spectrum) {
    case 1: to_interleaved<T, 1>(*this, res.data); break;
    case 2: to_interleaved<T, 2>(*this, res.data); break;
    case 3: to_interleaved<T, 3>(*this, res.data); break;
    // Only 4 can arrive here: the condition above excludes more, and an empty image has already
    // returned.
    default: to_interleaved<T, 4>(*this, res.data); break;
    }
    return res;
  }
  if (is_yzcx && width <= 4) {
    switch (width) {
    case 1: to_planar<T, 1>(*this, res.data); break;
    case 2: to_planar<T, 2>(*this, res.data); break;
    case 3: to_planar<T, 3>(*this, res.data); break;
    default: to_planar<T, 4>(*this, res.data); break;
    }
    return res;
  }
  // Generic: the stride of the result along each source axis.
  std::size_t dst_stride[4];
  // perm goes from result axis to source axis, while scatter() needs the stride by source axis, so
  // the mapping is inverted. For "yxzc" on a 4 x 3 image the result is 3 x 4, with a stride of 3
  // along source x and 1 along source y; the value at x = 2, y = 1 lands at 2 * 3 + 1 = 7.
  for (int j = 0; j < 4; ++j) dst_stride[perm[j]] = res_stride[j];
  scatter(*this, res.data, dst_stride);
  return res;
}

template<typename T>
Kovo<T> &Kovo<T>::permute_axes(const char *order) {
  get_permute_axes(order).move_to(*this);
  return *this;
}

template<typename T>
Kovo<T> &Kovo<T>::transpose() {
  // With a single column or a single row, the values of each plane already lie in transposed
  // order, so exchanging the two sizes is enough and the buffer stays as it is.
  if (width == 1) {
    width = height;
    height = 1;
    return *this;
  }
  if (height == 1) {
    height = width;
    width = 1;
    return *this;
  }
  // A square plane keeps its size, so each plane of each channel is transposed within the buffer.
  // Starting x at y + 1 swaps each pair once and skips the diagonal; covering the full row would
  // swap every pair back.
  if (width == height) {
    const std::size_t plane = (std::size_t)width * height, planes = (std::size_t)depth * spectrum;
    for (std::size_t p = 0; p < planes; ++p) {
      T *const m = data + p * plane;
      for (unsigned int y = 0; y < height; ++y)
        for (unsigned int x = y + 1; x < width; ++x) std::swap(m[x + (std::size_t)y * width], m[y + (std::size_t)x * width]);
    }
    return *this;
  }
  // Other shapes change the row length, so they go through a new image.
  return permute_axes("yxzc");
}

template<typename T>
Kovo<T> Kovo<T>::get_transpose() const {
  // The work is done on a copy, because transpose() changes sizes and values in place.
  Kovo<T> res(*this, false);
  res.transpose();
  return res;
}

#define KOVO_INSTANTIATE_PERMUTE(T) \
  template Kovo<T> Kovo<T>::get_permute_axes(const char *) const; \
  template Kovo<T> &Kovo<T>::permute_axes(const char *); \
  template Kovo<T> &Kovo<T>::transpose(); \
  template Kovo<T> Kovo<T>::get_transpose() const;
KOVO_FOR_EACH_PIXEL_TYPE(KOVO_INSTANTIATE_PERMUTE)
#undef KOVO_INSTANTIATE_PERMUTE

} // namespace kovo_library
