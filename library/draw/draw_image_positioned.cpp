// Positioned blits: a sprite drawn at coordinates given per axis in pixels,
// in percent of the image or as a fraction of the room beside the sprite.
#include <cmath>
#include <cstdint>

#include "library/draw/draw_impl.h"

namespace kovo_library {

// Turns a position given per axis as a value and a unit into whole pixels, then draws the sprite
// there. image_position() converts one axis; both draw_image_positioned() overloads call it for x,
// y, z and c and pass the results to draw_image(), with or without a mask.
template<typename T>
int Kovo<T>::image_position(float value, char unit, unsigned int image_size, unsigned int sprite_size,
                            bool *fits) {
  float v = value;
  if (unit == '%') v = value * 0.01f * (float)(std::int32_t)(image_size - 1U);
  else if (unit == '~') v = value * (float)(std::int32_t)(image_size - sprite_size);
  // Halves round upwards: 2.5 gives 3 and -2.5 gives -2.
  const float r = std::floor(v + 0.5f);
  // The upper bound is strict because 2^31 is exact as a float while INT32_MAX is not. NaN fails
  // both tests and ends as 0 below.
  if (r >= -2147483648.0f && r < 2147483648.0f) return (int)r;
  // The flag is only ever cleared, so the caller sets it to true first and can share it between
  // axes.
  if (fits) *fits = false;
  return r > 0 ? INT32_MAX : r < 0 ? INT32_MIN : 0;
}

template<typename T>
Kovo<T> &Kovo<T>::draw_image_positioned(char x_unit, char y_unit, char z_unit, char c_unit, const Kovo<T> &sprite,
                                        float x, float y, float z, float c, const Kovo<T> &mask, float opacity,
                                        float mask_max_value) {
  return draw_image(image_position(x, x_unit, width, sprite.width), image_position(y, y_unit, height, sprite.height),
                    image_position(z, z_unit, depth, sprite.depth),
                    image_position(c, c_unit, spectrum, sprite.spectrum), sprite, mask, opacity, mask_max_value);
}

template<typename T>
Kovo<T> &Kovo<T>::draw_image_positioned(char x_unit, char y_unit, char z_unit, char c_unit, const Kovo<T> &sprite,
                                        float x, float y, float z, float c, float opacity) {
  return draw_image(image_position(x, x_unit, width, sprite.width), image_position(y, y_unit, height, sprite.height),
                    image_position(z, z_unit, depth, sprite.depth),
                    image_position(c, c_unit, spectrum, sprite.spectrum), sprite, opacity);
}

#define KOVO_INSTANTIATE_POSITIONED(T) \
  template int Kovo<T>::image_position(float, char, unsigned int, unsigned int, bool *); \
  template Kovo<T> &Kovo<T>::draw_image_positioned(char, char, char, char, const Kovo<T> &, float, float, float, \
                                                   float, const Kovo<T> &, float, float); \
  template Kovo<T> &Kovo<T>::draw_image_positioned(char, char, char, char, const Kovo<T> &, float, float, float, \
                                                   float, float);
KOVO_INSTANTIATE_POSITIONED(unsigned char)
KOVO_INSTANTIATE_POSITIONED(float)
KOVO_INSTANTIATE_POSITIONED(double)
#undef KOVO_INSTANTIATE_POSITIONED

} // namespace kovo_library
