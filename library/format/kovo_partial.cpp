// Partial reading of raw container files: a range of images and, of each, a
// box of coordinates; what lies outside is passed over by relative seeks
// (or read and dropped when the stream cannot seek).
#include <algorithm>

#include "library/core/list.h"
#include "library/format/format_detail.h"

namespace kovo_library {

using namespace format_detail;

// Walks the records of a raw container from the first one up to the highest requested index, since
// a record's length is known only from its size line. Images before the range, or with the box's
// lower corner outside them, are passed over whole; from the others the box is read row by row, or
// from one block when values are packed bits. The skips and reads of an image must add up to
// exactly its stored size, because the next size line is parsed from wherever the stream then
// stands. Failures are reported by exception, and an image whose data runs short is emptied first.
template<typename T>
KovoList<T> &KovoList<T>::load_kovo(const char *filename,
                                    unsigned int ind0, unsigned int ind1,
                                    unsigned int x0, unsigned int y0, unsigned int z0, unsigned int c0,
                                    unsigned int x1, unsigned int y1, unsigned int z1, unsigned int c1) {
  if (!filename) kovo::throw_list<KovoArgumentException>(*this, "load_kovo(): Specified filename is (null).");
  // Marks a bound as open, meaning up to the last index. Being the largest unsigned value, it
  // lands in the upper bound whenever min and max sort a pair in which one end is open.
  const unsigned int open_end = ~0U;
  const unsigned int bx0 = std::min(x0, x1), bx1 = std::max(x0, x1), by0 = std::min(y0, y1),
                     by1 = std::max(y0, y1), bz0 = std::min(z0, z1), bz1 = std::max(z0, z1),
                     bc0 = std::min(c0, c1), bc1 = std::max(c0, c1);

  std::FILE *const file = kovo::fopen(filename, "rb");
  // Closes the file on the normal return and also on the exceptions thrown further down.
  struct closer_t {
    std::FILE *f;
    ~closer_t() { kovo::fclose(f); }
  } closer{file};

  char line[256];
  // A failed read becomes an empty line, so the scan below finds no fields and the missing header
  // is reported.
  if (!read_line(file, line)) line[0] = 0;
  unsigned int nb = 0;
  char type_name[256] = {0}, order[256] = {0};
  // The third field, the byte order, is optional: two matched fields are enough, and the data is
  // then taken as not big endian.
  const int fields = kovo::sscanf_locked(line, "%u%*c%255[A-Za-z64_]%*c%255[sA-Za-z_ ]", &nb, type_name, order);
  if (fields < 2)
    kovo::throw_list<KovoIOException>(*this, "load_kovo(): Kovo header not found in file '%s'.", filename);
  const bool big_endian = fields >= 3 && is_big_endian_word(order);

  const unsigned int hi_req = std::max(ind0, ind1);
  // With no images in the file, nb - 1 wraps to the largest value, which the hi >= nb test below
  // still rejects.
  const unsigned int hi = hi_req == open_end ? nb - 1 : hi_req;
  unsigned int lo = std::min(ind0, ind1);
  if (lo == open_end) lo = hi;  // both ends open: the last image
  // lo > hi arises when the upper end is open: with 5 images and a start of 7, hi becomes 4 and lo
  // stays 7.
  if (hi >= nb || lo > hi)
    kovo::throw_list<KovoArgumentException>(*this,
        "load_kovo(): Invalid specified coordinates [%u](%u,%u,%u,%u) -> [%u](%u,%u,%u,%u) because file '%s' "
        "contains only %u images.", ind0, x0, y0, z0, c0, ind1, x1, y1, z1, c1, filename, nb);

  // Slots beyond what the file can hold (7 bytes at least per record) are
  // added only as records are found.
  const long long left = bytes_left(file);
  const std::uint64_t slots = (std::uint64_t)hi - lo + 1;
  // Keeps a false image count from forcing a huge allocation: a header announcing a billion images
  // with 700 bytes left gives max(101, 4096), so 4096 slots. A negative left, meaning an unknown
  // length, also gives 4096.
  const std::uint64_t plausible = std::max<std::uint64_t>(left >= 0 ? (std::uint64_t)left / 7 + 1 : 0, 4096);
  assign((unsigned int)std::min(slots, plausible));
  for (unsigned int i = 0; i < size; ++i) data[i].assign();

  const Stored stored = lookup_file_type(type_name);
  if (stored == Stored::None)
    kovo::throw_list<KovoIOException>(*this, "load_kovo(): Unsupported pixel type '%s' for file '%s'.", type_name,
                                      filename);
  const unsigned int width = stored_width(stored);

  // Starts at 0 even when lo is larger, because earlier size lines must be parsed to find where
  // the later records begin.
  for (unsigned int i = 0; i <= hi; ++i) {
    if (!read_line(file, line)) line[0] = 0;
    unsigned int w = 0, h = 0, d = 0, s = 0;
    unsigned long csize = 0;
    const int nf = kovo::sscanf_locked(line, "%u %u %u %u #%lu", &w, &h, &d, &s, &csize);
    if (nf < 4)
      kovo::throw_list<KovoIOException>(*this,
          "load_kovo(): Invalid specified size (%u,%u,%u,%u) of image %u in file '%s'", w, h, d, s, i, filename);
    // A fifth field is the compressed size. It is refused for images ahead of the range too, not
    // just for those wanted.
    if (nf == 5)
      kovo::throw_list<KovoIOException>(*this,
          "load_kovo(): Image %u of file '%s' is compressed and cannot be read partially.", i, filename);

    if (!w || !h || !d || !s) continue;  // empty image: nothing to read
    std::uint64_t n = 0, need = 0;
    bool representable = value_count(w, h, d, s, n);
    if (representable) {
      // Bits are packed across the whole image and rounded up to full bytes once: 10 values take 2
      // bytes.
      if (stored == Stored::Bool) need = n / 8 + (n % 8 ? 1 : 0);
      else representable = mul64(n, width, need);
    }
    if (!representable) need = ~0ULL;  // more than any file holds
    // Measured after the size line was consumed, so it counts from the first data byte of this
    // image. A negative result becomes 0.
    const unsigned long long avail_now = (unsigned long long)std::max(0LL, bytes_left(file));
    auto truncated = [&](std::uint64_t got) {
      kovo::throw_list<KovoIOException>(*this,
          "load_kovo(): Only %lu/%lu bytes of image %u could be read from file '%s'.", (unsigned long)got,
          (unsigned long)need, i, filename);
    };
    if (!representable) truncated(avail_now);

    // A lower corner outside the image is not an error, it just leaves the slot empty, whereas an
    // upper corner outside is rejected below. For a width of 5, a box over x 10 to 20 skips the
    // image, while 0 to 9 throws.
    if (i < lo || bx0 >= w || by0 >= h || bz0 >= d || bc0 >= s) {
      const std::uint64_t skipped = skip_bytes(file, need);
      if (skipped < need) truncated(skipped);
      continue;
    }
    const unsigned int ex = bx1 == open_end ? w - 1 : bx1, ey = by1 == open_end ? h - 1 : by1,
                       ez = bz1 == open_end ? d - 1 : bz1, ec = bc1 == open_end ? s - 1 : bc1;
    if (ex >= w || ey >= h || ez >= d || ec >= s)
      kovo::throw_list<KovoArgumentException>(*this,
          "load_kovo(): Invalid specified coordinates [%u](%u,%u,%u,%u) -> [%u](%u,%u,%u,%u) because image [%u] "
          "in file '%s' has size (%u,%u,%u,%u).", ind0, x0, y0, z0, c0, ind1, x1, y1, z1, c1, i, filename, w, h, d, s);
    // When the length is known, a short file is detected before pixels are allocated; otherwise
    // the short read or skip reveals it.
    if (left >= 0 && need > avail_now) truncated(avail_now);

    const unsigned int slot = i - lo;
    while (slot >= size) insert(Kovo<T>());
    Kovo<T> &img = data[slot];
    const unsigned int bw = ex - bx0 + 1;
    img.assign(bw, ey - by0 + 1, ez - bz0 + 1, ec - bc0 + 1);
    T *out = img.data;

    if (stored == Stored::Bool) {
      // Packed bits: the block is an eighth of the values; read it whole.
      byte_buffer block;
      allocate_stored(block, need, Stored::UChar, w, h, d, s);
      const std::uint64_t got = read_bytes(file, block.ptr, need);
      if (got < need) { img.assign(); truncated(got); }
      for (unsigned int c = bc0; c <= ec; ++c)
        for (unsigned int z = bz0; z <= ez; ++z)
          for (unsigned int y = by0; y <= ey; ++y) {
            // Index of the value within the whole image, x running fastest, with no padding
            // between rows. With w = 10, y = 1, bx0 = 3 and z = c = 0, off is 13: byte 1, shifted
            // right by 7 - 5 = 2, as the first value sits in the highest bit.
            std::uint64_t off = (std::uint64_t)bx0 + (std::uint64_t)w * (y + (std::uint64_t)h * (z + (std::uint64_t)d * c));
            for (unsigned int x = 0; x < bw; ++x, ++off) *(out++) = (T)((block.ptr[off >> 3] >> (7 - (off & 7))) & 1);
          }
      continue;
    }

    byte_buffer row;
    allocate_stored(row, (std::uint64_t)bw * width, stored, bw, 1, 1, 1);
    std::uint64_t passed = 0;  // bytes of this image passed so far
    // Takes a count of values, not bytes. The products passed in cannot overflow, since each is at
    // most the image's value count, whose byte size was checked above.
    auto skip = [&](std::uint64_t values) {
      if (!values) return;
      const std::uint64_t bytes = values * width, got = skip_bytes(file, bytes);
      passed += got;
      if (got < bytes) { img.assign(); truncated(passed); }
    };
    const std::uint64_t wh = (std::uint64_t)w * h, whd = wh * d;
    skip(bc0 * whd);
    for (unsigned int c = bc0; c <= ec; ++c) {
      skip(bz0 * wh);
      for (unsigned int z = bz0; z <= ez; ++z) {
        skip((std::uint64_t)by0 * w);
        for (unsigned int y = by0; y <= ey; ++y) {
          // The two skips and the read cover one full row: with w = 10 and x from 2 to 5, that is
          // 2 skipped, 4 read and 4 skipped.
          skip(bx0);
          const std::uint64_t bytes = (std::uint64_t)bw * width, got = read_bytes(file, row.ptr, bytes);
          passed += got;
          if (got < bytes) { img.assign(); truncated(passed); }
          // Bytes must be put in order before the conversion, which interprets them as numbers.
          if (big_endian && width > 1) reverse_bytes(row.ptr, bw, width);
          convert_stored(stored, row.ptr, bw, out);
          out += bw;
          skip((std::uint64_t)w - 1 - ex);
        }
        skip((std::uint64_t)(h - 1 - ey) * w);
      }
      skip((std::uint64_t)(d - 1 - ez) * wh);
    }
    // Passes the channels after the box so that the stream stands at the next size line.
    skip((std::uint64_t)(s - 1 - ec) * whd);
  }
  return *this;
}

// The template is defined in this source file, so it has to be instantiated here for each pixel
// type to be linkable from elsewhere.
#define KOVO_FORMAT_INST(T) \
  template KovoList<T> &KovoList<T>::load_kovo(const char *, unsigned int, unsigned int, unsigned int, \
                                               unsigned int, unsigned int, unsigned int, unsigned int, \
                                               unsigned int, unsigned int, unsigned int);
KOVO_FOR_EACH_PIXEL_TYPE(KOVO_FORMAT_INST)
#undef KOVO_FORMAT_INST

} // namespace kovo_library
