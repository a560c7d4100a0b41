// The portable anymap family: the PNM reader (P1 to P7, and the extended
// P8 integer and P9 float types with depth), the PFM reader, and the PNM
// (P5/P6), PNK and PFM writers.
//
// Every reader validates its header against the data actually present
// before it allocates the image, and reads into a new image that replaces
// the caller's only when the whole body was read: a truncated or hostile
// file gives the reader's error and leaves the image as it was.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cctype>
#include <cstring>
#include <memory>
#include <climits>
#include <limits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "library/core/abort.h"
#include "library/core/huge_pages.h"
#include "library/io/io_internal.h"
#include "library/io/pnm_pack.h"

namespace kovo_library {
namespace kovo {

  using namespace io_detail;

  namespace {


    // One header line: at most 16383 characters up to (not including) a
    // newline. Empty lines and lines beginning with '#' are skipped; for
    // every line but the first, leading white space is skipped first.
    bool read_header_line(std::FILE *f, bool first, std::string &line) {
      for (;;) {
        if (!first) {
          int c;
          do c = std::fgetc(f); while (c != EOF && std::isspace(c));
          if (c == EOF) return false;
          std::ungetc(c, f);
        }
        line.clear();
        int c = 0;
        while (line.size() < 16383) {
          c = std::fgetc(f);
          if (c == EOF) break;
          if (c == '\n') { std::ungetc(c, f); break; }
          line.push_back((char)c);
        }
        if (line.empty() && c == EOF) return false;
        if (line.empty() || line[0] == '#') { std::fgetc(f); continue; }
        return true;
      }
    }

    // Reads one decimal integer (optional sign, white space before it);
    // values beyond 32 bits saturate. False when no integer can be read.
    bool read_ascii_int(std::FILE *f, long &value) {
      int c;
      do c = std::fgetc(f); while (c != EOF && std::isspace(c));
      if (c == EOF) return false;
      bool negative = false;
      if (c == '+' || c == '-') { negative = c == '-'; c = std::fgetc(f); }
      if (c == EOF || !std::isdigit(c)) { if (c != EOF) std::ungetc(c, f); return false; }
      long v = 0;
      while (c != EOF && std::isdigit(c)) {
        if (v < 4294967296L) v = v * 10 + (c - '0');
        c = std::fgetc(f);
      }
      if (c != EOF) std::ungetc(c, f);
      if (v > INT_MAX) v = INT_MAX;
      value = negative ? -v : v;
      return true;
    }

    // Number of bytes a PNM body needs at least (ASCII types: one digit and
    // one separator per value, the last separator excepted). False on overflow.
    bool pnm_body_bytes(unsigned int type, std::uint64_t w, std::uint64_t h, std::uint64_t d,
                        bool wide, std::uint64_t &bytes) {
      std::uint64_t n = 0;
      switch (type) {
      case 1: case 2:
        if (!mul_ok(w, h, n)) return false;
        bytes = n ? 2 * n - 1 : 0;
        return n < ((std::uint64_t)1 << 62);
      case 3:
        if (!mul_ok(w, h, 3, n)) return false;
        bytes = n ? 2 * n - 1 : 0;
        return n < ((std::uint64_t)1 << 62);
      case 4:
        return mul_ok((w + 7) / 8, h, d, bytes);
      case 5: case 7:
        return mul_ok(w, h, d, wide ? 2 : 1, bytes);
      case 6:
        return mul_ok(w, h, 3, wide ? 2 : 1, bytes);
      case 8: case 9:
        return mul_ok(w, h, d, 4, bytes);
      default:
        return mul_ok(w, h, d, bytes);
      }
    }

    template<typename T>
    void pnm_read_ascii(Kovo<T> &res, std::FILE *f, unsigned int type, unsigned int w, unsigned int h,
                        const Kovo<T> &img, const char *name) {
      const std::uint64_t n = (std::uint64_t)w * h * (type == 3 ? 3 : 1);
      std::vector<int> values;
      values.reserve((std::size_t)std::min<std::uint64_t>(n, 1 << 16));
      long v = 0;
      while ((std::uint64_t)values.size() < n && read_ascii_int(f, v)) values.push_back((int)v);
      if ((std::uint64_t)values.size() < n)
        throw_image<KovoIOException>(img, "load_pnm(): Specified image dimensions in file '%s' exceed file size.", name);
      if (type == 3) {
        res.assign(w, h, 1, 3);
        const std::uint64_t wh = (std::uint64_t)w * h;
        T *r = res.data, *g = r + wh, *b = g + wh;
        for (std::uint64_t i = 0; i < wh; ++i) {
          r[i] = int_to_pixel<T>(values[3 * i]);
          g[i] = int_to_pixel<T>(values[3 * i + 1]);
          b[i] = int_to_pixel<T>(values[3 * i + 2]);
        }
      } else {
        res.assign(w, h, 1, 1);
        for (std::uint64_t i = 0; i < n; ++i)
          res.data[i] = int_to_pixel<T>(type == 1 ? (values[i] ? 0 : 255) : values[i]);
      }
    }

