// Internals shared by the sources of the drawing family: the value rules
// (storing, opacity, brightness and its ceiling), the common checks and
// their messages, the line walk with its pattern position, the triangle
// scan conversion, and the instantiation lists. Not a public header.
#ifndef KOVO_DRAW_DRAW_IMPL_H
#define KOVO_DRAW_DRAW_IMPL_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "library/core/convert_value.h"
#include "library/core/image.h"

namespace kovo_library {
namespace draw_detail {

typedef std::int64_t i64;
typedef std::uint64_t u64;

// Precision of the drawing arithmetic: double for double images, float
// otherwise.
template<typename T> using real_t = typename std::conditional<std::is_same<T, double>::value, double, float>::type;

// A computed value stored in T (integer types truncated and saturated).
template<typename T, typename F> inline T store(F v) { return kovo_detail::saturate_value<T>(v); }

// The opacity rule: v replaces the old value at opacity >= 1, otherwise
// old * (1 - max(o, 0)) + v * |o|.
template<typename T> struct opacity_rule {
  typedef real_t<T> F;
  bool opaque;
  F keep, take;
  explicit opacity_rule(float opacity)
      : opaque(opacity >= 1), keep((F)(1 - std::max(opacity, 0.0f))), take((F)std::fabs(opacity)) {}
  void put(T &dst, F v) const { dst = opaque ? store<T>(v) : store<T>((F)dst * keep + v * take); }
  // A run of n values at stride 'step' set to v.
  void put_run(T *dst, std::size_t n, std::size_t step, F v) const {
    if (opaque) {
      const T s = store<T>(v);
      if (step == 1) {
        if constexpr (sizeof(T) == 1) std::memset((void *)dst, (int)s, n);
        else std::fill(dst, dst + n, s);
      } else
        for (std::size_t k = 0; k < n; ++k) dst[k * step] = s;
    } else {
      const F add = v * take;
      for (std::size_t k = 0; k < n; ++k) dst[k * step] = store<T>((F)dst[k * step] * keep + add);
    }
  }
};

// The largest value of a pixel type, as a double.
template<typename t> constexpr double largest() { return (double)std::numeric_limits<t>::max(); }

// Brightness ceiling M of an image type and a colour type: the smaller of
// their largest values.
template<typename T, typename tc> inline real_t<T> ceiling() {
  return (real_t<T>)std::min(largest<T>(), largest<tc>());
}

// Brightness clamped to 0..2 (NaN gives 0).
inline float clamp_brightness(float b) { return b > 2 ? 2 : b >= 0 ? b : 0; }

// The brightness model for a clamped brightness b.
template<typename F> inline F shade(F c, F b, F M) { return b <= 1 ? c * b : (2 - b) * c + (b - 1) * M; }

// Sign of v: -1, 0 or 1.
inline i64 sign_of(i64 v) { return (v > 0) - (v < 0); }

// floor(v) of a texture or light coordinate clamped into 0..n-1 (NaN: 0).
inline unsigned int clamp_index(float v, unsigned int n) {
  if (!(v > 0)) return 0;
  if (v >= (float)(n - 1)) return n - 1;
  return (unsigned int)v;
}
inline unsigned int clamp_index(i64 v, unsigned int n) {
  return v <= 0 ? 0U : v >= (i64)n - 1 ? n - 1 : (unsigned int)v;
}

// ---- Checks and their messages ----

template<typename T, typename P>
inline void check_color(const Kovo<T> &img, const P *color, const char *method) {
  if (!color) kovo::throw_image<KovoArgumentException>(img, "%s(): Specified color is (null).", method);
}

template<typename T>
inline void check_zbuffer(const Kovo<T> &img, const Kovo<float> &zbuffer, const char *method) {
  if (zbuffer.width != img.width || zbuffer.height != img.height)
    kovo::throw_image<KovoArgumentException>(
      img, "%s(): Instance and specified Z-buffer (%u,%u,%u,%u,%p) have different dimensions.", method,
      zbuffer.width, zbuffer.height, zbuffer.depth, zbuffer.spectrum, (const void *)zbuffer.data);
}

// A texture (or light texture) needs values, depth at most 1 and at least
// the image's channels.
template<typename T, typename t>
inline bool is_valid_texture(const Kovo<T> &img, const Kovo<t> &texture) {
  return !texture.is_empty() && texture.depth <= 1 && texture.spectrum >= img.spectrum;
}
template<typename T, typename t>
inline void check_texture(const Kovo<T> &img, const Kovo<t> &texture, const char *method, const char *what) {
  if (!is_valid_texture(img, texture))
    kovo::throw_image<KovoArgumentException>(img, "%s(): Invalid specified %s (%u,%u,%u,%u,%p).", method, what,
                                             texture.width, texture.height, texture.depth, texture.spectrum,
                                             (const void *)texture.data);
}

// True when all depths are positive (false for NaN).
inline bool positive_depths(float z0, float z1, float z2 = 1) { return z0 > 0 && z1 > 0 && z2 > 0; }

// ---- The line walk ----

// Moves a pattern position n bits to the right, cyclically.
inline unsigned int advance_hatch(unsigned int hatch, u64 n) {
  const unsigned int k = (unsigned int)(n & 31U);
  return k ? (hatch >> k) | (hatch << (32U - k)) : hatch;
}

// One line between two integer points, set up by the walk rules: the major
// axis, the walking direction, the clamped major range and the rounded
// minor coordinate of each visited position.
struct line_walk {
  bool x_major = false;
  bool reversed = false;  // walked from the second point to the first
  i64 us = 0, vs = 0;     // the walk's first point (major, minor), unclamped
  i64 du = 0, dv = 0;     // to the walk's last point
  i64 u_first = 0, u_last = 0; // clamped major range, both included
  i64 divisor = 1;        // du, or 1 when du is 0

