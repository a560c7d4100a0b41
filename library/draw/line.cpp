// The plain line: the shared walk, plotting one colour by the opacity rule
// into slice 0, with its own pattern position.
#include "library/draw/draw_impl.h"

namespace kovo_library {

// Plots a patterned line into slice 0 by letting line_walk choose the positions and writing each
// one through a callback. Passing init_hatch as false continues the pattern where the previous
// line left it, which is how outlines and graphs chain their segments.
template<typename T>
template<typename tc>
Kovo<T> &Kovo<T>::draw_line(int x0, int y0, int x1, int y1, const tc *color, float opacity, unsigned int pattern,
                            bool init_hatch) {
  // One position per thread and per pair of types; a chain must stay on one thread to keep its
  // pattern.
  static thread_local unsigned int hatch = 0x80000000U;
  if (is_empty() || !pattern || opacity == 0 || opacity != opacity) return *this;
  draw_detail::line_walk walk;
  if (!walk.setup(x0, y0, x1, y1, width, height, pattern == ~0U)) return *this;
  // Comes after setup, so a line rejected there leaves the position untouched.
  if (init_hatch) hatch = 0x80000000U;
  typedef draw_detail::real_t<T> F;
  const draw_detail::opacity_rule<T> rule(opacity);
  const std::size_t plane = (std::size_t)width * height * depth;
  T *const base = data;
  const std::size_t w = width;
  // One opaque channel needs no blending, so the colour is converted once and simply stored.
  if (spectrum == 1 && rule.opaque) {
    const T value = draw_detail::store<T>((F)color[0]);
    walk.walk(width, height, pattern, hatch, [=](draw_detail::i64 x, draw_detail::i64 y, draw_detail::i64) {
      base[(std::size_t)x + (std::size_t)y * w] = value;
    });
  } else
    walk.walk(width, height, pattern, hatch, [&](draw_detail::i64 x, draw_detail::i64 y, draw_detail::i64) {
      // A pixel's channels lie one whole volume apart, hence the step by plane.
      T *p = base + (std::size_t)x + (std::size_t)y * w;
      for (unsigned int c = 0; c < spectrum; ++c, p += plane) rule.put(*p, (F)color[c]);
    });
  return *this;
}

#define KOVO_DRAW_INSTANTIATE(T, tc) \
  template Kovo<T> &Kovo<T>::draw_line(int, int, int, int, const tc *, float, unsigned int, bool);
KOVO_DRAW_FOR_EACH_TYPE_PAIR(KOVO_DRAW_INSTANTIATE)
#undef KOVO_DRAW_INSTANTIATE

} // namespace kovo_library
