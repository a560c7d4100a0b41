// Windows bitmaps: hand-made files of every bit depth, palettes, longer
// headers, gaps and negative heights; the writer's exact bytes; hostile
// headers refused before anything is allocated.
#include <climits>

#include "library/io/other_formats.h"
#include "tests/io/io_test_util.h"

namespace bmp_test {

using namespace io_test;

namespace {

struct bmp_spec {
  std::int32_t width, height;
  unsigned int bits;
  bytes palette;      // 4 bytes per entry
  bytes data;         // the rows as stored
  std::uint32_t colors_used = 0, header_size = 40, compression = 0;
  std::size_t gap = 0;  // bytes between palette and data
};

bytes bmp(const bmp_spec &s) {
  const std::uint32_t offset = 14 + s.header_size + (std::uint32_t)s.palette.size() + (std::uint32_t)s.gap;
  bytes b = join({B("BM"), le32(offset + (std::uint32_t)s.data.size()), le32(0), le32(offset), le32(s.header_size),
                  le32((std::uint32_t)s.width), le32((std::uint32_t)s.height), le16(1), le16((std::uint16_t)s.bits),
                  le32(s.compression), le32((std::uint32_t)s.data.size()), le32(2835), le32(2835),
                  le32(s.colors_used), le32(0)});
  b.resize(14 + s.header_size, 0xEE);  // a longer header's tail
  b.insert(b.end(), s.palette.begin(), s.palette.end());
  b.insert(b.end(), s.gap, 0xDD);
  b.insert(b.end(), s.data.begin(), s.data.end());
  return b;
}

// A palette of n entries: entry i is red i, green 2i, blue 3i (mod 256).
bytes palette(unsigned int n) {
  bytes p;
  for (unsigned int i = 0; i < n; ++i) {
    p.push_back((unsigned char)(3 * i));
    p.push_back((unsigned char)(2 * i));
    p.push_back((unsigned char)i);
    p.push_back(0);
  }
  return p;
}

std::vector<double> rgb_at(const Kovo<float> &img, unsigned int x, unsigned int y) {
  return {img(x, y, 0, 0), img(x, y, 0, 1), img(x, y, 0, 2)};
}
std::vector<double> entry(unsigned int i) { return {(double)(i % 256), (double)(2 * i % 256), (double)(3 * i % 256)}; }

} // namespace

class IoBmpRead : public IoTest {};

TEST_F(IoBmpRead, DepthsPalettesAndRowOrder) {
  struct probe { unsigned int x, y; std::vector<double> rgb; };
  struct {
    const char *label;
    bmp_spec spec;
    const char *size;
    std::vector<probe> probes;
  } cases[] = {
    {"24 bits, width 3: 9 data bytes and 3 padding bytes per row",
     {3, 2, 24, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0}},
     "3x2x1x3", {{0, 1, {3, 2, 1}}, {2, 1, {9, 8, 7}}, {0, 0, {12, 11, 10}}, {2, 0, {18, 17, 16}}}},
    {"negative height: rows stored top to bottom",
     {3, -2, 24, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0, 10, 11, 12, 13, 14, 15, 16, 17, 18, 0, 0, 0}},
     "3x2x1x3", {{0, 0, {3, 2, 1}}, {2, 1, {18, 17, 16}}}},
    {"24 bits, width 4: no padding", {4, 1, 24, {}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}}, "4x1x1x3",
     {{3, 0, {12, 11, 10}}}},
    {"32 bits: the fourth byte is dropped", {2, 1, 32, {}, {1, 2, 3, 99, 4, 5, 6, 99}}, "2x1x1x3",
     {{0, 0, {3, 2, 1}}, {1, 0, {6, 5, 4}}}},
    {"16 bits: 5-6-5 fields", {3, 1, 16, {}, {0x00, 0xF8, 0x1F, 0x00, 0xE0, 0x07, 0, 0}}, "3x1x1x3",
     {{0, 0, {248, 0, 0}}, {1, 0, {0, 0, 248}}, {2, 0, {0, 252, 0}}}},
    {"1 bit, width 10: 2 data bytes and 2 padding bytes", {10, 2, 1, palette(2), {0x80, 0x40, 0, 0, 0x7F, 0xC0, 0, 0}},
     "10x2x1x3", {{0, 1, entry(1)}, {1, 1, entry(0)}, {9, 1, entry(1)}, {0, 0, entry(0)}, {9, 0, entry(1)}}},
    {"4 bits: high nibble first", {3, 1, 4, palette(16), {0x5A, 0xF0, 0, 0}}, "3x1x1x3",
     {{0, 0, entry(5)}, {1, 0, entry(10)}, {2, 0, entry(15)}}},
    {"8 bits, colours used 0 means 256", {2, 1, 8, palette(256), {200, 7, 0, 0}}, "2x1x1x3",
     {{0, 0, entry(200)}, {1, 0, entry(7)}}},
    {"8 bits with a 16-colour palette: indices past its end are black",
     {2, 1, 8, palette(16), {15, 16, 0, 0}, 16}, "2x1x1x3", {{0, 0, entry(15)}, {1, 0, {0, 0, 0}}}},
    {"longer header and a gap before the data", {1, 1, 24, {}, {1, 2, 3}, 0, 52, 0, 6}, "1x1x1x3",
     {{0, 0, {3, 2, 1}}}},
    {"colours used above 2^bits: extra entries skipped", {2, 1, 1, palette(2), {0x40, 0, 0, 0}, 3, 40, 0, 4},
     "2x1x1x3", {{0, 0, entry(0)}, {1, 0, entry(1)}}},
    {"last row without its padding", {1, 2, 24, {}, {1, 2, 3, 0, 4, 5, 6}}, "1x2x1x3",
     {{0, 0, {6, 5, 4}}, {0, 1, {3, 2, 1}}}},
    {"an unknown depth below 16 bits has a palette and reads black", {2, 2, 2, palette(4), {0xFF, 0, 0, 0, 0xFF}},
     "2x2x1x3",
     {{0, 0, {0, 0, 0}}, {1, 1, {0, 0, 0}}}},
  };
  int k = 0;
  for (auto &c : cases) {
    const std::string p = write("r" + std::to_string(k++) + ".bmp", bmp(c.spec));
    Kovo<float> img;
    kovo::load_bmp(img, p.c_str());
    EXPECT_EQ(sizes(img), c.size) << c.label;
    if (sizes(img) != c.size) continue;
    for (const probe &q : c.probes) EXPECT_EQ(rgb_at(img, q.x, q.y), q.rgb) << c.label << " at " << q.x << "," << q.y;
  }
}

