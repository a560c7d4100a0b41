// Erosion and dilation by a box, in place with neumann boundaries: up to
// three passes (x, y, z), each replacing every line by its running minimum
// or maximum over a window of the box size, rescanning the window only when
// its extreme leaves it.
#include <algorithm>
#include <cstdint>

#include "library/core/list.h"

namespace kovo_library {
namespace {

// A comparison pair: 'at_least' (>= for dilation, <= for erosion) and
// 'beyond' (> or <).
template<bool is_max> struct order_of;
template<> struct order_of<true> {
  template<typename T> static bool at_least(T a, T b) { return a >= b; }
  template<typename T> static bool beyond(T a, T b) { return a > b; }
};
template<> struct order_of<false> {
  template<typename T> static bool at_least(T a, T b) { return a <= b; }
  template<typename T> static bool beyond(T a, T b) { return a < b; }
};

// One line of n values `stride` apart: position p takes the extreme of
// v[p - r1 .. p + r2] (clipped to the line). `out` holds n values.
template<typename T, bool is_max>
void running_extreme(T *line, std::int64_t n, std::size_t stride, std::int64_t r1, std::int64_t r2, T *out) {
  typedef order_of<is_max> O;
  auto v = [&](std::int64_t i) -> T { return line[(std::size_t)i * stride]; };
  if (std::min(r1, r2) >= n - 1) {
    T C = v(0);
    for (std::int64_t i = 1; i < n; ++i)
      if (O::beyond(v(i), C)) C = v(i);
    for (std::int64_t i = 0; i < n; ++i) line[(std::size_t)i * stride] = C;
    return;
  }
  // Start: F is set while the extreme is held by the oldest element alone.
  T C = v(0);
  bool F = true;
  for (std::int64_t i = 1, e = std::min(r2, n - 1); i <= e; ++i)
    if (O::at_least(v(i), C)) {
      C = v(i);
      F = false;
    }
  out[0] = C;
  // Growth: elements enter, none leaves.
  for (std::int64_t p = 1, e = std::min(r1, n - 1); p <= e; ++p) {
    const T entering = v(std::min(p + r2, n - 1));
    if (O::at_least(entering, C)) {
      C = entering;
      F = false;
    }
    out[p] = C;
  }
  // Slide.
  for (std::int64_t p = r1 + 1; p <= n - 2 - r2; ++p) {
    const T entering = v(p + r2);
    if (F) {
      C = entering;
      for (std::int64_t i = p + r2 - 1; i > p - r1; --i)
        if (O::beyond(v(i), C)) C = v(i);
      const T oldest = v(p - r1);
      F = O::beyond(oldest, C);
      if (F) C = oldest;
    } else if (O::at_least(entering, C))
      C = entering;
    else if (C == v(p - r1))
      F = true;
    out[p] = C;
  }
  // End, from the right.
  T Ce = v(n - 1);
  for (std::int64_t i = std::max<std::int64_t>(0, n - 1 - r1); i < n - 1; ++i)
    if (O::beyond(v(i), Ce)) Ce = v(i);
  out[n - 1] = Ce;
  for (std::int64_t p = n - 2, e = std::max<std::int64_t>(0, n - 1 - r2); p >= e; --p) {
    const T entering = v(std::max<std::int64_t>(0, p - r1));
    if (O::beyond(entering, Ce)) Ce = entering;
    out[p] = Ce;
  }
  for (std::int64_t i = 0; i < n; ++i) line[(std::size_t)i * stride] = out[i];
}

// Every line along one axis (extent n, values `stride` apart), for every
// channel and position on the other axes.
template<typename T, bool is_max>
void box_pass(Kovo<T> &img, char axis, unsigned int size) {
  const std::size_t w = img.width, h = img.height, d = img.depth;
  const std::size_t n = axis == 'x' ? w : axis == 'y' ? h : d;
  if (size < 2 || n < 2) return;
  // A box of 2n - 1 already covers every line whole.
  const std::int64_t S = std::min<std::int64_t>(size, 2 * (std::int64_t)n - 1);
  const std::int64_t a = S / 2, b = S - 1 - a;
  const std::int64_t r1 = is_max ? a : b, r2 = is_max ? b : a;
  Kovo<T> buffer((unsigned int)n, 1, 1, 1);
  const std::size_t stride = axis == 'x' ? 1 : axis == 'y' ? w : w * h;
  for (unsigned int c = 0; c < img.spectrum; ++c) {
    T *const channel = img.data + c * w * h * d;
    if (axis == 'x')
      for (std::size_t line = 0; line < h * d; ++line)
        running_extreme<T, is_max>(channel + line * w, (std::int64_t)n, 1, r1, r2, buffer.data);
    else if (axis == 'y')
      for (std::size_t z = 0; z < d; ++z)
        for (std::size_t x = 0; x < w; ++x)
          running_extreme<T, is_max>(channel + z * w * h + x, (std::int64_t)n, stride, r1, r2, buffer.data);
    else
      for (std::size_t xy = 0; xy < w * h; ++xy)
        running_extreme<T, is_max>(channel + xy, (std::int64_t)n, stride, r1, r2, buffer.data);
  }
}

template<typename T, bool is_max>
Kovo<T> &box_morph(Kovo<T> &img, unsigned int size_x, unsigned int size_y, unsigned int size_z) {
  if (img.is_empty() || (size_x == 1 && size_y == 1 && size_z == 1)) return img;
  box_pass<T, is_max>(img, 'x', size_x);
  box_pass<T, is_max>(img, 'y', size_y);
  box_pass<T, is_max>(img, 'z', size_z);
  return img;
}

} // namespace

template<typename T>
Kovo<T> &Kovo<T>::erode(unsigned int size_x, unsigned int size_y, unsigned int size_z) {
  return box_morph<T, false>(*this, size_x, size_y, size_z);
}
template<typename T>
Kovo<T> &Kovo<T>::dilate(unsigned int size_x, unsigned int size_y, unsigned int size_z) {
  return box_morph<T, true>(*this, size_x, size_y, size_z);
}

template<typename T>
Kovo<T> &Kovo<T>::erode(unsigned int size) {
  return erode(size, size, size);
}
template<typename T>
Kovo<T> &Kovo<T>::dilate(unsigned int size) {
  return dilate(size, size, size);
}

#define KOVO_INSTANTIATE_ERODE_BOX(T) \
  template Kovo<T> &Kovo<T>::erode(unsigned int); \
  template Kovo<T> &Kovo<T>::dilate(unsigned int); \
  template Kovo<T> &Kovo<T>::erode(unsigned int, unsigned int, unsigned int); \
  template Kovo<T> &Kovo<T>::dilate(unsigned int, unsigned int, unsigned int);
KOVO_INSTANTIATE_ERODE_BOX(float)
KOVO_INSTANTIATE_ERODE_BOX(double)
#undef KOVO_INSTANTIATE_ERODE_BOX

} // namespace kovo_library
