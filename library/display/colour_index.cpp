// Colour indices for colour-mapped screens: the process-wide table of 256
// colours, and the nearest colormap entry of every pixel, optionally with
// Floyd-Steinberg error diffusion.
#include "library/core/image_impl.h"
#include "library/display/display.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace kovo_library {
namespace {

// Built once, under the colour_table lock; never destroyed.
const Kovo<unsigned char> &lut256() {
  // The language runs the initialiser of a local static once, even if several threads arrive
  // together; the others wait until the pointer is set.
  static const Kovo<unsigned char> *const table = [] {
    kovo::mutex_guard lock(kovo::kovo_lock::colour_table);
    Kovo<unsigned char> *const t = new Kovo<unsigned char>(1, 256, 1, 3);
    for (unsigned int r = 0; r < 8; ++r)
      for (unsigned int g = 0; g < 8; ++g)
        for (unsigned int b = 0; b < 4; ++b) {
          // Eight reds, eight greens and four blues fill the 256 entries without gaps, blue
          // changing fastest. Each level is the middle of its step: r = 1, g = 2, b = 3 gives
          // entry 43 with the colour (48, 80, 224).
          const unsigned int i = 32 * r + 4 * g + b;
          (*t)(0, i, 0, 0) = (unsigned char)(16 + 32 * r);
          (*t)(0, i, 0, 1) = (unsigned char)(16 + 32 * g);
          (*t)(0, i, 0, 2) = (unsigned char)(32 + 64 * b);
        }
    return t;
  }();
  return *table;
}

// The colormap's entries as float planes, and the nearest entry of a colour.
struct palette {
  // Every position of the colormap is an entry, whatever its shape: a 16 x 16 map has 256 of them,
  // numbered along the rows.
  std::size_t count;
  unsigned int channels;
  std::vector<float> values; // channel c of entry p at c * count + p

  explicit palette(const Kovo<unsigned char> &colormap)
    : count((std::size_t)colormap.width * colormap.height * colormap.depth), channels(colormap.spectrum),
      values(colormap.begin(), colormap.end()) {}

  // Smallest squared distance, the lower position on ties. A later entry
  // wins unless its distance is not smaller, so a not-a-number colour ends
  // on the last entry.
  std::size_t nearest(const float *colour) const {
    std::size_t best = 0;
    float best_distance = std::numeric_limits<float>::max();
    const float *const v = values.data();
    // The cases for one to three channels write the inner loop out by hand; they give the same
    // result as the general case below.
    switch (channels) {
    case 1:
      for (std::size_t p = 0; p < count; ++p) {
        const float d0 = v[p] - colour[0], d = d0 * d0;
        // For entries 10 and 20 and the colour 15 both distances are 25, so the second is refused
        // and position 0 stays. An infinite distance is refused too. Writing d < best_distance
        // instead would change the result for not-a-number colours.
        if (!(d >= best_distance)) best_distance = d, best = p;
      }
      break;
    case 2:
      for (std::size_t p = 0; p < count; ++p) {
        const float d0 = v[p] - colour[0], d1 = v[count + p] - colour[1], d = d0 * d0 + d1 * d1;
        if (!(d >= best_distance)) best_distance = d, best = p;
      }
      break;
    case 3:
      for (std::size_t p = 0; p < count; ++p) {
        const float d0 = v[p] - colour[0], d1 = v[count + p] - colour[1], d2 = v[2 * count + p] - colour[2],
                    d = d0 * d0 + d1 * d1 + d2 * d2;
        if (!(d >= best_distance)) best_distance = d, best = p;
      }
      break;
    default:
      for (std::size_t p = 0; p < count; ++p) {
        float d = 0;
        for (unsigned int c = 0; c < channels; ++c) {
          const float dc = v[c * count + p] - colour[c];
          d += dc * dc;
        }
        if (!(d >= best_distance)) best_distance = d, best = p;
      }
    }
    return best;
  }
};

// Writes the choice for the pixel at 'offset' of the result.
inline void write_choice(Kovo<unsigned int> &res, std::size_t offset, std::size_t plane, const palette &pal,
                         std::size_t entry, bool map_indexes) {
  // Without map_indexes the result has a single channel that takes the entry's position. Otherwise
  // it has one channel per colormap channel, 'plane' elements apart, and takes the entry's colour.
  if (!map_indexes) res[offset] = (unsigned int)entry;
  else
    for (unsigned int c = 0; c < pal.channels; ++c)
      res[offset + c * plane] = (unsigned int)pal.values[c * pal.count + entry];
}

template<typename T>
void index_dithered(const Kovo<T> &img, const palette &pal, float dithering, bool map_indexes,
                    Kovo<unsigned int> &res) {
  const unsigned int w = img.width, h = img.height, s = img.spectrum;
  const std::size_t plane = (std::size_t)w * h, volume = plane * img.depth, stride = (std::size_t)w + 2;
  T min_value;
  const T max_value = img.max_min(min_value);
  float m = (float)min_value, M = (float)max_value;
  // In a constant image the clamp below would cancel every diffused error, so no dithering could
  // appear. If the value lies within 0 to 255 the range is widened to that interval.
  if (m == M && m >= 0 && M <= 255) m = 0, M = 255;
  // The weights 7, 3, 5 and 1 used below add up to 16, so at a strength of 1 the whole error is
  // passed on. Larger strengths are cut to 1.
  const float k = std::min(std::max(dithering, 0.f), 1.f) / 16;

  // Two rows with one extra column on each side, per channel.
  std::vector<float> buffer_a(stride * s), buffer_b(stride * s), colour(s);
  float *cur = buffer_a.data(), *next = buffer_b.data();
  // Fills columns 1 to w and leaves the two border columns alone. It overwrites what the buffer
  // held, including errors left from its previous use.
  auto load_row = [&](float *buffer, unsigned int y, unsigned int z) {
    for (unsigned int c = 0; c < s; ++c) {
      const T *const src = img.data + c * volume + z * plane + (std::size_t)y * w;
      float *const dst = buffer + c * stride + 1;
      for (unsigned int x = 0; x < w; ++x) dst[x] = (float)src[x];
    }
  };
  for (unsigned int z = 0; z < img.depth; ++z) {
    // Every slice starts from its own first rows, with zero borders.
    std::fill(buffer_a.begin(), buffer_a.end(), 0.f);
    std::fill(buffer_b.begin(), buffer_b.end(), 0.f);
    cur = buffer_a.data();
    next = buffer_b.data();
    load_row(cur, 0, z);
    for (unsigned int y = 0; y < h; ++y) {
      // The next row must be loaded before the current one is processed, since errors are added on
      // top of its pixels. Below the last row nothing is loaded, and the errors written there are
      // never read.
      if (y + 1 < h) load_row(next, y + 1, z);
      for (unsigned int x = 0; x < w; ++x) {
        for (unsigned int c = 0; c < s; ++c) {
          // The pixel with its received errors is limited to the image's range before the search,
          // so that errors cannot pile up without bound where the palette lacks a close colour.
          float &v = cur[c * stride + x + 1];
          if (v < m) v = m;
          if (v > M) v = M;
          colour[c] = v;
        }
        const std::size_t entry = pal.nearest(colour.data());
        for (unsigned int c = 0; c < s; ++c) {
          // With a value of 100, a chosen entry of 64 and full strength, e is 36 / 16 = 2.25. The
          // right neighbour gets 15.75, and the three below get 6.75, 11.25 and 2.25, together 36.
          const float e = (colour[c] - pal.values[c * pal.count + entry]) * k;
          float *const cr = cur + c * stride, *const nr = next + c * stride;
          // Pixel x sits in column x + 1, so x + 2 is its right neighbour and nr[x] the one below
          // left. The border columns absorb the writes at both row ends, which needs no test here.
          cr[x + 2] += 7 * e;
          nr[x] += 3 * e;
          nr[x + 1] += 5 * e;
          nr[x + 2] += e;
        }
        write_choice(res, z * plane + (std::size_t)y * w + x, volume, pal, entry, map_indexes);
      }
      // The row that has collected the errors becomes the current one; the finished buffer is
      // reused for the row after it.
      std::swap(cur, next);
    }
  }
}

} // namespace

