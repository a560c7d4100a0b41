// The two pixel loops of rendering: image values to 8-bit fields (the low
// 8 bits of the truncated, optionally normalised value; not-a-number,
// infinities and values beyond 32 bits give 0), and 8-bit fields to the
// screen's pixel format (depth 8, 16, 24 or 32, either byte order).
#include "library/display/display.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kovo_library {
namespace kovo_display_detail {
namespace {

// Truncation toward zero to a signed 32-bit integer; a value that has no
// such integer gives INT_MIN.
inline int trunc32(float v) {
#if defined(__SSE2__)
  return _mm_cvttss_si32(_mm_set_ss(v));
#else
  return v >= -2147483648.f && v < 2147483648.f ? (int)v : INT_MIN;
#endif
}
inline int trunc32(double v) {
#if defined(__SSE2__)
  return _mm_cvttsd_si32(_mm_set_sd(v));
#else
  return v > -2147483649.0 && v < 2147483648.0 ? (int)v : INT_MIN;
#endif
}
template<typename T> inline int trunc32_integer(T v) {
  if (std::is_signed<T>::value) return (long long)v >= INT_MIN && (long long)v <= INT_MAX ? (int)v : INT_MIN;
  return (unsigned long long)v <= (unsigned long long)INT_MAX ? (int)v : INT_MIN;
}

#if defined(__SSE2__)
// 16 floats at a time; returns how many were done.
std::size_t quantize_float_block(const float *src, std::size_t n, const value_map &map, unsigned char *q) {
  const __m128 vmin = _mm_set1_ps(map.min), vscale = _mm_set1_ps(map.scale);
  const __m128i low8 = _mm_set1_epi32(0xFF);
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    __m128i v[4];
    for (int k = 0; k < 4; ++k) {
      __m128 x = _mm_loadu_ps(src + i + 4 * k);
      if (map.is_normalized) x = _mm_mul_ps(_mm_sub_ps(x, vmin), vscale);
      v[k] = _mm_and_si128(_mm_cvttps_epi32(x), low8);
    }
    const __m128i lo = _mm_packs_epi32(v[0], v[1]), hi = _mm_packs_epi32(v[2], v[3]);
    _mm_storeu_si128((__m128i *)(q + i), _mm_packus_epi16(lo, hi));
  }
  return i;
}
#endif

} // namespace

template<typename T> void quantize(const T *src, std::size_t n, const value_map &map, unsigned char *q) {
  std::size_t i = 0;
  if constexpr (std::is_same<T, float>::value) {
#if defined(__SSE2__)
    i = quantize_float_block(src, n, map, q);
#endif
    for (; i < n; ++i)
      q[i] = (unsigned char)trunc32(map.is_normalized ? (src[i] - map.min) * map.scale : src[i]);
  } else if constexpr (std::is_same<T, double>::value) {
    const double vmin = map.min, vscale = map.scale;
    for (; i < n; ++i) q[i] = (unsigned char)trunc32(map.is_normalized ? (src[i] - vmin) * vscale : src[i]);
  } else if (map.is_normalized) {
    for (; i < n; ++i) q[i] = (unsigned char)trunc32(((float)src[i] - map.min) * map.scale);
  } else if constexpr (std::is_same<T, unsigned char>::value) {
    std::memcpy(q, src, n);
  } else {
    for (; i < n; ++i) q[i] = (unsigned char)trunc32_integer(src[i]);
  }
}

#define KOVO_INSTANTIATE_QUANTIZE(T) \
  template void quantize(const T *, std::size_t, const value_map &, unsigned char *);
KOVO_FOR_EACH_PIXEL_TYPE(KOVO_INSTANTIATE_QUANTIZE)
#undef KOVO_INSTANTIATE_QUANTIZE

