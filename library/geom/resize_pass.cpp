// Resizing by axis passes: the driver that runs the passes of a mode in the
// order x, y, z, c (skipping unchanged axes), and the two passes that only
// place source values: the nearest rule and the grid.
#include "library/geom/resize_pass.h"

#include <cstdint>
#include <cstring>

namespace kovo_library {
namespace resize_pass {

template<typename T> Kovo<T> nearest(const Kovo<T> &img, int axis, unsigned int m) {
  const axis_layout l = layout_of(img, axis);
  Kovo<T> res = with_extent(img, axis, m);
  Kovo<unsigned int> index(m);
  for (std::uint64_t k = 0; k < m; ++k) index[k] = (unsigned int)(k * l.n / m);
  const T *src = img.data;
  T *dst = res.data;
  if (l.inner == 1) {
    for (std::size_t o = 0; o < l.outer; ++o, src += l.n)
      for (unsigned int k = 0; k < m; ++k) *(dst++) = src[index[k]];
  } else {
    const std::size_t bytes = l.inner * sizeof(T);
    for (std::size_t o = 0; o < l.outer; ++o, src += l.n * l.inner)
      for (unsigned int k = 0; k < m; ++k, dst += l.inner)
        std::memcpy((void *)dst, (const void *)(src + (std::size_t)index[k] * l.inner), bytes);
  }
  return res;
}

template<typename T> Kovo<T> grid(const Kovo<T> &img, int axis, unsigned int m, float centering) {
  const axis_layout l = layout_of(img, axis);
  Kovo<T> res = with_extent(img, axis, m);
  res.fill((T)0);
  // The placements are the same for every line: result index of source j.
  const std::int64_t n2 = 2 * (std::int64_t)l.n, m2 = 2 * (std::int64_t)m;
  std::int64_t err = (std::int64_t)((float)n2 + centering * (float)(m2 - n2));
  Kovo<unsigned int> target(l.n);
  std::size_t placed = 0;
  for (unsigned int k = 0; k < m && placed < l.n; ++k) {
    err -= n2;
    if (err <= 0) {
      target[placed++] = k;
      err += m2;
    }
  }
  const T *src = img.data;
  T *dst = res.data;
  const std::size_t bytes = l.inner * sizeof(T);
  for (std::size_t o = 0; o < l.outer; ++o, src += l.n * l.inner, dst += (std::size_t)m * l.inner)
    for (std::size_t j = 0; j < placed; ++j)
      std::memcpy((void *)(dst + (std::size_t)target[j] * l.inner), (const void *)(src + j * l.inner), bytes);
  return res;
}

namespace {

template<typename T>
Kovo<T> run_pass(const Kovo<T> &img, int axis, unsigned int m, int mode, unsigned int boundary_conditions,
                 float centering) {
  const std::size_t n = layout_of(img, axis).n;
  switch (mode) {
  case 2: return m > n ? nearest(img, axis, m) : average(img, axis, m);
  case 4: return m < n ? nearest(img, axis, m) : grid(img, axis, m, centering);
  default: // 3 linear, 5 cubic, 6 lanczos
    if (n == 1) return nearest(img, axis, m);
    if (n > m) return average(img, axis, m);
    return interpolate(img, axis, m, mode, boundary_conditions);
  }
}

} // namespace

template<typename T>
Kovo<T> resize_by_passes(const Kovo<T> &img, const unsigned int s[4], int mode, unsigned int boundary_conditions,
                         const float centering[4]) {
  Kovo<T> current;
  const Kovo<T> *source = &img;
  for (int axis = 0; axis < 4; ++axis) {
    const unsigned int n[4] = { source->width, source->height, source->depth, source->spectrum };
    if (n[axis] == s[axis]) continue;
    Kovo<T> next = run_pass(*source, axis, s[axis], mode, boundary_conditions, centering[axis]);
    current.swap(next);  // the previous intermediate goes with 'next'
    source = &current;
  }
  if (source == &img) return Kovo<T>(img, false);
  return current;
}

#define KOVO_INSTANTIATE_RESIZE_PASS(T) \
  template Kovo<T> nearest(const Kovo<T> &, int, unsigned int); \
  template Kovo<T> grid(const Kovo<T> &, int, unsigned int, float); \
  template Kovo<T> resize_by_passes(const Kovo<T> &, const unsigned int[4], int, unsigned int, const float[4]);
KOVO_FOR_EACH_PIXEL_TYPE(KOVO_INSTANTIATE_RESIZE_PASS)
#undef KOVO_INSTANTIATE_RESIZE_PASS

} // namespace resize_pass
} // namespace kovo_library
