// Helpers shared by the image primitives: choosing an image of a list by
// an image index, truncating coordinates and offsets, and mapping
// positions outside an image by a boundary code (0 zero, 1 nearest,
// 2 periodic, 3 mirror, anything else as 0).
#ifndef VAMO_EXPR_MP_IMAGE_H
#define VAMO_EXPR_MP_IMAGE_H

#include <cmath>
#include <cstdint>

#include "expr/mp_primitives.h"

namespace kovo_library {
namespace kovo {

  // Image index reduced to [0, n): the value truncated to 32 bits, then its
  // remainder by n made non-negative. n must not be 0.
  inline unsigned int mp_image_position(double ind, unsigned int n) {
    const std::int64_t k = mp_to_int32(ind);
    std::int64_t r = k % (std::int64_t)n;
    if (r < 0) r += n;
    return (unsigned int)r;
  }

  // The image of 'list' that an index names; an empty image when the list
  // has none (it may have been emptied while the expression runs).
  template<typename L>
  inline auto mp_list_image(L &list, double ind) -> decltype(*list.data) {
    static typename std::remove_reference<decltype(*list.data)>::type none;
    if (!list.size || !list.data) return none;
    return list.data[mp_image_position(ind, list.size)];
  }

  // Boundary code of an argument value (NaN and out-of-range values give 0).
  inline int mp_boundary(double v) {
    const int b = mp_to_int32(v);
    return b >= 1 && b <= 3 ? b : 0;
  }
  // Interpolation code of an argument value: 1 linear, 2 cubic, else 0.
  inline int mp_interpolation(double v) {
    const int i = mp_to_int32(v);
    return i == 1 || i == 2 ? i : 0;
  }

  // Sums and products of offsets with wrapping (no overflow): a position
  // that wraps lies outside any image and is then mapped by the boundary.
  inline std::int64_t mp_wrap_add(std::int64_t a, std::int64_t b) {
    return (std::int64_t)((std::uint64_t)a + (std::uint64_t)b);
  }
  inline std::int64_t mp_wrap_mul(std::int64_t a, std::uint64_t b) {
    return (std::int64_t)((std::uint64_t)a * b);
  }

  // Linear offset of (x, y, z, c) in an image of sizes w, h, d.
  inline std::int64_t mp_linear_offset(std::int64_t x, std::int64_t y, std::int64_t z, std::int64_t c,
                                       std::uint64_t w, std::uint64_t h, std::uint64_t d) {
    return mp_wrap_add(x, mp_wrap_mul(mp_wrap_add(y, mp_wrap_mul(mp_wrap_add(z, mp_wrap_mul(c, d)), h)), w));
  }

  // Position inside [0, n) for a position outside it, by a boundary code
  // other than 0 (n > 0).
  inline std::int64_t mp_bounded(std::int64_t pos, std::int64_t n, int boundary) {
    switch (boundary) {
    case 1: return pos < 0 ? 0 : n - 1;
    case 2: {
      const std::int64_t r = pos % n;
      return r < 0 ? r + n : r;
    }
    default: {
      std::int64_t m = pos % (2 * n);
      if (m < 0) m += 2 * n;
      return m < n ? m : 2 * n - 1 - m;
    }
    }
  }

  // Coordinate of nearest reading along an axis of size n > 0 by a
  // boundary code; false when the point lies outside (code 0).
  inline bool mp_nearest(double v, std::int64_t n, int boundary, std::int64_t &index) {
    switch (boundary) {
    case 1: {
      const std::int64_t i = mp_to_int32(v);
      index = i <= 0 ? 0 : i > n - 1 ? n - 1 : i;
      return true;
    }
    case 2: {
      double w = std::isfinite(v) ? v - std::floor(v / (double)n) * (double)n : 0;
      std::int64_t i = (std::int64_t)w;
      if (i >= n) i = n - 1;  // a tiny negative value wraps to n minus a tiny part
      if (i < 0) i = 0;
      index = i;
      return true;
    }
    case 3: {
      const std::int64_t i = mp_to_int32(v);
      std::int64_t m = i % (2 * n);
      if (m < 0) m += 2 * n;
      index = m < n ? m : 2 * n - 1 - m;
      return true;
    }
    default: {
      const std::int64_t i = mp_to_int32(v);
      index = i;
      return i >= 0 && i < n;
    }
    }
  }

  // Real coordinate mirrored into [0, n) in single precision (not finite: 0).
  inline float mp_mirror_coordinate(double v, unsigned int n) {
    const float f = (float)v, period = 2.0f * (float)n;
    float m = std::isfinite(f) ? f - std::floor(f / period) * period : 0.0f;
    if (m >= (float)n) m = period - 1 - m;
    return m;
  }

} // namespace kovo
} // namespace kovo_library

#endif
