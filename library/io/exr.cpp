// OpenEXR: the writer stores the first slice of an image of 1 to 4
// channels (Y, YA, RGB, RGBA) as 32-bit float channels of an uncompressed
// scan-line file, so that every value comes back as the float it was; an
// image of more channels is refused. The reader decodes scan-line files
// whose channels are half, float or unsigned integers, uncompressed or
// compressed with RLE, ZIPS or ZIP, into an image of RGB(A), Y(A), or else
// every channel in the file's order, with the values as stored. Files of
// other compressions, tiled, deep and multi-part files are refused with the
// reason rather than read through a converter that would clamp them.
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "library/io/io_internal.h"
#include "library/io/other_formats.h"

namespace kovo_library {
namespace kovo {

  using namespace io_detail;

  namespace {

    void append(std::vector<unsigned char> &b, const void *p, std::size_t n) {
      const unsigned char *c = static_cast<const unsigned char *>(p);
      b.insert(b.end(), c, c + n);
    }
    void append_text(std::vector<unsigned char> &b, const char *s) { append(b, s, std::strlen(s) + 1); }
    void append32(std::vector<unsigned char> &b, std::uint32_t v) {
      const unsigned char q[4] = {(unsigned char)v, (unsigned char)(v >> 8), (unsigned char)(v >> 16),
                                  (unsigned char)(v >> 24)};
      append(b, q, 4);
    }
    void append_float(std::vector<unsigned char> &b, float f) {
      std::uint32_t u;
      std::memcpy(&u, &f, 4);
      append32(b, u);
    }
    void attribute(std::vector<unsigned char> &b, const char *name, const char *type, std::uint32_t size) {
      append_text(b, name);
      append_text(b, type);
      append32(b, size);
    }

  } // namespace

  template<typename T> const Kovo<T> &save_exr(const Kovo<T> &img, const char *filename) {
    if (!filename) throw_image<KovoArgumentException>(img, "save_exr(): Specified filename is (null).");
    if (img.is_empty()) { fempty(filename); return img; }
    const unsigned int w = img.width, h = img.height, s = img.spectrum;
    if (s > 4)
      throw_image<KovoIOException>(img, "save_exr(): Instance has %u channels; an OpenEXR file holds 1 to 4 (Y, YA, "
                                        "RGB or RGBA), file '%s' not written.", s, filename);
    if (w > (unsigned int)INT_MAX / 16 || h > (unsigned int)INT_MAX)
      throw_image<KovoIOException>(img, "save_exr(): Image of %ux%u is too large for an OpenEXR file, file '%s' not "
                                        "written.", w, h, filename);
    if (img.depth > 1)
      warn_image(img, "save_exr(): Instance is volumetric, only the first slice will be saved in file '%s'.", filename);
    // Channel names by count; the file lists them in name order, each
    // naming the image channel it holds.
    static const char *const names[4][4] = {{"Y"}, {"Y", "A"}, {"R", "G", "B"}, {"R", "G", "B", "A"}};
    std::vector<std::pair<std::string, unsigned int>> channels;
    for (unsigned int c = 0; c < s; ++c) channels.emplace_back(names[s - 1][c], c);
    std::sort(channels.begin(), channels.end());

    std::vector<unsigned char> head = {0x76, 0x2f, 0x31, 0x01, 2, 0, 0, 0};
    std::vector<unsigned char> list;
    for (const auto &c : channels) {
      append_text(list, c.first.c_str());
      append32(list, 2);  // float
      append32(list, 0);  // linear flag and reserved bytes
      append32(list, 1);
      append32(list, 1);
    }
    list.push_back(0);
    attribute(head, "channels", "chlist", (std::uint32_t)list.size());
    append(head, list.data(), list.size());
    attribute(head, "compression", "compression", 1);
    head.push_back(0);
    for (const char *window : {"dataWindow", "displayWindow"}) {
      attribute(head, window, "box2i", 16);
      append32(head, 0);
      append32(head, 0);
      append32(head, w - 1);
      append32(head, h - 1);
    }
    attribute(head, "lineOrder", "lineOrder", 1);
    head.push_back(0);
    attribute(head, "pixelAspectRatio", "float", 4);
    append_float(head, 1);
    attribute(head, "screenWindowCenter", "v2f", 8);
    append_float(head, 0);
    append_float(head, 0);
    attribute(head, "screenWindowWidth", "float", 4);
    append_float(head, 1);
    head.push_back(0);

    // One line per block: its y, its size, then each channel's values.
    const std::uint64_t line_bytes = 4 * (std::uint64_t)w * s, block = 8 + line_bytes;
    std::vector<unsigned char> offsets;
    for (unsigned int y = 0; y < h; ++y) {
      const std::uint64_t at = head.size() + 8 * (std::uint64_t)h + y * block;
      append32(offsets, (std::uint32_t)at);
      append32(offsets, (std::uint32_t)(at >> 32));
    }
    output_file out(filename, "wb");
    std::FILE *const f = out.stream();
    kovo::fwrite(head.data(), head.size(), f);
    kovo::fwrite(offsets.data(), offsets.size(), f);
    const std::uint64_t plane = (std::uint64_t)w * h * img.depth;
    std::vector<unsigned char> line;
    line.reserve((std::size_t)block);
    for (unsigned int y = 0; y < h; ++y) {
      line.clear();
      append32(line, y);
      append32(line, (std::uint32_t)line_bytes);
      for (const auto &c : channels) {
        const T *const src = img.data + c.second * plane + (std::uint64_t)y * w;
        for (unsigned int x = 0; x < w; ++x) append_float(line, (float)src[x]);
      }
      kovo::fwrite(line.data(), line.size(), f);
    }
    finish_output(out, img, "save_exr", filename);
    return img;
  }

