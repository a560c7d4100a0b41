// Internals shared by the sources of the container-format family: the
// stored value types and their names, byte reversal, value conversion from
// stored buffers, bit packing, text-line readers, size arithmetic with
// overflow checks and the zlib wrappers. Not a public header.
#ifndef KOVO_FORMAT_FORMAT_DETAIL_H
#define KOVO_FORMAT_FORMAT_DETAIL_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <type_traits>

#include "library/core/pixel_type.h"

namespace kovo_library {
namespace format_detail {

// Value types a container stream can store.
enum class Stored { Bool, UChar, Char, UShort, Short, UInt, Int, UInt64, Int64, Float, Double, None };

// Bytes per stored value (bool: 1, the packed file form is handled apart).
unsigned int stored_width(Stored s);

// The container file's type names: the eighteen names of the reader, compared
// without regard to case over the whole name. Stored::None when unknown.
Stored lookup_file_type(const char *name);
// The fifteen names of serialised buffers (no "long", "ulong", "unsigned_long").
Stored lookup_serial_type(const char *name);

// True when the byte-order word starts with "big" in any case.
bool is_big_endian_word(const char *word);

// Stored kind, header token and message name of a pixel type.
template<typename T> struct pixel_info;
#define KOVO_FORMAT_PIXEL(type, kind, token) \
  template<> struct pixel_info<type> { \
    static constexpr Stored stored = Stored::kind; \
    static const char *token_name() { return token; } \
  };
KOVO_FORMAT_PIXEL(bool, Bool, "bool")
KOVO_FORMAT_PIXEL(unsigned char, UChar, "unsigned_char")
KOVO_FORMAT_PIXEL(char, Char, "char")
KOVO_FORMAT_PIXEL(signed char, Char, "char")
KOVO_FORMAT_PIXEL(unsigned short, UShort, "unsigned_short")
KOVO_FORMAT_PIXEL(short, Short, "short")
KOVO_FORMAT_PIXEL(unsigned int, UInt, "unsigned_int")
KOVO_FORMAT_PIXEL(int, Int, "int")
KOVO_FORMAT_PIXEL(unsigned long, UInt64, "unsigned_int64")
KOVO_FORMAT_PIXEL(long, Int64, "int64")
KOVO_FORMAT_PIXEL(unsigned long long, UInt64, "unsigned_int64")
KOVO_FORMAT_PIXEL(long long, Int64, "int64")
KOVO_FORMAT_PIXEL(float, Float, "float")
KOVO_FORMAT_PIXEL(double, Double, "double")
#undef KOVO_FORMAT_PIXEL

// Reverses the bytes of each of the n values of 'width' bytes at p.
void reverse_bytes(void *p, std::size_t n, unsigned int width);

// Conversion of one value to T: ordinary numeric conversion; floating-point
// values going to an integer type are truncated toward zero and kept inside
// the target's range (NaN gives 0), so that no input has undefined behaviour.
template<typename T, typename S>
inline T convert_value(S v) {
  if constexpr (std::is_same<T, bool>::value) {
    return v != 0;
  } else if constexpr (std::is_floating_point<S>::value && std::is_integral<T>::value) {
    if (!(v == v)) return T(0);
    if (v <= (S)std::numeric_limits<T>::min()) return std::numeric_limits<T>::min();
    if (v >= (S)std::numeric_limits<T>::max()) return std::numeric_limits<T>::max();
    return (T)v;
  } else {
    return (T)v;
  }
}

// Converts n stored values (aligned buffer 'src' of kind s, byte order of
// the platform) into dst. For Stored::Bool each byte is one value.
template<typename T>
void convert_stored(Stored s, const void *src, std::size_t n, T *dst);

// Unpacks n bits (first value in the most significant bit of each byte) into dst.
template<typename T>
void unpack_bits(const unsigned char *src, std::size_t n, T *dst);

// Packs n values (non-zero = set bit) eight to a byte, first value in the
// most significant bit; the k leftover values of the last byte take its k
// high bits. 'dst' holds (n + 7) / 8 bytes.
template<typename T>
void pack_bits(const T *src, std::size_t n, unsigned char *dst);

// Product of the four sizes; false when it does not fit in 64 bits.
bool value_count(unsigned int w, unsigned int h, unsigned int d, unsigned int s, std::uint64_t &n);

// a * b; false when it does not fit in 64 bits.
inline bool mul64(std::uint64_t a, std::uint64_t b, std::uint64_t &r) { return !__builtin_mul_overflow(a, b, &r); }

// Largest data block that a zlib stream of 'csize' bytes can inflate to
// (the deflate format expands at most 1032 times; with margin).
inline std::uint64_t max_inflated_size(std::uint64_t csize) {
  std::uint64_t r;
  if (!mul64(csize, 1040, r)) return std::numeric_limits<std::uint64_t>::max();
  return r + 1024;
}

// Decompresses 'csize' bytes into exactly 'expected' bytes at dst; false when
// the stream is invalid or does not produce exactly that many bytes.
bool inflate_exact(const unsigned char *src, std::uint64_t csize, unsigned char *dst, std::uint64_t expected);
// The same for a block of 'csize' bytes read from a stream, a piece at a
// time (the compressed block is never held whole). Reads the whole block
// even when the data end or fail before its end; 'read' receives the bytes
// read, less than csize when the stream ends first.
bool inflate_file(std::FILE *file, std::uint64_t csize, unsigned char *dst, std::uint64_t expected,
                  std::uint64_t &read);

// Reads one text line of a stream: at most 255 characters, the newline
// consumed and not kept; after 255 characters the next one is consumed as if
// it were the newline. Returns false when the end of the stream came before
// any character. 'line' holds 256 characters.
bool read_line(std::FILE *file, char *line);

// Bytes from the current position to the end of a seekable stream, or -1
// when the stream cannot tell (pipes). The position is restored.
long long bytes_left(std::FILE *file);

// Moves the stream forward by 'count' bytes: by seeking when it can, else by
// reading and discarding. Returns the number of bytes passed over.
std::uint64_t skip_bytes(std::FILE *file, std::uint64_t count);

// Reads 'count' bytes into dst in pieces of at most 63 MiB; returns the
// number of bytes read (less at the end of the stream or on an error).
std::uint64_t read_bytes(std::FILE *file, void *dst, std::uint64_t count);

// Writes 'count' bytes in pieces of at most 63 MiB with the short-write
// warning of the block writer; returns the number of bytes written.
std::uint64_t write_bytes(std::FILE *file, const void *src, std::uint64_t count);

// Largest piece one C-library read or write call moves (63 MiB).
constexpr std::uint64_t max_io_piece = 66060288;
// Largest chunk of values that the raw readers convert at once.
constexpr std::uint64_t max_chunk_values = 25165824;

// Owned byte buffer with the allocation alignment of new[] (good for any
// stored value type). Throws std::bad_alloc on failure.
struct byte_buffer {
  unsigned char *ptr = nullptr;
  std::uint64_t size = 0;
  byte_buffer() = default;
  explicit byte_buffer(std::uint64_t n);
  byte_buffer(const byte_buffer &) = delete;
  byte_buffer &operator=(const byte_buffer &) = delete;
  ~byte_buffer();
  // Allocates n bytes, or returns false when memory is missing.
  bool try_allocate(std::uint64_t n);
};

// Name of a stored value type as messages give it ("unsigned char", ...).
const char *stored_name(Stored s);

// Allocates the buffer of a temporary image of stored values (sizes w, h, d,
// c; 'bytes' long). Failure throws the image class's allocation error.
void allocate_stored(byte_buffer &buf, std::uint64_t bytes, Stored s,
                     unsigned int w, unsigned int h, unsigned int d, unsigned int c);

} // namespace format_detail
} // namespace kovo_library

#endif
