// Patch-based denoising: every output pixel is a weighted mean of the
// pixels of a search window around it, weighted by their distance in space
// and by the difference between the guide's patches around them and around
// the output pixel. The exact mode weighs by exp(-e) and gives the pixel
// itself the window's largest weight; the fast mode skips candidates whose
// first guide channel differs by 3 sigma_p or more and weighs the others 0
// or 1. Patch reads with clamped coordinates; the sizes with their own code
// read straight from the guide and poll the abort flag once per row.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "library/core/list.h"
#include "library/filter/patch_denoise.h"

namespace kovo_library {
namespace {

// Constants shared by all pixels of one call, filled in by denoise_patches. s2 is sigma_s squared,
// pn is sigma_p squared times the number of values in a patch, and t is 3 sigma_p, the cut-off of
// the fast mode. The inverses serve the smallest 2-D patches alone; the other sizes divide.
struct denoise_settings {
  float s2, pn, t, inverse_s2, inverse_pn;
  std::int64_t before, after;  // the search window: p - before .. p + after
  bool is_3d, fast;
};

// Needs size >= 1, since a size of 0 would give index -1; denoise_patches returns early for an
// empty image.
inline std::int64_t clamp_index(std::int64_t v, std::int64_t size) { return v < 0 ? 0 : v >= size ? size - 1 : v; }

// Patches of a fixed size P read straight from the guide, the distance
// summed in single precision.
template<typename T, int P, bool is_3d>
struct fixed_patches {
  // Held by reference, so the guide must outlive the reader.
  const Kovo<T> &G;
  // Taps before the centre. An even patch reaches one further after it: P = 4 gives a = 1 and
  // covers x - 1 .. x + 2, while P = 3 covers x - 1 .. x + 1.
  static constexpr int a = P - 1 - P / 2;
  static constexpr bool poll_each_pixel = false;
  // Writes P x P (x P in 3-D) values per guide channel, x fastest, then y, z and channel. The
  // buffer must have room for all of them.
  void read(std::int64_t x, std::int64_t y, std::int64_t z, T *buffer) const {
    const std::int64_t W = G.width, H = G.height, D = G.depth;
    // Clamped offsets, already multiplied by their strides, so that the inner loops only add. With
    // W = 10 and P = 3, x = 0 gives xs = 0, 0, 1: the border pixel is repeated.
    std::size_t xs[P], ys[P], zs[P];
    for (int k = 0; k < P; ++k) {
      xs[k] = (std::size_t)clamp_index(x - a + k, W);
      ys[k] = (std::size_t)clamp_index(y - a + k, H) * (std::size_t)W;
      zs[k] = is_3d ? (std::size_t)clamp_index(z - a + k, D) * (std::size_t)(W * H) : 0;
    }
    const std::size_t channel = (std::size_t)W * H * D;
    for (unsigned int c = 0; c < G.spectrum; ++c) {
      const T *const plane = G.data + c * channel;
      for (int k = 0; k < (is_3d ? P : 1); ++k)
        for (int j = 0; j < P; ++j) {
          const T *const row = plane + zs[k] + ys[j];
          for (int i = 0; i < P; ++i) *buffer++ = row[xs[i]];
        }
    }
  }
  // Both terms are relative to their variance. With sigma_p = 10 and a 3x3 patch of one channel,
  // pn is 900; a difference of 10 at each tap gives D = 900 and adds 1 to the result.
  float energy(const T *Pp, const T *Pq, std::size_t N, float spatial, const denoise_settings &s) const {
    float D = 0;
    for (std::size_t k = 0; k < N; ++k) {
      const float d = (float)(Pq[k] - Pp[k]);
      D += d * d;
    }
    // Multiplying by the reciprocal can round differently from the division below, so merging the
    // two branches could change results in the last bits.
    if (!is_3d && P <= 3) return spatial * s.inverse_s2 + D * s.inverse_pn;
    return spatial / s.s2 + D / s.pn;
  }
};

// Patches of any size P cropped out of the guide (neumann), the distance
// summed in double precision.
template<typename T>
struct general_patches {
  const Kovo<T> &G;
  int a, b;
  bool is_3d;
  static constexpr bool poll_each_pixel = true;
  // The crop bounds are inclusive, so each side has a + 1 + b = patch_size values, as many as the
  // buffer holds per axis.
  void read(std::int64_t x, std::int64_t y, std::int64_t z, T *buffer) const {
    const Kovo<T> patch = is_3d ? G.get_crop((int)(x - a), (int)(y - a), (int)(z - a), 0, (int)(x + b),
                                             (int)(y + b), (int)(z + b), (int)G.spectrum - 1, kovo::boundary::neumann)
                                : G.get_crop((int)(x - a), (int)(y - a), 0, 0, (int)(x + b), (int)(y + b), 0,
                                             (int)G.spectrum - 1, kovo::boundary::neumann);
    std::copy(patch.begin(), patch.end(), buffer);
  }
  // The squared difference is rounded to T before it joins the double sum, so the total can differ
  // slightly from that of fixed_patches.
  float energy(const T *Pp, const T *Pq, std::size_t N, float spatial, const denoise_settings &s) const {
    double D = 0;
    for (std::size_t k = 0; k < N; ++k) {
      const T d = (T)(Pq[k] - Pp[k]);
      D += (double)(T)(d * d);
    }
    return (float)(D / (double)s.pn + (double)(spatial / s.s2));
  }
};

// The per-pixel steps over the whole image, with the given patch reader.
template<typename T, typename Patches>
void denoise_pixels(const Kovo<T> &I, const Kovo<T> &G, Kovo<T> &R, const denoise_settings &s,
                    const Patches &patches, Kovo<T> &Pp, Kovo<T> &Pq, kovo::abort_poll &poll) {
  // R must arrive filled with zeros, because the weighted sums build up directly in it. Pp and Pq
  // are work buffers overwritten for each patch.
  const std::int64_t W = I.width, H = I.height, D = I.depth;
  // plane is the size of a whole channel, all z slices included, and so the step from one channel
  // to the next. N counts the values of a patch over all guide channels.
  const std::size_t plane = (std::size_t)W * H * D, N = Pp.size();
  for (std::int64_t z = 0; z < D; ++z)
    for (std::int64_t y = 0; y < H; ++y) {
      if (!Patches::poll_each_pixel) poll((std::uint64_t)W);
      for (std::int64_t x = 0; x < W; ++x) {
        if (Patches::poll_each_pixel) poll(1);
        const std::size_t o = (std::size_t)(x + W * (y + H * z));
        patches.read(x, y, z, Pp.data);
        const T g0 = G.data[o];
        // The window is cut at the image border, not clamped, so no pixel is counted twice. With
        // before = after = 2 and W = 10, x = 1 searches 0 .. 3.
        const std::int64_t z0 = s.is_3d ? std::max<std::int64_t>(0, z - s.before) : 0,
                           z1 = s.is_3d ? std::min(D - 1, z + s.after) : 0,
                           y0 = std::max<std::int64_t>(0, y - s.before), y1 = std::min(H - 1, y + s.after),
                           x0 = std::max<std::int64_t>(0, x - s.before), x1 = std::min(W - 1, x + s.after);
        float sum = 0, wmax = 0;
        for (std::int64_t zq = z0; zq <= z1; ++zq)
          for (std::int64_t yq = y0; yq <= y1; ++yq)
            for (std::int64_t xq = x0; xq <= x1; ++xq) {
              const std::size_t q = (std::size_t)(xq + W * (yq + H * zq));
              // The fast test comes before the patch read to save its cost: with sigma_p = 10, a
              // difference of 30 is skipped and 29 goes on. The pixel itself stays a candidate
              // here, while the exact mode leaves it out and adds it after the loop.
              if (s.fast) {
                if (std::fabs((float)(g0 - G.data[q])) >= s.t) continue;
              } else if (q == o)
                continue;
              patches.read(xq, yq, zq, Pq.data);
              const std::int64_t dx = x - xq, dy = y - yq, dz = z - zq;
              const float e = patches.energy(Pp.data, Pq.data, N, (float)(dx * dx + dy * dy + dz * dz), s);
              const float wq = s.fast ? (e <= 3 ? 1.0f : 0.0f) : std::exp(-e);
              sum += wq;
              if (wq > wmax) wmax = wq;
              for (std::size_t c = 0; c < I.spectrum; ++c) R.data[o + c * plane] += (T)(I.data[q + c * plane] * wq);
            }
        float total = sum;
        // The pixel's own distance is 0 and would weigh exp(0) = 1, which could drown out the
        // neighbours; it takes the largest weight found instead.
        if (!s.fast) {
          for (std::size_t c = 0; c < I.spectrum; ++c) R.data[o + c * plane] += (T)(I.data[o + c * plane] * wmax);
          total = sum + wmax;
        }
        // With no usable weight the input pixel is copied over whatever was summed. A search
        // window of one pixel in exact mode ends here, as sum and wmax stay 0; a NaN total also
        // fails the test.
        if ((double)total > 1e-10)
          for (std::size_t c = 0; c < I.spectrum; ++c) R.data[o + c * plane] = (T)(R.data[o + c * plane] / total);
        else
          for (std::size_t c = 0; c < I.spectrum; ++c) R.data[o + c * plane] = I.data[o + c * plane];
      }
    }
}

// Runs the per-pixel steps with the code for patch size P when there is
// one (P in 2..9 in 2-D, 2..3 in 3-D); false when there is none.
template<typename T, int P>
bool run_fixed(unsigned int patch_size, const Kovo<T> &I, const Kovo<T> &G, Kovo<T> &R, const denoise_settings &s,
               Kovo<T> &Pp, Kovo<T> &Pq, kovo::abort_poll &poll) {
  // Ends the recursion over P, which starts at 2. A patch size of 1 or above 9 matches no step and
  // comes out as false.
  if constexpr (P > 9) {
    return false;
  } else {
    // Each false return happens before R is touched, so the caller can still run the general code
    // on a zeroed result.
    if ((int)patch_size != P) return run_fixed<T, P + 1>(patch_size, I, G, R, s, Pp, Pq, poll);
    if (!s.is_3d) denoise_pixels(I, G, R, s, fixed_patches<T, P, false>{ G }, Pp, Pq, poll);
    else if (P <= 3) denoise_pixels(I, G, R, s, fixed_patches<T, P, true>{ G }, Pp, Pq, poll);
    else return false;
    return true;
  }
}

// The channel counts may differ: the guide only steers the weights, and its patches are sized by
// its own spectrum.
template<typename T>
void check_guide(const Kovo<T> &img, const Kovo<T> &guide) {
  if (guide.width != img.width || guide.height != img.height || guide.depth != img.depth)
    kovo::throw_image<KovoArgumentException>(img,
                                             "blur_patch(): Invalid size for specified guide image (%u,%u,%u,%u,%p).",
                                             guide.width, guide.height, guide.depth, guide.spectrum,
                                             (const void *)guide.data);
}

} // namespace

namespace kovo {
namespace filter {

template<typename T>
Kovo<T> denoise_patches(const Kovo<T> &img, const Kovo<T> &guide, float std_deviation_s, float std_deviation_p,
                        unsigned int patch_size, unsigned int lookup_size, float smoothness, bool fast_approx,
                        bool allow_specialised) {
  // Comes before the shortcut below, so a guide of the wrong size throws even when there is
  // nothing to filter.
  check_guide(img, guide);
  if (img.is_empty() || !patch_size || !lookup_size) return Kovo<T>(img, false);
  // The input's range, kept for the final clamp.
  T m = 0;
  const T M = img.max_min(m);
  kovo::abort_poll poll(kovo::abort_poll::at_once);
  Kovo<T> R(img.width, img.height, img.depth, img.spectrum, (T)0);
  const Kovo<T> G = smoothness > 0 ? guide.get_blur(smoothness, kovo::boundary::neumann, true) : Kovo<T>(guide, true);
  const bool is_3d = img.depth > 1;
  Kovo<T> Pp(patch_size, patch_size, is_3d ? patch_size : 1U, guide.spectrum), Pq(Pp.width, Pp.height, Pp.depth,
                                                                                     Pp.spectrum);
  denoise_settings s;
  float sigma_p = std_deviation_p;
  // A negative deviation is a percentage of the guide's range, measured before smoothing: -10 on
  // values 0 .. 255 gives 25.5. A negative std_deviation_s is likewise a percentage of the longest
  // image side, so -5 on 200 x 100 gives 10.
  if (sigma_p < 0) {
    T guide_min = 0;
    const T guide_max = guide.max_min(guide_min);
    sigma_p = -0.01f * std_deviation_p * (float)(guide_max - guide_min);
  }
  const float sigma_s =
    std_deviation_s >= 0 ? std_deviation_s
                         : std_deviation_s * -0.01f * (float)std::max(std::max(img.width, img.height), img.depth);
  s.s2 = sigma_s * sigma_s;
  // The patch size includes the guide channels, which turns the summed squares into a mean, so
  // sigma_p keeps its meaning for any patch size or channel count.
  s.pn = sigma_p * sigma_p * (float)Pp.size();
  s.t = 3 * sigma_p;
  s.inverse_s2 = 1 / s.s2;
  s.inverse_pn = 1 / s.pn;
  // An even window reaches one further after the pixel: a lookup_size of 4 gives after = 2 and
  // before = 1, and 5 gives 2 and 2.
  s.after = lookup_size / 2;
  s.before = (std::int64_t)lookup_size - 1 - s.after;
  s.is_3d = is_3d;
  s.fast = fast_approx;
  if (!allow_specialised || !run_fixed<T, 2>(patch_size, img, G, R, s, Pp, Pq, poll)) {
    // The same split as in fixed_patches, so both readers centre a patch alike.
    const int b = (int)(patch_size / 2), a = (int)(patch_size - 1 - patch_size / 2);
    denoise_pixels(img, G, R, s, general_patches<T>{ G, a, b, is_3d }, Pp, Pq, poll);
  }
  // A weighted mean lies within the input's range, but rounding can push it slightly past; this
  // brings it back. NaN fails both comparisons and stays.
  for (T &v : R) v = v < m ? m : v > M ? M : v;
  return R;
}

} // namespace filter
} // namespace kovo

template<typename T>
Kovo<T> Kovo<T>::get_blur_patch(const Kovo<T> &guide, float std_deviation_s, float std_deviation_p,
                                unsigned int patch_size, unsigned int lookup_size, float smoothness,
                                bool fast_approx) const {
  return kovo::filter::denoise_patches(*this, guide, std_deviation_s, std_deviation_p, patch_size, lookup_size,
                                       smoothness, fast_approx, true);
}

template<typename T>
Kovo<T> &Kovo<T>::blur_patch(const Kovo<T> &guide, float std_deviation_s, float std_deviation_p,
                             unsigned int patch_size, unsigned int lookup_size, float smoothness, bool fast_approx) {
  // Returns before the guide is checked, unlike get_blur_patch, which rejects a mismatched guide
  // first.
  if (is_empty() || !patch_size || !lookup_size) return *this;
  // The result is built in a separate image, so patches are read from unchanged pixels even when
  // the guide is this image.
  Kovo<T> res = get_blur_patch(guide, std_deviation_s, std_deviation_p, patch_size, lookup_size, smoothness,
                               fast_approx);
  return res.move_to(*this);
}

// The templates are defined in this source file, so a pixel type needs a line below before other
// sources can link against it.
#define KOVO_INSTANTIATE_DENOISE(T) \
  template Kovo<T> kovo::filter::denoise_patches(const Kovo<T> &, const Kovo<T> &, float, float, unsigned int, \
                                                 unsigned int, float, bool, bool); \
  template Kovo<T> Kovo<T>::get_blur_patch(const Kovo<T> &, float, float, unsigned int, unsigned int, float, bool) \
    const; \
  template Kovo<T> &Kovo<T>::blur_patch(const Kovo<T> &, float, float, unsigned int, unsigned int, float, bool);
KOVO_INSTANTIATE_DENOISE(float)
KOVO_INSTANTIATE_DENOISE(double)
#undef KOVO_INSTANTIATE_DENOISE

} // namespace kovo_library
