// The colour conversions of the YUV files: 8-bit RGB to YCbCr and back with
// the BT.601 coefficients in integer form (Y from 16 to 235, Cb and Cr from
// 16 to 240 around 128), in place, pixel by pixel over the three planes.
#include "library/io/io_internal.h"
#include "library/io/other_formats.h"

namespace kovo_library {
namespace kovo {

  using namespace io_detail;

  namespace {
    inline unsigned char clamp_byte(int v) { return (unsigned char)(v < 0 ? 0 : v > 255 ? 255 : v); }
  } // namespace

  Kovo<unsigned char> &RGBtoYCbCr(Kovo<unsigned char> &img) {
    if (img.spectrum != 3) throw_image<KovoInstanceException>(img, "RGBtoYCbCr(): Instance is not a RGB image.");
    const std::size_t n = (std::size_t)img.width * img.height * img.depth;
    unsigned char *const p0 = img.data, *const p1 = p0 + n, *const p2 = p1 + n;
    for (std::size_t i = 0; i < n; ++i) {
      const int R = p0[i], G = p1[i], B = p2[i];
      const int Y = ((66 * R + 129 * G + 25 * B + 128) >> 8) + 16;
      const int Cb = ((-38 * R - 74 * G + 112 * B + 128) >> 8) + 128;
      const int Cr = ((112 * R - 94 * G - 18 * B + 128) >> 8) + 128;
      p0[i] = clamp_byte(Y);
      p1[i] = clamp_byte(Cb);
      p2[i] = clamp_byte(Cr);
    }
    return img;
  }

  Kovo<unsigned char> &YCbCrtoRGB(Kovo<unsigned char> &img) {
    if (img.spectrum != 3) throw_image<KovoInstanceException>(img, "YCbCrtoRGB(): Instance is not a YCbCr image.");
    const std::size_t n = (std::size_t)img.width * img.height * img.depth;
    unsigned char *const p0 = img.data, *const p1 = p0 + n, *const p2 = p1 + n;
    for (std::size_t i = 0; i < n; ++i) {
      const int C = 298 * p0[i] - 4768, D = p1[i] - 128, E = p2[i] - 128;
      const int R = (C + 409 * E + 128) >> 8;
      const int G = (C - 100 * D - 208 * E + 128) >> 8;
      const int B = (C + 516 * D + 128) >> 8;
      p0[i] = clamp_byte(R);
      p1[i] = clamp_byte(G);
      p2[i] = clamp_byte(B);
    }
    return img;
  }

} // namespace kovo
} // namespace kovo_library