  // False when the segment lies wholly beyond one side of the image.
  bool setup(int x0, int y0, int x1, int y1, unsigned int width, unsigned int height, bool solid) {
    if (std::min(y0, y1) >= (i64)height || std::max(y0, y1) < 0 || std::min(x0, x1) >= (i64)width ||
        std::max(x0, x1) < 0)
      return false;
    const i64 dx = (i64)x1 - x0, dy = (i64)y1 - y0;
    x_major = std::llabs(dx) > std::llabs(dy);
    i64 a_u = x_major ? x0 : y0, a_v = x_major ? y0 : x0, b_u = x_major ? x1 : y1, b_v = x_major ? y1 : x1;
    reversed = solid && b_u < a_u;
    if (reversed) {
      std::swap(a_u, b_u);
      std::swap(a_v, b_v);
    }
    us = a_u;
    vs = a_v;
    du = b_u - a_u;
    dv = b_v - a_v;
    divisor = du ? du : 1;
    const i64 umax = (i64)(x_major ? width : height) - 1;
    u_first = std::min(std::max(a_u, (i64)0), umax);
    u_last = std::min(std::max(b_u, (i64)0), umax);
    return true;
  }

  i64 step() const { return du >= 0 ? 1 : -1; }
  u64 count() const { return (u64)std::llabs(u_last - u_first) + 1; }

