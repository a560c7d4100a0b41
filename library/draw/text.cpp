// Text in the built-in bitmap fonts: a layout pass that measures the text
// and fixes the kerning offset of every glyph, then a drawing pass that
// blends each glyph, in the foreground colour, through its coverage mask.
#include <cstdarg>
#include <memory>
#include <vector>

#include "library/core/list.h"
#include "library/draw/draw_impl.h"
#include "library/draw/text_layout.h"

namespace kovo_library {
namespace text_detail {

unsigned int spacing_unit(unsigned int line_height) {
  if (line_height < 48) return 1;
  if (line_height > 127) return 4;
  return (unsigned int)std::ceil((float)line_height * 0.019607844f + 0.745f);
}

namespace {

bool is_digit(unsigned int c) { return c >= '0' && c <= '9'; }
bool is_one_of(unsigned int c, const char *set) { return c && std::strchr(set, (int)c); }

// Columns below 8 at the start (leading) or the end of row r of a mask,
// examining at most 'limit' of them.
unsigned int faint_columns(const Kovo<unsigned char> &mask, unsigned int r, unsigned int limit, bool leading) {
  const unsigned char *const row = mask.data + (std::size_t)r * mask.width;
  unsigned int n = 0;
  for (; n < limit && n < mask.width; ++n)
    if (row[leading ? n : mask.width - 1 - n] >= 8) break;
  return n;
}

// Moves glyph ch towards the previous glyph p by the free space between
// their inked pixels (0 to -6 for masks of at least 14 rows).
int shape_fit(const KovoList<unsigned char> &font, unsigned int ch, unsigned int p) {
  if (is_digit(p) || ch == '-' || p < 33 || ch < 33 || 256 + ch >= font.size || 256 + p >= font.size) return 0;
  const Kovo<unsigned char> &mc = font[256 + ch], &mp = font[256 + p];
  if (mc.is_empty() || mp.is_empty() || mc.height < 14 || mp.height < 14) return 0;
  const unsigned int lead = mc.width < 3 ? 1 : mc.width == 3 ? 2 : 3, trail = mp.width <= 2 ? 1 : mp.width == 3 ? 2 : 3;
  int k = -10;
  for (unsigned int r = 0; r < mc.height && r < mp.height; ++r)
    k = std::max(k, -(int)(faint_columns(mc, r, lead, true) + faint_columns(mp, r, trail, false)));
  return k;
}

// The kerning offset of glyph ch after glyph p, in spacing units u.
int glyph_offset(const KovoList<unsigned char> &font, unsigned int ch, unsigned int p, int u) {
  if (is_one_of(ch, "!.:;")) return 2 * u;
  if (p == '.') return is_digit(ch) ? u : 4 * u;
  if (is_one_of(p, "!,:;")) return 4 * u;
  if (is_one_of(p, "IJMNil")) {
    const bool close = is_digit(ch) || (ch >= 'a' && ch <= 'z' && !is_one_of(ch, "vxy")) || ch == '\'' ||
                       (ch >= 'B' && ch <= 'Z' && !is_one_of(ch, "JTVXY"));
    return close ? u : shape_fit(font, ch, p);
  }
  if (ch == '\'' || p == '\'') return u;
  return shape_fit(font, ch, p);
}

} // namespace

text_layout::text_layout(const KovoList<unsigned char> &font, const char *text)
    : line_height(font[0].height), unit(spacing_unit(line_height)), space(font[32].width) {
  const std::size_t n = std::strlen(text);
  offsets.assign(n, 0);
  long long x = 0;
  unsigned int previous = 0;
  bool ends_with_line_feed = false;
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned int ch = (unsigned char)text[i];
    ends_with_line_feed = ch == '\n';
    if (ch == '\t') x += 4LL * space;
    else if (ch == ' ') x += space;
    else if (ch == '\n') {
      width = std::max(width, x);
      x = 0;
      height += line_height;
    } else if (ch < font.size) {
      const int k = line_height <= 127 ? glyph_offset(font, ch, previous, (int)unit) : 0;
      offsets[i] = k;
      x += (long long)unit + k + font[ch].width;
      previous = ch;
    }
  }
  if (x || ends_with_line_feed) {
    width = std::max(width, x);
    height += line_height;
  }
}

} // namespace text_detail

