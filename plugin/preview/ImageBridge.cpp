// Float images to QImages, one pass over each output row.
#include "plugin/preview/ImageBridge.h"

#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

using kovo_library::Kovo;

namespace {

// Clamped to 0..255 and truncated; NaN fails both comparisons and gives 0.
inline std::uint32_t toByte(float v) {
  return v > 0.0f ? (v < 255.0f ? static_cast<std::uint32_t>(v) : 255u) : 0u;
}

#ifdef __SSE2__
// toByte of four values at once, as 32-bit lanes: the truncation of a value
// inside (0, 255) as a signed integer is the same as toByte's, the
// comparisons give 255 above and 0 below (and for NaN).
inline __m128i imageBridgeBytes4(const float *p) {
  const __m128 v = _mm_loadu_ps(p);
  const __m128i above = _mm_castps_si128(_mm_cmpgt_ps(v, _mm_setzero_ps()));
  const __m128i below = _mm_castps_si128(_mm_cmplt_ps(v, _mm_set1_ps(255.0f)));
  const __m128i inside = _mm_and_si128(below, _mm_cvttps_epi32(v));
  return _mm_and_si128(above, _mm_or_si128(inside, _mm_andnot_si128(below, _mm_set1_epi32(255))));
}
#endif

// One output row from the planes (null beyond the image's channels); x from
// `first` on, the part before it written already.
void imageBridgeRowTail(uchar *line, unsigned int channels, const float *c0, const float *c1, const float *c2,
                        const float *c3, int first, int width) {
  if (channels == 1) {
    for (int x = first; x < width; ++x) line[x] = static_cast<uchar>(toByte(c0[x]));
  } else if (channels == 3) {
    for (int x = first; x < width; ++x) {
      uchar *p = line + 3 * x;
      p[0] = static_cast<uchar>(toByte(c0[x]));
      p[1] = static_cast<uchar>(toByte(c1[x]));
      p[2] = static_cast<uchar>(toByte(c2[x]));
    }
  } else if (channels == 2) {
    QRgb *pixels = reinterpret_cast<QRgb *>(line);
    for (int x = first; x < width; ++x) {
      const std::uint32_t g = toByte(c0[x]);
      pixels[x] = (toByte(c1[x]) << 24) | (g << 16) | (g << 8) | g;
    }
  } else {
    QRgb *pixels = reinterpret_cast<QRgb *>(line);
    for (int x = first; x < width; ++x)
      pixels[x] = (toByte(c3[x]) << 24) | (toByte(c0[x]) << 16) | (toByte(c1[x]) << 8) | toByte(c2[x]);
  }
}

// One output row, four pixels at a time where the processor allows it.
void imageBridgeRow(uchar *line, unsigned int channels, const float *c0, const float *c1, const float *c2,
                    const float *c3, int width) {
  int x = 0;
#ifdef __SSE2__
  if (channels == 1) {
    for (; x + 4 <= width; x += 4) {
      const __m128i v = imageBridgeBytes4(c0 + x);
      const __m128i packed = _mm_packus_epi16(_mm_packs_epi32(v, v), _mm_setzero_si128());
      const int four = _mm_cvtsi128_si32(packed);
      std::memcpy(line + x, &four, 4);
    }
  } else if (channels == 3) {
    alignas(16) std::uint32_t r[4], g[4], b[4];
    for (; x + 4 <= width; x += 4) {
      _mm_store_si128(reinterpret_cast<__m128i *>(r), imageBridgeBytes4(c0 + x));
      _mm_store_si128(reinterpret_cast<__m128i *>(g), imageBridgeBytes4(c1 + x));
      _mm_store_si128(reinterpret_cast<__m128i *>(b), imageBridgeBytes4(c2 + x));
      uchar *p = line + 3 * x;
      for (int k = 0; k < 4; ++k, p += 3) {
        p[0] = static_cast<uchar>(r[k]);
        p[1] = static_cast<uchar>(g[k]);
        p[2] = static_cast<uchar>(b[k]);
      }
    }
  } else {
    const bool gray = channels == 2;
    const float *red = c0, *green = gray ? c0 : c1, *blue = gray ? c0 : c2, *alpha = gray ? c1 : c3;
    for (; x + 4 <= width; x += 4) {
      const __m128i r = imageBridgeBytes4(red + x), a = imageBridgeBytes4(alpha + x);
      const __m128i g = gray ? r : imageBridgeBytes4(green + x), b = gray ? r : imageBridgeBytes4(blue + x);
      const __m128i argb = _mm_or_si128(_mm_or_si128(_mm_slli_epi32(a, 24), _mm_slli_epi32(r, 16)),
                                        _mm_or_si128(_mm_slli_epi32(g, 8), b));
      _mm_storeu_si128(reinterpret_cast<__m128i *>(line + 4 * x), argb);
    }
  }
#endif
  imageBridgeRowTail(line, channels, c0, c1, c2, c3, x, width);
}

} // namespace

void ImageBridge::toQImage(const Kovo<float> &image, QImage &out) {
  const int width = static_cast<int>(image.width), height = static_cast<int>(image.height);
  const unsigned int channels = image.spectrum;
  if (image.is_empty() || !channels) {
    out = QImage();
    return;
  }
  const QImage::Format format = channels == 1   ? QImage::Format_Grayscale8
                                : channels == 3 ? QImage::Format_RGB888
                                                : QImage::Format_ARGB32;
  // A picture of the same size and format is written over (every pixel of
  // it is), which spares a new buffer for each repaint of a new preview.
  if (out.isNull() || out.width() != width || out.height() != height || out.format() != format)
    out = QImage(width, height, format);
  if (out.isNull()) return; // too large to allocate
  // Planes of the first depth slice.
  const std::size_t plane = static_cast<std::size_t>(image.width) * image.height * image.depth;
  const float *c0 = image.data;
  const float *c1 = channels > 1 ? c0 + plane : nullptr;
  const float *c2 = channels > 2 ? c1 + plane : nullptr;
  const float *c3 = channels > 3 ? c2 + plane : nullptr;
  for (int y = 0; y < height; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * image.width;
    imageBridgeRow(out.scanLine(y), channels, c0 + row, c1 ? c1 + row : nullptr, c2 ? c2 + row : nullptr,
                   c3 ? c3 + row : nullptr, width);
  }
}