    // Samples of the binary bodies: value k of a block.
    struct pnm_byte {
      template<typename T> static T get(const unsigned char *q, std::uint64_t k) { return int_to_pixel<T>(q[k]); }
    };
    struct pnm_be16 {
      template<typename T> static T get(const unsigned char *q, std::uint64_t k) {
        return int_to_pixel<T>(get_be16(q + 2 * k));
      }
    };
    struct pnm_int32 {
      template<typename T> static T get(const unsigned char *q, std::uint64_t k) {
        return int_to_pixel<T>((std::int32_t)get_le32(q + 4 * k));
      }
    };
    struct pnm_float32 {
      template<typename T> static T get(const unsigned char *q, std::uint64_t k) {
        return to_pixel<T>((double)float_from_bits(get_le32(q + 4 * k)));
      }
    };

    // Decodes 'count' values of a block whose first value is value 'first'
    // of the body: interleaved RGB (count and first multiples of 3) into the
    // three channels, or values in the image's order.
    template<typename T, class S>
    void pnm_decode(const unsigned char *q, std::uint64_t count, T *data, std::uint64_t first, bool rgb,
                    std::uint64_t wh) {
      if (!rgb) {
        T *const d = data + first;
        for (std::uint64_t k = 0; k < count; ++k) d[k] = S::template get<T>(q, k);
        return;
      }
      T *const r = data + first / 3, *const g = r + wh, *const b = g + wh;
      if constexpr (std::is_same<S, pnm_byte>::value) {
        split_rgb8(q, r, g, b, (std::size_t)(count / 3));
        return;
      }
      for (std::uint64_t p = 0; p < count / 3; ++p) {
        r[p] = S::template get<T>(q, 3 * p);
        g[p] = S::template get<T>(q, 3 * p + 1);
        b[p] = S::template get<T>(q, 3 * p + 2);
      }
    }

    template<typename T>
    void pnm_read_binary(Kovo<T> &res, std::FILE *f, unsigned int type, unsigned int w, unsigned int h,
                         unsigned int d, bool wide, std::uint64_t body, const Kovo<T> &img, const char *name) {
      body_reader in(f, body);
      if (!in.available())
        throw_image<KovoIOException>(img, "load_pnm(): Specified image dimensions in file '%s' exceed file size.", name);
      auto short_body = [&]() {
        throw_image<KovoIOException>(img, "load_pnm(): Specified image dimensions in file '%s' exceed file size.", name);
      };
      if (type == 4) {
        res.assign(w, h, d, 1);
        const std::size_t row_bytes = (w + 7) / 8;
        std::vector<unsigned char> row(row_bytes);
        T *p = res.data;
        for (std::uint64_t r = 0; r < (std::uint64_t)h * d; ++r) {
          if (!in.read(row.data(), row_bytes)) short_body();
          for (unsigned int x = 0; x < w; ++x) *(p++) = int_to_pixel<T>((row[x >> 3] & (128 >> (x & 7))) ? 0 : 255);
        }
        return;
      }
      const bool rgb = type == 6;
      res.assign(w, h, rgb ? 1 : d, rgb ? 3 : 1);
      kovo_detail::advise_huge_pages(res.data, res.size() * sizeof(T));
      const std::uint64_t values = (std::uint64_t)w * h * (rgb ? 3 : d);
      const unsigned int vbytes = (type == 8 || type == 9) ? 4 : wide ? 2 : 1;
      // Blocks of whole pixels small enough to stay in the cache, each
      // decoded straight into the image's channels.
      const std::uint64_t block_values = 3 << 16;
      std::vector<unsigned char> buffer((std::size_t)std::min(values, block_values) * vbytes);
      const std::uint64_t wh = (std::uint64_t)w * h;
      std::uint64_t done = 0;
      while (done < values) {
        const std::uint64_t count = std::min(values - done, block_values);
        if (!in.read(buffer.data(), (std::size_t)(count * vbytes))) short_body();
        const unsigned char *const q = buffer.data();
        switch (type) {
        case 8: pnm_decode<T, pnm_int32>(q, count, res.data, done, rgb, wh); break;
        case 9: pnm_decode<T, pnm_float32>(q, count, res.data, done, rgb, wh); break;
        default:
          if (vbytes == 2) pnm_decode<T, pnm_be16>(q, count, res.data, done, rgb, wh);
          else pnm_decode<T, pnm_byte>(q, count, res.data, done, rgb, wh);
        }
        done += count;
      }
    }

  } // namespace

