// Circles: the filled disc as horizontal spans and the one-pixel outline,
// both by midpoint steps.
#include "library/draw/draw_impl.h"

namespace kovo_library {

using draw_detail::i64;

// Both forms touch each pixel at most once; a second visit would blend a translucent colour twice.
// The outline mirrors the points of one octant, while the disc fills whole rows.
template<typename T>
template<typename tc>
Kovo<T> &Kovo<T>::draw_circle(int x0, int y0, int radius, const tc *color, float opacity, bool is_outlined) {
  if (is_empty()) return *this;
  if (is_outlined) draw_detail::check_color(*this, color, "draw_circle");
  const i64 W = width, H = height, cx = x0, cy = y0, r = radius;
  // A negative radius draws nothing. The 64-bit values keep these sums from overflowing.
  if (r < 0 || cx - r >= W || cy + r < 0 || cy - r >= H) return *this;
  draw_detail::check_color(*this, color, "draw_circle");
  // For radius 0 the outline's four extreme points would coincide and be blended four times.
  if (!r) return draw_point(x0, y0, 0, color, opacity);
  typedef draw_detail::real_t<T> F;
  const draw_detail::opacity_rule<T> rule(opacity);
  const std::size_t plane = (std::size_t)width * height * depth;

  if (is_outlined) {
    const auto point = [&](i64 x, i64 y) {
      if (x < 0 || y < 0 || x >= W || y >= H) return;
      T *p = data + (std::size_t)x + (std::size_t)y * width;
      for (unsigned int c = 0; c < spectrum; ++c, p += plane) rule.put(*p, (F)color[c]);
    };
    point(cx - r, cy);
    point(cx + r, cy);
    point(cx, cy - r);
    point(cx, cy + r);
    for (i64 f = 1 - r, ddFx = 0, ddFy = -2 * r, x = 0, y = r; x < y;) {
      if (f >= 0) {
        ddFy += 2;
        f += ddFy;
        --y;
      }
      ++x;
      ddFx += 2;
      f += ddFx + 1;
      // At x == y + 1 the mirrored points repeat those of the previous step, and at x == y the two
      // groups below coincide, so the duplicates are skipped.
      if (x != y + 1) {
        point(cx - y, cy - x);
        point(cx - y, cy + x);
        point(cx + y, cy - x);
        point(cx + y, cy + x);
        if (x != y) {
          point(cx - x, cy - y);
          point(cx + x, cy + y);
          point(cx + x, cy - y);
          point(cx - x, cy + y);
        }
      }
    }
    return *this;
  }

  const auto span = [&](i64 y, i64 xa, i64 xb) {
    if (y < 0 || y >= H) return;
    xa = std::max<i64>(xa, 0);
    xb = std::min<i64>(xb, W - 1);
    if (xb < xa) return;
    T *p = data + (std::size_t)xa + (std::size_t)y * width;
    for (unsigned int c = 0; c < spectrum; ++c, p += plane) rule.put_run(p, (std::size_t)(xb - xa + 1), 1, (F)color[c]);
  };
  span(cy, cx - r, cx + r);
  for (i64 f = 1 - r, ddFy = -2 * r, x = 0, y = r;; ++x) {
    // Row y is drawn only when y is about to shrink, as its half-width x is final then. Radius 2
    // gives half-width 2 on rows 0 and ±1, and 1 on rows ±2.
    if (f >= 0) {
      span(cy - y, cx - x, cx + x);
      span(cy + y, cx - x, cx + x);
      --y;
      ddFy += 2;
      f += ddFy;
    }
    // At x == y, row x + 1 is the one just drawn above before y was lowered.
    if (x != y) {
      span(cy - x - 1, cx - y, cx + y);
      span(cy + x + 1, cx - y, cx + y);
    }
    f += 2 * x + 3;
    if (x + 1 >= y) break;
  }
  return *this;
}

#define KOVO_DRAW_INSTANTIATE(T, tc) \
  template Kovo<T> &Kovo<T>::draw_circle(int, int, int, const tc *, float, bool);
KOVO_DRAW_FOR_EACH_TYPE_PAIR(KOVO_DRAW_INSTANTIATE)
#undef KOVO_DRAW_INSTANTIATE

} // namespace kovo_library
