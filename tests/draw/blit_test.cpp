// Blits of sprites of another value type: clipping on every axis, the
// masked weighting (cyclic mask channels, maximum value, opacity), the
// plain copy and blend, overlapping sprites and masks, storing in
// unsigned char images, and the mask size check.
#include "draw_test_util.h"

namespace blit_test {

namespace {

using namespace draw_test;

template<typename T>
Kovo<T> ramp(unsigned int w, unsigned int h, unsigned int d, unsigned int s, double start = 1) {
  Kovo<T> img(w, h, d, s);
  for (std::size_t k = 0; k < img.size(); ++k) img.data[k] = (T)(start + (double)k);
  return img;
}

TEST(PlainBlits, ClippingOnEveryAxis) {
  const Kovo<unsigned char> sprite = ramp<unsigned char>(3, 3, 1, 1);
  Kovo<float> img(4, 4, 1, 1, 0.0f);
  img.draw_image(-1, -1, sprite, 1.0f);
  // The bottom-right 2 x 2 of the sprite in the top-left corner.
  EXPECT_EQ(img(0, 0), 5.0f);
  EXPECT_EQ(img(1, 0), 6.0f);
  EXPECT_EQ(img(0, 1), 8.0f);
  EXPECT_EQ(img(1, 1), 9.0f);
  EXPECT_EQ(changed(img).size(), 4u);
  Kovo<float> beside(4, 4, 1, 1, 0.0f);
  beside.draw_image(4, 0, sprite, 1.0f);
  EXPECT_TRUE(changed(beside).empty());

  // 4-D: a double sprite placed at slice 1 and channel 2.
  const Kovo<double> block = ramp<double>(2, 2, 2, 3, 0.5);
  Kovo<float> volume(3, 3, 2, 4, -1.0f);
  volume.draw_image(1, 1, 1, 2, block, 1.0f);
  for (unsigned int c = 0; c < 4; ++c)
    for (unsigned int z = 0; z < 2; ++z)
      for (unsigned int y = 0; y < 3; ++y)
        for (unsigned int x = 0; x < 3; ++x) {
          const bool in = x >= 1 && y >= 1 && z == 1 && c >= 2;
          EXPECT_EQ(volume(x, y, z, c), in ? (float)block(x - 1, y - 1, 0, c - 2) : -1.0f) << x << y << z << c;
        }
}

TEST(PlainBlits, OpacityRuleAndWholeImageShortcut) {
  const Kovo<double> sprite(2, 2, 1, 1, 10.0);
  Kovo<float> half(2, 2, 1, 1, 4.0f), add(2, 2, 1, 1, 4.0f);
  half.draw_image(0, 0, sprite, 0.5f);
  add.draw_image(0, 0, sprite, -0.5f);
  EXPECT_EQ(half(1, 1), 7.0f);
  EXPECT_EQ(add(1, 1), 9.0f);
  // A same-size sprite at the origin replaces all values; through a shared
  // view it writes into the viewed image.
  Kovo<float> whole(2, 2, 1, 1, 0.0f), base(2, 2, 1, 1, 0.0f);
  whole.draw_image(0, 0, sprite, 1.0f);
  EXPECT_EQ(std::vector<float>(whole.begin(), whole.end()), std::vector<float>(4, 10.0f));
  Kovo<float> view(base, true);
  view.draw_image(0, 0, sprite, 1.0f);
  EXPECT_EQ(std::vector<float>(base.begin(), base.end()), std::vector<float>(4, 10.0f));
  EXPECT_EQ(view.data, base.data);
  // Unsigned char instances truncate and saturate.
  Kovo<unsigned char> bytes(2, 1, 1, 1, (unsigned char)200);
  const Kovo<float> values(2, 1, 1, 1, 55.8f);
  bytes.draw_image(0, 0, values, 1.0f);
  EXPECT_EQ((int)bytes(0, 0), 55);
  bytes.fill(200);
  bytes.draw_image(0, 0, values, -2.0f);
  EXPECT_EQ((int)bytes(0, 0), 255);
}

TEST(MaskedBlits, MaskWeightsAndMaximum) {
  // Sprite 100 everywhere, instance 50, mask values 255, 0, 51.
  const Kovo<float> sprite(3, 1, 1, 1, 100.0f);
  Kovo<unsigned char> mask(3, 1, 1, 1);
  mask(0, 0) = 255;
  mask(1, 0) = 0;
  mask(2, 0) = 51;
  Kovo<float> img(3, 1, 1, 1, 50.0f);
  img.draw_image(0, 0, sprite, mask, 1.0f, 255.0f);
  EXPECT_EQ(img(0, 0), 100.0f);
  EXPECT_EQ(img(1, 0), 50.0f);
  EXPECT_EQ(img(2, 0), (51.0f * 100.0f + (255.0f - 51.0f) * 50.0f) / 255.0f);  // 0.2 sprite + 0.8 instance
  // Opacity -1 with a 0/1 mask and maximum 1 adds mask x sprite.
  Kovo<unsigned char> binary(3, 1, 1, 1, (unsigned char)1);
  binary(1, 0) = 0;
  Kovo<float> sum(3, 1, 1, 1, 50.0f);
  sum.draw_image(0, 0, sprite, binary, -1.0f, 1.0f);
  EXPECT_EQ(std::vector<float>(sum.begin(), sum.end()), (std::vector<float>{ 150, 50, 150 }));
  // Unsigned char instance: 127.9 stores 127.
  Kovo<unsigned char> bytes(1, 1, 1, 1, (unsigned char)0);
  const Kovo<unsigned char> glyph(1, 1, 1, 1, (unsigned char)200);
  Kovo<unsigned char> cover(1, 1, 1, 1, (unsigned char)163);  // 163 / 255 * 200 = 127.84
  bytes.draw_image(0, 0, glyph, cover, 1.0f, 255.0f);
  EXPECT_EQ((int)bytes(0, 0), 127);
}

TEST(MaskedBlits, MaskChannelsRepeatCyclically) {
  // A three-channel sprite through a one-channel mask: the same weights.
  const Kovo<float> sprite = ramp<float>(2, 2, 1, 3, 10);
  Kovo<unsigned char> mask(2, 2, 1, 1, (unsigned char)0);
  mask(1, 0) = 255;
  mask(0, 1) = 255;
  Kovo<float> img(2, 2, 1, 3, 0.0f);
  img.draw_image(0, 0, sprite, mask, 1.0f, 255.0f);
  for (unsigned int c = 0; c < 3; ++c) {
    EXPECT_EQ(img(0, 0, 0, c), 0.0f);
    EXPECT_EQ(img(1, 0, 0, c), sprite(1, 0, 0, c));
    EXPECT_EQ(img(0, 1, 0, c), sprite(0, 1, 0, c));
    EXPECT_EQ(img(1, 1, 0, c), 0.0f);
  }
  // 4-D with a double mask of two channels over four sprite channels,
  // clipped at the left and top: channel c uses mask channel c mod 2.
  const Kovo<double> big = ramp<double>(3, 3, 1, 4, 1);
  Kovo<double> weights(3, 3, 1, 2, 0.0);
  for (unsigned int y = 0; y < 3; ++y)
    for (unsigned int x = 0; x < 3; ++x) {
      weights(x, y, 0, 0) = 0.5;
      weights(x, y, 0, 1) = 0.25 * (double)x;
    }
  Kovo<float> out(4, 4, 1, 6, 8.0f);
  out.draw_image(-1, -1, 0, 1, big, weights, 2.0f, 1.0f);
  for (unsigned int c = 0; c < 6; ++c)
    for (unsigned int y = 0; y < 4; ++y)
      for (unsigned int x = 0; x < 4; ++x) {
        float expected = 8;
        if (c >= 1 && c <= 4 && x < 2 && y < 2) {
          const unsigned int sx = x + 1, sy = y + 1, sc = c - 1;
          const float m = (float)(weights(sx, sy, 0, sc % 2) * 2.0);
          expected = (float)((std::fabs(m) * big(sx, sy, 0, sc) + (1.0 - std::max(m, 0.0f)) * 8.0) / 1.0);
        }
        EXPECT_EQ(out(x, y, 0, c), expected) << x << "," << y << "," << c;
      }
}

TEST(MaskedBlits, IncompatibleMaskIsRefusedEvenOutside) {
  Kovo<float> img(4, 4, 1, 1, 0.0f);
  const Kovo<float> sprite(4, 4, 1, 1, 1.0f);
  const Kovo<unsigned char> wide(5, 4, 1, 1, (unsigned char)1);
  const std::string expected =
    message(img, format("draw_image(): Sprite (4,4,1,1,%p) and mask (5,4,1,1,%p) have incompatible dimensions.",
                        (const void *)sprite.data, (const void *)wide.data));
  EXPECT_EQ(argument_error([&] { img.draw_image(100, 100, sprite, wide, 1.0f, 1.0f); }), expected);
  EXPECT_EQ(argument_error([&] { img.draw_image(0, 0, sprite, wide, 1.0f, 1.0f); }), expected);
  EXPECT_TRUE(changed(img).empty());
  // Empty images and buffers are no error.
  Kovo<float> empty;
  EXPECT_EQ(argument_error([&] { empty.draw_image(0, 0, sprite, wide, 1.0f, 1.0f); }), "");
  EXPECT_EQ(argument_error([&] { img.draw_image(0, 0, Kovo<float>(), wide, 1.0f, 1.0f); }), "");
}

TEST(MaskedBlits, OverlappingSpriteAndMaskAreCopiedFirst) {
  // The instance drawn into itself shifted by one pixel, through a mask
  // that is the instance too, gives the result of drawing copies.
  Kovo<float> img = ramp<float>(5, 4, 1, 1, 1);
  for (std::size_t k = 0; k < img.size(); ++k) img.data[k] = (float)(k % 3);
  Kovo<float> expected(img, false);
  const Kovo<float> sprite_copy(img, false), mask_copy(img, false);
  expected.draw_image(1, 0, sprite_copy, mask_copy, 0.5f, 2.0f);
  const Kovo<float> view(img, true);
  img.draw_image(1, 0, view, view, 0.5f, 2.0f);
  EXPECT_EQ(std::vector<float>(img.begin(), img.end()), std::vector<float>(expected.begin(), expected.end()));
  // Plain blits as well: a byte view of a float image's own buffer.
  Kovo<float> floats = ramp<float>(6, 1, 1, 1, 1), floats_expected(floats, false);
  const Kovo<unsigned char> bytes((const unsigned char *)floats.data, 24, 1, 1, 1, true);
  const Kovo<unsigned char> bytes_copy(bytes, false);
  floats_expected.draw_image(-3, 0, bytes_copy, 1.0f);
  floats.draw_image(-3, 0, bytes, 1.0f);
  EXPECT_EQ(std::vector<float>(floats.begin(), floats.end()),
            std::vector<float>(floats_expected.begin(), floats_expected.end()));
}

} // namespace

} // namespace blit_test
