// Internals of the text drawer shared by its sources: the spacing unit, the
// layout pass and the drawing entry without printf formatting. Not a public
// header.
#ifndef KOVO_DRAW_TEXT_LAYOUT_H
#define KOVO_DRAW_TEXT_LAYOUT_H

#include <cstdarg>
#include <vector>

#include "library/core/list.h"

namespace kovo_library {
namespace text_detail {

// The spacing unit u of a line height h: 1 below 48, 4 above 127, else
// ceil(h * 0.019607844 + 0.745) in single precision.
unsigned int spacing_unit(unsigned int line_height);

// The layout pass over a text in a font: its size, and the kerning offset
// of every character (0 for characters that are not glyphs).
struct text_layout {
  unsigned int line_height, unit, space;
  long long width = 0, height = 0;
  std::vector<int> offsets;
  text_layout(const KovoList<unsigned char> &font, const char *text);
};

// A printf-formatted text, cut to 2047 characters.
struct formatted_text {
  char chars[2048];
  formatted_text(const char *format, va_list ap);
};

// draw_text of a text that is already formatted.
template<typename T, typename tc>
Kovo<T> &draw_formatted_text(Kovo<T> &img, int x0, int y0, const char *text, const tc *foreground,
                             const tc *background, float opacity, unsigned int font_height);

// Styles a rendered label (unsigned char coverage): normalised to 0..255,
// plus a band of 0..80 that is 0 next to the glyphs; then three channels.
void style_label(Kovo<unsigned char> &rendering);

} // namespace text_detail
} // namespace kovo_library

#endif
