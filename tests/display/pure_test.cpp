// Display operations that need no X server: the pixel-buffer rescaler, the
// value mapping and pixel packing of every screen format, the 256-colour
// table and the colour index, the three-plane and display views, and the
// pacing waits.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

#include "library/kovo.h"
#include "tests/common/output_capture.h"

namespace pure_test {

using namespace kovo_library;
namespace detail = kovo_library::kovo_display_detail;

namespace {

//----------------------------------------------------------------------
// scale_pixel_buffer
//----------------------------------------------------------------------

struct ScaleCase {
  // sw x sh is the source size and dw x dh the target size, in pixels. columns needs dw entries
  // below sw and rows needs dh entries below sh, because check_scale indexes both directly.
  unsigned int sw, sh, dw, dh;
  std::vector<unsigned int> columns, rows; // source column / row of each output column / row
};

class ScalePixelBuffer : public ::testing::TestWithParam<ScaleCase> {};

// Source pixel (x, y) holds 1000 y + x, so every output names its source.
template<typename P> void check_scale(const ScaleCase &c) {
  // The 0xEE fill exposes an output pixel that was never written: it reads 238, a value that no
  // source pixel of the cases below holds.
  std::vector<P> src(c.sw * c.sh), dst(c.dw * c.dh, (P)0xEE);
  // One byte cannot hold 1000 y + x, so byte pixels store 16 y + x instead. That still names the
  // source pixel as long as the source has at most 16 columns; the highest value in the cases is
  // 16 * 6 + 4 = 100, in the 5 x 7 source.
  for (unsigned int y = 0; y < c.sh; ++y)
    for (unsigned int x = 0; x < c.sw; ++x) src[y * c.sw + x] = (P)(sizeof(P) == 1 ? 16 * y + x : 1000 * y + x);
  KovoDisplay::scale_pixel_buffer(src.data(), c.sw, c.sh, dst.data(), c.dw, c.dh);
  for (unsigned int y = 0; y < c.dh; ++y)
    for (unsigned int x = 0; x < c.dw; ++x) {
      const unsigned int sx = c.columns[x], sy = c.rows[y];
      // The expectation uses the same formula and cast as the source, so a failure tells which
      // pixel was taken: a 4-byte result of 2001 means column 1 of row 2.
      EXPECT_EQ(dst[y * c.dw + x], (P)(sizeof(P) == 1 ? 16 * sy + sx : 1000 * sy + sx))
        << sizeof(P) << "-byte pixel (" << x << "," << y << ")";
    }
}

// The three types give pixels of 1, 2 and 4 bytes, the sizes that the packing table below lists
// for depth 8, depth 16 and depths 24 and 32.
TEST_P(ScalePixelBuffer, NearestSourcePixelForEveryPixelSize) {
  check_scale<unsigned char>(GetParam());
  check_scale<unsigned short>(GetParam());
  check_scale<unsigned int>(GetParam());
}

// The tables follow x * sw / dw rounded down. Growing 3 columns to 7, output column 3 reads 9 / 7
// = 1 and column 5 reads 15 / 7 = 2; shrinking 7 to 3, column 2 reads 14 / 3 = 4. With equal sizes
// the output must match the source pixel for pixel.
INSTANTIATE_TEST_SUITE_P(
  Sizes, ScalePixelBuffer,
  ::testing::Values(ScaleCase{ 3, 1, 7, 1, { 0, 0, 0, 1, 1, 2, 2 }, { 0 } },
                    ScaleCase{ 7, 1, 3, 1, { 0, 2, 4 }, { 0 } },
                    // Rows repeat (copied as blocks) and are skipped alike.
                    ScaleCase{ 2, 3, 4, 7, { 0, 0, 1, 1 }, { 0, 0, 0, 1, 1, 2, 2 } },
                    ScaleCase{ 5, 7, 2, 3, { 0, 2 }, { 0, 2, 4 } },
                    ScaleCase{ 4, 4, 4, 4, { 0, 1, 2, 3 }, { 0, 1, 2, 3 } }));

//----------------------------------------------------------------------
// Value mapping and packing
//----------------------------------------------------------------------

TEST(Quantize, LowEightBitsOfTheTruncatedValue) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  // More than 16 values, so that the block loop and the tail both run.
  const std::vector<float> in = { 0, 10.9f, 255, 256, -1, -0.5f, 300.7f, nan, inf, -inf, 3e9f, -3e9f,
                                  511, 1, 2, 3, 4, 257.2f, -256 };
  // Fractions are cut toward zero before the low byte is taken: 300.7 becomes 300 and then 300 -
  // 256 = 44, -0.5 becomes 0, and -1 wraps to 255. NaN, the infinities and values outside the int
  // range all give 0.
  const std::vector<unsigned char> expected = { 0, 10, 255, 0, 255, 0, 44, 0, 0, 0, 0, 0, 255, 1, 2, 3, 4, 1, 0 };
  std::vector<unsigned char> q(in.size());
  // With false as its first member the map passes values through unscaled, so the result shows
  // truncation and wrapping alone.
  detail::quantize(in.data(), in.size(), detail::value_map{ false, 0, 1 }, q.data());
  EXPECT_EQ(q, expected);
  // The doubles are copied from the floats, so both element types see identical numbers and must
  // agree on one table.
  const std::vector<double> din(in.begin(), in.end());
  detail::quantize(din.data(), din.size(), detail::value_map{ false, 0, 1 }, q.data());
  EXPECT_EQ(q, expected);
  // 0x80000000 does not fit a signed int. It must still give its low byte, 0, just as 300 gives
  // 44.
  const std::vector<unsigned int> uin = { 0, 255, 256, 300, 0x80000000u };
  std::vector<unsigned char> uq(uin.size());
  detail::quantize(uin.data(), uin.size(), detail::value_map{ false, 0, 1 }, uq.data());
  EXPECT_EQ(uq, (std::vector<unsigned char>{ 0, 255, 0, 44, 0 }));
}

TEST(Quantize, NormalisedValues) {
  // (x - 10) * 2.55 over the range 10..110.
  const std::vector<float> in(20, 60.f);
  // Twenty equal values again exceed 16, so a difference between the block loop and the tail would
  // show. (60 - 10) * 2.55 = 127.5 is cut to 127, not rounded to 128.
  std::vector<unsigned char> q(in.size());
  detail::quantize(in.data(), in.size(), detail::value_map{ true, 10, 2.55f }, q.data());
  for (unsigned char v : q) EXPECT_EQ(v, 127);
  const std::vector<float> ends = { 10, 110, 0 };
  std::vector<unsigned char> qe(3);
  // The upper end depends on float arithmetic: 2.55f lies slightly below 2.55, and 100 * 2.55f
  // rounds to exactly 255 as a float, whereas in double it would be 254.999995 and be cut to 254.
  // Below the range nothing is clamped: (0 - 10) * 2.55 = -25.5 becomes -25 and wraps to 231.
  detail::quantize(ends.data(), 3, detail::value_map{ true, 10, 2.55f }, qe.data());
  EXPECT_EQ(qe, (std::vector<unsigned char>{ 0, 255, 256 - 25 }));
}

struct PackCase {
  unsigned int depth;
  // For three channels blue_first puts blue instead of red into the high bits of the pixel word;
  // msb stores the word's most significant byte first. At depth 24 with both false the word is
  // 0x00C86428, stored as 40, 100, 200, 0.
  bool blue_first, msb;
  unsigned int channels;
  std::vector<unsigned char> bytes; // of the pixel (R, G, B) = (200, 100, 40), or grey 200
};

class PackImage : public ::testing::TestWithParam<PackCase> {};

TEST_P(PackImage, PixelBytesOfEveryScreenFormat) {
  const PackCase &c = GetParam();
  // A case may ask for at most three channels, since the loop below reads one entry of this array
  // per channel.
  const float colour[3] = { 200, 100, 40 };
  // Two equal pixels check the step from one pixel to the next: a wrong step would leave the
  // second one misplaced or partly unwritten.
  Kovo<float> img(2, 1, 1, c.channels);
  for (unsigned int k = 0; k < c.channels; ++k) img(0, 0, 0, k) = img(1, 0, 0, k) = colour[k];
  // Depth 24 must yield 4 here, not 3. Otherwise the slices compared below would have a different
  // length from the four bytes listed in the table.
  const unsigned int bytes = detail::pixel_bytes(c.depth);
  // The fill differs from 0, so a padding byte that the packer fails to clear shows up as 0xEE
  // where the table expects 0.
  std::vector<unsigned char> out(2 * bytes, 0xEE);
  // At depth 8 three channels keep 3, 3 and 2 bits: with blue first, 40 gives 0x20, 100 gives 0x0C
  // and 200 gives 0x03. Two channels keep 4 bits apiece, 0xC0 | 0x06. Grey at depth 16 is 25 << 11
  // | 50 << 5 | 25 = 0xCE59.
  detail::pack_image(img, detail::value_map{ false, 0, 1 }, c.depth, c.blue_first, c.msb, out.data());
  const std::vector<unsigned char> first(out.begin(), out.begin() + bytes), second(out.begin() + bytes, out.end());
  EXPECT_EQ(first, c.bytes);
  EXPECT_EQ(second, c.bytes);
}

// 16 bits: (200 >> 3) << 11 | (100 >> 2) << 5 | 40 >> 3 = 0xCB25; with the
// channels swapped 0x2B39. Depth 8, three channels: 0xC0 | 0x0C | 0 = 0xCC.
INSTANTIATE_TEST_SUITE_P(
  Formats, PackImage,
  ::testing::Values(PackCase{ 24, false, false, 3, { 40, 100, 200, 0 } },
                    PackCase{ 24, false, true, 3, { 0, 200, 100, 40 } },
                    PackCase{ 24, true, false, 3, { 200, 100, 40, 0 } },
                    PackCase{ 24, true, true, 3, { 0, 40, 100, 200 } },
                    PackCase{ 32, false, false, 3, { 40, 100, 200, 0 } },
                    PackCase{ 32, false, true, 3, { 0, 200, 100, 40 } },
                    PackCase{ 32, true, false, 3, { 200, 100, 40, 0 } },
                    PackCase{ 32, true, true, 3, { 0, 40, 100, 200 } },
                    PackCase{ 16, false, false, 3, { 0x25, 0xCB } },
                    PackCase{ 16, false, true, 3, { 0xCB, 0x25 } },
                    PackCase{ 16, true, false, 3, { 0x39, 0x2B } },
                    PackCase{ 16, true, true, 3, { 0x2B, 0x39 } },
                    PackCase{ 8, false, false, 3, { 0xCC } },
                    PackCase{ 8, true, true, 3, { 0x20 | 0x0C | 0x03 } },
                    // One channel: grey on every visual; two channels: no blue.
                    PackCase{ 24, false, true, 1, { 0, 200, 200, 200 } },
                    PackCase{ 24, true, false, 1, { 200, 200, 200, 0 } },
                    PackCase{ 16, true, false, 1, { 0x59, 0xCE } },
                    PackCase{ 8, true, false, 1, { 200 } },
                    PackCase{ 24, true, false, 2, { 0, 100, 200, 0 } },
                    PackCase{ 16, false, true, 2, { 0xCB, 0x20 } },
                    PackCase{ 8, false, false, 2, { 0xC0 | 0x06 } }));

TEST(PackImageChannels, FourthChannelIsIgnored) {
  Kovo<float> img(1, 1, 1, 4);
  img(0, 0, 0, 0) = 1;
  img(0, 0, 0, 1) = 2;
  img(0, 0, 0, 2) = 3;
  // 99 occurs nowhere in the expected bytes, so a fourth channel leaking into the padding byte of
  // the pixel would be noticed.
  img(0, 0, 0, 3) = 99;
  unsigned char out[4];
  detail::pack_image(img, detail::value_map{ false, 0, 1 }, 24, false, false, out);
  EXPECT_EQ(std::vector<unsigned char>(out, out + 4), (std::vector<unsigned char>{ 3, 2, 1, 0 }));
}

//----------------------------------------------------------------------
// The 256-colour table and the colour index
//----------------------------------------------------------------------

TEST(DefaultLUT256, EntriesAndOneTablePerProcess) {
  const Kovo<unsigned char> &lut = Kovo<float>::default_LUT256();
  // The table is one column of 256 rows, which is why an entry is read as (0, i, 0, channel). The
  // sizes are asserted first because the reads below depend on them.
  ASSERT_EQ(lut.width, 1u);
  ASSERT_EQ(lut.height, 256u);
  ASSERT_EQ(lut.depth, 1u);
  ASSERT_EQ(lut.spectrum, 3u);
  // The position packs three bits of red, three of green and two of blue: r = 16 + 32 * (i >> 5),
  // g = 16 + 32 * ((i >> 2) & 7), b = 32 + 64 * (i & 3). For 37 that is 1, 1 and 1, hence (48, 48,
  // 96).
  const struct {
    unsigned int i, r, g, b;
  } entries[] = { { 0, 16, 16, 32 }, { 1, 16, 16, 96 }, { 2, 16, 16, 160 }, { 3, 16, 16, 224 },
                  { 4, 16, 48, 32 }, { 32, 48, 16, 32 }, { 255, 240, 240, 224 }, { 37, 48, 48, 96 } };
  for (const auto &e : entries) {
    EXPECT_EQ(lut(0, e.i, 0, 0), e.r) << e.i;
    EXPECT_EQ(lut(0, e.i, 0, 1), e.g) << e.i;
    EXPECT_EQ(lut(0, e.i, 0, 2), e.b) << e.i;
  }
  // Comparing addresses, not contents, proves that different pixel types share a single table
  // instead of holding equal copies.
  EXPECT_EQ(&Kovo<double>::default_LUT256(), &lut);
}

TEST(Index, NearestEntryWithTiesToTheLowerPosition) {
  // The value 10 occurs at positions 1 and 3, so the lower one must win: 6 is 4 away from both and
  // gives 1, and position 3 never appears in the result.
  const unsigned char entries[] = { 0, 10, 20, 10 };
  const Kovo<unsigned char> colormap(entries, 4, 1, 1, 1);
  const float values[] = { 4, 5, 6, 15, 17, 19, 100, -3 };
  const Kovo<float> img(values, 8, 1, 1, 1);
  const Kovo<unsigned int> res = img.index(colormap, 0, false);
  // 5 lies halfway between entries 0 and 1; 15 between 1 and 2.
  const unsigned int expected[] = { 0, 0, 1, 1, 2, 2, 2, 0 };
  for (unsigned int x = 0; x < 8; ++x) EXPECT_EQ(res(x), expected[x]) << values[x];
  // With true as the last argument the result holds the entries' colours instead of their
  // positions: 15 ties toward position 1 and yields 10, while 100 lies past the end and yields 20.
  const Kovo<unsigned int> colours = img.index(colormap, 0, true);
  EXPECT_EQ(colours(3), 10u);
  EXPECT_EQ(colours(6), 20u);
}

TEST(Index, ColourMapEntriesInMemoryOrder) {
  // A 2 x 2 colormap of two channels: entries (x fastest) 0..3.
  const unsigned char entries[] = { 0, 50, 100, 150, 0, 50, 100, 150 };
  // Channels are stored one after the other, so entry n is the pair (entries[n], entries[n + 4]).
  // Position 3 is therefore (150, 150), the last pixel of the second row.
  const Kovo<unsigned char> colormap(entries, 2, 2, 1, 2);
  // The same planar layout makes pixel 0 (140, 140) and pixel 1 (60, 60). Their nearest entries
  // are 150 and 50.
  const float values[] = { 140, 60, 140, 60 };
  const Kovo<float> img(values, 2, 1, 1, 2);
  const Kovo<unsigned int> res = img.index(colormap, 0, true);
  ASSERT_EQ(res.spectrum, 2u);
  EXPECT_EQ(res(0, 0, 0, 0), 150u);
  EXPECT_EQ(res(1, 0, 0, 1), 50u);
  // Leaving out the last argument returns positions, so this reads 3 and not the colour 150.
  EXPECT_EQ(img.index(colormap, 0)(0), 3u);
}

TEST(Index, NotANumberTakesTheLastEntry) {
  // Comparisons with a NaN distance are false for every entry, so the outcome hangs on how the
  // search phrases its test. Changing that comparison can change the result, both without
  // dithering and with it.
  Kovo<float> img(1, 1, 1, 3, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(img.index(Kovo<float>::default_LUT256(), 0)(0), 255u);
  EXPECT_EQ(img.index(Kovo<float>::default_LUT256(), 1)(0), 255u);
}

TEST(Index, IncompatibleColourMapIsAnError) {
  Kovo<unsigned char> two_channels(4, 1, 1, 2, 0);
  Kovo<float> img(3, 2, 1, 3, 1.f);
  vamo_test::output_capture quiet(0);
  try {
    img.index(two_channels, 1);
    // FAIL returns from the test at once, so the two checks after the try block run only if the
    // expected exception was caught.
    FAIL() << "no exception";
  } catch (KovoArgumentException &e) {
    // The message contains both buffer addresses, which differ from run to run, so the expected
    // text is built from the live objects.
    const std::string expected = kovo::format(
      "[instance(3,2,1,3,%p,non-shared)] Kovo<float>::index(): Instance and specified colormap (4,1,1,2,%p) have "
      "incompatible dimensions.",
      (void *)img.data, (void *)two_channels.data);
    EXPECT_EQ(std::string(e.what()), expected);
  }
  // The channel check also covers an empty instance: 0 channels against 2 is an error, while an
  // empty image with an empty map simply gives an empty result.
  EXPECT_THROW(Kovo<float>().index(two_channels, 0), KovoArgumentException);
  EXPECT_TRUE(Kovo<float>().index(Kovo<unsigned char>(), 0).is_empty());
}

// Error diffusion computed independently on a one-channel map {0, 255}.
std::vector<unsigned int> reference_dither(const std::vector<float> &img, unsigned int w, unsigned int h, float k) {
  // Errors are spread into this working copy, so the caller's values stay intact and can serve for
  // further strengths.
  std::vector<float> v(img);
  std::vector<unsigned int> res(w * h);
  // The range is measured once, before any error is spread. Taking it later would let accumulated
  // errors widen the clamp limits.
  float m = *std::min_element(v.begin(), v.end()), M = *std::max_element(v.begin(), v.end());
  // With m == M the clamp below would undo every spread error and a constant image could never mix
  // entries. A constant within 0..255 therefore gets the full range.
  if (m == M && m >= 0 && M <= 255) m = 0, M = 255;
  for (unsigned int y = 0; y < h; ++y)
    for (unsigned int x = 0; x < w; ++x) {
      float &p = v[y * w + x];
      // p refers into v and already contains the errors of earlier pixels. Clamping comes before
      // the search, so the error passed on is that of the clamped value.
      p = std::min(std::max(p, m), M);
      // The <= sends a tie to entry 0, the same rule as for the nearest entry: 127.5 is equally
      // far from 0 and 255 and stays at 0.
      const unsigned int e = (p - 0) * (p - 0) <= (p - 255) * (p - 255) ? 0 : 1;
      res[y * w + x] = e;
      // The weights 7, 3, 5 and 1 add up to 16, so k = 1/16 passes on the whole error. A pixel of
      // 100 takes entry 0 and gives 43.75 to the right, 18.75 below left, 31.25 below and 6.25
      // below right.
      const float err = (p - (e ? 255.f : 0.f)) * k;
      // Shares that would fall outside the image are dropped, not redistributed, so the borders
      // lose part of the error.
      if (x + 1 < w) v[y * w + x + 1] += 7 * err;
      if (y + 1 < h) {
        if (x > 0) v[(y + 1) * w + x - 1] += 3 * err;
        v[(y + 1) * w + x] += 5 * err;
        if (x + 1 < w) v[(y + 1) * w + x + 1] += err;
      }
    }
  return res;
}

TEST(Index, DitheringAndItsStrength) {
  const unsigned char entries[] = { 0, 255 };
  const Kovo<unsigned char> colormap(entries, 2, 1, 1, 1);
  const unsigned int w = 9, h = 5;
  std::vector<float> values(w * h);
  // 37 and 200 have no common factor, so the 45 values are all different and lie in 20..219. The
  // image is not constant, and being whole numbers they never hit the tie at 127.5.
  for (unsigned int i = 0; i < w * h; ++i) values[i] = (float)((i * 37) % 200 + 20);
  const Kovo<float> img(values.data(), w, h, 1, 1);
  // k is the strength divided by 16, with the strength limited to 1: 3 must give the same picture
  // as 1, and 0.5 passes on half the error.
  const struct {
    float strength, k;
  } cases[] = { { 1, 1.f / 16 }, { 0.5f, 0.5f / 16 }, { 3, 1.f / 16 } };
  for (const auto &c : cases) {
    const Kovo<unsigned int> res = img.index(colormap, c.strength);
    const std::vector<unsigned int> expected = reference_dither(values, w, h, c.k);
    EXPECT_EQ(std::vector<unsigned int>(res.begin(), res.end()), expected) << "strength " << c.strength;
  }
  // Without dithering every pixel takes its nearest entry.
  const Kovo<unsigned int> plain = img.index(colormap, 0);
  for (unsigned int i = 0; i < w * h; ++i) EXPECT_EQ(plain[i], values[i] > 127.5f ? 1u : 0u) << i;
}

TEST(Index, ConstantImagesAndTheClampRange) {
  const Kovo<unsigned char> &lut = Kovo<float>::default_LUT256();
  // Constant 300: the range stays (300, 300) and every pixel is entry 255.
  const Kovo<unsigned int> bright = Kovo<float>(6, 4, 1, 3, 300.f).index(lut, 1);
  // Errors cannot build up here: every value is clamped back to 300 before its search, and the
  // brightest entry, (240, 240, 224), stays nearest.
  for (unsigned int v : bright) EXPECT_EQ(v, 255u);
  // Values 0 to 1 are clamped to 0..1 and all land on entry 0.
  Kovo<float> dim(6, 4, 1, 3);
  // One channel has 24 values, an even number, so i % 2 gives a pixel the same value in all three
  // channels.
  for (std::size_t i = 0; i < dim.size(); ++i) dim[i] = (float)(i % 2);
  for (unsigned int v : dim.index(lut, 1)) EXPECT_EQ(v, 0u);
  // Constant 128 spans 0..255: a mix of the entries around grey 128.
  const Kovo<unsigned int> grey = Kovo<float>(16, 16, 1, 3, 128.f).index(lut, 1);
  // 128 lies midway between the red and green levels 112 and 144 and the blue levels 96 and 160,
  // so no entry matches and the leftover error has to produce different entries.
  bool mixed = false;
  for (unsigned int v : grey) {
    mixed = mixed || v != grey[0];
    // Turns a position back into its colour with the table's own formula. The bound of 48 on red
    // and green admits the levels 80, 112, 144 and 176.
    const unsigned int r = 16 + 32 * (v >> 5), g = 16 + 32 * ((v >> 2) & 7), b = 32 + 64 * (v & 3);
    EXPECT_LE(std::abs((int)r - 128), 48);
    EXPECT_LE(std::abs((int)g - 128), 48);
    EXPECT_LE(std::abs((int)b - 128), 96);
  }
  EXPECT_TRUE(mixed);
}

//----------------------------------------------------------------------
// Views
//----------------------------------------------------------------------

TEST(OrthogonalViews, ThreePlanesOfAVolume) {
  Kovo<float> vol(10, 20, 30, 1);
  for (unsigned int z = 0; z < 30; ++z)
    for (unsigned int y = 0; y < 20; ++y)
      for (unsigned int x = 0; x < 10; ++x) vol(x, y, z) = (float)(10000 * z + 100 * y + x + 5);
  // The output is 10 + 30 wide and 20 + 30 high. The planes' smallest values are 70005 for xy at z
  // = 7, 14 for zy at x = 9 and 505 for xz at y = 5, so the corner is filled with 14.
  const Kovo<float> view = vol.get_orthogonal_views(100, 5, 7); // x limited to 9
  ASSERT_EQ(view.width, 40u);
  ASSERT_EQ(view.height, 50u);
  ASSERT_EQ(view.depth, 1u);
  ASSERT_EQ(view.spectrum, 1u);
  EXPECT_EQ(view(3, 4), vol(3, 4, 7));        // xy plane at z = 7
  EXPECT_EQ(view(10 + 12, 4), vol(9, 4, 12)); // zy plane at x = 9
  EXPECT_EQ(view(3, 20 + 12), vol(3, 5, 12)); // xz plane at y = 5
  // The corner holds the smallest value of the three planes: the zy plane's (9, 0, 0).
  for (unsigned int y = 20; y < 50; ++y)
    for (unsigned int x = 10; x < 40; ++x) ASSERT_EQ(view(x, y), vol(9, 0, 0)) << x << "," << y;
}

TEST(OrthogonalViews, OneSliceGivesAnUnsharedCopy) {
  Kovo<unsigned char> img(4, 3, 1, 2);
  for (std::size_t i = 0; i < img.size(); ++i) img[i] = (unsigned char)i;
  // The source of the call merely borrows img's memory. Were the sharing passed on to the result,
  // writing to the view would change img.
  const Kovo<unsigned char> shared(img, true);
  const Kovo<unsigned char> copy = shared.get_orthogonal_views(7, 8, 9);
  EXPECT_FALSE(copy.is_shared);
  EXPECT_NE(copy.data, img.data);
  EXPECT_EQ(std::vector<unsigned char>(copy.begin(), copy.end()), std::vector<unsigned char>(img.begin(), img.end()));
  EXPECT_TRUE(Kovo<float>().get_orthogonal_views(0, 0, 0).is_empty());
}

std::vector<unsigned char> view_values(const Kovo<float> &img, int mode, float range_min = 0, float range_max = 0) {
  // This display never opens a window; it carries the stored range that mode 2 reads. Images of
  // one slice need no screen size either, so no X server is involved.
  KovoDisplay disp;
  disp.range_min = range_min;
  disp.range_max = range_max;
  const Kovo<unsigned char> v = Kovo<float>::get_display_view(img, disp, mode, 0, 0, 0);
  return std::vector<unsigned char>(v.begin(), v.end());
}

TEST(DisplayView, NormalisationModes) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const struct {
    const char *what;
    std::vector<float> in;
    int mode;
    float range_min, range_max;
    // Expected bytes are cut, not rounded: in mode 1, 0.5 maps to 127.5 and gives 127. With a NaN
    // the range becomes -201..10, so 0 maps to 201 / 211 * 255 = 242.9 and gives 242. An empty
    // stored range in mode 2 scales by 255.
    std::vector<unsigned char> out;
  } cases[] = {
    { "mode 0 truncates", { 100.7f, 0, 255 }, 0, 0, 0, { 100, 0, 255 } },
    { "mode 0 keeps the low 8 bits", { 256, -1, 300.5f, nan }, 0, 0, 0, { 0, 255, 44, 0 } },
    { "mode 1 stretches 0..1", { 0, 0.5f, 1 }, 1, 0, 0, { 0, 127, 255 } },
    { "mode 1 constant", { 7, 7, 7 }, 1, 0, 0, { 0, 0, 0 } },
    // The NaN becomes 0 - 1 - 200 = -201 before normalisation.
    { "mode 1 widens for NaN", { 0, 10, nan }, 1, 0, 0, { 242, 255, 0 } },
    // Infinities become -201 and 211, which normalisation maps to 0 and 255.
    { "mode 3 replaces infinities", { 0, 10, inf, -inf }, 3, 0, 0, { 124, 130, 255, 0 } },
    { "mode 2 empty range", { 0, 1, 0.5f }, 2, 0, 0, { 0, 255, 127 } },
    { "mode 2 stored range", { 10, 20, 15 }, 2, 10, 20, { 0, 255, 127 } },
    { "mode 2 replaces by the stored range", { 10, nan, inf }, 2, 10, 20, { 0, 0, 255 } },
  };
  for (const auto &c : cases) {
    const Kovo<float> img(c.in.data(), (unsigned int)c.in.size(), 1, 1, 1);
    EXPECT_EQ(view_values(img, c.mode, c.range_min, c.range_max), c.out) << c.what;
  }
}

TEST(DisplayView, ChannelsAndEmptyImages) {
  // Two channels are filled up with a black third one, and five are cut to the first three. The
  // view has three channels in both cases.
  Kovo<float> two(2, 1, 1, 2, 9.f), five(1, 1, 1, 5);
  for (unsigned int c = 0; c < 5; ++c) five(0, 0, 0, c) = (float)(10 + c);
  KovoDisplay disp;
  const Kovo<unsigned char> v2 = Kovo<float>::get_display_view(two, disp, 0, 0, 0, 0);
  ASSERT_EQ(v2.spectrum, 3u);
  EXPECT_EQ(v2(1, 0, 0, 1), 9);
  EXPECT_EQ(v2(1, 0, 0, 2), 0);
  const Kovo<unsigned char> v5 = Kovo<float>::get_display_view(five, disp, 0, 0, 0, 0);
  ASSERT_EQ(v5.spectrum, 3u);
  EXPECT_EQ(std::vector<unsigned char>(v5.begin(), v5.end()), (std::vector<unsigned char>{ 10, 11, 12 }));
  // In all four modes an empty image becomes a single black value, so callers always get something
  // to draw.
  for (int mode = 0; mode < 4; ++mode) {
    const Kovo<unsigned char> e = Kovo<float>::get_display_view(Kovo<float>(), disp, mode, 0, 0, 0);
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0], 0);
  }
  // The source is only read, also through the shared channel view.
  EXPECT_EQ(five(0, 0, 0, 4), 14.f);
  // Mode 1 replaces NaN before scaling. The replacement must happen in a copy, so the caller's
  // pixel is still NaN afterwards.
  Kovo<float> nan_image(1, 1, 1, 1, std::numeric_limits<float>::quiet_NaN());
  Kovo<float>::get_display_view(nan_image, disp, 1, 0, 0, 0);
  EXPECT_TRUE(std::isnan(nan_image[0]));
}

