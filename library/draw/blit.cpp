// Blits of a sprite of another value type: weighted through a mask (its
// values repeated over the sprite's channels) or with one opacity, clipped
// to the image on all four axes.
#include "library/draw/draw_impl.h"

namespace kovo_library {
namespace {

using draw_detail::i64;

// Precision of a blend of a sprite of type ts into an image of type T.
template<typename T, typename ts>
using blend_t = typename std::conditional<std::is_same<T, double>::value || std::is_same<ts, double>::value, double,
                                          float>::type;

// The clipped overlap of a sprite at a position: per axis the first
// written position of the image, the first read position of the sprite
// and the extent.
struct blit_box {
  // Indexed x, y, z, c. The 64-bit type keeps -p[k] and p[k] + S[k] from overflowing for positions
  // at the ends of the int range.
  i64 dst[4], src[4], len[4];
  // False when nothing is drawn.
  template<typename T, typename ts>
  bool setup(const Kovo<T> &img, const Kovo<ts> &sprite, int x0, int y0, int z0, int c0) {
    const i64 p[4] = { x0, y0, z0, c0 }, S[4] = { sprite.width, sprite.height, sprite.depth, sprite.spectrum },
              N[4] = { img.width, img.height, img.depth, img.spectrum };
    for (int k = 0; k < 4; ++k) {
      src[k] = std::max<i64>(0, -p[k]);
      dst[k] = std::max<i64>(0, p[k]);
      // The sprite's extent less what is cut off before and after the image: 10 values at position
      // -3 in an image of 5 give src 3, dst 0 and 10 - 3 - 2 = 5.
      len[k] = S[k] - src[k] - std::max<i64>(0, p[k] + S[k] - N[k]);
      // The remaining axes stay unset here, so a box may be used only after setup() has returned
      // true.
      if (len[k] <= 0) return false;
    }
    return true;
  }
  // Calls row(dst offset, src offset) for every drawn row.
  template<typename T, typename ts, typename Row>
  void rows(const Kovo<T> &img, const Kovo<ts> &sprite, Row &&row) const {
    // Only y, z and c are walked here; the callback handles the len[0] adjacent values of the row
    // itself.
    for (i64 c = 0; c < len[3]; ++c)
      for (i64 z = 0; z < len[2]; ++z)
        for (i64 y = 0; y < len[1]; ++y)
          row(img.offset((unsigned int)dst[0], (unsigned int)(dst[1] + y), (unsigned int)(dst[2] + z),
                         (unsigned int)(dst[3] + c)),
              sprite.offset((unsigned int)src[0], (unsigned int)(src[1] + y), (unsigned int)(src[2] + z),
                            (unsigned int)(src[3] + c)));
  }
};

} // namespace

template<typename T>
template<typename ts, typename tm>
Kovo<T> &Kovo<T>::draw_image(int x0, int y0, int z0, int c0, const Kovo<ts> &sprite, const Kovo<tm> &mask,
                             float opacity, float mask_max_value) {
  if (is_empty() || !sprite.data || !mask.data) return *this;
  // Writing the image would change sprite values not yet read, so an overlapping sprite is copied
  // first; the nested call then makes the same test for the mask.
  if (is_overlapped(sprite)) {
    const Kovo<ts> copy(sprite, false);
    return draw_image(x0, y0, z0, c0, copy, mask, opacity, mask_max_value);
  }
  if (is_overlapped(mask)) {
    const Kovo<tm> copy(mask, false);
    return draw_image(x0, y0, z0, c0, sprite, copy, opacity, mask_max_value);
  }
  // The spectra are not compared, because the mask's channels repeat over the sprite's.
  if (mask.width != sprite.width || mask.height != sprite.height || mask.depth != sprite.depth)
    kovo::throw_image<KovoArgumentException>(
      *this, "draw_image(): Sprite (%u,%u,%u,%u,%p) and mask (%u,%u,%u,%u,%p) have incompatible dimensions.",
      sprite.width, sprite.height, sprite.depth, sprite.spectrum, (const void *)sprite.data, mask.width, mask.height,
      mask.depth, mask.spectrum, (const void *)mask.data);
  blit_box box;
  if (!box.setup(*this, sprite, x0, y0, z0, c0)) return *this;
  typedef blend_t<T, ts> F;
  typedef typename std::conditional<std::is_same<tm, double>::value, double, float>::type M;
  const F maximum = (F)mask_max_value;
  const std::size_t msize = mask.size(), n = (std::size_t)box.len[0];
  box.rows(*this, sprite, [&](std::size_t d, std::size_t s) {
    T *pd = data + d;
    const ts *ps = sprite.data + s;
    // With equal width, height and depth, the remainder keeps x, y and z and wraps only the
    // channel. For a 4x4x1x3 sprite and a one-channel mask, offset 36 (channel 2, row 1) becomes
    // 36 % 16 = 4, row 1 of the mask. A row cannot run past the mask's end, as msize is a multiple
    // of the width.
    const tm *pm = mask.data + s % msize;
    for (std::size_t x = 0; x < n; ++x) {
      const float m = (float)((M)pm[x] * (M)opacity);
      // With maximum 255, mask 128 and opacity 0.5, m is 64; sprite 200 over 100 gives (64 * 200 +
      // 191 * 100) / 255 = 125.1, stored as 125 in an integer type. A negative m adds the sprite's
      // share and keeps the old value in full.
      const F weighted = (F)std::fabs(m) * (F)ps[x] + (maximum - (F)std::max(m, 0.0f)) * (F)pd[x];
      pd[x] = draw_detail::store<T>(weighted / maximum);
    }
  });
  return *this;
}

// Drops out of overload resolution when the sprite has the image's own value type. An opacity of 0
// leaves the image untouched.
template<typename T>
template<typename ts>
typename std::enable_if<!std::is_same<ts, T>::value, Kovo<T> &>::type
Kovo<T>::draw_image(int x0, int y0, int z0, int c0, const Kovo<ts> &sprite, float opacity) {
  if (is_empty() || !sprite.data || opacity == 0) return *this;
  if (is_overlapped(sprite)) {
    const Kovo<ts> copy(sprite, false);
    return draw_image(x0, y0, z0, c0, copy, opacity);
  }
  typedef blend_t<T, ts> F;
  // A sprite that covers the whole image needs no clipping, so one pass over all values does the
  // work of the rows below.
  if (!x0 && !y0 && !z0 && !c0 && opacity >= 1 && !is_shared && sprite.width == width && sprite.height == height &&
      sprite.depth == depth && sprite.spectrum == spectrum) {
    const std::size_t n = size();
    for (std::size_t k = 0; k < n; ++k) data[k] = draw_detail::store<T>((F)sprite.data[k]);
    return *this;
  }
  blit_box box;
  if (!box.setup(*this, sprite, x0, y0, z0, c0)) return *this;
  // Opacity 0.25 turns 100 under a sprite value of 200 into 75 + 50 = 125. At -0.5 the old value
  // is kept whole and half the sprite is added, giving 200.
  const F keep = (F)(1 - std::max(opacity, 0.0f)), take = (F)std::fabs(opacity);
  const std::size_t n = (std::size_t)box.len[0];
  box.rows(*this, sprite, [&](std::size_t d, std::size_t s) {
    T *pd = data + d;
    const ts *ps = sprite.data + s;
    // Kept apart from the blend because an opacity above 1 would make 'keep' negative.
    if (opacity >= 1)
      for (std::size_t x = 0; x < n; ++x) pd[x] = draw_detail::store<T>((F)ps[x]);
    else
      for (std::size_t x = 0; x < n; ++x) pd[x] = draw_detail::store<T>((F)pd[x] * keep + (F)ps[x] * take);
  });
  return *this;
}

// Each image and sprite type pair is built with three mask types. The plain list further down
// names only pairs of different types, since the enable_if above rejects equal ones.
#define KOVO_DRAW_INSTANTIATE_MASKED(T, ts, tm) \
  template Kovo<T> &Kovo<T>::draw_image(int, int, int, int, const Kovo<ts> &, const Kovo<tm> &, float, float);
#define KOVO_DRAW_INSTANTIATE(T, ts) \
  KOVO_DRAW_INSTANTIATE_MASKED(T, ts, unsigned char) \
  KOVO_DRAW_INSTANTIATE_MASKED(T, ts, float) \
  KOVO_DRAW_INSTANTIATE_MASKED(T, ts, double)
KOVO_DRAW_FOR_EACH_TYPE_PAIR(KOVO_DRAW_INSTANTIATE)
#undef KOVO_DRAW_INSTANTIATE
#undef KOVO_DRAW_INSTANTIATE_MASKED
#define KOVO_DRAW_INSTANTIATE_PLAIN(T, ts) \
  template Kovo<T> &Kovo<T>::draw_image(int, int, int, int, const Kovo<ts> &, float);
KOVO_DRAW_INSTANTIATE_PLAIN(unsigned char, float)
KOVO_DRAW_INSTANTIATE_PLAIN(unsigned char, double)
KOVO_DRAW_INSTANTIATE_PLAIN(float, unsigned char)
KOVO_DRAW_INSTANTIATE_PLAIN(float, double)
KOVO_DRAW_INSTANTIATE_PLAIN(double, unsigned char)
KOVO_DRAW_INSTANTIATE_PLAIN(double, float)
#undef KOVO_DRAW_INSTANTIATE_PLAIN

} // namespace kovo_library
