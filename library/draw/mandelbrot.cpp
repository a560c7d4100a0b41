// Mandelbrot and Julia sets over a rectangle of the complex plane, with the
// smooth (normalised) iteration count and an optional colour map.
#include "library/draw/draw_impl.h"

namespace kovo_library {
namespace {

// The smooth count of a point: (k + 1) - log2(ln |z|^2) when it escapes
// within 'iteration_max' steps (|z|^2 above 4), else false. z starts at
// (zr, zi) and becomes z^2 + c at each step.
inline bool escape_count(double zr, double zi, double cr, double ci, std::uint64_t iteration_max, float &count) {
  std::uint64_t k = 1;
  double r2 = zr * zr + zi * zi;
  while (k <= iteration_max && r2 <= 4) {
    const double next_r = zr * zr - zi * zi + cr;
    zi = 2 * zr * zi + ci;
    zr = next_r;
    r2 = zr * zr + zi * zi;
    ++k;
  }
  if (k > iteration_max) return false;
  count = (float)(k + 1) - (float)std::log(std::log(r2)) / 0.693147182f;
  return true;
}

} // namespace

template<typename T>
template<typename tc>
Kovo<T> &Kovo<T>::draw_mandelbrot(int x1, int y1, const Kovo<tc> &colormap, float opacity, double z0r, double z0i,
                                  double z1r, double z1i, unsigned int iteration_max, bool is_julia, double c0r,
                                  double c0i) {
  if (is_empty()) return *this;
  const bool has_map = !colormap.is_empty();
  if (has_map && colormap.spectrum != spectrum)
    kovo::throw_image<KovoArgumentException>(*this,
                                             "draw_mandelbrot(): Instance and specified colormap (%u,%u,%u,%u,%p) "
                                             "have incompatible dimensions.",
                                             colormap.width, colormap.height, colormap.depth, colormap.spectrum,
                                             (const void *)colormap.data);
  typedef draw_detail::real_t<T> F;
  const draw_detail::opacity_rule<T> rule(opacity);
  const std::size_t entries = has_map ? (std::size_t)colormap.width * colormap.height * colormap.depth : 0;
  const std::size_t plane = (std::size_t)width * height * depth;
  const int X1 = std::min(std::max(x1, 0), (int)std::min<unsigned int>(width - 1, INT32_MAX)),
            Y1 = std::min(std::max(y1, 0), (int)std::min<unsigned int>(height - 1, INT32_MAX));
  const bool single = spectrum == 1 && rule.opaque && !has_map;
  for (int y = 0; y <= Y1; ++y) {
    const double pi = z0i + y * (z1i - z0i) / height;
    T *const row = data + (std::size_t)y * width;
    for (int x = 0; x <= X1; ++x) {
      const double pr = z0r + x * (z1r - z0r) / width;
      float count = 0;
      const bool escapes = is_julia ? escape_count(pr, pi, c0r, c0i, iteration_max, count)
                                    : escape_count(c0r, c0i, pr, pi, iteration_max, count);
      if (single) {
        row[x] = draw_detail::store<T>((F)(escapes ? count : 0));
        continue;
      }
      if (!has_map) {
        const F v = (F)(escapes ? count : 0);
        for (unsigned int c = 0; c < spectrum; ++c) rule.put(row[x + c * plane], v);
        continue;
      }
      // Position in the colour map: entry i mixed with entry i + 1 by f.
      std::size_t i = 0;
      F f = 0;
      if (escapes) {
        const float top = (float)(entries - 1), X = count > top ? top : count >= 0 ? count : 0;
        i = (std::size_t)X;
        f = (F)(X - (float)i);
        // A long map whose last index rounds up in float ends at its last
        // entry.
        if (i >= entries - 1) {
          i = entries - 1;
          f = 0;
        }
      }
      for (unsigned int c = 0; c < spectrum; ++c) {
        const tc *const map = colormap.data + c * entries;
        const F a = (F)map[i];
        rule.put(row[x + c * plane], f ? a + f * ((F)map[i + 1] - a) : a);
      }
    }
  }
  return *this;
}

#define KOVO_DRAW_INSTANTIATE(T, tc)                                                                                   \
  template Kovo<T> &Kovo<T>::draw_mandelbrot(int, int, const Kovo<tc> &, float, double, double, double, double,        \
                                             unsigned int, bool, double, double);
KOVO_DRAW_FOR_EACH_TYPE_PAIR(KOVO_DRAW_INSTANTIATE)
#undef KOVO_DRAW_INSTANTIATE

} // namespace kovo_library