//----------------------------------------------------------------------
// Pacing
//----------------------------------------------------------------------

long long ms_since(std::chrono::steady_clock::time_point t) {
  // The cast cuts to whole milliseconds, so a wait of 19.9 ms reads as 19. That is why the lower
  // bounds below are one less than the nominal times.
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t).count();
}

TEST(Pacing, WindowTimerKeepsARhythm) {
  KovoDisplay disp;
  const auto start = std::chrono::steady_clock::now();
  // The first wait on a fresh display must already take its full 20 ms; three in a row then add up
  // to 60. Only lower bounds are checked, since a busy machine may wake the thread late.
  disp.wait(20);
  EXPECT_GE(ms_since(start), 19);
  disp.wait(20);
  disp.wait(20);
  EXPECT_GE(ms_since(start), 59);
  EXPECT_NE(disp.timer, 0u);
}

TEST(Pacing, ProcessTimerKeepsARhythm) {
  kovo::wait_ms(15); // may return at once: the process timer started earlier
  const auto start = std::chrono::steady_clock::now();
  kovo::wait_ms(15);
  kovo::wait_ms(15);
  // Two waits of 15 ms are only required to cover one full interval, less 1 ms for the cut.
  EXPECT_GE(ms_since(start), 14);
}

TEST(EmptyDisplay, InitialStateAndWaits) {
  KovoDisplay disp;
  EXPECT_TRUE(disp.is_empty());
  EXPECT_TRUE(disp.is_closed.load());
  EXPECT_EQ(disp.title, nullptr);
  // This is the smallest int, written as a difference because 2147483648 does not fit an int and
  // cannot simply be negated.
  EXPECT_EQ(disp.window_x.load(), -2147483647 - 1);
  EXPECT_EQ(disp.mouse_x.load(), -1);
  EXPECT_EQ(disp.mouse_y.load(), -1);
  for (unsigned int k = 0; k < KovoDisplay::history_size; ++k) ASSERT_EQ(disp.keys[k].load(), 0u);
  // An empty display counts as closed: wait_event returns at once.
  disp.wait_event();
  // Operations on an empty display change nothing.
  disp.show_window().move_window(10, 10).set_window_title("x%d", 1).toggle_fullscreen().repaint();
  // The chained calls must neither open a window nor store the title passed to set_window_title,
  // which still reads as null below.
  EXPECT_TRUE(disp.is_empty());
  EXPECT_EQ(disp.title, nullptr);
  // Rendering into a display without size does nothing.
  disp.render(Kovo<float>(4, 4, 1, 3, 1.f));
  EXPECT_TRUE(disp.is_empty());
}

