// Single points: one pixel of slice 0, or one voxel, on every channel.
#include "library/draw/draw_impl.h"

namespace kovo_library {

// Writes one voxel on every channel by the opacity rule and ignores positions outside the image.
// The colour is checked before the position, so an unusable colour is reported even for a point
// that would not be drawn.
template<typename T>
template<typename tc>
Kovo<T> &Kovo<T>::draw_point(int x0, int y0, int z0, const tc *color, float opacity) {
  if (is_empty()) return *this;
  draw_detail::check_color(*this, color, "draw_point");
  // Negative coordinates are refused before the casts, which would turn them into huge unsigned
  // values.
  if (x0 < 0 || y0 < 0 || z0 < 0 || (unsigned int)x0 >= width || (unsigned int)y0 >= height ||
      (unsigned int)z0 >= depth)
    return *this;
  const draw_detail::opacity_rule<T> rule(opacity);
  const std::size_t plane = (std::size_t)width * height * depth;
  T *p = data + offset((unsigned int)x0, (unsigned int)y0, (unsigned int)z0);
  // Advancing by a whole volume reaches the same voxel in the next channel.
  for (unsigned int c = 0; c < spectrum; ++c, p += plane) rule.put(*p, (draw_detail::real_t<T>)color[c]);
  return *this;
}

template<typename T>
template<typename tc>
Kovo<T> &Kovo<T>::draw_point(int x0, int y0, const tc *color, float opacity) {
  // The flat form is the voxel form at slice 0.
  return draw_point(x0, y0, 0, color, opacity);
}

#define KOVO_DRAW_INSTANTIATE(T, tc) \
  template Kovo<T> &Kovo<T>::draw_point(int, int, int, const tc *, float); \
  template Kovo<T> &Kovo<T>::draw_point(int, int, const tc *, float);
KOVO_DRAW_FOR_EACH_TYPE_PAIR(KOVO_DRAW_INSTANTIATE)
#undef KOVO_DRAW_INSTANTIATE

} // namespace kovo_library
