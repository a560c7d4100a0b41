// Resizing: new sizes on the four axes (negative sizes are percentages of
// the current ones), in place or as a copy. This file holds the argument
// checks, the in-place rules and the nearest-neighbour mode (1), which copies
// values without computing new ones.
#include <cstdint>
#include <vector>

#include "library/core/list.h"

namespace kovo_library {
namespace {

// Resolved size for one axis: a percentage of the current extent for a
// negative argument (0 raised to 1).
inline unsigned int resolve(int arg, unsigned int current) {
  if (arg >= 0) return (unsigned int)arg;
  const int p = -arg;
  const int v = (int)((long long)p * (long long)current / 100); // callers keep p * n below 2^31
  return v > 0 ? (unsigned int)v : 1U;
}

// Nearest-neighbour resizing of a non-empty image: result index k on an axis
// of source extent n and target extent m reads the source index floor(k*n/m).
template<typename T>
Kovo<T> resize_nearest(const Kovo<T> &src, unsigned int sx, unsigned int sy, unsigned int sz, unsigned int sc) {
  Kovo<T> res(sx, sy, sz, sc);
  const unsigned int n[4] = { src.width, src.height, src.depth, src.spectrum }, m[4] = { sx, sy, sz, sc };
  const std::size_t strides[4] = { 1, (std::size_t)src.width, (std::size_t)src.width * src.height,
                                   (std::size_t)src.width * src.height * src.depth };
  std::vector<std::size_t> off[4];
  for (int a = 0; a < 4; ++a) {
    off[a].resize(m[a]);
    for (std::uint64_t k = 0; k < m[a]; ++k) off[a][k] = (std::size_t)(k * n[a] / m[a]) * strides[a];
  }
  T *ptrd = res.data;
  for (unsigned int c = 0; c < sc; ++c)
    for (unsigned int z = 0; z < sz; ++z)
      for (unsigned int y = 0; y < sy; ++y) {
        const T *const row = src.data + off[3][c] + off[2][z] + off[1][y];
        const std::size_t *const ox = off[0].data();
        for (unsigned int x = 0; x < sx; ++x) *(ptrd++) = row[ox[x]];
      }
  return res;
}

} // namespace

template<typename T>
Kovo<T> Kovo<T>::get_resize(int size_x, int size_y, int size_z, int size_c, int interpolation,
                            unsigned int boundary_conditions, float centering_x, float centering_y,
                            float centering_z, float centering_c) const {
  const float cent[4] = { centering_x, centering_y, centering_z, centering_c };
  for (float v : cent)
    if (!(v >= 0 && v <= 1))
      kovo::throw_image<KovoArgumentException>(*this, "resize(): Specified centering arguments (%g,%g,%g,%g) are "
                                               "outside range [0,1].",
                                               (double)centering_x, (double)centering_y, (double)centering_z,
                                               (double)centering_c);
  if (!size_x || !size_y || !size_z || !size_c) return Kovo<T>();
  const unsigned int sx = resolve(size_x, width), sy = resolve(size_y, height), sz = resolve(size_z, depth),
                     sc = resolve(size_c, spectrum);
  if (sx == width && sy == height && sz == depth && sc == spectrum) return Kovo<T>(*this, false);
  if (is_empty()) return Kovo<T>(sx, sy, sz, sc, (T)0);
  if (interpolation < -1 || interpolation > 6)
    kovo::throw_image<KovoArgumentException>(*this, "resize(): Invalid specified interpolation %d (should be { -1=raw | "
                                             "0=none | 1=nearest | 2=average | 3=linear | 4=grid | 5=cubic | "
                                             "6=lanczos }).",
                                             interpolation);
  switch (interpolation) {
  case 1: return resize_nearest(*this, sx, sy, sz, sc);
  default:
    kovo::throw_image<KovoArgumentException>(*this, "resize(): Interpolation %d is not available yet.", interpolation);
  }
}

template<typename T>
Kovo<T> &Kovo<T>::resize(int size_x, int size_y, int size_z, int size_c, int interpolation,
                         unsigned int boundary_conditions, float centering_x, float centering_y,
                         float centering_z, float centering_c) {
  if (!size_x || !size_y || !size_z || !size_c) return assign();
  const unsigned int sx = resolve(size_x, width), sy = resolve(size_y, height), sz = resolve(size_z, depth),
                     sc = resolve(size_c, spectrum);
  if (sx == width && sy == height && sz == depth && sc == spectrum) return *this;
  if (is_empty()) {
    assign(sx, sy, sz, sc);
    return fill((T)0);
  }
  if (interpolation == -1 && (std::uint64_t)sx * sy * sz * sc == size()) return assign(sx, sy, sz, sc);
  get_resize((int)sx, (int)sy, (int)sz, (int)sc, interpolation, boundary_conditions, centering_x, centering_y,
             centering_z, centering_c).move_to(*this);
  return *this;
}

#define KOVO_INSTANTIATE_RESIZE(T) \
  template Kovo<T> Kovo<T>::get_resize(int, int, int, int, int, unsigned int, float, float, float, float) const; \
  template Kovo<T> &Kovo<T>::resize(int, int, int, int, int, unsigned int, float, float, float, float);
KOVO_FOR_EACH_PIXEL_TYPE(KOVO_INSTANTIATE_RESIZE)
#undef KOVO_INSTANTIATE_RESIZE

} // namespace kovo_library
