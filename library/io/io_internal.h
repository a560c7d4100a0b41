// Helpers shared by the readers and writers of library/io: the quiet
// exception-mode scope, checked size arithmetic, value conversions into
// pixel types, byte order, stream sizes and reading a body that is validated
// against the data actually present before anything large is allocated.
#ifndef KOVO_IO_IO_INTERNAL_H
#define KOVO_IO_IO_INTERNAL_H

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <utility>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "library/core/exception.h"
#include "library/core/output_file.h"
#include "library/core/utils.h"
#include "library/io/io.h"

namespace kovo_library {
namespace kovo {
namespace io_detail {

  // Sets the exception mode to 0 for its lifetime and gives the saved mode
  // back on every exit (also when an exception passes). restore() gives it
  // back early, so that a final error is built with the caller's mode.
  class quiet_mode {
  public:
    quiet_mode() : saved(exception_mode()) { exception_mode(0, true); }
    ~quiet_mode() { restore(); }
    void restore() {
      if (active) { exception_mode(saved, true); active = false; }
    }
    quiet_mode(const quiet_mode &) = delete;
    quiet_mode &operator=(const quiet_mode &) = delete;
  private:
    unsigned int saved;
    bool active = true;
  };

  // The refusal of a file that would make a converter go past its budget
  // ("... exceeds the limit of ... pixels"): the load dispatchers give it
  // to their caller instead of trying other readers, which could only end
  // in a vaguer message.
  struct budget_refusal : public KovoIOException {
    budget_refusal(va_tag tag, const char *format, va_list ap) : KovoIOException(tag, format, ap) {}
    // A refusal made of a format, reported as the exception mode of the
    // moment says.
    static budget_refusal make(const char *format, ...) {
      va_list ap;
      va_start(ap, format);
      budget_refusal res(va_tag(), format, ap);
      va_end(ap);
      return res;
    }
  };

  // Throws a budget refusal again once the caller's exception mode is back.
  [[noreturn]] inline void pass_on(const budget_refusal &e, quiet_mode &quiet) {
    quiet.restore();
    throw budget_refusal::make("%s", e.what());
  }

  // a * b, false on overflow of 64 bits.
  inline bool mul_ok(std::uint64_t a, std::uint64_t b, std::uint64_t &res) {
    return !__builtin_mul_overflow(a, b, &res);
  }
  inline bool mul_ok(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t &res) {
    std::uint64_t t;
    return mul_ok(a, b, t) && mul_ok(t, c, res);
  }
  inline bool mul_ok(std::uint64_t a, std::uint64_t b, std::uint64_t c, std::uint64_t d, std::uint64_t &res) {
    std::uint64_t t;
    return mul_ok(a, b, c, t) && mul_ok(t, d, res);
  }

  // A double converted to pixel type T: floating types directly; bool true
  // when not 0; integer types truncated toward zero and saturated to the
  // type's range, NaN giving 0.
  template<typename T> inline T to_pixel(double v) {
    if constexpr (std::is_same<T, bool>::value) {
      return v != 0;
    } else if constexpr (std::is_floating_point<T>::value) {
      return (T)v;
    } else {
      if (std::isnan(v)) return (T)0;
      if (v <= (double)std::numeric_limits<T>::min()) return std::numeric_limits<T>::min();
      if (v >= (double)std::numeric_limits<T>::max()) return std::numeric_limits<T>::max();
      return (T)v;
    }
  }

  // Integer values read from a file (no rounding involved).
  template<typename T> inline T int_to_pixel(std::int64_t v) {
    if constexpr (std::is_same<T, bool>::value) {
      return v != 0;
    } else if constexpr (std::is_floating_point<T>::value) {
      return (T)v;
    } else {
      return to_pixel<T>((double)v);
    }
  }

  // Value of a pixel as double (for formats that print or scale values).
  template<typename T> inline double as_double(T v) { return (double)v; }

