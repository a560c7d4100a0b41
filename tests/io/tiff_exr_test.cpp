// TIFF and OpenEXR: what the writers store (bytes worked out by hand, and
// ImageMagick as a second reader), the values the readers give for files
// that ImageMagick writes in their usual layouts and compressions (16-bit
// samples on their own scale whatever their values, floats as floats), and
// corrupt or unsupported files refused with a clear message.
#include <cmath>
#include <functional>
#include <sstream>
#include <typeinfo>

#include "library/io/other_formats.h"
#include "tests/io/external_util.h"
#include "tests/io/io_test_util.h"

namespace tiff_exr_test {

using namespace io_test;

namespace {

// The samples of a file as ImageMagick reads them, written as plain
// 16-bit PGM or PPM (alpha dropped): the values in file order.
std::vector<double> magick_samples(const std::string &file, const std::string &folder, std::string &size) {
  const std::string out = folder + "/peer.pnm";
  // The values taken as they are (no conversion of linear RGB for output).
  if (kovo::run_silent({"convert", file, "-set", "colorspace", "sRGB", "-depth", "16", "-compress", "none", out}) != 0)
    return {};
  std::istringstream in(text_of(out));
  std::string magic;
  unsigned int w = 0, h = 0, maxval = 0;
  in >> magic >> w >> h >> maxval;
  size = std::to_string(w) + "x" + std::to_string(h) + (magic == "P3" ? "x3" : "x1");
  std::vector<double> v;
  double x;
  while (in >> x) v.push_back(x);
  return v;
}

// Values of an image in file order (pixel by pixel, channels interleaved).
template<typename T> std::vector<double> interleaved(const Kovo<T> &img) {
  std::vector<double> v;
  for (unsigned int y = 0; y < img.height; ++y)
    for (unsigned int x = 0; x < img.width; ++x)
      for (unsigned int c = 0; c < img.spectrum; ++c) v.push_back((double)img(x, y, 0, c));
  return v;
}

// A directory entry of a little-endian TIFF: tag, type, count, value.
bytes ifd_entry(std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint32_t value) {
  return join({le16(tag), le16(type), le32(count), le32(value)});
}

// A one-strip, uncompressed little-endian TIFF of grey samples (no
// predictor) with the given bits and sample format, data first.
bytes grey_tiff(std::uint32_t w, std::uint32_t h, std::uint16_t bits, std::uint16_t format, const bytes &data,
                std::uint32_t strip_bytes) {
  const std::uint32_t ifd = 8 + (std::uint32_t)data.size() + (std::uint32_t)(data.size() & 1);
  bytes b = join({B("II"), le16(42), le32(ifd), data});
  if (data.size() & 1) b.push_back(0);
  return join({b, le16(10), ifd_entry(256, 4, 1, w), ifd_entry(257, 4, 1, h), ifd_entry(258, 3, 1, bits),
               ifd_entry(259, 3, 1, 1), ifd_entry(262, 3, 1, 1), ifd_entry(273, 4, 1, 8), ifd_entry(277, 3, 1, 1),
               ifd_entry(278, 4, 1, h), ifd_entry(279, 4, 1, strip_bytes), ifd_entry(339, 3, 1, format), le32(0)});
}

} // namespace

class TiffWrite : public ExternalTest {};

TEST_F(TiffWrite, BytesOfAOnePixelGreyImage) {
  // Header, the sample and a pad byte, then eleven entries in tag order.
  const bytes expected = join({
    B("II"), le16(42), le32(10), {123, 0}, le16(11),
    ifd_entry(256, 4, 1, 1), ifd_entry(257, 4, 1, 1), ifd_entry(258, 3, 1, 8), ifd_entry(259, 3, 1, 1),
    ifd_entry(262, 3, 1, 1), ifd_entry(273, 4, 1, 8), ifd_entry(277, 3, 1, 1), ifd_entry(278, 4, 1, 1),
    ifd_entry(279, 4, 1, 1), ifd_entry(284, 3, 1, 1), ifd_entry(339, 3, 1, 1), le32(0)});
  const std::string p = path("one.tif");
  kovo::save_tiff(make<unsigned char>(1, 1, 1, 1, {123}), p.c_str());
  EXPECT_EQ(read(p), expected);
  // Floats: the sample is the float's four bytes, sample format 3.
  kovo::save_tiff(make<float>(1, 1, 1, 1, {0.25}), p.c_str());
  const bytes b = read(p);
  ASSERT_GE(b.size(), 12u);
  EXPECT_EQ(bytes(b.begin() + 8, b.begin() + 12), le32(fbits(0.25f)));
  EXPECT_EQ(bytes(b.end() - 16, b.end() - 4), ifd_entry(339, 3, 1, 3));
}

TEST_F(TiffWrite, ImageMagickReadsWhatEachPixelTypeStored) {
  REQUIRE_PROGRAM("convert");
  // ImageMagick reads every file on its 16-bit scale: an 8-bit v as 257 v,
  // a 16-bit v as v, a float f of 0..1 as 65535 f.
  const std::vector<double> fractions = {0, 0.25, 0.5, 1.0 / 3, 0.75, 1};
  Kovo<float> f(3, 2, 1, 1);
  for (std::size_t i = 0; i < fractions.size(); ++i) f.data[i] = (float)fractions[i];
  struct { const char *label; std::function<void(const std::string &)> save; std::vector<double> expected; } cases[] = {
    {"uchar", [](const std::string &p) { kovo::save_tiff(make<unsigned char>(3, 2, 1, 1, {0, 1, 2, 100, 254, 255}),
                                                         p.c_str()); },
     {0, 257, 514, 25700, 65278, 65535}},
    {"ushort, values that are all multiples of 257",
     [](const std::string &p) { kovo::save_tiff(make<unsigned short>(3, 2, 1, 1, {0, 257, 514, 25700, 65278, 65535}),
                                                p.c_str()); },
     {0, 257, 514, 25700, 65278, 65535}},
    {"float, fractions of 0..1", [&](const std::string &p) { kovo::save_tiff(f, p.c_str()); },
     {0, 16384, 32768, 21845, 49151, 65535}},
  };
  for (auto &c : cases) {
    const std::string p = path("w.tif");
    c.save(p);
    std::string size;
    const std::vector<double> got = magick_samples(p, dir, size);
    EXPECT_EQ(size, "3x2x1") << c.label;
    ASSERT_EQ(got.size(), c.expected.size()) << c.label;
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.expected[i], 1) << c.label << " at " << i;
  }
  // RGB with alpha: the colour channels.
  const std::string p = path("rgba.tif");
  kovo::save_tiff(make<unsigned short>(2, 1, 1, 4, {1000, 2000, 3000, 4000, 5000, 6000, 65535, 65535}), p.c_str());
  std::string size;
  EXPECT_EQ(magick_samples(p, dir, size), (std::vector<double>{1000, 3000, 5000, 2000, 4000, 6000}));
  EXPECT_EQ(size, "2x1x3");
}

