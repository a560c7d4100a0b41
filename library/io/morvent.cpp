// MORVENT object files: a 36-byte header with the object type, its
// dimension integers, then the values in planar order (bytes, 32-bit
// integers or floats; region maps by their number of labels). Points hold
// their coordinates in the dimension integers. The reader detects the byte
// order from the object type; the writer uses the machine's order.
#include <strings.h>

#include "library/io/io_internal.h"
#include "library/io/other_formats.h"

namespace kovo_library {
namespace kovo {

  using namespace io_detail;

  namespace {

    // The kind decides how load_morvent() reads the body: point_values has no body at all, and
    // label_values has no fixed width, since that follows from the number of labels.
    enum value_kind { byte_values, int_values, uint_values, float_values, label_values, point_values };

    // An object type: its number of dimension integers, the count of spatial
    // ones (d1.. on, the last of them the width), the channels (0: from d0)
    // and the stored values.
    struct morvent_type {
      // n may exceed 1 + spatial: the extra last integer is the label count of a region map, or an
      // unused one for the three-channel types. It must not exceed 5, the size of dims in
      // load_morvent().
      unsigned int id, n, spatial, channels;
      value_kind values;
    };

    // For example, id 12 has n 4 and spatial 2, so its integers are one leading value, height,
    // width and the number of labels. The ids that save_morvent() writes must keep the same layout
    // here, or its files would not read back.
    const morvent_type morvent_types[] = {
      {2, 2, 1, 1, byte_values},   {3, 2, 1, 1, int_values},    {4, 2, 1, 1, float_values},
      {5, 3, 2, 1, byte_values},   {6, 3, 2, 1, int_values},    {7, 3, 2, 1, float_values},
      {8, 4, 3, 1, byte_values},   {9, 4, 3, 1, int_values},    {10, 4, 3, 1, float_values},
      {11, 3, 1, 1, label_values}, {12, 4, 2, 1, label_values}, {13, 5, 3, 1, label_values},
      {16, 4, 2, 3, byte_values},  {17, 4, 2, 3, int_values},   {18, 4, 2, 3, float_values},
      {19, 5, 3, 3, byte_values},  {20, 5, 3, 3, int_values},   {21, 5, 3, 3, float_values},
      {22, 2, 1, 0, byte_values},  {23, 2, 1, 0, int_values},   {24, 2, 1, 0, uint_values},
      {25, 2, 1, 0, float_values}, {26, 3, 2, 0, byte_values},  {27, 3, 2, 0, int_values},
      {28, 3, 2, 0, uint_values},  {29, 3, 2, 0, float_values}, {30, 4, 3, 0, byte_values},
      {31, 4, 3, 0, int_values},   {32, 4, 3, 0, uint_values},  {33, 4, 3, 0, float_values},
      {34, 1, 0, 0, point_values}, {35, 2, 0, 0, point_values}, {36, 3, 0, 0, point_values},
    };

    // Ids missing from the table, such as 14 or 15, give nullptr, which the reader turns into an
    // error naming the id.
    const morvent_type *find_type(std::uint32_t id) {
      for (const morvent_type &t : morvent_types)
        if (t.id == id) return &t;
      return nullptr;
    }

  } // namespace

