// The colour conversions of the YUV files: 8-bit RGB to YCbCr and back with
// the BT.601 coefficients in integer form (Y from 16 to 235, Cb and Cr from
// 16 to 240 around 128), in place, pixel by pixel over the three planes.
#include "library/io/io_internal.h"
#include "library/io/other_formats.h"

// The loops are independent pixel by pixel: let the compiler vectorize them.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC optimize("tree-vectorize", "vect-cost-model=dynamic")
#endif

namespace kovo_library {
namespace kovo {

  using namespace io_detail;

  namespace {

    inline int clamp_byte(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

    void rgb_to_ycbcr(unsigned char *__restrict p0, unsigned char *__restrict p1, unsigned char *__restrict p2,
                      std::size_t n) {
      for (std::size_t i = 0; i < n; ++i) {
        const int R = p0[i], G = p1[i], B = p2[i];
        p0[i] = (unsigned char)clamp_byte(((66 * R + 129 * G + 25 * B + 128) >> 8) + 16);
        p1[i] = (unsigned char)clamp_byte(((-38 * R - 74 * G + 112 * B + 128) >> 8) + 128);
        p2[i] = (unsigned char)clamp_byte(((112 * R - 94 * G - 18 * B + 128) >> 8) + 128);
      }
    }

    void ycbcr_to_rgb(unsigned char *__restrict p0, unsigned char *__restrict p1, unsigned char *__restrict p2,
                      std::size_t n) {
      for (std::size_t i = 0; i < n; ++i) {
        const int C = 298 * p0[i] - 4768, D = p1[i] - 128, E = p2[i] - 128;
        p0[i] = (unsigned char)clamp_byte((C + 409 * E + 128) >> 8);
        p1[i] = (unsigned char)clamp_byte((C - 100 * D - 208 * E + 128) >> 8);
        p2[i] = (unsigned char)clamp_byte((C + 516 * D + 128) >> 8);
      }
    }

  } // namespace

  Kovo<unsigned char> &RGBtoYCbCr(Kovo<unsigned char> &img) {
    if (img.spectrum != 3) throw_image<KovoInstanceException>(img, "RGBtoYCbCr(): Instance is not a RGB image.");
    const std::size_t n = (std::size_t)img.width * img.height * img.depth;
    rgb_to_ycbcr(img.data, img.data + n, img.data + 2 * n, n);
    return img;
  }

  Kovo<unsigned char> &YCbCrtoRGB(Kovo<unsigned char> &img) {
    if (img.spectrum != 3) throw_image<KovoInstanceException>(img, "YCbCrtoRGB(): Instance is not a YCbCr image.");
    const std::size_t n = (std::size_t)img.width * img.height * img.depth;
    ycbcr_to_rgb(img.data, img.data + n, img.data + 2 * n, n);
    return img;
  }

} // namespace kovo
} // namespace kovo_library