TEST_F(TiffWrite, EveryPixelTypeReadsBackAsStored) {
  const std::string p = path("t.tif");
  auto check = [&](auto sample, std::initializer_list<double> v) {
    typedef decltype(sample) T;
    const Kovo<T> img = make<T>(2, 2, 1, 1, v);
    kovo::save_tiff(img, p.c_str());
    Kovo<double> back;
    kovo::load_tiff(back, p.c_str());
    EXPECT_EQ(values(back), values(img)) << typeid(T).name();
  };
  check((unsigned char)0, {0, 1, 128, 255});
  check((char)0, {-128, -1, 0, 127});
  check((unsigned short)0, {0, 257, 4097, 65535});
  check((short)0, {-32768, -2, 3, 32767});
  check((unsigned int)0, {0, 70000, 4000000000.0, 4294967295.0});
  check((int)0, {-2147483648.0, -70000, 1, 2147483647});
  check((kovo_int64)0, {-1e15, -1, 0, 1e15});
  check((float)0, {0.1, -2.5, 1e30, 1.0 / 3});
  check((double)0, {0.1, -2.5, 1e300, 1.0 / 3});
}

class TiffRead : public ExternalTest {};

TEST_F(TiffRead, ImageMagickFilesOfEveryLayoutKeepTheirScale) {
  REQUIRE_PROGRAM("convert");
  // Source: 20x18 RGB, 16-bit samples all multiples of 257 (which an 8-bit
  // exchange would hold too), and the same with other values.
  const unsigned int w = 20, h = 18;
  auto source = [&](unsigned int factor, unsigned int add) {
    std::string pnm = "P3\n" + std::to_string(w) + " " + std::to_string(h) + "\n65535\n";
    std::vector<double> v;
    for (unsigned int i = 0; i < w * h * 3; ++i) {
      const unsigned int x = ((i * 37) % 256) * factor + (i % 3 ? add : 0);
      v.push_back(x);
      pnm += std::to_string(x) + " ";
    }
    return std::make_pair(pnm + "\n", v);
  };
  struct { const char *label; std::vector<std::string> options; } layouts[] = {
    {"uncompressed", {"-compress", "none"}},
    {"LZW", {"-compress", "lzw"}},
    {"Deflate with the horizontal predictor", {"-compress", "zip", "-define", "tiff:predictor=2"}},
    {"PackBits", {"-compress", "rle"}},
    {"planar", {"-compress", "lzw", "-interlace", "plane"}},
    {"tiles", {"-compress", "zip", "-define", "tiff:tile-geometry=16x16"}},
    {"big-endian", {"-compress", "lzw", "-endian", "MSB"}},
  };
  for (const auto &[factor, add] : {std::make_pair(257u, 0u), std::make_pair(250u, 7u)}) {
    const auto src = source(factor, add);
    const std::string in = write("src.ppm", src.first);
    for (auto &l : layouts) {
      const std::string out = path("l.tif");
      std::vector<std::string> argv = {"convert", in};
      argv.insert(argv.end(), l.options.begin(), l.options.end());
      argv.insert(argv.end(), {"-depth", "16", out});
      ASSERT_EQ(kovo::run_silent(argv), 0) << l.label;
      Kovo<float> img;
      kovo::load_image(img, out.c_str());
      ASSERT_EQ(sizes(img), "20x18x1x3") << l.label;
      EXPECT_EQ(interleaved(img), src.second) << l.label << ", factor " << factor;
    }
  }
  // 8 bits stay on 0..255; grey with alpha keeps two channels.
  const std::string in8 = write("g.pam", "P7\nWIDTH 2\nHEIGHT 1\nDEPTH 2\nMAXVAL 255\nTUPLTYPE GRAYSCALE_ALPHA\nENDHDR\n"
                                         "\x10\x80\xff\x40");
  const std::string out8 = path("g.tif");
  ASSERT_EQ(kovo::run_silent({"convert", in8, "-compress", "lzw", out8}), 0);
  Kovo<float> img;
  kovo::load_image(img, out8.c_str());
  EXPECT_EQ(sizes(img), "2x1x1x2");
  EXPECT_EQ(interleaved(img), (std::vector<double>{16, 128, 255, 64}));
  // A layout left to the converters (CMYK) reads on the 16-bit scale too.
  const std::string in16 = write("c.ppm", "P3\n3 1\n65535\n65535 0 0  257 257 257  514 514 514\n");
  const std::string cmyk = path("cmyk.tif");
  ASSERT_EQ(kovo::run_silent({"convert", in16, "-colorspace", "CMYK", "-depth", "16", cmyk}), 0);
  kovo::load_image(img, cmyk.c_str());
  EXPECT_EQ(sizes(img), "3x1x1x3");
  EXPECT_EQ(interleaved(img), (std::vector<double>{65535, 0, 0, 257, 257, 257, 514, 514, 514}));
}

