// Windows bitmaps: hand-made files of every bit depth, palettes, longer
// headers, gaps and negative heights, colour masks of 16- and 32-bit
// pixels (and the bitmaps ImageMagick writes with them); the writer's exact
// bytes; hostile headers refused before anything is allocated.
#include <climits>

#include "library/io/other_formats.h"
#include "tests/io/external_util.h"
#include "tests/io/io_test_util.h"

namespace bmp_test {

using namespace io_test;

namespace {

// Describes one hand-made bitmap for bmp() to serialise. The tables fill it by position, so
// inserting or reordering fields would silently change the meaning of their rows. Nothing checks
// that the fields agree with each other, which is what lets a row declare more pixels than its
// data holds.
struct bmp_spec {
  // Signed, because some rows need negative sizes; bmp() stores the two's complement bits, so a
  // height of -2 becomes 0xFFFFFFFE.
  std::int32_t width, height;
  unsigned int bits;
  // Whatever stands here is written directly after the header, so the mask tests also use it for
  // the three or four colour masks that follow a 40-byte header.
  bytes palette;      // 4 bytes per entry
  bytes data;         // the rows as stored
  std::uint32_t colors_used = 0, header_size = 40, compression = 0;
  std::size_t gap = 0;  // bytes between palette and data
  bytes header_tail = {};  // the first bytes of the header after its 40th
};

// The size, offset and data length fields are computed from the bytes actually supplied, while
// width, height, depth and colour count are copied from the spec unchecked. A hostile file is
// therefore honest about its length and wrong only in the fields its row sets.
bytes bmp(const bmp_spec &s) {
  // The 14 counts the file header, which header_size leaves out. With a 52-byte header, no palette
  // and a gap of 6, the data starts at 14 + 52 + 0 + 6 = 72.
  const std::uint32_t offset = 14 + s.header_size + (std::uint32_t)s.palette.size() + (std::uint32_t)s.gap;
  bytes b = join({B("BM"), le32(offset + (std::uint32_t)s.data.size()), le32(0), le32(offset), le32(s.header_size),
                  le32((std::uint32_t)s.width), le32((std::uint32_t)s.height), le16(1), le16((std::uint16_t)s.bits),
                  le32(s.compression), le32((std::uint32_t)s.data.size()), le32(2835), le32(2835),
                  le32(s.colors_used), le32(0)});
  // The fields joined above make exactly 54 bytes, so the usual 40-byte header is left as it is
  // and a 52-byte one gains 12 filler bytes.
  b.resize(14 + s.header_size, 0xEE);  // a longer header's tail
  // With a 40-byte header b ends at 54 and the loop writes nothing; with a 108-byte header, masks
  // of 12 bytes land at 54 to 65, over the filler.
  for (std::size_t i = 0; i < s.header_tail.size() && 54 + i < b.size(); ++i) b[54 + i] = s.header_tail[i];
  b.insert(b.end(), s.palette.begin(), s.palette.end());
  // Non-zero filler, so a reader that ignored the offset field and read straight on would return
  // 0xDD and not the expected pixels.
  b.insert(b.end(), s.gap, 0xDD);
  b.insert(b.end(), s.data.begin(), s.data.end());
  return b;
}

// A palette of n entries: entry i is red i, green 2i, blue 3i (mod 256).
bytes palette(unsigned int n) {
  bytes p;
  for (unsigned int i = 0; i < n; ++i) {
    // Palette entries are stored blue first, then green, red and a spare byte: entry 5 is written
    // as 15, 10, 5, 0.
    p.push_back((unsigned char)(3 * i));
    p.push_back((unsigned char)(2 * i));
    p.push_back((unsigned char)i);
    p.push_back(0);
  }
  return p;
}

// Reads three channels without a bounds check, so callers compare the image's sizes first.
std::vector<double> rgb_at(const Kovo<float> &img, unsigned int x, unsigned int y) {
  return {img(x, y, 0, 0), img(x, y, 0, 1), img(x, y, 0, 2)};
}
// The colour that palette() gives entry i, in red, green, blue order and wrapped to a byte as
// there: entry(200) is 200, 400 - 256 = 144 and 600 - 512 = 88.
std::vector<double> entry(unsigned int i) { return {(double)(i % 256), (double)(2 * i % 256), (double)(3 * i % 256)}; }

} // namespace

class IoBmpRead : public IoTest {};

TEST_F(IoBmpRead, DepthsPalettesAndRowOrder) {
  struct probe { unsigned int x, y; std::vector<double> rgb; };
  // Stored rows are filled up to a multiple of 4 bytes, and with a positive height the first one
  // is the bottom of the picture. In the 1-bit row of width 10, the bytes 0x80, 0x40 are the bits
  // 10000000 01, so at y = 1 only pixels 0 and 9 use entry 1.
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
    // The probes would read outside an image of the wrong size; skipping them keeps the remaining
    // cases running.
    if (sizes(img) != c.size) continue;
    for (const probe &q : c.probes) EXPECT_EQ(rgb_at(img, q.x, q.y), q.rgb) << c.label << " at " << q.x << "," << q.y;
  }
}

