// Windows bitmaps: the reader of 1, 4, 8, 16, 24 and 32 bits per pixel
// (palettes, longer information headers, a gap before the pixel data,
// rows stored top to bottom with a negative height) into a three-channel
// image; run-length compressed files go to the generic reader. Pixels of 16
// and 32 bits are split by their colour masks: those the file gives (bit
// fields), else 5-5-5 at 16 bits and 8-8-8 at 32 bits; a field of fewer
// than 8 bits is widened by repeating its bits (a 5-bit 31 reads as 255).
// The writer stores the first slice as an uncompressed 24-bit bitmap.
#include <climits>
#include <memory>

#include "library/io/io_internal.h"
#include "library/io/other_formats.h"

namespace kovo_library {
namespace kovo {

  using namespace io_detail;

  namespace {

    // Pixel data (with its last padding) of up to 24 MiB less one byte is
    // read in one piece; a larger body is read one row at a time, so that
    // the buffer stays one row long.
    constexpr std::uint64_t whole_read_limit = ((std::uint64_t)24 << 20) - 1;

    inline std::int32_t get_le32s(const unsigned char *p) { return (std::int32_t)get_le32(p); }
    inline unsigned int get_le16(const unsigned char *p) { return (unsigned int)p[0] | ((unsigned int)p[1] << 8); }
    inline void put_le16(unsigned char *p, unsigned int v) { p[0] = (unsigned char)v; p[1] = (unsigned char)(v >> 8); }

    // The compressions that give colour masks: three (red, green, blue),
    // or four with alpha.
    constexpr std::uint32_t bit_fields = 3, alpha_bit_fields = 6;

    // One colour field of a packed pixel: where it starts and how many bits
    // it spans.
    struct color_field {
      unsigned int shift = 0, width = 0;
      std::uint32_t mask = 0;

      explicit color_field(std::uint32_t m = 0) : mask(m) {
        if (!m) return;
        while (!(m & 1)) { m >>= 1; ++shift; }
        while (m) { m >>= 1; ++width; }
      }

      // The field of pixel v on the scale 0..255: its top 8 bits, or, when it
      // is narrower, its bits repeated until 8 are filled.
      unsigned int value(std::uint32_t v) const {
        if (!width) return 0;
        const std::uint32_t f = (v & mask) >> shift;
        if (width >= 8) return (unsigned int)(f >> (width - 8));
        std::uint32_t r = 0;
        unsigned int filled = 0;
        while (filled < 8) { r = (r << width) | f; filled += width; }
        return (unsigned int)(r >> (filled - 8));
      }
    };

    struct color_masks {
      color_field red, green, blue;
    };

    // Decodes one stored row into row y of the image.
    template<typename T>
    void decode_row(Kovo<T> &img, unsigned int y, const unsigned char *row, unsigned int bits,
                    const std::vector<unsigned char> &palette, unsigned int colors, const color_masks &masks) {
      const std::uint64_t wh = (std::uint64_t)img.width * img.height;
      // Indices past the end of a short palette, and depths that are not
      // decoded, give black.
      T *const r = img.data + (std::uint64_t)y * img.width, *const g = r + wh, *const b = g + wh;
      const unsigned int w = img.width;
      auto put = [&](unsigned int x, unsigned int R, unsigned int G, unsigned int B) {
        r[x] = (T)R; g[x] = (T)G; b[x] = (T)B;
      };
      auto indexed = [&](unsigned int x, unsigned int index) {
        if (index < colors) {
          const unsigned char *e = palette.data() + 4 * index;
          put(x, e[2], e[1], e[0]);
        } else {
          put(x, 0, 0, 0);
        }
      };
      switch (bits) {
      case 1: for (unsigned int x = 0; x < w; ++x) indexed(x, (row[x >> 3] >> (7 - (x & 7))) & 1); break;
      case 4: for (unsigned int x = 0; x < w; ++x) indexed(x, (x & 1) ? row[x >> 1] & 15 : row[x >> 1] >> 4); break;
      case 8: for (unsigned int x = 0; x < w; ++x) indexed(x, row[x]); break;
      case 16:
        for (unsigned int x = 0; x < w; ++x) {
          const std::uint32_t v = get_le16(row + 2 * (std::size_t)x);
          put(x, masks.red.value(v), masks.green.value(v), masks.blue.value(v));
        }
        break;
      case 24:
        for (unsigned int x = 0; x < w; ++x) r[x] = (T)row[3 * (std::size_t)x + 2];
        for (unsigned int x = 0; x < w; ++x) g[x] = (T)row[3 * (std::size_t)x + 1];
        for (unsigned int x = 0; x < w; ++x) b[x] = (T)row[3 * (std::size_t)x];
        break;
      case 32:
        for (unsigned int x = 0; x < w; ++x, row += 4) {
          const std::uint32_t v = get_le32(row);
          put(x, masks.red.value(v), masks.green.value(v), masks.blue.value(v));
        }
        break;
      default:
        for (unsigned int x = 0; x < w; ++x) put(x, 0, 0, 0);
      }
    }

  } // namespace

