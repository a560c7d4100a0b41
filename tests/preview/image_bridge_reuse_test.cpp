// A picture converted into a QImage that already has the size and format:
// every pixel is written (nothing of the old picture stays), and a copy of
// the old picture that shares its pixels keeps them.
#include <gtest/gtest.h>

#include "plugin/preview/ImageBridge.h"

namespace image_bridge_reuse_test {

using kovo_library::Kovo;

TEST(ImageBridgeReuse, SameSizeAndFormatIsWrittenOverAndCopiesKeepTheirPixels) {
  const struct {
    unsigned int channels;
    QImage::Format format;
  } cases[] = {{1, QImage::Format_Grayscale8}, {2, QImage::Format_ARGB32}, {3, QImage::Format_RGB888},
               {4, QImage::Format_ARGB32}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.channels);
    const Kovo<float> dark(5, 3, 1, c.channels, 10.0f), light(5, 3, 1, c.channels, 200.0f);
    QImage out;
    ImageBridge::toQImage(dark, out);
    const QImage kept = out; // shares the pixels
    ImageBridge::toQImage(light, out);
    ASSERT_EQ(out.format(), c.format);
    QImage fresh;
    ImageBridge::toQImage(light, fresh);
    EXPECT_EQ(out, fresh);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(qRed(out.pixel(x, y)), 200);
        EXPECT_EQ(qRed(kept.pixel(x, y)), 10);
      }
  }
}

} // namespace image_bridge_reuse_test
