// PNG: round trips through the writer and the reader for 8 and 16 bits and
// 1 to 4 channels, the writer's header checked with libpng itself, files of
// the other colour types written directly with libpng, and corrupt files.
#include <csetjmp>

#include <png.h>
#include <zlib.h>

#include "tests/io/io_test_util.h"

namespace png_test {

using namespace io_test;

namespace {

// Writes a PNG with libpng directly: 'rows' holds height rows of packed samples.
struct png_layout {
  unsigned int width, height;
  int bit_depth, colour_type;
  // libpng gets bare pointers and cannot check lengths: there must be 'height' rows, each holding
  // width x channels x bit depth bits rounded up to whole bytes. Three 1-bit grey pixels take one
  // byte. Samples of 16 bits are stored high byte first.
  std::vector<bytes> rows;
  std::vector<png_color> palette;
  // One value per palette entry, in palette order; empty writes no transparency chunk.
  bytes trns_alpha;            // palette transparency
  // Negative means none, since 0 is itself a valid grey value.
  int trns_grey = -1;          // grey transparency value
  bool interlaced = false;
};

// Returns false when the file cannot be opened or libpng reports an error; the file is closed on
// both paths that opened it.
bool write_png_direct(const std::string &path, const png_layout &s) {
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<png_bytep> rows;
  // The row pointers are collected before setjmp, so the vector is complete and unchanged if an
  // error jumps back. libpng's interface wants non-const pointers, hence the cast.
  for (const bytes &r : s.rows) rows.push_back(const_cast<png_bytep>(r.data()));
  // setjmp gives 0 on the direct call. A libpng error in the calls below jumps back here with a
  // nonzero value, and this branch does the cleanup.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, s.width, s.height, s.bit_depth, s.colour_type,
               s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // The palette and transparency must be set before png_write_info, which writes them out ahead of
  // the image data.
  if (!s.palette.empty()) png_set_PLTE(png, info, s.palette.data(), (int)s.palette.size());
  if (!s.trns_alpha.empty()) png_set_tRNS(png, info, s.trns_alpha.data(), (int)s.trns_alpha.size(), nullptr);
  if (s.trns_grey >= 0) {
    png_color_16 c = {};
    c.gray = (png_uint_16)s.trns_grey;
    png_set_tRNS(png, info, nullptr, 0, &c);
  }
  png_write_info(png, info);
  // Takes the whole image at once and runs the interlace passes itself, so the rows are given the
  // same way with or without interlacing.
  png_write_image(png, rows.data());
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
  return true;
}

// Header of a PNG file as libpng reads it.
struct png_header { unsigned int width = 0, height = 0; int bit_depth = 0, colour_type = -1; };
// On failure the defaults come back: size 0 and colour type -1, which no PNG has, whereas 0 would
// mean grey.
png_header read_header_direct(const std::string &path) {
  png_header h;
  FILE *f = std::fopen(path.c_str(), "rb");
  if (!f) return h;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return h;
  }
  png_init_io(png, f);
  // Reads the chunks up to the image data without decoding any pixel, which is enough for the
  // header fields.
  png_read_info(png, info);
  h.width = png_get_image_width(png, info);
  h.height = png_get_image_height(png, info);
  h.bit_depth = png_get_bit_depth(png, info);
  h.colour_type = png_get_color_type(png, info);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(f);
  return h;
}

} // namespace

class IoPng : public IoTest {};

TEST_F(IoPng, RoundTripsByChannelsAndDepth) {
  const int colour_types[] = {PNG_COLOR_TYPE_GRAY, PNG_COLOR_TYPE_GRAY_ALPHA, PNG_COLOR_TYPE_RGB, PNG_COLOR_TYPE_RGB_ALPHA};
  for (unsigned int channels = 1; channels <= 4; ++channels)
    for (int sixteen = 0; sixteen < 2; ++sixteen) {
      Kovo<float> img(5, 3, 1, channels);
      // The multipliers spread the values over the range of the depth, and floats hold integers of
      // this size exactly, so the round trip can be compared for equality.
      for (std::size_t i = 0; i < img.size(); ++i)
        img.data[i] = sixteen ? (float)((i * 2657) % 65536) : (float)((i * 37) % 256);
      if (sixteen) img.data[0] = 65535; // the largest value decides the depth
      else img.data[0] = 255;
      const std::string p = path("rt.png");
      kovo::save_png(img, p.c_str());
      // The header is read by libpng alone, so a mistake shared by the writer and the reader under
      // test cannot hide here.
      const png_header h = read_header_direct(p);
      EXPECT_EQ(h.width, 5u);
      EXPECT_EQ(h.height, 3u);
      EXPECT_EQ(h.bit_depth, sixteen ? 16 : 8) << channels;
      EXPECT_EQ(h.colour_type, colour_types[channels - 1]) << channels;
      Kovo<float> back;
      kovo::load_png(back, p.c_str());
      EXPECT_EQ(sizes(back), "5x3x1x" + std::to_string(channels));
      EXPECT_EQ(values(back), values(img)) << channels << " channels, " << (sixteen ? 16 : 8) << " bits";
    }
}

