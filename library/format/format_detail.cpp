// Helpers of the container-format family: type-name lookup, byte reversal,
// value conversion from stored buffers, bit packing, line reading, stream
// positioning and the zlib wrapper.
#include "library/format/format_detail.h"

#include <algorithm>
#include <new>
#include <vector>
#include <strings.h>
#include <sys/stat.h>
#include <zlib.h>

#include "library/core/utils.h"
#include "library/format/format.h"

namespace kovo_library {
namespace format_detail {

// Turns stored container bytes into pixel values and back. A type name is looked up to a Stored
// kind, and that kind then selects the value width and the conversion loop. Byte reversal works in
// place on raw stored values, so it has to run before conversion, which expects the platform's
// byte order. Bits have their own pack and unpack pair, while the zlib, line and stream helpers
// move the bytes, and report short or failed input through their results. The loops keep no state
// between calls beyond the stream position and the caller's buffers.
unsigned int stored_width(Stored s) {
  switch (s) {
    case Stored::Bool: case Stored::UChar: case Stored::Char: return 1;
    case Stored::UShort: case Stored::Short: return 2;
    case Stored::UInt: case Stored::Int: case Stored::Float: return 4;
    case Stored::UInt64: case Stored::Int64: case Stored::Double: return 8;
    default: return 0;
  }
}

namespace {
// An entry with in_serial false is found by the file lookup only; the serial lookup passes over
// it.
struct type_name_entry { const char *name; Stored stored; bool in_serial; };
// In the order the readers test them.
const type_name_entry type_names[] = {
  {"bool", Stored::Bool, true},
  {"unsigned_char", Stored::UChar, true},
  {"uchar", Stored::UChar, true},
  {"char", Stored::Char, true},
  {"unsigned_short", Stored::UShort, true},
  {"ushort", Stored::UShort, true},
  {"short", Stored::Short, true},
  {"unsigned_int", Stored::UInt, true},
  {"uint", Stored::UInt, true},
  {"int", Stored::Int, true},
  {"unsigned_long", Stored::UInt64, false},
  {"ulong", Stored::UInt64, false},
  {"long", Stored::Int64, false},
  {"unsigned_int64", Stored::UInt64, true},
  {"uint64", Stored::UInt64, true},
  {"int64", Stored::Int64, true},
  {"float", Stored::Float, true},
  {"double", Stored::Double, true},
};

// Linear search that returns the first match. A null name gives None before strcasecmp could read
// it.
Stored lookup(const char *name, bool serial) {
  if (!name) return Stored::None;
  for (const type_name_entry &e : type_names)
    if ((!serial || e.in_serial) && !strcasecmp(name, e.name)) return e.stored;
  return Stored::None;
}
} // namespace

Stored lookup_file_type(const char *name) { return lookup(name, false); }
Stored lookup_serial_type(const char *name) { return lookup(name, true); }

// The && chain stops at the first mismatch, so a word shorter than three characters is not read
// past its NUL: for "b", word[1] is 0 and word[2] is never touched.
bool is_big_endian_word(const char *word) {
  return word && (word[0] == 'b' || word[0] == 'B') && (word[1] == 'i' || word[1] == 'I') &&
         (word[2] == 'g' || word[2] == 'G');
}

// Works in place, and memcpy to and from a local integer lets p have any alignment. Widths other
// than 2, 4 and 8 leave the data as they are, which is right for single bytes.
void reverse_bytes(void *p, std::size_t n, unsigned int width) {
  unsigned char *b = (unsigned char *)p;
  switch (width) {
    case 2:
      for (std::size_t i = 0; i < n; ++i, b += 2) {
        std::uint16_t v; std::memcpy(&v, b, 2); v = __builtin_bswap16(v); std::memcpy(b, &v, 2);
      }
      break;
    case 4:
      for (std::size_t i = 0; i < n; ++i, b += 4) {
        std::uint32_t v; std::memcpy(&v, b, 4); v = __builtin_bswap32(v); std::memcpy(b, &v, 4);
      }
      break;
    case 8:
      for (std::size_t i = 0; i < n; ++i, b += 8) {
        std::uint64_t v; std::memcpy(&v, b, 8); v = __builtin_bswap64(v); std::memcpy(b, &v, 8);
      }
      break;
    default: break;
  }
}

namespace {
// Reads src directly as an array of S, so the buffer must be aligned for S and already in platform
// byte order.
template<typename T, typename S>
void convert_loop(const void *src, std::size_t n, T *dst) {
  const S *s = (const S *)src;
  for (std::size_t i = 0; i < n; ++i) dst[i] = convert_value<T>(s[i]);
}
} // namespace

template<typename T>
void convert_stored(Stored s, const void *src, std::size_t n, T *dst) {
  switch (s) {
    case Stored::Bool: {
      const unsigned char *b = (const unsigned char *)src;
      // Any non-zero byte counts as true, so a stored 7 becomes 1 and not 7.
      for (std::size_t i = 0; i < n; ++i) dst[i] = (T)(b[i] ? 1 : 0);
      break;
    }
    case Stored::UChar: convert_loop<T, unsigned char>(src, n, dst); break;
    // Named signed char because the sign of plain char depends on the platform: the byte 200 reads
    // as -56 everywhere.
    case Stored::Char: convert_loop<T, signed char>(src, n, dst); break;
    case Stored::UShort: convert_loop<T, std::uint16_t>(src, n, dst); break;
    case Stored::Short: convert_loop<T, std::int16_t>(src, n, dst); break;
    case Stored::UInt: convert_loop<T, std::uint32_t>(src, n, dst); break;
    case Stored::Int: convert_loop<T, std::int32_t>(src, n, dst); break;
    case Stored::UInt64: convert_loop<T, std::uint64_t>(src, n, dst); break;
    case Stored::Int64: convert_loop<T, std::int64_t>(src, n, dst); break;
    case Stored::Float: convert_loop<T, float>(src, n, dst); break;
    case Stored::Double: convert_loop<T, double>(src, n, dst); break;
    default: break;
  }
}

// Whole bytes first, then the leftover bits. With n = 3 and the byte 0xA0 (10100000), dst receives
// 1, 0, 1 and the five low bits are ignored.
template<typename T>
void unpack_bits(const unsigned char *src, std::size_t n, T *dst) {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    const unsigned char b = src[i >> 3];
    for (unsigned int k = 0; k < 8; ++k) dst[i + k] = (T)((b >> (7 - k)) & 1);
  }
  // Skipped when n is a multiple of 8, so no byte beyond the last packed one is read.
  if (i < n) {
    const unsigned char b = src[i >> 3];
    for (unsigned int k = 0; i < n; ++i, ++k) dst[i] = (T)((b >> (7 - k)) & 1);
  }
}

template<typename T>
void pack_bits(const T *src, std::size_t n, unsigned char *dst) {
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    unsigned char b = 0;
    // Eight left shifts carry the first value up to bit 7, the place where unpack_bits looks for
    // it.
    for (unsigned int k = 0; k < 8; ++k) b = (unsigned char)((b << 1) | (src[i + k] != 0 ? 1 : 0));
    dst[i >> 3] = b;
  }
  if (i < n) {
    unsigned char b = 0;
    unsigned int k = 0;
    // Leftover bits are put straight into their final places, so the unused low bits stay 0: three
    // values 1, 0, 1 give 0xA0.
    for (; i < n; ++i, ++k) b = (unsigned char)(b | ((src[i] != 0 ? 1 : 0) << (7 - k)));
    // i has already reached n here, so the index comes from the last value: n = 11 writes dst[1].
    dst[(n - 1) >> 3] = b;
  }
}

