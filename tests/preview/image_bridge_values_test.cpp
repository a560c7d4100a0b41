// Every value of a picture against the conversion rule written out here:
// clamped to 0..255 and truncated toward zero, a value that is not a number
// gives 0; on rows of every length from 1 to 13 pixels (the converter works
// on groups of pixels and a rest) and for one to five channels, with values
// near the limits, infinities, not-a-numbers and random ones.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "plugin/preview/ImageBridge.h"

namespace image_bridge_values_test {

using kovo_library::Kovo;

int byteOf(float v) {
  if (std::isnan(v) || v <= 0.0f) return 0;
  if (v >= 255.0f) return 255;
  return static_cast<int>(std::trunc(v));
}

TEST(ImageBridgeValues, EveryPixelFollowsTheRule) {
  const float special[] = {0.0f,       -0.0f,   0.5f,    0.99999994f, 1.0f,  127.5f,
                           254.99998f, 255.0f,  255.5f,  -0.5f,       -1.0f, 1e-40f,
                           3e9f,       -3e9f,   std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(), std::nanf("")};
  std::mt19937 random(52);
  std::uniform_real_distribution<float> uniform(-40.0f, 300.0f);
  std::uniform_int_distribution<int> pick(0, 2 * static_cast<int>(std::size(special)));
  for (unsigned int channels = 1; channels <= 5; ++channels)
    for (unsigned int width = 1; width <= 13; ++width) {
      SCOPED_TRACE(testing::Message() << channels << " channels, " << width << " pixels wide");
      Kovo<float> image(width, 3, 1, channels);
      for (std::size_t k = 0; k < image.size(); ++k) {
        const int choice = pick(random);
        image[k] = choice < static_cast<int>(std::size(special)) ? special[choice] : uniform(random);
      }
      QImage out;
      ImageBridge::toQImage(image, out);
      ASSERT_EQ(out.size(), QSize(static_cast<int>(width), 3));
      for (unsigned int y = 0; y < 3; ++y)
        for (unsigned int x = 0; x < width; ++x) {
          const auto v = [&](unsigned int c) { return byteOf(image(x, y, 0, c)); };
          QRgb expected;
          if (channels == 1) expected = qRgb(v(0), v(0), v(0));
          else if (channels == 2) expected = qRgba(v(0), v(0), v(0), v(1));
          else if (channels == 3) expected = qRgb(v(0), v(1), v(2));
          else expected = qRgba(v(0), v(1), v(2), v(3));
          ASSERT_EQ(out.pixel(static_cast<int>(x), static_cast<int>(y)), expected) << x << "," << y;
        }
    }
}

} // namespace image_bridge_values_test