  // Byte order of 16- and 32-bit values in files.
  inline std::uint16_t get_be16(const unsigned char *p) { return (std::uint16_t)((p[0] << 8) | p[1]); }
  inline std::uint32_t get_le32(const unsigned char *p) {
    return (std::uint32_t)p[0] | ((std::uint32_t)p[1] << 8) | ((std::uint32_t)p[2] << 16) | ((std::uint32_t)p[3] << 24);
  }
  inline std::uint32_t get_be32(const unsigned char *p) {
    return (std::uint32_t)p[3] | ((std::uint32_t)p[2] << 8) | ((std::uint32_t)p[1] << 16) | ((std::uint32_t)p[0] << 24);
  }
  inline void put_be16(unsigned char *p, std::uint16_t v) { p[0] = (unsigned char)(v >> 8); p[1] = (unsigned char)v; }
  inline void put_le32(unsigned char *p, std::uint32_t v) {
    p[0] = (unsigned char)v; p[1] = (unsigned char)(v >> 8); p[2] = (unsigned char)(v >> 16); p[3] = (unsigned char)(v >> 24);
  }
  inline void put_be32(unsigned char *p, std::uint32_t v) {
    p[3] = (unsigned char)v; p[2] = (unsigned char)(v >> 8); p[1] = (unsigned char)(v >> 16); p[0] = (unsigned char)(v >> 24);
  }
  inline float float_from_bits(std::uint32_t u) { float f; std::memcpy(&f, &u, 4); return f; }
  inline std::uint32_t bits_from_float(float f) { std::uint32_t u; std::memcpy(&u, &f, 4); return u; }

  // Number of bytes left between the stream's position and its end, when
  // the stream is a regular file; false for pipes and terminals.
  bool remaining_bytes(std::FILE *file, std::uint64_t &bytes);

  // Reads exactly 'count' bytes of a body. When the stream is a regular file
  // the count is checked against what it holds before any allocation;
  // otherwise (pipes) the bytes are gathered as they arrive, so that a
  // header promising more than the stream delivers never allocates more
  // than was delivered. Returns false when the stream holds fewer bytes.
  class body_reader {
  public:
    body_reader(std::FILE *file, std::uint64_t count);
    // False when fewer than 'count' bytes are available (checked at once
    // for regular files, after gathering for pipes).
    bool available() const { return ok; }
    // Reads the next n bytes into dst; false on a short read.
    bool read(unsigned char *dst, std::size_t n);
  private:
    std::FILE *file;
    bool ok = true;
    bool in_memory = false;
    std::vector<unsigned char> memory;
    std::size_t position = 0;
  };

  // Closes a stream opened by a reader or writer on every exit (standard
  // streams and streams the caller owns are left open).
  struct file_closer {
    std::FILE *file;
    bool own;
    ~file_closer() { if (own && file) kovo::fclose(file); }
  };

  // Passes over n bytes of an input: a seek on regular files, reading and
  // dropping them on pipes. False when the stream holds fewer bytes.
  bool skip_bytes(std::FILE *file, std::uint64_t n);

  // The error of a header whose sizes need more data than the file holds:
  // "<method>(): Specified image dimensions in file '<name>' exceed file size."
  template<typename I> [[noreturn]] void throw_exceeds(const I &img, const char *method, const char *filename) {
    throw_image<KovoIOException>(img, "%s(): Specified image dimensions in file '%s' exceed file size.", method,
                                 filename ? filename : "(FILE*)");
  }

  // Reverses the bytes of each of n values of 'size' bytes.
  inline void reverse_bytes(void *values, std::size_t n, std::size_t size) {
    if (size < 2) return;
    unsigned char *p = static_cast<unsigned char *>(values);
    for (std::size_t i = 0; i < n; ++i, p += size)
      for (std::size_t a = 0, b = size - 1; a < b; ++a, --b) std::swap(p[a], p[b]);
  }
  template<typename S> inline S reversed(S v) {
    reverse_bytes(&v, 1, sizeof(S));
    return v;
  }

