// Resizing: new sizes on the four axes (negative sizes are percentages of
// the current ones), in place or as a copy. This file holds the argument
// checks, the in-place rules and the modes that copy values without
// computing new ones: raw (-1), none (0) and nearest (1). The modes 2 to 6
// go through the axis passes of resize_pass.cpp.
#include <cstdint>
#include <cstring>

#include "library/core/list.h"
#include "library/geom/resize_pass.h"

namespace kovo_library {
namespace {

// Resolved size for one axis: a percentage of the current extent for a
// negative argument (0 raised to 1). Callers keep p * n below 2^31; a
// larger product saturates, so that it fails as a size too large to
// allocate rather than wrapping to a small one.
inline unsigned int resolve(int arg, unsigned int current) {
  if (arg >= 0) return (unsigned int)arg;
  const std::uint64_t v = (std::uint64_t)(-(std::int64_t)arg) * current / 100;
  return v > 0xFFFFFFFFULL ? 0xFFFFFFFFU : v > 0 ? (unsigned int)v : 1U;
}

template<typename T> void check_centering(const Kovo<T> &img, const float centering[4]) {
  for (int k = 0; k < 4; ++k)
    if (!(centering[k] >= 0 && centering[k] <= 1))
      kovo::throw_image<KovoArgumentException>(img, "resize(): Specified centering arguments (%g,%g,%g,%g) are "
                                               "outside range [0,1].",
                                               (double)centering[0], (double)centering[1], (double)centering[2],
                                               (double)centering[3]);
}

// Nearest-neighbour resizing of a non-empty image: result index k on an axis
// of source extent n and target extent m reads the source index floor(k*n/m).
template<typename T>
Kovo<T> resize_nearest(const Kovo<T> &src, unsigned int sx, unsigned int sy, unsigned int sz, unsigned int sc) {
  Kovo<T> res(sx, sy, sz, sc);
  const unsigned int n[4] = { src.width, src.height, src.depth, src.spectrum }, m[4] = { sx, sy, sz, sc };
  const std::size_t strides[4] = { 1, (std::size_t)src.width, (std::size_t)src.width * src.height,
                                   (std::size_t)src.width * src.height * src.depth };
  resize_pass::axis_plan axis[4];
  for (int a = 0; a < 4; ++a) axis[a] = resize_pass::axis_plan::make(1, n[a], m[a], 0, 0);
  const unsigned int *const ix = axis[0].index.data;
  T *ptrd = res.data;
  for (unsigned int c = 0; c < sc; ++c)
    for (unsigned int z = 0; z < sz; ++z)
      for (unsigned int y = 0; y < sy; ++y) {
        const T *const row = src.data + axis[3].index[c] * strides[3] + axis[2].index[z] * strides[2] +
                             axis[1].index[y] * strides[1];
        for (unsigned int x = 0; x < sx; ++x) *(ptrd++) = row[ix[x]];
      }
  return res;
}

// Raw: the leading values in memory order, the rest zero.
template<typename T>
Kovo<T> resize_raw(const Kovo<T> &src, unsigned int sx, unsigned int sy, unsigned int sz, unsigned int sc) {
  Kovo<T> res(sx, sy, sz, sc, (T)0);
  const std::size_t n = src.size() < res.size() ? src.size() : res.size();
  std::memcpy((void *)res.data, (const void *)src.data, n * sizeof(T));
  return res;
}

// None: the source placed at the offset trunc(centering * (new - old)) on
// each axis (single precision), the positions outside it by the boundary
// rule: the crop of the box that the result covers in source coordinates.
template<typename T>
Kovo<T> resize_none(const Kovo<T> &src, const unsigned int s[4], kovo::boundary boundary_conditions,
                    const float centering[4]) {
  const unsigned int n[4] = { src.width, src.height, src.depth, src.spectrum };
  int lo[4], hi[4];
  for (int k = 0; k < 4; ++k) {
    const int difference = (int)((std::int64_t)s[k] - (std::int64_t)n[k]);
    const int offset = (int)((float)difference * centering[k]);
    lo[k] = -offset;
    hi[k] = (int)((std::int64_t)s[k] - 1 - offset);
  }
  return src.get_crop(lo[0], lo[1], lo[2], lo[3], hi[0], hi[1], hi[2], hi[3], boundary_conditions);
}

// Steps shared by both forms once the sizes are resolved and the centering
// checked: a copy for unchanged sizes, zeros for an empty image, the
// interpolation check, then the mode.
template<typename T>
Kovo<T> resized(const Kovo<T> &img, const unsigned int s[4], int interpolation, kovo::boundary boundary_conditions,
                const float centering[4]) {
  if (s[0] == img.width && s[1] == img.height && s[2] == img.depth && s[3] == img.spectrum)
    return Kovo<T>(img, false);
  if (img.is_empty()) return Kovo<T>(s[0], s[1], s[2], s[3], (T)0);
  switch (interpolation) {
  case -1: return resize_raw(img, s[0], s[1], s[2], s[3]);
  case 0: return resize_none(img, s, boundary_conditions, centering);
  case 1: return resize_nearest(img, s[0], s[1], s[2], s[3]);
  case 2: case 3: case 4: case 5: case 6:
    return resize_pass::resize_by_passes(img, s, interpolation, kovo::boundary_code(boundary_conditions),
                                         centering);
  default:
    kovo::throw_image<KovoArgumentException>(img, "resize(): Invalid specified interpolation %d (should be { -1=raw | "
                                             "0=none | 1=nearest | 2=average | 3=linear | 4=grid | 5=cubic | "
                                             "6=lanczos }).",
                                             interpolation);
  }
}

} // namespace

template<typename T>
Kovo<T> Kovo<T>::get_resize(int size_x, int size_y, int size_z, int size_c, int interpolation,
                            kovo::boundary boundary_conditions, float centering_x, float centering_y,
                            float centering_z, float centering_c) const {
  const float centering[4] = { centering_x, centering_y, centering_z, centering_c };
  check_centering(*this, centering);
  if (!size_x || !size_y || !size_z || !size_c) return Kovo<T>();
  const unsigned int s[4] = { resolve(size_x, width), resolve(size_y, height), resolve(size_z, depth),
                              resolve(size_c, spectrum) };
  return resized(*this, s, interpolation, boundary_conditions, centering);
}

template<typename T>
Kovo<T> &Kovo<T>::resize(int size_x, int size_y, int size_z, int size_c, int interpolation,
                         kovo::boundary boundary_conditions, float centering_x, float centering_y,
                         float centering_z, float centering_c) {
  if (!size_x || !size_y || !size_z || !size_c) return assign();
  const unsigned int s[4] = { resolve(size_x, width), resolve(size_y, height), resolve(size_z, depth),
                              resolve(size_c, spectrum) };
  if (s[0] == width && s[1] == height && s[2] == depth && s[3] == spectrum) return *this;
  if (is_empty()) {
    assign(s[0], s[1], s[2], s[3]);
    return fill((T)0);
  }
  if (interpolation == -1 && (std::uint64_t)s[0] * s[1] * s[2] * s[3] == size())
    return assign(s[0], s[1], s[2], s[3]);
  const float centering[4] = { centering_x, centering_y, centering_z, centering_c };
  check_centering(*this, centering);
  resized(*this, s, interpolation, boundary_conditions, centering).move_to(*this);
  return *this;
}
#define KOVO_INSTANTIATE_RESIZE(T) \
  template Kovo<T> Kovo<T>::get_resize(int, int, int, int, int, kovo::boundary, float, float, float, float) const; \
  template Kovo<T> &Kovo<T>::resize(int, int, int, int, int, kovo::boundary, float, float, float, float);
KOVO_FOR_EACH_PIXEL_TYPE(KOVO_INSTANTIATE_RESIZE)
#undef KOVO_INSTANTIATE_RESIZE

} // namespace kovo_library
