// Serialisation of image lists into byte images and back: the container
// stream held in memory as a 1 x N column of bytes. Used for variables that
// hold image lists, the serialize/unserialize commands and the embedded
// command library. Differences from the file form: "bool" values take one
// byte each, and the reader accepts buffers of any pixel type, one value
// per byte.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>
#include <zlib.h>

#include "library/core/list.h"
#include "library/format/format_detail.h"

namespace kovo_library {

using namespace format_detail;

namespace {

// The serialised stream as bytes, whatever the pixel type of the buffer.
struct byte_source {
  const unsigned char *bytes = nullptr;  // set when the buffer holds bytes
  const void *values = nullptr;          // otherwise: values, one per byte
  // Must be set whenever bytes is null, since at() and copy() then call it without a test.
  void (*fetch)(const void *values, std::uint64_t pos, std::uint64_t n, unsigned char *dst) = nullptr;
  std::uint64_t length = 0;

  // Neither this nor copy() checks the range: callers compare the position and count with length
  // first.
  unsigned char at(std::uint64_t pos) const {
    if (bytes) return bytes[pos];
    unsigned char b;
    fetch(values, pos, 1, &b);
    return b;
  }
  void copy(std::uint64_t pos, std::uint64_t n, unsigned char *dst) const {
    if (bytes) std::memcpy(dst, bytes + pos, (std::size_t)n);
    else fetch(values, pos, n, dst);
  }
};

// A value standing for one byte: truncated toward zero, then taken modulo 256.
template<typename t>
void fetch_values(const void *values, std::uint64_t pos, std::uint64_t n, unsigned char *dst) {
  const t *v = (const t *)values + pos;
  // For example, -61 gives 195 and 300.7 gives 300, then 44.
  for (std::uint64_t i = 0; i < n; ++i) dst[i] = (unsigned char)convert_value<long long>(v[i]);
}

// Line reader of serialised buffers: up to a newline, the end of the buffer
// or 255 characters; after 255 characters the next one is consumed as if it
// were the newline.
void read_line(const byte_source &src, std::uint64_t &pos, char *line) {
  // The limit of 255 leaves room for the closing NUL in the caller's 256 characters.
  unsigned int n = 0;
  while (pos < src.length && n < 255) {
    const unsigned char c = src.at(pos++);
    // The newline is consumed but not stored, which leaves pos on the first data byte after a size
    // line.
    if (c == '\n') { line[n] = 0; return; }
    line[n++] = (char)c;
  }
  if (n == 255 && pos < src.length) ++pos;
  line[n] = 0;
}

// Parses the header, then for each image a size line and its data, with pos as the single cursor
// through the buffer. Data goes straight into the pixels when the stored type is that of T,
// otherwise through a temporary block that is converted afterwards. Sizes are checked against what
// the buffer holds before pixels are allocated. The list is built locally, so an exception
// discards it whole.
template<typename T>
KovoList<T> unserialize(const byte_source &src) {
  const char *const tname = pixel_type_name<T>::name();
  KovoList<T> res;
  std::uint64_t pos = 0;
  char line[256];
  // Passes over leading lines that start with '#'. The length test ends the loop when the buffer
  // holds nothing else, and the scan below then reports the missing header.
  do read_line(src, pos, line); while (line[0] == '#' && pos < src.length);

  unsigned int nb = 0;
  char token[256] = {0}, order[256] = {0};
  const int fields = kovo::sscanf_locked(line, "%u%*c%255[A-Za-z64_]%*c%255[sA-Za-z_ ]", &nb, token, order);
  if (fields < 2)
    throw KovoArgumentException("KovoList<%s>::get_unserialize(): Kovo header not found in serialized buffer.", tname);
  const bool big_endian = fields >= 3 && is_big_endian_word(order);
  const Stored stored = lookup_serial_type(token);
  if (stored == Stored::None)
    throw KovoArgumentException(
        "KovoList<%s>::get_unserialize(): Unsupported pixel type '%s' defined in serialized buffer.", tname, token);
  const unsigned int width = stored_width(stored);
  // bool always takes the converting path, because a stored byte can hold any value while a bool
  // object may hold only true or false.
  const bool direct = stored == pixel_info<T>::stored && stored != Stored::Bool;

  // Every record takes at least 7 bytes: slots beyond what the buffer can
  // hold are added only as records are found.
  res.assign((unsigned int)std::min<std::uint64_t>(nb, std::max<std::uint64_t>((src.length - pos) / 7 + 1, 4096)));
  for (unsigned int l = 0; l < nb; ++l) {
    // One insertion is enough, as l grows by one per turn. It comes before the empty-image test,
    // so empty images get their slot too.
    if (l >= res.size) res.insert(Kovo<T>());
    read_line(src, pos, line);
    unsigned int w = 0, h = 0, d = 0, s = 0;
    unsigned long csize = 0;
    const int nf = kovo::sscanf_locked(line, "%u %u %u %u #%lu", &w, &h, &d, &s, &csize);
    if (nf < 4)
      throw KovoArgumentException(
          "KovoList<%s>::unserialize(): Invalid specified size (%u,%u,%u,%u) for image #%u in serialized buffer.",
          tname, w, h, d, s, l);
    if (!w || !h || !d || !s) continue;

    std::uint64_t n = 0, bytes = 0;
    // The byte size is computed only if the value count itself fits; bytes is used below only
    // after this flag has been tested.
    const bool representable = value_count(w, h, d, s, n) && mul64(n, width, bytes);
    const std::uint64_t left = src.length - pos;
    Kovo<T> &img = res.data[l];
    byte_buffer temp;
    unsigned char *dst;

    if (nf == 5) {
      // Checked first, so that decompression never reads past the end of the buffer.
      if ((std::uint64_t)csize > left)
        throw KovoArgumentException(
            "KovoList<%s>::get_unserialize(): Truncated data for image #%u in serialized buffer.", tname, l);
      // Rejects a small block that announces a huge image before memory is allocated for it.
      if (!representable || bytes > max_inflated_size(csize))
        throw KovoArgumentException(
            "KovoList<%s>::get_unserialize(): Failed to decompress data for image #%u in serialized buffer.", tname, l);
      img.assign(w, h, d, s);
      if (direct) dst = (unsigned char *)img.data;
      else { allocate_stored(temp, bytes, stored, w, h, d, s); dst = temp.ptr; }
      bool ok;
      if (src.bytes) {
        ok = inflate_exact(src.bytes + pos, csize, dst, bytes);
      } else {
        // Decompression needs contiguous bytes, so a buffer of wider values is first gathered into
        // one, one byte per value.
        byte_buffer packed;
        allocate_stored(packed, csize, Stored::UChar, 1, (unsigned int)csize, 1, 1);
        src.copy(pos, csize, packed.ptr);
        ok = inflate_exact(packed.ptr, csize, dst, bytes);
      }
      if (!ok)
        throw KovoArgumentException(
            "KovoList<%s>::get_unserialize(): Failed to decompress data for image #%u in serialized buffer.", tname, l);
      // Advances by the compressed size, not the inflated one, as the next size line follows the
      // packed block.
      pos += csize;
    } else {
      if (!representable || bytes > left)
        throw KovoArgumentException(
            "KovoList<%s>::get_unserialize(): Truncated data for image #%u in serialized buffer.", tname, l);
      img.assign(w, h, d, s);
      if (direct) dst = (unsigned char *)img.data;
      else { allocate_stored(temp, bytes, stored, w, h, d, s); dst = temp.ptr; }
      src.copy(pos, bytes, dst);
      pos += bytes;
    }
    // Reverses in place, in the pixels themselves when direct, and before any conversion reads the
    // values.
    if (big_endian && width > 1) reverse_bytes(dst, (std::size_t)n, width);
    if (!direct) convert_stored(stored, dst, (std::size_t)n, img.data);
  }
  return res;
}

} // namespace

// Works in two passes. The first prepares the size line of each image, compresses its pixels if
// asked and adds up the exact total; the second copies these pieces into a column allocated once
// at that size. Both passes must agree on what an image contributes: a non-empty 2 x 1 x 1 x 1
// image of one-byte values, uncompressed, counts 8 bytes of line and 2 of data.
template<typename T>
Kovo<unsigned char> KovoList<T>::get_serialize(bool is_compressed) const {
  const char *const token = pixel_info<T>::token_name();
  struct part {
    // Large enough for the longest line: four 10-digit sizes with 3 spaces make 43 characters, and
    // a 20-digit compressed size with its " #" and newline adds 23.
    char line[128];
    std::size_t line_size;
    // Doubles as the flag for the second pass: null means that the raw pixels are copied.
    std::unique_ptr<unsigned char[]> packed;  // compressed block, if any
    std::uint64_t packed_size = 0;
  };
  char header[128];
  const int header_size = kovo::snprintf_locked(header, sizeof(header), "%u %s little_endian\n", size, token);
  std::vector<part> parts(size);
  std::uint64_t total = (std::uint64_t)header_size;

  for (unsigned int l = 0; l < size; ++l) {
    const Kovo<T> &img = data[l];
    part &p = parts[l];
    // Written without a newline, because the compressed size may still have to follow on the same
    // line.
    p.line_size = (std::size_t)kovo::snprintf_locked(p.line, sizeof(p.line), "%u %u %u %u", img.width, img.height,
                                                      img.depth, img.spectrum);
    if (img.is_empty()) {
      // Overwrites the closing NUL, so from here the line is delimited by line_size alone.
      p.line[p.line_size++] = '\n';
      total += p.line_size;
      continue;
    }
    const std::uint64_t raw = (std::uint64_t)img.size() * sizeof(T);
    if (is_compressed) {
      // Holds the capacity of the block going into compress() and the actual packed size coming
      // out.
      uLongf csize = compressBound((uLong)raw);
      p.packed.reset(new (std::nothrow) unsigned char[csize]);
      // A failed allocation or compression affects this image alone: it falls back to raw data
      // with a warning.
      if (p.packed && compress(p.packed.get(), &csize, (const Bytef *)img.data, (uLong)raw) == Z_OK) {
        p.packed_size = csize;
        p.line_size += (std::size_t)kovo::snprintf_locked(p.line + p.line_size, sizeof(p.line) - p.line_size,
                                                          " #%lu\n", (unsigned long)csize);
        total += p.line_size + csize;
        continue;
      }
      // Without this, the second pass would take the leftover block for compressed data.
      p.packed.reset();
      kovo::warn_list(*this, "get_serialize(): Failed to save compressed data, saving them uncompressed.");
    }
    p.line[p.line_size++] = '\n';
    total += p.line_size + raw;
  }

  // The result is a single column whose height is an unsigned int, which sets this limit. The test
  // has to precede the narrowing cast below.
  if (total > 0xFFFFFFFFULL)
    kovo::throw_list<KovoArgumentException>(*this,
        "get_serialize(): Serialized list of %lu bytes exceeds the limit of 4294967295 bytes.", (unsigned long)total);

  Kovo<unsigned char> res(1, (unsigned int)total, 1, 1);
  unsigned char *ptr = res.data;
  std::memcpy(ptr, header, (std::size_t)header_size);
  ptr += header_size;
  for (unsigned int l = 0; l < size; ++l) {
    const part &p = parts[l];
    std::memcpy(ptr, p.line, p.line_size);
    ptr += p.line_size;
    if (p.packed) {
      std::memcpy(ptr, p.packed.get(), (std::size_t)p.packed_size);
      ptr += p.packed_size;
    } else if (!data[l].is_empty()) {
      const std::size_t raw = data[l].size() * sizeof(T);
      std::memcpy(ptr, data[l].data, raw);
      ptr += raw;
    }
  }
  return res;
}

// Wraps the buffer in a byte_source so that the parser does not depend on its pixel type. The
// source borrows the buffer's memory, which has to stay valid until parsing ends.
template<typename T>
template<typename t>
KovoList<T> KovoList<T>::get_unserialize(const Kovo<t> &buffer) {
  if (buffer.is_empty())
    throw KovoArgumentException("KovoList<%s>::get_unserialize(): Specified serialized buffer is (null).",
                                pixel_type_name<T>::name());
  byte_source src;
  src.length = buffer.size();
  // One-byte integers are read in place. A signed -61 is seen as 195, the same byte that
  // fetch_values would give.
  if (sizeof(t) == 1 && !std::is_same<t, bool>::value) {
    src.bytes = (const unsigned char *)buffer.data;
  } else {
    src.values = buffer.data;
    src.fetch = &fetch_values<t>;
  }
  return unserialize<T>(src);
}

// Two type parameters are involved, the pixel type of the list and that of the buffer, so
// instantiation runs over pairs of types.
#define KOVO_FORMAT_INST_PAIR(T, t) template KovoList<T> KovoList<T>::get_unserialize<t>(const Kovo<t> &);
#define KOVO_FORMAT_INST(T) \
  template Kovo<unsigned char> KovoList<T>::get_serialize(bool) const; \
  KOVO_FOR_EACH_PIXEL_TYPE_WITH(KOVO_FORMAT_INST_PAIR, T)
KOVO_FOR_EACH_PIXEL_TYPE(KOVO_FORMAT_INST)
#undef KOVO_FORMAT_INST
#undef KOVO_FORMAT_INST_PAIR

} // namespace kovo_library