template<typename T> const Kovo<unsigned char> &Kovo<T>::default_LUT256() { return lut256(); }

template<typename T>
template<typename t, typename std::enable_if<!std::is_same<t, T>::value, int>::type>
Kovo<unsigned int> Kovo<T>::index(const Kovo<t> &colormap, float dithering, bool map_indexes) const {
  // Tested before the empty case, so a channel mismatch throws even if one of the two images is
  // empty.
  if (colormap.spectrum != spectrum)
    kovo::throw_image<KovoArgumentException>(
      *this, "index(): Instance and specified colormap (%u,%u,%u,%u,%p) have incompatible dimensions.",
      colormap.width, colormap.height, colormap.depth, colormap.spectrum, (const void *)colormap.data);
  if (is_empty() || colormap.is_empty()) return Kovo<unsigned int>();
  const palette pal(colormap);
  Kovo<unsigned int> res(width, height, depth, map_indexes ? spectrum : 1);
  // A strength of zero, below zero or not-a-number takes the plain path, where each pixel is
  // matched on its own.
  if (dithering > 0) {
    index_dithered(*this, pal, dithering, map_indexes, res);
    return res;
  }
  const std::size_t volume = (std::size_t)width * height * depth;
  std::vector<float> colour(spectrum);
  for (std::size_t off = 0; off < volume; ++off) {
    for (unsigned int c = 0; c < spectrum; ++c) colour[c] = (float)data[off + c * volume];
    write_choice(res, off, volume, pal, pal.nearest(colour.data()), map_indexes);
  }
  return res;
}

#define KOVO_INSTANTIATE_LUT(T) template const Kovo<unsigned char> &Kovo<T>::default_LUT256();
KOVO_FOR_EACH_PIXEL_TYPE(KOVO_INSTANTIATE_LUT)
#undef KOVO_INSTANTIATE_LUT
// Unsigned char images index through their single-precision copy.
#define KOVO_INSTANTIATE_INDEX(T) \
  template Kovo<unsigned int> Kovo<T>::index<unsigned char, 0>(const Kovo<unsigned char> &, float, bool) const;
KOVO_INSTANTIATE_INDEX(bool)
KOVO_INSTANTIATE_INDEX(char)
KOVO_INSTANTIATE_INDEX(unsigned short)
KOVO_INSTANTIATE_INDEX(short)
KOVO_INSTANTIATE_INDEX(unsigned int)
KOVO_INSTANTIATE_INDEX(int)
KOVO_INSTANTIATE_INDEX(kovo_library::kovo_uint64)
KOVO_INSTANTIATE_INDEX(kovo_library::kovo_int64)
KOVO_INSTANTIATE_INDEX(float)
KOVO_INSTANTIATE_INDEX(double)
#undef KOVO_INSTANTIATE_INDEX

} // namespace kovo_library
