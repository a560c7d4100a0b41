// Text placed at a position given per axis in pixels, in percent of the
// image size or as a fraction of the room beside the measured text; drawn
// into an empty image, the text's mask becomes a coloured image.
#include "library/draw/draw_impl.h"
#include "library/draw/text_layout.h"

namespace kovo_library {

template<typename T>
Kovo<T> &Kovo<T>::draw_text_aligned(float x, float y, char x_unit, char y_unit, const char *text, const T *colors,
                                    float opacity, int font_height, int nb_colors) {
  if (font_height <= 0) return *this;
  const unsigned int h = (unsigned int)font_height;
  if (!is_empty()) {
    Kovo<unsigned char> measure;
    if (x_unit == '~' || y_unit == '~') {
      const unsigned char one = 1;
      text_detail::draw_formatted_text(measure, 0, 0, text, &one, (const unsigned char *)nullptr, 1.0f, h);
    }
    return text_detail::draw_formatted_text(*this, image_position(x, x_unit, width, measure.width),
                                            image_position(y, y_unit, height, measure.height), text, colors,
                                            (const T *)nullptr, opacity, h);
  }
  const bool x_pixels = x_unit != '%' && x_unit != '~', y_pixels = y_unit != '%' && y_unit != '~';
  const T one = (T)1;
  text_detail::draw_formatted_text(*this, image_position(x_pixels ? x : 0, 0, 0, 0),
                                   image_position(y_pixels ? y : 0, 0, 0, 0), text, &one, (const T *)nullptr, opacity,
                                   h);
  if (is_empty()) return *this;
  const unsigned int n = nb_colors > 0 ? (unsigned int)nb_colors : 1U;
  resize((int)width, (int)height, 1, (int)n, 1, kovo::boundary::dirichlet, 0, 0, 0, 0);
  const std::size_t plane = (std::size_t)width * height;
  for (unsigned int c = 0; c < n; ++c)
    for (T *p = data + c * plane, *const e = p + plane; p < e; ++p) *p = draw_detail::store<T>(*p * colors[c]);
  return *this;
}

#define KOVO_TEXT_ALIGNED_INSTANTIATE(T) \
  template Kovo<T> &Kovo<T>::draw_text_aligned(float, float, char, char, const char *, const T *, float, int, int);
KOVO_DRAW_FOR_EACH_IMAGE_TYPE(KOVO_TEXT_ALIGNED_INSTANTIATE)
#undef KOVO_TEXT_ALIGNED_INSTANTIATE

} // namespace kovo_library
