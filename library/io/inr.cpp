// Inrimage-4 files: a text header of KEY=value lines between
// "#INRIMAGE-4#{" and "##}" (the writer pads it to 256 bytes), then the
// values with the channels of each pixel interleaved, in the byte order
// that the CPU key names.
#include <strings.h>

#include <memory>

#include "library/io/io_internal.h"
#include "library/io/other_formats.h"

namespace kovo_library {
namespace kovo {

  using namespace io_detail;

  namespace {

    // What the header lines gave. A -1 marks a key not met yet, which load_inr() refuses after the
    // last line; a dimension that is not given stays 1, and a type without a sign word stays
    // signed.
    struct inr_header {
      int dims[4] = {1, 1, 1, 1};
      int kind = -1; // 0 integer, 1 float, 2 packed
      bool is_signed = true;
      int pixsize = -1;
      int big_endian = -1;
    };

    bool starts_ci(const char *word, const char *prefix) { return !strncasecmp(word, prefix, std::strlen(prefix)); }

    // Header errors name the pixel type but no instance.
    template<typename T> [[noreturn]] void header_error(const std::string &text) {
      // The text can quote a word from the file, so it goes through "%s" and is not used as the
      // format itself.
      throw KovoIOException("Kovo<%s>::load_inr(): %s", Kovo<T>::pixel_type(), text.c_str());
    }

    // Reads the header lines after the magic word.
    template<typename T> inr_header read_inr_header(std::FILE *f) {
      inr_header hd;
      char line[64], w1[64], w2[64];
      // A minus sign before a dimension is kept, so that it is refused.
      static const char *const dim_keys[4] = {" XDIM%*[^0-9-]%d", " YDIM%*[^0-9-]%d", " ZDIM%*[^0-9-]%d",
                                              " VDIM%*[^0-9-]%d"};
      // The leading space skips line ends, and with them the writer's padding. The "%*c" takes the
      // one character after the line: after "##}" that is its newline, which leaves the stream on
      // the first byte of the values. The end of the file also stops the loop, and the fields
      // still at -1 then tell.
      while (std::fscanf(f, " %63[^\n]%*c", line) == 1 && std::strncmp(line, "##}", 3)) {
        // Each key is tried on each line; a line that does not match leaves the field as it was.
        // "XDIM=128" skips the "=" and stores 128.
        for (int k = 0; k < 4; ++k) std::sscanf(line, dim_keys[k], hd.dims + k);
        std::sscanf(line, " PIXSIZE%*[^0-9]%d", &hd.pixsize);
        // A CPU name beginning with "sun" means big-endian; any other name, such as the writer's
        // "decm", means little-endian.
        if (std::sscanf(line, " CPU%*[ =]%63s", w1) == 1) hd.big_endian = starts_ci(w1, "sun") ? 1 : 0;
        *w2 = 0;
        // With two words the first gives the sign and the second the kind: "unsigned fixed" is
        // kind 0, unsigned. With one word, as in "float", that word is the kind.
        const int words = std::sscanf(line, " TYPE%*[ =]%63s %63s", w1, w2);
        if (words > 0) {
          const char *kind = w1;
          if (words == 2) { hd.is_signed = !starts_ci(w1, "unsigned"); kind = w2; }
          if (starts_ci(kind, "int") || starts_ci(kind, "fixed")) hd.kind = 0;
          else if (starts_ci(kind, "float") || starts_ci(kind, "double")) hd.kind = 1;
          else if (starts_ci(kind, "packed")) hd.kind = 2;
          else if (hd.kind < 0) header_error<T>(format("Invalid pixel type '%s' defined in header.", kind));
        }
      }
      return hd;
    }

    // Reads the values row by row (XDIM x VDIM values of stored type S).
    template<typename T, typename S>
    void read_inr_values(Kovo<T> &res, body_reader &in, bool swap) {
      // The file interleaves channels while the image keeps each channel as a whole plane. For
      // 3x2x1 pixels with 3 channels, a row is 9 values and a plane 6, so value 5 of the first row
      // (x = 1, c = 2) goes to data[1 + 2 * 6] = data[13].
      const std::uint64_t row = (std::uint64_t)res.width * res.spectrum;
      const std::uint64_t wh = (std::uint64_t)res.width * res.height, plane = wh * res.depth;
      std::vector<S> buffer((std::size_t)row);
      for (unsigned int z = 0; z < res.depth; ++z)
        for (unsigned int y = 0; y < res.height; ++y) {
          in.read(reinterpret_cast<unsigned char *>(buffer.data()), (std::size_t)row * sizeof(S));
          // Must come before the conversion to T, which reads whole values of type S from the
          // buffer.
          if (swap) reverse_bytes(buffer.data(), (std::size_t)row, sizeof(S));
          T *const dst = res.data + (std::uint64_t)z * wh + (std::uint64_t)y * res.width;
          const S *p = buffer.data();
          for (unsigned int x = 0; x < res.width; ++x)
            for (unsigned int c = 0; c < res.spectrum; ++c) dst[x + c * plane] = from_stored<T>(*(p++));
        }
    }