TEST_F(IoPng, WriterKeepsFourChannelsOfTheFirstSliceAndTruncatesFloats) {
  // The value is 10 * channel + slice + 0.9. The first slice holds 0.9, 10.9, 20.9, 30.9 and 40.9;
  // the file keeps the first four, cut to 0, 10, 20 and 30, where rounding would give 1, 11, 21
  // and 31.
  Kovo<float> img(1, 1, 3, 5);
  for (unsigned int c = 0; c < 5; ++c)
    for (unsigned int z = 0; z < 3; ++z) img(0, 0, z, c) = (float)(10 * c + z) + 0.9f;
  const std::string p = path("five.png");
  {
    capture_output out;
    kovo::save_png(img, p.c_str());
    const std::string t = out.text();
    EXPECT_NE(t.find("save_png(): Instance is volumetric, only the first slice will be saved in file '" + p + "'."),
              std::string::npos) << t;
    EXPECT_NE(t.find("save_png(): Instance is multispectral"), std::string::npos) << t;
  }
  Kovo<float> back;
  kovo::load_png(back, p.c_str());
  EXPECT_EQ(sizes(back), "1x1x1x4");
  EXPECT_EQ(values(back), (std::vector<double>{0, 10, 20, 30}));
  // Largest value exactly 256 gives 16 bits.
  kovo::save_png(Kovo<float>(1, 1, 1, 1, 256.f), p.c_str());
  EXPECT_EQ(read_header_direct(p).bit_depth, 16);
  // Empty image: empty file.
  kovo::save_png(Kovo<float>(), p.c_str());
  // The path still held the 16-bit file, so this also shows that the old content is gone.
  EXPECT_TRUE(read(p).empty());
}

TEST_F(IoPng, OtherColourTypesRead) {
  // Low depths are stretched to 0..255: 0xA0 starts with bits 1, 0, 1, giving 255, 0, 255, and the
  // 4-bit samples 15 and 1 of 0xF1 are multiplied by 17, giving 255 and 17. Palette pixels 1, 0
  // pick the second entry, then the first, with alphas 7 and 128. Grey 9 equals the transparent
  // value, so its alpha is 0 and that of 5 is 255.
  struct { const char *label; png_layout layout; const char *sizes; std::vector<double> values; } cases[] = {
    {"1-bit grey", {3, 1, 1, PNG_COLOR_TYPE_GRAY, {{0xA0}}, {}, {}, -1}, "3x1x1x1", {255, 0, 255}},
    {"4-bit grey", {2, 1, 4, PNG_COLOR_TYPE_GRAY, {{0xF1}}, {}, {}, -1}, "2x1x1x1", {255, 17}},
    {"palette", {2, 1, 8, PNG_COLOR_TYPE_PALETTE, {{1, 0}}, {{10, 20, 30}, {40, 50, 60}}, {}, -1}, "2x1x1x3",
     {40, 10, 50, 20, 60, 30}},
    {"palette with transparency", {2, 1, 8, PNG_COLOR_TYPE_PALETTE, {{1, 0}}, {{10, 20, 30}, {40, 50, 60}}, {128, 7}, -1},
     "2x1x1x4", {40, 10, 50, 20, 60, 30, 7, 128}},
    {"grey with transparency", {2, 1, 8, PNG_COLOR_TYPE_GRAY, {{5, 9}}, {}, {}, 9}, "2x1x1x2", {5, 9, 255, 0}},
    {"16-bit RGB keeps samples", {1, 1, 16, PNG_COLOR_TYPE_RGB, {{0x12, 0x34, 0x00, 0x01, 0xFF, 0xFE}}, {}, {}, -1},
     "1x1x1x3", {4660, 1, 65534}},
    {"16-bit grey with alpha", {1, 1, 16, PNG_COLOR_TYPE_GRAY_ALPHA, {{0x01, 0x00, 0x80, 0x00}}, {}, {}, -1},
     "1x1x1x2", {256, 32768}},
  };
  for (auto &c : cases) {
    const std::string p = path("c.png");
    // The cases share one path, so a failed write must stop the test before an earlier case's file
    // is read.
    ASSERT_TRUE(write_png_direct(p, c.layout)) << c.label;
    Kovo<float> img;
    kovo::load_png(img, p.c_str());
    EXPECT_EQ(sizes(img), c.sizes) << c.label;
    // Values are listed channel by channel, not pixel by pixel: the palette case gives both reds
    // 40, 10, then the greens, then the blues.
    EXPECT_EQ(values(img), c.values) << c.label;
  }
}

