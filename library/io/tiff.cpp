// TIFF: the writer stores the first slice of an image uncompressed, with
// samples of the image's own pixel type (8 to 64 bits, unsigned, signed or
// floating point), so that 16-bit and float values come back as they were.
// The reader decodes the first image of the usual files itself: grey or RGB
// samples of 8, 16, 32 or 64 bits (integers or floats, 16-bit floats too),
// in strips or tiles, chunky or planar, uncompressed or compressed with LZW,
// Deflate or PackBits, with or without a predictor; each value keeps its
// scale (a 16-bit file reads 0..65535, a float file its floats). Other
// integer files (palettes, bi-level, CMYK, YCbCr, JPEG compression) go to
// the generic reader, asked for 16-bit samples when the file has them; a
// float file that is not decoded here is refused rather than read clamped.
#include <sys/types.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

#include "library/io/io_internal.h"
#include "library/io/other_formats.h"

namespace kovo_library {
namespace kovo {

  using namespace io_detail;

  namespace {

    // ---- Writing -------------------------------------------------------------

    // How a pixel type is stored: bits per sample and the sample format
    // (1 unsigned, 2 signed, 3 floating point).
    template<typename T> constexpr unsigned int stored_bits() { return std::is_same<T, bool>::value ? 8 : 8 * sizeof(T); }
    template<typename T> constexpr unsigned int stored_format() {
      return std::is_floating_point<T>::value ? 3 : std::is_same<T, bool>::value || std::is_unsigned<T>::value ? 1 : 2;
    }

    // A directory entry of the written file: tag, type (3 SHORT, 4 LONG),
    // and either one value in the entry or the offset of its values.
    struct entry {
      std::uint16_t tag, type;
      std::uint32_t count, value;
    };

    void put_le16(unsigned char *p, unsigned int v) { p[0] = (unsigned char)v; p[1] = (unsigned char)(v >> 8); }

    bool host_little_endian() {
      const std::uint16_t one = 1;
      unsigned char first;
      std::memcpy(&first, &one, 1);
      return first == 1;
    }

    // The largest file the classic layout addresses.
    constexpr std::uint64_t largest_file = 0xFFFFFFF0ULL;

  } // namespace

