// The preview result as painted, pixel by pixel, against an independent
// reading of the result: at the original's place one result pixel per
// screen pixel, fitted otherwise with result pixel (k * n / m) on each axis
// (nearest neighbour, n result pixels shown on m screen pixels); a second
// result of the same size replaces the first entirely, and the right button
// brings the saved result back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "PreviewTestUtil.h"

namespace preview_picture_test {

using kovo_library::Kovo;
using PreviewTest::Preview;

// A result whose pixels differ from their neighbours: whole values from
// the position, the channel and a seed, in 0..255; alpha (of two or four
// channels) opaque, so that the checkerboard never shows through.
Kovo<float> patterned(unsigned int w, unsigned int h, unsigned int s, unsigned int seed) {
  Kovo<float> image(w, h, 1, s);
  for (unsigned int c = 0; c < s; ++c)
    for (unsigned int y = 0; y < h; ++y)
      for (unsigned int x = 0; x < w; ++x) {
        const bool alpha = (s == 2 && c == 1) || (s == 4 && c == 3);
        image(x, y, 0, c) = alpha ? 255.0f : static_cast<float>((x * 37 + y * 11 + c * 89 + seed * 53) % 256);
      }
  return image;
}

// The colour that result pixel (x, y) is painted in.
QRgb expectedPixel(const Kovo<float> &image, unsigned int x, unsigned int y) {
  const auto v = [&](unsigned int c) { return static_cast<int>(image(x, y, 0, c)); };
  if (image.spectrum < 3) return qRgb(v(0), v(0), v(0));
  return qRgb(v(0), v(1), v(2));
}

// Counts the screen pixels of imageRect that differ from the result's pixel
// that the nearest-neighbour rule shows there.
int differingPixels(Preview &widget, const Kovo<float> &image) {
  const QImage picture = PreviewTest::grabbed(*widget);
  const QRect rect = widget->imageRect();
  int differing = 0;
  for (int Y = 0; Y < rect.height(); ++Y)
    for (int X = 0; X < rect.width(); ++X) {
      const unsigned int x = static_cast<unsigned int>(static_cast<std::uint64_t>(X) * image.width / rect.width());
      const unsigned int y = static_cast<unsigned int>(static_cast<std::uint64_t>(Y) * image.height / rect.height());
      if ((picture.pixel(rect.left() + X, rect.top() + Y) & 0xffffffu) != (expectedPixel(image, x, y) & 0xffffffu))
        ++differing;
    }
  return differing;
}

struct Case {
  const char *name;
  unsigned int width, height; // the result's size
  QRect rect;                 // where it is painted in a 200 x 200 preview of a 200 x 200 image
};

TEST(PreviewPicture, PaintedPixelsFollowTheResult) {
  const Case cases[] = {
      {"the original's size", 200, 200, QRect(0, 0, 200, 200)},
      {"smaller, enlarged", 61, 37, QRect(0, 39, 200, 121)},
      {"larger, reduced", 333, 301, QRect(0, 10, 200, 180)},
  };
  for (const Case &c : cases)
    for (unsigned int channels = 1; channels <= 4; ++channels) {
      SCOPED_TRACE(testing::Message() << c.name << ", " << channels << " channels");
      Preview widget(QSize(200, 200), QSize(200, 200));
      const Kovo<float> first = patterned(c.width, c.height, channels, 1);
      widget->setPreviewImage(first);
      EXPECT_EQ(differingPixels(widget, first), 0);
      ASSERT_EQ(widget->imageRect(), c.rect);
      // The next result of the same size, then the right button: the
      // original while it is held, the saved (second) result after.
      const Kovo<float> second = patterned(c.width, c.height, channels, 2);
      widget->setPreviewImage(second);
      EXPECT_EQ(differingPixels(widget, second), 0);
      widget->enableRightClick();
      PreviewTest::press(*widget, QPoint(100, 100), Qt::RightButton);
      EXPECT_TRUE(widget->isShowingOriginal());
      PreviewTest::release(*widget, QPoint(100, 100), Qt::RightButton);
      EXPECT_FALSE(widget->isShowingOriginal());
      EXPECT_EQ(differingPixels(widget, second), 0);
    }
}

} // namespace preview_picture_test