  template<typename T> Kovo<T> &load_bmp(Kovo<T> &img, const char *filename) {
    if (!filename) throw_image<KovoArgumentException>(img, "load_bmp(): Specified filename is (null).");
    std::FILE *const f = kovo::fopen(filename, "rb");
    file_closer closer{f, true};
    unsigned char header[54] = {0};
    const std::size_t got = std::fread(header, 1, 54, f);
    if (got < 2 || header[0] != 'B' || header[1] != 'M')
      throw_image<KovoIOException>(img, "load_bmp(): Invalid BMP file '%s'.", filename);
    if (got < 54) throw_exceeds(img, "load_bmp", filename);

    const std::uint32_t data_offset = get_le32(header + 10), header_size = get_le32(header + 14),
                        compression = get_le32(header + 30), colors_used = get_le32(header + 46);
    const std::int32_t width = get_le32s(header + 18), height = get_le32s(header + 22);
    const unsigned int bits = get_le16(header + 28);
    if (compression == 1 || compression == 2) {
      closer.own = false;
      kovo::fclose(f);
      return load_other(img, filename);
    }
    if (width < 0 || height == INT_MIN) throw_exceeds(img, "load_bmp", filename);
    // Colour masks: inside an information header of 52 bytes or more, else
    // right after it (and then before the palette's place).
    const unsigned int mask_count = compression == bit_fields ? 3 : compression == alpha_bit_fields ? 4 : 0;
    unsigned char mask_bytes[16] = {0};
    std::uint32_t masks_after_header = 0;
    if (mask_count && (bits == 16 || bits == 32)) {
      if (header_size >= 40 + 4 * mask_count) {
        if (std::fread(mask_bytes, 1, 4 * mask_count, f) != 4 * mask_count) throw_exceeds(img, "load_bmp", filename);
        if (!skip_bytes(f, header_size - 40 - 4 * mask_count)) throw_exceeds(img, "load_bmp", filename);
      } else {
        if (header_size > 40 && !skip_bytes(f, header_size - 40)) throw_exceeds(img, "load_bmp", filename);
        if (std::fread(mask_bytes, 1, 4 * mask_count, f) != 4 * mask_count) throw_exceeds(img, "load_bmp", filename);
        masks_after_header = 4 * mask_count;
      }
    } else if (header_size > 40 && !skip_bytes(f, header_size - 40))
      throw_exceeds(img, "load_bmp", filename);
    color_masks masks;
    if (mask_count && (bits == 16 || bits == 32))
      masks = {color_field(get_le32(mask_bytes)), color_field(get_le32(mask_bytes + 4)),
               color_field(get_le32(mask_bytes + 8))};
    else if (bits == 16)
      masks = {color_field(0x7C00), color_field(0x03E0), color_field(0x001F)};
    else
      masks = {color_field(0xFF0000), color_field(0xFF00), color_field(0xFF)};

    const std::uint64_t w = (std::uint64_t)width, h = (std::uint64_t)(height < 0 ? -(std::int64_t)height : height);
    std::uint64_t colors = 0;
    if (bits < 16) {
      const std::uint64_t most = (std::uint64_t)1 << bits;
      colors = colors_used && colors_used < most ? colors_used : most;
    }
    std::vector<unsigned char> palette((std::size_t)(4 * colors));
    if (colors && std::fread(palette.data(), 1, palette.size(), f) != palette.size())
      throw_exceeds(img, "load_bmp", filename);
    const std::int64_t gap = (std::int64_t)data_offset - 14 - (std::int64_t)header_size - 4 * (std::int64_t)colors -
                             (std::int64_t)masks_after_header;
    if (gap > 0 && !skip_bytes(f, (std::uint64_t)gap)) throw_exceeds(img, "load_bmp", filename);

    // Row sizes; depths that are not decoded still take at least one bit
    // per pixel and one byte per row in the file.
    const bool known = bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    const std::uint64_t row_bits = w * (bits ? bits : 1);
    const std::uint64_t row_bytes = (bits == 1 || bits == 4 || !known) ? (row_bits + 7) / 8 : row_bits / 8;
    const std::uint64_t padding = (4 - row_bytes % 4) % 4, stride = row_bytes + padding;
    std::uint64_t data_bytes = 0;
    if (h && (!mul_ok(h - 1, stride, data_bytes) || (data_bytes += row_bytes) < row_bytes))
      throw_exceeds(img, "load_bmp", filename);
    body_reader in(f, data_bytes);
    if (!in.available()) throw_exceeds(img, "load_bmp", filename);

    const unsigned int palette_colors = (unsigned int)colors;
    Kovo<T> res((unsigned int)w, (unsigned int)h, 1, 3);
    if (!res.is_empty()) {
      // Every row is decoded whole: no clearing needed.
      const bool whole = data_bytes + padding <= whole_read_limit;
      const std::size_t buffer_size = (std::size_t)(whole ? h * stride : stride);
      std::unique_ptr<unsigned char[]> buffer(new unsigned char[buffer_size ? buffer_size : 1]);
      if (whole && !in.read(buffer.get(), (std::size_t)data_bytes)) throw_exceeds(img, "load_bmp", filename);
      for (std::uint64_t r = 0; r < h; ++r) {
        const unsigned char *row = buffer.get();
        if (whole) row += r * stride;
        else {
          if (!in.read(buffer.get(), (std::size_t)row_bytes) ||
              (r + 1 < h && !in.read(buffer.get() + row_bytes, (std::size_t)padding)))
            throw_exceeds(img, "load_bmp", filename);
        }
        decode_row(res, (unsigned int)(h - 1 - r), row, bits, palette, palette_colors, masks);
      }
    }
    if (height < 0) res.mirror('y');
    res.move_to(img);
    return img;
  }

