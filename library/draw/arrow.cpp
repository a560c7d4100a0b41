// Arrows: a patterned shaft that stops at the head's base and a filled
// head 5 pixels long whose tip is the second point.
#include "library/draw/draw_impl.h"

namespace kovo_library {

template<typename T>
template<typename tc>
Kovo<T> &Kovo<T>::draw_arrow(int x0, int y0, int x1, int y1, const tc *color, float opacity, unsigned int pattern) {
  if (is_empty()) return *this;
  const float u = (float)x0 - (float)x1, v = (float)y0 - (float)y1;
  if (!(u * u + v * v > 0)) return draw_point(x0, y0, color, opacity);
  const float a = std::atan2(v, u), half = 0.5235988f;
  const float cl = std::cos(a - half), sl = std::sin(a - half), cr = std::cos(a + half), sr = std::sin(a + half);
  // Offsets of at most 6 pixels from the tip, kept inside the int range.
  const auto at = [](int base, int offset) {
    return (int)std::min<draw_detail::i64>(std::max<draw_detail::i64>((draw_detail::i64)base + offset, INT32_MIN),
                                           INT32_MAX);
  };
  const int xl = at(x1, (int)(5 * cl)), yl = at(y1, (int)(5 * sl)), xr = at(x1, (int)(5 * cr)),
            yr = at(y1, (int)(5 * sr));
  const int xs = at(x1, (int)(6 * (cl + cr)) / 2), ys = at(y1, (int)(6 * (sl + sr)) / 2);
  draw_line(x0, y0, xs, ys, color, opacity, pattern, true);
  return draw_triangle(x1, y1, xl, yl, xr, yr, color, opacity);
}

#define KOVO_DRAW_INSTANTIATE(T, tc) \
  template Kovo<T> &Kovo<T>::draw_arrow(int, int, int, int, const tc *, float, unsigned int);
KOVO_DRAW_FOR_EACH_TYPE_PAIR(KOVO_DRAW_INSTANTIATE)
#undef KOVO_DRAW_INSTANTIATE

} // namespace kovo_library