TEST_F(IoBmpRead, CompressedFilesGoToTheGenericReader) {
  bmp_spec s{2, 1, 8, palette(256), {1, 2, 0, 0}};
  s.compression = 1;
  const std::string p = write("rle.bmp", bmp(s));
  Kovo<float> img;
  const std::string m = message_of<KovoIOException>([&] { kovo::load_bmp(img, p.c_str()); });
  EXPECT_NE(m.find("load_other(): Failed to recognize format of file '" + p + "'."), std::string::npos) << m;
}

TEST_F(IoBmpRead, BadAndHostileHeadersAreRefused) {
  const std::string not_bmp = write("x.bmp", B("PK this is not a bitmap at all, but long enough for a header ......"));
  Kovo<float> img(1, 1, 1, 1, 5.f);
  std::string m = message_of<KovoIOException>([&] { kovo::load_bmp(img, not_bmp.c_str()); });
  EXPECT_NE(m.find("load_bmp(): Invalid BMP file '" + not_bmp + "'."), std::string::npos) << m;

  struct { const char *label; bmp_spec spec; } cases[] = {
    {"huge sizes", {100000, 100000, 24, {}, {1, 2, 3}}},
    {"largest sizes", {INT_MAX, INT_MAX, 32, {}, {1, 2, 3}}},
    {"negative width", {-5, 1, 24, {}, bytes(16, 1)}},
    {"smallest height", {1, INT_MIN, 24, {}, bytes(16, 1)}},
    {"truncated data", {3, 2, 24, {}, bytes(20, 1)}},
    {"truncated palette", {2, 1, 8, palette(10), {}, 0}},
    {"unknown depth with huge width", {INT_MAX, 1, 0, {}, bytes(8, 0)}},
  };
  for (auto &c : cases) {
    const std::string p = write("h.bmp", bmp(c.spec));
    capture_output out;
    m = message_of<KovoIOException>([&] { kovo::load_bmp(img, p.c_str()); });
    EXPECT_NE(m.find("load_bmp(): Specified image dimensions in file '" + p + "' exceed file size."),
              std::string::npos) << c.label << ": " << m;
    EXPECT_EQ(values(img), std::vector<double>{5}) << c.label;
  }
  // A gap beyond the end of the file.
  bytes b = bmp({1, 1, 24, {}, {1, 2, 3}});
  b[10] = 0xFF; b[11] = 0xFF; b[12] = 0xFF;
  const std::string p = write("gap.bmp", b);
  EXPECT_NE(message_of<KovoIOException>([&] { kovo::load_bmp(img, p.c_str()); }).find("exceed file size"),
            std::string::npos);
}