TEST(InputState, KeyHistoriesAndFlags) {
  KovoDisplay disp;
  // key_codes and key_states share their positions, so the place of a code in the first is its
  // flag in the second.
  const unsigned int a_flag = 43; // "A" in the key table
  ASSERT_EQ(KovoDisplay::key_codes[a_flag], (unsigned int)'a');
  disp.set_key_state('a', true);
  EXPECT_EQ(disp.keys[0].load(), 0x61u);
  EXPECT_EQ(disp.keys[1].load(), 0u);
  EXPECT_TRUE(disp.key_states[a_flag].load());
  // A release pushes 0 onto keys and the code onto released_keys, moving older entries up by one.
  // The pressed 0x61 therefore slides to keys[1].
  disp.set_key_state('a', false);
  EXPECT_EQ(disp.keys[0].load(), 0u);
  EXPECT_EQ(disp.keys[1].load(), 0x61u);
  EXPECT_EQ(disp.released_keys[0].load(), 0x61u);
  EXPECT_EQ(disp.released_keys[1].load(), 0u);
  EXPECT_FALSE(disp.key_states[a_flag].load());
  // Upper case sets no flag but enters the history.
  disp.set_key_state('A', true);
  EXPECT_EQ(disp.keys[0].load(), 0x41u);
  EXPECT_FALSE(disp.key_states[a_flag].load());
  // A press also pushes a 0 onto the released history, which moves the earlier 0x61 to position 1.
  EXPECT_EQ(disp.released_keys[0].load(), 0u);
  EXPECT_EQ(disp.released_keys[1].load(), 0x61u);
  disp.clear_events();
  EXPECT_EQ(disp.keys[0].load(), 0u);
  EXPECT_EQ(disp.released_keys[1].load(), 0u);
  // Buttons 1, 2, 3 are the bits 1, 2, 4; the wheel adds up.
  disp.set_button_state(3, true).set_button_state(2, true);
  // Button 3 contributes 4 and button 2 contributes 2, hence 6; releasing button 3 clears its bit
  // alone and leaves 2.
  EXPECT_EQ(disp.buttons.load(), 6u);
  disp.set_button_state(3, false);
  EXPECT_EQ(disp.buttons.load(), 2u);
  // The flag is cleared by hand so that the next check can tell whether the unsupported button 7
  // raised an event.
  disp.is_event = false;
  disp.set_button_state(7, true);
  EXPECT_FALSE(disp.is_event.load());
  disp.set_wheel_state(2).set_wheel_state(-3);
  EXPECT_EQ(disp.wheel.load(), -1);
  disp.clear_buttons().clear_wheel();
  EXPECT_EQ(disp.buttons.load(), 0u);
  EXPECT_EQ(disp.wheel.load(), 0);
}

} // namespace

} // namespace pure_test