  // The pixels are read into a local image that is moved into img at the very end, so a file that
  // fails halfway does not leave img partly filled.
  template<typename T> Kovo<T> &load_morvent(Kovo<T> &img, const char *filename) {
    if (!filename) throw_image<KovoArgumentException>(img, "load_morvent(): Specified filename is (null).");
    std::FILE *const f = kovo::fopen(filename, "rb");
    file_closer closer{f, true};
    unsigned char header[36] = {0};
    const std::size_t got = std::fread(header, 1, 36, f);
    // Only the seven letters are compared, in either case, so the version digits after them do not
    // matter. Fewer than 7 bytes means the file is no MORVENT file; 7 to 35 bytes means a
    // recognised but truncated one, which gets the other error below.
    if (got < 7 || strncasecmp((const char *)header, "MORVENT", 7))
      throw_image<KovoIOException>(img, "load_morvent(): MORVENT header not found in file '%s'.", filename);
    if (got < 36) throw_exceeds(img, "load_morvent", filename);
    std::uint32_t id;
    std::memcpy(&id, header + 12, 4);
    // Known ids are at most 36, so a value of 256 or more shows the opposite byte order. Id 7 read
    // the wrong way round is 0x07000000, or 117440512, and reversing it gives 7 again.
    const bool swap = id >= 256;
    if (swap) id = reversed(id);
    const morvent_type *const type = find_type(id);
    if (!type)
      throw_image<KovoIOException>(img, "load_morvent(): Unable to load data with ID_type %u in file '%s'.", id,
                                   filename);
    // The integers are signed so that a negative size can be seen and refused below, before it is
    // converted to unsigned.
    std::int32_t dims[5] = {0, 0, 0, 0, 0};
    if (std::fread(dims, 4, type->n, f) != type->n) throw_exceeds(img, "load_morvent", filename);
    if (swap) reverse_bytes(dims, type->n, 4);

    if (type->values == point_values) {
      Kovo<T> res(type->n, 1, 1, 1);
      // Coordinates are stored last one first: integers 5, 7, 9 become the pixels 9, 7, 5 of a
      // 3x1x1x1 image.
      for (unsigned int k = 0; k < type->n; ++k) res.data[k] = int_to_pixel<T>(dims[type->n - 1 - k]);
      res.move_to(img);
      return img;
    }
    const unsigned int s = type->spatial, n = type->n;
    // Sizes run backwards from dims[s]. With id 33 and integers 4, 10, 20, 30 the image is 30
    // wide, 20 high, 10 deep with 4 channels. For types with a fixed channel count dims[0] is
    // ignored.
    const std::int32_t w = dims[s], h = s >= 2 ? dims[s - 1] : 1, d = s >= 3 ? dims[s - 2] : 1,
                       c = type->channels ? (std::int32_t)type->channels : dims[0];
    if (w < 0 || h < 0 || d < 0 || c < 0) throw_exceeds(img, "load_morvent", filename);
    unsigned int value_bytes = type->values == byte_values ? 1 : 4;
    if (type->values == label_values) {
      // The label count is the last integer: 200 labels take one byte per pixel, 300 take two and
      // 70000 take four.
      const std::uint32_t labels = (std::uint32_t)dims[n - 1];
      value_bytes = labels <= 255 ? 1 : labels <= 65535 ? 2 : 4;
    }
    std::uint64_t bytes = 0;
    mul_ok((std::uint64_t)w * (std::uint64_t)h, (std::uint64_t)d * (std::uint64_t)c, value_bytes, bytes);
    body_reader in(f, bytes);
    if (!in.available()) throw_exceeds(img, "load_morvent", filename);
    Kovo<T> res((unsigned int)w, (unsigned int)h, (unsigned int)d, (unsigned int)c);
    const std::uint64_t count = res.size();
    switch (type->values) {
    case byte_values: read_values<T, std::uint8_t>(in, res.data, count, false); break;
    case int_values: read_values<T, std::int32_t>(in, res.data, count, swap); break;
    case uint_values: read_values<T, std::uint32_t>(in, res.data, count, swap); break;
    case float_values: read_values<T, float>(in, res.data, count, swap); break;
    // Only label_values arrives here, as point_values has returned earlier. Single bytes have no
    // order, hence the false in place of swap.
    default:
      if (value_bytes == 1) read_values<T, std::uint8_t>(in, res.data, count, false);
      else if (value_bytes == 2) read_values<T, std::uint16_t>(in, res.data, count, swap);
      else read_values<T, std::uint32_t>(in, res.data, count, swap);
    }
    res.move_to(img);
    return img;
  }

