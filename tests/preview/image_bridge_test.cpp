// Float images turned into QImages: the format by channel count, clamping
// and truncation, the first depth slice only.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "plugin/preview/ImageBridge.h"

namespace image_bridge_test {

namespace {

using kovo_library::Kovo;

struct Case {
  const char *name;
  std::vector<float> channels; // one pixel, channel by channel
  QImage::Format format;
  QRgb pixel; // as QImage::pixel reads it
};

TEST(ImageBridge, FormatAndValuesByChannelCount) {
  const float nan = std::nanf("");
  const Case cases[] = {
      {"grey", {12.7f}, QImage::Format_Grayscale8, qRgb(12, 12, 12)},
      {"grey above 255", {300.0f}, QImage::Format_Grayscale8, qRgb(255, 255, 255)},
      {"grey below 0", {-3.0f}, QImage::Format_Grayscale8, qRgb(0, 0, 0)},
      {"grey not a number", {nan}, QImage::Format_Grayscale8, qRgb(0, 0, 0)},
      {"grey and alpha out of range", {300.0f, -5.0f}, QImage::Format_ARGB32, qRgba(255, 255, 255, 0)},
      {"grey and alpha", {99.9f, 128.0f}, QImage::Format_ARGB32, qRgba(99, 99, 99, 128)},
      {"RGB", {10.9f, 200.0f, 255.5f}, QImage::Format_RGB888, qRgb(10, 200, 255)},
      {"RGBA", {1.0f, 2.0f, 3.0f, 4.0f}, QImage::Format_ARGB32, qRgba(1, 2, 3, 4)},
      {"five channels", {1.0f, 2.0f, 3.0f, 250.0f, 99.0f}, QImage::Format_ARGB32, qRgba(1, 2, 3, 250)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Two pixels wide and one high: the first holds the values, the second 0.
    Kovo<float> image(2, 1, 1, static_cast<unsigned int>(c.channels.size()), 0.0f);
    for (std::size_t k = 0; k < c.channels.size(); ++k) image(0, 0, 0, static_cast<unsigned int>(k)) = c.channels[k];
    QImage out(7, 7, QImage::Format_Mono);
    ImageBridge::toQImage(image, out);
    EXPECT_EQ(out.size(), QSize(2, 1));
    EXPECT_EQ(out.format(), c.format);
    EXPECT_EQ(out.pixel(0, 0), c.pixel) << std::hex << out.pixel(0, 0);
    const QRgb zero = c.format == QImage::Format_ARGB32 ? qRgba(0, 0, 0, 0) : qRgb(0, 0, 0);
    EXPECT_EQ(out.pixel(1, 0), zero);
  }
}

TEST(ImageBridge, ReadsTheFirstSliceOnly) {
  // 3 x 2 pixels, 2 slices, RGB: slice 0 holds x + 10 y + 100 c, slice 1
  // holds 250.
  Kovo<float> image(3, 2, 2, 3, 250.0f);
  for (unsigned int c = 0; c < 3; ++c)
    for (unsigned int y = 0; y < 2; ++y)
      for (unsigned int x = 0; x < 3; ++x) image(x, y, 0, c) = static_cast<float>(x + 10 * y + 100 * c);
  QImage out;
  ImageBridge::toQImage(image, out);
  ASSERT_EQ(out.size(), QSize(3, 2));
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(out.pixel(x, y), qRgb(x + 10 * y, 100 + x + 10 * y, 200 + x + 10 * y));
}

TEST(ImageBridge, EmptyImageGivesANullImage) {
  QImage out(4, 4, QImage::Format_RGB32);
  ImageBridge::toQImage(Kovo<float>(), out);
  EXPECT_TRUE(out.isNull());
}

} // namespace

} // namespace image_bridge_test
