// The 2-D crops of patch inpainting: a box of one slice with all channels,
// the outside filled with a constant or with the nearest source pixel.
#include <algorithm>
#include <cstdint>

#include "library/core/image.h"

namespace kovo_library {

// The corners are inclusive and may come in either order. Only the first slice is read, as row
// offsets carry no z term. A boundary of 0 or 1 is itself the fill value; 2 or more repeats the
// nearest edge pixel.
template<typename T>
Kovo<T> Kovo<T>::get_crop_2d_boundary(const Kovo<T> &source, int x0, int y0, int x1, int y1,
                                      unsigned int boundary) {
  typedef std::int64_t i64;
  const i64 xa = std::min(x0, x1), xb = std::max(x0, x1), ya = std::min(y0, y1), yb = std::max(y0, y1);
  // In 64 bits the full int range gives 2^32, one more than the unsigned dimensions hold, hence
  // the check below.
  const i64 w = xb - xa + 1, h = yb - ya + 1;
  // Clamping needs a pixel to land on: with W = 0 the column index would become -1.
  if (source.is_empty()) return Kovo<T>();
  if (w > 0xFFFFFFFFLL || h > 0xFFFFFFFFLL)
    kovo::throw_image<KovoArgumentException>(
      source, "get_crop_2d_boundary(): Specified region (%d,%d)->(%d,%d) is too large.", x0, y0, x1, y1);
  Kovo<T> res((unsigned int)w, (unsigned int)h, 1, source.spectrum);
  const i64 W = source.width, H = source.height;
  const std::size_t plane = (std::size_t)source.width * source.height * source.depth, rplane = (std::size_t)w * h;
  const bool is_inside = xa >= 0 && ya >= 0 && xb < W && yb < H;
  // For a box fully inside, the clamps change nothing, so any boundary value can share this path.
  if (is_inside || boundary >= 2) {
    for (unsigned int c = 0; c < source.spectrum; ++c)
      for (i64 y = 0; y < h; ++y) {
        const i64 sy = std::min(std::max(ya + y, (i64)0), H - 1);
        const T *const row = source.data + c * plane + (std::size_t)(sy * W);
        T *const out = res.data + c * rplane + (std::size_t)(y * w);
        for (i64 x = 0; x < w; ++x) out[x] = row[std::min(std::max(xa + x, (i64)0), W - 1)];
      }
    return res;
  }
  res.fill((T)boundary);
  const i64 cx0 = std::max(xa, (i64)0), cx1 = std::min(xb, W - 1), cy0 = std::max(ya, (i64)0),
            cy1 = std::min(yb, H - 1);
  // Without overlap the copy range would run backwards: W = 10 and columns 12..15 give cx0 = 12,
  // cx1 = 9.
  if (cx0 > cx1 || cy0 > cy1) return res;
  // With W = 10 and columns -2..3, source columns 0..3 land in result columns 2..5.
  for (unsigned int c = 0; c < source.spectrum; ++c)
    for (i64 y = cy0; y <= cy1; ++y)
      std::copy(source.data + c * plane + (std::size_t)(y * W + cx0),
                source.data + c * plane + (std::size_t)(y * W + cx1 + 1),
                res.data + c * rplane + (std::size_t)((y - ya) * w + (cx0 - xa)));
  return res;
}

#define KOVO_INSTANTIATE_CROP_2D(T) \
  template Kovo<T> Kovo<T>::get_crop_2d_boundary(const Kovo<T> &, int, int, int, int, unsigned int);
KOVO_INSTANTIATE_CROP_2D(unsigned char)
KOVO_INSTANTIATE_CROP_2D(float)
KOVO_INSTANTIATE_CROP_2D(double)
#undef KOVO_INSTANTIATE_CROP_2D

} // namespace kovo_library
