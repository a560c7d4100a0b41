// Textured triangles: texture (and light) coordinates interpolated with
// perspective correction, the texel lightened or darkened by one
// brightness, by brightness interpolated from the vertices, or by a light
// texture; without or with a depth buffer.
#include "library/draw/draw_impl.h"

namespace kovo_library {
namespace {

using draw_detail::i64;

// Selects where fill_textured takes the brightness from: one value for the triangle, one per
// pixel, or one per pixel and channel.
enum class lighting { constant, gouraud, light_texture };

// One textured triangle as its callers give it.
struct textured_args {
  int x[3], y[3];
  float z[3];
  int tx[3], ty[3];
  // The mode decides which of the lighting fields below affects the result, but fill_textured
  // reads them all, so they need defined values in every mode.
  lighting mode;
  float brightness;    // constant
  float bs[3];         // gouraud
  int lx[3], ly[3];    // light texture
  float opacity;
};

// The vertices, depths, texture coordinates and opacity of a call, with
// one brightness of 1 until a form sets its own.
textured_args textured(int x0, int y0, float z0, int x1, int y1, float z1, int x2, int y2, float z2, int tx0, int ty0,
                       int tx1, int ty1, int tx2, int ty2, float opacity) {
  // Aggregate initialisation follows the declaration order of textured_args, so moving a field
  // there means moving its value here. The empty braces zero the vertex brightnesses and light
  // coordinates, which are copied into the vertices whatever the mode.
  return { { x0, x1, x2 }, { y0, y1, y2 }, { z0, z1, z2 }, { tx0, tx1, tx2 }, { ty0, ty1, ty2 }, lighting::constant,
           1, {}, {}, {}, opacity };
}
// The argument is taken by value, so the caller's set stays unchanged. The mode is already
// constant from textured().
textured_args with_brightness(textured_args a, float brightness) {
  a.brightness = brightness;
  return a;
}
textured_args with_gouraud(textured_args a, float bs0, float bs1, float bs2) {
  a.mode = lighting::gouraud;
  a.bs[0] = bs0, a.bs[1] = bs1, a.bs[2] = bs2;
  return a;
}
// This mode makes fill_textured dereference its light pointer, so a set built here must be passed
// on with a non-null light texture.
textured_args with_light(textured_args a, int lx0, int ly0, int lx1, int ly1, int lx2, int ly2) {
  a.mode = lighting::light_texture;
  a.lx[0] = lx0, a.lx[1] = lx1, a.lx[2] = lx2;
  a.ly[0] = ly0, a.ly[1] = ly1, a.ly[2] = ly2;
  return a;
}

// Float attributes: 1/z, tx/z, ty/z, brightness, lx/z, ly/z.
typedef draw_detail::tri_vertex<6, 0> vertex;

// Expects the checks and copies of textured_triangle to be done: depths are divided by without a
// test, and neither texture may share memory with the image.
template<typename T, typename tc>
void fill_textured(Kovo<T> &img, Kovo<float> *zbuffer, const textured_args &a, const Kovo<tc> &texture,
                   const Kovo<float> *light) {
  // Also keeps the depth buffer unchanged for a zero or NaN opacity, since rasterising has not
  // begun.
  if (a.opacity == 0 || a.opacity != a.opacity) return;
  typedef draw_detail::real_t<T> F;
  const draw_detail::opacity_rule<T> rule(a.opacity);
  // The constant brightness is clamped once here instead of at every pixel; the other two modes
  // ignore b_constant.
  const F M = draw_detail::ceiling<T, tc>(), b_constant = draw_detail::clamp_brightness(a.brightness);
  // Image, texture and light texture may differ in size, so each has its own distance between
  // channels. The 0 for a missing light is never used, as only the light texture mode steps by
  // lplane.
  const std::size_t plane = (std::size_t)img.width * img.height * img.depth,
                    tplane = (std::size_t)texture.width * texture.height * texture.depth,
                    lplane = light ? (std::size_t)light->width * light->height * light->depth : 0;
  const unsigned int spectrum = img.spectrum;
  vertex v[3];
  for (int k = 0; k < 3; ++k) {
    const float iz = 1 / a.z[k];
    // Coordinates are divided by z because the quotients, unlike the coordinates themselves, vary
    // linearly on the screen. The brightness a.bs[k] is deliberately left undivided, and so is
    // interpolated linearly on the screen without correction.
    v[k] = vertex{ a.x[k], a.y[k], { iz, (float)a.tx[k] * iz, (float)a.ty[k] * iz, a.bs[k], (float)a.lx[k] * iz,
                                     (float)a.ly[k] * iz }, {} };
  }
  draw_detail::raster_triangle<T, 6, 0>(img, zbuffer, v[0], v[1], v[2],
                                        [&](const draw_detail::tri_span<6, 0> &s, const float *sl, i64 x, T *p) {
    // Attribute 0 is the interpolated 1/z, so inv is the depth at this pixel, and multiplying a
    // quotient by it gives the coordinate back. Between a vertex with z = 1, tx = 0 and one with z
    // = 4, tx = 8, the midpoint has 1/z = 0.625 and tx/z = 1, hence tx = 1.6, where plain
    // interpolation would give 4.
    const float dx = (float)(x - s.xm), inv = 1 / (s.fm[0] + sl[0] * dx);
    // Adding 0.5 before floor rounds to the nearest texel, halves upwards: 1.6 becomes 2 and 2.5
    // becomes 3. The bound by the texture size comes after rounding, since rounding can itself
    // step past the last texel.
    const unsigned int X = draw_detail::clamp_index(std::floor((s.fm[1] + sl[1] * dx) * inv + 0.5f), texture.width),
                       Y = draw_detail::clamp_index(std::floor((s.fm[2] + sl[2] * dx) * inv + 0.5f), texture.height);
    const tc *t = texture.data + texture.offset(X, Y);
    // Handled apart because the brightness changes with the channel here, while the other modes
    // compute one value before the channel loop.
    if (a.mode == lighting::light_texture) {
      // The light coordinates were divided by z as well, so the same inv restores them.
      const unsigned int LX = draw_detail::clamp_index(std::floor((s.fm[4] + sl[4] * dx) * inv + 0.5f), light->width),
                         LY = draw_detail::clamp_index(std::floor((s.fm[5] + sl[5] * dx) * inv + 0.5f), light->height);
      const float *l = light->data + light->offset(LX, LY);
      // Three pointers move in step, each by its own channel distance, so both textures need a
      // channel for every image channel.
      for (unsigned int c = 0; c < spectrum; ++c, p += plane, t += tplane, l += lplane)
        rule.put(*p, draw_detail::shade((F)*t, (F)draw_detail::clamp_brightness(*l), M));
      return;
    }
    // No multiplication by inv: the brightness was stored undivided, and applying the depth would
    // scale it wrongly.
    const F b = a.mode == lighting::gouraud ? (F)draw_detail::clamp_brightness(s.fm[3] + sl[3] * dx) : b_constant;
    for (unsigned int c = 0; c < spectrum; ++c, p += plane, t += tplane) rule.put(*p, draw_detail::shade((F)*t, b, M));
  });
}

// The checks of the textured forms, in their order, then the copies of a
// texture or light texture sharing memory with the image, then the fill.
template<typename T, typename tc>
void textured_triangle(Kovo<T> &img, Kovo<float> *zbuffer, const textured_args &a, const Kovo<tc> &texture,
                       const Kovo<float> *light) {
  // The depths matter even without a depth buffer, because the perspective correction divides by
  // them.
  if (img.is_empty() || !draw_detail::positive_depths(a.z[0], a.z[1], a.z[2])) return;
  if (zbuffer) draw_detail::check_zbuffer(img, *zbuffer, "draw_triangle");
  draw_detail::check_texture(img, texture, "draw_triangle", "texture");
  if (light) draw_detail::check_texture(img, *light, "draw_triangle", "light texture");
  // Texels must not change while the triangle is being drawn over them. The nested call repeats
  // the checks with the copy and then deals with the light texture, so when both overlap, two
  // nested calls lead to one fill.
  if (img.is_overlapped(texture)) {
    const Kovo<tc> copy(texture, false);
    return textured_triangle(img, zbuffer, a, copy, light);
  }
  // Reached only once the texture no longer overlaps. The pointer to the local copy stays valid
  // because the nested call finishes before this scope ends.
  if (light && img.is_overlapped(*light)) {
    const Kovo<float> copy(*light, false);
    return textured_triangle(img, zbuffer, a, texture, &copy);
  }
  fill_textured(img, zbuffer, a, texture, light);
}

} // namespace

template<typename T>
template<typename tc>
Kovo<T> &Kovo<T>::draw_triangle(int x0, int y0, float z0, int x1, int y1, float z1, int x2, int y2, float z2,
                                const Kovo<tc> &texture, int tx0, int ty0, int tx1, int ty1, int tx2, int ty2,
                                float opacity, float brightness) {
  const textured_args a = textured(x0, y0, z0, x1, y1, z1, x2, y2, z2, tx0, ty0, tx1, ty1, tx2, ty2, opacity);
  // A null light is allowed here because with_brightness keeps the constant mode, which never
  // dereferences it.
  textured_triangle<T, tc>(*this, nullptr, with_brightness(a, brightness), texture, nullptr);
  return *this;
}

template<typename T>
template<typename tc>
Kovo<T> &Kovo<T>::draw_triangle(Kovo<float> &zbuffer, int x0, int y0, float z0, int x1, int y1, float z1, int x2,
                                int y2, float z2, const Kovo<tc> &texture, int tx0, int ty0, int tx1, int ty1, int tx2,
                                int ty2, float opacity, float brightness) {
  const textured_args a = textured(x0, y0, z0, x1, y1, z1, x2, y2, z2, tx0, ty0, tx1, ty1, tx2, ty2, opacity);
  // Passing the address of zbuffer is the only difference from the form without one; depth testing
  // is left to the rasteriser.
  textured_triangle<T, tc>(*this, &zbuffer, with_brightness(a, brightness), texture, nullptr);
  return *this;
}

template<typename T>
template<typename tc>
Kovo<T> &Kovo<T>::draw_triangle(int x0, int y0, float z0, int x1, int y1, float z1, int x2, int y2, float z2,
                                const Kovo<tc> &texture, int tx0, int ty0, int tx1, int ty1, int tx2, int ty2,
                                float bs0, float bs1, float bs2, float opacity) {
  const textured_args a = textured(x0, y0, z0, x1, y1, z1, x2, y2, z2, tx0, ty0, tx1, ty1, tx2, ty2, opacity);
  // The brightness of 1 set by textured() stays in the set but has no effect in Gouraud mode.
  textured_triangle<T, tc>(*this, nullptr, with_gouraud(a, bs0, bs1, bs2), texture, nullptr);
  return *this;
}

template<typename T>
template<typename tc>
Kovo<T> &Kovo<T>::draw_triangle(Kovo<float> &zbuffer, int x0, int y0, float z0, int x1, int y1, float z1, int x2,
                                int y2, float z2, const Kovo<tc> &texture, int tx0, int ty0, int tx1, int ty1, int tx2,
                                int ty2, float bs0, float bs1, float bs2, float opacity) {
  const textured_args a = textured(x0, y0, z0, x1, y1, z1, x2, y2, z2, tx0, ty0, tx1, ty1, tx2, ty2, opacity);
  textured_triangle<T, tc>(*this, &zbuffer, with_gouraud(a, bs0, bs1, bs2), texture, nullptr);
  return *this;
}

template<typename T>
template<typename tc>
Kovo<T> &Kovo<T>::draw_triangle(int x0, int y0, float z0, int x1, int y1, float z1, int x2, int y2, float z2,
                                const Kovo<tc> &texture, int tx0, int ty0, int tx1, int ty1, int tx2, int ty2,
                                const Kovo<float> &light, int lx0, int ly0, int lx1, int ly1, int lx2, int ly2,
                                float opacity) {
  const textured_args a = textured(x0, y0, z0, x1, y1, z1, x2, y2, z2, tx0, ty0, tx1, ty1, tx2, ty2, opacity);
  // with_light and &light belong together: the mode set by the first relies on the pointer given
  // by the second.
  textured_triangle<T, tc>(*this, nullptr, with_light(a, lx0, ly0, lx1, ly1, lx2, ly2), texture, &light);
  return *this;
}

template<typename T>
template<typename tc>
Kovo<T> &Kovo<T>::draw_triangle(Kovo<float> &zbuffer, int x0, int y0, float z0, int x1, int y1, float z1, int x2,
                                int y2, float z2, const Kovo<tc> &texture, int tx0, int ty0, int tx1, int ty1, int tx2,
                                int ty2, const Kovo<float> &light, int lx0, int ly0, int lx1, int ly1, int lx2,
                                int ly2, float opacity) {
  const textured_args a = textured(x0, y0, z0, x1, y1, z1, x2, y2, z2, tx0, ty0, tx1, ty1, tx2, ty2, opacity);
  // The depth buffer is checked before both textures, in textured_triangle, so no check is needed
  // here.
  textured_triangle<T, tc>(*this, &zbuffer, with_light(a, lx0, ly0, lx1, ly1, lx2, ly2), texture, &light);
  return *this;
}

// The trailing floats tell the overloads apart: two are opacity then brightness, four are the
// vertex brightnesses then opacity. A call with the wrong number can therefore select another
// lighting mode.
#define KOVO_DRAW_INSTANTIATE(T, tc) \
  template Kovo<T> &Kovo<T>::draw_triangle(int, int, float, int, int, float, int, int, float, const Kovo<tc> &, \
                                           int, int, int, int, int, int, float, float); \
  template Kovo<T> &Kovo<T>::draw_triangle(Kovo<float> &, int, int, float, int, int, float, int, int, float, \
                                           const Kovo<tc> &, int, int, int, int, int, int, float, float); \
  template Kovo<T> &Kovo<T>::draw_triangle(int, int, float, int, int, float, int, int, float, const Kovo<tc> &, \
                                           int, int, int, int, int, int, float, float, float, float); \
  template Kovo<T> &Kovo<T>::draw_triangle(Kovo<float> &, int, int, float, int, int, float, int, int, float, \
                                           const Kovo<tc> &, int, int, int, int, int, int, float, float, float, \
                                           float); \
  template Kovo<T> &Kovo<T>::draw_triangle(int, int, float, int, int, float, int, int, float, const Kovo<tc> &, \
                                           int, int, int, int, int, int, const Kovo<float> &, int, int, int, int, \
                                           int, int, float); \
  template Kovo<T> &Kovo<T>::draw_triangle(Kovo<float> &, int, int, float, int, int, float, int, int, float, \
                                           const Kovo<tc> &, int, int, int, int, int, int, const Kovo<float> &, int, \
                                           int, int, int, int, int, float);
KOVO_DRAW_FOR_EACH_TYPE_PAIR(KOVO_DRAW_INSTANTIATE)
#undef KOVO_DRAW_INSTANTIATE

} // namespace kovo_library