// Every colour type with 8 and 16 bits, interlaced or not, on widths that
// are not multiples of anything: each sample of the file lands in its
// channel, as computed from the samples written.
TEST_F(IoPng, SamplesLandInTheirChannelsForEveryLayout) {
  const struct { int colour_type; unsigned int channels; } types[] = {
    {PNG_COLOR_TYPE_GRAY, 1}, {PNG_COLOR_TYPE_GRAY_ALPHA, 2}, {PNG_COLOR_TYPE_RGB, 3}, {PNG_COLOR_TYPE_RGB_ALPHA, 4},
  };
  for (const auto &t : types)
    for (const int depth : {8, 16})
      for (const bool interlaced : {false, true})
        for (const unsigned int width : {1u, 7u, 33u}) {
          const unsigned int height = 5, n = t.channels, sb = depth / 8;
          png_layout layout{width, height, depth, t.colour_type, {}, {}, {}, -1};
          // Interlacing meets its edge case at width 1, where the passes that start at columns 4,
          // 2 and 1 have no pixels.
          layout.interlaced = interlaced;
          Kovo<double> expected(width, height, 1, n);
          for (unsigned int y = 0; y < height; ++y) {
            bytes row;
            for (unsigned int x = 0; x < width; ++x)
              for (unsigned int c = 0; c < n; ++c) {
                // For 16 bits the sum is multiplied by 257 before the remainder, so both bytes
                // carry data. At x = 2, y = 0, c = 0 the sum is 265: 9 for 8 bits, and 68105 -
                // 65536 = 2569 for 16 bits, bytes 0x0A and 0x09, which would expose a swap.
                const unsigned int v = (x * 131 + y * 71 + c * 29 + 3) * (sb == 2 ? 257 : 1) % (sb == 2 ? 65536 : 256);
                expected(x, y, 0, c) = v;
                if (sb == 2) row.push_back((unsigned char)(v >> 8));
                row.push_back((unsigned char)v);
              }
            layout.rows.push_back(row);
          }
          const std::string label = std::to_string(n) + " channels, " + std::to_string(depth) + " bits, width " +
                                    std::to_string(width) + (interlaced ? ", interlaced" : "");
          const std::string p = path("layout.png");
          ASSERT_TRUE(write_png_direct(p, layout)) << label;
          Kovo<float> img;
          kovo::load_png(img, p.c_str());
          EXPECT_EQ(sizes(img), std::to_string(width) + "x5x1x" + std::to_string(n)) << label;
          EXPECT_EQ(values(img), values(expected)) << label;
        }
}