#define KOVO_FORMAT_INST(T) \
  template void convert_stored<T>(Stored, const void *, std::size_t, T *); \
  template void unpack_bits<T>(const unsigned char *, std::size_t, T *); \
  template void pack_bits<T>(const T *, std::size_t, unsigned char *);
// The templates are defined in this source and only declared in the header, so each pixel type
// needs its instantiation here to link.
KOVO_FOR_EACH_PIXEL_TYPE(KOVO_FORMAT_INST)
#undef KOVO_FORMAT_INST

bool value_count(unsigned int w, unsigned int h, unsigned int d, unsigned int s, std::uint64_t &n) {
  // Multiplying in pairs keeps each first product of two 32-bit sizes within 64 bits, so overflow
  // shows up in the last product. Sizes of 2^20 on all four axes give 2^40 * 2^40, and the result
  // is false; n must not be used then.
  std::uint64_t a, b;
  if (!mul64(w, h, a) || !mul64(d, s, b)) return false;
  return mul64(a, b, n);
}

namespace {

// Inflates one zlib stream into exactly 'expected' bytes at dst. 'more'
// gives the next piece of input: more(pointer) returns its length and sets
// the pointer, 0 when there is no more input.
template<class More>
bool inflate_pieces(More more, unsigned char *dst, std::uint64_t expected) {
  z_stream zs;
  // Zeroed allocator fields make zlib use its own allocator, and avail_in = 0 makes the first pass
  // of the loop ask for input.
  std::memset(&zs, 0, sizeof(zs));
  if (inflateInit(&zs) != Z_OK) return false;
  std::uint64_t out_left = expected;
  const uInt piece = 1U << 30;  // zlib's counters are 32-bit
  zs.next_out = dst;
  int ret = Z_OK;
  while (ret == Z_OK) {
    // Input is requested only once the last piece is used up, which lets the caller refill one
    // buffer over and over.
    if (!zs.avail_in) {
      const unsigned char *p = nullptr;
      zs.avail_in = more(p);
      zs.next_in = const_cast<unsigned char *>(p);
    }
    // Opens the next window of output; inflate advances next_out itself, so the windows are
    // contiguous. An expected size of 2.5 GiB is handed out as 1, 1 and 0.5 GiB.
    if (!zs.avail_out && out_left) {
      zs.avail_out = (uInt)(out_left < piece ? out_left : piece);
      out_left -= zs.avail_out;
    }
    // Output may be full while the stream's trailer is still unread, so the loop goes on with
    // avail_out = 0. Comparing the counters tells that useful pass from one that moved nothing and
    // would repeat forever.
    const uInt before_in = zs.avail_in, before_out = zs.avail_out;
    ret = inflate(&zs, Z_NO_FLUSH);
    if (ret == Z_BUF_ERROR || (ret == Z_OK && zs.avail_in == before_in && zs.avail_out == before_out)) {
      // No progress possible: input exhausted or output full before the end.
      ret = Z_BUF_ERROR;
      break;
    }
  }
  // Both tests are needed: a stream that is too short ends properly with a smaller total, and one
  // that is too long fills dst without reaching its end.
  const bool ok = ret == Z_STREAM_END && zs.total_out == expected;
  inflateEnd(&zs);
  return ok;
}

} // namespace

