// Palette indexing: every pixel replaced by the nearest colour of a palette
// (its number or the colour itself), optionally with Floyd-Steinberg error
// diffusion scaled by a dithering factor.
#include <algorithm>
#include <limits>
#include <vector>

#include "library/stats/stats_impl.h"

namespace kovo_library {
namespace {

// The palette: colour k, component c at colours[k + c * count].
template<typename T> struct palette_view {
  const T *colours;
  std::size_t count;
  unsigned int spectrum;
};

// Number of the nearest colour to the values v[0 .. spectrum - 1]: the first
// colour whose squared distance (in the pixel type) is strictly the
// smallest; colour 0 when every distance overflows. NC is the channel count
// when known at compile time (1, 2 or 3), 0 for any.
template<int NC, typename T> inline std::size_t nearest(const palette_view<T> &pal, const T *v) {
  const T *const p = pal.colours;
  const std::size_t n = pal.count;
  T best = std::numeric_limits<T>::max();
  std::size_t chosen = 0;
  for (std::size_t k = 0; k < n; ++k) {
    T d;
    if constexpr (NC == 1) {
      const T a = p[k] - v[0];
      d = a * a;
    } else if constexpr (NC == 2) {
      const T a = p[k] - v[0], b = p[k + n] - v[1];
      d = a * a + b * b;
    } else if constexpr (NC == 3) {
      const T a = p[k] - v[0], b = p[k + n] - v[1], c = p[k + 2 * n] - v[2];
      d = a * a + b * b + c * c;
    } else {
      d = 0;
      for (unsigned int c = 0; c < pal.spectrum; ++c) {
        const T a = p[k + c * n] - v[c];
        d += a * a;
      }
    }
    if (d < best) best = d, chosen = k;
  }
  return chosen;
}

// Writes the chosen colour k of the pixel at offset off (channels n apart).
template<typename T>
inline void output(Kovo<T> &res, std::size_t off, std::size_t n, const palette_view<T> &pal, std::size_t k,
                   bool map_palette) {
  if (!map_palette) res.data[off] = (T)k;
  else
    for (unsigned int c = 0; c < pal.spectrum; ++c) res.data[off + c * n] = pal.colours[k + c * pal.count];
}

template<int NC, typename T>
void quantize(const Kovo<T> &img, const palette_view<T> &pal, Kovo<T> &res, bool map_palette) {
  const unsigned int s = img.spectrum;
  const std::size_t n = (std::size_t)img.width * img.height * img.depth;
  std::vector<T> v(s);
  for (std::size_t off = 0; off < n; ++off) {
    for (unsigned int c = 0; c < s; ++c) v[c] = img.data[off + c * n];
    output(res, off, n, pal, nearest<NC>(pal, v.data()), map_palette);
  }
}

// Error diffusion over each slice on its own: two lines of width + 2 values
// per channel (a margin on each side that only receives lost error).
template<int NC, typename T>
void quantize_dithered(const Kovo<T> &img, const palette_view<T> &pal, Kovo<T> &res, bool map_palette,
                       T factor, T vmin, T vmax) {
  const unsigned int s = img.spectrum, W = img.width, H = img.height;
  const std::size_t n = (std::size_t)W * H * img.depth, L = (std::size_t)W + 2, plane = (std::size_t)W * H;
  std::vector<T> lines(2 * L * s, (T)0), v(s);
  T *cur = lines.data(), *next = cur + L * s;
  auto load = [&](T *line, unsigned int y, unsigned int z) {
    for (unsigned int c = 0; c < s; ++c)
      std::copy_n(img.data + (std::size_t)y * W + z * plane + c * n, W, line + c * L + 1);
  };
  for (unsigned int z = 0; z < img.depth; ++z) {
    std::fill(lines.begin(), lines.end(), (T)0);
    load(cur, 0, z);
    for (unsigned int y = 0; y < H; ++y) {
      if (y + 1 < H) load(next, y + 1, z);
      const std::size_t row = (std::size_t)y * W + z * plane;
      for (unsigned int x = 0; x < W; ++x) {
        for (unsigned int c = 0; c < s; ++c) {
          const T t = cur[c * L + 1 + x];
          v[c] = t < vmin ? vmin : t > vmax ? vmax : t;
        }
        const std::size_t k = nearest<NC>(pal, v.data());
        output(res, row + x, n, pal, k, map_palette);
        for (unsigned int c = 0; c < s; ++c) {
          const T e = (T)((v[c] - pal.colours[k + c * pal.count]) * factor);
          T *const pc = cur + c * L + 1 + x, *const pn = next + c * L + 1 + x;
          pc[1] = (T)((T)7 * e + pc[1]);
          pn[-1] = (T)((T)3 * e + pn[-1]);
          pn[0] = (T)((T)5 * e + pn[0]);
          pn[1] = (T)(e + pn[1]);
        }
      }
      std::swap(cur, next);
    }
  }
}

template<int NC, typename T>
void index_with(const Kovo<T> &img, const palette_view<T> &pal, Kovo<T> &res, float dithering, bool map_palette) {
  if (!(dithering > 0)) return quantize<NC>(img, pal, res, map_palette);
  T vmin = 0;
  T vmax = img.max_min(vmin);
  if (vmax <= (T)255 && vmin == vmax && vmin >= (T)0) vmin = (T)0, vmax = (T)255;
  const float f = std::max(std::min(dithering, 1.0f), 0.0f);
  quantize_dithered<NC>(img, pal, res, map_palette, (T)(f * 0.0625f), vmin, vmax);
}

} // namespace

template<typename T>
Kovo<T> Kovo<T>::index(const Kovo<T> &colormap, float dithering, bool map_palette) const {
  if (colormap.spectrum != spectrum)
    kovo::throw_image<KovoArgumentException>(
      *this, "index(): Instance and specified colormap (%u,%u,%u,%u,%p) have incompatible dimensions.",
      colormap.width, colormap.height, colormap.depth, colormap.spectrum, (const void *)colormap.data);
  if (is_empty() || colormap.is_empty()) return Kovo<T>();
  Kovo<T> res(width, height, depth, map_palette ? spectrum : 1);
  const palette_view<T> pal = { colormap.data, (std::size_t)colormap.width * colormap.height * colormap.depth,
                                spectrum };
  switch (spectrum) {
  case 1: index_with<1>(*this, pal, res, dithering, map_palette); break;
  case 2: index_with<2>(*this, pal, res, dithering, map_palette); break;
  case 3: index_with<3>(*this, pal, res, dithering, map_palette); break;
  default: index_with<0>(*this, pal, res, dithering, map_palette); break;
  }
  return res;
}

#define KOVO_STATS_INSTANTIATE_INDEX(T) template Kovo<T> Kovo<T>::index(const Kovo<T> &, float, bool) const;
KOVO_STATS_FOR_FLOATS(KOVO_STATS_INSTANTIATE_INDEX)
#undef KOVO_STATS_INSTANTIATE_INDEX

} // namespace kovo_library