  template<typename T> const Kovo<T> &save_bmp(const Kovo<T> &img, const char *filename) {
    if (!filename) throw_image<KovoArgumentException>(img, "save_bmp(): Specified filename is (null).");
    if (img.is_empty()) { fempty(filename); return img; }
    if (img.depth > 1)
      warn_image(img, "save_bmp(): Instance is volumetric, only the first slice will be saved in file '%s'.", filename);
    if (img.spectrum > 3)
      warn_image(img, "save_bmp(): Instance is multispectral, only the three first channels will be saved in file '%s'.",
                 filename);
    const unsigned int w = img.width, h = img.height, padding = w % 4;
    const std::uint64_t row_size = 3 * (std::uint64_t)w + padding, data_size = h * row_size;
    unsigned char header[54] = {0};
    header[0] = 'B'; header[1] = 'M';
    put_le32(header + 2, (std::uint32_t)(54 + data_size));
    put_le32(header + 10, 54);
    put_le32(header + 14, 40);
    put_le32(header + 18, w);
    put_le32(header + 22, h);
    put_le16(header + 26, 1);
    put_le16(header + 28, 24);
    put_le32(header + 34, (std::uint32_t)data_size);
    put_le32(header + 38, 256);
    put_le32(header + 42, 256);
    output_file out(filename, "wb");
    std::FILE *const f = out.stream();
    kovo::fwrite(header, 54, f);

    // Truncated toward zero, low 8 bits kept.
    auto low8 = [](T v) {
      if constexpr (std::is_floating_point<T>::value)
        if (v > (T)-2147483648.0 && v < (T)2147483647.0) return (unsigned char)(int)v;
      return (unsigned char)(std::uint64_t)to_pixel<std::int64_t>((double)v);
    };
    const std::uint64_t wh = (std::uint64_t)w * h, plane = wh * img.depth;
    const unsigned int s = img.spectrum;
    std::vector<unsigned char> row((std::size_t)row_size, 0);
    for (unsigned int r = 0; r < h; ++r) {
      const T *const c0 = img.data + (std::uint64_t)(h - 1 - r) * w;
      unsigned char *q = row.data();
      for (unsigned int x = 0; x < w; ++x, q += 3) {
        const unsigned char v0 = low8(c0[x]);
        if (s == 1) q[0] = q[1] = q[2] = v0;
        else {
          q[0] = s == 2 ? 0 : low8(c0[x + 2 * plane]);
          q[1] = low8(c0[x + plane]);
          q[2] = v0;
        }
      }
      kovo::fwrite(row.data(), row.size(), f);
    }
    finish_output(out, img, "save_bmp", filename);
    return img;
  }

#define KOVO_IO_BMP(T) \
  template Kovo<T> &load_bmp(Kovo<T> &, const char *); \
  template const Kovo<T> &save_bmp(const Kovo<T> &, const char *);
  KOVO_IO_INSTANTIATE(KOVO_IO_BMP)
#undef KOVO_IO_BMP

} // namespace kovo
} // namespace kovo_library
