// Gouraud triangles (brightness interpolated from the vertices) and
// light-texture triangles (brightness per channel read from a light
// texture at integer light coordinates), without or with a depth buffer.
#include "library/draw/draw_impl.h"

namespace kovo_library {
namespace {

using draw_detail::i64;
// The order of the float attributes is a contract between the vertex lists in draw_triangle and
// the callback, which reads the brightness as index 1.
typedef draw_detail::tri_vertex<2, 0> gouraud_vertex;  // 1/z (or unused), brightness
typedef draw_detail::tri_vertex<1, 2> light_vertex;    // 1/z (or unused); light x, y

// Shared by the two Gouraud forms, which differ only in passing a null or a real zbuffer and in
// the 1/z they store. It expects the emptiness, colour and depth checks to be done already.
template<typename T, typename tc>
void gouraud_triangle(Kovo<T> &img, Kovo<float> *zbuffer, const gouraud_vertex (&v)[3], const tc *color,
                      float opacity) {
  // Zero or NaN opacity stops before rasterising, so neither the image nor the depth buffer
  // changes.
  if (opacity == 0 || opacity != opacity) return;
  typedef draw_detail::real_t<T> F;
  const draw_detail::opacity_rule<T> rule(opacity);
  const F M = draw_detail::ceiling<T, tc>();
  const std::size_t plane = (std::size_t)img.width * img.height * img.depth;
  const unsigned int spectrum = img.spectrum;
  draw_detail::raster_triangle<T, 2, 0>(img, zbuffer, v[0], v[1], v[2],
                                        [&](const draw_detail::tri_span<2, 0> &s, const float *slopes, i64 x, T *p) {
    // The brightness is computed from the distance to the span's reference column xm, not
    // accumulated, so rounding errors do not build up along the row. With fm[1] = 0.5, a slope of
    // 0.25 and xm = 10, column 12 gets 1.0. The clamp acts on the interpolated value, so vertex
    // brightnesses are interpolated as given.
    const F b = draw_detail::clamp_brightness(s.fm[1] + slopes[1] * (float)(x - s.xm));
    for (unsigned int c = 0; c < spectrum; ++c, p += plane) rule.put(*p, draw_detail::shade((F)color[c], b, M));
  });
}

// Here the two interpolated integers are a position in the light texture, and the brightness is
// looked up there for each channel, where gouraud_triangle has one brightness for the whole pixel.
template<typename T, typename tc>
void light_triangle(Kovo<T> &img, Kovo<float> *zbuffer, const light_vertex (&v)[3], const tc *color,
                    const Kovo<float> &light, float opacity) {
  if (opacity == 0 || opacity != opacity) return;
  typedef draw_detail::real_t<T> F;
  const draw_detail::opacity_rule<T> rule(opacity);
  const F M = draw_detail::ceiling<T, tc>();
  // The light texture has its own dimensions, so stepping to its next channel needs a separate
  // distance from the image's.
  const std::size_t plane = (std::size_t)img.width * img.height * img.depth,
                    lplane = (std::size_t)light.width * light.height * light.depth;
  const unsigned int spectrum = img.spectrum;
  draw_detail::raster_triangle<T, 1, 2>(img, zbuffer, v[0], v[1], v[2],
                                        [&](const draw_detail::tri_span<1, 2> &s, const float *, i64 x, T *p) {
    // Integer attribute 0 is the light x and 1 the light y, as in the vertex lists. Each is
    // bounded by the light texture's own size before it is used as an offset.
    const unsigned int lx = draw_detail::clamp_index(s.int_at(0, x), light.width),
                       ly = draw_detail::clamp_index(s.int_at(1, x), light.height);
    const float *l = light.data + light.offset(lx, ly);
    // Image and light pointers advance together, one channel each, so the light texture needs at
    // least as many channels as the image.
    for (unsigned int c = 0; c < spectrum; ++c, p += plane, l += lplane)
      rule.put(*p, draw_detail::shade((F)color[c], (F)draw_detail::clamp_brightness(*l), M));
  });
}

} // namespace

template<typename T>
template<typename tc>
Kovo<T> &Kovo<T>::draw_triangle(int x0, int y0, int x1, int y1, int x2, int y2, const tc *color, float bs0,
                                float bs1, float bs2, float opacity) {
  if (is_empty()) return *this;
  draw_detail::check_color(*this, color, "draw_triangle");
  // With a null zbuffer the 1/z slot is just filled with 0; it has to stay in the list so that the
  // brightness keeps index 1.
  const gouraud_vertex v[3] = { { x0, y0, { 0, bs0 }, {} }, { x1, y1, { 0, bs1 }, {} }, { x2, y2, { 0, bs2 }, {} } };
  gouraud_triangle<T, tc>(*this, nullptr, v, color, opacity);
  return *this;
}

template<typename T>
template<typename tc>
Kovo<T> &Kovo<T>::draw_triangle(Kovo<float> &zbuffer, int x0, int y0, float z0, int x1, int y1, float z1, int x2,
                                int y2, float z2, const tc *color, float bs0, float bs1, float bs2, float opacity) {
  // Rejects unusable depths before the reciprocals in the vertex list are taken; such a triangle
  // is skipped without running the later checks.
  if (is_empty() || !draw_detail::positive_depths(z0, z1, z2)) return *this;
  draw_detail::check_color(*this, color, "draw_triangle");
  draw_detail::check_zbuffer(*this, zbuffer, "draw_triangle");
  const gouraud_vertex v[3] = { { x0, y0, { 1 / z0, bs0 }, {} }, { x1, y1, { 1 / z1, bs1 }, {} },
                                { x2, y2, { 1 / z2, bs2 }, {} } };
  gouraud_triangle<T, tc>(*this, &zbuffer, v, color, opacity);
  return *this;
}

template<typename T>
template<typename tc>
Kovo<T> &Kovo<T>::draw_triangle(int x0, int y0, int x1, int y1, int x2, int y2, const tc *color,
                                const Kovo<float> &light, int lx0, int ly0, int lx1, int ly1, int lx2, int ly2,
                                float opacity) {
  if (is_empty()) return *this;
  draw_detail::check_color(*this, color, "draw_triangle");
  draw_detail::check_texture(*this, light, "draw_triangle", "light texture");
  // The fill reads the light texture while writing the image, so shared memory would let pixels
  // already drawn alter the brightness of later ones. The call is repeated with a private copy,
  // which no longer overlaps, so the recursion goes one level deep.
  if (is_overlapped(light)) {
    const Kovo<float> copy(light, false);
    return draw_triangle(x0, y0, x1, y1, x2, y2, color, copy, lx0, ly0, lx1, ly1, lx2, ly2, opacity);
  }
  const light_vertex v[3] = { { x0, y0, { 0 }, { lx0, ly0 } }, { x1, y1, { 0 }, { lx1, ly1 } },
                              { x2, y2, { 0 }, { lx2, ly2 } } };
  light_triangle<T, tc>(*this, nullptr, v, color, light, opacity);
  return *this;
}

template<typename T>
template<typename tc>
Kovo<T> &Kovo<T>::draw_triangle(Kovo<float> &zbuffer, int x0, int y0, float z0, int x1, int y1, float z1, int x2,
                                int y2, float z2, const tc *color, const Kovo<float> &light, int lx0, int ly0, int lx1,
                                int ly1, int lx2, int ly2, float opacity) {
  if (is_empty() || !draw_detail::positive_depths(z0, z1, z2)) return *this;
  draw_detail::check_color(*this, color, "draw_triangle");
  draw_detail::check_texture(*this, light, "draw_triangle", "light texture");
  draw_detail::check_zbuffer(*this, zbuffer, "draw_triangle");
  // Same copy as in the form without depths. It lives until the nested call returns, which covers
  // the whole fill.
  if (is_overlapped(light)) {
    const Kovo<float> copy(light, false);
    return draw_triangle(zbuffer, x0, y0, z0, x1, y1, z1, x2, y2, z2, color, copy, lx0, ly0, lx1, ly1, lx2, ly2,
                         opacity);
  }
  // Only the depth is inverted. The light coordinates go in undivided by z and the callback never
  // multiplies by z, unlike the textured triangles, which carry their coordinates as quotients by
  // z.
  const light_vertex v[3] = { { x0, y0, { 1 / z0 }, { lx0, ly0 } }, { x1, y1, { 1 / z1 }, { lx1, ly1 } },
                              { x2, y2, { 1 / z2 }, { lx2, ly2 } } };
  light_triangle<T, tc>(*this, &zbuffer, v, color, light, opacity);
  return *this;
}

#define KOVO_DRAW_INSTANTIATE(T, tc) \
  template Kovo<T> &Kovo<T>::draw_triangle(int, int, int, int, int, int, const tc *, float, float, float, float); \
  template Kovo<T> &Kovo<T>::draw_triangle(Kovo<float> &, int, int, float, int, int, float, int, int, float, \
                                           const tc *, float, float, float, float); \
  template Kovo<T> &Kovo<T>::draw_triangle(int, int, int, int, int, int, const tc *, const Kovo<float> &, int, int, \
                                           int, int, int, int, float); \
  template Kovo<T> &Kovo<T>::draw_triangle(Kovo<float> &, int, int, float, int, int, float, int, int, float, \
                                           const tc *, const Kovo<float> &, int, int, int, int, int, int, float);
// A new overload above has to be added to this macro too, otherwise its callers in other sources
// fail to link.
KOVO_DRAW_FOR_EACH_TYPE_PAIR(KOVO_DRAW_INSTANTIATE)
#undef KOVO_DRAW_INSTANTIATE

} // namespace kovo_library