TEST_F(IoBmpRead, PackedPixelsFollowTheirColourMasks) {
  // Each field is widened to 8 bits by repeating its bits: a 5-bit 16
  // (10000) is 10000100 = 132, a 6-bit 32 (100000) is 10000010 = 130, a
  // 4-bit 8 (1000) is 10001000 = 136; a field of 10 bits keeps its top 8.
  const bytes masks_565 = join({le32(0xF800), le32(0x07E0), le32(0x001F)});
  // Red, green, blue order. Under these masks the pixel 0x0F80 has red 15, green 8 and blue 0,
  // which widen to 255, 136 and 0. The same 12 bytes serve inside a 108-byte header and, with an
  // alpha mask added, after a 40-byte one.
  const bytes masks_444 = join({le32(0x0F00), le32(0x00F0), le32(0x000F)});
  struct probe { unsigned int x; std::vector<double> rgb; };
  // Two rows traced: without masks 0xF800 has bit 15 set and red 11110 = 30, which widens to
  // 11110111 = 247. With 10-bit fields, 0x3FF80200 splits into 1023, 512 and 512, and dropping the
  // two low bits leaves 255, 128 and 128.
  struct {
    const char *label;
    bmp_spec spec;
    std::vector<probe> probes;
  } cases[] = {
    {"16 bits without masks: 5-5-5, the top bit unused",
     {5, 1, 16, {}, join({le16(0x7C00), le16(0x03E0), le16(0x001F), le16(0x4210), le16(0x8000), bytes(2, 0)})},
     {{0, {255, 0, 0}}, {1, {0, 255, 0}}, {2, {0, 0, 255}}, {3, {132, 132, 132}}, {4, {0, 0, 0}}}},
    {"16 bits without masks: the five top bits are bit 15 and four bits of red",
     {1, 1, 16, {}, join({le16(0xF800), bytes(2, 0)})}, {{0, {247, 0, 0}}}},
    {"16 bits, 5-6-5 masks after a 40-byte header",
     {4, 1, 16, masks_565, join({le16(0xF800), le16(0x07E0), le16(0x001F), le16(0x8410)}), 0, 40, 3},
     {{0, {255, 0, 0}}, {1, {0, 255, 0}}, {2, {0, 0, 255}}, {3, {132, 130, 132}}}},
    {"16 bits, 4-4-4 masks inside a 108-byte header",
     {2, 1, 16, {}, join({le16(0x0F80), le16(0x000F)}), 0, 108, 3, 0, masks_444}, {{0, {255, 136, 0}}, {1, {0, 0, 255}}}},
    {"16 bits, four masks (with alpha) after a 40-byte header",
     {1, 1, 16, join({masks_444, le32(0xF000)}), join({le16(0xF0F0), bytes(2, 0)}), 0, 40, 6}, {{0, {0, 255, 0}}}},
    {"16 bits, a zero mask gives 0", {1, 1, 16, join({le32(0), le32(0x07E0), le32(0x001F)}), join({le16(0xFFFF),
     bytes(2, 0)}), 0, 40, 3}, {{0, {0, 255, 255}}}},
    {"32 bits, masks in another order", {1, 1, 32, join({le32(0xFF), le32(0xFF00), le32(0xFF0000)}),
     {1, 2, 3, 4}, 0, 40, 3}, {{0, {1, 2, 3}}}},
    {"32 bits, 10-bit fields keep their top 8 bits",
     {1, 1, 32, join({le32(0x3FF00000), le32(0x000FFC00), le32(0x000003FF)}), le32(0x3FF80200), 0, 40, 3},
     {{0, {255, 128, 128}}}},
  };
  int k = 0;
  for (auto &c : cases) {
    const std::string p = write("m" + std::to_string(k++) + ".bmp", bmp(c.spec));
    Kovo<float> img;
    kovo::load_bmp(img, p.c_str());
    // Ends the test on a wrong size, since the probes below index the image directly.
    ASSERT_EQ(sizes(img), std::to_string(c.spec.width) + "x1x1x3") << c.label;
    for (const probe &q : c.probes) EXPECT_EQ(rgb_at(img, q.x, 0), q.rgb) << c.label << " at " << q.x;
  }
  // Masks cut off by the end of the file.
  const std::string cut = write("cut.bmp", bmp({1, 1, 16, {}, {}, 0, 40, 3}));
  // Prefilled with 5 so that the check after the failed load can tell an untouched image from one
  // that was resized or cleared. The file ends at byte 54, right where its 12 bytes of masks
  // should begin.
  Kovo<float> img(1, 1, 1, 1, 5.f);
  EXPECT_NE(message_of<KovoIOException>([&] { kovo::load_bmp(img, cut.c_str()); }).find("exceed file size"),
            std::string::npos);
  EXPECT_EQ(values(img), std::vector<double>{5});
}