bool inflate_exact(const unsigned char *src, std::uint64_t csize, unsigned char *dst, std::uint64_t expected) {
  std::uint64_t in_left = csize;
  return inflate_pieces([&](const unsigned char *&p) -> uInt {
    const uInt n = (uInt)(in_left < (1U << 30) ? in_left : (1U << 30));
    // csize - in_left is the amount handed out so far. Once in_left is 0 the returned length is 0,
    // which signals the end of input.
    p = src + (csize - in_left);
    in_left -= n;
    return n;
  }, dst, expected);
}

bool inflate_file(std::FILE *file, std::uint64_t csize, unsigned char *dst, std::uint64_t expected,
                  std::uint64_t &read) {
  const std::uint64_t piece = 1U << 18;
  // Holds at most 256 KiB, or the whole block when that is smaller.
  std::vector<unsigned char> buffer((std::size_t)(csize < piece ? csize : piece));
  read = 0;
  bool short_read = false;
  const bool ok = inflate_pieces([&](const unsigned char *&p) -> uInt {
    // After a short read the stream is not tried again, and the limit at csize keeps the bytes
    // that follow the block unread.
    if (short_read || read >= csize) return 0;
    const std::uint64_t want = std::min<std::uint64_t>(buffer.size(), csize - read);
    const std::uint64_t got = read_bytes(file, buffer.data(), want);
    read += got;
    short_read = got < want;
    p = buffer.data();
    return (uInt)got;
  }, dst, expected);
  // The rest of the block: after the end of the stream, or after an error.
  if (!short_read && read < csize) read += skip_bytes(file, csize - read);
  return ok;
}

// An empty line returns true with line[0] = 0, which sets it apart from the end of the stream.
// getc_unlocked takes no lock, so no other thread may use the stream meanwhile.
bool read_line(std::FILE *file, char *line) {
  unsigned int n = 0;
  int c = EOF;
  bool got = false;
  while (n < 255) {
    c = getc_unlocked(file);
    if (c == EOF) break;
    got = true;
    if (c == '\n') break;
    line[n++] = (char)c;
  }
  // When exactly 255 characters precede the newline, this read consumes that newline, and the next
  // call starts on the following line.
  if (n == 255) {  // Line cut: the next character stands for the newline.
    if (getc_unlocked(file) != EOF) got = true;
  }
  line[n] = 0;
  return got;
}

long long bytes_left(std::FILE *file) {
  const off_t pos = ftello(file);
  if (pos < 0) return -1;
  // A regular file tells its size without moving.
  struct stat st;
  const int fd = fileno(file);
  if (fd >= 0 && !fstat(fd, &st) && S_ISREG(st.st_mode))
    return st.st_size > pos ? (long long)(st.st_size - pos) : 0;
  if (fd >= 0) return -1;  // Pipes, terminals, devices: unknown.
  // Streams without descriptor (memory streams) can seek.
  if (fseeko(file, 0, SEEK_END)) return -1;
  const off_t end = ftello(file);
  // The position is restored before end is checked, so a failed ftello does not leave the stream
  // at its end.
  if (fseeko(file, pos, SEEK_SET)) return -1;
  if (end < 0) return -1;
  return end > pos ? (long long)(end - pos) : 0;
}