  // Calls visit(x, y, t) for every drawn position, t being the major
  // distance from the unclamped first point, and moves 'hatch' on by the
  // visited positions. The minor coordinate vs + (t * dv + h) / D is kept
  // as an exact quotient and remainder of its magnitudes, so no product
  // can overflow.
  template<typename Visit>
  void walk(unsigned int width, unsigned int height, unsigned int pattern, unsigned int &hatch, Visit &&visit) const {
    const u64 adu = (u64)std::llabs(du), adv = (u64)std::llabs(dv), D = adu ? adu : 1;
    const u64 first_t = (u64)std::llabs(u_first - us);
    const u64 num = first_t * adv + (adv ? adu / 2 : 0);
    u64 q = num / D, r = num % D;
    const i64 sv = sign_of(dv), st = step(), n = (i64)count();
    const u64 vmax = (u64)(x_major ? height : width);
    const bool solid = pattern == ~0U;
    unsigned int h = hatch;
    i64 u = u_first;
    for (i64 k = 0; k < n; ++k, u += st) {
      const i64 v = vs + sv * (i64)q;
      if ((u64)v < vmax && (solid || (pattern & h))) {
        if (x_major) visit(u, v, u - us);
        else visit(v, u, u - us);
      }
      if (!solid) h = (h >> 1) | (h << 31);
      r += adv;
      if (r >= D) {
        r -= D;
        ++q;
      }
    }
    hatch = solid ? advance_hatch(hatch, (u64)n) : h;
  }
};

// ---- The triangle scan conversion ----

// (a * b + h) / d truncated toward zero, exact for every product of two
// coordinate differences (128-bit arithmetic when 64 bits could overflow).
inline i64 muldiv(i64 a, i64 b, i64 h, i64 d) {
  if (std::llabs(a) < (i64)1 << 31 && std::llabs(b) < (i64)1 << 31) return (a * b + h) / d;
  return (i64)(((__int128)a * b + h) / d);
}

// x of an edge a -> b (ya <= yb) on row y: rounded halves away from zero,
// always stepped from the upper vertex.
inline i64 edge_x(i64 xa, i64 ya, i64 xb, i64 yb, i64 y) {
  const i64 dx = xb - xa, d = std::max<i64>(1, yb - ya), h = d * sign_of(dx) / 2;
  return xa + muldiv(dx, y - ya, h, d);
}
// A float attribute along the same edge, in single precision.
inline float edge_value(float a, float b, i64 ya, i64 yb, i64 y) {
  const i64 d = std::max<i64>(1, yb - ya);
  return a + (b - a) * (float)(y - ya) / (float)d;
}

// A row's span, between its unclamped ends xm <= xM, with the attributes of
// both ends, and the clipped range x_from..x_to to draw.
template<int NF, int NI> struct tri_span {
  i64 y, xm, xM, x_from, x_to;
  float fm[NF + 1], fM[NF + 1];
  i64 im[NI + 1], iM[NI + 1];
  // Across the span, a float attribute: one multiply-add from the span's
  // constants.
  float slope(int k) const { return (fM[k] - fm[k]) / (float)std::max<i64>(1, xM - xm); }
  // An integer attribute at x, rounded from the span's ends.
  i64 int_at(int k, i64 x) const {
    const i64 D = std::max<i64>(1, xM - xm);
    const i64 a = im[k], da = iM[k] - a, t = x - xm, lim = (i64)1 << 31;
    if (std::llabs(a) < lim && D < lim && std::llabs(da) < lim && t < lim) return (a * D + D / 2 + da * t) / D;
    return (i64)(((__int128)a * D + D / 2 + (__int128)da * t) / D);
  }
};

// Per-vertex data of a triangle: position, NF float attributes (stepped
// linearly along the edges) and NI integer attributes (stepped like x).
template<int NF, int NI> struct tri_vertex {
  int x, y;
  float f[NF + 1];
  i64 i[NI + 1];
};

// Scan conversion shared by every triangle: sorts the vertices by y with
// three strict swaps (their attributes travel with them), rejects a
// triangle wholly outside, and calls span(s) for every row with a visible
// span.
template<int NF, int NI, typename Span>
void scan_triangle(tri_vertex<NF, NI> v0, tri_vertex<NF, NI> v1, tri_vertex<NF, NI> v2, unsigned int width,
                   unsigned int height, Span &&span) {
  if (v0.y > v1.y) std::swap(v0, v1);
  if (v0.y > v2.y) std::swap(v0, v2);
  if (v1.y > v2.y) std::swap(v1, v2);
  const i64 W = width, H = height;
  if (v2.y < 0 || v0.y >= H || std::min({ v0.x, v1.x, v2.x }) >= W || std::max({ v0.x, v1.x, v2.x }) < 0) return;
  const i64 y_from = std::max<i64>(0, std::min<i64>(v0.y, H - 1)), y_to = std::max<i64>(0, std::min<i64>(v2.y, H - 1));
  tri_span<NF, NI> s;
  for (i64 y = y_from; y <= y_to; ++y) {
    const tri_vertex<NF, NI> &a = y < v1.y ? v0 : v1, &b = y < v1.y ? v1 : v2;
    i64 xs = edge_x(a.x, a.y, b.x, b.y, y), xl = edge_x(v0.x, v0.y, v2.x, v2.y, y);
    for (int k = 0; k < NF; ++k) {
      s.fm[k] = edge_value(a.f[k], b.f[k], a.y, b.y, y);
      s.fM[k] = edge_value(v0.f[k], v2.f[k], v0.y, v2.y, y);
    }
    for (int k = 0; k < NI; ++k) {
      s.im[k] = edge_x(a.i[k], a.y, b.i[k], b.y, y);
      s.iM[k] = edge_x(v0.i[k], v0.y, v2.i[k], v2.y, y);
    }
    if (xs > xl) {
      std::swap(xs, xl);
      for (int k = 0; k < NF; ++k) std::swap(s.fm[k], s.fM[k]);
      for (int k = 0; k < NI; ++k) std::swap(s.im[k], s.iM[k]);
    }
    if (xl < 0 || xs >= W) continue;
    s.y = y;
    s.xm = xs;
    s.xM = xl;
    s.x_from = std::max<i64>(xs, 0);
    s.x_to = std::min<i64>(xl, W - 1);
    span(s);
  }
}


// Draws a triangle whose pixels are computed one by one: for every pixel
// of every visible span, the depth test against 'zbuffer' (when given;
// float attribute 0 is then 1/z), then pixel(span, slopes, x, p), which
// writes the channels of the pixel at p. The float attributes at x are
// span.fm[k] + slopes[k] * (x - span.xm).
template<typename T, int NF, int NI, typename Pixel>
void raster_triangle(Kovo<T> &img, Kovo<float> *zbuffer, const tri_vertex<NF, NI> &v0, const tri_vertex<NF, NI> &v1,
                     const tri_vertex<NF, NI> &v2, Pixel &&pixel) {
  const std::size_t w = img.width;
  T *const data = img.data;
  float *const depths = zbuffer ? zbuffer->data : nullptr;
  scan_triangle<NF, NI>(v0, v1, v2, img.width, img.height, [&](const tri_span<NF, NI> &s) {
    float slopes[NF + 1];
    for (int k = 0; k < NF; ++k) slopes[k] = s.slope(k);
    const std::size_t row = (std::size_t)s.y * w;
    T *const image_row = data + row;
    float *const depth_row = depths ? depths + row : nullptr;
    for (i64 x = s.x_from; x <= s.x_to; ++x) {
      if (depth_row) {
        const float iz = s.fm[0] + slopes[0] * (float)(x - s.xm);
        float &stored = depth_row[x];
        if (!(iz >= stored)) continue;
        stored = iz;
      }
      pixel(s, slopes, x, image_row + x);
    }
  });
}

} // namespace draw_detail
} // namespace kovo_library

// Instantiation lists: the image types and the colour (texture, sprite,
// mask) types of the family.
#define KOVO_DRAW_FOR_EACH_IMAGE_TYPE(X) \
  X(unsigned char) \
  X(float) \
  X(double)
#define KOVO_DRAW_FOR_EACH_TYPE_PAIR(X) \
  X(unsigned char, unsigned char) \
  X(unsigned char, float) \
  X(unsigned char, double) \
  X(float, unsigned char) \
  X(float, float) \
  X(float, double) \
  X(double, unsigned char) \
  X(double, float) \
  X(double, double)

#endif
