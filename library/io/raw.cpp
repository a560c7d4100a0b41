// Raw files: the values of an image as they lie in memory, without header
// (bool images packed 8 values to a byte, first value in the high bit). The
// reader takes the sizes from its caller, or the length of the file.
#include <sys/stat.h>

#include <climits>

#include "library/io/io_internal.h"
#include "library/io/other_formats.h"

namespace kovo_library {
namespace kovo {

  using namespace io_detail;

  template<typename T> const Kovo<T> &save_raw(const Kovo<T> &img, const char *filename) {
    if (!filename) throw_image<KovoArgumentException>(img, "save_raw(): Specified filename is (null).");
    if (img.is_empty()) { fempty(filename); return img; }
    output_file out(filename, "wb");
    const std::uint64_t n = img.size();
    if constexpr (std::is_same<T, bool>::value) {
      // The size rounds up, so 10 values take 2 bytes. The bytes must start at zero because the
      // loop only sets bits: false values and the unused low bits of the last byte keep that zero.
      std::vector<unsigned char> packed((std::size_t)((n + 7) / 8), 0);
      // Value i goes to byte i / 8, counted from the high bit down. For i = 10 that is byte 1 with
      // mask 128 >> 2 = 32.
      for (std::uint64_t i = 0; i < n; ++i)
        if (img.data[i]) packed[(std::size_t)(i >> 3)] |= (unsigned char)(128 >> (i & 7));
      kovo::fwrite(packed.data(), packed.size(), out.stream());
    } else {
      kovo::fwrite(img.data, (std::size_t)n, out.stream());
    }
    finish_output(out, img, "save_raw", filename);
    return img;
  }

  // Either source will do: an open stream, read but left open, or a name, opened and closed here.
  // With a stream the name may be null and mainly serves messages.
  template<typename T>
  Kovo<T> &load_raw(Kovo<T> &img, std::FILE *file, const char *filename, unsigned int size_x, unsigned int size_y,
                    unsigned int size_z, unsigned int size_c, std::uint64_t offset) {
    if (!file && !filename) throw_image<KovoArgumentException>(img, "load_raw(): Specified filename is (null).");
    struct stat st;
    // Tested before opening because fopen() with "rb" can succeed on a directory, and the failure
    // would then only show up at the first read.
    if (filename && *filename && !stat(filename, &st) && S_ISDIR(st.st_mode))
      throw_image<KovoArgumentException>(img, "load_raw(): Specified filename '%s' is a directory.", filename);
    const char *const name = filename ? filename : "(FILE*)";
    std::FILE *const f = file ? file : kovo::fopen(filename, "rb");
    // The second value is true only when the stream was opened here, so a stream passed in stays
    // with its caller, also when an exception leaves this function.
    file_closer closer{f, !file};

    constexpr bool packed = std::is_same<T, bool>::value;
    std::uint64_t w = size_x, h = size_y, d = size_z, s = size_c;
    // One zero size discards the other three as well. Sizes 640, 480, 1, 0 on a 12-byte file of
    // 4-byte values give a single column of 3 values, 1 x 3 x 1 x 1.
    if (!w || !h || !d || !s) {
      const long position = std::ftell(f);
      if (position < 0 || std::fseek(f, 0, SEEK_END))
        throw_image<KovoArgumentException>(img, "load_raw(): Cannot determine size of input file '%s'.", name);
      const long length = std::ftell(f);
      std::fseek(f, position, SEEK_SET);
      if (length < 0)
        throw_image<KovoArgumentException>(img, "load_raw(): Cannot determine size of input file '%s'.", name);
      w = d = s = 1;
      // A packed file gives 8 values per byte, so 3 bytes make a height of 24, padding bits
      // included. Otherwise the division drops an incomplete last value: 10 bytes of 4-byte values
      // give 2.
      h = packed ? (std::uint64_t)length * 8 : (std::uint64_t)length / sizeof(T);
      // The height is still 64 bits wide here. The check has to come before the cast to unsigned
      // int below, which would silently wrap a larger count.
      if (h > UINT_MAX)
        throw_image<KovoIOException>(img, "load_raw(): File '%s' holds too many values for one image.", name);
    }
    // Pipes cannot seek: the bytes before the offset are passed over.
    if (std::fseek(f, offset > (std::uint64_t)LONG_MAX ? LONG_MAX : (long)offset, SEEK_SET)) skip_bytes(f, offset);

    // The values are read into a separate image, so img keeps its old content if reading throws.
    Kovo<T> res((unsigned int)w, (unsigned int)h, (unsigned int)d, (unsigned int)s);
    const std::uint64_t n = res.size();
    if (packed) {
      std::vector<unsigned char> bytes((std::size_t)((n + 7) / 8), 0);
      kovo::fread(bytes.data(), bytes.size(), f);
      // This mirrors the packing in save_raw: value 10 is bit 7 - 2 = 5 of byte 1, moved down to
      // bit 0 and masked to 0 or 1.
      for (std::uint64_t i = 0; i < n; ++i) res.data[i] = (T)((bytes[(std::size_t)(i >> 3)] >> (7 - (i & 7))) & 1);
    } else if (n) {
      // Values the file does not hold are 0.
      const std::size_t got = kovo::fread(res.data, (std::size_t)n, f);
      std::fill(res.data + got, res.data + n, (T)0);
    }
    res.move_to(img);
    return img;
  }

  template<typename T>
  Kovo<T> &load_raw(Kovo<T> &img, const char *filename, unsigned int size_x, unsigned int size_y, unsigned int size_z,
                    unsigned int size_c, std::uint64_t offset) {
    if (!filename) throw_image<KovoArgumentException>(img, "load_raw(): Specified filename is (null).");
    return load_raw(img, (std::FILE *)nullptr, filename, size_x, size_y, size_z, size_c, offset);
  }

// The templates are defined in this source file, so other sources can link only against the pixel
// types instantiated here. A new overload needs its own line in this list.
#define KOVO_IO_RAW(T) \
  template const Kovo<T> &save_raw(const Kovo<T> &, const char *); \
  template Kovo<T> &load_raw(Kovo<T> &, std::FILE *, const char *, unsigned int, unsigned int, unsigned int, \
                             unsigned int, std::uint64_t); \
  template Kovo<T> &load_raw(Kovo<T> &, const char *, unsigned int, unsigned int, unsigned int, unsigned int, \
                             std::uint64_t);
  KOVO_IO_INSTANTIATE(KOVO_IO_RAW)
#undef KOVO_IO_RAW

} // namespace kovo
} // namespace kovo_library
