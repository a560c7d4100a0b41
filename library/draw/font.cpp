// The built-in bitmap fonts: four base fonts decoded once from their
// run-length texts, and fonts of any height built from them (resized, tone
// curve, optional variable widths) in a cache of the last 16 fonts asked
// for, guarded by the fonts lock.
#include <cmath>
#include <memory>
#include <string>

#include "library/core/list.h"

namespace kovo_library {
namespace {

#include "library/draw/font_data.inc"

// Cell width and height of each base font, and whether it has four levels.
const unsigned int base_width[4] = { 10, 26, 52, 104 }, base_height[4] = { 13, 32, 64, 128 };
const bool base_four_levels[4] = { false, true, true, false };

// Fonts of heights above this are refused: a font takes about 800 h^2 bytes.
const unsigned int max_font_height = 2048;

// Decodes base font i into an image of 256 cells (every pixel not reached
// by the text stays 0).
Kovo<unsigned char> decode_base_font(unsigned int i) {
  Kovo<unsigned char> font(256 * base_width[i], base_height[i], 1, 1, (unsigned char)0);
  std::string text;
  unsigned int first = 0;
  for (unsigned int k = 0; k < i; ++k) first += base_font_texts[k];
  for (unsigned int k = 0; k < base_font_texts[i]; ++k) text += base_font_data[first + k];
  const int offset = base_font_offsets[i];
  unsigned char *p = font.data;
  unsigned char *const end = font.data + font.size();
  const char *s = text.c_str();
  auto value = [offset](char c) { return (int)(signed char)c - 32 - offset; };
  // Writes a run; false once the image is full.
  auto put = [&](int n, unsigned char v) {
    const std::size_t room = (std::size_t)(end - p), len = (std::size_t)n < room ? (std::size_t)n : room;
    for (std::size_t k = 0; k < len; ++k) p[k] = v;
    p += len;
    return p < end;
  };
  bool more = true;
  while (more && *s) {
    const int n = value(*s++);
    if (!base_four_levels[i]) more = put(n >= 0 ? n : -n, n >= 0 ? 255 : 0);
    else if (n >= 0) more = put(1, (unsigned char)(85 * n));
    else {
      int level = 0;
      if (*s && value(*s) >= 0) level = value(*s++);
      more = put(-n, (unsigned char)(85 * level));
    }
  }
  return font;
}

// The base font for a height, decoded on first use (fonts lock held).
const Kovo<unsigned char> &base_font(unsigned int index) {
  static Kovo<unsigned char> font_base[4];
  if (font_base[index].is_empty()) decode_base_font(index).move_to(font_base[index]);
  return font_base[index];
}

unsigned int base_index(unsigned int height) { return height <= 13 ? 0 : height <= 32 ? 1 : height <= 64 ? 2 : 3; }

// 255 (v / 255)^0.75, rounded.
const unsigned char *tone_curve() {
  static const struct table {
    unsigned char v[256];
    table() {
      for (int k = 0; k < 256; ++k) v[k] = (unsigned char)std::lround(255 * std::pow(k / 255.0, 0.75));
    }
  } curve;
  return curve.v;
}

// Crops a glyph to the columns from its first to its last inked one; a
// glyph without ink keeps its width.
void crop_to_ink(Kovo<unsigned char> &glyph) {
  int first = -1, last = -1;
  for (unsigned int x = 0; x < glyph.width; ++x)
    for (unsigned int y = 0; y < glyph.height; ++y)
      if (glyph(x, y)) {
        if (first < 0) first = (int)x;
        last = (int)x;
        break;
      }
  if (first >= 0 && (first > 0 || last + 1 < (int)glyph.width))
    glyph.get_crop(first, 0, 0, 0, last, (int)glyph.height - 1, 0, 0).move_to(glyph);
}

// A font of height h built from its base font.
KovoList<unsigned char> build_font(unsigned int h, bool is_variable_width) {
  const unsigned int b = base_index(h), W = base_width[b], H = base_height[b];
  KovoList<unsigned char> font = base_font(b).get_split('x', 256);
  if (h != H) {
    const unsigned int w = h * W / H ? h * W / H : 1;
    const int interpolation = h < H ? 2 : 5;
    const unsigned char *const curve = tone_curve();
    for (Kovo<unsigned char> &glyph : font) {
      glyph.resize((int)w, (int)h, (int)glyph.depth, (int)glyph.spectrum, interpolation,
                   kovo::boundary::dirichlet, 0, 0, 0, 0);
      for (unsigned char &v : glyph) v = curve[v];
    }
  }
  if (is_variable_width) {
    for (Kovo<unsigned char> &glyph : font) crop_to_ink(glyph);
    font[32].resize((int)font[102].width, (int)font[32].height, (int)font[32].depth, (int)font[32].spectrum, 0,
                    kovo::boundary::dirichlet,
                    0, 0, 0, 0);
  }
  font.insert(256, 0);
  for (unsigned int k = 0; k < 256; ++k) font[k].assign(font[256 + k].width, font[256 + k].height, 1, 3, 1);
  return font;
}

// The cache: the fonts in the order they were built, and their width modes.
struct font_cache {
  std::shared_ptr<const KovoList<unsigned char>> fonts[16];
  bool is_variable_widths[16] = { false };
};

} // namespace

template<typename T>
std::shared_ptr<const KovoList<unsigned char>> KovoList<T>::font(unsigned int font_height, bool is_variable_width) {
  static const KovoList<unsigned char> const_empty;
  if (!font_height)
    return std::shared_ptr<const KovoList<unsigned char>>(&const_empty, [](const KovoList<unsigned char> *) {});
  if (font_height > max_font_height)
    kovo::throw_list<KovoArgumentException>(KovoList<unsigned char>(),
                                            "font(): Font height %u is too large (at most %u).", font_height,
                                            max_font_height);
  static font_cache cache;
  kovo::mutex_guard lock(kovo::kovo_lock::fonts);
  unsigned int slot = 0;
  for (; slot < 16 && cache.fonts[slot]; ++slot)
    if (cache.is_variable_widths[slot] == is_variable_width && (*cache.fonts[slot])[0].height == font_height)
      return cache.fonts[slot];
  std::shared_ptr<const KovoList<unsigned char>> built =
    std::make_shared<const KovoList<unsigned char>>(build_font(font_height, is_variable_width));
  if (slot == 16) {
    for (unsigned int k = 0; k < 15; ++k) {
      cache.fonts[k] = std::move(cache.fonts[k + 1]);
      cache.is_variable_widths[k] = cache.is_variable_widths[k + 1];
    }
    slot = 15;
  }
  cache.fonts[slot] = built;
  cache.is_variable_widths[slot] = is_variable_width;
  return built;
}

template std::shared_ptr<const KovoList<unsigned char>> KovoList<unsigned char>::font(unsigned int, bool);

} // namespace kovo_library