  template<typename T>
  static Kovo<T> &load_pnm_impl(Kovo<T> &img, std::FILE *stream, const char *filename) {
    if (!stream && !filename)
      throw_image<KovoArgumentException>(img, "load_pnm(): Specified filename is (null).");
    const char *name = filename ? filename : "(FILE*)";
    std::FILE *f = stream ? stream : kovo::fopen(filename, "rb");
    file_closer closer{f, !stream};

    std::string line;
    unsigned int type = 0;
    if (!read_header_line(f, true, line) || sscanf_locked(line.c_str(), " P%u", &type) != 1)
      throw_image<KovoIOException>(img, "load_pnm(): PNM header not found in file '%s'.", name);

    unsigned int W = 0, H = 0, D = 1, maxval = 255;
    unsigned int a[4] = {0, 0, 0, 0};
    int fields = 0;
    if (read_header_line(f, false, line))
      fields = sscanf_locked(line.c_str(), " %u %u %u %u", a, a + 1, a + 2, a + 3);
    if (fields < 2)
      throw_image<KovoIOException>(img, "load_pnm(): WIDTH and HEIGHT fields undefined in file '%s'.", name);
    W = a[0]; H = a[1];
    if (type == 1 || type == 4) {
      if (fields >= 3) D = a[2];
    } else if (fields == 4) {
      D = a[2]; maxval = a[3];
    } else if (fields == 3 && (type == 2 || type == 3 || type == 6)) {
      maxval = a[2];
    } else {
      if (fields == 3) D = a[2];
      unsigned int m = 0;
      if (read_header_line(f, false, line) && sscanf_locked(line.c_str(), "%u", &m) == 1) maxval = m;
      else warn_image(img, "load_pnm(): COLORMAX field is undefined in file '%s'.", name);
    }
    std::fgetc(f); // the newline that ends the header

    const bool wide = maxval > 255 && (type == 5 || type == 6 || type == 7);
    std::uint64_t body = 0, left = 0;
    const bool sized = pnm_body_bytes(type, W, H, D, wide, body);
    if (!sized || (remaining_bytes(f, left) && left < body))
      throw_image<KovoIOException>(img, "load_pnm(): Specified image dimensions in file '%s' exceed file size.", name);
    if (type < 1 || type > 9) {
      img.assign();
      throw_image<KovoIOException>(img, "load_pnm(): PNM type 'P%d' found, but type is not supported.", (int)type);
    }

    Kovo<T> res;
    const bool flat = type == 1 || type == 2 || type == 3 || type == 6; // these ignore the depth
    if (!W || !H || (!D && !flat)) {
      // Nothing to read: the image is empty.
    } else if (type <= 3) {
      pnm_read_ascii(res, f, type, W, H, img, name);
    } else {
      pnm_read_binary(res, f, type, W, H, D, wide, body, img, name);
    }
    res.move_to(img);
    return img;
  }

  template<typename T> Kovo<T> &load_pnm(Kovo<T> &img, const char *filename) {
    return load_pnm_impl(img, nullptr, filename);
  }

  template<typename T> Kovo<T> &load_pnm(Kovo<T> &img, std::FILE *file) {
    return load_pnm_impl(img, file, nullptr);
  }

