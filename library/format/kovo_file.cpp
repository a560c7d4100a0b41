// Container files (".kovo" raw, ".kovoz" compressed): the list and image
// writers and the whole-file readers (on a file name and on an open stream).
//
// Layout: optional comment lines ("#..."), the header "N type little_endian",
// then per image a size line "w h d s" followed by the raw values, or
// "w h d s #C" followed by one zlib stream of C bytes; empty images have a
// size line of zeros and no data. "bool" values are packed eight to a byte,
// the first value in the most significant bit.
#include <algorithm>
#include <new>
#include <vector>
#include <zlib.h>

#include "library/core/list.h"
#include "library/core/output_file.h"
#include "library/format/format_detail.h"

namespace kovo_library {

using namespace format_detail;

namespace {

// Closes a file opened by name when the scope ends (standard streams are
// never closed by kovo::fclose).
struct file_closer {
  std::FILE *file;
  explicit file_closer(std::FILE *f) : file(f) {}
  int close() {
    std::FILE *f = file;
    file = nullptr;
    return f ? kovo::fclose(f) : 0;
  }
  ~file_closer() { if (file) kovo::fclose(file); }
};

// Byte count of the data block of n values of stored kind s (bool packed).
bool block_size(Stored s, std::uint64_t n, std::uint64_t &bytes) {
  if (s == Stored::Bool) { bytes = n / 8 + (n % 8 ? 1 : 0); return true; }
  return mul64(n, stored_width(s), bytes);
}

// Reads 'count' bytes into a buffer that grows with the data that arrives,
// so that an absurd announced length costs nothing. Returns the bytes read.
std::uint64_t read_compressed(std::FILE *file, std::uint64_t count, std::vector<unsigned char> &buf) {
  const std::uint64_t piece = 1 << 20;
  std::uint64_t done = 0;
  while (done < count) {
    const std::uint64_t want = std::min(piece, count - done);
    buf.resize((std::size_t)(done + want));
    const std::uint64_t got = read_bytes(file, buf.data() + done, want);
    done += got;
    if (got < want) break;
  }
  buf.resize((std::size_t)done);
  return done;
}

// Reads the images of a container stream into 'list'. 'filename' names the
// stream in messages.
template<typename T>
void read_container(KovoList<T> &list, std::FILE *file, const char *filename) {
  char line[256];
  bool got = read_line(file, line);
  while (got && line[0] == '#' && !std::feof(file)) got = read_line(file, line);
  if (!got) line[0] = 0;

  unsigned int nb = 0;
  char type_name[256] = {0}, order[256] = {0};
  const int fields = kovo::sscanf_locked(line, "%u%*c%255[A-Za-z64_]%*c%255[sA-Za-z_ ]", &nb, type_name, order);
  if (fields < 2)
    kovo::throw_list<KovoIOException>(list, "load_kovo(): Kovo header not found in file '%s'.", filename);
  const bool big_endian = fields >= 3 && is_big_endian_word(order);

  // Each record takes at least 7 bytes ("0 0 0 0"), so a count beyond what
  // the stream can hold is not allocated up front: slots are added as
  // records are found, and the reading fails at the first missing one.
  const long long left = bytes_left(file);
  const std::uint64_t plausible = std::max<std::uint64_t>(left >= 0 ? (std::uint64_t)left / 7 + 1 : 0, 4096);
  list.assign((unsigned int)std::min<std::uint64_t>(nb, plausible));
  for (unsigned int i = 0; i < list.size; ++i) list.data[i].assign();  // no images of a former content

  const Stored stored = lookup_file_type(type_name);
  if (stored == Stored::None)
    kovo::throw_list<KovoIOException>(list, "load_kovo(): Unsupported pixel type '%s' for file '%s'.", type_name,
                                      filename);
  const unsigned int width = stored_width(stored);
  const bool same_type = stored == pixel_info<T>::stored;

  for (unsigned int l = 0; l < nb; ++l) {
    if (l >= list.size) list.insert(Kovo<T>());
    if (!read_line(file, line)) line[0] = 0;
    unsigned int w = 0, h = 0, d = 0, s = 0;
    unsigned long csize = 0;
    const int nf = kovo::sscanf_locked(line, "%u %u %u %u #%lu", &w, &h, &d, &s, &csize);
    if (nf < 4)
      kovo::throw_list<KovoIOException>(list,
          "load_kovo(): Invalid specified size (%u,%u,%u,%u) of image %u in file '%s'.", w, h, d, s, l, filename);
    if (!w || !h || !d || !s) continue;

    std::uint64_t n = 0, need = 0;
    const bool representable = value_count(w, h, d, s, n) && block_size(stored, n, need);
    if (!representable) need = ~0ULL;  // more than any file holds
    Kovo<T> &img = list.data[l];
    const long long avail = bytes_left(file);

    if (nf == 5) {  // One zlib stream of csize bytes.
      if (avail >= 0 && (std::uint64_t)csize > (std::uint64_t)avail)
        kovo::throw_list<KovoIOException>(list,
            "load_kovo(): Only %lu/%lu bytes of image %u could be read from file '%s'.",
            (unsigned long)avail, csize, l, filename);
      if (!representable || need > max_inflated_size(csize))
        kovo::throw_list<KovoIOException>(list, "load_kovo(): Failed to decompress image %u of file '%s'.", l,
                                          filename);
      // From a file, the block is inflated a piece at a time as it is read,
      // straight into the image when the stored type is the image's. A
      // stream of unknown length is gathered first, so that memory grows
      // only with the data that really arrive.
      std::vector<unsigned char> packed;
      std::uint64_t read = 0;
      if (avail < 0) {
        read = read_compressed(file, csize, packed);
        if (read < csize)
          kovo::throw_list<KovoIOException>(list,
              "load_kovo(): Only %lu/%lu bytes of image %u could be read from file '%s'.",
              (unsigned long)read, csize, l, filename);
      }
      const auto inflate_into = [&](unsigned char *dst) {
        if (avail < 0) return inflate_exact(packed.data(), csize, dst, need);
        const bool done = inflate_file(file, csize, dst, need, read);
        return done && read == csize;
      };
      img.assign(w, h, d, s);
      bool ok;
      if (same_type && stored != Stored::Bool) {
        ok = inflate_into((unsigned char *)img.data);
        if (ok && big_endian && width > 1) reverse_bytes(img.data, (std::size_t)n, width);
      } else {
        byte_buffer block;
        allocate_stored(block, need, stored == Stored::Bool ? Stored::UChar : stored, w, h, d, s);
        ok = inflate_into(block.ptr);
        if (ok) {
          if (stored == Stored::Bool) unpack_bits(block.ptr, (std::size_t)n, img.data);
          else {
            if (big_endian && width > 1) reverse_bytes(block.ptr, (std::size_t)n, width);
            convert_stored(stored, block.ptr, (std::size_t)n, img.data);
          }
        }
      }
      if (read < csize) {  // a file shorter than it was when measured
        img.assign();
        kovo::throw_list<KovoIOException>(list,
            "load_kovo(): Only %lu/%lu bytes of image %u could be read from file '%s'.",
            (unsigned long)read, csize, l, filename);
      }
      if (!ok) {
        img.assign();
        kovo::throw_list<KovoIOException>(list, "load_kovo(): Failed to decompress image %u of file '%s'.", l,
                                          filename);
      }
      continue;
    }

    // Raw values.
    if (!representable || (avail >= 0 && need > (std::uint64_t)avail))
      kovo::throw_list<KovoIOException>(list,
          "load_kovo(): Only %lu/%lu bytes of image %u could be read from file '%s'.",
          (unsigned long)(avail >= 0 ? avail : 0), (unsigned long)need, l, filename);
    if (avail < 0 && need > (64U << 20)) {
      // A stream of unknown length announcing a large block: gather the
      // data first, so that memory grows only with what really arrives.
      std::vector<unsigned char> block;
      const std::uint64_t got = read_compressed(file, need, block);
      if (got < need)
        kovo::throw_list<KovoIOException>(list,
            "load_kovo(): Only %lu/%lu bytes of image %u could be read from file '%s'.",
            (unsigned long)got, (unsigned long)need, l, filename);
      img.assign(w, h, d, s);
      if (stored == Stored::Bool) unpack_bits(block.data(), (std::size_t)n, img.data);
      else {
        if (big_endian && width > 1) reverse_bytes(block.data(), (std::size_t)n, width);
        convert_stored(stored, block.data(), (std::size_t)n, img.data);
      }
      continue;
    }
    img.assign(w, h, d, s);
    std::uint64_t read = 0;
    if (stored == Stored::Bool) {
      const std::uint64_t chunk_bytes = max_chunk_values;
      byte_buffer chunk;
      allocate_stored(chunk, std::min(need, chunk_bytes), Stored::UChar, w, h, d, s);
      std::uint64_t pos = 0;  // values stored so far
      while (read < need) {
        const std::uint64_t want = std::min(need - read, chunk_bytes);
        const std::uint64_t got = read_bytes(file, chunk.ptr, want);
        read += got;
        if (got < want) break;
        const std::uint64_t values = std::min<std::uint64_t>(n - pos, want * 8);
        unpack_bits(chunk.ptr, (std::size_t)values, img.data + pos);
        pos += values;
      }
    } else if (same_type) {
      read = read_bytes(file, img.data, need);
      if (read == need && big_endian && width > 1) reverse_bytes(img.data, (std::size_t)n, width);
    } else {
      const std::uint64_t chunk_values = std::min<std::uint64_t>(n, max_chunk_values);
      byte_buffer chunk;
      allocate_stored(chunk, chunk_values * width, stored, w, h, d, s);
      std::uint64_t pos = 0;
      while (pos < n) {
        const std::uint64_t values = std::min(n - pos, chunk_values);
        const std::uint64_t got = read_bytes(file, chunk.ptr, values * width);
        read += got;
        if (got < values * width) break;
        if (big_endian && width > 1) reverse_bytes(chunk.ptr, (std::size_t)values, width);
        convert_stored(stored, chunk.ptr, (std::size_t)values, img.data + pos);
        pos += values;
      }
    }
    if (read < need) {
      img.assign();
      kovo::throw_list<KovoIOException>(list,
          "load_kovo(): Only %lu/%lu bytes of image %u could be read from file '%s'.",
          (unsigned long)read, (unsigned long)need, l, filename);
    }
  }
}

// Joins images along z with alignment 0 (the smaller ones at the start of
// the other axes, zeros elsewhere).
template<typename T>
Kovo<T> append_along_z(const KovoList<T> &list) {
  unsigned int w = 0, h = 0, d = 0, s = 0;
  for (unsigned int l = 0; l < list.size; ++l) {
    const Kovo<T> &img = list.data[l];
    if (img.is_empty()) continue;
    w = std::max(w, img.width);
    h = std::max(h, img.height);
    s = std::max(s, img.spectrum);
    if (d > ~0U - img.depth)
      kovo::throw_list<KovoArgumentException>(list, "load_kovo(): Images of %u slices and more cannot be joined.",
                                              ~0U);
    d += img.depth;
  }
  Kovo<T> res;
  if (!d) return res;
  res.assign(w, h, d, s, T(0));
  unsigned int z0 = 0;
  for (unsigned int l = 0; l < list.size; ++l) {
    const Kovo<T> &img = list.data[l];
    if (img.is_empty()) continue;
    for (unsigned int c = 0; c < img.spectrum; ++c)
      for (unsigned int z = 0; z < img.depth; ++z)
        for (unsigned int y = 0; y < img.height; ++y)
          std::copy(&img(0, y, z, c), &img(0, y, z, c) + img.width, &res(0, y, z0 + z, c));
    z0 += img.depth;
  }
  return res;
}

} // namespace

template<typename T>
const KovoList<T> &KovoList<T>::save_kovo(const char *filename, bool is_compressed) const {
  if (!filename) kovo::throw_list<KovoArgumentException>(*this, "save_kovo(): Specified filename is (null).");
  kovo::output_file out(filename, "wb");
  std::FILE *const file = out.stream();
  bool failed = std::fprintf(file, "%u %s little_endian\n", size, pixel_info<T>::token_name()) < 0;
  const bool is_bool = pixel_info<T>::stored == Stored::Bool;

  for (unsigned int l = 0; l < size; ++l) {
    const Kovo<T> &img = data[l];
    if (std::fprintf(file, "%u %u %u %u", img.width, img.height, img.depth, img.spectrum) < 0) failed = true;
    if (img.is_empty()) {
      if (std::fputc('\n', file) == EOF) failed = true;
      continue;
    }
    const std::uint64_t n = img.size();
    const std::uint64_t length = is_bool ? n / 8 + (n % 8 ? 1 : 0) : n * sizeof(T);

    if (is_compressed) {
      byte_buffer packed;
      const unsigned char *block = (const unsigned char *)img.data;
      bool ok = true;
      if (is_bool) {
        ok = packed.try_allocate(length);
        if (ok) pack_bits(img.data, (std::size_t)n, packed.ptr);
        block = packed.ptr;
      }
      byte_buffer out;
      uLongf out_size = (uLongf)(length + length / 100 + 16);
      ok = ok && out.try_allocate(out_size) && compress(out.ptr, &out_size, block, (uLong)length) == Z_OK;
      if (ok) {
        if (std::fprintf(file, " #%lu\n", (unsigned long)out_size) < 0) failed = true;
        if (write_bytes(file, out.ptr, out_size) < out_size) failed = true;
        continue;
      }
      kovo::warn_list(*this, "save_kovo(): Failed to save compressed data for file '%s', saving them uncompressed.",
                      filename);
    }

    if (std::fputc('\n', file) == EOF) failed = true;
    if (is_bool) {
      // Packed in pieces of at most 63 MiB.
      const std::uint64_t piece_values = max_io_piece * 8;
      byte_buffer piece;
      allocate_stored(piece, std::min<std::uint64_t>(length, max_io_piece), Stored::UChar, img.width, img.height,
                      img.depth, img.spectrum);
      for (std::uint64_t pos = 0; pos < n; pos += piece_values) {
        const std::uint64_t values = std::min(n - pos, piece_values);
        const std::uint64_t bytes = values / 8 + (values % 8 ? 1 : 0);
        pack_bits(img.data + pos, (std::size_t)values, piece.ptr);
        if (write_bytes(file, piece.ptr, bytes) < bytes) { failed = true; break; }
      }
    } else if (kovo::fwrite(img.data, (std::size_t)n, file) < n) {
      failed = true;
    }
  }

  if (failed || !out.commit())
    kovo::throw_list<KovoIOException>(*this, "save_kovo(): Failed to write file '%s'.", filename);
  return *this;
}

template<typename T>
KovoList<T> &KovoList<T>::load_kovo(const char *filename) {
  if (!filename) kovo::throw_list<KovoArgumentException>(*this, "load_kovo(): Specified filename is (null).");
  std::FILE *const file = kovo::fopen(filename, "rb");
  file_closer closer(file);
  read_container(*this, file, filename);
  closer.close();
  return *this;
}

template<typename T>
KovoList<T> &KovoList<T>::load_kovo(std::FILE *file) {
  if (!file) kovo::throw_list<KovoArgumentException>(*this, "load_kovo(): Specified filename is (null).");
  read_container(*this, file, "(FILE*)");
  return *this;
}

template<typename T>
const Kovo<T> &Kovo<T>::save_kovo(const char *filename, bool is_compressed) const {
  KovoList<T> list;
  list.assign(*this, true);  // a view: nothing copied
  list.save_kovo(filename, is_compressed);
  return *this;
}

template<typename T>
Kovo<T> &Kovo<T>::load_kovo(const char *filename) {
  KovoList<T> list;
  list.load_kovo(filename);
  if (list.size == 1) list.data[0].move_to(*this);
  else append_along_z(list).move_to(*this);
  return *this;
}

#define KOVO_FORMAT_INST(T) \
  template const KovoList<T> &KovoList<T>::save_kovo(const char *, bool) const; \
  template KovoList<T> &KovoList<T>::load_kovo(const char *); \
  template KovoList<T> &KovoList<T>::load_kovo(std::FILE *); \
  template const Kovo<T> &Kovo<T>::save_kovo(const char *, bool) const; \
  template Kovo<T> &Kovo<T>::load_kovo(const char *);
KOVO_FOR_EACH_PIXEL_TYPE(KOVO_FORMAT_INST)
#undef KOVO_FORMAT_INST

} // namespace kovo_library