  // A value of stored type S (read from a file) converted to pixel type T:
  // integers exactly where T holds them, saturated otherwise.
  template<typename T, typename S> inline T from_stored(S v) {
    if constexpr (std::is_floating_point<S>::value) return to_pixel<T>((double)v);
    else if constexpr (std::is_same<S, std::uint64_t>::value) {
      if constexpr (std::is_same<T, std::uint64_t>::value) return (T)v;
      else if (v > (std::uint64_t)INT64_MAX) return to_pixel<T>((double)v);
      else return int_to_pixel<T>((std::int64_t)v);
    } else return int_to_pixel<T>((std::int64_t)v);
  }

  // Reads n values of stored type S from a checked body into 'dst' (pixel
  // type T), reversing their bytes first when 'swap' is set and multiplying
  // them by 'scale' (in double precision) when it is not 1. False on a
  // short body.
  template<typename T, typename S>
  bool read_values(body_reader &in, T *dst, std::uint64_t n, bool swap, double scale = 1) {
    const std::uint64_t block = 1 << 20;
    std::vector<S> buffer((std::size_t)std::min(n, block));
    for (std::uint64_t done = 0; done < n;) {
      const std::size_t count = (std::size_t)std::min(n - done, block);
      if (!in.read(reinterpret_cast<unsigned char *>(buffer.data()), count * sizeof(S))) return false;
      if (swap) reverse_bytes(buffer.data(), count, sizeof(S));
      if (scale == 1)
        for (std::size_t i = 0; i < count; ++i) dst[done + i] = from_stored<T>(buffer[i]);
      else
        for (std::size_t i = 0; i < count; ++i) dst[done + i] = to_pixel<T>((double)buffer[i] * scale);
      done += count;
    }
    return true;
  }

  // n pixels of three interleaved byte samples (red, green, blue) split
  // into three planes of pixel type T. Float planes take four pixels at a
  // time through vector instructions.
  template<typename T>
  void split_rgb8(const unsigned char *__restrict q, T *__restrict r, T *__restrict g, T *__restrict b,
                  std::size_t n) {
    std::size_t i = 0;
#if defined(__SSE2__)
    if constexpr (std::is_same<T, float>::value) {
      // Four pixels (12 of the 16 bytes loaded) moved up into 32-bit words
      // r, g, b, x; the load may pass the 12 bytes, so the last pixels are
      // left to the plain loop.
      const __m128i first = _mm_set_epi32(0, 0, 0, 0x00FFFFFF), second = _mm_set_epi32(0, 0, 0xFFFF, (int)0xFF000000),
                    third = _mm_set_epi32(0, 0xFF, (int)0xFFFF0000, 0), fourth = _mm_set_epi32(0, (int)0xFFFFFF00, 0, 0),
                    byte = _mm_set1_epi32(0xFF);
      for (; i + 6 <= n; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(q + 3 * i));
        const __m128i w =
          _mm_or_si128(_mm_or_si128(_mm_and_si128(v, first), _mm_slli_si128(_mm_and_si128(v, second), 1)),
                       _mm_or_si128(_mm_slli_si128(_mm_and_si128(v, third), 2), _mm_slli_si128(_mm_and_si128(v, fourth), 3)));
        _mm_storeu_ps(r + i, _mm_cvtepi32_ps(_mm_and_si128(w, byte)));
        _mm_storeu_ps(g + i, _mm_cvtepi32_ps(_mm_and_si128(_mm_srli_epi32(w, 8), byte)));
        _mm_storeu_ps(b + i, _mm_cvtepi32_ps(_mm_srli_epi32(w, 16)));
      }
    }
#endif
    for (; i < n; ++i) {
      r[i] = int_to_pixel<T>(q[3 * i]);
      g[i] = int_to_pixel<T>(q[3 * i + 1]);
      b[i] = int_to_pixel<T>(q[3 * i + 2]);
    }
  }

  // A pixel value as a byte for the 8-bit colour formats: truncated toward
  // zero and limited to 0..255 (NaN gives 0).
  template<typename T> inline unsigned char to_byte(T v) {
    if constexpr (std::is_same<T, bool>::value) return (unsigned char)v;
    else if constexpr (std::is_floating_point<T>::value) {
      if (!(v > 0)) return 0;
      return v >= 255 ? 255 : (unsigned char)v;
    } else {
      if (v <= 0) return 0;
      return v >= 255 ? 255 : (unsigned char)v;
    }
  }