    // The type text of the writer's header, or null for types it refuses.
    template<typename T> const char *inr_type_text() {
      // The text follows "TYPE=" in the header and carries the PIXSIZE line, and for integers the
      // SCALE line, with it. Size and sign must agree with T, since save_inr() writes the values
      // as they lie in memory.
      if (std::is_same<T, unsigned char>::value) return "unsigned fixed\nPIXSIZE=8 bits\nSCALE=2**0";
      if (std::is_same<T, char>::value) return "fixed\nPIXSIZE=8 bits\nSCALE=2**0";
      if (std::is_same<T, unsigned short>::value) return "unsigned fixed\nPIXSIZE=16 bits\nSCALE=2**0";
      if (std::is_same<T, short>::value) return "fixed\nPIXSIZE=16 bits\nSCALE=2**0";
      if (std::is_same<T, unsigned int>::value) return "unsigned fixed\nPIXSIZE=32 bits\nSCALE=2**0";
      if (std::is_same<T, int>::value) return "fixed\nPIXSIZE=32 bits\nSCALE=2**0";
      if (std::is_same<T, float>::value) return "float\nPIXSIZE=32 bits";
      if (std::is_same<T, double>::value) return "float\nPIXSIZE=64 bits";
      return nullptr;
    }

  } // namespace

  // Reads the header, checks it, and builds the image in a local one that replaces img only at the
  // end, so a failed read does not leave img half filled.
  template<typename T> Kovo<T> &load_inr(Kovo<T> &img, const char *filename) {
    if (!filename) throw_image<KovoArgumentException>(img, "load_inr(): Specified filename is (null).");
    std::FILE *const f = kovo::fopen(filename, "rb");
    file_closer closer{f, true};
    char magic[64] = {0};
    // Only the first 13 characters are compared, and case is ignored.
    if (std::fscanf(f, "%63s", magic) != 1 || strncasecmp(magic, "#INRIMAGE-4#{", 13))
      header_error<T>("INRIMAGE-4 header not found.");
    const inr_header hd = read_inr_header<T>(f);
    const int *const d = hd.dims;
    // A zero dimension too: the file would read as an empty image.
    if (d[0] <= 0 || d[1] <= 0 || d[2] <= 0 || d[3] <= 0)
      throw KovoIOException("Kovo<%s>::load_inr(): Invalid dimensions (%d,%d,%d,%d) defined in header.",
                            Kovo<T>::pixel_type(), d[0], d[1], d[2], d[3]);
    if (hd.kind < 0) header_error<T>("Incomplete pixel type defined in header.");
    if (hd.pixsize < 0) header_error<T>("Incomplete PIXSIZE field defined in header.");
    if (hd.big_endian < 0) header_error<T>("Big/Little Endian coding type undefined in header.");

    // A pair of kind and size without a type here, such as a 64-bit integer or a 16-bit float,
    // stays at none and is refused; so is "packed" at any size, although the header reader knows
    // the word.
    enum { u8, s8, u16, s16, u32, s32, f32, f64, none } type = none;
    if (hd.kind == 0) {
      if (hd.pixsize == 8) type = hd.is_signed ? s8 : u8;
      else if (hd.pixsize == 16) type = hd.is_signed ? s16 : u16;
      else if (hd.pixsize == 32) type = hd.is_signed ? s32 : u32;
    } else if (hd.kind == 1) {
      if (hd.pixsize == 32) type = f32;
      else if (hd.pixsize == 64) type = f64;
    }
    if (type == none) throw_image<KovoIOException>(img, "load_inr(): Unknown pixel type defined in file '%s'.", filename);

    // The dimensions are positive ints, so each product of two fits in 64 bits; joining them with
    // the value size is left to mul_ok(). For 100x50x1 pixels, 3 channels and 16 bits: 5000 * 3 *
    // 2 = 30000 bytes.
    std::uint64_t bytes = 0;
    if (!mul_ok((std::uint64_t)d[0] * (std::uint64_t)d[1], (std::uint64_t)d[2] * (std::uint64_t)d[3],
                (std::uint64_t)hd.pixsize / 8, bytes))
      throw_exceeds(img, "load_inr", filename);
    body_reader in(f, bytes);
    // Asked before the image is allocated, so a header with huge dimensions is refused without
    // claiming memory for them.
    if (!in.available()) throw_exceeds(img, "load_inr", filename);
    Kovo<T> res(d[0], d[1], d[2], d[3], (T)0);
    if (!res.is_empty()) {
      const bool swap = hd.big_endian == 1;
      // The default case is f64, as none was refused above.
      switch (type) {
      case u8: read_inr_values<T, std::uint8_t>(res, in, swap); break;
      case s8: read_inr_values<T, std::int8_t>(res, in, swap); break;
      case u16: read_inr_values<T, std::uint16_t>(res, in, swap); break;
      case s16: read_inr_values<T, std::int16_t>(res, in, swap); break;
      case u32: read_inr_values<T, std::uint32_t>(res, in, swap); break;
      case s32: read_inr_values<T, std::int32_t>(res, in, swap); break;
      case f32: read_inr_values<T, float>(res, in, swap); break;
      default: read_inr_values<T, double>(res, in, swap); break;
      }
    }
    res.move_to(img);
    return img;
  }