TEST_F(TiffRead, FloatFilesReadAsFloats) {
  // By hand: 3x1 floats, uncompressed.
  const std::vector<float> v = {0.1f, -2.5f, 1e6f};
  bytes data;
  for (float x : v) { const bytes b = le32(fbits(x)); data.insert(data.end(), b.begin(), b.end()); }
  const std::string p = write("f.tif", grey_tiff(3, 1, 32, 3, data, 12));
  Kovo<float> img;
  kovo::load_image(img, p.c_str());
  EXPECT_EQ(values(img), (std::vector<double>{0.1f, -2.5f, 1e6f}));
  // ImageMagick's float files (its values are multiples of 1/65535), with
  // the floating-point predictor too.
  REQUIRE_PROGRAM("convert");
  const std::string src = write("src.pgm", "P2\n4 2\n65535\n0 16384 32768 65535 1 2 21845 49151\n");
  for (const std::vector<std::string> &options : std::vector<std::vector<std::string>>{
         {"-compress", "zip"}, {"-compress", "zip", "-define", "tiff:predictor=3"}, {"-compress", "lzw"}}) {
    const std::string out = path("im.tif");
    std::vector<std::string> argv = {"convert", src, "-define", "quantum:format=floating-point", "-depth", "32"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.push_back(out);
    ASSERT_EQ(kovo::run_silent(argv), 0);
    Kovo<float> back;
    kovo::load_image(back, out.c_str());
    ASSERT_EQ(sizes(back), "4x2x1x1") << options[1];
    const double expected[] = {0, 16384, 32768, 65535, 1, 2, 21845, 49151};
    for (unsigned int i = 0; i < 8; ++i) EXPECT_NEAR(back.data[i], expected[i] / 65535, 1e-6) << options[1] << " " << i;
  }
}

TEST_F(TiffRead, CorruptAndUnsupportedFilesAreRefused) {
  Kovo<float> img(1, 1, 1, 1, 5.f);
  auto refused = [&](const bytes &file, const std::string &part, const char *label) {
    const std::string p = write("bad.tif", file);
    const std::string m = message_of<KovoIOException>([&] { kovo::load_tiff(img, p.c_str()); });
    EXPECT_NE(m.find(part), std::string::npos) << label << ": " << m;
    EXPECT_EQ(values(img), std::vector<double>{5}) << label;
  };
  const bytes four(4, 7);
  refused(grey_tiff(4, 2, 8, 1, four, 4), "Invalid or truncated TIFF file", "strip shorter than the image");
  refused(grey_tiff(2, 1, 32, 3, four, 4), "Invalid or truncated TIFF file", "float strip cut");
  bytes lzw = grey_tiff(4, 1, 8, 1, {0xFF, 0xFF, 0xFF, 0xFF}, 4);
  lzw[8 + 4 + 2 + 3 * 12 + 8] = 5;  // compression LZW, codes past the table
  refused(lzw, "Invalid or truncated TIFF file", "bad LZW codes");
  refused(grey_tiff(1000000, 1000000, 8, 1, four, 4), "exceed file size", "huge sizes");
  bytes jpeg_float = grey_tiff(1, 1, 32, 3, four, 4);
  jpeg_float[8 + 4 + 2 + 3 * 12 + 8] = 7;  // JPEG compression of floats
  refused(jpeg_float, "floating-point samples in a layout this reader does not decode", "float with JPEG");
}

class ExrWrite : public ExternalTest {};

TEST_F(ExrWrite, FloatValuesAreKept) {
  const Kovo<float> img = make<float>(3, 2, 1, 3, {0, 0.25, 0.5, 1, 0.75, 1.0 / 3, 0.1, 0.2, 0.3, 0.4, 0.6, 0.7,
                                                   1, 0, 0.125, 0.875, 0.5, 0.9});
  const std::string p = path("x.exr");
  kovo::save_exr(img, p.c_str());
  // The header by hand: magic, version 2, then the channel list in name
  // order (B, G, R), each a float channel sampled 1 x 1.
  const bytes b = read(p);
  const bytes head = join({{0x76, 0x2f, 0x31, 0x01, 2, 0, 0, 0}, B("channels"), {0}, B("chlist"), {0}, le32(55),
                           B("B"), {0}, le32(2), le32(0), le32(1), le32(1), B("G"), {0}, le32(2), le32(0), le32(1),
                           le32(1), B("R"), {0}, le32(2), le32(0), le32(1), le32(1), {0}});
  ASSERT_GE(b.size(), head.size());
  EXPECT_EQ(bytes(b.begin(), b.begin() + (long)head.size()), head);
  Kovo<float> back;
  kovo::load_image(back, p.c_str());
  EXPECT_EQ(values(back), values(img));
  // ImageMagick reads the same fractions on its 16-bit scale, through half
  // floats (11 significant bits).
  REQUIRE_PROGRAM("convert");
  std::string size;
  const std::vector<double> got = magick_samples(p, dir, size);
  EXPECT_EQ(size, "3x2x3");
  const std::vector<double> expected = interleaved(img);
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i)
    EXPECT_NEAR(got[i], 65535 * expected[i], 65535 * expected[i] / 1024 + 1) << i;
}