void pack_pixels(const unsigned char *r, const unsigned char *g, const unsigned char *b, std::size_t n,
                 unsigned int channels, unsigned int depth, bool byte_order_msb, void *dst) {
  if (depth == 8) {
    unsigned char *const out = (unsigned char *)dst;
    if (channels == 1) std::memcpy(out, r, n);
    else if (channels == 2)
      for (std::size_t i = 0; i < n; ++i) out[i] = (unsigned char)((r[i] & 0xF0) | (g[i] >> 4));
    else
      for (std::size_t i = 0; i < n; ++i)
        out[i] = (unsigned char)((r[i] & 0xE0) | ((g[i] >> 3) & 0x1C) | (b[i] >> 6));
  } else if (depth == 16) {
    unsigned char *const out = (unsigned char *)dst;
    for (std::size_t i = 0; i < n; ++i) {
      const unsigned int v = ((unsigned int)(r[i] >> 3) << 11) | ((unsigned int)(g[i] >> 2) << 5) | (b[i] >> 3);
      out[2 * i] = (unsigned char)(byte_order_msb ? v >> 8 : v);
      out[2 * i + 1] = (unsigned char)(byte_order_msb ? v : v >> 8);
    }
  } else {
    // As a 32-bit word the pixel is 0RGB; stored least significant byte
    // first it reads B, G, R, 0, most significant first 0, R, G, B.
    unsigned char *const out = (unsigned char *)dst;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    // Whole words on a little-endian host: 0RGB reads B, G, R, 0; BGR0 reads 0, R, G, B.
    if (!((std::uintptr_t)dst % alignof(std::uint32_t))) {
      std::uint32_t *const words = (std::uint32_t *)dst;
      std::size_t i = 0;
#if defined(__SSE2__)
      // 16 pixels at a time: the bytes interleaved as B, G, R, 0 or 0, R, G, B.
      const __m128i zero = _mm_setzero_si128();
      for (; i + 16 <= n; i += 16) {
        const __m128i R = _mm_loadu_si128((const __m128i *)(r + i)), G = _mm_loadu_si128((const __m128i *)(g + i)),
                      B = _mm_loadu_si128((const __m128i *)(b + i));
        const __m128i lo_a = byte_order_msb ? _mm_unpacklo_epi8(zero, R) : _mm_unpacklo_epi8(B, G),
                      hi_a = byte_order_msb ? _mm_unpackhi_epi8(zero, R) : _mm_unpackhi_epi8(B, G),
                      lo_b = byte_order_msb ? _mm_unpacklo_epi8(G, B) : _mm_unpacklo_epi8(R, zero),
                      hi_b = byte_order_msb ? _mm_unpackhi_epi8(G, B) : _mm_unpackhi_epi8(R, zero);
        _mm_storeu_si128((__m128i *)(words + i), _mm_unpacklo_epi16(lo_a, lo_b));
        _mm_storeu_si128((__m128i *)(words + i + 4), _mm_unpackhi_epi16(lo_a, lo_b));
        _mm_storeu_si128((__m128i *)(words + i + 8), _mm_unpacklo_epi16(hi_a, hi_b));
        _mm_storeu_si128((__m128i *)(words + i + 12), _mm_unpackhi_epi16(hi_a, hi_b));
      }
#endif
      if (byte_order_msb)
        for (; i < n; ++i)
          words[i] = (std::uint32_t)b[i] << 24 | (std::uint32_t)g[i] << 16 | (std::uint32_t)r[i] << 8;
      else
        for (; i < n; ++i)
          words[i] = (std::uint32_t)r[i] << 16 | (std::uint32_t)g[i] << 8 | b[i];
      return;
    }
#endif
    if (byte_order_msb)
      for (std::size_t i = 0; i < n; ++i) {
        out[4 * i] = 0;
        out[4 * i + 1] = r[i];
        out[4 * i + 2] = g[i];
        out[4 * i + 3] = b[i];
      }
    else
      for (std::size_t i = 0; i < n; ++i) {
        out[4 * i] = b[i];
        out[4 * i + 1] = g[i];
        out[4 * i + 2] = r[i];
        out[4 * i + 3] = 0;
      }
  }
}

namespace {

#if defined(__SSE2__)
// Colour float rows straight into 32-bit pixels, four at a time; returns
// how many pixels were done.
std::size_t pack_float_rgb32(const float *r, const float *g, const float *b, std::size_t n, const value_map &map,
                             bool byte_order_msb, unsigned int *dst) {
  const __m128 vmin = _mm_set1_ps(map.is_normalized ? map.min : 0.f),
               vscale = _mm_set1_ps(map.is_normalized ? map.scale : 1.f);
  const __m128i low8 = _mm_set1_epi32(0xFF);
  auto field = [&](const float *src) {
    return _mm_and_si128(_mm_cvttps_epi32(_mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(src), vmin), vscale)), low8);
  };
  auto field0 = [&](const float *src) { return _mm_and_si128(_mm_cvttps_epi32(_mm_loadu_ps(src)), low8); };
  std::size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    const __m128i R = map.is_normalized ? field(r + i) : field0(r + i),
                  G = map.is_normalized ? field(g + i) : field0(g + i),
                  B = map.is_normalized ? field(b + i) : field0(b + i);
    // Little-endian words: 0RGB reads B, G, R, 0; BGR0 reads 0, R, G, B.
    const __m128i v = byte_order_msb
                        ? _mm_or_si128(_mm_or_si128(_mm_slli_epi32(B, 24), _mm_slli_epi32(G, 16)), _mm_slli_epi32(R, 8))
                        : _mm_or_si128(_mm_or_si128(_mm_slli_epi32(R, 16), _mm_slli_epi32(G, 8)), B);
    _mm_storeu_si128((__m128i *)(dst + i), v);
  }
  return i;
}
#endif