  template<typename T> const Kovo<T> &save_morvent(const Kovo<T> &img, const char *filename) {
    if (!filename) throw_image<KovoArgumentException>(img, "save_morvent(): Specified filename is (null).");
    if (img.is_empty()) { fempty(filename); return img; }
    // Bool images are stored as bytes 0 and 1.
    const int kind = sizeof(T) == 1 && !std::is_same<T, char>::value ? 0 : std::is_floating_point<T>::value ? 2 : 1;
    const unsigned int W = img.width, H = img.height, D = img.depth, S = img.spectrum;
    struct row { bool fits; std::uint32_t ids[3]; unsigned int n; std::uint32_t dims[5]; };
    // The first row that fits wins, so special shapes must stay above general ones, and the final
    // true row ends the search. A 640x480 float image with 3 channels fails the first three rows
    // and takes id 18 with integers 3, 480, 640, 0.
    const row rows[] = {
      {H == 1 && D == 1 && S == 1, {2, 3, 4}, 2, {1, W}},
      {D == 1 && S == 1, {5, 6, 7}, 3, {1, H, W}},
      {S == 1, {8, 9, 10}, 4, {1, D, H, W}},
      {D == 1 && S == 3, {16, 17, 18}, 4, {3, H, W, 0}},
      {S == 3, {19, 20, 21}, 5, {3, D, H, W, 0}},
      {H == 1 && D == 1, {22, 23, 25}, 2, {S, W}},
      {D == 1, {26, 27, 29}, 3, {S, H, W}},
      {true, {30, 31, 33}, 4, {S, D, H, W}},
    };
    const row *chosen = rows;
    while (!chosen->fits) ++chosen;

    unsigned char header[36] = {0};
    std::memcpy(header, "MORVENT04", 9);
    // The id is written in machine order at offset 12, where the reader looks for it to detect
    // swapping.
    std::memcpy(header + 12, &chosen->ids[kind], 4);
    std::memcpy(header + 16, "Kovo", 4);
    std::memcpy(header + 25, "No date", 7);
    output_file out(filename, "wb");
    std::FILE *const f = out.stream();
    kovo::fwrite(header, 36, f);
    kovo::fwrite(chosen->dims, chosen->n, f);
    // Values are converted in blocks of 1048576 to bound the extra memory: 2500000 values go out
    // as two full blocks and one of 402848.
    const std::uint64_t n = img.size(), block = 1 << 20;
    for (std::uint64_t start = 0; start < n; start += block) {
      const std::size_t count = (std::size_t)std::min(block, n - start);
      const T *const src = img.data + start;
      if (kind == 0) {
        std::vector<unsigned char> values(count);
        for (std::size_t i = 0; i < count; ++i) values[i] = (unsigned char)src[i];
        kovo::fwrite(values.data(), count, f);
      } else if (kind == 1) {
        std::vector<std::uint32_t> values(count);
        // Only the low 32 bits are kept, so -1 is written as 0xFFFFFFFF, which is -1 again when
        // read as a signed integer.
        for (std::size_t i = 0; i < count; ++i) values[i] = (std::uint32_t)(std::uint64_t)(std::int64_t)src[i];
        kovo::fwrite(values.data(), count, f);
      } else {
        std::vector<float> values(count);
        for (std::size_t i = 0; i < count; ++i) values[i] = (float)src[i];
        kovo::fwrite(values.data(), count, f);
      }
    }
    finish_output(out, img, "save_morvent", filename);
    return img;
  }

#define KOVO_IO_MORVENT(T) \
  template Kovo<T> &load_morvent(Kovo<T> &, const char *); \
  template const Kovo<T> &save_morvent(const Kovo<T> &, const char *);
  KOVO_IO_INSTANTIATE(KOVO_IO_MORVENT)
#undef KOVO_IO_MORVENT

} // namespace kovo
} // namespace kovo_library
