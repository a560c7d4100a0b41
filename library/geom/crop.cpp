// Cropping: a box of an image copied into a new image, the parts outside the
// image filled by a boundary rule (0 zero, 1 nearest, 2 periodic, 3 mirror);
// and the in-place reductions to a range of rows or of slices.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "library/core/list.h"
#include "library/geom/boundary_index.h"

namespace kovo_library {

using kovo::boundary_index;

// The two corners may come in either order and both belong to the box, so x0 = 5, x1 = 2 gives
// four columns. A box inside the image, or a rule that fills with zeros, goes through draw_image;
// the other rules read each result value through per-axis index tables. An empty instance throws,
// since boundary_index needs an extent above zero.
template<typename T>
Kovo<T> Kovo<T>::get_crop(int x0, int y0, int z0, int c0, int x1, int y1, int z1, int c1,
                          kovo::boundary boundary_rule) const {
  const unsigned int boundary_conditions = kovo::boundary_code(boundary_rule);
  if (is_empty()) kovo::throw_image<KovoInstanceException>(*this, "crop(): Empty instance.");
  const std::int64_t lo[4] = { std::min(x0, x1), std::min(y0, y1), std::min(z0, z1), std::min(c0, c1) },
                     hi[4] = { std::max(x0, x1), std::max(y0, y1), std::max(z0, z1), std::max(c0, c1) },
                     n[4] = { width, height, depth, spectrum };
  std::uint64_t ext[4];
  for (int k = 0; k < 4; ++k) {
    // The bounds are 64-bit, so the full int range gives 4294967296 here instead of wrapping to 0,
    // and the check below rejects it.
    ext[k] = (std::uint64_t)(hi[k] - lo[k] + 1);
    if (ext[k] > 0xFFFFFFFFULL)
      kovo::throw_image<KovoArgumentException>(*this, "crop(): Specified region (%d,%d,%d,%d)->(%d,%d,%d,%d) is too large.",
                                               x0, y0, z0, c0, x1, y1, z1, c1);
  }
  Kovo<T> res((unsigned int)ext[0], (unsigned int)ext[1], (unsigned int)ext[2], (unsigned int)ext[3]);

  bool is_inside = true;
  for (int k = 0; k < 4; ++k) is_inside = is_inside && lo[k] >= 0 && hi[k] < n[k];
  // Codes outside 1 to 3 turn into 0 here, otherwise boundary_index would treat them as mirror.
  const unsigned int rule = boundary_conditions >= 1 && boundary_conditions <= 3 ? boundary_conditions : 0;
  if (is_inside || rule == 0) {
    // A box inside the image is overwritten whole by the draw; one that sticks out needs zeros
    // where the draw is clipped.
    if (!is_inside) res.fill((T)0);
    // Offsets beyond the 32-bit range mean a box wholly outside: nothing to draw.
    bool is_drawable = true;
    for (int k = 0; k < 4; ++k) is_drawable = is_drawable && -lo[k] >= INT32_MIN && -lo[k] <= INT32_MAX;
    if (is_drawable) res.draw_image((int)-lo[0], (int)-lo[1], (int)-lo[2], (int)-lo[3], *this, 1);
    return res;
  }

  // Per-axis tables of source offsets, then one pass in buffer order.
  std::vector<std::size_t> idx[4];
  const std::size_t strides[4] = { 1, (std::size_t)width, (std::size_t)width * height,
                                   (std::size_t)width * height * depth };
  for (int k = 0; k < 4; ++k) {
    idx[k].resize((std::size_t)ext[k]);
    // Each entry already includes its stride, so four lookups add up to an offset into the data.
    // With width 4, lo -2 and rule 3 the x table starts 1, 0, 0, 1.
    for (std::uint64_t i = 0; i < ext[k]; ++i)
      idx[k][i] = (std::size_t)boundary_index(lo[k] + (std::int64_t)i, n[k], rule) * strides[k];
  }
  T *ptrd = res.data;
  for (std::size_t c = 0; c < ext[3]; ++c)
    for (std::size_t z = 0; z < ext[2]; ++z)
      for (std::size_t y = 0; y < ext[1]; ++y) {
        const T *const row = data + idx[3][c] + idx[2][z] + idx[1][y];
        const std::size_t *const ix = idx[0].data();
        for (std::size_t x = 0; x < ext[0]; ++x) *(ptrd++) = row[ix[x]];
      }
  return res;
}

// The result is complete before move_to replaces this image, so a throw in get_crop leaves it
// unchanged. Rows outside the image are accepted and filled by the dirichlet rule.
template<typename T>
Kovo<T> &Kovo<T>::rows(int y0, int y1) {
  get_crop(0, y0, 0, 0, (int)width - 1, y1, (int)depth - 1, (int)spectrum - 1,
           kovo::boundary::dirichlet).move_to(*this);
  return *this;
}

template<typename T>
Kovo<T> &Kovo<T>::slices(int z0, int z1) {
  get_crop(0, 0, z0, 0, (int)width - 1, (int)height - 1, z1, (int)spectrum - 1,
           kovo::boundary::dirichlet).move_to(*this);
  return *this;
}

#define KOVO_INSTANTIATE_CROP(T) \
  template Kovo<T> Kovo<T>::get_crop(int, int, int, int, int, int, int, int, kovo::boundary) const; \
  template Kovo<T> &Kovo<T>::rows(int, int); \
  template Kovo<T> &Kovo<T>::slices(int, int);
KOVO_FOR_EACH_PIXEL_TYPE(KOVO_INSTANTIATE_CROP)
#undef KOVO_INSTANTIATE_CROP

} // namespace kovo_library
