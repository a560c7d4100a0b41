// Graphs: a series of values plotted across the width of an image as
// segments, a Catmull-Rom spline or bars, with an optional marker at every
// value.
#include <cfloat>

#include "library/draw/draw_impl.h"

namespace kovo_library {
namespace {

// A drawing coordinate from a value already rounded to an integer: false
// when it is not a number; finite values far outside any image are held
// at +-2^30 so that marker offsets cannot overflow.
inline bool to_coordinate(double v, int &res) {
  // NaN is the one value unequal to itself, so the first test catches it. Both cases must leave
  // here because converting them to int is undefined.
  if (!(v == v) || std::isinf(v)) return false;
  const double limit = 1073741824.0;
  res = (int)(v < -limit ? -limit : v > limit ? limit : v);
  return true;
}

// The vertical mapping of a graph: value v lies on row floor((v - ymin) /
// dy + 0.5), dy being the float step between rows.
struct row_mapping {
  // ymin is the value on row 0 and dy the signed step to the next row, negative when the largest
  // value is at the top. inverse has to equal 1 / dy, since the spline's mapping relies on it
  // alone.
  double ymin, dy, inverse;
  // With ymin = 10 and dy = -1, the value 10 lands on row 0 and the value 0 on row 10. A false
  // result means that the value has no row, and the callers then leave a gap.
  bool row(double v, int &res) const { return to_coordinate(std::floor((v - ymin) / dy + 0.5), res); }
  // The spline's form: multiplied by the reciprocal.
  bool row_by_inverse(double v, int &res) const { return to_coordinate(std::floor((v - ymin) * inverse + 0.5), res); }
};

// Catmull-Rom interpolation between G and H at t (F and I the outer
// neighbours), in the precision of the series.
template<typename t> inline t catmull_rom(t F, t G, t H, t I, t u) {
  // The polynomial gives exactly G at u = 0 and works out to H at u = 1, so neighbouring pieces
  // meet on the series' values.
  return G + (t)0.5 * u * (((I - F + 3 * (G - H)) * u + (2 * F - 5 * G + 4 * H - I)) * u + (H - F));
}

} // namespace

// Fixes the value range, derives the row mapping from it, draws the plot chosen by plot_type and
// finally lays markers over it. Values without a finite row are skipped one by one instead of
// ending the graph.
template<typename T>
template<typename t, typename tc>
Kovo<T> &Kovo<T>::draw_graph(const Kovo<t> &data, const tc *color, float opacity, int plot_type,
                             unsigned int vertex_type, double ymin, double ymax, unsigned int pattern) {
  // A single row would make the divisor height - 1 of the row step zero.
  if (is_empty() || height < 2) return *this;
  draw_detail::check_color(*this, color, "draw_graph");
  if (data.is_empty()) return *this;
  const std::size_t siz = data.size();
  const t *const values = data.data;
  // Bars own a slot each, so n values need n slots. Points joined by a curve span n - 1 intervals,
  // which is what flag subtracts from the value count and from the width.
  const unsigned int flag = plot_type == 3 ? 0 : 1;
  // One value with flag 1 would leave zero intervals; the fallback to 1 keeps the divisions below
  // defined.
  const std::size_t siz1 = siz - flag ? siz - flag : 1;
  const unsigned int W1 = width - flag ? width - flag : 1;

  // Equal bounds ask for the range of the data. The high value goes into ymin, the value of row 0,
  // so larger values are plotted higher up.
  if (ymin == ymax) {
    t low;
    const t high = data.max_min(low);
    ymin = (double)high;
    ymax = (double)low;
  }
  // The bounds are still equal for a constant series. Widening them by one each way avoids a zero
  // step and centres the line: a constant 5 gets the range 4 to 6.
  if (ymin == ymax) {
    --ymin;
    ++ymax;
  }
  // There are height - 1 steps between the first and the last row, so ymin falls on row 0 and ymax
  // on row height - 1.
  const float dy = (float)(ymax - ymin) / (float)(height - 1);
  const row_mapping map{ ymin, (double)dy, 1.0 / (double)dy };

  switch (plot_type) {
  case 1: { // segments
    int x0 = 0, y0 = 0;
    bool has_start = map.row((double)values[0], y0);
    // With no second value to join, a lone value becomes a level line across the whole width.
    if (siz == 1) {
      if (has_start) draw_line(0, y0, (int)std::min<unsigned int>(width - 1, INT32_MAX), y0, color, opacity, pattern);
      break;
    }
    // Stays true until a segment has been handed to draw_line, so the pattern is asked to restart
    // once and then runs on, even across gaps.
    bool restart = true;
    for (std::size_t i = 1; i < siz; ++i) {
      int x1 = 0, y1 = 0;
      // With a width of 100 and 5 values, siz1 is 4: value 1 ends at column 24 and value 4 at
      // column 99, the last one.
      to_coordinate(std::floor((float)i * (float)width / (float)siz1 + 0.5f) - 1, x1);
      const bool has_end = map.row((double)values[i], y1);
      if (has_start && has_end) {
        draw_line(x0, y0, x1, y1, color, opacity, pattern, restart);
        restart = false;
      }
      // The end point moves on even when nothing was drawn, so a value without a row removes just
      // the two segments touching it.
      x0 = x1;
      y0 = y1;
      has_start = has_end;
    }
    break;
  }
  case 2: { // cubic spline
    if (width < 2) break;
    int yprev = 0;
    bool has_prev = map.row_by_inverse((double)values[0], yprev);
    const float last = (float)(siz - 1);
    for (unsigned int x = 1; x < width; ++x) {
      // Column x is turned into a fractional position in the series; the last column, x = W1, maps
      // to the last value.
      float p = (float)x * (float)siz1 / (float)W1;
      // Float rounding, or a series of one value, can put p beyond the last index, so it is held
      // there.
      p = p > last ? last : p >= 0 ? p : 0;
      const std::size_t k = (std::size_t)p;
      const t u = (t)(p - (float)k);
      // Missing outer neighbours are replaced by the end values themselves. H reads index k + 1
      // just for a position between two values, so landing on the last value does not read past
      // the series.
      const t F = values[k ? k - 1 : 0], G = values[k], H = u > 0 ? values[k + 1] : values[k],
              I = values[std::min(k + 2, siz - 1)];
      int y = 0;
      const bool has_row = map.row_by_inverse((double)catmull_rom<t>(F, G, H, I, u), y);
      // Each piece spans one column, and passing false lets the pattern run on from piece to
      // piece. The bound on x keeps (int)x + 1 from overflowing.
      if (has_prev && has_row && x < (unsigned int)INT32_MAX)
        draw_line((int)x, yprev, (int)x + 1, y, color, opacity, pattern, false);
      yprev = y;
      has_prev = has_row;
    }
    break;
  }
  case 3: { // bars
    // Two rows of spectrum entries hold the edge colours: a channel of 100 gives 120 in the bright
    // row and 40 in the dark one. The cap keeps the brightened value finite.
    Kovo<float> shades(spectrum, 2);
    float *const bright = shades.data, *const dark = shades.data + spectrum;
    for (unsigned int c = 0; c < spectrum; ++c) {
      const float v = 1.2f * (float)color[c];
      bright[c] = v < FLT_MAX ? v : FLT_MAX;
      dark[c] = 0.4f * (float)color[c];
    }
    // B is the row of the value 0, from which the bars rise or hang. Without a finite B no bars
    // are drawn, but break leaves just the switch, so markers still follow.
    int B = 0;
    if (!to_coordinate(std::floor(0.5 - ymin / (double)dy), B)) break;
    const int last_slice = (int)std::min<unsigned int>(depth - 1, INT32_MAX);
    int x0 = 0;
    for (std::size_t i = 0; i < siz; ++i) {
      int u = 0, C = 0;
      // u is the left column of the next bar and x1 the column before it, so neighbours do not
      // share a column: 4 bars on a width of 100 cover 0 to 24, 25 to 49 and so on.
      to_coordinate(std::floor((float)(i + 1) * (float)width / (float)siz1 + 0.5f), u);
      const int x1 = u - 1;
      if (map.row((double)values[i], C)) {
        // The body is filled through every slice, one channel per call. It comes before the edge
        // lines, which would otherwise be painted over.
        for (unsigned int c = 0; c < spectrum; ++c)
          draw_rectangle(x0, B, 0, (int)c, x1, C, last_slice, (int)c,
                         draw_detail::store<T>((draw_detail::real_t<T>)color[c]), opacity);
        // The left edge is dark and the right one bright. C > B means the bar hangs below the zero
        // row, so the two horizontal edges swap shades and the upper one stays bright.
        draw_line(x0, C, x0, B, dark, opacity);
        draw_line(x0, B, x1, B, C > B ? bright : dark, opacity);
        draw_line(x1, C, x1, B, bright, opacity);
        draw_line(x0, C, x1, C, C > B ? dark : bright, opacity);
      }
      x0 = u;
    }
    break;
  }
  // Other plot types draw no curve, yet the markers below are still plotted.
  default:
    break;
  }

  // The marker types repeat every 8, so 8 draws none, just like 0.
  const unsigned int marker = vertex_type % 8;
  if (!marker) return *this;
  // For bars the offset moves markers to the middle of each slot: a width of 100 with 4 values
  // gives step 25 and offset 12, hence columns 12, 37, 62 and 87.
  const float step = (float)(width - flag) / (float)siz1, offset = plot_type == 3 ? (float)(width / (2 * siz)) : 0.0f;
  for (std::size_t i = 0; i < siz; ++i) {
    int x = 0, y = 0;
    if (!to_coordinate(std::floor((float)i * step + offset + 0.5f), x) || !map.row((double)values[i], y)) continue;
    switch (marker) {
    case 1:
      draw_point(x, y, 0, color, opacity);
      break;
    case 2:
      draw_line(x - 3, y, x + 3, y, color, opacity);
      draw_line(x, y - 3, x, y + 3, color, opacity);
      break;
    case 3:
      draw_line(x - 3, y - 3, x + 3, y + 3, color, opacity);
      draw_line(x - 3, y + 3, x + 3, y - 3, color, opacity);
      break;
    case 4:
      draw_circle(x, y, 3, color, opacity, false);
      break;
    case 5:
      draw_circle(x, y, 3, color, opacity, true);
      break;
    case 6:
      draw_rectangle(x - 3, y - 3, x + 3, y + 3, color, opacity);
      break;
    // Only 7 is left here: a diamond whose tips lie 4 pixels from the value.
    default:
      draw_line(x, y - 4, x + 4, y, color, opacity);
      draw_line(x + 4, y, x, y + 4, color, opacity);
      draw_line(x, y + 4, x - 4, y, color, opacity);
      draw_line(x - 4, y, x, y - 4, color, opacity);
      break;
    }
  }
  return *this;
}

// The series type is limited to float and double. With an integer type the factor (t)0.5 in
// catmull_rom would become 0 and flatten the spline into steps.
#define KOVO_DRAW_INSTANTIATE(T, tc)                                                                                   \
  template Kovo<T> &Kovo<T>::draw_graph(const Kovo<float> &, const tc *, float, int, unsigned int, double, double,     \
                                        unsigned int);                                                                 \
  template Kovo<T> &Kovo<T>::draw_graph(const Kovo<double> &, const tc *, float, int, unsigned int, double, double,    \
                                        unsigned int);
KOVO_DRAW_FOR_EACH_TYPE_PAIR(KOVO_DRAW_INSTANTIATE)
#undef KOVO_DRAW_INSTANTIATE

} // namespace kovo_library