  template<typename T> const Kovo<T> &save_tiff(const Kovo<T> &img, const char *filename) {
    if (!filename) throw_image<KovoArgumentException>(img, "save_tiff(): Specified filename is (null).");
    if (img.is_empty()) { fempty(filename); return img; }
    if (img.depth > 1)
      warn_image(img, "save_tiff(): Instance is volumetric, only the first slice will be saved in file '%s'.", filename);
    const unsigned int w = img.width, h = img.height, s = img.spectrum;
    const unsigned int bytes_per_sample = stored_bits<T>() / 8;
    if (s > 65535)
      throw_image<KovoIOException>(img, "save_tiff(): Instance has %u channels, more than a TIFF file holds (65535), "
                                        "for file '%s'.", s, filename);
    const std::uint64_t row_bytes = (std::uint64_t)w * s * bytes_per_sample;
    // Strips of about 64 KiB (at least one row).
    const std::uint64_t rows_per_strip = std::max<std::uint64_t>(1, std::min<std::uint64_t>(h, 65536 / row_bytes));
    const std::uint64_t strips = (h + rows_per_strip - 1) / rows_per_strip;
    const std::uint64_t data_bytes = row_bytes * h;
    const unsigned int extra = s == 2 ? 1 : s > 3 ? s - 3 : 0;
    const unsigned int entries = 11 + (extra ? 1 : 0);
    // Header, data (padded to an even size), directory, then the arrays.
    const std::uint64_t ifd_at = 8 + data_bytes + (data_bytes & 1);
    const std::uint64_t arrays_at = ifd_at + 2 + 12 * (std::uint64_t)entries + 4;
    const std::uint64_t array_bytes = 3 * 2 * (std::uint64_t)s + 2 * (std::uint64_t)extra + 2 * 4 * strips;
    if (arrays_at + array_bytes > largest_file)
      throw_image<KovoIOException>(img, "save_tiff(): Image of %llu bytes is too large for a TIFF file (at most 4 "
                                        "GiB), in file '%s'.", (unsigned long long)data_bytes, filename);

    std::vector<unsigned char> tail;
    auto put_array = [&](std::uint16_t tag, std::uint16_t type, std::uint64_t count, auto value_of) {
      const unsigned int size = type == 3 ? 2 : 4;
      entry e{tag, type, (std::uint32_t)count, 0};
      unsigned char inline_bytes[4] = {0};
      unsigned char *dst = inline_bytes;
      const std::size_t at = tail.size();
      if (count * size > 4) {
        e.value = (std::uint32_t)(arrays_at + at);
        tail.resize(at + (std::size_t)(count * size));
        dst = tail.data() + at;
      }
      for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint32_t v = value_of(i);
        if (size == 2) put_le16(dst + 2 * i, v);
        else put_le32(dst + 4 * i, v);
      }
      if (count * size <= 4) e.value = get_le32(inline_bytes);
      return e;
    };
    auto one = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t v) {
      return put_array(tag, type, 1, [v](std::uint64_t) { return v; });
    };
    const unsigned int photometric = s >= 3 ? 2 : 1;
    const std::vector<entry> dir = {
      one(256, 4, w), one(257, 4, h),
      put_array(258, 3, s, [](std::uint64_t) { return stored_bits<T>(); }),
      one(259, 3, 1), one(262, 3, photometric),
      put_array(273, 4, strips, [&](std::uint64_t i) { return (std::uint32_t)(8 + i * rows_per_strip * row_bytes); }),
      one(277, 3, s), one(278, 4, (std::uint32_t)rows_per_strip),
      put_array(279, 4, strips, [&](std::uint64_t i) {
        return (std::uint32_t)(std::min<std::uint64_t>(rows_per_strip, h - i * rows_per_strip) * row_bytes);
      }),
      one(284, 3, 1),
    };
    std::vector<entry> all = dir;
    // Extra samples: alpha (unassociated) for grey-alpha and RGBA, unknown
    // meaning beyond.
    if (extra) all.push_back(put_array(338, 3, extra, [s](std::uint64_t i) { return (s == 2 || s == 4) && !i ? 2u : 0u; }));
    all.push_back(put_array(339, 3, s, [](std::uint64_t) { return stored_format<T>(); }));