  // True when 'ext' is one of the '|'-separated entries of 'list' (ASCII
  // case ignored); an empty entry matches the empty extension.
  inline bool extension_in(const std::string &ext, const char *list) {
    const char *p = list;
    for (;;) {
      const char *e = std::strchr(p, '|');
      const std::size_t n = e ? (std::size_t)(e - p) : std::strlen(p);
      if (n == ext.size()) {
        std::size_t i = 0;
        for (; i < n; ++i) {
          char a = ext[i], b = p[i];
          if (a >= 'A' && a <= 'Z') a = (char)(a - 'A' + 'a');
          if (a != b) break;
        }
        if (i == n) return true;
      }
      if (!e) return false;
      p = e + 1;
    }
  }

  // Runs an outside program, found in PATH, with the given arguments (no
  // shell) and its standard error discarded. Its standard output goes into
  // 'stdout_path' (created or truncated), or is the caller's own when that
  // is null; its standard input is the caller's own when 'own_stdin' is set,
  // else /dev/null. True when it ran and exited with status 0.
  bool run_program(const std::vector<std::string> &argv, const char *stdout_path, bool own_stdin = false);
  // The same with its standard output written into an open stream.
  bool run_program(const std::vector<std::string> &argv, std::FILE *out);

  // The largest number of pixels that a converter may make of a file (2^27):
  // a larger image, or page, is refused with "... exceeds the limit of
  // 134217728 pixels".
  constexpr double converter_pixel_budget = 134217728.0;

  // A file name as an argument of an outside program: relative names get
  // "./" in front, so that no program reads a name beginning with '-', or
  // shaped like "format:name" or "|command", as anything but a file.
  std::string program_file(const char *filename);

  // The existence check of a converter's input: throws the fopen error
  // ("kovo::fopen(): Failed to open file '%s' with mode 'rb'.") when the
  // file cannot be opened for reading.
  inline void require_input(const char *filename) { kovo::fclose(kovo::fopen(filename, "rb")); }

  // True when 'path' is a regular file holding at least one byte.
  bool has_content(const std::string &path);

  // A private folder (mode 0700, made with mkdtemp) inside the temporary
  // folder, holding the files exchanged with one run of a converter; it is
  // removed with everything in it when the object goes, whatever the way
  // out (success, failure, abort), and by a terminating signal. While it
  // exists (the innermost one of the thread), the converters that the
  // thread starts keep their own temporary files in it; a converter started
  // outside any gets a folder of its own for its run. Throws
  // KovoIOException when none can be made.
  class exchange_folder {
  public:
    exchange_folder();
    ~exchange_folder();
    exchange_folder(const exchange_folder &) = delete;
    exchange_folder &operator=(const exchange_folder &) = delete;
    const std::string &path() const { return folder; }
    std::string file(const std::string &name) const { return folder + "/" + name; }
  private:
    std::string folder;
    const exchange_folder *enclosing = nullptr;
  };

  // The output of a converter: a new file with the target's extension beside
  // the target (inside the exchange folder for standard output), which
  // replaces the target only when commit() finds it written. Until then an
  // existing target keeps its bytes; an output not committed is removed. A
  // target that the caller may not write is refused as output_file refuses
  // it, when the output is made and again before it replaces the target.
  // Where no file can be made beside an existing target, the result is
  // made in the exchange folder and copied over the target by output_file.
  class converted_output {
  public:
    converted_output(const char *filename, const exchange_folder &exchange);
    ~converted_output();
    converted_output(const converted_output &) = delete;
    converted_output &operator=(const converted_output &) = delete;
    // The name to hand to the converter.
    std::string argument() const { return program_file(name.c_str()); }
    const std::string &file() const { return name; }
    // True when the file holds at least one byte and has replaced the
    // target (or has been copied to standard output).
    bool commit();
    // The system's error code of what kept the result from its place (a
    // full file system included), 0 when the converter made no result.
    int failure() const;
  private:
    std::string name, target;
    int error = 0;
    bool to_stdout = false, committed = false, copy_into_place = false;
    bool copy_into_target();
  };

