// Flat-colour triangles: the scan-line fill with one brightness, without
// or with a depth buffer.
#include "library/draw/draw_impl.h"

namespace kovo_library {

using draw_detail::i64;

// The fill shared by callers that have already checked their colour: it reads color[c] for every
// channel of the image without testing the array itself.
template<typename T>
template<typename tc>
Kovo<T> &Kovo<T>::fill_triangle_flat(int x0, int y0, int x1, int y1, int x2, int y2, const tc *color, float opacity,
                                     float brightness) {
  // NaN is the one value that differs from itself, so the last test rejects a NaN opacity.
  if (is_empty() || opacity == 0 || opacity != opacity) return *this;
  typedef draw_detail::real_t<T> F;
  const draw_detail::opacity_rule<T> rule(opacity);
  const F b = draw_detail::clamp_brightness(brightness), M = draw_detail::ceiling<T, tc>();
  // Number of values in one channel, the distance from a pixel to the same pixel in the next
  // channel; a 4 x 3 x 1 image gives 12.
  const std::size_t plane = (std::size_t)width * height * depth;
  typedef draw_detail::tri_vertex<0, 0> vertex;
  draw_detail::scan_triangle<0, 0>(vertex{ x0, y0, {}, {} }, vertex{ x1, y1, {}, {} }, vertex{ x2, y2, {}, {} },
                                   width, height, [&](const draw_detail::tri_span<0, 0> &s) {
    // No z term, so only slice 0 is painted. The casts need x_from and y to be non-negative, hence
    // the image size handed to the scan.
    T *p = data + (std::size_t)s.x_from + (std::size_t)s.y * width;
    // x_to is inclusive: a span from 2 to 5 covers 4 pixels.
    const std::size_t n = (std::size_t)(s.x_to - s.x_from + 1);
    for (unsigned int c = 0; c < spectrum; ++c, p += plane)
      rule.put_run(p, n, 1, draw_detail::shade((F)color[c], b, M));
  });
  return *this;
}

template<typename T>
template<typename tc>
Kovo<T> &Kovo<T>::draw_triangle(int x0, int y0, int x1, int y1, int x2, int y2, const tc *color, float opacity) {
  if (is_empty()) return *this;
  // Runs before the opacity test in fill_triangle_flat, so the colour is examined even when
  // nothing will be drawn.
  draw_detail::check_color(*this, color, "draw_triangle");
  return fill_triangle_flat(x0, y0, x1, y1, x2, y2, color, opacity, 1.0f);
}

template<typename T>
template<typename tc>
Kovo<T> &Kovo<T>::draw_triangle(Kovo<float> &zbuffer, int x0, int y0, float z0, int x1, int y1, float z1, int x2,
                                int y2, float z2, const tc *color, float opacity, float brightness) {
  // Must precede the divisions 1 / z0, 1 / z1 and 1 / z2 below.
  if (is_empty() || !draw_detail::positive_depths(z0, z1, z2)) return *this;
  draw_detail::check_color(*this, color, "draw_triangle");
  draw_detail::check_zbuffer(*this, zbuffer, "draw_triangle");
  // Returning here leaves the depth buffer untouched as well as the image.
  if (opacity == 0 || opacity != opacity) return *this;
  typedef draw_detail::real_t<T> F;
  const draw_detail::opacity_rule<T> rule(opacity);
  const F b = draw_detail::clamp_brightness(brightness), M = draw_detail::ceiling<T, tc>();
  const std::size_t plane = (std::size_t)width * height * depth;
  typedef draw_detail::tri_vertex<1, 0> vertex;
  // The attribute is 1/z because it varies linearly across the screen while z does not: halfway
  // between z = 1 and z = 4, 1/z is 0.625, so z is 1.6 and not 2.5.
  draw_detail::raster_triangle<T, 1, 0>(
    *this, &zbuffer, vertex{ x0, y0, { 1 / z0 }, {} }, vertex{ x1, y1, { 1 / z1 }, {} },
    vertex{ x2, y2, { 1 / z2 }, {} }, [&](const draw_detail::tri_span<1, 0> &, const float *, i64, T *p) {
      for (unsigned int c = 0; c < spectrum; ++c, p += plane) rule.put(*p, draw_detail::shade((F)color[c], b, M));
    });
  return *this;
}

#define KOVO_DRAW_INSTANTIATE(T, tc) \
  template Kovo<T> &Kovo<T>::fill_triangle_flat(int, int, int, int, int, int, const tc *, float, float); \
  template Kovo<T> &Kovo<T>::draw_triangle(int, int, int, int, int, int, const tc *, float); \
  template Kovo<T> &Kovo<T>::draw_triangle(Kovo<float> &, int, int, float, int, int, float, int, int, float, \
                                           const tc *, float, float);
// The template bodies live in this source, so other sources can link only against the type pairs
// listed here.
KOVO_DRAW_FOR_EACH_TYPE_PAIR(KOVO_DRAW_INSTANTIATE)
#undef KOVO_DRAW_INSTANTIATE

} // namespace kovo_library
