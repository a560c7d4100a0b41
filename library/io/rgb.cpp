// RGB and RGBA files: the first slice as interleaved bytes, three (red,
// green, blue) or four (and alpha) per pixel, row by row; no header.
#include "library/io/io_internal.h"
#include "library/io/other_formats.h"

namespace kovo_library {
namespace kovo {

  using namespace io_detail;

  namespace {

    // Writes the first slice with 'per_pixel' bytes (3 or 4) per pixel.
    template<typename T>
    void save_interleaved(const Kovo<T> &img, const char *filename, unsigned int per_pixel, const char *method) {
      if (!filename) throw_image<KovoArgumentException>(img, "%s(): Specified filename is (null).", method);
      if (img.is_empty()) { fempty(filename); return; }
      // A different channel count only warns. Writing goes on, and the loop below fills in missing
      // channels or ignores surplus ones.
      if (img.spectrum != per_pixel)
        warn_image(img, "%s(): image instance has not exactly %u channels, for file '%s'.", method, per_pixel,
                   filename);
      output_file out(filename, "wb");
      // The cast makes the products 64-bit before they can overflow. plane is the distance between
      // channels and spans all slices, while wh covers the one slice written: for 4 x 3 x 2, wh is
      // 12 and green starts at 24.
      const std::uint64_t wh = (std::uint64_t)img.width * img.height, plane = wh * img.depth;
      const unsigned int s = img.spectrum;
      // A channel the image lacks gets a null pointer, so each read in the loop must first test s.
      const T *const c0 = img.data, *const c1 = s > 1 ? c0 + plane : nullptr, *const c2 = s > 2 ? c0 + 2 * plane : nullptr,
              *const c3 = s > 3 ? c0 + 3 * plane : nullptr;
      std::vector<unsigned char> buffer((std::size_t)(wh * per_pixel));
      unsigned char *q = buffer.data();
      for (std::uint64_t i = 0; i < wh; ++i, q += per_pixel) {
        const unsigned char v0 = to_byte(c0[i]);
        q[0] = v0;
        // One channel is repeated as grey, and with two channels blue is 0. A single value of 7
        // gives 7 7 7 in RGB and 7 7 7 255 in RGBA, as missing alpha is written opaque.
        q[1] = s == 1 ? v0 : to_byte(c1[i]);
        q[2] = s == 1 ? v0 : s == 2 ? 0 : to_byte(c2[i]);
        if (per_pixel == 4) q[3] = s > 3 ? to_byte(c3[i]) : 255;
      }
      kovo::fwrite(buffer.data(), buffer.size(), out.stream());
      finish_output(out, img, method, filename);
    }

  } // namespace

  template<typename T> const Kovo<T> &save_rgb(const Kovo<T> &img, const char *filename) {
    save_interleaved(img, filename, 3, "save_rgb");
    return img;
  }

  template<typename T> const Kovo<T> &save_rgba(const Kovo<T> &img, const char *filename) {
    save_interleaved(img, filename, 4, "save_rgba");
    return img;
  }

#define KOVO_IO_RGB(T) \
  template const Kovo<T> &save_rgb(const Kovo<T> &, const char *); \
  template const Kovo<T> &save_rgba(const Kovo<T> &, const char *);
  KOVO_IO_INSTANTIATE(KOVO_IO_RGB)
#undef KOVO_IO_RGB

} // namespace kovo
} // namespace kovo_library
