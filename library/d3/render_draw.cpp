// The renderer's drawing loop: for every visible primitive, in drawing
// order, its colour (or texture) and opacity, then the rasteriser calls of
// its size and of the render type: points and sprites, lines, flat,
// gouraud and phong triangles (quadrangles as two, or four around their
// centre), circles for spheres, and the textured forms.
#include <algorithm>
#include <cmath>

#include "library/d3/render_impl.h"

namespace kovo_library {
namespace kovo_detail {
namespace d3 {

namespace {

typedef screen_point vertex2;
// A pair of integer light or texture coordinates.
struct coord2 {
  int x, y;
};

// Draws one position of f.order at a time. draw() sets the current primitive's fields, resolve()
// derives its colour and opacity from them, and the methods below read both, so none of them may
// run before these two. The image, frame and lists are held by reference and must outlive the
// drawer.
template<typename tc> struct drawer {
  Kovo<float> &img;
  Kovo<float> &zbuffer;
  const render_frame &f;
  const KovoList<tc> &colors;
  const KovoList<float> &opacities;
  float g_opacity;
  // Stands in for a missing or empty colour entry: one pixel with 200 in each channel of the
  // target.
  Kovo<tc> default_color;
  std::vector<tc> texel;  // one texture colour in dot mode
  unsigned int sprite_interpolation;

  // The primitive at the current position.
  unsigned int p = 0, l = 0;
  // Vertex indices come first in v; texture coordinates, or the flags of a sphere, follow them.
  const unsigned int *v = nullptr;
  const screen_point *points = nullptr;
  // Points to default_color, to an entry of colors or to resized, and is set anew by resolve() for
  // each primitive.
  const Kovo<tc> *C = nullptr;
  Kovo<tc> resized;
  // Empty unless the primitive's opacity is an image of several values.
  Kovo<float> mask;
  float alpha = 1;

  drawer(Kovo<float> &img, Kovo<float> &zbuffer, const render_frame &f, const KovoList<tc> &colors,
         const KovoList<float> &opacities, float g_opacity)
      : img(img), zbuffer(zbuffer), f(f), colors(colors), opacities(opacities), g_opacity(g_opacity),
        default_color(1, 1, 1, f.spectrum, (tc)200), texel(f.spectrum),
        sprite_interpolation(f.render_type > 3 ? 3U : 1U) {}

  bool z() const { return f.zbuffered; }
  vertex2 at(unsigned int k) const { return points[k]; }
  // Valid for render type 4, where the lighting holds one value per vertex.
  float brightness(unsigned int k) const { return f.lighting[v[k]]; }
  // Light coordinates of vertex k, with half added (plain faces) or not.
  coord2 light_at(unsigned int k, bool rounded) const {
    // Each vertex owns two consecutive values, so vertex 5 reads lighting[10] and lighting[11]. A
    // value of 12.6 gives 13 with the half added and 12 without.
    const float h = rounded ? 0.5f : 0.0f;
    return { (int)(f.lighting[2 * (std::size_t)v[k]] + h), (int)(f.lighting[2 * (std::size_t)v[k] + 1] + h) };
  }
  // n is the number of vertices, whose indices come before the coordinate pairs. In a textured
  // triangle (n = 3) vertex 1 has its pair in v[5] and v[6].
  coord2 texture_at(unsigned int k, unsigned int n) const { return { (int)v[n + 2 * k], (int)v[n + 2 * k + 1] }; }
  const tc *color() const { return C->data; }

  // Colour and opacity of primitive p.
  void resolve() {
    C = &default_color;
    if (p < colors.size && !colors[p].is_empty()) {
      C = &colors[p];
      // A colour with exactly f.spectrum values serves as a flat array whatever its shape, so it
      // is left alone. Otherwise an image with too few channels, such as a grey texture on a
      // three-channel target, is first copied into resized with the target's channel count.
      if (C->spectrum < f.spectrum && C->size() != f.spectrum) {
        resized = C->get_resize(-100, -100, -100, (int)f.spectrum, 0, kovo::boundary::dirichlet, 0, 0, 0, 0);
        C = &resized;
      }
    }
    alpha = Kovo<float>::primitive_opacity(opacities, p, mask);
    // With a mask the global opacity is left out here, and sprite() passes it to draw_image()
    // together with the mask.
    if (mask.is_empty()) alpha *= g_opacity;
  }

  // ---- Plain primitives ----

  void point(const vertex2 &a, const tc *c) { img.draw_point(a.x, a.y, c, alpha); }

  void line(const vertex2 &a, const vertex2 &b) {
    // Only the buffered form takes depths. Without a z-buffer, what covers what is settled by the
    // order of f.order alone.
    if (z()) img.draw_line(zbuffer, a.x, a.y, a.z, b.x, b.y, b.z, color(), alpha);
    else img.draw_line(a.x, a.y, b.x, b.y, color(), alpha, ~0U, true);
  }

  void flat(const vertex2 &a, const vertex2 &b, const vertex2 &c, float B) {
    if (z()) img.draw_triangle(zbuffer, a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z, color(), alpha, B);
    else if (f.render_type == 2) img.draw_triangle(a.x, a.y, b.x, b.y, c.x, c.y, color(), alpha);
    else img.fill_triangle_flat(a.x, a.y, b.x, b.y, c.x, c.y, color(), alpha, B);
  }

  void gouraud(const vertex2 &a, const vertex2 &b, const vertex2 &c, float ba, float bb, float bc) {
    if (z()) img.draw_triangle(zbuffer, a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z, color(), ba, bb, bc, alpha);
    else img.draw_triangle(a.x, a.y, b.x, b.y, c.x, c.y, color(), ba, bb, bc, alpha);
  }

  void phong(const vertex2 &a, const vertex2 &b, const vertex2 &c, coord2 la, coord2 lb, coord2 lc) {
    if (z())
      img.draw_triangle(zbuffer, a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z, color(), f.light, la.x, la.y, lb.x,
                        lb.y, lc.x, lc.y, alpha);
    else
      img.draw_triangle(a.x, a.y, b.x, b.y, c.x, c.y, color(), f.light, la.x, la.y, lb.x, lb.y, lc.x, lc.y, alpha);
  }

  // Scaled size of a sprite side; false when it exceeds 'limit'.
  static bool sprite_side(unsigned int side, float g, std::uint64_t limit, unsigned int &res) {
    // Computed in double and compared with the limit before the conversion, so an oversized result
    // never reaches the cast to unsigned int.
    const double s = std::trunc((double)side * g);
    // Written as a negated comparison so that a NaN is refused too.
    if (!(s <= (double)limit)) return false;
    // A far sprite keeps at least one pixel: a side of 10 at scale 0.05 truncates to 0 and becomes
    // 1. That raise can pass a limit of 0, hence the second test.
    res = std::max(1U, (unsigned int)s);
    return res <= limit;
  }

  // Draws the colour image centred on the projected vertex and scaled with its depth. With a focal
  // length of 100 and a vertex at depth 100 (vz + z0), g is 100 / 200, so a 32-pixel side becomes
  // 16. The z-buffer is not consulted.
  void sprite(const vertex2 &a) {
    const float g = f.focale > 0 ? f.nf / (f.vz[v[0]] + f.z0 + f.nf) : 1.0f;
    const bool masked = !mask.is_empty();
    // Image and mask must end up the same size, so each side starts from the larger of the two.
    const unsigned int sw = masked ? std::max(C->width, mask.width) : C->width,
                       sh = masked ? std::max(C->height, mask.height) : C->height;
    unsigned int w = 0, h = 0;
    // A sprite over one and a half times the target in either direction is skipped entirely: on a
    // 640-pixel-wide target the limit is 960. This bounds the size of the resized copies.
    if (!sprite_side(sw, g, (std::uint64_t)3 * f.width / 2, w) ||
        !sprite_side(sh, g, (std::uint64_t)3 * f.height / 2, h))
      return;
    // Used for both the colour image and the mask, whose pixel types may differ, hence the generic
    // parameter. The resize is skipped when the size already fits.
    const auto fitted = [&](const auto &image) {
      typedef typename std::decay<decltype(image)>::type I;
      return image.width == w && image.height == h
               ? I(image, true)
               : image.get_resize((int)w, (int)h, 1, -100, (int)sprite_interpolation,
                                  kovo::boundary::dirichlet, 0, 0, 0, 0);
    };
    // Half the size is converted to int before the subtraction, so a sprite that starts left of or
    // above the target gets a negative corner instead of a wrapped one. With w = 16 and a.x = 100,
    // x is 92.
    const int x = a.x - (int)(w / 2), y = a.y - (int)(h / 2);
    const Kovo<tc> s = fitted(*C);
    // g_opacity enters here for a masked sprite; in the other branch alpha already contains it.
    if (masked) img.draw_image(x, y, 0, 0, s, fitted(mask), g_opacity, 1.0f);
    else img.draw_image(x, y, 0, 0, s, alpha);
  }

  // ---- Textured primitives ----

  // The texture's colour at (tx, ty), each clamped into it; channels the
  // texture lacks are 0.
  const tc *texel_at(coord2 t) {
    // The comparison is made in 64 bits so that negative coordinates and the unsigned sizes mix
    // correctly. In a texture 64 wide, tx = 70 reads column 63 and tx = -2 column 0.
    const unsigned int x = (unsigned int)std::clamp((std::int64_t)t.x, (std::int64_t)0, (std::int64_t)C->width - 1),
                       y = (unsigned int)std::clamp((std::int64_t)t.y, (std::int64_t)0, (std::int64_t)C->height - 1);
    for (unsigned int c = 0; c < f.spectrum; ++c) texel[c] = c < C->spectrum ? (*C)(x, y, 0, c) : (tc)0;
    // The returned pointer refers to the one shared texel buffer, which the next call overwrites,
    // so each colour must be drawn before another is fetched.
    return texel.data();
  }

  void textured_line(const vertex2 &a, const vertex2 &b, coord2 ta, coord2 tb) {
    if (z()) img.draw_line(zbuffer, a.x, a.y, a.z, b.x, b.y, b.z, *C, ta.x, ta.y, tb.x, tb.y, alpha);
    else img.draw_line(a.x, a.y, a.z, b.x, b.y, b.z, *C, ta.x, ta.y, tb.x, tb.y, alpha);
  }

  // A textured triangle lit by one brightness (B), three (bs) or the light
  // texture (ls).
  void textured(const vertex2 &a, const vertex2 &b, const vertex2 &c, coord2 ta, coord2 tb, coord2 tc_, float B,
                const float *bs, const coord2 *ls) {
    // The light coordinates take precedence over the three brightnesses, and those over B, which
    // is ignored when either pointer is set.
    if (ls) {
      if (z())
        img.draw_triangle(zbuffer, a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z, *C, ta.x, ta.y, tb.x, tb.y, tc_.x,
                          tc_.y, f.light, ls[0].x, ls[0].y, ls[1].x, ls[1].y, ls[2].x, ls[2].y, alpha);
      else
        img.draw_triangle(a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z, *C, ta.x, ta.y, tb.x, tb.y, tc_.x, tc_.y,
                          f.light, ls[0].x, ls[0].y, ls[1].x, ls[1].y, ls[2].x, ls[2].y, alpha);
    } else if (bs) {
      if (z())
        img.draw_triangle(zbuffer, a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z, *C, ta.x, ta.y, tb.x, tb.y, tc_.x,
                          tc_.y, bs[0], bs[1], bs[2], alpha);
      else
        img.draw_triangle(a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z, *C, ta.x, ta.y, tb.x, tb.y, tc_.x, tc_.y,
                          bs[0], bs[1], bs[2], alpha);
    } else if (z())
      img.draw_triangle(zbuffer, a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z, *C, ta.x, ta.y, tb.x, tb.y, tc_.x,
                        tc_.y, alpha, B);
    else
      img.draw_triangle(a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z, *C, ta.x, ta.y, tb.x, tb.y, tc_.x, tc_.y, alpha,
                        B);
  }

  void require_texture(const char *what) const {
    // Looks at the list entry rather than C, because resolve() has already put the default colour
    // in place of a missing one. The exception leaves the loop midway, with the primitives of
    // earlier positions already drawn.
    if (p >= colors.size || colors[p].is_empty())
      kovo::throw_image<KovoArgumentException>(img, "draw_object3d(): Undefined texture for %s primitive [%u].", what,
                                               p);
  }

  // ---- By size ----

  void draw_point_primitive() {
    const vertex2 a = at(0);
    // A single colour without a mask is one pixel. Anything else, such as a texture or an opacity
    // image, is drawn as a sprite.
    if (mask.is_empty() && C->size() == f.spectrum) point(a, color());
    else sprite(a);
  }

  void draw_segment() {
    const vertex2 a = at(0), b = at(1);
    // Only the dot mode draws the ends alone; the other render types share the same line, without
    // lighting.
    if (f.render_type == 0) {
      point(a, color());
      point(b, color());
    } else
      line(a, b);
  }

  void draw_triangle_primitive() {
    const vertex2 a = at(0), b = at(1), c = at(2);
    switch (f.render_type) {
    case 0: point(a, color()); point(b, color()); point(c, color()); break;
    case 1: line(a, b); line(a, c); line(b, c); break;
    case 2: flat(a, b, c, 1); break;
    // Type 3 lighting is stored by drawing position, hence l and not p.
    case 3: flat(a, b, c, f.lighting[l]); break;
    case 4: gouraud(a, b, c, brightness(0), brightness(1), brightness(2)); break;
    case 5: phong(a, b, c, light_at(0, true), light_at(1, true), light_at(2, true)); break;
    default: break;
    }
  }

  void draw_quadrangle() {
    const vertex2 q[4] = { at(0), at(1), at(2), at(3) };
    // Summed in 64 bits: each coordinate may come close to 2^30, and four of them would overflow
    // an int.
    const std::int64_t sx = (std::int64_t)q[0].x + q[1].x + q[2].x + q[3].x,
                       sy = (std::int64_t)q[0].y + q[1].y + q[2].y + q[3].y;
    const vertex2 centre = { (int)(sx / 4), (int)(sy / 4), (q[0].z + q[1].z + q[2].z + q[3].z) / 4 };
    switch (f.render_type) {
    case 0: for (const vertex2 &a : q) point(a, color()); break;
    case 1: for (unsigned int k = 0; k < 4; ++k) line(q[k], q[(k + 1) % 4]); break;
    case 2: case 3: {
      const float B = f.render_type == 2 ? 1.0f : f.lighting[l];
      // The two halves share the diagonal from q[0] to q[2] and the same brightness.
      flat(q[0], q[1], q[2], B);
      flat(q[0], q[2], q[3], B);
      break;
    }
    case 4: {
      const float b[4] = { brightness(0), brightness(1), brightness(2), brightness(3) };
      // The centre gets the mean brightness, so the four triangles around it agree there and no
      // diagonal is favoured. Corners of 1, 1, 0 and 0 give 0.5.
      const float bc = (b[0] + b[1] + b[2] + b[3]) / 4;
      for (unsigned int k = 0; k < 4; ++k) gouraud(q[k], q[(k + 1) % 4], centre, b[k], b[(k + 1) % 4], bc);
      break;
    }
    case 5: {
      const coord2 ls[4] = { light_at(0, true), light_at(1, true), light_at(2, true), light_at(3, true) };
      // Integer mean with the fraction dropped: 10, 11, 20 and 21 sum to 62 and give 15.
      const coord2 lc = { (int)((unsigned int)(ls[0].x + ls[1].x + ls[2].x + ls[3].x) / 4),
                          (int)((unsigned int)(ls[0].y + ls[1].y + ls[2].y + ls[3].y) / 4) };
      for (unsigned int k = 0; k < 4; ++k) phong(q[k], q[(k + 1) % 4], centre, ls[k], ls[(k + 1) % 4], lc);
      break;
    }
    default: break;
    }
  }

  void draw_sphere() {
    const unsigned int i0 = v[0], i1 = v[1];
    // v[3] chooses how the two vertices define the sphere: nonzero makes the first the centre and
    // the second a point on the surface, zero makes them the ends of a diameter. At distance 6 the
    // radius is 6 or 3.
    const bool around_first = v[3] != 0;
    // Works on the object's own coordinates instead of the projected points, since the centre may
    // lie between the vertices and the radius needs their true distance.
    const float dx = f.vx[i1] - f.vx[i0], dy = f.vy[i1] - f.vy[i0], dz = f.vz[i1] - f.vz[i0];
    const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
    const float R = around_first ? distance : distance / 2;
    const float xc = around_first ? f.vx[i0] : (f.vx[i0] + f.vx[i1]) / 2,
                yc = around_first ? f.vy[i0] : (f.vy[i0] + f.vy[i1]) / 2,
                zc = around_first ? f.vz[i0] : (f.vz[i0] + f.vz[i1]) / 2;
    // A zero nf means no perspective, so the size does not depend on depth.
    const float g = f.nf ? f.nf / (zc + f.z0 + f.nf) : 1.0f;
    const float X = xc * g + f.x0, Y = yc * g + f.y0, r = R * g;
    // Negated so that a NaN or infinite value also returns, before the conversions to int below.
    if (!(std::fabs(X) < coordinate_limit && std::fabs(Y) < coordinate_limit && std::fabs(r) < coordinate_limit))
      return;
    const int x = (int)X, y = (int)Y, radius = (int)r;
    if (f.render_type == 0) img.draw_point(x, y, color(), alpha);
    else img.draw_circle(x, y, radius, color(), alpha, f.render_type == 1 || v[2] != 0);
  }

  void draw_textured_segment() {
    require_texture("line");
    const vertex2 a = at(0), b = at(1);
    // The six values are two vertex indices followed by two coordinate pairs, v[2] to v[5].
    const coord2 ta = texture_at(0, 2), tb = texture_at(1, 2);
    if (f.render_type == 0) {
      point(a, texel_at(ta));
      point(b, texel_at(tb));
    } else
      textured_line(a, b, ta, tb);
  }

  void draw_textured_triangle() {
    require_texture("triangle");
    const vertex2 a = at(0), b = at(1), c = at(2);
    const coord2 t[3] = { texture_at(0, 3), texture_at(1, 3), texture_at(2, 3) };
    switch (f.render_type) {
    // Separate statements matter here: each point is drawn before texel_at() refills the shared
    // buffer.
    case 0: point(a, texel_at(t[0])); point(b, texel_at(t[1])); point(c, texel_at(t[2])); break;
    case 1:
      textured_line(a, b, t[0], t[1]);
      textured_line(a, c, t[0], t[2]);
      textured_line(b, c, t[1], t[2]);
      break;
    case 2: case 3:
      textured(a, b, c, t[0], t[1], t[2], f.render_type == 2 ? 1.0f : f.lighting[l], nullptr, nullptr);
      break;
    case 4: {
      const float bs[3] = { brightness(0), brightness(1), brightness(2) };
      // The 1 passed for B has no effect, since bs is set.
      textured(a, b, c, t[0], t[1], t[2], 1, bs, nullptr);
      break;
    }
    case 5: {
      const coord2 ls[3] = { light_at(0, false), light_at(1, false), light_at(2, false) };
      textured(a, b, c, t[0], t[1], t[2], 1, nullptr, ls);
      break;
    }
    default: break;
    }
  }

  void draw_textured_quadrangle() {
    require_texture("quadrangle");
    const vertex2 q[4] = { at(0), at(1), at(2), at(3) };
    const coord2 t[4] = { texture_at(0, 4), texture_at(1, 4), texture_at(2, 4), texture_at(3, 4) };
    switch (f.render_type) {
    case 0: for (unsigned int k = 0; k < 4; ++k) point(q[k], texel_at(t[k])); break;
    case 1: for (unsigned int k = 0; k < 4; ++k) textured_line(q[k], q[(k + 1) % 4], t[k], t[(k + 1) % 4]); break;
    case 2: case 3: {
      const float B = f.render_type == 2 ? 1.0f : f.lighting[l];
      // Cut along the diagonal from q[0] to q[2], as in flat quadrangles. Corners and texture
      // coordinates must be picked with the same indices.
      textured(q[0], q[1], q[2], t[0], t[1], t[2], B, nullptr, nullptr);
      textured(q[0], q[2], q[3], t[0], t[2], t[3], B, nullptr, nullptr);
      break;
    }
    case 4: {
      const float b[4] = { brightness(0), brightness(1), brightness(2), brightness(3) };
      // Brightnesses regrouped for the halves 0, 1, 2 and 0, 2, 3. Unlike the plain gouraud
      // quadrangle there is no centre point, so no texture coordinate has to be made up for one.
      const float b1[3] = { b[0], b[1], b[2] }, b2[3] = { b[0], b[2], b[3] };
      textured(q[0], q[1], q[2], t[0], t[1], t[2], 1, b1, nullptr);
      textured(q[0], q[2], q[3], t[0], t[2], t[3], 1, b2, nullptr);
      break;
    }
    case 5: {
      const coord2 ls[4] = { light_at(0, true), light_at(1, true), light_at(2, true), light_at(3, true) };
      // The same regrouping for the light coordinates.
      const coord2 l1[3] = { ls[0], ls[1], ls[2] }, l2[3] = { ls[0], ls[2], ls[3] };
      textured(q[0], q[1], q[2], t[0], t[1], t[2], 1, nullptr, l1);
      textured(q[0], q[2], q[3], t[0], t[2], t[3], 1, nullptr, l2);
      break;
    }
    default: break;
    }
  }

  // Reading ahead of the drawing order, which jumps through the colours.
  void prefetch(unsigned int position) const {
    const std::size_t n = f.order.size();
    // Two stages: 16 positions ahead the list entry itself is requested, and 8 ahead its pixel
    // buffer, because finding the buffer's address means reading that entry. The bounds tests are
    // needed since f.order is really read here, while the prefetch is only a hint.
    if (position + 16 < n) {
      const drawn_primitive &d = f.order[position + 16];
      if (d.index < colors.size) __builtin_prefetch(&colors[d.index]);
    }
    if (position + 8 < n) {
      const drawn_primitive &d = f.order[position + 8];
      if (d.index < colors.size) __builtin_prefetch(colors[d.index].data);
    }
  }

  void draw(unsigned int position) {
    prefetch(position);
    // The fields must be set before resolve(), which looks up colour and opacity by p.
    l = position;
    p = f.order[l].index;
    v = f.order[l].values;
    points = f.order[l].points;
    resolve();
    // The number of values tells the kind: 6, 9 and 12 are 2, 3 and 4 vertices with a coordinate
    // pair each (3 + 2 * 3 = 9), and 5 is a sphere. Other sizes draw nothing.
    switch (f.order[l].size) {
    case 1: draw_point_primitive(); break;
    case 2: draw_segment(); break;
    case 3: draw_triangle_primitive(); break;
    case 4: draw_quadrangle(); break;
    case 5: draw_sphere(); break;
    case 6: draw_textured_segment(); break;
    case 9: draw_textured_triangle(); break;
    case 12: draw_textured_quadrangle(); break;
    default: break;
    }
    // Frees the widened copy at once. C may still point to it, but resolve() resets C before the
    // next use.
    if (!resized.is_empty()) resized.assign();
  }
};

} // namespace

template<typename tc>
void draw_primitives(Kovo<float> &img, Kovo<float> &zbuffer, const render_frame &f, const KovoList<tc> &colors,
                     const KovoList<float> &opacities, float g_opacity) {
  // One drawer serves the whole loop, so the default colour and the texel buffer are allocated
  // once. Positions are drawn strictly in order, which the unbuffered forms depend on.
  drawer<tc> d(img, zbuffer, f, colors, opacities, g_opacity);
  for (unsigned int l = 0; l < (unsigned int)f.order.size(); ++l) d.draw(l);
}

// The template is defined only in this source, so float and unsigned char colours are the two
// kinds other sources can link against.
template void draw_primitives(Kovo<float> &, Kovo<float> &, const render_frame &, const KovoList<float> &,
                              const KovoList<float> &, float);
template void draw_primitives(Kovo<float> &, Kovo<float> &, const render_frame &, const KovoList<unsigned char> &,
                              const KovoList<float> &, float);

} // namespace d3
} // namespace kovo_detail
} // namespace kovo_library
