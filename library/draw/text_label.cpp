// Status labels of the viewers: a text rendered at a font height searched
// to suit the window, styled as white glyphs with a dark outline on a grey
// band, and blended across the top or the bottom of an unsigned char view;
// with the two mixed-type operators that the styling uses.
#include <cstdarg>

#include "library/draw/draw_impl.h"
#include "library/draw/text_layout.h"

namespace kovo_library {
namespace {

// Maps the values onto 0..top: all 0 when they are all equal, unchanged
// when they already span exactly 0..top, else floor((v - m) top / (M - m))
// in single precision.
template<typename t>
void normalise(Kovo<t> &img, int top) {
  if (img.is_empty()) return;
  t m = img.data[0], M = img.data[0];
  for (const t v : img) {
    m = std::min(m, v);
    M = std::max(M, v);
  }
  if (m == M) {
    img.fill((t)0);
    return;
  }
  if (m == 0 && M == (t)top) return;
  const float range = (float)M - (float)m;
  for (t &v : img) v = (t)std::floor(((float)v - (float)m) * (float)top / range);
}

// Each value becomes the largest of itself and its two neighbours along
// one axis (stride between neighbours 'step', n positions, 'lines' lines of
// the given period), through a buffer of one line.
template<typename t>
void max3(Kovo<t> &img, std::size_t step, std::size_t n) {
  std::vector<t> line(n);
  const std::size_t block = step * n, count = img.size();
  for (std::size_t start = 0; start < count; start += block)
    for (std::size_t s = 0; s < step; ++s) {
      t *const p = img.data + start + s;
      for (std::size_t k = 0; k < n; ++k) line[k] = p[k * step];
      for (std::size_t k = 0; k < n; ++k) {
        t v = line[k];
        if (k) v = std::max(v, line[k - 1]);
        if (k + 1 < n) v = std::max(v, line[k + 1]);
        p[k * step] = v;
      }
    }
}

template<typename t>
void dilate3(Kovo<t> &img) {
  if (img.width >= 2) max3(img, 1, img.width);
  if (img.height >= 2) max3(img, img.width, img.height);
  if (img.depth >= 2) max3(img, (std::size_t)img.width * img.height, img.depth);
}

// Applies f(value j of img, value j mod n of operand) over img.
template<typename T, typename t, typename F>
void combine_cyclic(Kovo<T> &img, const Kovo<t> &operand, F f) {
  const std::size_t N = img.size(), n = operand.size();
  for (std::size_t j = 0; j < N; j += n) {
    const std::size_t len = std::min(n, N - j);
    T *const p = img.data + j;
    for (std::size_t k = 0; k < len; ++k) p[k] = f(p[k], operand.data[k]);
  }
}

} // namespace

void text_detail::style_label(Kovo<unsigned char> &rendering) {
  normalise(rendering, 255);
  Kovo<unsigned char> mask(rendering, false);
  dilate3(mask);
  Kovo<int> band(mask.width, mask.height, mask.depth, mask.spectrum, 255);
  band -= mask;
  normalise(band, 80);
  rendering += band;
  rendering.resize(-100, -100, 1, 3, 1, kovo::boundary::dirichlet, 0, 0, 0, 0);
}

template<typename T>
template<typename t>
typename std::enable_if<std::is_same<T, int>::value && std::is_same<t, unsigned char>::value, Kovo<T> &>::type
Kovo<T>::operator-=(const Kovo<t> &img) {
  if (is_empty() || img.is_empty()) return *this;
  if (is_overlapped(img)) return *this -= Kovo<t>(img, false);
  combine_cyclic(*this, img, [](int a, unsigned char b) { return (int)((unsigned int)a - (unsigned int)b); });
  return *this;
}

template<typename T>
template<typename t>
typename std::enable_if<std::is_same<T, unsigned char>::value && std::is_same<t, int>::value, Kovo<T> &>::type
Kovo<T>::operator+=(const Kovo<t> &img) {
  if (is_empty() || img.is_empty()) return *this;
  if (is_overlapped(img)) return *this += Kovo<t>(img, false);
  combine_cyclic(*this, img, [](unsigned char a, int b) { return (unsigned char)(a + (unsigned int)b); });
  return *this;
}

template<typename T>
Kovo<T> &Kovo<T>::make_fitted_label(const char *format, unsigned int *font_height, int at_bottom, ...) {
  va_list ap;
  va_start(ap, at_bottom);
  const text_detail::formatted_text label_text(format, ap);
  va_end(ap);
  const char *const text = label_text.chars;
  const unsigned int W = width, H = height;
  const unsigned char white = 255;
  Kovo<unsigned char> label;
  unsigned int b = *font_height, p = b;
  for (;;) {
    label.assign();
    text_detail::draw_formatted_text(label, 0, 0, text, &white, (const unsigned char *)nullptr, 1.0f, b);
    const unsigned int lw = label.width, lh = label.height;
    if (lw < 7 * W / 10 && H / 20 < lh && lh < H / 5) break;
    const bool too_large = lw > 7 * W / 10 || lh > H / 5;
    unsigned int next = b;
    if (too_large && b >= 14 && p >= b) {
      next = (unsigned int)std::floor(0.8f * (float)b + 0.5f);
      if (next <= 13) next = 13;
    } else if (lw < 3 * W / 10 && p <= b && b <= 63 && lh < H / 20) {
      next = (unsigned int)std::floor(1.25f * (float)b + 0.5f);
      if (next >= 64) next = 64;
    }
    if (next == b) break;
    p = b;
    b = next;
  }
  *font_height = b;
  const int lh = (int)label.height;
  text_detail::style_label(label);
  return draw_image(0, at_bottom ? (int)H - lh : 0, 0, 0, label, 0.85f);
}

template Kovo<int> &Kovo<int>::operator-=(const Kovo<unsigned char> &);
template Kovo<unsigned char> &Kovo<unsigned char>::operator+=(const Kovo<int> &);
template Kovo<unsigned char> &Kovo<unsigned char>::make_fitted_label(const char *, unsigned int *, int, ...);

} // namespace kovo_library
