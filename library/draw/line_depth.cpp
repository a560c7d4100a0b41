// Lines with a depth buffer, a texture or both: the shared walk with 1/z
// and the perspective-corrected texture coordinates interpolated from the
// walk's first point. Each operation keeps its own pattern position.
#include "library/draw/draw_impl.h"

namespace kovo_library {
namespace {

using draw_detail::i64;

// The end points of a depth-buffered or textured line.
struct line_3d {
  int x0, y0, x1, y1;
  // Both depths must be above zero, since the walk takes their reciprocals; draws_nothing turns
  // other lines away first.
  float z0, z1;
  // Texel positions at the two ends; the form drawing a plain colour passes zeros, which are then
  // not read.
  int tx0, ty0, tx1, ty1;
};

// Walks the line, testing each drawn position against 'zbuffer' (when
// given) and plotting the colour or the texel read with perspective
// correction. The checks are done by the callers.
template<typename T, typename tc>
void walk_3d(Kovo<T> &img, Kovo<float> *zbuffer, const line_3d &L, const tc *color, const Kovo<tc> *texture,
             float opacity, unsigned int pattern, bool init_hatch, unsigned int &hatch) {
  draw_detail::line_walk walk;
  if (!walk.setup(L.x0, L.y0, L.x1, L.y1, img.width, img.height, pattern == ~0U)) return;
  if (init_hatch) hatch = 0x80000000U;
  typedef draw_detail::real_t<T> F;
  const draw_detail::opacity_rule<T> rule(opacity);
  // Along a line on the screen 1/z changes linearly while z does not, so q is what gets
  // interpolated. Between z = 1 and z = 3 the midpoint has q = 2/3, a depth of 1.5 and not 2.
  const float q0 = 1 / L.z0, q1 = 1 / L.z1, inv_d = 1 / (float)walk.divisor;
  const bool rev = walk.reversed;
  // The walk may begin at the second end point, and t counts from wherever it begins. The start
  // values and differences are therefore swapped to match, or depth and texture would run
  // backwards.
  const float qs = rev ? q1 : q0, dq = (rev ? q0 : q1) - qs;
  // Texture coordinates are divided by z so that they too become linear. For tx from 0 to 30 with
  // z from 1 to 3, the midpoint has 5 over q = 2/3, which is texel 7.5 instead of 15.
  const float a0 = (float)L.tx0 * q0, b0 = (float)L.ty0 * q0, a1 = (float)L.tx1 * q1, b1 = (float)L.ty1 * q1;
  const float as = rev ? a1 : a0, da = (rev ? a0 : a1) - as, bs = rev ? b1 : b0, db = (rev ? b0 : b1) - bs;
  const std::size_t plane = (std::size_t)img.width * img.height * img.depth, w = img.width;
  walk.walk(img.width, img.height, pattern, hatch, [&](i64 x, i64 y, i64 t) {
    // The same offset indexes the image and the depth buffer, so both must agree in width and
    // height.
    const std::size_t off = (std::size_t)x + (std::size_t)y * w;
    const float ft = (float)t, q = ft * dq * inv_d + qs;
    if (zbuffer) {
      float &stored = zbuffer->data[off];
      // The buffer holds 1/z, so larger means nearer. A tie passes, letting a later line cover an
      // earlier one at equal depth, and a buffer of zeros accepts every position. The negated test
      // also rejects a NaN.
      if (!(stored <= q)) return;
      // The depth is recorded whatever the opacity, so a translucent line also hides what is later
      // drawn behind it.
      stored = q;
    }
    T *p = img.data + off;
    if (texture) {
      const float iq = 1 / q;
      // Dividing by q undoes the earlier product with 1/z. The result is rounded to the nearest
      // texel and clamped, as rounding may step over the texture's edge.
      const unsigned int X = draw_detail::clamp_index(std::floor((ft * da * inv_d + as) * iq + 0.5f), texture->width),
                         Y = draw_detail::clamp_index(std::floor((ft * db * inv_d + bs) * iq + 0.5f), texture->height);
      const tc *s = texture->data + texture->offset(X, Y);
      const std::size_t tplane = (std::size_t)texture->width * texture->height * texture->depth;
      // One texture channel is read for each image channel, so the texture must have at least as
      // many channels as the image.
      for (unsigned int c = 0; c < img.spectrum; ++c, p += plane, s += tplane) rule.put(*p, (F)*s);
    } else
      for (unsigned int c = 0; c < img.spectrum; ++c, p += plane) rule.put(*p, (F)color[c]);
  });
}

// The callers ask this before checking their arguments, so a line that would draw nothing does not
// report a mismatched buffer or texture. The last test in the condition covers the depths that
// cannot be inverted.
inline bool draws_nothing(bool empty, float opacity, float z0, float z1) {
  return empty || opacity == 0 || opacity != opacity || !draw_detail::positive_depths(z0, z1);
}

} // namespace

// Depth-tested line in one colour: the null texture makes walk_3d take the colour branch.
template<typename T>
template<typename tc>
Kovo<T> &Kovo<T>::draw_line(Kovo<float> &zbuffer, int x0, int y0, float z0, int x1, int y1, float z1,
                            const tc *color, float opacity, unsigned int pattern, bool init_hatch) {
  static thread_local unsigned int hatch = 0x80000000U;
  if (draws_nothing(is_empty(), opacity, z0, z1)) return *this;
  draw_detail::check_color(*this, color, "draw_line");
  draw_detail::check_zbuffer(*this, zbuffer, "draw_line");
  walk_3d<T, tc>(*this, &zbuffer, { x0, y0, x1, y1, z0, z1, 0, 0, 0, 0 }, color, nullptr, opacity, pattern,
                 init_hatch, hatch);
  return *this;
}

// Textured line without a depth test; z0 and z1 serve just for the perspective correction.
template<typename T>
template<typename tc>
Kovo<T> &Kovo<T>::draw_line(int x0, int y0, float z0, int x1, int y1, float z1, const Kovo<tc> &texture, int tx0,
                            int ty0, int tx1, int ty1, float opacity, unsigned int pattern, bool init_hatch) {
  static thread_local unsigned int hatch = 0x80000000U;
  if (draws_nothing(is_empty(), opacity, z0, z1)) return *this;
  draw_detail::check_texture(*this, texture, "draw_line", "texture");
  // Plotting into memory shared with the texture would change texels still to be read. The copy is
  // detached from the image, so the call recurses once, and being the same instantiation it
  // continues the same pattern position.
  if (is_overlapped(texture)) {
    const Kovo<tc> copy(texture, false);
    return draw_line(x0, y0, z0, x1, y1, z1, copy, tx0, ty0, tx1, ty1, opacity, pattern, init_hatch);
  }
  walk_3d<T, tc>(*this, nullptr, { x0, y0, x1, y1, z0, z1, tx0, ty0, tx1, ty1 }, nullptr, &texture, opacity,
                 pattern, init_hatch, hatch);
  return *this;
}

// Combines both: a position that fails the depth test is left before its texel is read.
template<typename T>
template<typename tc>
Kovo<T> &Kovo<T>::draw_line(Kovo<float> &zbuffer, int x0, int y0, float z0, int x1, int y1, float z1,
                            const Kovo<tc> &texture, int tx0, int ty0, int tx1, int ty1, float opacity,
                            unsigned int pattern, bool init_hatch) {
  static thread_local unsigned int hatch = 0x80000000U;
  if (draws_nothing(is_empty(), opacity, z0, z1)) return *this;
  draw_detail::check_zbuffer(*this, zbuffer, "draw_line");
  draw_detail::check_texture(*this, texture, "draw_line", "texture");
  // As in the form without a buffer, texels are read from a copy when image and texture share
  // memory.
  if (is_overlapped(texture)) {
    const Kovo<tc> copy(texture, false);
    return draw_line(zbuffer, x0, y0, z0, x1, y1, z1, copy, tx0, ty0, tx1, ty1, opacity, pattern, init_hatch);
  }
  walk_3d<T, tc>(*this, &zbuffer, { x0, y0, x1, y1, z0, z1, tx0, ty0, tx1, ty1 }, nullptr, &texture, opacity,
                 pattern, init_hatch, hatch);
  return *this;
}

#define KOVO_DRAW_INSTANTIATE(T, tc) \
  template Kovo<T> &Kovo<T>::draw_line(Kovo<float> &, int, int, float, int, int, float, const tc *, float, \
                                       unsigned int, bool); \
  template Kovo<T> &Kovo<T>::draw_line(int, int, float, int, int, float, const Kovo<tc> &, int, int, int, int, \
                                       float, unsigned int, bool); \
  template Kovo<T> &Kovo<T>::draw_line(Kovo<float> &, int, int, float, int, int, float, const Kovo<tc> &, int, \
                                       int, int, int, float, unsigned int, bool);
KOVO_DRAW_FOR_EACH_TYPE_PAIR(KOVO_DRAW_INSTANTIATE)
#undef KOVO_DRAW_INSTANTIATE

} // namespace kovo_library