  // The rows of a dispatch table (a static array) as a range.
  template<typename R> struct row_span {
    const R *first, *last;
    const R *begin() const { return first; }
    const R *end() const { return last; }
  };

  // Writes n bytes; a short write gives the library's write warning.
  inline void write_bytes(const unsigned char *p, std::size_t n, std::FILE *file) {
    if (n) kovo::fwrite(p, n, file);
  }

  // Puts a writer's output in place; a file that could not be written whole
  // fails with the writer's message ("save_pnm(): Failed to write file ..."),
  // followed by the system's reason.
  template<typename I>
  void finish_output(output_file &out, const I &img, const char *method, const char *filename) {
    // The error code is that of the write, flush, close or rename that
    // failed (a failed write of the writer leaves its code in place).
    if (!out.commit()) {
      const int code = errno;
      throw_image<KovoIOException>(img, "%s(): Failed to write file '%s'.%s", method, filename,
                                   system_reason(code).c_str());
    }
  }

  // Smallest and largest values of an image, NaN values ignored; false when
  // the image has no (non-NaN) values. Each extreme is the first value that
  // reaches it, as a scan in order finds it (which matters only for the sign
  // of a zero).
  template<typename T> bool min_max(const T *p, std::uint64_t n, double &m, double &M) {
    std::uint64_t i = 0;
    while (i < n && (double)p[i] != (double)p[i]) ++i;
    if (i == n) { m = M = 0; return false; }
    // From the first value on, a NaN compares false and changes nothing. The
    // values are compared in their own type (the conversion to double keeps
    // their order) in fixed groups of lanes, which the compiler vectorises
    // (floats through vector instructions directly).
    constexpr std::size_t lanes = 16;
    T lo[lanes], hi[lanes];
    for (std::size_t k = 0; k < lanes; ++k) lo[k] = hi[k] = p[i];
#if defined(__SSE2__)
    if constexpr (std::is_same<T, float>::value) {
      // minps and maxps give their second operand when the first is NaN.
      __m128 l[4], h[4];
      for (int k = 0; k < 4; ++k) l[k] = h[k] = _mm_set1_ps(p[i]);
      for (; i + lanes <= n; i += lanes)
        for (int k = 0; k < 4; ++k) {
          const __m128 v = _mm_loadu_ps(p + i + 4 * k);
          l[k] = _mm_min_ps(v, l[k]);
          h[k] = _mm_max_ps(v, h[k]);
        }
      for (int k = 0; k < 4; ++k) {
        _mm_storeu_ps(lo + 4 * k, l[k]);
        _mm_storeu_ps(hi + 4 * k, h[k]);
      }
    }
#endif
    for (; i + lanes <= n; i += lanes)
      for (std::size_t k = 0; k < lanes; ++k) {
        const T v = p[i + k];
        lo[k] = v < lo[k] ? v : lo[k];
        hi[k] = v > hi[k] ? v : hi[k];
      }
    for (; i < n; ++i) {
      lo[0] = p[i] < lo[0] ? p[i] : lo[0];
      hi[0] = p[i] > hi[0] ? p[i] : hi[0];
    }
    T l = lo[0], h = hi[0];
    for (std::size_t k = 1; k < lanes; ++k) {
      l = lo[k] < l ? lo[k] : l;
      h = hi[k] > h ? hi[k] : h;
    }
    if constexpr (std::is_floating_point<T>::value) {
      // A zero extreme takes the sign of the first zero in the data.
      if (l == 0 || h == 0) {
        std::uint64_t z = 0;
        while (p[z] != 0) ++z;
        if (l == 0) l = p[z];
        if (h == 0) h = p[z];
      }
    }
    m = (double)l;
    M = (double)h;
    return true;
  }

} // namespace io_detail
} // namespace kovo
} // namespace kovo_library

// Explicit instantiation of a function template for the eleven pixel types.
#define KOVO_IO_INSTANTIATE(X) KOVO_FOR_EACH_PIXEL_TYPE(X)

#endif