  // An empty image gives an empty file for any pixel type; only a non-empty one of a type without
  // a header text is an error.
  template<typename T> const Kovo<T> &save_inr(const Kovo<T> &img, const char *filename) {
    if (!filename) throw_image<KovoArgumentException>(img, "save_inr(): Specified filename is (null).");
    const char *const type = inr_type_text<T>();
    if (!type) {
      if (img.is_empty()) { fempty(filename); return img; }
      throw_image<KovoIOException>(img, "save_inr(): Unsupported pixel type '%s' for file '%s'", Kovo<T>::pixel_type(),
                                   filename);
    }
    if (img.is_empty()) { fempty(filename); return img; }
    char header[257];
    int n = std::snprintf(header, sizeof(header), "#INRIMAGE-4#{\nXDIM=%u\nYDIM=%u\nZDIM=%u\nVDIM=%u\nTYPE=%s\nCPU=%s\n",
                          img.width, img.height, img.depth, img.spectrum, type, "decm");
    // The text takes at most 134 characters with 10-digit dimensions, so this bound only guards
    // the length given to memset().
    if (n > 252) n = 252;
    std::memset(header + n, '\n', (std::size_t)(252 - n));
    // Fills bytes 252 to 255, so the values start at byte 256.
    std::memcpy(header + 252, "##}\n", 4);
    output_file out(filename, "wb");
    std::FILE *const f = out.stream();
    kovo::fwrite(header, 256, f);
    const std::uint64_t wh = (std::uint64_t)img.width * img.height, plane = wh * img.depth;
    const std::size_t row_size = (std::size_t)img.width * img.spectrum;
    std::unique_ptr<T[]> row(new T[row_size]);
    for (unsigned int z = 0; z < img.depth; ++z)
      for (unsigned int y = 0; y < img.height; ++y) {
        // The inverse of the reader's loop: gathers one row from the channel planes into
        // interleaved order, then writes it in one call.
        const T *const src = img.data + (std::uint64_t)z * wh + (std::uint64_t)y * img.width;
        T *q = row.get();
        for (unsigned int x = 0; x < img.width; ++x)
          for (unsigned int c = 0; c < img.spectrum; ++c) *(q++) = src[x + c * plane];
        kovo::fwrite(row.get(), row_size, f);
      }
    finish_output(out, img, "save_inr", filename);
    return img;
  }

#define KOVO_IO_INR(T) \
  template Kovo<T> &load_inr(Kovo<T> &, const char *); \
  template const Kovo<T> &save_inr(const Kovo<T> &, const char *);
  // The templates are defined in this source file, so other files can link only to the pixel types
  // instantiated here.
  KOVO_IO_INSTANTIATE(KOVO_IO_INR)
#undef KOVO_IO_INR

} // namespace kovo
} // namespace kovo_library