  template<typename T> Kovo<T> &load_pfm(Kovo<T> &img, const char *filename) {
    if (!filename) throw_image<KovoArgumentException>(img, "load_pfm(): Specified filename is (null).");
    std::FILE *f = kovo::fopen(filename, "rb");
    file_closer closer{f, true};

    std::string line;
    char letter = 0;
    if (!read_header_line(f, true, line) || sscanf_locked(line.c_str(), " P%c", &letter) != 1)
      throw_image<KovoIOException>(img, "load_pfm(): PFM header not found in file '%s'.", filename);
    int W = 0, H = 0;
    int fields = 0;
    if (read_header_line(f, false, line)) fields = sscanf_locked(line.c_str(), " %d %d", &W, &H);
    if (fields < 2)
      throw_image<KovoIOException>(img, "load_pfm(): WIDTH and HEIGHT fields are undefined in file '%s'.", filename);
    if (W <= 0 || H <= 0)
      throw_image<KovoIOException>(img, "load_pfm(): WIDTH (%d) and HEIGHT (%d) fields are invalid in file '%s'.",
                                   W, H, filename);
    double scale = 0;
    if (!read_header_line(f, false, line) || sscanf_locked(line.c_str(), "%lf", &scale) != 1) {
      scale = 0;
      warn_image(img, "load_pfm(): SCALE field is undefined in file '%s'.", filename);
    }
    std::fgetc(f);

    const bool colour = letter == 'F';
    const unsigned int C = colour ? 3 : 1;
    const bool big_endian = scale > 0;
    std::uint64_t body = 0;
    if (!mul_ok((std::uint64_t)W, (std::uint64_t)H, C, 4, body))
      throw_image<KovoIOException>(img, "load_pfm(): Specified image dimensions in file '%s' exceed file size.", filename);
    body_reader in(f, body);
    if (!in.available())
      throw_image<KovoIOException>(img, "load_pfm(): Specified image dimensions in file '%s' exceed file size.", filename);

    Kovo<T> res((unsigned int)W, (unsigned int)H, 1, C);
    const std::uint64_t wh = (std::uint64_t)W * H;
    std::vector<unsigned char> row((std::size_t)W * C * 4);
    for (int r = 0; r < H; ++r) {
      if (!in.read(row.data(), row.size()))
        throw_image<KovoIOException>(img, "load_pfm(): Specified image dimensions in file '%s' exceed file size.", filename);
      // The file's first row is the bottom row of the image.
      T *dst = res.data + (std::uint64_t)(H - 1 - r) * W;
      const unsigned char *q = row.data();
      for (int x = 0; x < W; ++x)
        for (unsigned int c = 0; c < C; ++c, q += 4) {
          const float v = float_from_bits(big_endian ? get_be32(q) : get_le32(q));
          dst[x + c * wh] = to_pixel<T>((double)v);
        }
    }
    res.move_to(img);
    return img;
  }

  // ---- Writers -----------------------------------------------------------

  namespace {

    // Samples of n values of one channel, for a file whose samples hold
    // 'maxval' at most: floating values truncated toward zero and clamped
    // (NaN gives 0); integer values keep their low 8 or 16 bits (two's
    // complement); bool values give 0 or 1. Float values go sixteen at a
    // time through vector instructions; other values in fixed groups, which
    // the compiler vectorises itself.
    template<typename T, typename S>
    void to_samples(const T *__restrict src, S *__restrict dst, std::size_t n, unsigned int maxval) {
      constexpr std::size_t group = 16;
      const T top = (T)maxval;
      std::size_t i = 0;
#if defined(__SSE2__)
      if constexpr (std::is_same<T, float>::value) {
        const __m128 zero = _mm_setzero_ps(), high = _mm_set1_ps(top);
        auto four = [&](std::size_t k) {
          // maxps gives its second operand for a NaN, so NaN becomes 0.
          return _mm_cvttps_epi32(_mm_min_ps(_mm_max_ps(_mm_loadu_ps(src + k), zero), high));
        };
        for (; i + group <= n; i += group) {
          const __m128i a = four(i), b = four(i + 4), c = four(i + 8), d = four(i + 12);
          if constexpr (sizeof(S) == 1) {
            const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i), bytes);
          } else {
            // 0..65535 shifted into the signed range packs exactly.
            const __m128i bias32 = _mm_set1_epi32(32768), bias16 = _mm_set1_epi16((short)0x8000);
            const __m128i lo = _mm_packs_epi32(_mm_sub_epi32(a, bias32), _mm_sub_epi32(b, bias32));
            const __m128i hi = _mm_packs_epi32(_mm_sub_epi32(c, bias32), _mm_sub_epi32(d, bias32));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i), _mm_xor_si128(lo, bias16));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(dst + i + 8), _mm_xor_si128(hi, bias16));
          }
        }
      }