TEST_F(IoPng, ReadsFromAStream) {
  Kovo<unsigned char> img(4, 2, 1, 3);
  for (std::size_t i = 0; i < img.size(); ++i) img.data[i] = (unsigned char)(i * 9);
  const std::string p = path("s.png");
  kovo::save_png(img, p.c_str());
  FILE *f = std::fopen(p.c_str(), "rb");
  Kovo<unsigned char> back;
  // The stream stays the caller's: the test closes it after the load.
  kovo::load_png(back, f);
  std::fclose(f);
  EXPECT_EQ(values(back), values(img));
  // Through a pipe, whose size cannot be known in advance.
  const std::string cmd = "cat '" + p + "'";
  // A pipe cannot seek, so the reader has to work from forward reads alone. It must be closed with
  // pclose, not fclose.
  FILE *pipe = popen(cmd.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  Kovo<unsigned char> piped;
  kovo::load_png(piped, pipe);
  pclose(pipe);
  EXPECT_EQ(values(piped), values(img));
}

TEST_F(IoPng, CorruptFilesAreRefusedAndLeaveTheImage) {
  Kovo<float> good(6, 4, 1, 3, 100.f);
  const std::string gp = path("good.png");
  kovo::save_png(good, gp.c_str());
  const bytes full = read(gp);
  // Guards the fixed offsets and the cuts below, which would otherwise run past the data or cross
  // each other.
  ASSERT_GT(full.size(), 60u);

  bytes bad_crc = full;
  bad_crc[40] ^= 0x55; // inside the image data
  // A header announcing 100000 x 100000 pixels (with a valid CRC) over a few bytes of data.
  bytes huge = full;
  // The width starts at byte 16, after the 8-byte signature and the header chunk's 4-byte length
  // and 4-byte type. It is stored high byte first: 0x000186A0 = 100000.
  huge[16] = 0; huge[17] = 0x01; huge[18] = 0x86; huge[19] = 0xA0; // width 100000
  huge[20] = 0; huge[21] = 0x01; huge[22] = 0x86; huge[23] = 0xA0; // height 100000
  {
    // The CRC covers the chunk's type and its 13 data bytes, 17 from byte 12, and is stored high
    // byte first after them. Without this update the file would fail on its checksum and the
    // announced size would not be tested.
    const std::uint32_t crc = (std::uint32_t)crc32(crc32(0, nullptr, 0), huge.data() + 12, 17);
    huge[29] = (unsigned char)(crc >> 24); huge[30] = (unsigned char)(crc >> 16);
    huge[31] = (unsigned char)(crc >> 8); huge[32] = (unsigned char)crc;
  }
  // The signature is 8 bytes and the header chunk 25, so 33 bytes end exactly after the header.
  // The closing chunk takes 12 bytes, so dropping 20 also removes 8 bytes before it.
  struct { const char *label; bytes file; std::string message; } cases[] = {
    {"not a PNG", B("GIF89a......."), "load_png(): Invalid PNG file '%s'."},
    {"empty file", bytes(), "load_png(): Invalid PNG file '%s'."},
    {"signature only", bytes(full.begin(), full.begin() + 8), "load_png(): Encountered unknown fatal error in libpng for file '%s'."},
    {"cut after the header chunk", bytes(full.begin(), full.begin() + 33), "load_png(): Encountered unknown fatal error in libpng for file '%s'."},
    {"cut inside the data", bytes(full.begin(), full.end() - 20), "load_png(): Encountered unknown fatal error in libpng for file '%s'."},
    {"bad CRC", bad_crc, "load_png(): Encountered unknown fatal error in libpng for file '%s'."},
    {"huge announced size", huge, "load_png(): Encountered unknown fatal error in libpng for file '%s'."},
  };
  for (auto &c : cases) {
    const std::string p = write("bad.png", c.file);
    Kovo<float> img(1, 1, 1, 1, 42.f);
    // Taken before the load, so the expected text cannot pick up a change the failed load made to
    // the image.
    const std::string before = prefix(img);
    std::string expected = c.message;
    expected.replace(expected.find("%s"), 2, p);
    EXPECT_EQ(message_of<KovoIOException>([&] { kovo::load_png(img, p.c_str()); }), before + expected) << c.label;
    EXPECT_EQ(values(img), std::vector<double>{42}) << c.label;
  }
  Kovo<float> img;
  // The cast selects the file name overload; a bare nullptr would fit the stream overload just as
  // well.
  EXPECT_EQ(message_of<KovoArgumentException>([&] { kovo::load_png(img, (const char *)nullptr); }),
            prefix(img) + "load_png(): Specified filename is (null).");
  EXPECT_EQ(message_of<KovoArgumentException>([&] { kovo::save_png(img, nullptr); }),
            prefix(img) + "save_png(): Specified filename is (null).");
}

} // namespace png_test
