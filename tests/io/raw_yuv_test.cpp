// Headerless formats: raw values (with bool packing and sizes taken from the
// file), RGB/RGBA bytes, YUV frames and the YCbCr conversions behind them.
#include <climits>

#include "library/io/other_formats.h"
#include "tests/io/io_test_util.h"

namespace raw_yuv_test {

using namespace io_test;

namespace {

// Checks formats that carry no header, where sizes, channel count and chroma layout come from the
// caller or from the file length. The raw tests save and reload values and cover missing sizes,
// offsets and short files; the RGB tests fix the bytes for each channel count. The YCbCr tests
// check the conversions by table and by formula, and the YUV tests build on those same figures.
// Their input frames are made by the helpers here, which place the Y plane first, then Cb, then
// Cr, without checking that the plane sizes fit together.
std::string yuv_frame(std::initializer_list<unsigned char> y, std::initializer_list<unsigned char> cb,
                      std::initializer_list<unsigned char> cr) {
  std::string s;
  for (auto l : {y, cb, cr})
    for (unsigned char v : l) s.push_back((char)v);
  return s;
}

// A 4x2 4:2:0 frame (12 bytes) of one grey: Y everywhere, chroma 128.
std::string grey420(unsigned char y) {
  return yuv_frame({y, y, y, y, y, y, y, y}, {128, 128}, {128, 128});
}

// Gathers one pixel of the first slice across its channels, which lie in separate planes, so a
// colour can be compared as one vector.
template<typename T> std::vector<double> pixel(const Kovo<T> &img, unsigned int x, unsigned int y) {
  std::vector<double> v;
  for (unsigned int c = 0; c < img.spectrum; ++c) v.push_back((double)img(x, y, 0, c));
  return v;
}

} // namespace

// A raw file is nothing but the values in memory order, so a wrong size or offset cannot be
// noticed from its content; these tests fix what happens then.
class IoRaw : public IoTest {};

TEST_F(IoRaw, FloatRoundTripAndSizesFromTheFile) {
  Kovo<float> img(4, 3, 1, 2);
  for (std::size_t i = 0; i < img.size(); ++i) img.data[i] = 0.5f * (float)i - 3;
  const std::string p = path("a.raw");
  kovo::save_raw(img, p.c_str());
  const bytes b = read(p);
  ASSERT_EQ(b.size(), 96u);
  // The second value is 0.5 - 3 = -2.5. Comparing with le32() presumes that the tests run on a
  // little-endian machine.
  EXPECT_EQ(bytes(b.begin() + 4, b.begin() + 8), le32(fbits(-2.5f))); // second value, machine order

  Kovo<float> back;
  kovo::load_raw(back, p.c_str(), 4, 3, 1, 2);
  EXPECT_EQ(sizes(back), "4x3x1x2");
  EXPECT_EQ(values(back), values(img));
  // With all sizes zero the length decides: 96 bytes of 4-byte floats give 24 values, laid out as
  // a single column.
  kovo::load_raw(back, p.c_str(), 0, 0, 0, 0);
  EXPECT_EQ(sizes(back), "1x24x1x1");
  EXPECT_EQ(values(back), values(img));
}

TEST_F(IoRaw, OffsetAndShortFilesLeaveZerosWithTheWarning) {
  Kovo<float> img(24, 1, 1, 1);
  for (std::size_t i = 0; i < 24; ++i) img.data[i] = (float)i + 1;
  const std::string p = path("a.raw");
  kovo::save_raw(img, p.c_str());
  {
    capture_output out;
    Kovo<float> back;
    // Skipping 8 bytes drops the floats 1 and 2, but the size still comes from the whole file. So
    // 24 values are wanted and 22 arrive: 3 to 24, followed by two zeros.
    kovo::load_raw(back, p.c_str(), 0, 0, 0, 0, 8);
    EXPECT_EQ(sizes(back), "1x24x1x1");
    std::vector<double> expected;
    for (int i = 3; i <= 24; ++i) expected.push_back(i);
    expected.push_back(0);
    expected.push_back(0);
    EXPECT_EQ(values(back), expected);
    EXPECT_NE(out.text().find("kovo::fread(): Only 22/24 elements could be read from file."), std::string::npos)
      << out.text();
  }
  {
    capture_output out;
    Kovo<float> back;
    // 25 values are asked of a file with 24. Only the last pixel, (4,4), stays zero; the one
    // before it holds 24, which shows that nothing was shifted.
    kovo::load_raw(back, p.c_str(), 5, 5, 1, 1);
    EXPECT_EQ(back(4, 4), 0.0f);
    EXPECT_EQ(back(3, 4), 24.0f);
    EXPECT_EQ(back(3, 0), 4.0f);
    EXPECT_NE(out.text().find("Only 24/25 elements"), std::string::npos);
  }
  const std::string e = write("empty.raw", bytes());
  // The image starts with a size of its own to show that an empty file replaces it with an empty
  // image.
  Kovo<float> none(2, 2);
  kovo::load_raw(none, e.c_str(), 0, 0, 0, 0);
  EXPECT_TRUE(none.is_empty());
}

TEST_F(IoRaw, BoolValuesArePackedFromTheHighBit) {
  const Kovo<bool> img = make<bool>(10, 1, 1, 1, {1, 0, 1, 1, 0, 0, 1, 0, 1, 1});
  const std::string p = path("b.raw");
  kovo::save_raw(img, p.c_str());
  // Ten values take two bytes, the first value in the highest bit: 10110010 is 178, and 11
  // followed by six zero bits is 192.
  EXPECT_EQ(read(p), (bytes{178, 192}));
  Kovo<bool> back;
  kovo::load_raw(back, p.c_str(), 10, 1, 1, 1);
  EXPECT_EQ(values(back), values(img));
  // A single zero size is enough for the file length to decide. Two bytes count as 16 values, the
  // six filler bits included, because the file does not record that only ten were meant.
  kovo::load_raw(back, p.c_str(), 0, 1, 1, 1);
  EXPECT_EQ(sizes(back), "1x16x1x1");
}

TEST_F(IoRaw, ErrorsOfNamesAndStreams) {
  Kovo<float> img(1, 1, 1, 1, 7.f);
  const std::string m = message_of<KovoArgumentException>([&] { kovo::load_raw(img, dir.c_str(), 1, 1, 1, 1); });
  EXPECT_NE(m.find("load_raw(): Specified filename '" + dir + "' is a directory."), std::string::npos) << m;
  // A refused name leaves the image with its old size.
  EXPECT_EQ(sizes(img), "1x1x1x1");
  EXPECT_NE(message_of<KovoArgumentException>([&] { kovo::load_raw(img, (const char *)nullptr, 1, 1, 1, 1); })
              .find("load_raw(): Specified filename is (null)."),
            std::string::npos);
  EXPECT_NE(message_of<KovoIOException>([&] { kovo::load_raw(img, path("none.raw").c_str(), 1, 1, 1, 1); })
              .find("kovo::fopen(): Failed to open file '" + path("none.raw") + "' with mode 'rb'."),
            std::string::npos);
  // A zero size needs the length of the input, which a pipe cannot tell, so the call must fail
  // instead of guessing.
  pipe_stream pipe(bytes{1, 2, 3, 4});
  const std::string s = message_of<KovoArgumentException>(
    [&] { kovo::load_raw(img, pipe.file, nullptr, 0, 1, 1, 1); });
  EXPECT_NE(s.find("load_raw(): Cannot determine size of input file '(FILE*)'."), std::string::npos) << s;
  // With sizes, a pipe reads as it comes.
  pipe_stream pipe2(bytes{1, 2, 3, 4});
  Kovo<unsigned char> bytes4;
  kovo::load_raw(bytes4, pipe2.file, nullptr, 2, 2, 1, 1);
  EXPECT_EQ(values(bytes4), (std::vector<double>{1, 2, 3, 4}));
}

class IoRgb : public IoTest {};

// Pixels are written interleaved, from the first slice only. One channel is repeated for red,
// green and blue, a missing colour is 0, missing alpha is 255 and surplus channels are dropped.
// Any count other than the format's own draws a warning but still writes the file; fractions are
// cut, so 30.7 gives 30.
TEST_F(IoRgb, BytesByChannelCount) {
  struct {
    const char *label;
    Kovo<float> img;
    bool rgba;
    bytes expected;
    const char *warning;
  } cases[] = {
    {"grey as rgb", Kovo<float>(3, 2, 1, 1, 100.f), false, bytes(18, 100), "not exactly 3 channels"},
    {"grey as rgba", Kovo<float>(3, 2, 1, 1, 100.f), true,
     bytes{100, 100, 100, 255, 100, 100, 100, 255, 100, 100, 100, 255, 100, 100, 100, 255, 100, 100, 100, 255, 100,
           100, 100, 255},
     "not exactly 4 channels"},
    {"two channels as rgba", make<float>(2, 1, 1, 2, {1, 2, 3, 4}), true, bytes{1, 3, 0, 255, 2, 4, 0, 255},
     "not exactly 4 channels"},
    {"three channels, first slice only", make<float>(1, 1, 2, 3, {10, 11, 20, 21, 30.7, 31}), false,
     bytes{10, 20, 30}, nullptr},
    {"four channels as rgba", make<float>(1, 1, 1, 4, {1, 2, 3, 4}), true, bytes{1, 2, 3, 4}, nullptr},
    {"five channels as rgb", make<float>(1, 1, 1, 5, {1, 2, 3, 4, 5}), false, bytes{1, 2, 3}, "not exactly 3"},
  };
  int k = 0;
  for (auto &c : cases) {
    const std::string p = path("f" + std::to_string(k++) + (c.rgba ? ".rgba" : ".rgb"));
    capture_output out;
    if (c.rgba) kovo::save_rgba(c.img, p.c_str());
    else kovo::save_rgb(c.img, p.c_str());
    EXPECT_EQ(read(p), c.expected) << c.label;
    // A null warning means the channel count fits the format, and then the output must not mention
    // channels at all.
    if (c.warning) {
      EXPECT_NE(out.text().find(std::string("image instance has ") + c.warning), std::string::npos) << c.label;
      EXPECT_NE(out.text().find(", for file '" + p + "'."), std::string::npos) << c.label;
    } else {
      EXPECT_EQ(out.text().find("channels"), std::string::npos) << c.label;
    }
  }
  // Through the save dispatch, and empty images give empty files.
  const std::string p = path("d.rgb");
  kovo::save_image(make<float>(1, 1, 1, 3, {5, 6, 7}), p.c_str());
  EXPECT_EQ(read(p), (bytes{5, 6, 7}));
  // The path still holds the three bytes saved above, so this also shows that the old content is
  // removed.
  kovo::save_rgba(Kovo<float>(), p.c_str());
  EXPECT_TRUE(exists(p));
  EXPECT_TRUE(read(p).empty());
}

class IoYcbcr : public IoTest {};

// Luma runs from 16 to 235 and chroma is centred on 128, so greys have 128 in both chroma
// channels. The way back is not exact: red gives (82,90,240), which returns as (255,1,0). Triples
// that match no colour are clamped: (0,0,0) gives red and blue below zero, hence 0, and green 135.
TEST_F(IoYcbcr, ValueTableBothWays) {
  const struct { int in[3]; int out[3]; bool to_ycbcr; } cases[] = {
    {{0, 0, 0}, {16, 128, 128}, true},       {{255, 255, 255}, {235, 128, 128}, true},
    {{255, 0, 0}, {82, 90, 240}, true},      {{0, 255, 0}, {144, 54, 34}, true},
    {{0, 0, 255}, {41, 240, 110}, true},     {{128, 128, 128}, {126, 128, 128}, true},
    {{16, 128, 128}, {0, 0, 0}, false},      {{235, 128, 128}, {255, 255, 255}, false},
    {{82, 90, 240}, {255, 1, 0}, false},     {{0, 0, 0}, {0, 135, 0}, false},
    {{255, 255, 255}, {255, 125, 255}, false},
  };
  for (const auto &c : cases) {
    Kovo<unsigned char> img(1, 1, 1, 3);
    for (int k = 0; k < 3; ++k) img.data[k] = (unsigned char)c.in[k];
    if (c.to_ycbcr) kovo::RGBtoYCbCr(img);
    else kovo::YCbCrtoRGB(img);
    EXPECT_EQ(values(img), (std::vector<double>{(double)c.out[0], (double)c.out[1], (double)c.out[2]}))
      << c.in[0] << "," << c.in[1] << "," << c.in[2];
  }
}

TEST_F(IoYcbcr, EveryInputMatchesTheFloatFormulas) {
  // The single-precision formulas, computed independently of the integer code.
  auto lim = [](float v) { return (int)(v < 0 ? 0 : v > 255 ? 255 : v); };
  Kovo<unsigned char> img(256, 256, 1, 3);
  // Red and green take all their values and blue every fifteenth, 0 and 255 included, which keeps
  // the run short.
  for (int b = 0; b < 256; b += 15) {
    for (int g = 0; g < 256; ++g)
      for (int r = 0; r < 256; ++r) {
        img(r, g, 0, 0) = (unsigned char)r; img(r, g, 0, 1) = (unsigned char)g; img(r, g, 0, 2) = (unsigned char)b;
      }
    // Both conversions work in place, so each needs its own copy of the same input.
    Kovo<unsigned char> y(img, false), back(img, false);
    kovo::RGBtoYCbCr(y);
    kovo::YCbCrtoRGB(back);
    // Counting gives one assertion per blue value instead of one for each of its 65536 pixels.
    int mismatches = 0;
    for (int g = 0; g < 256; ++g)
      for (int r = 0; r < 256; ++r) {
        const float R = (float)r, G = (float)g, B = (float)b;
        const int Y = lim(std::min(255.f, (66 * R + 129 * G + 25 * B) / 256 + 16.5f));
        const int Cb = lim((-38 * R - 74 * G + 112 * B) / 256 + 128.5f);
        const int Cr = lim((112 * R - 94 * G - 18 * B) / 256 + 128.5f);
        // 4768 is 298 * 16, so this is the luma with its offset of 16 removed. For this direction
        // r, g and b stand for Y, Cb and Cr, which is why red depends on B and blue on G.
        const float C = 298 * R - 4768; // the inputs read as Y, Cb, Cr
        const int R2 = lim((C + 409 * (B - 128)) / 256 + 0.5f);
        const int G2 = lim((C - 100 * (G - 128) - 208 * (B - 128)) / 256 + 0.5f);
        const int B2 = lim((C + 516 * (G - 128)) / 256 + 0.5f);
        if (y(r, g, 0, 0) != Y || y(r, g, 0, 1) != Cb || y(r, g, 0, 2) != Cr || back(r, g, 0, 0) != R2 ||
            back(r, g, 0, 1) != G2 || back(r, g, 0, 2) != B2)
          ++mismatches;
      }
    EXPECT_EQ(mismatches, 0) << "blue " << b;
  }
}

TEST_F(IoYcbcr, OtherChannelCountsAreRefused) {
  for (unsigned int s : {2u, 4u}) {
    Kovo<unsigned char> img(2, 2, 1, s, 7);
    EXPECT_NE(message_of<KovoInstanceException>([&] { kovo::RGBtoYCbCr(img); })
                .find("Kovo<unsigned char>::RGBtoYCbCr(): Instance is not a RGB image."),
              std::string::npos);
    EXPECT_NE(message_of<KovoInstanceException>([&] { kovo::YCbCrtoRGB(img); })
                .find("Kovo<unsigned char>::YCbCrtoRGB(): Instance is not a YCbCr image."),
              std::string::npos);
    // The refusal must come before any sample is touched; a 2x2 image with s channels has 4 * s of
    // them.
    EXPECT_EQ(values(img), std::vector<double>(4 * s, 7));
  }
}

class IoYuv : public IoTest {};

TEST_F(IoYuv, WriterFrameSizesAndPadding) {
  KovoList<float> two(2);
  two[0].assign(5, 3, 1, 3, 0.f);
  two[1].assign(5, 3, 1, 3, 255.f);
  // In 4:2:0 the 5x3 frame is padded to 6x4, giving 24 + 6 + 6 = 36 bytes. In 4:2:2 only the width
  // grows: 6x3 takes 18 + 9 + 9 = 36. In 4:4:4 nothing is padded, and 15 pixels take 45 bytes.
  // Each file holds two frames.
  const struct { unsigned int chroma; std::size_t bytes; } cases[] = {{420, 72}, {422, 2 * 2 * 6 * 3}, {444, 90}};
  for (const auto &c : cases) {
    const std::string p = path("v" + std::to_string(c.chroma) + ".yuv");
    kovo::save_yuv(two, p.c_str(), c.chroma);
    EXPECT_EQ(read(p).size(), c.bytes) << c.chroma;
  }
  // 420: frame 0 is black, with a zero column and row added (also black);
  // frame 1 is white with a black padding column and row.
  const bytes b = read(path("v420.yuv"));
  EXPECT_EQ(bytes(b.begin(), b.begin() + 24), bytes(24, 16));
  EXPECT_EQ(bytes(b.begin() + 24, b.begin() + 36), bytes(12, 128));
  // The first frame ends at byte 36, and the luma of the second fills the next 24 bytes in rows of
  // 6. Index 5 is therefore the added column, and 18 the start of the added fourth row.
  const bytes y1(b.begin() + 36, b.begin() + 60);
  EXPECT_EQ(y1[0], 235);
  EXPECT_EQ(y1[5], 16);   // padded column
  EXPECT_EQ(y1[18], 16);  // padded row
  // A volume of 4 slices is 4 frames.
  const std::string p = path("vol.yuv");
  kovo::save_image(Kovo<float>(2, 2, 4, 3, 10.f), p.c_str());
  // 12 bytes for a 2x2 frame means three full planes, so saving by extension does not reduce the
  // chroma.
  EXPECT_EQ(read(p).size(), 4u * 12);
  // Chroma averaging in 4:2:2: Cb of a red and a blue pixel.
  const std::string q = path("avg.yuv");
  KovoList<float> one(1);
  // Red converts to (82,90,240) and blue to (41,240,110). The two pixels keep their own luma and
  // share one Cb and one Cr.
  one[0] = make<float>(2, 1, 1, 3, {255, 0, 0, 0, 0, 255});
  kovo::save_yuv(one, q.c_str(), 422);
  const bytes a = read(q);
  ASSERT_EQ(a.size(), 4u);
  EXPECT_EQ(a[0], 82);
  EXPECT_EQ(a[1], 41);
  EXPECT_EQ(a[2], 165);  // (90 + 240) / 2
  EXPECT_EQ(a[3], 175);  // (240 + 110) / 2
}

TEST_F(IoYuv, WriterErrors) {
  KovoList<float> list(1);
  list[0].assign(2, 2, 1, 3, 0.f);
  const std::string p = path("e.yuv");
  const std::string m = message_of<KovoArgumentException>([&] { kovo::save_yuv(list, p.c_str(), 423); });
  EXPECT_NE(m.find("KovoList<float>::save_yuv(): Specified chroma subsampling 423 is invalid, for file '" + p + "'."),
            std::string::npos) << m;
  // The chroma value is checked before the file is opened, so a rejected call leaves no file
  // behind.
  EXPECT_FALSE(exists(p));
  kovo::save_yuv(KovoList<float>(), p.c_str(), 420);
  EXPECT_TRUE(exists(p) && read(p).empty());
}

TEST_F(IoYuv, ReaderFrameRanges) {
  // Luma 16, 235 and 126 with neutral chroma decode to the greys 0, 255 and 128, so each frame can
  // be told by its value.
  const std::string p = write("three.yuv", grey420(16) + grey420(235) + grey420(126));
  const struct {
    unsigned int first, last, step;
    std::vector<double> greys;
    const char *warning;
  } cases[] = {
    {0, UINT_MAX, 1, {0, 255, 128}, nullptr},
    {1, 1, 1, {255}, nullptr},
    {0, 5, 1, {0, 255, 128}, "Frame 5 not reached since only 3 frames were found in file '"},
    {0, UINT_MAX, 2, {0, 128}, nullptr},
    {2, 0, 0, {0, 255, 128}, nullptr},  // range in either order, step 0 as 1
  };
  for (const auto &c : cases) {
    capture_output out;
    KovoList<float> frames;
    kovo::load_yuv(frames, p.c_str(), 4, 2, 420, c.first, c.last, c.step);
    std::vector<double> greys;
    for (unsigned int l = 0; l < frames.size; ++l) {
      EXPECT_EQ(sizes(frames[l]), "4x2x1x3");
      // One sample identifies a frame, since all its pixels are the same grey.
      greys.push_back(frames[l](3, 1, 0, 1));
    }
    EXPECT_EQ(greys, c.greys) << c.first << ".." << c.last << ":" << c.step;
    if (c.warning) EXPECT_NE(out.text().find(c.warning), std::string::npos) << out.text();
    else EXPECT_EQ(out.text().find("Frame"), std::string::npos) << out.text();
  }
}

TEST_F(IoYuv, ReaderExpandsChroma) {
  // Left 2x2 block (82, 90, 240), right block (16, 128, 128).
  const std::string p = write("c.yuv", yuv_frame({82, 82, 16, 16, 82, 82, 16, 16}, {90, 128}, {240, 128}));
  KovoList<unsigned char> frames;
  kovo::load_yuv(frames, p.c_str(), 4, 2, 420);
  ASSERT_EQ(frames.size, 1u);
  // Columns 1 and 2 are neighbours in different chroma blocks. Each shows the pure colour of its
  // own block in both rows, so chroma is repeated over the block and not blended across the edge.
  for (unsigned int y = 0; y < 2; ++y) {
    EXPECT_EQ(pixel(frames[0], 1, y), (std::vector<double>{255, 1, 0}));
    EXPECT_EQ(pixel(frames[0], 2, y), (std::vector<double>{0, 0, 0}));
  }
  // 4:4:4 round trip of black and white.
  KovoList<float> bw(1);
  bw[0] = make<float>(2, 1, 1, 3, {0, 255, 0, 255, 0, 255});
  const std::string q = path("bw.yuv");
  kovo::save_yuv(bw, q.c_str(), 444);
  KovoList<float> back;
  kovo::load_yuv(back, q.c_str(), 2, 1, 444);
  ASSERT_EQ(back.size, 1u);
  EXPECT_EQ(values(back[0]), values(bw[0]));
}

TEST_F(IoYuv, ReaderErrorsAndIncompleteData) {
  // One complete frame of 12 bytes with two bytes left over: the frame is kept and the rest only
  // causes a warning.
  const std::string p = write("f.yuv", grey420(16) + std::string(2, '\x10'));
  {
    capture_output out;
    KovoList<float> frames;
    kovo::load_yuv(frames, p.c_str(), 4, 2, 420);
    EXPECT_EQ(frames.size, 1u);
    EXPECT_NE(out.text().find("load_yuv(): File '" + p +
                              "' contains incomplete data or given image dimensions (4,2) are incorrect."),
              std::string::npos) << out.text();
  }
  // Ten bytes do not make up one frame, so besides the warning there is an error.
  const std::string q = write("g.yuv", std::string(10, '\x10'));
  {
    capture_output out;
    KovoList<float> frames;
    const std::string m = message_of<KovoIOException>([&] { kovo::load_yuv(frames, q.c_str(), 4, 2, 420); });
    EXPECT_NE(m.find("KovoList<float>::load_yuv() : Missing data in file '" + q + "'."), std::string::npos) << m;
    EXPECT_NE(out.text().find("contains incomplete data"), std::string::npos);
  }
  KovoList<float> frames;
  // 4:2:0 halves both directions, so an odd width is refused here and an odd height just below.
  std::string m = message_of<KovoArgumentException>([&] { kovo::load_yuv(frames, p.c_str(), 5, 2, 420); });
  EXPECT_NE(m.find("load_yuv(): Specified dimensions (5,2) are invalid, for file '" + p + "'."), std::string::npos);
  m = message_of<KovoArgumentException>([&] { kovo::load_yuv(frames, p.c_str(), 4, 3, 420); });
  EXPECT_NE(m.find("Specified dimensions (4,3) are invalid"), std::string::npos);
  kovo::load_yuv(frames, p.c_str(), 2, 3, 422);  // odd height is fine in 4:2:2
  m = message_of<KovoArgumentException>([&] { kovo::load_yuv(frames, p.c_str(), 4, 2, 423); });
  EXPECT_NE(m.find("load_yuv(): Specified chroma subsampling '423' is invalid, for file '" + p + "'."),
            std::string::npos);
}

} // namespace raw_yuv_test
