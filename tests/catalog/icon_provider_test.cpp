// Dark-theme icons: the resource pixmap as the normal look, a dimmed copy
// as the disabled look. The test program carries ":/icons/dark/test-swatch.png",
// three pixels: (200, 100, 50) opaque, (10, 20, 30) fully transparent and
// white with alpha 254. Pixmaps keep premultiplied colours, so colours are
// compared where that storage is exact.
#include <gtest/gtest.h>

#include <QImage>

#include "plugin/settings/IconProvider.h"

namespace icon_provider_test {

namespace {

QImage lookOf(const QIcon &icon, QIcon::Mode mode) {
  return icon.pixmap(QSize(3, 1), mode, QIcon::Off).toImage().convertToFormat(QImage::Format_ARGB32);
}

TEST(IconProvider, DisabledLookScalesEveryComponentByFourTenths) {
  const QIcon icon = IconProvider::darkThemeIcon("test-swatch");
  ASSERT_FALSE(icon.isNull());
  const QImage normal = lookOf(icon, QIcon::Normal);
  const QImage disabled = lookOf(icon, QIcon::Disabled);
  ASSERT_EQ(normal.size(), QSize(3, 1));
  ASSERT_EQ(disabled.size(), QSize(3, 1));
  EXPECT_EQ(normal.pixel(0, 0), qRgba(200, 100, 50, 255));
  // Alpha 255 and red 200 become 102 and 80.
  EXPECT_EQ(disabled.pixel(0, 0), qRgba(80, 40, 20, 102));
  EXPECT_EQ(disabled.pixel(1, 0), qRgba(0, 0, 0, 0));
  // 254 * 0.4 = 101.6 is truncated.
  EXPECT_EQ(qAlpha(normal.pixel(2, 0)), 254);
  EXPECT_EQ(qAlpha(disabled.pixel(2, 0)), 101);
}

TEST(IconProvider, MissingResourceGivesAnEmptyIcon) {
  EXPECT_TRUE(IconProvider::darkThemeIcon("no-such-icon").isNull());
  EXPECT_TRUE(IconProvider::darkThemeIcon("").isNull());
}

} // namespace

} // namespace icon_provider_test
