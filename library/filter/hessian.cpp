// Second derivatives of an image for pairs of axis letters: I(a-1) + I(a+1)
// - 2 I(a) for a repeated letter, the centred mixed difference divided by 4
// for two different letters. Neighbours outside the image are replaced by
// the nearest ones inside; a pair naming an axis of size 1 gives zeros.
#include <algorithm>
#include <cstdint>

#include "library/core/list.h"
#include "library/filter/filter_lines.h"

namespace kovo_library {
namespace {

// Offsets of the clamped neighbours of every position along one axis.
struct axis_steps {
  std::size_t size, stride;
  std::size_t prev(std::size_t i) const { return i ? stride : 0; }
  std::size_t next(std::size_t i) const { return i + 1 < size ? stride : 0; }
};

template<typename T>
axis_steps steps_of(const Kovo<T> &img, char axis) {
  const std::size_t w = img.width, wh = w * img.height;
  if (axis == 'x') return { img.width, 1 };
  if (axis == 'y') return { img.height, w };
  return { img.depth, wh };
}

// The image of one pair of axes (both letters x, y or z, sizes above 1).
template<typename T>
void pair_image(const Kovo<T> &img, Kovo<T> &res, char a, char b) {
  const axis_steps axes[3] = { steps_of(img, 'x'), steps_of(img, 'y'), steps_of(img, 'z') };
  const axis_steps &sa = axes[a - 'x'], &sb = axes[b - 'x'];
  const std::size_t w = img.width, h = img.height, d = img.depth, whd = w * h * d;
  for (std::size_t c = 0; c < img.spectrum; ++c)
    for (std::size_t z = 0; z < d; ++z)
      for (std::size_t y = 0; y < h; ++y) {
        const std::size_t base = c * whd + (z * h + y) * w;
        const std::size_t pos[3] = { 0, y, z };
        const std::size_t ia = pos[a - 'x'], ib = pos[b - 'x'];
        for (std::size_t x = 0; x < w; ++x) {
          const T *const p = img.data + base + x;
          const std::size_t ja = a == 'x' ? x : ia, jb = b == 'x' ? x : ib;
          const std::size_t am = sa.prev(ja), ap = sa.next(ja);
          T value;
          if (a == b) value = (*(p - am) + *(p + ap)) - (T)2 * *p;
          else {
            const std::size_t bm = sb.prev(jb), bp = sb.next(jb);
            value = (*(p - am - bm) + *(p + ap + bp) - *(p - am + bp) - *(p + ap - bm)) * (T)0.25;
          }
          res.data[base + x] = value;
        }
      }
}

} // namespace

template<typename T>
KovoList<T> Kovo<T>::get_hessian(const char *axes) const {
  char defaults[13] = { 0 };
  if (!axes) {
    char *p = defaults;
    const bool has_x = width >= 2, has_y = height >= 2, has_z = depth >= 2;
    auto put = [&p](const char *pair) { *p++ = pair[0]; *p++ = pair[1]; };
    if (has_x) {
      put("xx");
      if (has_y) put("xy");
      if (has_z) put("xz");
    }
    if (has_y) {
      put("yy");
      if (has_z) put("yz");
    }
    if (has_z) put("zz");
    axes = defaults;
  }
  const std::size_t length = std::char_traits<char>::length(axes);
  bool is_valid = length % 2 == 0;
  for (std::size_t k = 0; k < length && is_valid; ++k) is_valid = kovo::filter::axis_of(axes[k]) != 'c';
  if (!is_valid) kovo::throw_image<KovoArgumentException>(*this, "get_hessian(): Invalid specified axes '%s'.", axes);
  KovoList<T> res;
  for (std::size_t k = 0; k < length; k += 2) {
    const char letters[2] = { kovo::filter::axis_of(axes[k]), kovo::filter::axis_of(axes[k + 1]) };
    const unsigned int na = letters[0] == 'x' ? width : letters[0] == 'y' ? height : depth,
                       nb = letters[1] == 'x' ? width : letters[1] == 'y' ? height : depth;
    Kovo<T> d;
    if (na == 1 || nb == 1) d.assign(width, height, depth, spectrum, (T)0);
    else if (!is_empty()) {
      d.assign(width, height, depth, spectrum);
      pair_image(*this, d, letters[0], letters[1]);
    }
    d.move_to(res);
  }
  return res;
}

#define KOVO_INSTANTIATE_HESSIAN(T) template KovoList<T> Kovo<T>::get_hessian(const char *) const;
KOVO_INSTANTIATE_HESSIAN(float)
KOVO_INSTANTIATE_HESSIAN(double)
#undef KOVO_INSTANTIATE_HESSIAN

} // namespace kovo_library