// A seek can pass the end of a file without an error, so the result is limited by the bytes left
// as measured beforehand: a count of 100 with 40 left returns 40.
std::uint64_t skip_bytes(std::FILE *file, std::uint64_t count) {
  if (!count) return 0;
  const long long left = bytes_left(file);
  if (left >= 0 && count <= (std::uint64_t)std::numeric_limits<off_t>::max() &&
      !fseeko(file, (off_t)count, SEEK_CUR))
    return count < (std::uint64_t)left ? count : (std::uint64_t)left;
  // Not seekable: read and drop.
  unsigned char buf[65536];
  std::uint64_t done = 0;
  while (done < count) {
    const std::size_t want = (std::size_t)((count - done) < sizeof(buf) ? count - done : sizeof(buf));
    const std::size_t got = std::fread(buf, 1, want, file);
    done += got;
    if (got < want) break;
  }
  return done;
}

// A short fread ends the loop, whether from the end of the stream or an error; the caller detects
// either by comparing the result with count.
std::uint64_t read_bytes(std::FILE *file, void *dst, std::uint64_t count) {
  unsigned char *p = (unsigned char *)dst;
  std::uint64_t done = 0;
  while (done < count) {
    const std::size_t want = (std::size_t)((count - done) < max_io_piece ? count - done : max_io_piece);
    const std::size_t got = std::fread(p + done, 1, want, file);
    done += got;
    if (got < want) break;
  }
  return done;
}

// Stops at the first short write and warns once with the totals in bytes. A count of 0 writes
// nothing and gives no warning.
std::uint64_t write_bytes(std::FILE *file, const void *src, std::uint64_t count) {
  const unsigned char *p = (const unsigned char *)src;
  std::uint64_t done = 0;
  while (done < count) {
    const std::size_t want = (std::size_t)((count - done) < max_io_piece ? count - done : max_io_piece);
    const std::size_t put = std::fwrite(p + done, 1, want, file);
    done += put;
    if (put < want) break;
  }
  if (done < count)
    kovo::warn("kovo::fwrite(): Only %lu/%lu elements could be written in file.", (unsigned long)done,
               (unsigned long)count);
  return done;
}

byte_buffer::byte_buffer(std::uint64_t n) {
  if (n > (std::uint64_t)std::numeric_limits<std::ptrdiff_t>::max()) throw std::bad_alloc();
  // A size of 0 still allocates one byte, so ptr is not null, while size stays 0.
  ptr = new unsigned char[n ? (std::size_t)n : 1];
  size = n;
}

// The old block is released first, so its contents are lost even on failure, which leaves ptr null
// and size 0. New bytes are uninitialised.
bool byte_buffer::try_allocate(std::uint64_t n) {
  delete[] ptr;
  ptr = nullptr;
  size = 0;
  if (n > (std::uint64_t)std::numeric_limits<std::ptrdiff_t>::max()) return false;
  ptr = new (std::nothrow) unsigned char[n ? (std::size_t)n : 1];
  if (!ptr) return false;
  size = n;
  return true;
}

byte_buffer::~byte_buffer() { delete[] ptr; }

const char *stored_name(Stored s) {
  // Indexed by the enum value, so the order must follow Stored exactly, with "unknown" standing at
  // None.
  static const char *const names[] = {"bool", "unsigned char", "char", "unsigned short", "short", "unsigned int",
                                      "int", "unsigned int64", "int64", "float", "double", "unknown"};
  return names[(int)s];
}

// The sizes w, h, d and c serve only the error message; bytes alone decides how much is allocated.
void allocate_stored(byte_buffer &buf, std::uint64_t bytes, Stored s,
                     unsigned int w, unsigned int h, unsigned int d, unsigned int c) {
  if (buf.try_allocate(bytes)) return;
  throw KovoInstanceException(
      "[instance(0,0,0,0,%p,non-shared)] Kovo<%s>::Kovo(): Failed to allocate memory (%s) for image (%u,%u,%u,%u).",
      (void *)nullptr, stored_name(s), kovo::strbuffersize(bytes), w, h, d, c);
}

} // namespace format_detail

namespace kovo {
template<typename T> const char *container_type_token() { return format_detail::pixel_info<T>::token_name(); }
#define KOVO_FORMAT_INST(T) template const char *container_type_token<T>();
KOVO_FOR_EACH_PIXEL_TYPE(KOVO_FORMAT_INST)
#undef KOVO_FORMAT_INST
} // namespace kovo

} // namespace kovo_library