// Separate from the reader's own tests because it needs an outside program.
class IoBmpPeer : public ExternalTest {};

TEST_F(IoBmpPeer, ImageMagickSixteenBitBitmapsReadAsWritten) {
  // Values that a 5-bit field holds exactly once widened by repeating its
  // bits: 0, 66 (8), 132 (16), 198 (24), 255 (31). In a 6-bit field 66 is
  // 16 (010000), which widens to 01000001 = 65.
  REQUIRE_PROGRAM("convert");
  const std::string src = write("src.ppm", "P3\n5 1\n255\n255 0 0  0 255 0  0 0 255  132 66 198  0 0 0\n");
  for (const char *subtype : {"RGB555", "RGB565"}) {
    // The only channel that depends on the subtype: green has 5 bits in RGB555 and 6 bits in
    // RGB565.
    const double green = std::string(subtype) == "RGB555" ? 66 : 65;
    const std::vector<std::vector<double>> expected = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {132, green, 198},
                                                       {0, 0, 0}};
    const std::string out = path(std::string(subtype) + ".bmp");
    // Loading makes sense only if the converter succeeded, so a failure here ends the test.
    ASSERT_EQ(kovo::run_silent({"convert", src, "-define", std::string("bmp:subtype=") + subtype, out}), 0);
    Kovo<float> img;
    kovo::load_bmp(img, out.c_str());
    ASSERT_EQ(sizes(img), "5x1x1x3") << subtype;
    for (unsigned int x = 0; x < 5; ++x) EXPECT_EQ(rgb_at(img, x, 0), expected[x]) << subtype << " at " << x;
  }
}

