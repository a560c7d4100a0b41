// Flat pictures of images for windows: the three orthogonal planes of a
// volume side by side, and the unsigned char view of at most three channels
// with non-finite values replaced and values mapped by the normalisation mode.
#include "library/display/display.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace kovo_library {

using namespace kovo_display_detail;

template<typename T>
Kovo<T> Kovo<T>::get_orthogonal_views(unsigned int x0, unsigned int y0, unsigned int z0) const {
  if (is_empty() || depth == 1) return Kovo<T>(*this, false);
  const unsigned int w = width, h = height, d = depth, s = spectrum;
  const int x = (int)(x0 < w ? x0 : w - 1), y = (int)(y0 < h ? y0 : h - 1), z = (int)(z0 < d ? z0 : d - 1);
  const Kovo<T> xy = get_crop(0, 0, z, 0, (int)w - 1, (int)h - 1, z, (int)s - 1);
  Kovo<T> zy = get_crop(x, 0, 0, 0, x, (int)h - 1, (int)d - 1, (int)s - 1);
  zy.permute_axes("xzyc").resize((int)d, (int)h, 1, (int)s, -1, kovo::boundary::dirichlet, 0, 0, 0, 0);
  Kovo<T> xz = get_crop(0, y, 0, 0, (int)w - 1, y, (int)d - 1, (int)s - 1);
  xz.resize((int)w, (int)d, 1, (int)s, -1, kovo::boundary::dirichlet, 0, 0, 0, 0);
  T unused;
  T fill = std::min(zy.min_max(unused), xy.min_max(unused));
  fill = std::min(fill, xz.min_max(unused));
  Kovo<T> res(w + d, h + d, 1, s, fill);
  res.draw_image(0, 0, 0, 0, xy).draw_image((int)w, 0, 0, 0, zy).draw_image(0, (int)h, 0, 0, xz);
  return res;
}

namespace {

// An unshared float copy of an image (also of a shared view).
template<typename T> Kovo<float> float_copy(const Kovo<T> &img) {
  Kovo<float> res;
  res.assign(img.data, img.width, img.height, img.depth, img.spectrum);
  return res;
}

// Replaces not-a-number and infinite values by the range of the mode:
// the display's stored range (mode 2) or the finite values' own range,
// widened twenty-fold (other modes).
void replace_non_finite(Kovo<float> &work, const KovoDisplay &disp, int mode) {
  if (std::all_of(work.begin(), work.end(), [](float v) { return std::isfinite(v); })) return;
  float lo, hi;
  if (mode == 2) lo = disp.range_min, hi = disp.range_max;
  else {
    lo = FLT_MAX;
    hi = -FLT_MAX;
    for (const float v : work)
      if (std::isfinite(v)) lo = std::min(lo, v), hi = std::max(hi, v);
    const float r = (hi - lo) * 20;
    lo = lo - 1 - r;
    hi = hi + 1 + r;
  }
  for (float &v : work)
    if (std::isnan(v) || v == -INFINITY) v = lo;
    else if (v == INFINITY) v = hi;
}

} // namespace

template<typename T>
Kovo<unsigned char> Kovo<T>::get_display_view(const Kovo<T> &img, const KovoDisplay &disp, int mode,
                                              unsigned int x0, unsigned int y0, unsigned int z0) {
  if (img.is_empty()) return Kovo<unsigned char>(1, 1, 1, 1, 0);
  const Kovo<T> channels = img.get_shared_channels(0, std::min(img.spectrum, 3U) - 1);
  Kovo<float> work;
  if (img.depth == 1) work = float_copy(channels);
  else {
    const int screen_w = KovoDisplay::screen_width(), screen_h = KovoDisplay::screen_height();
    const unsigned int m = (unsigned int)std::min(screen_w, screen_h);
    if (img.depth <= m) work = float_copy(channels.get_orthogonal_views(x0, y0, z0));
    else {
      // Deeper than the screen's smaller side: the first m slices.
      const Kovo<T> cut = channels.get_resize(-100, -100, (int)m, -100, 0, kovo::boundary::dirichlet, 0, 0, 0, 0);
      if (m >= 2) work = float_copy(cut.get_orthogonal_views(x0, y0, z0 * m / img.depth));
      else work = float_copy(cut);
    }
  }
  if (mode != 0) replace_non_finite(work, disp, mode);
  if (mode == 2) {
    const float range = disp.range_max - disp.range_min, scale = range > 0 ? 255 / range : 255.f;
    for (float &v : work) v = (v - disp.range_min) * scale;
  } else if (mode != 0)
    work.normalize(0, 255);
  if (work.spectrum == 2) work.channels(0, 2);
  // Values beyond 0..255 keep the low 8 bits of their truncation, as in render.
  Kovo<unsigned char> res(work.width, work.height, work.depth, work.spectrum);
  kovo_display_detail::quantize(work.data, work.size(), value_map{ false, 0, 1 }, res.data);
  return res;
}

#define KOVO_INSTANTIATE_VIEWS(T) \
  template Kovo<T> Kovo<T>::get_orthogonal_views(unsigned int, unsigned int, unsigned int) const; \
  template Kovo<unsigned char> Kovo<T>::get_display_view(const Kovo<T> &, const KovoDisplay &, int, unsigned int, \
                                                         unsigned int, unsigned int);
KOVO_FOR_EACH_PIXEL_TYPE(KOVO_INSTANTIATE_VIEWS)
#undef KOVO_INSTANTIATE_VIEWS

} // namespace kovo_library