  namespace {

    struct bad_exr {};

    // A channel of the file: name, type (0 unsigned int, 1 half, 2 float)
    // and sampling.
    struct exr_channel {
      std::string name;
      std::uint32_t type = 0;
      std::int32_t x_sampling = 1, y_sampling = 1;
    };

    std::uint32_t le32_at(const std::vector<unsigned char> &b, std::size_t at) {
      if (at + 4 > b.size()) throw bad_exr();
      return get_le32(b.data() + at);
    }

    float half_value(std::uint16_t h) {
      const unsigned int sign = h >> 15, e = (h >> 10) & 31, m = h & 1023;
      float v;
      if (!e) v = std::ldexp((float)m, -24);
      else if (e == 31) v = m ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
      else v = std::ldexp((float)(m + 1024), (int)e - 25);
      return sign ? -v : v;
    }

    // RLE: a negative count -n is followed by n literal bytes, a count n
    // by one byte repeated n + 1 times.
    void rle_decode(const unsigned char *in, std::size_t n, std::vector<unsigned char> &out) {
      std::size_t i = 0, o = 0;
      while (i < n) {
        const int c = (signed char)in[i++];
        if (c < 0) {
          const std::size_t k = (std::size_t)-c;
          if (i + k > n || o + k > out.size()) throw bad_exr();
          std::memcpy(out.data() + o, in + i, k);
          i += k;
          o += k;
        } else {
          const std::size_t k = (std::size_t)c + 1;
          if (i >= n || o + k > out.size()) throw bad_exr();
          std::memset(out.data() + o, in[i++], k);
          o += k;
        }
      }
      if (o != out.size()) throw bad_exr();
    }

    // The byte predictor and the split into two halves that RLE and ZIP
    // blocks store.
    void unpredict(std::vector<unsigned char> &b) {
      for (std::size_t i = 1; i < b.size(); ++i) b[i] = (unsigned char)(b[i - 1] + b[i] - 128);
      std::vector<unsigned char> t(b);
      const std::size_t half = (b.size() + 1) / 2;
      for (std::size_t i = 0; i < b.size(); ++i) b[i] = i & 1 ? t[half + i / 2] : t[i / 2];
    }

    void inflate_block(const unsigned char *in, std::size_t n, std::vector<unsigned char> &out) {
      uLongf size = (uLongf)out.size();
      if (uncompress(out.data(), &size, in, (uLong)n) != Z_OK || size != out.size()) throw bad_exr();
    }

  } // namespace

  namespace {

    // A kind of file that the reader does not decode, and why.
    struct unsupported_exr {
      const char *why;
    };

    // The parts of the header that the reader uses, and where the table of
    // block offsets starts.
    struct exr_header {
      std::vector<exr_channel> channels;
      int compression = -1;
      std::int32_t box[4] = {0, 0, -1, -1};
      std::size_t table_at = 0;
      std::int64_t width = 0, height = 0;
      unsigned int lines = 0;  // per block
    };

