// Float images to QImages, one pass over each output row.
#include "plugin/preview/ImageBridge.h"

#include <cstdint>

using kovo_library::Kovo;

namespace {

// Clamped to 0..255 and truncated; NaN fails both comparisons and gives 0.
inline std::uint32_t toByte(float v) {
  return v > 0.0f ? (v < 255.0f ? static_cast<std::uint32_t>(v) : 255u) : 0u;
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
    uchar *line = out.scanLine(y);
    if (channels == 1) {
      for (int x = 0; x < width; ++x) line[x] = static_cast<uchar>(toByte(c0[row + x]));
    } else if (channels == 3) {
      for (int x = 0; x < width; ++x, line += 3) {
        line[0] = static_cast<uchar>(toByte(c0[row + x]));
        line[1] = static_cast<uchar>(toByte(c1[row + x]));
        line[2] = static_cast<uchar>(toByte(c2[row + x]));
      }
    } else if (channels == 2) {
      QRgb *pixels = reinterpret_cast<QRgb *>(line);
      for (int x = 0; x < width; ++x) {
        const std::uint32_t g = toByte(c0[row + x]);
        pixels[x] = (toByte(c1[row + x]) << 24) | (g << 16) | (g << 8) | g;
      }
    } else {
      QRgb *pixels = reinterpret_cast<QRgb *>(line);
      for (int x = 0; x < width; ++x)
        pixels[x] = (toByte(c3[row + x]) << 24) | (toByte(c0[row + x]) << 16) | (toByte(c1[row + x]) << 8) |
                    toByte(c2[row + x]);
    }
  }
}
