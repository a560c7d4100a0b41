// The plot viewer's pictures and bookkeeping: ranges, palette, captions,
// the background view (plot area, grid, curves, shaded axes, frame,
// captions), the current view (selection, mouse line, read-out), the mouse
// selection and the enlarged window size.
#include "library/display/plot_view.h"

#include <algorithm>
#include <cmath>

#include "library/display/display.h"

namespace kovo_library {
namespace plot_detail {

namespace {

const unsigned char black[3] = { 0, 0, 0 }, white[3] = { 255, 255, 255 }, light_grey[3] = { 220, 220, 220 },
                    grey[3] = { 110, 110, 110 }, dark_grey[3] = { 35, 35, 35 };

// Tick rounding step of an axis spanning 'span': 10^(trunc(log10 |span|) - 2).
float precision_of(double span) {
  float s = std::fabs((float)span);
  // A zero span would make log10 return minus infinity, so it counts as 1. A span of 50 has a log
  // of 1.69, truncated to 1, and gives a step of 0.1; a span of 0.05 has -1.3, truncated towards
  // zero to -1, and gives 0.001.
  if (s == 0) s = 1;
  return std::pow(10.0f, std::trunc(std::log10(s)) - 2);
}

// Shades the plot area through the axes mask: black on the axes, darker on
// the border axes, a light halo around both.
void shade(Kovo<unsigned char> &area, const Kovo<unsigned char> &mask) {
  const int w = (int)mask.width, h = (int)mask.height;
  const std::size_t plane = (std::size_t)w * h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const unsigned char m = mask.data[(std::size_t)y * w + x];
      // Kind 1 is a mask value of 255, kind 2 another non-zero value, and kind 3 a zero pixel with
      // a marked neighbour. The mask is only read here, so the halo stays one pixel wide.
      int kind = m == 255 ? 1 : m ? 2 : 0;
      if (!kind) {
        for (int dy = -1; dy <= 1 && !kind; ++dy)
          for (int dx = -1; dx <= 1 && !kind; ++dx) {
            const int xx = std::min(std::max(x + dx, 0), w - 1), yy = std::min(std::max(y + dy, 0), h - 1);
            if (mask.data[(std::size_t)yy * w + xx]) kind = 3;
          }
        if (!kind) continue;
      }
      for (unsigned int c = 0; c < area.spectrum; ++c) {
        unsigned char &v = area.data[(std::size_t)y * w + x + c * plane];
        // The sums are done in int and stay within a byte: kind 2 turns 255 into 170, while kind 3
        // turns 0 into 170 and leaves 255 at 255.
        v = kind == 1 ? 0 : kind == 2 ? (unsigned char)(2 * v / 3) : (unsigned char)((v + 511) / 3);
      }
    }
}

// The plot area: grid, curves and shaded axes.
template<typename T> Kovo<unsigned char> plot_area(const Kovo<T> &data, const plot_setup &s) {
  // The area leaves 16 pixels on each side of the window. The subtraction is unsigned and would
  // wrap for a smaller window, so callers must check has_plot_area() first, as background_view
  // does.
  const unsigned int w = s.W - 32, h = s.H - 32, d = s.d();
  Kovo<unsigned char> area(w, h, 1, 3, (unsigned char)255);
  if (s.N >= 32) area.draw_grid(-10, -10, black);
  else if (s.N >= 2) area.draw_grid((float)w / (float)(s.N - d), (float)h / (float)(s.N - d), black);
  const Kovo<unsigned char> colors = palette(s.S);
  const float opacity = s.plot_type == 3 && s.S >= 2 ? 0.6f : 1.0f;
  for (unsigned int c = 0; c < s.S; ++c) {
    // Channels lie one after the other in memory, so N must equal width * height * depth for c * N
    // to be the start of channel c.
    const Kovo<T> channel(data.data + (std::size_t)c * s.N, data.width, data.height, data.depth, 1, true);
    const unsigned char color[3] = { colors(c, 0, 0, 0), colors(c, 0, 0, 1), colors(c, 0, 0, 2) };
    area.draw_graph(channel, color, opacity, (int)s.plot_type, s.vertex_type, s.ymax, s.ymin);
  }
  const float px = precision_of(s.xmax - s.xmin), py = precision_of(s.ymax - s.ymin);
  Kovo<double> values_x;
  if (s.xmax - s.xmin == 0) values_x.assign(1, 1, 1, 1, s.xmin);
  else {
    const double xe = s.plot_type == 3 ? s.xmin + (s.xmax - s.xmin) * (double)(s.N + 1) / (double)s.N : s.xmax;
    values_x = Kovo<double>::linear_sequence(w / 60 + 1, s.xmin, xe);
  }
  const Kovo<double> values_y = Kovo<double>::linear_sequence(h / 60 + 1, s.ymax, s.ymin);
  // A product is positive when both bounds have the same sign, so this is true when at least one
  // range excludes zero.
  const bool allow_zero = s.xmin * s.xmax > 0 || s.ymin * s.ymax > 0;
  Kovo<unsigned char> mask(w, h, 1, 1, (unsigned char)0);
  // These two values are how the mask tells shade() which axis it meets: 255 is painted black, and
  // 220 only darkens what lies beneath.
  const unsigned char through_zero = 255, at_border = 220;
  mask.draw_axes(values_x, values_y, &through_zero, allow_zero, px, py);
  // When a range excludes zero, its axis is pinned to the border nearest to zero: the bottom row
  // for positive y values, the top row for negative ones, and likewise the left or right column
  // for x.
  if (s.ymin > 0) mask.draw_axis_x(values_x, (int)h - 1, &at_border, allow_zero, px);
  if (s.ymax < 0) mask.draw_axis_x(values_x, 0, &at_border, allow_zero, px);
  if (s.xmin > 0) mask.draw_axis_y(0, values_y, &at_border, allow_zero, py);
  if (s.xmax < 0) mask.draw_axis_y((int)w - 1, values_y, &at_border, allow_zero, py);
  // Shading comes last because it blends with the pixels already there, the curves and grid
  // included.
  shade(area, mask);
  return area;
}

} // namespace

double plot_setup::x_value(unsigned long long j) const {
  // Index 0 gives xmin and index N - 1 gives xmax; the lower limit of 1 avoids dividing by zero
  // for a single value.
  return xmin + (xmax - xmin) * (double)j / (double)std::max(1ULL, N - 1);
}

double plot_setup::y_value(int r) const { return ymax - r * (ymax - ymin) / ((double)H - 32); }

template<typename T>
void resolve_ranges(const Kovo<T> &data, double &xmin, double &xmax, double &ymin, double &ymax) {
  if (ymin == ymax) {
    T M = 0;
    const T m = data.min_max(M);
    const double lo = (double)m, hi = (double)M;
    ymin = lo - 0.05 * (hi - lo);
    ymax = hi + 0.05 * (hi - lo);
    // Constant data has no spread to widen: a constant 4 becomes 3 to 5, so that later divisions
    // by the y span stay valid.
    if (ymin == ymax) {
      ymin -= 1;
      ymax += 1;
    }
  }
  // A single value gives xmax = 0, an empty x span that plot_area handles with its one-element
  // values_x.
  if (xmin == 0 && xmax == 0) xmax = (double)((unsigned long long)data.width * data.height * data.depth) - 1;
}

Kovo<unsigned char> palette(unsigned int S) {
  static const unsigned char fixed[6][3] = { { 220, 10, 10 },  { 10, 220, 10 },  { 10, 10, 220 },
                                             { 220, 220, 10 }, { 220, 10, 220 }, { 10, 220, 220 } };
  Kovo<unsigned char> res(std::max(1u, S), 1, 1, 3);
  if (S <= 1) {
    res(0, 0, 0, 0) = 120, res(0, 0, 0, 1) = 120, res(0, 0, 0, 2) = 200;
    return res;
  }
  // The fixed seed makes the colours repeatable, and the state advances only from the seventh
  // channel on, so a channel keeps its colour whatever S is, as long as S is at least 2.
  unsigned long long state = 10;
  for (unsigned int c = 0; c < S; ++c)
    for (unsigned int k = 0; k < 3; ++k) {
      if (c < 6) {
        res(c, 0, 0, k) = fixed[c][k];
        continue;
      }
      state = state * 1103515245ULL + 12345ULL;
      const unsigned int u = (unsigned int)state;
      // The 32-bit u is scaled to between 20 and 220, which avoids both near-black and near-white
      // components.
      res(c, 0, 0, k) = (unsigned char)(20 + (double)u * 200 / 4294967295.0);
    }
  return res;
}

Kovo<unsigned char> make_label(const char *text, bool is_turned) {
  Kovo<unsigned char> label;
  label.draw_text(0, 0, "%s", white, dark_grey, 1.0f, 13, text);
  if (label.is_empty()) return label;
  if (is_turned) {
    const unsigned int w0 = label.width, h0 = label.height;
    Kovo<unsigned char> turned(h0, w0, 1, 1);
    // The last column of the text becomes the top row, so the caption reads upwards: a 40 x 13
    // label becomes 13 x 40, and turned(0, 0) takes label(39, 0).
    for (unsigned int y = 0; y < w0; ++y)
      for (unsigned int x = 0; x < h0; ++x) turned(x, y) = label(w0 - 1 - y, x);
    label.swap(turned);
  }
  label.resize((int)label.width, (int)label.height, 1, 3, 1, kovo::boundary::dirichlet, 0, 0, 0, 0);
  // Inverting turns the white text black and the dark grey 35 into 220, the fill of
  // background_view, so the caption's box blends into the margin.
  for (std::size_t k = 0; k < label.size(); ++k) label.data[k] = (unsigned char)(255 - label.data[k]);
  return label;
}

template<typename T> Kovo<unsigned char> background_view(const Kovo<T> &data, const plot_setup &s) {
  Kovo<unsigned char> view(s.W, s.H, 1, 3, (unsigned char)220);
  const int W = (int)s.W, H = (int)s.H;
  if (s.has_plot_area()) {
    view.draw_image(16, 16, 0, 0, plot_area(data, s), 1.0f);
    // The plot area covers columns 16 to W - 17, so the frame at 15 and W - 16 lies just outside
    // it and hides no data.
    view.draw_line(15, 15, W - 16, 15, grey, 1.0f).draw_line(W - 16, 15, W - 16, H - 16, grey, 1.0f);
    view.draw_line(W - 16, H - 16, 15, H - 16, white, 1.0f).draw_line(15, H - 16, 15, 15, white, 1.0f);
  }
  const Kovo<unsigned char> x_label = make_label("X-axis"), y_label = make_label("Y-axis", true);
  view.draw_image((W - (int)x_label.width) / 2, H - 14, 0, 0, x_label, 1.0f);
  view.draw_image(1, (H - (int)y_label.height) / 2, 0, 0, y_label, 1.0f);
  return view;
}

template<typename T>
std::string readout(const Kovo<T> &data, const plot_setup &s, const selection &sel, int mx) {
  const float f = (float)(mx - 16) * (float)(s.N - s.d()) / (float)(s.W - 32);
  // Bars take the interval under the pointer, other plots the nearest value. With W = 632 and 11
  // values joined by lines, column 76 gives 60 * 10 / 600 = 1. Negative positions are raised to 0
  // before the unsigned conversion.
  unsigned long long i = (unsigned long long)std::max(0.0f, s.plot_type == 3 ? std::floor(f) : std::floor(f + 0.5f));
  i = std::min(i, s.N - 1);
  const auto value = [&](unsigned int c) { return (double)data.data[i + c * s.N]; };
  std::string text = kovo::format("Value[%u:%g] = ( ", (unsigned int)i, s.x_value(i));
  if (s.S >= 7)
    text = kovo::format("Value[%u:%g] = ( %g %g %g ... %g %g %g )", (unsigned int)i, s.x_value(i), value(0),
                        value(1), value(2), value(s.S - 3), value(s.S - 2), value(s.S - 1));
  else {
    for (unsigned int c = 0; c < s.S; ++c) text += kovo::format("%g ", value(c));
    text += ")";
  }
  if (sel.has_range()) {
    // The ends may come in either order. For plots other than bars the selection holds intervals,
    // so the last one ends at the next value: x0 = 5 and x1 = 2 read as 2 to 6, but as 2 to 5 for
    // bars.
    const unsigned int a = (unsigned int)std::min(sel.x0, sel.x1), b = (unsigned int)std::max(sel.x0, sel.x1) + s.d();
    if (sel.y0 < 0 || sel.y1 < 0)
      text += kovo::format(" - Range [ %u:%g - %u:%g ]", a, s.x_value(a), b, s.x_value(b));
    else
      text += kovo::format(" - Range ( %u:%g, %g ) - ( %u:%g, %g )", a, s.x_value(a),
                           s.y_value(std::min(sel.y0, sel.y1)), b, s.x_value(b), s.y_value(std::max(sel.y0, sel.y1)));
  }
  if (text.size() > 1023) text.resize(1023);
  return text;
}

Kovo<unsigned char> selection_view(const Kovo<unsigned char> &background, const plot_setup &s,
                                   const selection &sel) {
  Kovo<unsigned char> view(background, false);
  if (!sel.has_range() || !s.has_plot_area()) return view;
  const int W = (int)s.W, H = (int)s.H;
  const long long a = std::min(sel.x0, sel.x1), b = std::max(sel.x0, sel.x1);
  const long long n = (long long)std::max(1ULL, s.N - s.d());
  // The right edge stops one pixel before the next interval. With W = 632, n = 10 and intervals 2
  // to 4, the columns are 136 to 315; the last interval ends at W - 17, the area's last column.
  const int px0 = (int)(16 + a * (W - 32) / n), px1 = (int)(15 + (b + 1) * (W - 32) / n);
  if (sel.y0 < 0 || sel.y1 < 0) {
    view.draw_rectangle(px0, 0, 0, px1, H - 17, 0, light_grey, 0.5f);
    view.draw_line(px0, 16, px0, H - 17, black, 0.5f, 0xCCCCCCCCU);
    view.draw_line(px1, 16, px1, H - 17, black, 0.5f, 0xCCCCCCCCU);
  } else {
    const int top = std::min(sel.y0, sel.y1) + 16, bottom = std::max(sel.y0, sel.y1) + 16;
    view.draw_rectangle(px0, top, 0, px1, bottom, 0, light_grey, 0.5f);
    view.draw_rectangle(px0, top, px1, bottom, black, 0.5f, 0xCCCCCCCCU);
  }
  return view;
}

template<typename T>
Kovo<unsigned char> current_view(const Kovo<unsigned char> &selected, const Kovo<T> &data, const plot_setup &s,
                                 const selection &sel, int mx, int my) {
  Kovo<unsigned char> view(selected, false);
  const int W = (int)s.W, H = (int)s.H;
  // This test can pass only when W and H both exceed 32, which keeps the division by W - 32 in
  // readout() valid. Elsewhere the view stays a plain copy, without line or read-out.
  if (mx >= 16 && mx < W - 16 && my >= 16 && my < H - 16) {
    if (s.has_plot_area()) view.draw_line(mx, 16, mx, H - 17, black, 0.5f, 0x55555555U);
    const Kovo<unsigned char> label = make_label(readout(data, s, sel, mx).c_str());
    view.draw_image((W - (int)label.width) / 2, 1, 0, 0, label, 1.0f);
  }
  return view;
}

void selection::update(const plot_setup &s, int mx, int my, unsigned int buttons_now) {
  // The previous buttons must be read before they are overwritten at the end, since comparing the
  // two states is what tells a press, a drag and a release apart.
  const bool was_pressed = buttons != 0;
  if (mx < 0 || my < 0) {
    if (!buttons_now && was_pressed) is_done = true;
  } else if (s.W > 32) {
    const long long n = (long long)(s.N - s.d());
    long long xi = (long long)(mx - 16) * n / ((long long)s.W - 32);
    xi = std::min(xi, n - 1);
    // The lower limit is applied after the upper one, so that a single value with n = 0, which
    // first gives -1, still ends at index 0.
    if (xi <= 0) xi = 0;
    int yi = my <= 16 ? 0 : std::min(my - 16, (int)s.H - 32);
    // The left button selects an x range and marks the rows as none, and it wins when both buttons
    // are down. The first pass of a press sets the start, later passes the end.
    if (buttons_now & 1) {
      if (!was_pressed) x0 = (int)xi, y0 = -1;
      else x1 = (int)xi, y1 = -1;
    } else if (buttons_now & 2) {
      if (!was_pressed) x0 = (int)xi, y0 = yi;
      else x1 = (int)xi, y1 = yi;
    } else if (was_pressed) {
      // The end moves on release only if a drag has already set it, so a first click without a
      // drag leaves has_range() false.
      x1 = x1 < 0 ? -1 : (int)xi;
      y1 = y1 < 0 ? -1 : yi;
      is_done = true;
    }
  } else if (!buttons_now && was_pressed)
    is_done = true;
  buttons = buttons_now;
  mouse_x = mx;
  mouse_y = my;
}

void enlarged_size(unsigned int W, unsigned int H, unsigned int sw, unsigned int sh, unsigned int &width,
                   unsigned int &height) {
  double w = std::max(1u, 3 * W / 2), h = std::max(1u, 3 * H / 2);
  // Each helper changes the other side first, while the old value it divides by is still there;
  // this keeps the proportions.
  const auto scale_to_width = [&](double target) { h = h * target / w, w = target; };
  const auto scale_to_height = [&](double target) { w = w * target / h, h = target; };
  if (w < 128) scale_to_width(128);
  if (h < 128) scale_to_height(128);
  // Fitting the width may still leave the height too large: 1200 x 900 on a 1600 x 1000 screen
  // grows to 1800 x 1350, then shrinks to 1600 x 1200 and finally to about 1333 x 1000.
  if (w > sw) {
    scale_to_width(sw);
    if (h > sh) scale_to_height(sh);
  } else if (h > sh)
    scale_to_height(sh);
  // The minimum of 128 is applied again after shrinking and outweighs the proportions: 1000 x 20
  // on 800 x 600 shrinks to 800 x 16 and ends as 800 x 128.
  width = std::max(1u, (unsigned int)std::floor(std::max(w, 128.0) + 0.5));
  height = std::max(1u, (unsigned int)std::floor(std::max(h, 128.0) + 0.5));
}

// The template bodies live in this source file, so other files can link only against the pixel
// types listed below; a new type needs its own line.
#define KOVO_PLOT_INSTANTIATE(T) \
  template void resolve_ranges(const Kovo<T> &, double &, double &, double &, double &); \
  template Kovo<unsigned char> background_view(const Kovo<T> &, const plot_setup &); \
  template Kovo<unsigned char> current_view(const Kovo<unsigned char> &, const Kovo<T> &, const plot_setup &, \
                                            const selection &, int, int); \
  template std::string readout(const Kovo<T> &, const plot_setup &, const selection &, int);
KOVO_PLOT_INSTANTIATE(float)
KOVO_PLOT_INSTANTIATE(double)
#undef KOVO_PLOT_INSTANTIATE

} // namespace plot_detail
} // namespace kovo_library