#endif
      auto sample = [top](T v) -> S {
        if constexpr (std::is_floating_point<T>::value) {
          if (!(v > 0)) return 0;
          return v < top ? (S)v : (S)top;
        } else {
          (void)top;
          return (S)v;
        }
      };
      for (; i + group <= n; i += group)
        for (std::size_t k = 0; k < group; ++k) dst[i + k] = sample(src[i + k]);
      for (; i < n; ++i) dst[i] = sample(src[i]);
    }

    inline void put_sample(unsigned char *q, std::uint8_t s) { *q = s; }
    inline void put_sample(unsigned char *q, std::uint16_t s) { put_be16(q, s); }

    // n pixels of three sample planes interleaved into q (3 n samples). The
    // vector path for bytes stores 16 bytes for every 12 it means, so q must
    // have 4 bytes of room past the end.
    template<typename S>
    void interleave(const S *__restrict r, const S *__restrict g, const S *__restrict b, unsigned char *__restrict q,
                    std::size_t n) {
      std::size_t i = 0;
#if defined(__SSE2__)
      if constexpr (sizeof(S) == 1) {
        // Pixels as 32-bit words r, g, b, 0, then each word moved down by its
        // index so that four pixels fill 12 bytes.
        const __m128i zero = _mm_setzero_si128(), first = _mm_set_epi32(0, 0, 0, -1),
                      second = _mm_set_epi32(0, 0, -1, 0), third = _mm_set_epi32(0, -1, 0, 0),
                      fourth = _mm_set_epi32(-1, 0, 0, 0);
        auto put4 = [&](__m128i words, unsigned char *dst) {
          const __m128i packed =
            _mm_or_si128(_mm_or_si128(_mm_and_si128(words, first), _mm_srli_si128(_mm_and_si128(words, second), 1)),
                         _mm_or_si128(_mm_srli_si128(_mm_and_si128(words, third), 2),
                                      _mm_srli_si128(_mm_and_si128(words, fourth), 3)));
          _mm_storeu_si128(reinterpret_cast<__m128i *>(dst), packed);
        };
        for (; i + 16 <= n; i += 16, q += 48) {
          const __m128i vr = _mm_loadu_si128(reinterpret_cast<const __m128i *>(r + i)),
                        vg = _mm_loadu_si128(reinterpret_cast<const __m128i *>(g + i)),
                        vb = _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + i));
          const __m128i rg_lo = _mm_unpacklo_epi8(vr, vg), rg_hi = _mm_unpackhi_epi8(vr, vg),
                        b_lo = _mm_unpacklo_epi8(vb, zero), b_hi = _mm_unpackhi_epi8(vb, zero);
          put4(_mm_unpacklo_epi16(rg_lo, b_lo), q);
          put4(_mm_unpackhi_epi16(rg_lo, b_lo), q + 12);
          put4(_mm_unpacklo_epi16(rg_hi, b_hi), q + 24);
          put4(_mm_unpackhi_epi16(rg_hi, b_hi), q + 36);
        }
      }
