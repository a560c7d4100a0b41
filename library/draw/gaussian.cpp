// Gaussian spots: every pixel of slice 0 set to the colour times
// exp(-|tensor^-1 * (x - xc, y - yc)|^2 / 2).
#include "library/draw/draw_impl.h"

namespace kovo_library {
namespace {

// The 2 x 2 tensor's inverse multiplied by itself (element (x, y) at
// x + 2 * y: column x, row y): the closed-form inverse with the
// determinant in double precision, the product accumulated in double and
// stored in single precision. A singular tensor gives NaN values.
void inverse_squared_2x2(const float *t, float *res) {
  const double a = t[0], b = t[1], c = t[2], d = t[3], det = a * d - b * c;
  float inv[4];
  if (det != 0) {
    inv[0] = (float)(d / det);
    inv[1] = (float)(-b / det);
    inv[2] = (float)(-c / det);
    inv[3] = (float)(a / det);
  } else
    inv[0] = inv[1] = inv[2] = inv[3] = std::numeric_limits<float>::quiet_NaN();
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x)
      res[x + 2 * y] = (float)((double)inv[2 * y] * inv[x] + (double)inv[1 + 2 * y] * inv[x + 2]);
}

} // namespace

template<typename T>
template<typename tc>
Kovo<T> &Kovo<T>::draw_gaussian(float xc, float yc, const Kovo<float> &tensor, const tc *color) {
  if (is_empty()) return *this;
  if (tensor.width != 2 || tensor.height != 2 || tensor.depth != 1 || tensor.spectrum != 1 || !tensor.data)
    kovo::throw_image<KovoArgumentException>(
      *this, "draw_gaussian(): Specified tensor (%u,%u,%u,%u,%p) is not a 2x2 matrix.", tensor.width, tensor.height,
      tensor.depth, tensor.spectrum, (const void *)tensor.data);
  draw_detail::check_color(*this, color, "draw_gaussian");
  float m[4];
  inverse_squared_2x2(tensor.data, m);
  for (float &v : m) v *= -0.5f;
  const float a = m[0], b = 2 * m[1], c = m[3];
  typedef draw_detail::real_t<T> F;
  const std::size_t plane = (std::size_t)width * height * depth;
  for (unsigned int y = 0; y < height; ++y) {
    const float dy = (float)y - yc;
    T *row = data + (std::size_t)y * width;
    for (unsigned int x = 0; x < width; ++x) {
      const float dx = (float)x - xc, g = std::exp((a * dx + b * dy) * dx + c * dy * dy);
      T *p = row + x;
      for (unsigned int ch = 0; ch < spectrum; ++ch, p += plane) *p = draw_detail::store<T>((F)color[ch] * (F)g);
    }
  }
  return *this;
}

#define KOVO_DRAW_INSTANTIATE(T, tc) \
  template Kovo<T> &Kovo<T>::draw_gaussian(float, float, const Kovo<float> &, const tc *);
KOVO_DRAW_FOR_EACH_TYPE_PAIR(KOVO_DRAW_INSTANTIATE)
#undef KOVO_DRAW_INSTANTIATE

} // namespace kovo_library