    exr_header read_header(const std::vector<unsigned char> &file) {
      const std::uint32_t version = le32_at(file, 4);
      if ((version & 0xFF) != 2) throw unsupported_exr{"of an OpenEXR version this reader does not know"};
      if (version & 0x200) throw unsupported_exr{"a tiled OpenEXR file, which this reader does not decode"};
      if (version & 0x1800) throw unsupported_exr{"a deep or multi-part OpenEXR file, which this reader does not decode"};
      exr_header h;
      bool has_box = false;
      std::size_t at = 8;
      auto text = [&]() {
        const std::size_t start = at;
        while (at < file.size() && file[at]) ++at;
        if (at >= file.size()) throw bad_exr();
        return std::string(file.begin() + (long)start, file.begin() + (long)at++);
      };
      for (;;) {
        const std::string name = text();
        if (name.empty()) break;
        const std::string type = text();
        const std::uint32_t size = le32_at(file, at);
        at += 4;
        if (size > file.size() - at) throw bad_exr();
        const std::size_t end = at + size;
        if (name == "channels" && type == "chlist") {
          while (at < end && file[at]) {
            exr_channel c;
            c.name = text();
            c.type = le32_at(file, at);
            c.x_sampling = (std::int32_t)le32_at(file, at + 8);
            c.y_sampling = (std::int32_t)le32_at(file, at + 12);
            at += 16;
            if (at > end || c.type > 2) throw bad_exr();
            h.channels.push_back(c);
          }
        } else if (name == "compression" && size == 1) {
          h.compression = file[at];
        } else if (name == "dataWindow" && size == 16) {
          for (int k = 0; k < 4; ++k) h.box[k] = (std::int32_t)le32_at(file, at + 4 * k);
          has_box = true;
        }
        at = end;
      }
      if (h.channels.empty() || !has_box || h.compression < 0) throw bad_exr();
      for (const exr_channel &c : h.channels)
        if (c.x_sampling != 1 || c.y_sampling != 1)
          throw unsupported_exr{"made of subsampled channels, which this reader does not decode"};
      h.width = (std::int64_t)h.box[2] - h.box[0] + 1;
      h.height = (std::int64_t)h.box[3] - h.box[1] + 1;
      if (h.width <= 0 || h.height <= 0) throw bad_exr();
      switch (h.compression) {
      case 0: case 1: case 2: h.lines = 1; break;
      case 3: h.lines = 16; break;
      default: throw unsupported_exr{"compressed in a way this reader does not decode (only none, RLE, ZIPS and ZIP)"};
      }
      h.table_at = at;
      return h;
    }

    // The file's channels that make the image: RGB(A), Y(A), or all of
    // them in the file's order.
    std::vector<std::size_t> image_channels(const std::vector<exr_channel> &channels) {
      auto find = [&](const char *n) {
        for (std::size_t k = 0; k < channels.size(); ++k)
          if (channels[k].name == n) return (long)k;
        return -1L;
      };
      const long R = find("R"), G = find("G"), B = find("B"), A = find("A"), Y = find("Y");
      std::vector<std::size_t> order;
      if (R >= 0 && G >= 0 && B >= 0) order = {(std::size_t)R, (std::size_t)G, (std::size_t)B};
      else if (Y >= 0) order = {(std::size_t)Y};
      if (!order.empty() && A >= 0) order.push_back((std::size_t)A);
      if (order.empty())
        for (std::size_t k = 0; k < channels.size(); ++k) order.push_back(k);
      return order;
    }

    // Row r of a decoded block into the image's row y.
    template<typename T>
    void put_row(Kovo<T> &res, const exr_header &h, const std::vector<std::size_t> &order,
                 const std::vector<std::uint64_t> &starts, const unsigned char *line, std::uint64_t y) {
      const std::uint64_t wh = (std::uint64_t)h.width * h.height;
      for (std::size_t o = 0; o < order.size(); ++o) {
        const exr_channel &c = h.channels[order[o]];
        const unsigned char *p = line + starts[order[o]];
        T *const dst = res.data + o * wh + y * (std::uint64_t)h.width;
        for (std::int64_t x = 0; x < h.width; ++x) {
          if (c.type == 1) {
            dst[x] = to_pixel<T>((double)half_value((std::uint16_t)(p[2 * x] | (p[2 * x + 1] << 8))));
          } else {
            const std::uint32_t u = get_le32(p + 4 * x);
            if (c.type == 0) dst[x] = int_to_pixel<T>((std::int64_t)u);
            else {
              float v;
              std::memcpy(&v, &u, 4);
              dst[x] = to_pixel<T>((double)v);
            }
          }
        }
      }
    }

