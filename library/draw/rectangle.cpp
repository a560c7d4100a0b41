// Boxes filled with one value or one colour, and rectangle outlines drawn
// clockwise as plain lines with one pattern around them.
#include "library/draw/draw_impl.h"

namespace kovo_library {
namespace {

using draw_detail::i64;

// Fills the box between two corners of the four axes (any order, clipped)
// with v by the opacity rule, row by row.
template<typename T>
void fill_box(Kovo<T> &img, const int (&a)[4], const int (&b)[4], draw_detail::real_t<T> v, float opacity) {
  // 64-bit sizes keep the extents below from overflowing for corners at the limits of int.
  const i64 size[4] = { img.width, img.height, img.depth, img.spectrum };
  i64 from[4], count[4];
  for (int k = 0; k < 4; ++k) {
    // Sorting the corners and clipping to the axis gives a start and a count: corners 5 and -3 on
    // a size of 4 give start 0 and count 4. A count of zero or less on one axis means that the box
    // misses the image.
    from[k] = std::max<i64>(std::min(a[k], b[k]), 0);
    count[k] = std::min<i64>(std::max(a[k], b[k]), size[k] - 1) - from[k] + 1;
    if (count[k] <= 0) return;
  }
  const draw_detail::opacity_rule<T> rule(opacity);
  for (i64 c = 0; c < count[3]; ++c)
    for (i64 z = 0; z < count[2]; ++z)
      for (i64 y = 0; y < count[1]; ++y)
        rule.put_run(img.data + img.offset((unsigned int)from[0], (unsigned int)(from[1] + y),
                                           (unsigned int)(from[2] + z), (unsigned int)(from[3] + c)),
                     (std::size_t)count[0], 1, v);
}

} // namespace

// The channels form a fourth axis here, so c0 and c1 pick a range that is clipped like the others.
template<typename T>
Kovo<T> &Kovo<T>::draw_rectangle(int x0, int y0, int z0, int c0, int x1, int y1, int z1, int c1, const T &value,
                                 float opacity) {
  if (is_empty()) return *this;
  fill_box(*this, { x0, y0, z0, c0 }, { x1, y1, z1, c1 }, (draw_detail::real_t<T>)value, opacity);
  return *this;
}

template<typename T>
template<typename tc>
Kovo<T> &Kovo<T>::draw_rectangle(int x0, int y0, int z0, int x1, int y1, int z1, const tc *color, float opacity) {
  if (is_empty()) return *this;
  draw_detail::check_color(*this, color, "draw_rectangle");
  // Each channel has its own value, so each gets a box that is one channel thick.
  for (unsigned int c = 0; c < spectrum; ++c)
    fill_box(*this, { x0, y0, z0, (int)c }, { x1, y1, z1, (int)c }, (draw_detail::real_t<T>)color[c], opacity);
  return *this;
}

// Draws the outline clockwise from the upper left corner, with the first edge restarting the
// pattern and the others continuing it.
template<typename T>
template<typename tc>
Kovo<T> &Kovo<T>::draw_rectangle(int x0, int y0, int x1, int y1, const tc *color, float opacity,
                                 unsigned int pattern) {
  if (is_empty()) return *this;
  // With no height or no width the opposite edges would coincide and be blended twice, so one line
  // is drawn instead.
  if (y0 == y1) return draw_line(x0, y0, x1, y0, color, opacity, pattern, true);
  if (x0 == x1) return draw_line(x0, y0, x0, y1, color, opacity, pattern, true);
  const int xa = std::min(x0, x1), xb = std::max(x0, x1), ya = std::min(y0, y1), yb = std::max(y0, y1);
  draw_line(xa, ya, xb, ya, color, opacity, pattern, true);
  // Two adjacent rows leave nothing between them for the vertical edges.
  if ((i64)yb == (i64)ya + 1) return draw_line(xb, yb, xa, yb, color, opacity, pattern, false);
  // The vertical edges leave out the corner rows, which the horizontal edges already cover: rows 2
  // to 6 give sides from 3 to 5. A translucent corner is thus blended once.
  draw_line(xb, ya + 1, xb, yb - 1, color, opacity, pattern, false);
  draw_line(xb, yb, xa, yb, color, opacity, pattern, false);
  return draw_line(xa, yb - 1, xa, ya + 1, color, opacity, pattern, false);
}

// This form depends on the image type alone, so it is instantiated per image type; listing it per
// pair would repeat the same explicit instantiation, which the language forbids.
#define KOVO_DRAW_INSTANTIATE_VALUE(T) \
  template Kovo<T> &Kovo<T>::draw_rectangle(int, int, int, int, int, int, int, int, const T &, float);
KOVO_DRAW_FOR_EACH_IMAGE_TYPE(KOVO_DRAW_INSTANTIATE_VALUE)
#undef KOVO_DRAW_INSTANTIATE_VALUE
#define KOVO_DRAW_INSTANTIATE(T, tc) \
  template Kovo<T> &Kovo<T>::draw_rectangle(int, int, int, int, int, int, const tc *, float); \
  template Kovo<T> &Kovo<T>::draw_rectangle(int, int, int, int, const tc *, float, unsigned int);
KOVO_DRAW_FOR_EACH_TYPE_PAIR(KOVO_DRAW_INSTANTIATE)
#undef KOVO_DRAW_INSTANTIATE

} // namespace kovo_library
