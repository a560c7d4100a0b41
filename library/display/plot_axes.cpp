// The plot viewer's dotted grid, its labelled axes through zero and the
// evenly spaced tick values they use.
#include "library/display/display.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace kovo_library {

namespace {

// A tick value rounded to the precision p (none when p <= 0): the nearest
// integer for p = 1, else the nearer multiple of p, halves upward.
double round_tick(double v, float precision) {
  if (!(precision > 0)) return v;
  if (precision == 1) return std::floor(v + 0.5);
  const double p = precision, q = v / p, fq = std::floor(q);
  return (q - fq < 0.5 ? fq : std::ceil(q)) * p;
}

// The "%g" label of a tick value and its rendering at the 13-pixel font,
// which gives the label's size.
struct tick_label {
  char text[32];
  unsigned int w = 0, h = 0;
  tick_label(double v, float precision) {
    std::snprintf(text, sizeof(text), "%g", round_tick(v, precision));
    Kovo<unsigned char> rendering;
    const unsigned char one = 1;
    rendering.draw_text(0, 0, "%s", &one, 1.0f, 13, text);
    w = rendering.width;
    h = rendering.height;
  }
  bool is_shown(bool allow_zero) const { return allow_zero || std::strcmp(text, "0"); }
};

// Grid positions along a size: every 'delta' pixels, or every -delta
// percent of the size; empty for delta 0. 'img' names the grid's image in the error.
template<typename T> Kovo<unsigned int> grid_positions(const Kovo<T> &img, float delta, unsigned int size) {
  if (delta == 0) return Kovo<unsigned int>();
  const float spacing = delta > 0 ? delta : -delta / 100 * (float)size;
  const float count = std::trunc((float)size / spacing);
  if (!(count >= 0 && count <= 4.0f * (float)size + 1))
    kovo::throw_image<KovoArgumentException>(img, "draw_grid(): Invalid grid spacing %g.", (double)delta);
  return Kovo<unsigned int>::linear_sequence((unsigned int)count + 1, 0, std::trunc(count * spacing));
}

// The value at position i of n_pos positions spread over the n values, in
// single precision, linear between neighbours.
float interpolated(const Kovo<double> &values, unsigned int i, unsigned int n_pos) {
  const std::size_t n = values.size();
  float t = n_pos > 1 ? (float)i * (float)(n - 1) / (float)(n_pos - 1) : 0.0f;
  t = std::min(std::max(t, 0.0f), (float)(n - 1));
  const std::size_t k = (std::size_t)t;
  const float a = (float)values.data[k], b = k + 1 < n ? (float)values.data[k + 1] : a;
  return a + (t - (float)k) * (b - a);
}

// The first position (from 'first' to n_pos - 1) where the interpolated
// values reach or cross zero: i - 1, or i when the value there is 0; -1 for none.
int zero_crossing(const Kovo<double> &values, unsigned int first, unsigned int n_pos) {
  if (values.is_empty()) return -1;
  float previous = (float)values.data[0];
  for (unsigned int i = first; i < n_pos; ++i) {
    const float v = interpolated(values, i, n_pos);
    if (previous * v <= 0) return v == 0 ? (int)i : (int)i - 1;
    previous = v;
  }
  return -1;
}

} // namespace

template<typename T>
Kovo<T> Kovo<T>::linear_sequence(unsigned int n, double a, double b) {
  Kovo<T> res;
  if (!n) return res;
  res.assign(n, 1, 1, 1);
  for (unsigned int i = 0; i < n; ++i) res.data[i] = (T)(n == 1 ? a : a + i * (b - a) / (n - 1));
  return res;
}

template<typename T>
Kovo<T> &Kovo<T>::draw_grid(float delta_x, float delta_y, const unsigned char *color) {
  if (is_empty()) return *this;
  const int w = (int)width, h = (int)height;
  const Kovo<unsigned int> xs = grid_positions(*this, delta_x, width),
                           ys = grid_positions(*this, delta_y, height);
  for (std::size_t k = 0; k < xs.size(); ++k)
    if (xs.data[k] < width) draw_line((int)xs.data[k], 0, (int)xs.data[k], h - 1, color, 0.2f, 0x33333333U, true);
  for (std::size_t k = 0; k < ys.size(); ++k) {
    const long long y = (long long)h - 1 - ys.data[k];
    if (y >= 0 && y < h) draw_line(0, (int)y, w - 1, (int)y, color, 0.2f, 0x33333333U, true);
  }
  return *this;
}

template<typename T>
Kovo<T> &Kovo<T>::draw_axes(const Kovo<double> &values_x, const Kovo<double> &values_y, const unsigned char *color,
                            bool allow_zero, float precision_x, float precision_y) {
  if (is_empty()) return *this;
  const int x = zero_crossing(values_x, values_x.size() == 1 ? 0 : 1, width);
  if (x >= 0) draw_axis_y(x, values_y, color, allow_zero, precision_y);
  if (values_y.size() >= 2 && height >= 2) {
    const int y = zero_crossing(values_y, 1, height);
    if (y >= 0) draw_axis_x(values_x, y, color, allow_zero, precision_x);
  }
  return *this;
}