    output_file out(filename, "wb");
    std::FILE *const f = out.stream();
    unsigned char header[8] = {'I', 'I', 42, 0, 0, 0, 0, 0};
    put_le32(header + 4, (std::uint32_t)ifd_at);
    kovo::fwrite(header, 8, f);
    // Rows with interleaved samples, little-endian.
    std::vector<unsigned char> row((std::size_t)row_bytes);
    const std::uint64_t plane = (std::uint64_t)w * h * img.depth;
    for (unsigned int y = 0; y < h; ++y) {
      const T *const src = img.data + (std::uint64_t)y * w;
      unsigned char *q = row.data();
      for (unsigned int x = 0; x < w; ++x)
        for (unsigned int c = 0; c < s; ++c, q += bytes_per_sample) {
          const T v = src[x + c * plane];
          if constexpr (std::is_same<T, bool>::value) *q = v ? 1 : 0;
          else {
            std::memcpy(q, &v, sizeof(T));
            if (!host_little_endian()) reverse_bytes(q, 1, sizeof(T));
          }
        }
      kovo::fwrite(row.data(), row.size(), f);
    }
    if (data_bytes & 1) std::fputc(0, f);
    std::vector<unsigned char> ifd(2 + 12 * all.size() + 4, 0);
    put_le16(ifd.data(), (unsigned int)all.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
      unsigned char *p = ifd.data() + 2 + 12 * i;
      put_le16(p, all[i].tag);
      put_le16(p + 2, all[i].type);
      put_le32(p + 4, all[i].count);
      put_le32(p + 8, all[i].value);
    }
    kovo::fwrite(ifd.data(), ifd.size(), f);
    if (!tail.empty()) kovo::fwrite(tail.data(), tail.size(), f);
    finish_output(out, img, "save_tiff", filename);
    return img;
  }

  template<typename T> const KovoList<T> &save_tiff(const KovoList<T> &list, const char *filename) {
    if (!filename) throw_list<KovoArgumentException>(list, "save_tiff(): Specified filename is (null).");
    if (!list.size) { fempty(filename); return list; }
    if (list.size == 1) { save_tiff(list[0], filename); return list; }
    char numbered[1024];
    for (unsigned int l = 0; l < list.size; ++l) save_tiff(list[l], number_filename(filename, l, 6, numbered));
    return list;
  }

  namespace {

    // ---- Reading -------------------------------------------------------------

    // The bytes of the file, read where asked: from the file itself, or
    // from memory for standard input.
    class tiff_source {
    public:
      tiff_source(std::FILE *file, bool whole) : f(file) {
        if (whole) {
          unsigned char buffer[65536];
          std::size_t n;
          while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0) memory.insert(memory.end(), buffer, buffer + n);
          size = memory.size();
          in_memory = true;
        } else if (!fseeko(f, 0, SEEK_END)) {
          const off_t end = ftello(f);
          size = end > 0 ? (std::uint64_t)end : 0;
        }
      }
      std::uint64_t length() const { return size; }
      // False when the range is not inside the file.
      bool read(std::uint64_t at, std::uint64_t n, unsigned char *dst) {
        if (at > size || n > size - at) return false;
        if (!n) return true;
        if (in_memory) { std::memcpy(dst, memory.data() + at, (std::size_t)n); return true; }
        return !fseeko(f, (off_t)at, SEEK_SET) && std::fread(dst, 1, (std::size_t)n, f) == n;
      }

    private:
      std::FILE *f;
      std::vector<unsigned char> memory;
      std::uint64_t size = 0;
      bool in_memory = false;
    };

    // A corrupt or cut file: the reader's one message.
    struct bad_tiff {};

    // The fields of the first directory that the decoder uses.
    struct tiff_layout {
      bool big_endian = false;
      std::uint64_t width = 0, height = 0, samples = 1, bits = 1, compression = 1, photometric = 1, planar = 1,
                    predictor = 1, format = 1, rows_per_strip = 0, tile_width = 0, tile_height = 0;
      bool tiled = false, mixed_bits = false, mixed_formats = false, has_photometric = false;
      std::vector<std::uint64_t> offsets, counts;
    };

    std::uint64_t get16(const unsigned char *p, bool big) {
      return big ? ((std::uint64_t)p[0] << 8) | p[1] : ((std::uint64_t)p[1] << 8) | p[0];
    }
    std::uint64_t get32(const unsigned char *p, bool big) {
      return big ? (get16(p, true) << 16) | get16(p + 2, true) : (get16(p + 2, false) << 16) | get16(p, false);
    }

    // The values of a SHORT or LONG entry (at most 'most' of them).
    std::vector<std::uint64_t> entry_values(tiff_source &src, const unsigned char *e, bool big, std::uint64_t most) {
      const std::uint64_t type = get16(e + 2, big), count = get32(e + 4, big);
      const unsigned int size = type == 3 ? 2 : type == 4 ? 4 : type == 1 ? 1 : 0;
      if (!size || !count || count > most) throw bad_tiff();
      std::vector<unsigned char> raw((std::size_t)(count * size));
      if (count * size <= 4) std::memcpy(raw.data(), e + 8, raw.size());
      else if (!src.read(get32(e + 8, big), raw.size(), raw.data())) throw bad_tiff();
      std::vector<std::uint64_t> v((std::size_t)count);
      for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = size == 1 ? raw[i] : size == 2 ? get16(raw.data() + 2 * i, big) : get32(raw.data() + 4 * i, big);
      return v;
    }

    // Reads the first directory; false for a BigTIFF (left to the generic
    // reader). Throws bad_tiff for a file that is not a TIFF or is cut.
    bool read_layout(tiff_source &src, tiff_layout &t) {
      unsigned char head[8];
      if (!src.read(0, 8, head)) throw bad_tiff();
      if (head[0] == 'M' && head[1] == 'M') t.big_endian = true;
      else if (head[0] != 'I' || head[1] != 'I') throw bad_tiff();
      const bool big = t.big_endian;
      const std::uint64_t version = get16(head + 2, big);
      if (version == 43) return false;
      if (version != 42) throw bad_tiff();
      const std::uint64_t at = get32(head + 4, big);
      unsigned char count_bytes[2];
      if (!src.read(at, 2, count_bytes)) throw bad_tiff();
      const std::uint64_t n = get16(count_bytes, big);
      std::vector<unsigned char> dir((std::size_t)(12 * n));
      if (!src.read(at + 2, dir.size(), dir.data())) throw bad_tiff();
      // No more values than the file has bytes.
      const std::uint64_t most = src.length();
      for (std::uint64_t i = 0; i < n; ++i) {
        const unsigned char *e = dir.data() + 12 * i;
        auto first = [&]() { return entry_values(src, e, big, most)[0]; };
        auto all_same = [&](bool &mixed) {
          const std::vector<std::uint64_t> v = entry_values(src, e, big, most);
          for (std::uint64_t x : v) mixed = mixed || x != v[0];
          return v[0];
        };
        switch (get16(e, big)) {
        case 256: t.width = first(); break;
        case 257: t.height = first(); break;
        case 258: t.bits = all_same(t.mixed_bits); break;
        case 259: t.compression = first(); break;
        case 262: t.photometric = first(); t.has_photometric = true; break;
        case 273: case 324: t.offsets = entry_values(src, e, big, most); t.tiled = get16(e, big) == 324; break;
        case 277: t.samples = first(); break;
        case 278: t.rows_per_strip = first(); break;
        case 279: case 325: t.counts = entry_values(src, e, big, most); break;
        case 284: t.planar = first(); break;
        case 317: t.predictor = first(); break;
        case 322: t.tile_width = first(); break;
        case 323: t.tile_height = first(); break;
        case 339: t.format = all_same(t.mixed_formats); break;
        default: break;
        }
      }
      return true;
    }

    // True when the decoder below reads the file: grey or RGB samples of
    // one size and format it knows, a compression and predictor it undoes.
    bool decodable(const tiff_layout &t) {
      const bool bits_ok = t.format == 3 ? t.bits == 16 || t.bits == 32 || t.bits == 64
                                         : (t.format == 1 || t.format == 2) &&
                                             (t.bits == 8 || t.bits == 16 || t.bits == 32 || t.bits == 64);
      const bool colors_ok = t.has_photometric && (t.photometric == 1 || (t.photometric == 2 && t.samples >= 3));
      const bool compression_ok = t.compression == 1 || t.compression == 5 || t.compression == 8 ||
                                  t.compression == 32946 || t.compression == 32773;
      const bool predictor_ok = t.predictor == 1 || (t.predictor == 2 && t.format != 3) ||
                                (t.predictor == 3 && t.format == 3);
      return bits_ok && !t.mixed_bits && !t.mixed_formats && colors_ok && compression_ok && predictor_ok &&
             (t.planar == 1 || t.planar == 2);
    }

    // ---- Decompression: each fills 'out' whole or throws bad_tiff ----

    void unpack_bits(const unsigned char *in, std::size_t n, std::vector<unsigned char> &out) {
      std::size_t i = 0, o = 0;
      while (o < out.size()) {
        if (i >= n) throw bad_tiff();
        const int c = (signed char)in[i++];
        if (c >= 0) {
          const std::size_t k = (std::size_t)c + 1;
          if (i + k > n || o + k > out.size()) throw bad_tiff();
          std::memcpy(out.data() + o, in + i, k);
          i += k; o += k;
        } else if (c != -128) {
          const std::size_t k = (std::size_t)(1 - c);
          if (i >= n || o + k > out.size()) throw bad_tiff();
          std::memset(out.data() + o, in[i++], k);
          o += k;
        }
      }
    }

    void inflate_all(const unsigned char *in, std::size_t n, std::vector<unsigned char> &out) {
      z_stream z;
      std::memset(&z, 0, sizeof(z));
      if (inflateInit(&z) != Z_OK) throw bad_tiff();
      z.next_in = const_cast<unsigned char *>(in);
      z.avail_in = (uInt)std::min<std::size_t>(n, 0x7FFFFFFF);
      z.next_out = out.data();
      z.avail_out = (uInt)std::min<std::size_t>(out.size(), 0x7FFFFFFF);
      const int r = inflate(&z, Z_FINISH);
      const bool full = z.total_out == out.size();
      inflateEnd(&z);
      if ((r != Z_STREAM_END && r != Z_OK && r != Z_BUF_ERROR) || !full) throw bad_tiff();
    }

    // LZW with codes of 9 to 12 bits, most significant bit first, the width
    // growing one code early.
    void lzw_decode(const unsigned char *in, std::size_t n, std::vector<unsigned char> &out) {
      std::vector<std::uint16_t> prefix(4096);
      std::vector<unsigned char> suffix(4096), first(4096), stack(4097);
      std::vector<std::uint16_t> length(4096);
      for (unsigned int i = 0; i < 256; ++i) { suffix[i] = first[i] = (unsigned char)i; length[i] = 1; }
      unsigned int next = 258, width = 9;
      int old = -1;
      std::uint64_t bitpos = 0;
      const std::uint64_t total_bits = (std::uint64_t)n * 8;
      std::size_t o = 0;
      while (o < out.size()) {
        if (bitpos + width > total_bits) throw bad_tiff();
        unsigned int code = 0;
        for (unsigned int b = 0; b < width; ++b, ++bitpos)
          code = (code << 1) | ((in[bitpos >> 3] >> (7 - (bitpos & 7))) & 1);
        if (code == 257) break;
        if (code == 256) { next = 258; width = 9; old = -1; continue; }
        std::size_t k = 0;
        unsigned int c = code;
        if (old < 0) {
          if (code > 255) throw bad_tiff();
        } else if (code > next || (code == next && next >= 4096)) throw bad_tiff();
        else if (code == next) {
          // The code being defined: the old string and its own first byte.
          stack[k++] = first[old];
          c = (unsigned int)old;
        }
        while (c > 255) { stack[k++] = suffix[c]; c = prefix[c]; }
        stack[k++] = (unsigned char)c;
        const unsigned char head = (unsigned char)c;
        // The string is on the stack last byte first; what the strip has
        // no room for is dropped.
        while (k && o < out.size()) out[o++] = stack[--k];
        if (old >= 0 && next < 4096) {
          prefix[next] = (std::uint16_t)old;
          suffix[next] = head;
          first[next] = first[old];
          ++next;
        }
        old = (int)code;
        if (next + 1 >= (1u << width) && width < 12) ++width;
      }
      if (o < out.size()) throw bad_tiff();
    }

    // Half-precision value as float.
    float half_to_float(std::uint16_t h) {
      const unsigned int sign = h >> 15, e = (h >> 10) & 31, m = h & 1023;
      float v;
      if (!e) v = std::ldexp((float)m, -24);
      else if (e == 31) v = m ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
      else v = std::ldexp((float)(m + 1024), (int)e - 25);
      return sign ? -v : v;
    }

    // One sample of 'bytes' bytes, stored with the given byte order, as T.
    template<typename T> T sample_value(const unsigned char *p, unsigned int bytes, std::uint64_t format, bool big) {
      unsigned char b[8];
      for (unsigned int i = 0; i < bytes; ++i) b[i] = big ? p[bytes - 1 - i] : p[i];  // little-endian now
      std::uint64_t u = 0;
      for (unsigned int i = bytes; i-- > 0;) u = (u << 8) | b[i];
      if (format == 3) {
        if (bytes == 2) return to_pixel<T>((double)half_to_float((std::uint16_t)u));
        if (bytes == 4) { std::uint32_t u32 = (std::uint32_t)u; float f; std::memcpy(&f, &u32, 4); return to_pixel<T>((double)f); }
        double d; std::memcpy(&d, &u, 8); return to_pixel<T>(d);
      }
      if (format == 2) {
        const std::int64_t v = bytes == 8 ? (std::int64_t)u : (std::int64_t)(u << (64 - 8 * bytes)) >> (64 - 8 * bytes);
        return int_to_pixel<T>(v);
      }
      if (u > (std::uint64_t)INT64_MAX) return to_pixel<T>((double)u);
      return int_to_pixel<T>((std::int64_t)u);
    }

    // Undoes a predictor over one decoded row of 'count' samples (spread
    // 'step' samples apart within a pixel) of 'bytes' bytes each.
    void undo_predictor(unsigned char *row, std::uint64_t pixels, unsigned int step, unsigned int bytes,
                        std::uint64_t predictor, bool big) {
      if (predictor == 2) {
        const std::uint64_t n = pixels * step;
        for (std::uint64_t i = step; i < n; ++i) {
          unsigned char *cur = row + i * bytes;
          const unsigned char *prev = cur - (std::size_t)step * bytes;
          // Add as integers of the sample's size, in the file's byte order.
          unsigned int carry = 0;
          for (unsigned int k = 0; k < bytes; ++k) {
            const unsigned int at = big ? bytes - 1 - k : k;
            const unsigned int sum = cur[at] + prev[at] + carry;
            cur[at] = (unsigned char)sum;
            carry = sum >> 8;
          }
        }
      } else if (predictor == 3) {
        // Bytes differenced along the row, then stored by significance
        // (most significant byte plane first).
        const std::uint64_t n = pixels * step, total = n * bytes;
        for (std::uint64_t i = step; i < total; ++i) row[i] = (unsigned char)(row[i] + row[i - step]);
        std::vector<unsigned char> copy(row, row + total);
        for (std::uint64_t i = 0; i < n; ++i)
          for (unsigned int k = 0; k < bytes; ++k) {
            const unsigned char v = copy[(std::size_t)(k * n + i)];
            row[i * bytes + (big ? k : bytes - 1 - k)] = v;
          }
      }
    }

    // The most bytes that the file's data can decode to: its own size when
    // stored uncompressed, else what the best ratio of the compressions
    // (about 1 to 1032 for Deflate) allows.
    std::uint64_t most_decoded(const tiff_layout &t, std::uint64_t file_size) {
      const std::uint64_t ratio = t.compression == 1 ? 1 : 1100;
      return file_size > (std::uint64_t)1 << 40 ? (std::uint64_t)1 << 50 : file_size * ratio;
    }

    // Decodes the image into 'img'; throws bad_tiff for a corrupt or cut file.
    template<typename T> void decode(tiff_source &src, const tiff_layout &t, Kovo<T> &img) {
      const unsigned int bytes = (unsigned int)(t.bits / 8), spp = (unsigned int)t.samples;
      const std::uint64_t chunk_w = t.tiled ? t.tile_width : t.width;
      const std::uint64_t chunk_h = t.tiled ? t.tile_height : std::min(t.rows_per_strip ? t.rows_per_strip : t.height,
                                                                       t.height);
      if (!chunk_w || !chunk_h || (t.tiled && (chunk_w % 16 || chunk_h % 16))) throw bad_tiff();
      const std::uint64_t across = (t.width + chunk_w - 1) / chunk_w, down = (t.height + chunk_h - 1) / chunk_h;
      const std::uint64_t planes = t.planar == 2 ? spp : 1, step = t.planar == 2 ? 1 : spp;
      std::uint64_t chunks = 0, row_bytes = 0, chunk_bytes = 0;
      if (!mul_ok(across, down, chunks) || !mul_ok(chunks, planes, chunks) || !mul_ok(chunk_w, step * bytes, row_bytes) ||
          !mul_ok(row_bytes, chunk_h, chunk_bytes) || chunk_bytes > most_decoded(t, src.length()))
        throw bad_tiff();
      if (t.offsets.size() < chunks || t.counts.size() < chunks) throw bad_tiff();
      Kovo<T> res((unsigned int)t.width, (unsigned int)t.height, 1, spp);
      std::vector<unsigned char> raw, out((std::size_t)chunk_bytes);
      const std::uint64_t wh = t.width * t.height;
      for (std::uint64_t k = 0; k < chunks; ++k) {
        const std::uint64_t plane = k / (across * down), index = k % (across * down);
        const std::uint64_t x0 = (index % across) * chunk_w, y0 = (index / across) * chunk_h;
        // A last strip may hold fewer rows.
        const std::uint64_t rows = t.tiled ? chunk_h : std::min(chunk_h, t.height - y0);
        const std::uint64_t need = rows * row_bytes;
        out.resize((std::size_t)need);
        const std::uint64_t count = t.counts[k];
        if (count > src.length()) throw bad_tiff();
        raw.resize((std::size_t)(t.compression == 1 ? std::min(count, need) : count));
        if (t.compression == 1 && count < need) throw bad_tiff();
        if (!src.read(t.offsets[k], raw.size(), raw.data())) throw bad_tiff();
        switch (t.compression) {
        case 1: out.swap(raw); break;
        case 5: lzw_decode(raw.data(), raw.size(), out); break;
        case 32773: unpack_bits(raw.data(), raw.size(), out); break;
        default: inflate_all(raw.data(), raw.size(), out); break;
        }
        for (std::uint64_t r = 0; r < rows; ++r) {
          unsigned char *row = out.data() + r * row_bytes;
          undo_predictor(row, chunk_w, (unsigned int)step, bytes, t.predictor, t.big_endian);
          const std::uint64_t y = y0 + r;
          if (y >= t.height) break;
          const std::uint64_t xs = std::min(chunk_w, t.width - x0);
          for (std::uint64_t x = 0; x < xs; ++x)
            for (std::uint64_t c = 0; c < step; ++c) {
              const std::uint64_t channel = t.planar == 2 ? plane : c;
              res.data[channel * wh + y * t.width + x0 + x] =
                sample_value<T>(row + (x * step + c) * bytes, bytes, t.format, t.big_endian);
            }
        }
        if (t.compression == 1) raw.swap(out);
      }
      res.move_to(img);
    }

  } // namespace

  template<typename T> Kovo<T> &load_tiff(Kovo<T> &img, const char *filename) {
    if (!filename) throw_image<KovoArgumentException>(img, "load_tiff(): Specified filename is (null).");
    tiff_layout t;
    bool native = false, read_here = false;
    {
      std::FILE *const f = kovo::fopen(filename, "rb");
      file_closer closer{f, !is_stdio_name(filename)};
      tiff_source src(f, is_stdio_name(filename));
      try {
        if (read_layout(src, t) && decodable(t)) {
          native = true;
          if (!t.width || !t.height || t.width > 0xFFFFFFFFULL || t.height > 0xFFFFFFFFULL || !t.samples ||
              t.samples > 65535)
            throw bad_tiff();
          std::uint64_t n = 0;
          if (!mul_ok(t.width, t.height, t.samples, t.bits / 8, n) || n > most_decoded(t, src.length()))
            throw_exceeds<refused_file>(img, "load_tiff", filename);
          decode(src, t, img);
          read_here = true;
        }
      } catch (bad_tiff &) {
        if (native || is_stdio_name(filename))
          throw_image<refused_file>(img, "load_tiff(): Invalid or truncated TIFF file '%s'.", filename);
        // Not a file this reader knows: the generic reader may.
      }
    }
    if (read_here) return img;
    if (t.format == 3)
      throw_image<refused_file>(img, "load_tiff(): File '%s' holds floating-point samples in a layout this "
                                     "reader does not decode (compression %llu, photometric %llu).",
                                   filename, (unsigned long long)t.compression, (unsigned long long)t.photometric);
    if (t.bits > 8) return load_other_wide(img, filename);
    return load_other(img, filename);
  }

  template<typename T> KovoList<T> &load_tiff(KovoList<T> &list, const char *filename, unsigned int first_frame,
                                              unsigned int last_frame, unsigned int step_frame) {
    const unsigned int lo = first_frame < last_frame ? first_frame : last_frame;
    const unsigned int hi = first_frame < last_frame ? last_frame : first_frame;
    if (step_frame > 1 || lo != 0 || hi != 4294967295U)
      throw_list<KovoArgumentException>(list,
        "load_tiff(): Unable to load sub-images from file '%s' unless libtiff is enabled.",
        filename ? filename : "(null)");
    Kovo<T> img;
    load_tiff(img, filename);
    list.assign(1);
    img.move_to(list[0]);
    return list;
  }

#define KOVO_IO_TIFF(T) \
  template Kovo<T> &load_tiff(Kovo<T> &, const char *); \
  template KovoList<T> &load_tiff(KovoList<T> &, const char *, unsigned int, unsigned int, unsigned int); \
  template const Kovo<T> &save_tiff(const Kovo<T> &, const char *); \
  template const KovoList<T> &save_tiff(const KovoList<T> &, const char *);
  KOVO_IO_INSTANTIATE(KOVO_IO_TIFF)
#undef KOVO_IO_TIFF

} // namespace kovo
} // namespace kovo_library