namespace {

using text_detail::text_layout;

// A pen position as an int coordinate, clamped to the int range.
int to_int(long long v) { return (int)std::max<long long>(INT32_MIN, std::min<long long>(INT32_MAX, v)); }

// Fills channel c of the box (x0, y0, z0)-(x1, y1, z1) with value at the opacity.
template<typename T>
void fill_box(Kovo<T> &img, long long x0, long long y0, int z0, long long x1, long long y1, int z1, unsigned int c,
              const T &value, float opacity) {
  img.draw_rectangle(to_int(x0), to_int(y0), z0, (int)c, to_int(x1), to_int(y1), z1, (int)c, value, opacity);
}

// Blends a glyph of constant channel values ink[c] into slice 0 through
// its coverage mask at (gx, gy), clipped: with m = coverage * opacity, a
// value becomes (|m| ink + (255 - max(m, 0)) old) / 255, so pixels without
// coverage keep their value and fully covered ones at opacity 1 take ink.
template<typename T>
void blend_glyph(Kovo<T> &img, long long gx, long long gy, const Kovo<unsigned char> &mask, const T *ink,
                 float opacity) {
  typedef draw_detail::real_t<T> F;
  const long long x0 = std::max(0LL, gx), x1 = std::min((long long)img.width, gx + (long long)mask.width),
                  y0 = std::max(0LL, gy), y1 = std::min((long long)img.height, gy + (long long)mask.height);
  if (x0 >= x1 || y0 >= y1) return;
  const std::size_t n = (std::size_t)(x1 - x0);
  for (unsigned int c = 0; c < img.spectrum; ++c) {
    const F v = (F)ink[c];
    const T full = draw_detail::store<T>(v);
    for (long long y = y0; y < y1; ++y) {
      const unsigned char *const pm = mask.data + (std::size_t)(y - gy) * mask.width + (std::size_t)(x0 - gx);
      T *const pd = img.data + img.offset((unsigned int)x0, (unsigned int)y, 0, c);
      for (std::size_t x = 0; x < n; ++x) {
        if (!pm[x]) continue;
        const float m = (float)pm[x] * opacity;
        pd[x] = m == 255.0f ? full
                            : draw_detail::store<T>(((F)std::fabs(m) * v + ((F)255 - (F)std::max(m, 0.0f)) * (F)pd[x]) /
                                                    (F)255);
      }
    }
  }
}

// The drawing pass of draw_text. A glyph's letter holds 1 in every channel
// (its three channels repeated over more), times the foreground where that
// is not exactly 1: one constant per channel.
template<typename T, typename tc>
void draw_glyphs(Kovo<T> &img, const KovoList<unsigned char> &font, const text_layout &layout, const char *text,
                 int x0, int y0, const tc *foreground, const tc *background, float opacity) {
  long long x = x0, y = y0;
  const bool has_image = !img.is_empty();
  std::vector<T> ink(img.spectrum, (T)1);
  for (unsigned int c = 0; c < img.spectrum; ++c)
    if (foreground && foreground[c] != 1) ink[c] = (T)((T)1 * (T)foreground[c]);
  for (std::size_t i = 0; text[i]; ++i) {
    const unsigned int ch = (unsigned char)text[i];
    if (ch == '\t' || ch == ' ') {
      const long long a = (ch == '\t' ? 4LL : 1LL) * layout.space;
      if (background && has_image)
        for (unsigned int c = 0; c < img.spectrum; ++c)
          fill_box(img, x, y, 0, x + a - 1, y + (long long)font[32].height - 1, (int)img.depth - 1, c,
                   (T)background[c], opacity);
      x += a;
      continue;
    }
    if (ch == '\n') {
      y += layout.line_height;
      x = x0;
      continue;
    }
    if (ch >= font.size || !font[ch].data) continue;
    const Kovo<unsigned char> &glyph = font[ch];
    const long long gx = x + (long long)layout.unit + layout.offsets[i];
    if (256 + ch < font.size && font[256 + ch].data) {
      if (background)
        for (unsigned int c = 0; c < img.spectrum; ++c)
          fill_box(img, x, y, 0, gx + (long long)glyph.width - 1, y + (long long)glyph.height - 1, 0, c,
                   (T)background[c], opacity);
      if (has_image) blend_glyph(img, gx, y, font[256 + ch], ink.data(), opacity);
    } else if (has_image) {
      Kovo<T> letter(glyph.width, glyph.height, glyph.depth, img.spectrum);
      for (unsigned int c = 0; c < img.spectrum; ++c) letter.get_shared_channel(c).fill(ink[c]);
      img.draw_image(to_int(gx), to_int(y), 0, 0, letter, opacity);
    }
    x = gx + glyph.width;
  }
}

} // namespace

