// Channel conversion of result images: grey values of colour pixels are
// (R + (G + B)) x 0.33333334 in single precision; added alpha is 255.
#include "plugin/host/ChannelCalibrator.h"

#include <algorithm>
#include <cstring>

using kovo_library::Kovo;

// Builds the converted image plane by plane in a new buffer, choosing the planes from the present
// and wanted channel counts, and swaps it in at the end. An image that already has the wanted
// count is left as it is.
void ChannelCalibrator::calibrate(Kovo<float> &image, int channels) {
  if (channels < 1 || channels > 4 || image.is_empty()) return;
  const int has = static_cast<int>(image.spectrum);
  if (has == channels) return;
  const std::size_t plane = static_cast<std::size_t>(image.width) * image.height * image.depth;
  const float *source = image.data;
  auto planeOf = [&](int c) { return source + plane * static_cast<std::size_t>(c); };

  Kovo<float> result(image.width, image.height, image.depth, static_cast<unsigned int>(channels));
  auto out = [&](int c) { return result.data + plane * static_cast<std::size_t>(c); };
  auto copyPlane = [&](int to, int from) { std::memcpy(out(to), planeOf(from), plane * sizeof(float)); };
  auto fillPlane = [&](int to, float value) { std::fill(out(to), out(to) + plane, value); };
  auto greyPlane = [&](int to) {
    const float *r = planeOf(0), *g = planeOf(1), *b = planeOf(2);
    float *o = out(to);
    // For example 30, 60 and 90 give about 60. The grouping of the sum affects single-precision
    // rounding.
    for (std::size_t p = 0; p < plane; ++p) o[p] = (r[p] + (g[p] + b[p])) * 0.33333334f;
  };

  // Above four channels no plane is treated as colour or alpha: going from 6 to 3 keeps planes 0,
  // 1 and 2.
  if (has > 4) {
    for (int c = 0; c < channels; ++c) copyPlane(c, c);
  } else if (channels <= 2) {
    // Grey, then alpha when asked.
    if (has >= 3)
      greyPlane(0);
    else
      copyPlane(0, 0);
    if (channels == 2) {
      // Two and four channel images carry alpha in their last plane, at index 1 or 3.
      if (has == 2 || has == 4)
        copyPlane(1, has - 1);
      else
        fillPlane(1, 255.0f);
    }
  } else {
    // Colour, then alpha when asked.
    for (int c = 0; c < 3; ++c) copyPlane(c, has >= 3 ? c : 0);
    if (channels == 4) {
      if (has == 2 || has == 4)
        copyPlane(3, has - 1);
      else
        fillPlane(3, 255.0f);
    }
  }
  // The swap comes last because the lambdas read from the old buffer until here.
  image.swap(result);
}