#endif
      for (; i < n; ++i, q += 3 * sizeof(S)) {
        put_sample(q, r[i]);
        put_sample(q + sizeof(S), g[i]);
        put_sample(q + 2 * sizeof(S), b[i]);
      }
    }

    // The pnm_pack_* flags of n values of any pixel type (NaN counts as
    // neither), compared in their own type.
    template<typename T> unsigned int range_flags(const T *p, std::size_t n) {
      bool negative = false, wide = false;
      if constexpr (std::numeric_limits<T>::is_signed)
        for (std::size_t i = 0; i < n; ++i) negative |= p[i] < (T)0;
      if constexpr ((double)std::numeric_limits<T>::max() >= 256.0)
        for (std::size_t i = 0; i < n; ++i) wide |= p[i] >= (T)256;
      return (negative ? pnm_pack_negative : 0U) | (wide ? pnm_pack_wide : 0U);
    }

    // The header of a P5 or P6 file.
    std::string pnm_header(bool colour, unsigned int width, unsigned int height, unsigned int maxval) {
      char text[64];
      std::snprintf(text, sizeof(text), "P%c\n%u %u\n%u\n", colour ? '6' : '5', width, height, maxval);
      return text;
    }

    // A P5 or P6 file over the first slice: the header, then samples of type
    // S (one or two bytes), grey from c0 or RGB from c0, c1 and c2 (0 without
    // c2). Runs of pixels are converted into the write buffer, which goes out
    // in pieces of pnm_piece_bytes bytes (the last one shorter), so that
    // every write but the last is a whole, aligned piece of the file; the
    // abort flag is polled before each piece. Float values become byte
    // samples in one pass (pnm_pack_bytes); other runs are converted channel
    // by channel into small planes and interleaved. With 'flags', the
    // pnm_pack_* flags of every value written are added to it, and the write
    // stops, returning false, as soon as a value reaches 256 (byte samples
    // only).
    constexpr std::size_t pnm_piece_bytes = (std::size_t)1 << 19;

    // Maps the pages of a new buffer in one call: on some machines a page
    // fault on each page costs far more. The kernel may refuse; the pages
    // are then mapped as they are first written.
    void pnm_populate(void *data, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
      const long page = ::sysconf(_SC_PAGESIZE);
      if (page <= 0) return;
      const std::uintptr_t mask = ~((std::uintptr_t)page - 1), start = ((std::uintptr_t)data + (std::uintptr_t)page - 1) & mask,
                           end = ((std::uintptr_t)data + bytes) & mask;
      if (end > start + 16 * (std::uintptr_t)page) ::madvise((void *)start, end - start, MADV_POPULATE_WRITE);
#endif
    }

    template<typename T, typename S>
    bool pnm_write_body(std::FILE *f, const std::string &header, const T *c0, const T *c1, const T *c2,
                        std::uint64_t wh, unsigned int maxval, unsigned int *flags = nullptr) {
      constexpr std::size_t run = 4096;
      const bool colour = c1 != nullptr;
      const unsigned int per_pixel = colour ? 3 : 1, pixel_bytes = per_pixel * (unsigned int)sizeof(S);
      // Room for a piece, the run that completes it and the converters'
      // scratch bytes.
      const std::uint64_t file_bytes = header.size() + wh * pixel_bytes;
      const std::size_t room = (std::size_t)std::min<std::uint64_t>(pnm_piece_bytes + (std::uint64_t)run * pixel_bytes,
                                                                    file_bytes) + 16;
      std::unique_ptr<unsigned char[]> buffer(new unsigned char[room]);
      pnm_populate(buffer.get(), room);
      std::memcpy(buffer.get(), header.data(), header.size());
      std::size_t fill = header.size();
      std::vector<S> planes;
      const T *const channel[3] = { c0, c1, c2 };
      abort_poll poll;
      for (std::uint64_t at = 0; at < wh;) {
        // Up to the run's length, and no further than the pixel that
        // completes the piece.
        const std::size_t to_piece = fill < pnm_piece_bytes ? (pnm_piece_bytes - fill + pixel_bytes - 1) / pixel_bytes : 1;
        const std::size_t n = (std::size_t)std::min<std::uint64_t>(std::min(run, to_piece), wh - at);
        unsigned char *q = buffer.get() + fill;
        fill += n * pixel_bytes;
        if constexpr (std::is_same<T, float>::value && sizeof(S) == 1) {
          const unsigned int found = pnm_pack_bytes(c0 + at, c1 ? c1 + at : nullptr, c2 ? c2 + at : nullptr, n, q);
          if (flags) {
            *flags |= found;
            if (found & pnm_pack_wide) return false;
          }
        } else {
          if (flags) {
            for (int c = 0; c < 3; ++c)
              if (channel[c]) *flags |= range_flags(channel[c] + at, n);
            if (*flags & pnm_pack_wide) return false;
          }
          if (!colour && sizeof(S) == 1) {
            to_samples(c0 + at, reinterpret_cast<S *>(q), n, maxval);
          } else {
            if (planes.empty()) planes.assign(3 * run, (S)0);
            S *const r = planes.data(), *const g = r + run, *const b = g + run;
            to_samples(c0 + at, r, n, maxval);
            if (!colour) {
              for (std::size_t i = 0; i < n; ++i, q += sizeof(S)) put_sample(q, r[i]);
            } else {
              to_samples(c1 + at, g, n, maxval);
              if (c2) to_samples(c2 + at, b, n, maxval);
              interleave(r, g, b, q, n);
            }
          }
        }
        at += n;
        if (fill >= pnm_piece_bytes) {
          poll(pnm_piece_bytes / sizeof(S));
          write_bytes(buffer.get(), pnm_piece_bytes, f);
          fill -= pnm_piece_bytes;
          std::memmove(buffer.get(), buffer.get() + pnm_piece_bytes, fill);
        }
      }
      write_bytes(buffer.get(), fill, f);
      return true;
    }

    // A one-pass P5 or P6 file of byte samples, for a single slice of at most
    // three channels (every value is written, so the range that decides the
    // header is found while writing): the header assumes the values stay
    // below 256. False, with the stream back at its start, when one does not
    // (the caller writes the file again after a full scan); false at once
    // when the stream cannot go back. 'flags' receives the pnm_pack_* flags
    // of the image's values.
    template<typename T>
    bool save_pnm_one_pass(const Kovo<T> &img, std::FILE *f, const T *c0, const T *c1, const T *c2,
                           std::uint64_t wh, unsigned int &flags) {
      if (img.depth != 1 || img.spectrum > 3) return false;
      const long origin = std::ftell(f);
      if (origin < 0) return false;
      // Writes to a stream in append mode always go to its end.
      const int mode = ::fcntl(fileno(f), F_GETFL);
      if (mode < 0 || (mode & O_APPEND)) return false;
      flags = 0;
      const std::string header = pnm_header(c1 != nullptr, img.width, img.height, 255);
      if (!pnm_write_body<T, std::uint8_t>(f, header, c0, c1, c2, wh, 255, &flags)) {
        if (std::fseek(f, origin, SEEK_SET)) kovo::throw_image<KovoIOException>(img, "save_pnm(): Failed to "
                                                                                 "rewind the file.");
        return false;
      }
      return true;
    }

  } // namespace

  template<typename T> const Kovo<T> &save_pnm(const Kovo<T> &img, const char *filename) {
    if (!filename) throw_image<KovoArgumentException>(img, "save_pnm(): Specified filename is (null).");
    if (img.is_empty()) { fempty(filename); return img; }
    const std::uint64_t wh = (std::uint64_t)img.width * img.height;
    const T *c0 = img.data, *c1 = img.spectrum > 1 ? c0 + wh * img.depth : nullptr,
            *c2 = img.spectrum > 2 ? c0 + 2 * wh * img.depth : nullptr;
    double m = 0, M = 0;
    std::unique_ptr<output_file> out;
    // Values usually lie in 0..255: that they do is checked while the file
    // is written, in one pass over the image.
    if (img.depth == 1 && img.spectrum <= 3) {
      out.reset(new output_file(filename, "wb"));
      unsigned int flags = 0;
      if (save_pnm_one_pass(img, out->stream(), c0, c1, c2, wh, flags)) {
        // The warning shows the exact range: found by a scan of its own, as
        // values below 0 are rare.
        if (flags & pnm_pack_negative) {
          min_max(img.data, img.size(), m, M);
          warn_image(img, "save_pnm(): Instance has pixel values in [%g,%g], probable type overflow in file '%s'.",
                     m, M, filename);
        }
        finish_output(*out, img, "save_pnm", filename);
        return img;
      }
    }
    min_max(img.data, img.size(), m, M);
    if (img.depth > 1)
      warn_image(img, "save_pnm(): Instance is volumetric, only the first slice will be saved in file '%s'.", filename);
    if (img.spectrum > 3)
      warn_image(img, "save_pnm(): Instance is multispectral, only the three first channels will be saved in file '%s'.",
                 filename);
    if (m < 0 || M >= 65536)
      warn_image(img, "save_pnm(): Instance has pixel values in [%g,%g], probable type overflow in file '%s'.",
                 m, M, filename);
    if (!out) out.reset(new output_file(filename, "wb"));
    std::FILE *const f = out->stream();
    const unsigned int maxval = M < 256 ? 255 : M < 4096 ? 4095 : 65535;
    const bool colour = img.spectrum > 1;
    const std::string header = pnm_header(colour, img.width, img.height, maxval);
    if (maxval > 255) pnm_write_body<T, std::uint16_t>(f, header, c0, c1, c2, wh, maxval);
    else pnm_write_body<T, std::uint8_t>(f, header, c0, c1, c2, wh, maxval);
    finish_output(*out, img, "save_pnm", filename);
    return img;
  }

  template<typename T> const Kovo<T> &save_pnk(const Kovo<T> &img, const char *filename) {
    if (!filename) throw_image<KovoArgumentException>(img, "save_pnk(): Specified filename is (null).");
    if (img.is_empty()) { fempty(filename); return img; }
    if (img.spectrum > 1)
      warn_image(img, "save_pnk(): Instance is multispectral, only the first channel will be saved in file '%s'.",
                 filename);
    constexpr bool is_byte = sizeof(T) == 1;
    constexpr bool is_float = std::is_floating_point<T>::value;
    if (is_byte && img.depth <= 1) {
      // A flat 8-bit image is an ordinary binary PGM of its first channel.
      const Kovo<T> first(img.data, img.width, img.height, 1, 1, true);
      save_pnm(first, filename);
      return img;
    }
    output_file out(filename, "wb");
    std::FILE *const f = out.stream();
    const std::uint64_t n = (std::uint64_t)img.width * img.height * img.depth;
    // Values converted and written per piece: the buffer stays at 4 MiB.
    constexpr std::uint64_t piece = (std::uint64_t)1 << 20;
    if constexpr (is_byte) {
      std::fprintf(f, "P5\n%u %u %u\n255\n", img.width, img.height, img.depth);
      const unsigned char *p = reinterpret_cast<const unsigned char *>(img.data);
      for (std::uint64_t start = 0; start < n; start += piece)
        write_bytes(p + start, (std::size_t)std::min<std::uint64_t>(piece, n - start), f);
      finish_output(out, img, "save_pnk", filename);
      return img;
    }
    double m = 0, M = 0;
    min_max(img.data, img.size(), m, M);
    if (is_float) {
      if (img.depth < 2) std::fprintf(f, "P9\n%u %u\n%g\n", img.width, img.height, M);
      else std::fprintf(f, "P9\n%u %u %u\n%g\n", img.width, img.height, img.depth, M);
    } else {
      const int max32 = (int)(std::int32_t)to_pixel<std::int64_t>(M);
      if (img.depth < 2) std::fprintf(f, "P8\n%u %u\n%d\n", img.width, img.height, max32);
      else std::fprintf(f, "P8\n%u %u %u\n%d\n", img.width, img.height, img.depth, max32);
    }
    std::vector<unsigned char> buffer((std::size_t)std::min<std::uint64_t>(piece, n) * 4);
    for (std::uint64_t start = 0; start < n; start += piece) {
      const std::uint64_t count = std::min<std::uint64_t>(piece, n - start);
      unsigned char *q = buffer.data();
      for (std::uint64_t i = start; i < start + count; ++i, q += 4) {
        if constexpr (is_float) put_le32(q, bits_from_float((float)img.data[i]));
        else put_le32(q, (std::uint32_t)(std::uint64_t)img.data[i]);
      }
      write_bytes(buffer.data(), (std::size_t)(count * 4), f);
    }
    finish_output(out, img, "save_pnk", filename);
    return img;
  }

  template<typename T> const Kovo<T> &save_pfm(const Kovo<T> &img, const char *filename) {
    if (!filename) throw_image<KovoArgumentException>(img, "save_pfm(): Specified filename is (null).");
    if (img.is_empty()) { fempty(filename); return img; }
    if (img.depth > 1)
      warn_image(img, "save_pfm(): Instance is volumetric, only the first slice will be saved in file '%s'.", filename);
    if (img.spectrum > 3)
      warn_image(img, "save_pfm(): image instance is multispectral, only the three first channels will be saved in file '%s'.",
                 filename);
    output_file out(filename, "wb");
    std::FILE *const f = out.stream();
    const bool colour = img.spectrum > 1;
    std::fprintf(f, "P%c\n%u %u\n1.0\n", colour ? 'F' : 'f', img.width, img.height);
    const std::uint64_t wh = (std::uint64_t)img.width * img.height, slice = wh * img.depth;
    const unsigned int per_pixel = colour ? 3 : 1;
    // Whole pixels of at most 2^20 values per block: the buffer stays at 4 MiB.
    const std::uint64_t pixels_per_block = ((std::uint64_t)1 << 20) / per_pixel;
    std::vector<unsigned char> buffer((std::size_t)(std::min(pixels_per_block, wh) * per_pixel * 4));
    // Rows from the bottom of the image to the top, blocks of whole pixels.
    std::uint64_t in_block = 0;
    unsigned char *q = buffer.data();
    for (unsigned int r = 0; r < img.height; ++r) {
      const std::uint64_t row = (std::uint64_t)(img.height - 1 - r) * img.width;
      for (unsigned int x = 0; x < img.width; ++x) {
        const std::uint64_t i = row + x;
        float s[3] = {(float)img.data[i], 0, 0};
        if (colour) {
          s[1] = (float)img.data[i + slice];
          s[2] = img.spectrum > 2 ? (float)img.data[i + 2 * slice] : 0.0f;
        }
        for (unsigned int k = 0; k < per_pixel; ++k, q += 4) put_be32(q, bits_from_float(s[k]));
        if (++in_block == pixels_per_block) {
          write_bytes(buffer.data(), (std::size_t)(q - buffer.data()), f);
          q = buffer.data();
          in_block = 0;
        }
      }
    }
    write_bytes(buffer.data(), (std::size_t)(q - buffer.data()), f);
    finish_output(out, img, "save_pfm", filename);
    return img;
  }

#define KOVO_IO_PNM(T) \
  template Kovo<T> &load_pnm(Kovo<T> &, const char *); \
  template Kovo<T> &load_pnm(Kovo<T> &, std::FILE *); \
  template Kovo<T> &load_pfm(Kovo<T> &, const char *); \
  template const Kovo<T> &save_pnm(const Kovo<T> &, const char *); \
  template const Kovo<T> &save_pnk(const Kovo<T> &, const char *); \
  template const Kovo<T> &save_pfm(const Kovo<T> &, const char *);
  KOVO_IO_INSTANTIATE(KOVO_IO_PNM)
#undef KOVO_IO_PNM

} // namespace kovo
} // namespace kovo_library