template<typename T>
template<typename tc>
Kovo<T> &Kovo<T>::draw_text(int x0, int y0, const char *format, const tc *foreground, const tc *background,
                            float opacity, unsigned int font_height, ...) {
  if (!font_height) return *this;
  va_list ap;
  va_start(ap, font_height);
  const text_detail::formatted_text text(format, ap);
  va_end(ap);
  return text_detail::draw_formatted_text(*this, x0, y0, text.chars, foreground, background, opacity, font_height);
}

template<typename T>
template<typename tc>
Kovo<T> &Kovo<T>::draw_text(int x0, int y0, const char *format, const tc *foreground, float opacity,
                            unsigned int font_height, ...) {
  if (!font_height) return *this;
  va_list ap;
  va_start(ap, font_height);
  const text_detail::formatted_text text(format, ap);
  va_end(ap);
  return text_detail::draw_formatted_text(*this, x0, y0, text.chars, foreground, (const tc *)nullptr, opacity,
                                          font_height);
}

namespace text_detail {

formatted_text::formatted_text(const char *format, va_list ap) { kovo::vsnprintf_locked(chars, sizeof chars, format, ap); }

template<typename T, typename tc>
Kovo<T> &draw_formatted_text(Kovo<T> &img, int x0, int y0, const char *text, const tc *foreground,
                             const tc *background, float opacity, unsigned int font_height) {
  if (!font_height) return img;
  const std::shared_ptr<const KovoList<unsigned char>> font = KovoList<unsigned char>::font(font_height, true);
  if (font->is_empty()) kovo::throw_image<KovoArgumentException>(img, "draw_text(): Empty specified font.");
  const text_layout layout(*font, text);
  if (img.is_empty()) {
    const long long w = layout.width + x0, h = layout.height + y0;
    if (w > 0 && h > 0 && w <= UINT32_MAX && h <= UINT32_MAX) img.assign((unsigned int)w, (unsigned int)h, 1, 1, (T)0);
    else img.assign();
  }
  draw_glyphs(img, *font, layout, text, x0, y0, foreground, background, opacity);
  return img;
}

#define KOVO_TEXT_INSTANTIATE(T) \
  template Kovo<T> &draw_formatted_text(Kovo<T> &, int, int, const char *, const T *, const T *, float, unsigned int);
KOVO_DRAW_FOR_EACH_IMAGE_TYPE(KOVO_TEXT_INSTANTIATE)
#undef KOVO_TEXT_INSTANTIATE

} // namespace text_detail

#define KOVO_TEXT_INSTANTIATE(T) \
  template Kovo<T> &Kovo<T>::draw_text(int, int, const char *, const T *, const T *, float, unsigned int, ...); \
  template Kovo<T> &Kovo<T>::draw_text(int, int, const char *, const T *, float, unsigned int, ...);
KOVO_DRAW_FOR_EACH_IMAGE_TYPE(KOVO_TEXT_INSTANTIATE)
#undef KOVO_TEXT_INSTANTIATE

} // namespace kovo_library