template<typename T>
Kovo<T> &Kovo<T>::draw_axis_x(const Kovo<double> &values_x, int y, const unsigned char *color, bool allow_zero,
                              float precision) {
  if (is_empty()) return *this;
  const int w = (int)width, h = (int)height, n = (int)values_x.size();
  const int label_y = y + 16 < h ? y + 3 : y - 15;
  // Moves a label that would end at or beyond w - 2 back inside.
  const auto fit_right = [w](int left, int tw) { return left + tw >= w - 2 ? w - tw - 3 : left; };
  if (n >= 2) {
    if (values_x.data[0] < values_x.data[n - 1]) draw_arrow(0, y, w - 1, y, color, 1.0f);
    else draw_arrow(w - 1, y, 0, y, color, 1.0f);
    for (int i = 0; i < n; ++i) {
      const tick_label label(values_x.data[i], precision);
      const int tw = (int)label.w, xi = (int)((long long)i * (w - 1) / (n - 1));
      int left = xi - tw / 2;
      left = left < 3 ? 3 : fit_right(left, tw);
      draw_point(xi, y - 1, color, 1.0f).draw_point(xi, y + 1, color, 1.0f);
      if (label.is_shown(allow_zero)) draw_text(left, label_y, "%s", color, 1.0f, 13, label.text);
    }
    return *this;
  }
  draw_line(0, y, w - 1, y, color, 1.0f);
  if (n == 1) {
    const tick_label label(values_x.data[0], precision);
    const int tw = (int)label.w, left = w - tw >= 6 ? fit_right((w - tw) / 2, tw) : 3;
    draw_point(w / 2, y - 1, color, 1.0f).draw_point(w / 2, y + 1, color, 1.0f);
    if (label.is_shown(allow_zero)) draw_text(left, label_y, "%s", color, 1.0f, 13, label.text);
  }
  return *this;
}

template<typename T>
Kovo<T> &Kovo<T>::draw_axis_y(int x, const Kovo<double> &values_y, const unsigned char *color, bool allow_zero,
                              float precision) {
  if (is_empty()) return *this;
  const int h = (int)height, n = (int)values_y.size();
  // The label's left edge: left of the axis, or right of it when that is negative.
  const auto left_of = [x](int tw) { return x - tw - 2 < 0 ? x + 3 : x - tw - 2; };
  if (n >= 2) {
    if (values_y.data[0] >= values_y.data[n - 1]) draw_arrow(x, h - 1, x, 0, color, 1.0f);
    else draw_arrow(x, 0, x, h - 1, color, 1.0f);
    for (int i = 0; i < n; ++i) {
      const tick_label label(values_y.data[i], precision);
      const int th = (int)label.h, yi = (int)((long long)i * (h - 1) / (n - 1));
      int top = yi - th / 2;
      top = top < 0 ? 0 : top + th >= h ? h - th - 1 : top;
      draw_point(x - 1, yi, color, 1.0f).draw_point(x + 1, yi, color, 1.0f);
      if (label.is_shown(allow_zero)) draw_text(left_of((int)label.w), top, "%s", color, 1.0f, 13, label.text);
    }
    return *this;
  }
  draw_line(x, 0, x, h - 1, color, 1.0f);
  if (n == 1) {
    const tick_label label(values_y.data[0], precision);
    const int th = (int)label.h;
    int top = 0;
    if (h - th >= -1) {
      top = (h - th) / 2;
      if (top + th >= h) top = h - th - 1;
    }
    draw_point(x - 1, h / 2, color, 1.0f).draw_point(x + 1, h / 2, color, 1.0f);
    if (label.is_shown(allow_zero)) draw_text(left_of((int)label.w), top, "%s", color, 1.0f, 13, label.text);
  }
  return *this;
}

template Kovo<double> Kovo<double>::linear_sequence(unsigned int, double, double);
template Kovo<float> Kovo<float>::linear_sequence(unsigned int, double, double);
template Kovo<unsigned int> Kovo<unsigned int>::linear_sequence(unsigned int, double, double);
template Kovo<unsigned char> &Kovo<unsigned char>::draw_grid(float, float, const unsigned char *);
template Kovo<unsigned char> &Kovo<unsigned char>::draw_axes(const Kovo<double> &, const Kovo<double> &,
                                                             const unsigned char *, bool, float, float);
template Kovo<unsigned char> &Kovo<unsigned char>::draw_axis_x(const Kovo<double> &, int, const unsigned char *,
                                                               bool, float);
template Kovo<unsigned char> &Kovo<unsigned char>::draw_axis_y(int, const Kovo<double> &, const unsigned char *,
                                                               bool, float);

} // namespace kovo_library
