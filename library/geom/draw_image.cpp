// Blitting: drawing a sprite of the same pixel type into an image at a 4D
// offset, clipped to the image, replaced (opacity >= 1), blended (0 < opacity
// < 1) or added scaled by |opacity| (opacity < 0).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "library/core/convert_value.h"
#include "library/core/list.h"

namespace kovo_library {
template<typename T>
Kovo<T> &Kovo<T>::draw_image(int x0, int y0, int z0, int c0, const Kovo<T> &sprite, float opacity) {
  if (is_empty() || sprite.is_empty() || opacity == 0) return *this;
  // Writing while reading the same buffer would spoil sprite values not read yet, and memcpy needs
  // disjoint ranges. The copy has its own buffer, so the second call does not come here again.
  if (is_overlapped(sprite)) {
    const Kovo<T> copy(sprite, false);
    return draw_image(x0, y0, z0, c0, copy, opacity);
  }
  if (!x0 && !y0 && !z0 && !c0 && opacity >= 1 && !is_shared && sprite.width == width &&
      sprite.height == height && sprite.depth == depth && sprite.spectrum == spectrum)
    return assign(sprite.data, width, height, depth, spectrum);

  // Clipping, axis by axis, in 64-bit arithmetic.
  const std::int64_t o[4] = { x0, y0, z0, c0 },
                     S[4] = { sprite.width, sprite.height, sprite.depth, sprite.spectrum },
                     N[4] = { width, height, depth, spectrum };
  std::int64_t d0[4], s0[4], L[4];
  for (int k = 0; k < 4; ++k) {
    // d0 is the first position in the image, s0 the first in the sprite and L the length that fits
    // both. With S = 5 and N = 4, offset -2 gives d0 = 0, s0 = 2, L = 3, and offset 2 gives d0 =
    // 2, s0 = 0, L = 2.
    d0[k] = std::max<std::int64_t>(o[k], 0);
    s0[k] = d0[k] - o[k];
    L[k] = S[k] - s0[k] - std::max<std::int64_t>(o[k] + S[k] - N[k], 0);
    if (L[k] <= 0) return *this;
  }

  typedef typename std::conditional<std::is_same<T, double>::value, double, float>::type F;
  // Opacity 0.25 weighs sprite and image 0.25 and 0.75; opacity -0.5 gives 0.5 and 1, which keeps
  // the image and adds half the sprite.
  const F sw = (F)std::fabs(opacity), iw = (F)(1 - std::max(opacity, 0.0f));
  const std::size_t lx = (std::size_t)L[0];
  for (std::int64_t c = 0; c < L[3]; ++c)
    for (std::int64_t z = 0; z < L[2]; ++z)
      for (std::int64_t y = 0; y < L[1]; ++y) {
        const T *ps = sprite.data + sprite.offset((unsigned int)s0[0], (unsigned int)(s0[1] + y),
                                                  (unsigned int)(s0[2] + z), (unsigned int)(s0[3] + c));
        T *pd = data + offset((unsigned int)d0[0], (unsigned int)(d0[1] + y), (unsigned int)(d0[2] + z),
                              (unsigned int)(d0[3] + c));
        // Copying the bytes keeps exact the large integers that a trip through float would round.
        if (opacity >= 1) std::memcpy((void *)pd, (const void *)ps, lx * sizeof(T));
        else
          for (std::size_t x = 0; x < lx; ++x) pd[x] = kovo_detail::saturate_value<T>(sw * (F)ps[x] + iw * (F)pd[x]);
      }
  return *this;
}

#define KOVO_INSTANTIATE_DRAW_IMAGE(T) \
  template Kovo<T> &Kovo<T>::draw_image(int, int, int, int, const Kovo<T> &, float);
KOVO_FOR_EACH_PIXEL_TYPE(KOVO_INSTANTIATE_DRAW_IMAGE)
#undef KOVO_INSTANTIATE_DRAW_IMAGE

} // namespace kovo_library
