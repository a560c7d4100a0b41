// Helpers of the drawing tests: canvases, the set of pixels a drawing
// changed, the expected value of one blend, the expected message of a
// library error, and slow per-pixel reference models of the line walk and
// of the triangle scan conversion written from their defining formulas
// (one division per pixel, in 128-bit arithmetic).
#ifndef VAMO_TESTS_DRAW_TEST_UTIL_H
#define VAMO_TESTS_DRAW_TEST_UTIL_H

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "library/kovo.h"
#include "tests/common/quiet_exceptions.h"

namespace draw_test {

using kovo_library::Kovo;
using kovo_library::KovoArgumentException;
using kovo_library::KovoException;

typedef std::pair<long long, long long> pixel;  // (x, y)
typedef std::set<pixel> pixel_set;
typedef __int128 i128;

// The image types every drawing operation is tested on.
typedef ::testing::Types<float, double, unsigned char> image_types;

template<typename T>
Kovo<T> canvas(unsigned int w, unsigned int h, unsigned int s = 1, double value = 0, unsigned int d = 1) {
  return Kovo<T>(w, h, d, s, (T)value);
}

// Pixels of slice 0 where some channel differs from 'background'.
template<typename T>
pixel_set changed(const Kovo<T> &img, double background = 0) {
  pixel_set res;
  for (unsigned int y = 0; y < img.height; ++y)
    for (unsigned int x = 0; x < img.width; ++x)
      for (unsigned int c = 0; c < img.spectrum; ++c)
        if ((double)img(x, y, 0, c) != (double)(T)background) {
          res.insert(pixel(x, y));
          break;
        }
  return res;
}

// Pixels of slice 0 whose channel 0 equals v.
template<typename T>
pixel_set with_value(const Kovo<T> &img, double v) {
  pixel_set res;
  for (unsigned int y = 0; y < img.height; ++y)
    for (unsigned int x = 0; x < img.width; ++x)
      if ((double)img(x, y) == v) res.insert(pixel(x, y));
  return res;
}

inline pixel_set pixels(std::initializer_list<pixel> list) { return pixel_set(list); }

inline std::string show(const pixel_set &s) {
  std::string res;
  for (const pixel &p : s) res += "(" + std::to_string(p.first) + "," + std::to_string(p.second) + ")";
  return res;
}

// The value that the opacity rule gives for 'v' drawn over 'old': single
// precision for float and unsigned char images, double for double images;
// unsigned char results truncated toward zero and saturated.
template<typename T>
double blended(double old, double v, float opacity) {
  typedef typename std::conditional<std::is_same<T, double>::value, double, float>::type F;
  const F r = opacity >= 1 ? (F)v : (F)old * (F)(1 - std::max(opacity, 0.0f)) + (F)v * (F)std::fabs(opacity);
  if (std::is_same<T, unsigned char>::value) return r <= 0 ? 0 : r >= 255 ? 255 : std::trunc((double)r);
  return (double)(T)r;
}

// The expected text of a library argument error of 'img'.
template<typename T>
std::string message(const Kovo<T> &img, const std::string &method_and_text) {
  char prefix[256];
  std::snprintf(prefix, sizeof(prefix), "[instance(%u,%u,%u,%u,%p,%sshared)] Kovo<%s>::", img.width, img.height,
                img.depth, img.spectrum, (const void *)img.data, img.is_shared ? "" : "non-", Kovo<T>::pixel_type());
  return prefix + method_and_text;
}
inline std::string format(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
inline std::string format(const char *fmt, ...) {
  char buf[1024];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof(buf), fmt, ap);
  va_end(ap);
  return buf;
}

// The message of the KovoArgumentException that 'f' throws ("" when none).
inline std::string argument_error(const std::function<void()> &f) {
  try {
    f();
  } catch (KovoArgumentException &e) {
    return e.what();
  } catch (...) {
    return "<other exception>";
  }
  return "";
}

// ---- Reference line walk ----

inline long long sign_of(i128 v) { return (v > 0) - (v < 0); }

// A visited position of the reference walk: its pixel, its major distance
// t from the walk's first point, the divisor D, whether it was drawn.
struct walk_step {
  long long x, y, t, D;
  bool drawn;
};

// The walk of a line of the library on a width x height image, with the
// pattern and hatch position given; 'hatch' is updated. 'first_is_end' is
// set when the walk starts at (x1, y1).
inline std::vector<walk_step> reference_walk(long long x0, long long y0, long long x1, long long y1, long long width,
                                             long long height, unsigned int pattern, unsigned int &hatch,
                                             bool init_hatch, bool *first_is_end = nullptr) {
  std::vector<walk_step> res;
  if (std::min(y0, y1) >= height || std::max(y0, y1) < 0 || std::min(x0, x1) >= width || std::max(x0, x1) < 0)
    return res;
  const bool x_major = std::llabs(x1 - x0) > std::llabs(y1 - y0);
  long long fu = x_major ? x0 : y0, fv = x_major ? y0 : x0, lu = x_major ? x1 : y1, lv = x_major ? y1 : x1;
  const bool reversed = pattern == ~0U && lu < fu;
  if (reversed) {
    std::swap(fu, lu);
    std::swap(fv, lv);
  }
  if (first_is_end) *first_is_end = reversed;
  if (init_hatch) hatch = 0x80000000U;
  const long long umax = (x_major ? width : height) - 1, vsize = x_major ? height : width;
  const i128 dmaj = lu - fu, dmin = lv - fv, D = dmaj ? dmaj : 1, s = sign_of(dmin);
  const long long from = std::min(std::max(fu, 0LL), umax), to = std::min(std::max(lu, 0LL), umax);
  const long long step = dmaj >= 0 ? 1 : -1;
  for (long long M = from;; M += step) {
    const long long minor = (long long)(fv + ((M - fu) * dmin + dmaj * s / 2) / D);
    const bool drawn = minor >= 0 && minor < vsize && (pattern & hatch);
    res.push_back({ x_major ? M : minor, x_major ? minor : M, M - fu, (long long)D, drawn });
    hatch = hatch >> 1 ? hatch >> 1 : 0x80000000U;
    if (M == to) break;
  }
  return res;
}

inline pixel_set drawn_pixels(const std::vector<walk_step> &walk) {
  pixel_set res;
  for (const walk_step &s : walk)
    if (s.drawn) res.insert(pixel(s.x, s.y));
  return res;
}

// ---- Reference triangle scan conversion ----

// A vertex with the attributes that travel with it.
struct ref_vertex {
  long long x, y;
  std::vector<float> f;     // stepped linearly along the edges (single precision)
  std::vector<long long> i; // stepped like x
};

inline long long edge_x(long long xa, long long ya, long long xb, long long yb, long long y) {
  const i128 dx = xb - xa, d = std::max<long long>(1, yb - ya), h = d * sign_of(dx) / 2;
  return (long long)(xa + (dx * (y - ya) + h) / d);
}
inline float edge_f(float a, float b, long long ya, long long yb, long long y) {
  return a + (b - a) * (float)(y - ya) / (float)std::max<long long>(1, yb - ya);
}

// One pixel of a reference triangle with its attributes interpolated from
// the unclipped span ends (float: one multiply-add per pixel from the span
// slope; integer: rounded as x).
struct ref_fragment {
  long long x, y;
  std::vector<float> f;
  std::vector<long long> i;
};

inline std::vector<ref_fragment> reference_triangle(ref_vertex a, ref_vertex b, ref_vertex c, long long width,
                                                    long long height) {
  std::vector<ref_fragment> res;
  if (a.y > b.y) std::swap(a, b);
  if (a.y > c.y) std::swap(a, c);
  if (b.y > c.y) std::swap(b, c);
  if (c.y < 0 || a.y >= height || std::min({ a.x, b.x, c.x }) >= width || std::max({ a.x, b.x, c.x }) < 0) return res;
  const std::size_t nf = a.f.size(), ni = a.i.size();
  for (long long y = std::max(0LL, std::min(a.y, height - 1)); y <= std::max(0LL, std::min(c.y, height - 1)); ++y) {
    const ref_vertex &p = y < b.y ? a : b, &q = y < b.y ? b : c;
    long long xs = edge_x(p.x, p.y, q.x, q.y, y), xl = edge_x(a.x, a.y, c.x, c.y, y);
    std::vector<float> fs(nf), fl(nf);
    std::vector<long long> is(ni), il(ni);
    for (std::size_t k = 0; k < nf; ++k) {
      fs[k] = edge_f(p.f[k], q.f[k], p.y, q.y, y);
      fl[k] = edge_f(a.f[k], c.f[k], a.y, c.y, y);
    }
    for (std::size_t k = 0; k < ni; ++k) {
      is[k] = edge_x(p.i[k], p.y, q.i[k], q.y, y);
      il[k] = edge_x(a.i[k], a.y, c.i[k], c.y, y);
    }
    if (xs > xl) {
      std::swap(xs, xl);
      std::swap(fs, fl);
      std::swap(is, il);
    }
    const long long D = std::max(1LL, xl - xs);
    for (long long x = std::max(xs, 0LL); x <= std::min(xl, width - 1); ++x) {
      ref_fragment fr{ x, y, std::vector<float>(nf), std::vector<long long>(ni) };
      for (std::size_t k = 0; k < nf; ++k) fr.f[k] = fs[k] + (fl[k] - fs[k]) / (float)D * (float)(x - xs);
      for (std::size_t k = 0; k < ni; ++k)
        fr.i[k] = (long long)(((i128)is[k] * D + D / 2 + (i128)(il[k] - is[k]) * (x - xs)) / D);
      res.push_back(fr);
    }
  }
  return res;
}

inline pixel_set fragment_pixels(const std::vector<ref_fragment> &fragments) {
  pixel_set res;
  for (const ref_fragment &f : fragments) res.insert(pixel(f.x, f.y));
  return res;
}

inline pixel_set reference_triangle_pixels(long long x0, long long y0, long long x1, long long y1, long long x2,
                                           long long y2, long long width, long long height) {
  return fragment_pixels(
    reference_triangle({ x0, y0, {}, {} }, { x1, y1, {}, {} }, { x2, y2, {}, {} }, width, height));
}

} // namespace draw_test

#endif