    // Every block of the file into 'res'; each block once.
    template<typename T>
    void read_blocks(const std::vector<unsigned char> &file, const exr_header &h, std::uint64_t line_bytes,
                     const std::vector<std::uint64_t> &starts, const std::vector<std::size_t> &order, Kovo<T> &res) {
      const std::uint64_t blocks = ((std::uint64_t)h.height + h.lines - 1) / h.lines;
      std::vector<bool> done((std::size_t)blocks, false);
      std::vector<unsigned char> data;
      for (std::uint64_t k = 0; k < blocks; ++k) {
        const std::uint64_t offset = (std::uint64_t)le32_at(file, h.table_at + 8 * k) |
                                     ((std::uint64_t)le32_at(file, h.table_at + 8 * k + 4) << 32);
        if (offset > file.size() || file.size() - offset < 8) throw bad_exr();
        const std::int64_t y0 = (std::int64_t)(std::int32_t)le32_at(file, (std::size_t)offset) - h.box[1];
        const std::uint32_t packed = le32_at(file, (std::size_t)offset + 4);
        if (y0 < 0 || y0 >= h.height || y0 % h.lines || packed > file.size() - offset - 8) throw bad_exr();
        const std::uint64_t block = (std::uint64_t)y0 / h.lines;
        if (done[(std::size_t)block]) throw bad_exr();
        done[(std::size_t)block] = true;
        const std::uint64_t rows = std::min<std::uint64_t>(h.lines, (std::uint64_t)h.height - (std::uint64_t)y0);
        data.assign((std::size_t)(rows * line_bytes), 0);
        const unsigned char *in = file.data() + offset + 8;
        if (!h.compression || packed == data.size()) {
          // Stored as it is (also a compressed block that did not shrink).
          if (packed != data.size()) throw bad_exr();
          std::memcpy(data.data(), in, data.size());
        } else {
          if (h.compression == 1) rle_decode(in, packed, data);
          else inflate_block(in, packed, data);
          unpredict(data);
        }
        for (std::uint64_t r = 0; r < rows; ++r)
          put_row(res, h, order, starts, data.data() + r * line_bytes, (std::uint64_t)y0 + r);
      }
    }

  } // namespace

  template<typename T> Kovo<T> &load_exr(Kovo<T> &img, const char *filename) {
    if (!filename) throw_image<KovoArgumentException>(img, "load_exr(): Specified filename is (null).");
    std::FILE *const f = kovo::fopen(filename, "rb");
    file_closer closer{f, !is_stdio_name(filename)};
    std::vector<unsigned char> file;
    {
      unsigned char buffer[65536];
      std::size_t n;
      while ((n = std::fread(buffer, 1, sizeof(buffer), f)) > 0) file.insert(file.end(), buffer, buffer + n);
    }
    if (file.size() < 8 || file[0] != 0x76 || file[1] != 0x2f || file[2] != 0x31 || file[3] != 0x01)
      throw_image<KovoIOException>(img, "load_exr(): File '%s' is not an OpenEXR file.", filename);
    // Past its signature, a file that is not read here is refused for good.
    try {
      const exr_header h = read_header(file);
      // Bytes of one line of the file (every channel) and where each
      // channel starts in it.
      std::uint64_t line_bytes = 0;
      std::vector<std::uint64_t> starts;
      for (const exr_channel &c : h.channels) {
        starts.push_back(line_bytes);
        line_bytes += (std::uint64_t)h.width * (c.type == 1 ? 2 : 4);
      }
      const std::uint64_t blocks = ((std::uint64_t)h.height + h.lines - 1) / h.lines;
      std::uint64_t values = 0;
      if (!mul_ok(line_bytes, (std::uint64_t)h.height, values) || line_bytes * h.lines > ((std::uint64_t)1 << 31) ||
          values > (h.compression ? 1100 : 1) * (std::uint64_t)file.size() || blocks > file.size() / 8)
        throw_exceeds<refused_file>(img, "load_exr", filename);
      const std::vector<std::size_t> order = image_channels(h.channels);
      Kovo<T> res((unsigned int)h.width, (unsigned int)h.height, 1, (unsigned int)order.size());
      read_blocks(file, h, line_bytes, starts, order, res);
      res.move_to(img);
    } catch (unsupported_exr &u) {
      throw_image<refused_file>(img, "load_exr(): File '%s' is %s.", filename, u.why);
    } catch (bad_exr &) {
      throw_image<refused_file>(img, "load_exr(): Invalid or truncated OpenEXR file '%s'.", filename);
    }
    return img;
  }

#define KOVO_IO_EXR(T) \
  template Kovo<T> &load_exr(Kovo<T> &, const char *); \
  template const Kovo<T> &save_exr(const Kovo<T> &, const char *);
  KOVO_IO_INSTANTIATE(KOVO_IO_EXR)
#undef KOVO_IO_EXR

} // namespace kovo
} // namespace kovo_library
