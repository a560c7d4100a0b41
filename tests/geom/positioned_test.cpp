// Positioned blits: coordinates in pixels, percent of the last index and
// fractions of the room beside the sprite, their rounding and range, and
// the drawing with and without mask that follows.
#include <gtest/gtest.h>

#include <vector>

#include "tests/geom/transform_test_util.h"

namespace positioned_test {

using namespace transform_test;
using kovo_library::KovoArgumentException;

namespace {

TEST(PositionedBlit, CoordinatesOfEachUnit) {
  struct position_case {
    float value;
    char unit;
    unsigned int image_size, sprite_size;
    int expected;
  };
  for (const position_case &c : std::vector<position_case>{
         { 50, '%', 101, 1, 50 },  { 50, '%', 100, 1, 50 },  { 100, '%', 10, 2, 9 }, { 0.5f, '~', 100, 20, 40 },
         { 1, '~', 10, 30, -20 },  { 1, '~', 5, 1, 4 },      { 1, '~', 10, 2, 8 },   { -0.5f, 0, 10, 1, 0 },
         { 2.5f, 'p', 10, 1, 3 },  { -1.5f, 0, 10, 1, -1 },  { 0, '~', 10, 30, 0 },
       }) {
    bool fits = true;
    EXPECT_EQ(Kovo<float>::image_position(c.value, c.unit, c.image_size, c.sprite_size, &fits), c.expected)
      << c.value << c.unit << " on " << c.image_size << " with " << c.sprite_size;
    EXPECT_TRUE(fits);
  }
  for (const float huge : { 3e9f, -3e9f, 1e30f }) {
    bool fits = true;
    Kovo<float>::image_position(huge, 0, 10, 1, &fits);
    EXPECT_FALSE(fits) << huge;
  }
}

TEST(PositionedBlit, DrawsWithOpacityOrThroughAMask) {
  Kovo<float> img(10, 10, 1, 1, 2.0f);
  const Kovo<float> sprite(2, 2, 1, 1, 8.0f);
  img.draw_image_positioned('%', '%', 0, 0, sprite, 100, 100, 0, 0, 0.5f);
  EXPECT_EQ(img(9, 9), 5);
  EXPECT_EQ(img(8, 8), 2);
  img.draw_image_positioned('~', '~', 0, 0, sprite, 1, 1, 0, 0, 1);
  EXPECT_EQ(img(8, 8), 8);
  EXPECT_EQ(img(9, 9), 8);
  // Mask values 0, 51, 255 (of 255) and 255 on a second channel, cycling.
  Kovo<float> target(2, 2, 1, 2, 10.0f);
  const Kovo<float> colours = image(2, 2, 1, 2, { 60, 60, 60, 60, 110, 110, 110, 110 });
  const Kovo<float> mask = image(2, 2, 1, 1, { 0, 51, 255, 255 });
  target.draw_image_positioned(0, 0, 0, 0, colours, 0, 0, 0, 0, mask, 1, 255);
  EXPECT_EQ(values(target), (std::vector<double>{ 10, 20, 60, 60, 10, 30, 110, 110 }));
  const Kovo<float> wrong(3, 2, 1, 1, 1.0f);
  EXPECT_THROW(target.draw_image_positioned(0, 0, 0, 0, colours, 50, 50, 0, 0, wrong, 1, 1), KovoArgumentException);
}

} // namespace

} // namespace positioned_test