// Smallest and largest value as Kovo<T>::min_max finds them (a value
// replaces the minimum only when smaller, the maximum only when larger).
template<typename T> void value_range(const Kovo<T> &img, float &min_value, float &max_value) {
  if constexpr (std::is_same<T, float>::value) {
    if (img.is_empty()) img.min_max(max_value); // throws its error
    const float *const p = img.data;
    const std::size_t n = img.size();
    float mn = p[0], mx = p[0];
    std::size_t i = 1;
#if defined(__SSE2__)
    // Each lane keeps the running extremes of its values; the lanes start
    // from the first value, so a first not-a-number stays in every lane.
    __m128 vmn = _mm_set1_ps(p[0]), vmx = vmn;
    for (; i + 4 <= n; i += 4) {
      const __m128 v = _mm_loadu_ps(p + i);
      vmn = _mm_min_ps(v, vmn); // v < min ? v : min
      vmx = _mm_max_ps(v, vmx); // v > max ? v : max
    }
    float lanes_min[4], lanes_max[4];
    _mm_storeu_ps(lanes_min, vmn);
    _mm_storeu_ps(lanes_max, vmx);
    for (int k = 0; k < 4; ++k) {
      if (lanes_min[k] < mn) mn = lanes_min[k];
      if (lanes_max[k] > mx) mx = lanes_max[k];
    }
#endif
    for (; i < n; ++i) {
      if (p[i] < mn) mn = p[i];
      if (p[i] > mx) mx = p[i];
    }
    min_value = mn;
    max_value = mx;
  } else {
    T mx;
    min_value = (float)img.min_max(mx);
    max_value = (float)mx;
  }
}

} // namespace

template<typename T> void image_range(const Kovo<T> &img, float &min_value, float &max_value) {
  value_range(img, min_value, max_value);
}

template<typename T>
void pack_image(const Kovo<T> &img, const value_map &map, unsigned int depth, bool blue_first, bool byte_order_msb,
                void *dst) {
  const std::size_t w = img.width, plane = w * img.height, bytes = pixel_bytes(depth);
  const unsigned int channels = img.spectrum < 3 ? img.spectrum : 3;
  // Channel of each field R, G, B; -1 for none.
  int source[3] = { 0, 0, 0 };
  if (channels == 2) source[1] = 1, source[2] = -1;
  else if (channels == 3) {
    source[0] = blue_first ? 2 : 0;
    source[1] = 1;
    source[2] = blue_first ? 0 : 2;
  }
  std::vector<unsigned char> fields(3 * w, 0);
  unsigned char *const q[3] = { fields.data(), fields.data() + w, fields.data() + 2 * w };
  const unsigned char *const row[3] = { q[0], channels == 1 ? q[0] : q[1], channels == 1 ? q[0] : q[2] };
  for (unsigned int y = 0; y < img.height; ++y) {
    std::size_t done = 0;
#if defined(__SSE2__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    if constexpr (std::is_same<T, float>::value)
      if (channels == 3 && bytes == 4) {
        const float *const base = img.data + y * w;
        done = pack_float_rgb32(base + source[0] * plane, base + source[1] * plane, base + source[2] * plane, w, map,
                                byte_order_msb, (unsigned int *)dst + y * w);
        if (done == w) continue;
      }
#endif
    // The rest of the row (all of it outside the fast case).
    if (done) {
      for (unsigned int k = 0; k < 3; ++k) quantize(img.data + source[k] * plane + y * w + done, w - done, map, q[k]);
      pack_pixels(q[0], q[1], q[2], w - done, channels, depth, byte_order_msb,
                  (unsigned char *)dst + (y * w + done) * bytes);
      continue;
    }
    for (unsigned int k = 0; k < (channels == 1 ? 1U : 3U); ++k)
      if (source[k] >= 0) quantize(img.data + (std::size_t)source[k] * plane + y * w, w, map, q[k]);
    pack_pixels(row[0], row[1], row[2], w, channels, depth, byte_order_msb, (unsigned char *)dst + y * w * bytes);
  }
}

#define KOVO_INSTANTIATE_PACK(T) \
  template void pack_image(const Kovo<T> &, const value_map &, unsigned int, bool, bool, void *); \
  template void image_range(const Kovo<T> &, float &, float &);
KOVO_FOR_EACH_PIXEL_TYPE(KOVO_INSTANTIATE_PACK)
#undef KOVO_INSTANTIATE_PACK

} // namespace kovo_display_detail
} // namespace kovo_library