class IoBmpWrite : public IoTest {};

TEST_F(IoBmpWrite, HeaderRowsAndPadding) {
  Kovo<float> img(5, 2, 1, 3);
  for (std::size_t i = 0; i < img.size(); ++i) img.data[i] = (float)i;
  const std::string p = path("w.bmp");
  kovo::save_bmp(img, p.c_str());
  const bytes b = read(p);
  ASSERT_EQ(b.size(), 86u);
  const bytes header = join({B("BM"), le32(86), le32(0), le32(54), le32(40), le32(5), le32(2), le16(1), le16(24),
                             le32(0), le32(32), le32(256), le32(256), le32(0), le32(0)});
  EXPECT_EQ(bytes(b.begin(), b.begin() + 54), header);
  // First stored row is the bottom row (y = 1): pixel (0,1) is R 5, G 15, B 25.
  EXPECT_EQ(bytes(b.begin() + 54, b.begin() + 57), (bytes{25, 15, 5}));
  EXPECT_EQ(b[54 + 15], 0);                                  // padding of width 5
  EXPECT_EQ(bytes(b.begin() + 70, b.begin() + 73), (bytes{20, 10, 0}));  // pixel (0,0)
  Kovo<float> back;
  kovo::load_bmp(back, p.c_str());
  EXPECT_EQ(values(back), values(img));
}

TEST_F(IoBmpWrite, ChannelsLowBitsAndWarnings) {
  struct { const char *label; Kovo<float> img; bytes pixels; } cases[] = {
    {"one channel three times; 300 gives 44, -1 gives 255", make<float>(2, 1, 1, 1, {300, -1}),
     {44, 44, 44, 255, 255, 255, 0, 0}},
    {"two channels: blue 0", make<float>(1, 1, 1, 2, {7, 9}), {0, 9, 7, 0}},
    {"width 3: three padding bytes", make<float>(3, 1, 1, 1, {1, 2, 3}), {1, 1, 1, 2, 2, 2, 3, 3, 3, 0, 0, 0}},
    {"width 4: none", make<float>(4, 1, 1, 1, {1, 2, 3, 4}), {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}},
  };
  int k = 0;
  for (auto &c : cases) {
    const std::string p = path("c" + std::to_string(k++) + ".bmp");
    kovo::save_bmp(c.img, p.c_str());
    const bytes b = read(p);
    EXPECT_EQ(bytes(b.begin() + std::min<std::size_t>(54, b.size()), b.end()), c.pixels) << c.label;
  }
  const std::string p = path("warn.bmp");
  capture_output out;
  kovo::save_bmp(Kovo<float>(1, 1, 2, 4, 1.f), p.c_str());
  EXPECT_NE(out.text().find("save_bmp(): Instance is volumetric, only the first slice will be saved in file '" + p +
                            "'."), std::string::npos);
  EXPECT_NE(out.text().find("save_bmp(): Instance is multispectral, only the three first channels will be saved in "
                            "file '" + p + "'."), std::string::npos);
  kovo::save_bmp(Kovo<float>(), p.c_str());
  EXPECT_TRUE(exists(p) && read(p).empty());
}

} // namespace bmp_test