TEST_F(IoBmpRead, CompressedFilesGoToTheGenericReader) {
  bmp_spec s{2, 1, 8, palette(256), {1, 2, 0, 0}};
  // The same shape of file loads when compression is 0, as the depth table shows, so this field
  // alone sends it elsewhere. The load_other() in the expected message proves that the hand-over
  // took place.
  s.compression = 1;
  const std::string p = write("rle.bmp", bmp(s));
  Kovo<float> img;
  const std::string m = message_of<KovoIOException>([&] { kovo::load_bmp(img, p.c_str()); });
  EXPECT_NE(m.find("load_other(): Failed to recognize format of file '" + p + "'."), std::string::npos) << m;
}

TEST_F(IoBmpRead, BadAndHostileHeadersAreRefused) {
  const std::string not_bmp = write("x.bmp", B("PK this is not a bitmap at all, but long enough for a header ......"));
  // Shared by all the refusals below; each must leave its single value 5 in place.
  Kovo<float> img(1, 1, 1, 1, 5.f);
  std::string m = message_of<KovoIOException>([&] { kovo::load_bmp(img, not_bmp.c_str()); });
  EXPECT_NE(m.find("load_bmp(): Invalid BMP file '" + not_bmp + "'."), std::string::npos) << m;

  // Each row defeats a simple size check in its own way. 100000 x 100000 x 3 is 3e10 bytes, past
  // 32 bits; INT_MIN has no positive counterpart in an int; a depth of 0 makes a row of no bytes
  // however wide. The truncated data has 20 bytes where 12 + 9 = 21 are the least accepted, as the
  // last row may lack only its padding. The truncated palette has 10 entries where 0 colours used
  // means 256.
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
  // Bytes 10 to 13 hold the data offset, low byte first, so it changes from 54 to 0x00FFFFFF =
  // 16777215 in a file of 57 bytes.
  b[10] = 0xFF; b[11] = 0xFF; b[12] = 0xFF;
  const std::string p = write("gap.bmp", b);
  EXPECT_NE(message_of<KovoIOException>([&] { kovo::load_bmp(img, p.c_str()); }).find("exceed file size"),
            std::string::npos);
}

class IoBmpWrite : public IoTest {};

TEST_F(IoBmpWrite, HeaderRowsAndPadding) {
  Kovo<float> img(5, 2, 1, 3);
  // Channels are stored one after the other, so the value at (x, y) in channel c is x + 5y + 10c.
  // The values run from 0 to 29, which bytes hold exactly, and this is what allows the round trip
  // at the end to compare for equality.
  for (std::size_t i = 0; i < img.size(); ++i) img.data[i] = (float)i;
  const std::string p = path("w.bmp");
  kovo::save_bmp(img, p.c_str());
  const bytes b = read(p);
  // 54 header bytes and two rows of 15 + 1 bytes. It must hold before the fixed positions below
  // are read.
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
  // The writer keeps the low 8 bits and does not clamp: 300 - 256 = 44, and -1 becomes 255.
  // Expected bytes are in file order, so the two-channel pixel 7, 9 appears as blue 0, green 9,
  // red 7 and one padding byte.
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
    // The minimum keeps the range valid when a file is shorter than its header; the comparison
    // then fails in the normal way.
    EXPECT_EQ(bytes(b.begin() + std::min<std::size_t>(54, b.size()), b.end()), c.pixels) << c.label;
  }
  const std::string p = path("warn.bmp");
  capture_output out;
  // Two slices and four channels, so a single save has to give both warnings.
  kovo::save_bmp(Kovo<float>(1, 1, 2, 4, 1.f), p.c_str());
  EXPECT_NE(out.text().find("save_bmp(): Instance is volumetric, only the first slice will be saved in file '" + p +
                            "'."), std::string::npos);
  EXPECT_NE(out.text().find("save_bmp(): Instance is multispectral, only the three first channels will be saved in "
                            "file '" + p + "'."), std::string::npos);
  // Saved over the file just written, so this also shows that the old contents are removed.
  kovo::save_bmp(Kovo<float>(), p.c_str());
  EXPECT_TRUE(exists(p) && read(p).empty());
}

} // namespace bmp_test
