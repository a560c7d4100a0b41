// The PNM family: exact bytes written by the PNM, PNK and PFM writers, and
// the readers on hand-made files of every type.
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <thread>

#include "tests/io/io_test_util.h"

namespace pnm_test {

using namespace io_test;


// Saves small images built in memory and compares the resulting files byte by byte, then feeds
// hand-made files to the loaders and compares sizes, values and error texts. Expected bytes are
// spelled out or computed here sample by sample, not taken from the writer, so a mistake shared by
// saving and loading still shows; a few round trips come on top. Images hold one whole plane per
// channel, while colour files interleave channels pixel by pixel, so many expectations are a
// reordering between the two. Tests share no images; each builds its own and works on named files
// of the fixture.
class IoPnmWrite : public IoTest {};

// The largest value selects the header maximum and with it the sample width: below 256 gives 255
// and one byte, below 4096 gives 4095, and from 4096 on 65535, the last two with two bytes, high
// byte first. So 255.9 still fits the narrow file and is cut to 0xFF, while 256 becomes 0x01 0x00.
TEST_F(IoPnmWrite, HeaderAndSamplesByLargestValue) {
  // Values are listed channel plane by channel plane. In the two-channel case {10, 11, 20, 21}
  // means pixels (10,20) and (11,21), and each gets a zero third sample because P6 has no
  // two-channel form.
  struct { const char *label; Kovo<float> img; bytes expected; } cases[] = {
    {"8-bit, 255.9 truncated", make<float>(2, 1, 1, 1, {0, 255.9}), cat("P5\n2 1\n255\n", {0x00, 0xFF})},
    {"largest 256 gives 4095", make<float>(2, 1, 1, 1, {256, 1}), cat("P5\n2 1\n4095\n", {0x01, 0x00, 0x00, 0x01})},
    {"largest 4096 gives 65535", make<float>(2, 1, 1, 1, {4096, 65535}),
     cat("P5\n2 1\n65535\n", {0x10, 0x00, 0xFF, 0xFF})},
    {"fractions are not stretched", make<float>(3, 1, 1, 1, {0.5, 1, 0.99}), cat("P5\n3 1\n255\n", {0, 1, 0})},
    {"two channels: third sample 0", make<float>(2, 1, 1, 2, {10, 11, 20, 21}),
     cat("P6\n2 1\n255\n", {10, 20, 0, 11, 21, 0})},
    {"three channels interleaved", make<float>(1, 2, 1, 3, {1, 2, 3, 4, 5, 6}), cat("P6\n1 2\n255\n", {1, 3, 5, 2, 4, 6})},
    // 1x1, 3 slices, 5 channels: value 10*c + z; slice 0 and channels 0..2 kept.
    {"first slice, three first channels", make<float>(1, 1, 3, 5, {0, 1, 2, 10, 11, 12, 20, 21, 22, 30, 31, 32, 40, 41, 42}),
     cat("P6\n1 1\n255\n", {0, 10, 20})},
  };
  // A separate file name per case, so bytes left by an earlier case cannot satisfy a later
  // comparison.
  int k = 0;
  for (auto &c : cases) {
    const std::string p = path("w" + std::to_string(k++) + ".pnm");
    kovo::save_pnm(c.img, p.c_str());
    EXPECT_EQ(read(p), c.expected) << c.label;
  }
}

// The largest value ignores NaN wherever it stands; NaN samples are 0.
TEST_F(IoPnmWrite, NaNValuesDoNotDecideTheMaximum) {
  // Every comparison with NaN is false, so a running maximum that started from a leading NaN would
  // never be replaced. The first case would then miss 300 and choose the wrong header.
  const float nan = std::nanf("");
  struct { const char *label; Kovo<float> img; bytes expected; } cases[] = {
    {"NaN first", make<float>(3, 1, 1, 1, {nan, 300, 2}), cat("P5\n3 1\n4095\n", {0, 0, 0x01, 0x2C, 0, 2})},
    {"NaN last", make<float>(3, 1, 1, 1, {7, 3, nan}), cat("P5\n3 1\n255\n", {7, 3, 0})},
    {"only NaN", make<float>(2, 1, 1, 1, {nan, nan}), cat("P5\n2 1\n255\n", {0, 0})},
    {"RGB 16-bit", make<float>(2, 1, 1, 3, {1, 70000, 2, nan, 3, 256}),
     cat("P6\n2 1\n65535\n", {0, 1, 0, 2, 0, 3, 0xFF, 0xFF, 0, 0, 0x01, 0x00})},
  };
  int k = 0;
  for (auto &c : cases) {
    const std::string p = path("n" + std::to_string(k++) + ".pnm");
    {
      // The 70000 in the RGB case sets off the overflow warning. The inner block keeps the capture
      // to the save alone, so it has ended before the assertion below reports anything.
      capture_output quiet;
      kovo::save_pnm(c.img, p.c_str());
    }
    EXPECT_EQ(read(p), c.expected) << c.label;
  }
}

// Integer types use the same choice of maximum but keep raw bits. A true is written as 1, not
// stretched to 255, and 0x1234 is 4660, above 4095, so it needs the 65535 header.
TEST_F(IoPnmWrite, IntegerAndBoolSamples) {
  const std::string p1 = path("b.pgm"), p2 = path("c.pgm"), p3 = path("u.pgm");
  Kovo<bool> b(2, 1, 1, 1);
  b.data[0] = true; b.data[1] = false;
  kovo::save_pnm(b, p1.c_str());
  EXPECT_EQ(read(p1), cat("P5\n2 1\n255\n", {1, 0}));
  // The largest value is 5 where char is signed and 255 where it is not; both lead to the 255
  // header, and -1 is the byte 0xFF either way.
  kovo::save_pnm(make<char>(2, 1, 1, 1, {-1, 5}), p2.c_str()); // two's complement in 8 bits
  EXPECT_EQ(read(p2), cat("P5\n2 1\n255\n", {0xFF, 0x05}));
  kovo::save_pnm(make<unsigned short>(1, 1, 1, 1, {0x1234}), p3.c_str());
  EXPECT_EQ(read(p3), cat("P5\n1 1\n65535\n", {0x12, 0x34}));
}

TEST_F(IoPnmWrite, LargeImageWrittenInBlocksIsOneFile) {
  Kovo<unsigned char> img(2000, 1000, 1, 1);
  // A period of 251 shares no factor with a power of two, so a block of such a size that was
  // dropped, repeated or swapped would change the values found at the positions checked below.
  for (std::size_t i = 0; i < img.size(); ++i) img.data[i] = (unsigned char)(i % 251);
  const std::string p = path("big.pgm");
  kovo::save_pnm(img, p.c_str());
  const bytes b = read(p);
  const std::string header = "P5\n2000 1000\n255\n";
  // This must stop the test on a short file, since the loop below indexes up to the last sample.
  ASSERT_EQ(b.size(), header.size() + 2000000);
  // The ends of the image and the two samples on either side of 1 MiB (1048576 bytes). There the
  // pattern gives 148 and then 149.
  for (std::size_t i : {std::size_t(0), std::size_t(1048575), std::size_t(1048576), std::size_t(1999999)})
    EXPECT_EQ(b[header.size() + i], i % 251) << i;
}

// Images larger than the writer's runs and pieces, with sizes that are not
// multiples of them: every sample as the conversion rules give it, computed
// here value by value (truncation toward zero, 0 for NaN and negative
// values, the maximum for larger ones; low bits for integers).
TEST_F(IoPnmWrite, LargeImagesEverySampleByTheRules) {
  const unsigned int W = 331, H = 247;  // 81757 pixels
  const std::size_t wh = (std::size_t)W * H;
  // Builds the whole expected file from the image and compares it with what save_pnm() writes. The
  // sample argument turns one stored value into its unsigned file value, so the float and integer
  // rules share this one routine.
  auto expect_file = [&](const auto &img, unsigned int maxval, auto sample, const std::string &label) {
    // Two-channel images are written as three channels, and any maximum above 255 doubles the
    // bytes per sample.
    const unsigned int n = img.spectrum == 1 ? 1 : 3, sb = maxval > 255 ? 2 : 1;
    std::string header = "P" + std::string(n == 1 ? "5" : "6") + "\n" + std::to_string(W) + " " + std::to_string(H) +
                         "\n" + std::to_string(maxval) + "\n";
    bytes expected(header.begin(), header.end());
    for (std::size_t i = 0; i < wh; ++i)
      for (unsigned int c = 0; c < n; ++c) {
        // Channel c of pixel i lies c planes further on in memory. The test on c must come first:
        // with two channels, c = 2 would index past the end of the data.
        const unsigned int s = c < img.spectrum ? sample(img.data[i + c * wh]) : 0;
        // The high byte goes first, and only in wide files; the low byte is common to both widths.
        if (sb == 2) expected.push_back((unsigned char)(s >> 8));
        expected.push_back((unsigned char)s);
      }
    const std::string p = path("large.pnm");
    {
      // Several cases hold values above 65535, and their warnings are of no interest here.
      capture_output quiet;
      kovo::save_pnm(img, p.c_str());
    }
    const bytes got = read(p);
    // Inside a lambda this returns from the lambda only, so the remaining cases still run. It also
    // ensures that the scan below, bounded by the size of got, never reads past the end of
    // expected.
    ASSERT_EQ(got.size(), expected.size()) << label;
    // Looking for the first differing index keeps a failure down to one number; comparing the
    // vectors directly would print a great many bytes.
    std::size_t first_difference = 0;
    while (first_difference < got.size() && got[first_difference] == expected[first_difference]) ++first_difference;
    EXPECT_EQ(first_difference, got.size()) << label;
  };
  const struct { const char *label; unsigned int channels, maxval; } float_cases[] = {
    {"grey, 8-bit", 1, 255}, {"two channels, 8-bit", 2, 255}, {"RGB, 8-bit", 3, 255},
    {"grey, 4095", 1, 4095}, {"RGB, 4095", 3, 4095}, {"RGB, 16-bit", 3, 65535}, {"two channels, 16-bit", 2, 65535},
  };
  for (const auto &c : float_cases) {
    Kovo<float> img(W, H, 1, c.channels);
    // Values from -2.25 to the largest, 255.75, 4095.75 or 70000.75, with NaN.
    const float largest = c.maxval == 255 ? 255.75f : c.maxval == 4095 ? 4095.75f : 70000.75f;
    // The three extra steps make up for the 2.25 subtracted below and keep the pattern under the
    // largest value: for 255.75 the span is 258, so the pattern ends at 257 - 2.25 = 254.75.
    const std::size_t span = (std::size_t)largest + 3;
    for (unsigned int k = 0; k < c.channels; ++k)
      for (std::size_t i = 0; i < wh; ++i)
        img.data[i + k * wh] = i % 997 == 5 ? std::nanf("") : (float)((i * 7919 + k * 104729) % span) - 2.25f;
    // Planted in the middle of the first channel, this single value is the image's maximum and so
    // decides the header. A scan that skipped this position could settle on a smaller one.
    img.data[wh / 2] = largest;
    const unsigned int top = c.maxval;
    // NaN has to be caught first, since it fails both comparisons and would reach the conversion
    // to unsigned, which is undefined for it. In the 4095 case the largest value, 4095.75, ends as
    // 4095, and in the 65535 cases 70000.75 ends as 65535.
    expect_file(img, c.maxval, [top](float v) -> unsigned int {
      if (std::isnan(v) || v <= 0) return 0;
      return v >= (float)top ? top : (unsigned int)std::trunc(v);
    }, c.label);
  }
  // Integers keep their low bits, whatever the maximum says.
  Kovo<int> ints(W, H, 1, 3);
  // Spreads the values over -70000 to 69999. The maximum calls for 65535, yet nothing is clamped:
  // 69999 is written as 4463 and -70000 as 61072, their low 16 bits.
  for (std::size_t i = 0; i < ints.size(); ++i) ints.data[i] = (int)((i * 2654435761u) % 140000) - 70000;
  expect_file(ints, 65535, [](int v) -> unsigned int { return (unsigned int)v & 0xFFFF; }, "int RGB");
  Kovo<short> shorts(W, H, 1, 1);
  // Values run from -45 to 254, so the file stays 8-bit and -45 is written as 211.
  for (std::size_t i = 0; i < shorts.size(); ++i) shorts.data[i] = (short)((int)(i % 300) - 45);
  expect_file(shorts, 255, [](short v) -> unsigned int { return (unsigned int)v & 0xFF; }, "short grey");
}

// The range in the overflow warning covers every value wherever it stands
// (NaN ignored); an extreme of zero is the first zero in the data, with its
// sign.
TEST_F(IoPnmWrite, OverflowWarningRangeFromEveryPosition) {
  const float nan = std::nanf("");
  // Each entry of set is a position and the value placed there. Every case includes something
  // above 65535, so that the writer has reason to warn.
  struct { const char *label; std::vector<std::pair<int, float>> set; const char *range; } cases[] = {
    {"smallest in the tail", {{0, nan}, {3, 70000}, {36, -7}}, "[-7,70000]"},
    {"largest inside a group", {{21, 80000}, {30, -1}}, "[-1,80000]"},
    {"largest in the tail, NaN between", {{17, nan}, {35, 123456}, {2, -2}}, "[-2,123456]"},
    {"NaN late in the values", {{16, nan}, {32, nan}, {5, -3}, {30, 70000}}, "[-3,70000]"},
    {"negative zero first", {{0, -0.0f}, {1, 0.0f}, {10, 70000}}, "[-0,70000]"},
    {"positive zero first", {{0, 0.0f}, {1, -0.0f}, {10, 70000}}, "[0,70000]"},
  };
  for (const auto &c : cases) {
    // 37 is prime, so a scan in equal groups of any size from 2 to 36 leaves a remainder, and
    // position 36 always falls in it.
    Kovo<float> img(37, 1, 1, 1);
    // The filler 5 lies strictly between the two extremes of every case, so only the planted
    // values can appear in the range.
    for (unsigned int x = 0; x < 37; ++x) img.data[x] = 5;
    for (const auto &s : c.set) img.data[s.first] = s.second;
    capture_output out;
    kovo::save_pnm(img, path("range.pgm").c_str());
    // The two zeros compare equal, so only the sign in the printed text tells which one was kept.
    EXPECT_NE(out.text().find(std::string("Instance has pixel values in ") + c.range + ", probable type overflow"),
              std::string::npos) << c.label << ": " << out.text();
  }
}

TEST_F(IoPnmWrite, WarningsAndEmptyImage) {
  const std::string p = path("w.pnm");
  {
    capture_output out;
    // In plane order the channels are (-1,0), (1,2), (3,4) and (5,70000), two slices each. The
    // 70000 sits in the second slice of the fourth channel, which is not written, yet it still
    // counts for the warning and for the 65535 header. The file holds just the first slice of
    // three channels: -1, 1 and 3.
    kovo::save_pnm(make<float>(1, 1, 2, 4, {-1, 0, 1, 2, 3, 4, 5, 70000}), p.c_str());
    const std::string t = out.text();
    EXPECT_NE(t.find("save_pnm(): Instance is volumetric, only the first slice will be saved in file '" + p + "'."),
              std::string::npos) << t;
    EXPECT_NE(t.find("save_pnm(): Instance is multispectral, only the three first channels will be saved in file '"),
              std::string::npos);
    EXPECT_NE(t.find("save_pnm(): Instance has pixel values in [-1,70000], probable type overflow in file '"),
              std::string::npos);
  }
  // Negative values clamp to 0 and values past 65535 to 65535 in a 16-bit file.
  EXPECT_EQ(read(p), cat("P6\n1 1\n65535\n", {0, 0, 0, 1, 0, 3}));
  // The old content shows that saving an empty image truncates an existing file to zero bytes
  // instead of leaving it alone or deleting it.
  write("e.pnm", "old");
  kovo::save_pnm(Kovo<float>(), path("e.pnm").c_str());
  EXPECT_TRUE(exists(path("e.pnm")));
  EXPECT_TRUE(read(path("e.pnm")).empty());
  const Kovo<float> img;
  EXPECT_EQ(message_of<KovoArgumentException>([&] { kovo::save_pnm(img, nullptr); }),
            prefix(img) + "save_pnm(): Specified filename is (null).");
}

// The pixel type picks the format: float and double go to P9 as 32-bit floats, the signed integers
// tried here to P8 as 32-bit integers, and unsigned char to P5 bytes. P8 and P9 bodies are
// little-endian, unlike wide P5 and P6 samples, and a third size appears only when there is more
// than one slice.
TEST_F(IoPnmWrite, PnkHeadersByPixelType) {
  const std::string p = path("x.pnk");
  kovo::save_pnk(make<float>(3, 2, 1, 1, {0, 1, 2, 3, 4, 5.5}), p.c_str());
  EXPECT_EQ(read(p), cat("P9\n3 2\n5.5\n", join({le32(fbits(0)), le32(fbits(1)), le32(fbits(2)), le32(fbits(3)),
                                                  le32(fbits(4)), le32(fbits(5.5))})));
  // The maximum covers all channels; only the first channel is written.
  kovo::save_pnk(make<double>(1, 1, 2, 2, {1, 2, 30, 40}), p.c_str());
  // The two values of channel 0 are the two slices, while 40 comes from channel 1.
  EXPECT_EQ(read(p), cat("P9\n1 1 2\n40\n", join({le32(fbits(1)), le32(fbits(2))})));
  kovo::save_pnk(make<int>(2, 1, 1, 1, {-3, 70000}), p.c_str());
  EXPECT_EQ(read(p), cat("P8\n2 1\n70000\n", join({le32(0xFFFFFFFD), le32(70000)})));
  // Shorts are widened with their sign, so -2 fills all four bytes as 0xFFFFFFFE.
  kovo::save_pnk(make<short>(1, 1, 2, 1, {7, -2}), p.c_str());
  EXPECT_EQ(read(p), cat("P8\n1 1 2\n7\n", join({le32(7), le32(0xFFFFFFFE)})));
  kovo::save_pnk(make<kovo_int64>(1, 1, 1, 1, {4294967301.0}), p.c_str()); // low 32 bits kept: 5
  // 4294967301 is 2^32 + 5. Only the last four bytes are compared, so this case says nothing about
  // the header; the size check keeps b.end() - 4 inside the buffer.
  const bytes b = read(p);
  ASSERT_GE(b.size(), 4u);
  EXPECT_EQ(bytes(b.end() - 4, b.end()), le32(5));
  kovo::save_pnk(make<unsigned char>(2, 1, 2, 1, {1, 2, 3, 4}), p.c_str());
  EXPECT_EQ(read(p), cat("P5\n2 1 2\n255\n", {1, 2, 3, 4}));
  kovo::save_pnk(make<unsigned char>(2, 1, 1, 2, {1, 2, 3, 4}), p.c_str()); // flat: a plain PGM of channel 0
  EXPECT_EQ(read(p), cat("P5\n2 1\n255\n", {1, 2}));
  // The same path still holds the previous PGM, so an empty result means the file was truncated.
  kovo::save_pnk(Kovo<float>(), p.c_str());
  EXPECT_TRUE(read(p).empty());
}

// A PFM starts with the bottom row, so the 2x2 image 1 2 / 3 4 is stored as 3 4 1 2. The positive
// scale 1.0 declares big-endian floats. Two channels are padded with a zero third one, further
// channels beyond three are dropped, and bytes are converted to float.
TEST_F(IoPnmWrite, PfmRowsBottomUpBigEndian) {
  const std::string p = path("x.pfm");
  kovo::save_pfm(make<float>(2, 2, 1, 1, {1, 2, 3, 4}), p.c_str());
  EXPECT_EQ(read(p), cat("Pf\n2 2\n1.0\n", join({be32(fbits(3)), be32(fbits(4)), be32(fbits(1)), be32(fbits(2))})));
  kovo::save_pfm(make<float>(1, 1, 1, 2, {1, 2}), p.c_str());
  EXPECT_EQ(read(p), cat("PF\n1 1\n1.0\n", join({be32(fbits(1)), be32(fbits(2)), be32(0)})));
  kovo::save_pfm(make<unsigned char>(1, 1, 1, 4, {1, 2, 3, 4}), p.c_str());
  EXPECT_EQ(read(p), cat("PF\n1 1\n1.0\n", join({be32(fbits(1)), be32(fbits(2)), be32(fbits(3))})));
  {
    capture_output out;
    kovo::save_pfm(Kovo<float>(5, 5, 2, 1, 0.f), p.c_str());
    EXPECT_NE(out.text().find("save_pfm(): Instance is volumetric, only the first slice will be saved in file '" + p + "'."),
              std::string::npos);
  }
  // One 5x5 slice of 4-byte floats is 100 bytes; with the second slice it would be 200.
  EXPECT_EQ(read(p).size(), std::string("Pf\n5 5\n1.0\n").size() + 100);
  kovo::save_pfm(Kovo<float>(), p.c_str());
  EXPECT_TRUE(read(p).empty());
}

// The reading tests write given bytes to a file, load them and compare. Where loading fails, they
// also check what the target image holds afterwards, because callers may go on using it.
class IoPnmRead : public IoTest {};

TEST_F(IoPnmRead, TypesAndHeaders) {
  // Expected values are in plane order, so P6 bytes 0, 1, 2, 3 begin the planes with 0 and 3, with
  // 1 and 4, and so on. In P1 and P4 a set bit is 0 and a clear bit 255, and each P4 row starts on
  // a new byte: ten pixels take two bytes, leaving six bits unused. The P8 and P9 maximum neither
  // scales nor clips, as 1e6 under a maximum of 1.5 shows.
  struct { const char *label; bytes file; const char *sizes; std::vector<double> values; } cases[] = {
    {"P5 with depth", cat("P5\n4 2 3\n255\n", [] { bytes b; for (int i = 0; i < 24; ++i) b.push_back((unsigned char)i); return b; }()),
     "4x2x3x1", [] { std::vector<double> v; for (int i = 0; i < 24; ++i) v.push_back(i); return v; }()},
    {"P6 maximum on the size line", cat("P6\n4 2 255\n", [] { bytes b; for (int i = 0; i < 24; ++i) b.push_back((unsigned char)i); return b; }()),
     "4x2x1x3", {0, 3, 6, 9, 12, 15, 18, 21, 1, 4, 7, 10, 13, 16, 19, 22, 2, 5, 8, 11, 14, 17, 20, 23}},
    {"P5 16-bit big-endian", cat("P5\n2 2\n65535\n", {0x01, 0x02, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0xFF}), "2x2x1x1",
     {258, 255, 0, 65535}},
    {"P6 16-bit", cat("P6\n1 1\n65535\n", {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC}), "1x1x1x3", {4660, 22136, 39612}},
    {"P1 bits", B("P1\n2 2\n0 1 1 0\n"), "2x2x1x1", {255, 0, 0, 255}},
    // Row 0: bits 1 0000000 | 01 (then six skipped bits); row 1 all ones.
    {"P4 rows of two bytes", cat("P4\n10 2\n", {0x80, 0x7F, 0xFF, 0xC0}), "10x2x1x1",
     {0, 255, 255, 255, 255, 255, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"P2 with comments everywhere", B("# first\nP2\n# between\n2 1\n\n# before max\n255\n3 40\n"), "2x1x1x1", {3, 40}},
    {"P3 triples", B("P3\n2 1\n255\n1 2 3  4 5 6\n"), "2x1x1x3", {1, 4, 2, 5, 3, 6}},
    {"P8 signed little-endian", cat("P8\n2 1\n0\n", join({le32(0xFFFFFFFD), le32(5)})), "2x1x1x1", {-3, 5}},
    {"P9 with fractional maximum", cat("P9\n3 2\n1.5\n", join({le32(fbits(0.25f)), le32(fbits(-1)), le32(fbits(2)),
                                                                le32(fbits(3)), le32(fbits(4)), le32(fbits(1e6f))})),
     "3x2x1x1", {0.25, -1, 2, 3, 4, 1e6}},
    {"P9 volume", cat("P9\n1 1 2\n2\n", join({le32(fbits(1)), le32(fbits(2))})), "1x1x2x1", {1, 2}},
    {"empty image", B("P5\n0 0\n255\n"), "0x0x0x0", {}},
    {"P6 ignores a depth of 0", cat("P6\n1 1 0 255\n", {1, 2, 3}), "1x1x1x3", {1, 2, 3}},
    {"P5 with a depth of 0 is empty", B("P5\n1 1 0 255\n"), "0x0x0x0", {}},
  };
  for (auto &c : cases) {
    const std::string p = write("r.pnm", c.file);
    Kovo<float> img;
    kovo::load_pnm(img, p.c_str());
    EXPECT_EQ(sizes(img), c.sizes) << c.label;
    EXPECT_EQ(values(img), c.values) << c.label;
    // The same bytes through a pipe.
    pipe_stream s(c.file);
    // A pipe cannot be rewound or measured, so the loader has to manage with a single forward
    // read.
    Kovo<float> from_stream;
    kovo::load_pnm(from_stream, s.file);
    EXPECT_EQ(values(from_stream), c.values) << c.label << " (stream)";
  }
}

// Bodies larger than one block of the reader (whose end falls inside a
// row): every sample in its place, from values computed for each position.
TEST_F(IoPnmRead, LargeBodiesCrossBlocksInPlace) {
  // Both sizes are odd, giving 109087 pixels, so blocks of an even number of bytes do not line up
  // with the rows.
  const unsigned int W = 517, H = 211;
  struct { const char *label, *header; unsigned int channels, bytes_per; } cases[] = {
    {"P6 8-bit", "P6\n517 211\n255\n", 3, 1},
    {"P6 16-bit", "P6\n517 211\n65535\n", 3, 2},
    {"P5 8-bit, 3 slices", "P5\n517 211 3\n255\n", 1, 1},
    {"P8", "P8\n517 211\n0\n", 1, 4},
    {"P9", "P9\n517 211\n1\n", 1, 4},
  };
  for (auto &c : cases) {
    // Only the header with three slices has a line ending in " 3", so this finds the volume
    // without another table column.
    const bool volume = std::strstr(c.header, " 3\n") != nullptr;
    const std::size_t values_n = (std::size_t)W * H * (volume ? 3 : c.channels);
    bytes body;
    std::vector<double> expected_file;  // in file order
    for (std::size_t k = 0; k < values_n; ++k) {
      // The multiplication scatters neighbouring values, so a sample placed one position off is
      // very unlikely to match its neighbour.
      const std::uint32_t v = (std::uint32_t)((k * 2654435761u) >> 7);
      if (c.bytes_per == 1) { body.push_back((unsigned char)v); expected_file.push_back((unsigned char)v); }
      else if (c.bytes_per == 2) {
        body.push_back((unsigned char)(v >> 8));
        body.push_back((unsigned char)v);
        expected_file.push_back(v & 0xFFFF);
      } else if (c.header[1] == '8') {
        // The subtraction wraps for small v, and reading the bits as signed gives negative
        // samples: k = 0 yields -1000000.
        const bytes b = le32(v - 1000000u);
        body.insert(body.end(), b.begin(), b.end());
        expected_file.push_back((double)(std::int32_t)(v - 1000000u));
      } else {
        const float f = (float)((double)v / 7.0) - 5000.0f;
        const bytes b = le32(fbits(f));
        body.insert(body.end(), b.begin(), b.end());
        // Stores the value already rounded to float, because that is what the file contains.
        expected_file.push_back((double)f);
      }
    }
    // The image's order: channel planes of interleaved RGB, else the file's.
    std::vector<double> expected(values_n);
    const std::size_t wh = (std::size_t)W * H;
    // Interleaved value k belongs to pixel k / 3 in plane k % 3. Value 4, for instance, is the
    // second channel of pixel 1 and lands at wh + 1.
    for (std::size_t k = 0; k < values_n; ++k)
      expected[c.channels == 3 ? (k / 3) + (k % 3) * wh : k] = expected_file[k];
    const std::string p = write("big.pnm", cat(c.header, body));
    Kovo<float> img;
    kovo::load_pnm(img, p.c_str());
    // A float holds every integer only up to 2^24, so larger P8 samples are rounded on loading and
    // the expectation is rounded the same way. The load into double below then checks the
    // unrounded values.
    std::vector<double> as_float(expected);
    for (double &v : as_float) v = (double)(float)v;
    EXPECT_EQ(values(img), as_float) << c.label;
    Kovo<double> exact;
    kovo::load_pnm(exact, p.c_str());
    EXPECT_EQ(values(exact), expected) << c.label;
  }
}

TEST_F(IoPnmRead, PnkRoundTripAndUndefinedMaximum) {
  Kovo<float> vol(3, 2, 4, 1);
  // Steps of one half from -3 to 8.5 are exact in binary, so the round trip can be compared for
  // equality.
  for (std::size_t i = 0; i < vol.size(); ++i) vol.data[i] = (float)i * 0.5f - 3;
  const std::string p = path("v.pnk");
  kovo::save_pnk(vol, p.c_str());
  Kovo<float> back;
  kovo::load_pnm(back, p.c_str());
  EXPECT_EQ(sizes(back), "3x2x4x1");
  EXPECT_EQ(values(back), values(vol));

  // A maximum that is not a number brings a warning, not an error: the sample 7 is still loaded.
  const std::string q = write("nan.pnk", cat("P9\n1 1\nnan\n", le32(fbits(7))));
  capture_output out;
  Kovo<float> img;
  kovo::load_pnm(img, q.c_str());
  EXPECT_EQ(values(img), std::vector<double>{7});
  EXPECT_NE(out.text().find("load_pnm(): COLORMAX field is undefined in file '" + q + "'."), std::string::npos);
}

TEST_F(IoPnmRead, IntegerImagesSaturate) {
  // 0x012C is 300, which must become 255 in an unsigned char; plain narrowing would give 44.
  const std::string p = write("s.pgm", cat("P5\n2 1\n65535\n", {0x01, 0x2C, 0x00, 0x05}));
  Kovo<unsigned char> img;
  kovo::load_pnm(img, p.c_str());
  EXPECT_EQ(values(img), (std::vector<double>{255, 5}));
}

TEST_F(IoPnmRead, Errors) {
  // The short bodies mostly miss by little: P6 2x2 needs 12 bytes and gets 11, and P4 with 9
  // columns needs two bytes per row, so 4, and gets 3. The giant sizes multiply to more than 64
  // bits can hold and must still be reported as too large. The emptied flag marks the unsupported
  // types, after which the image is empty.
  struct { const char *label; bytes file; std::string message; bool emptied; } cases[] = {
    {"no magic", B("hello\n"), "load_pnm(): PNM header not found in file '%s'.", false},
    {"one size only", B("P5\n4\n255\n"), "load_pnm(): WIDTH and HEIGHT fields undefined in file '%s'.", false},
    {"no size line", B("P5\n"), "load_pnm(): WIDTH and HEIGHT fields undefined in file '%s'.", false},
    {"body too short", cat("P5\n4 4\n255\n", bytes(10, 1)), "load_pnm(): Specified image dimensions in file '%s' exceed file size.", false},
    {"16-bit body too short", cat("P5\n2 2\n65535\n", bytes(6, 1)), "load_pnm(): Specified image dimensions in file '%s' exceed file size.", false},
    {"P6 body too short", cat("P6\n2 2\n255\n", bytes(11, 1)), "load_pnm(): Specified image dimensions in file '%s' exceed file size.", false},
    {"P4 body too short", cat("P4\n9 2\n", bytes(3, 1)), "load_pnm(): Specified image dimensions in file '%s' exceed file size.", false},
    {"P9 body too short", cat("P9\n2 1\n1\n", bytes(7, 1)), "load_pnm(): Specified image dimensions in file '%s' exceed file size.", false},
    {"ASCII body too short", B("P2\n3 1\n255\n1 2\n"), "load_pnm(): Specified image dimensions in file '%s' exceed file size.", false},
    {"ASCII body with junk", B("P2\n2 2\n255\n1 2 x 4 5 6 7\n"), "load_pnm(): Specified image dimensions in file '%s' exceed file size.", false},
    {"giant sizes", B("P5\n4294967295 4294967295 4294967295\n255\n\x01"), "load_pnm(): Specified image dimensions in file '%s' exceed file size.", false},
    {"type 10", cat("P10\n2 2\n255\n", bytes(4, 1)), "load_pnm(): PNM type 'P10' found, but type is not supported.", true},
    {"type 0", cat("P0\n2 2\n255\n", bytes(4, 1)), "load_pnm(): PNM type 'P0' found, but type is not supported.", true},
  };
  for (auto &c : cases) {
    const std::string p = write("bad.pnm", c.file);
    Kovo<float> img(1, 1, 1, 1, 42.f);
    // Taken before loading, as the message starts with a description of the image. For a failure
    // that leaves the image alone this is the text to expect; for an emptied image it is built
    // again afterwards.
    const std::string before = prefix(img);
    std::string expected = c.message;
    // The messages on unsupported types name the type and not the file, so they have no
    // placeholder to fill.
    const std::size_t at = expected.find("%s");
    if (at != std::string::npos) expected.replace(at, 2, p);
    const std::string msg = message_of<KovoIOException>([&] { kovo::load_pnm(img, p.c_str()); });
    if (c.emptied) {
      EXPECT_TRUE(img.is_empty()) << c.label;
      EXPECT_EQ(msg, prefix(img) + expected) << c.label;
    } else {
      EXPECT_EQ(msg, before + expected) << c.label;
      EXPECT_EQ(values(img), std::vector<double>{42}) << c.label << ": image must be left unchanged";
    }
  }
  Kovo<float> img;
  // The cast is needed because load_pnm() also accepts a FILE*, and a bare nullptr would fit both.
  EXPECT_EQ(message_of<KovoArgumentException>([&] { kovo::load_pnm(img, (const char *)nullptr); }),
            prefix(img) + "load_pnm(): Specified filename is (null).");
  // This error comes from opening the file, so it carries no description of the image.
  EXPECT_EQ(message_of<KovoIOException>([&] { kovo::load_pnm(img, path("missing.pgm").c_str()); }),
            "kovo::fopen(): Failed to open file '" + path("missing.pgm") + "' with mode 'rb'. No such file or directory.");
}

TEST_F(IoPnmRead, TruncatedStreamIsAnErrorNamingTheStream) {
  // The header promises a million bytes and the pipe delivers 100, a shortage that shows only
  // while reading.
  pipe_stream s(cat("P5\n1000 1000\n255\n", bytes(100, 7)));
  Kovo<float> img;
  EXPECT_EQ(message_of<KovoIOException>([&] { kovo::load_pnm(img, s.file); }),
            prefix(img) + "load_pnm(): Specified image dimensions in file '(FILE*)' exceed file size.");
  EXPECT_TRUE(img.is_empty());
}

TEST_F(IoPnmRead, PfmByteOrderAndRowOrder) {
  // File rows: (1,2,3) then (4,5,6); the first file row is the bottom row.
  const bytes le_body = join({le32(fbits(1)), le32(fbits(2)), le32(fbits(3)), le32(fbits(4)), le32(fbits(5)), le32(fbits(6))});
  const bytes be_body = join({be32(fbits(1)), be32(fbits(2)), be32(fbits(3)), be32(fbits(4)), be32(fbits(5)), be32(fbits(6))});
  // The sign of the scale gives the byte order and its size is ignored. In the colour case each
  // row is one RGB pixel: the later one, (4,5,6), is the top row, so the planes read 4 1, 5 2 and
  // 6 3.
  struct { const char *label; bytes file; const char *sizes; std::vector<double> values; } cases[] = {
    {"grey little-endian", cat("Pf\n3 2\n-1.0\n", le_body), "3x2x1x1", {4, 5, 6, 1, 2, 3}},
    {"grey big-endian", cat("Pf\n3 2\n1.0\n", be_body), "3x2x1x1", {4, 5, 6, 1, 2, 3}},
    {"scale magnitude ignored", cat("Pf\n3 2\n-255.5\n", le_body), "3x2x1x1", {4, 5, 6, 1, 2, 3}},
    {"colour", cat("PF\n1 2\n-1\n", le_body), "1x2x1x3", {4, 1, 5, 2, 6, 3}},
  };
  for (auto &c : cases) {
    const std::string p = write("r.pfm", c.file);
    Kovo<float> img;
    kovo::load_pfm(img, p.c_str());
    EXPECT_EQ(sizes(img), c.sizes) << c.label;
    EXPECT_EQ(values(img), c.values) << c.label;
  }
  // A round trip through the writer.
  Kovo<float> rgb = make<float>(2, 1, 1, 3, {1.5, -2, 3, 4, 5, 6e7});
  kovo::save_pfm(rgb, path("rt.pfm").c_str());
  Kovo<float> back;
  kovo::load_pfm(back, path("rt.pfm").c_str());
  EXPECT_EQ(values(back), values(rgb));
}

TEST_F(IoPnmRead, PfmErrors) {
  // The 2x2 grey body needs 16 bytes and has 15. The last case asks for more than 2^64 bytes, so a
  // wrapped product could pass for a small size.
  struct { bytes file; std::string message; } cases[] = {
    {B("XX\n"), "load_pfm(): PFM header not found in file '%s'."},
    {B("Pf\n3\n1\n"), "load_pfm(): WIDTH and HEIGHT fields are undefined in file '%s'."},
    {B("Pf\n0 5\n1\n"), "load_pfm(): WIDTH (0) and HEIGHT (5) fields are invalid in file '%s'."},
    {B("Pf\n3 -2\n1\n"), "load_pfm(): WIDTH (3) and HEIGHT (-2) fields are invalid in file '%s'."},
    {cat("Pf\n2 2\n-1\n", bytes(15, 0)), "load_pfm(): Specified image dimensions in file '%s' exceed file size."},
    {B("PF\n2147483647 2147483647\n-1\n"), "load_pfm(): Specified image dimensions in file '%s' exceed file size."},
  };
  for (auto &c : cases) {
    const std::string p = write("bad.pfm", c.file);
    Kovo<float> img(1, 1, 1, 1, 42.f);
    const std::string before = prefix(img);
    std::string expected = c.message;
    // Every message in this table has the placeholder, so the search needs no check.
    expected.replace(expected.find("%s"), 2, p);
    EXPECT_EQ(message_of<KovoIOException>([&] { kovo::load_pfm(img, p.c_str()); }), before + expected);
    EXPECT_EQ(values(img), std::vector<double>{42});
  }
}

} // namespace pnm_test
