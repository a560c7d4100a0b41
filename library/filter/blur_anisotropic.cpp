// Smoothing along a tensor field: the field check, the early returns, the
// amplitude, and the choice between the curve mode (da > 0) and the
// iterated mode. A 3-channel field on a volume is applied slice by slice,
// each slice with its own field.
#include <algorithm>
#include <climits>
#include <cmath>

#include "library/core/list.h"
#include "library/filter/anisotropic.h"
#include "library/filter/correlate_impl.h"
#include "library/filter/filter_lines.h"

namespace kovo_library {

namespace {

// floor(amplitude + 0.5) as a count, at most INT_MAX; NaN counts 0.
unsigned int iteration_count(float amplitude) {
  const float r = std::floor(amplitude + 0.5f);
  if (!(r > 0)) return 0;
  return r >= (float)INT_MAX ? (unsigned int)INT_MAX : (unsigned int)r;
}

} // namespace

template<typename T>
Kovo<T> &Kovo<T>::blur_anisotropic(const Kovo<T> &tensor_field, float amplitude, float dl, float da,
                                   float precision, unsigned int interpolation, bool fast_approx) {
  const Kovo<T> &G = tensor_field;
  if (G.width != width || G.height != height || G.depth != depth || (G.spectrum != 3 && G.spectrum != 6))
    kovo::throw_image<KovoArgumentException>(*this,
                                             "blur_anisotropic(): Invalid specified diffusion tensor field "
                                             "(%u,%u,%u,%u,%p).",
                                             G.width, G.height, G.depth, G.spectrum, (const void *)G.data);
  if (is_empty() || !(dl >= 0)) return *this;
  const float namplitude = kovo::filter::percent_of(amplitude, std::max(std::max(width, height), depth));
  kovo::abort_poll poll(kovo::abort_poll::at_once);
  const bool by_slice = G.spectrum == 3 && depth > 1;
  namespace an = kovo::filter::anisotropic;
  if (da > 0) {
    const an::curve_settings s = { namplitude, dl, da, precision, interpolation, fast_approx };
    an::smooth_along_curves(*this, G, by_slice, s, poll);
  } else {
    const unsigned int iterations = iteration_count(namplitude);
    if (iterations) {
      const unsigned int blocks = by_slice ? depth : 1;
      Kovo<T> velocity(width, height, by_slice ? 1 : depth, spectrum);
      for (unsigned int z = 0; z < blocks; ++z)
        an::iterate_block(an::block_of<T>(*this, by_slice, z), an::block_of<const T>(G, by_slice, z), dl,
                          iterations, velocity.data, poll);
    }
  }
  poll(0);
  return *this;
}

#define KOVO_INSTANTIATE_BLUR_ANISOTROPIC(T) \
  template Kovo<T> &Kovo<T>::blur_anisotropic(const Kovo<T> &, float, float, float, float, unsigned int, bool);
KOVO_INSTANTIATE_BLUR_ANISOTROPIC(float)
KOVO_INSTANTIATE_BLUR_ANISOTROPIC(double)
#undef KOVO_INSTANTIATE_BLUR_ANISOTROPIC

} // namespace kovo_library