TEST_F(ExrWrite, MoreThanFourChannelsAreRefusedAndTheOldFileKept) {
  const std::string p = write("old.exr", "old content");
  const Kovo<float> img(2, 2, 1, 5, 0.5f);
  const std::string m = message_of<KovoIOException>([&] { kovo::save_image(img, p.c_str()); });
  EXPECT_NE(m.find("save_exr(): Instance has 5 channels; an OpenEXR file holds 1 to 4 (Y, YA, RGB or RGBA), file '" +
                   p + "' not written."), std::string::npos) << m;
  EXPECT_EQ(read_text(p), "old content");
}

class ExrRead : public ExternalTest {};

TEST_F(ExrRead, ImageMagickFilesOfEachCompressionReadAsFloats) {
  REQUIRE_PROGRAM("convert");
  // Fractions that half floats hold exactly.
  const std::string src = write("src.pgm", "P2\n4 2\n65535\n0 16384 32768 65535 49152 8192 57344 24576\n");
  const double expected[] = {0, 0.25, 0.5, 1, 0.75, 0.125, 0.875, 0.375};
  for (const char *compression : {"none", "rle", "zip", "zips"}) {
    const std::string out = path("c.exr");
    ASSERT_EQ(kovo::run_silent({"convert", src, "-compress", compression, out}), 0) << compression;
    Kovo<float> img;
    kovo::load_image(img, out.c_str());
    ASSERT_EQ(img.width * img.height, 8u) << compression;
    // ImageMagick writes grey as R, G and B.
    for (unsigned int c = 0; c < img.spectrum; ++c)
      for (unsigned int i = 0; i < 8; ++i)
        EXPECT_NEAR(img.data[c * 8 + i], expected[i], 1e-6) << compression << " channel " << c << " at " << i;
  }
  // A compression this reader does not decode is named, not read clamped.
  const std::string piz = path("p.exr");
  ASSERT_EQ(kovo::run_silent({"convert", src, "-compress", "piz", piz}), 0);
  Kovo<float> img(1, 1, 1, 1, 5.f);
  const std::string m = message_of<KovoIOException>([&] { kovo::load_image(img, piz.c_str()); });
  EXPECT_NE(m.find("compressed in a way this reader does not decode"), std::string::npos) << m;
  EXPECT_EQ(values(img), std::vector<double>{5});
}

TEST_F(ExrRead, CutFilesAreRefused) {
  const std::string good = path("g.exr");
  kovo::save_exr(Kovo<float>(4, 3, 1, 1, 0.5f), good.c_str());
  const bytes whole = read(good);
  Kovo<float> img(1, 1, 1, 1, 5.f);
  for (const std::size_t keep : {(std::size_t)4, (std::size_t)40, whole.size() - 80, whole.size() - 1}) {
    const std::string p = write("cut.exr", bytes(whole.begin(), whole.begin() + (long)keep));
    const std::string m = message_of<KovoIOException>([&] { kovo::load_exr(img, p.c_str()); });
    EXPECT_NE(m.find("load_exr(): "), std::string::npos) << keep << ": " << m;
    EXPECT_EQ(values(img), std::vector<double>{5}) << keep;
  }
}

} // namespace tiff_exr_test
