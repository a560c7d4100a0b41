// Ellipses of two radii turned by an angle: filled row by row over the
// pixels whose centres lie inside, or outlined as a polygon of points
// evenly spaced in angle; equal rounded radii go to the circles.
#include "library/draw/draw_impl.h"

namespace kovo_library {
namespace {

using draw_detail::i64;

// A finite float offset added to a coordinate, clamped into lo..hi.
i64 clamped_sum(int base, float offset, i64 lo, i64 hi) {
  // The sum is taken in double because int plus a large offset could overflow int.
  const double v = (double)base + (double)offset;
  // Limits are tested before the cast, since converting an out-of-range double to an integer is
  // undefined.
  return v <= (double)lo ? lo : v >= (double)hi ? hi : (i64)v;
}

// Solves P X^2 + K X Y + Q Y^2 = 1 for X on each row, c and s being the cosine and sine of the
// angle; the two roots bound the run.
template<typename T, typename tc>
void fill_ellipse(Kovo<T> &img, int x0, int y0, float r1, float r2, float c, float s, const tc *color, float opacity) {
  const float rmax = std::max(r1, r2), A = 1 / (r1 * r1), B = 1 / (r2 * r2);
  const float P = c * c * A + s * s * B, Q = s * s * A + c * c * B, K = -2 * (B - A) * s * c, half_p = 0.5f / P;
  const float first = std::max(std::floor((float)y0 - rmax), 0.0f),
              last = std::min(std::ceil((float)y0 + rmax), (float)(img.height - 1));
  if (!(first <= last)) return;
  typedef draw_detail::real_t<T> F;
  const draw_detail::opacity_rule<T> rule(opacity);
  const std::size_t plane = (std::size_t)img.width * img.height * img.depth;
  const i64 W = img.width;
  for (i64 y = (i64)first; y <= (i64)last; ++y) {
    const float Y = (float)(y - y0) + 0.5f, b = K * Y, D = 4 * P * (1 - Q * Y * Y) + b * b;
    // A negative discriminant means the row misses the ellipse; a NaN passes here and is stopped
    // by the finite test below.
    if (D < 0) continue;
    const float R = std::sqrt(D), lo = std::floor(0.5f - (R + b) * half_p), hi = std::floor((R - b) * half_p + 0.5f);
    // One radius 0 makes the ends not finite: such rows draw nothing.
    if (!std::isfinite(lo) || !std::isfinite(hi)) continue;
    // The unequal limits make runs outside the image empty: with W = 100, a run from 120 to 130
    // gives left = 100, right = 99.
    const i64 left = clamped_sum(x0, lo, 0, W), right = clamped_sum(x0, hi, -1, W - 1);
    if (right < left) continue;
    T *p = img.data + (std::size_t)left + (std::size_t)y * img.width;
    for (unsigned int ch = 0; ch < img.spectrum; ++ch, p += plane)
      rule.put_run(p, (std::size_t)(right - left + 1), 1, (F)color[ch]);
  }
}

} // namespace

template<typename T>
template<typename tc>
Kovo<T> &Kovo<T>::draw_ellipse(int x0, int y0, float r1, float r2, float angle, const tc *color, float opacity,
                               unsigned int pattern, bool is_filled) {
  // The negated comparisons also reject NaN radii.
  if (is_empty() || (!is_filled && !pattern) || !(r1 >= 0) || !(r2 >= 0)) return *this;
  const float rmax = std::max(r1, r2);
  if ((float)x0 - rmax >= (float)width || (float)y0 + rmax < 0 || (float)y0 - rmax >= (float)height) return *this;
  draw_detail::check_color(*this, color, "draw_ellipse");
  const float ir1 = std::floor(r1 + 0.5f), ir2 = std::floor(r2 + 0.5f);
  if (ir1 == 0 && ir2 == 0) return draw_point(x0, y0, 0, color, opacity);
  // Radii 9.6 and 10.4 both round to 10, so the angle no longer matters. Partly patterned outlines
  // go on to the polygon, as this call takes no pattern. The cap is the largest float that fits an
  // int.
  if (ir1 == ir2 && (is_filled || pattern == ~0U))
    return draw_circle(x0, y0, (int)std::min(ir1, 2147483520.0f), color, opacity, !is_filled);
  const float rad = (float)(angle * 0.017453292519943295), c = std::cos(rad), s = std::sin(rad);
  if (is_filled) {
    fill_ellipse(*this, x0, y0, r1, r2, c, s, color, opacity);
    return *this;
  }
  // At least one radius rounds to 1 or more here, so rmax >= 0.5 and count >= 3: n is never zero
  // as a divisor.
  const float count = std::floor(6 * rmax + 0.5f);
  if (!(count < 4294967296.0f))
    kovo::throw_image<KovoArgumentException>(*this, "draw_ellipse(): Specified radii (%g,%g) are too large.",
                                             (double)r1, (double)r2);
  const unsigned int n = (unsigned int)count;
  Kovo<int> points(n, 2);
  for (unsigned int i = 0; i < n; ++i) {
    const float t = (float)(i * 2 * 3.141592653589793 / n), ci = std::cos(t), si = std::sin(t);
    // The point (ci * r1, si * r2) is turned by the angle, moved to the centre and rounded to the
    // nearest pixel.
    points(i, 0) = (int)clamped_sum(0, std::floor((float)x0 + 0.5f + ci * r1 * c - si * r2 * s), INT32_MIN, INT32_MAX);
    points(i, 1) = (int)clamped_sum(0, std::floor((float)y0 + 0.5f + si * r2 * c + ci * r1 * s), INT32_MIN, INT32_MAX);
  }
  return draw_polygon(points, color, opacity, pattern);
}

#define KOVO_DRAW_INSTANTIATE(T, tc) \
  template Kovo<T> &Kovo<T>::draw_ellipse(int, int, float, float, float, const tc *, float, unsigned int, bool);
KOVO_DRAW_FOR_EACH_TYPE_PAIR(KOVO_DRAW_INSTANTIATE)
#undef KOVO_DRAW_INSTANTIATE

} // namespace kovo_library
