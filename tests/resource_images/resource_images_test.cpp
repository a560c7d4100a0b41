// The packed pictures: paths, sizes, and the light/dark icon pairs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSet>
#include <QStringList>


#include "plugin/settings/DialogSettings.h"
#include "plugin/settings/IconProvider.h"
#include "tests/common/qt_test_main.h"

namespace {

// Every icon name the window and the parameter rows ask for.
const QStringList kIconNames = {
    "bookmark-add", "bookmark-remove", "document-open", "draw-arrow-down", "draw-arrow-up",
    "edit-clear",   "edit-copy",       "edit-find",     "folder",          "insert-image",
    "list-add",     "list-remove",     "package_settings", "process-stop", "rename",
    "selection_mode", "system-run",    "view-fullscreen", "view-refresh",  "zoom-in",
    "zoom-out"};

// Mean lightness of the opaque pixels (alpha above one half).
double meanOpaqueLightness(const QImage &source) {
  // One pixel format for all pictures, so that colour and alpha are read on the same scale however
  // the file was stored.
  const QImage image = source.convertToFormat(QImage::Format_ARGB32);
  double sum = 0;
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      // Faint edge pixels and the invisible colour of transparent ones would distort the mean.
      if (qAlpha(p) < 128) continue;
      // The weights add up to 1, so the result stays within 0 (black) to 255 (white).
      sum += 0.299 * qRed(p) + 0.587 * qGreen(p) + 0.114 * qBlue(p);
      ++count;
    }
  // Avoids a division by zero. -1 lies below every real mean, so a dark icon without opaque pixels
  // fails the comparison with its light one.
  return count ? sum / count : -1;
}

TEST(ResourceImages, EveryNamedPictureLoads) {
  const QStringList paths = {":/images/preview_left.png", ":/images/preview_right.png",
                             ":/images/warning.png",      ":/images/no_warning.png",
                             ":resources/transparency.png", ":resources/logos.png",
                             ":/resources/gimp_logos.png", ":resources/vamo_hat.png"};
  // A pixmap is null when its path is unknown or its data can't be decoded.
  for (const QString &path : paths) EXPECT_FALSE(QPixmap(path).isNull()) << path.toStdString();
}

TEST(ResourceImages, PairsShareTheirSize) {
  const QList<QPair<QString, QString>> pairs = {
      {":/images/warning.png", ":/images/no_warning.png"},
      {":/images/preview_left.png", ":/images/preview_right.png"},
      {":resources/logos.png", ":/resources/gimp_logos.png"}};
  // Two pictures that fail to load would also agree in size, so this relies on
  // EveryNamedPictureLoads, which covers all six paths.
  for (const auto &pair : pairs)
    EXPECT_EQ(QImage(pair.first).size(), QImage(pair.second).size()) << pair.first.toStdString();
  // The place holder beside the zoom selector is empty.
  const QImage empty = QImage(":/images/no_warning.png").convertToFormat(QImage::Format_ARGB32);
  // Fully transparent throughout: it takes up the room of the warning sign without showing
  // anything.
  for (int y = 0; y < empty.height(); ++y)
    for (int x = 0; x < empty.width(); ++x) ASSERT_EQ(qAlpha(empty.pixel(x, y)), 0);
}

TEST(ResourceImages, CheckerboardHasTwoOpaqueGreys) {
  const QImage tile = QImage(":resources/transparency.png").convertToFormat(QImage::Format_ARGB32);
  ASSERT_FALSE(tile.isNull());
  // Collects each distinct value once, alpha included, so a single blended or translucent pixel
  // would raise the count above 2.
  QSet<QRgb> colours;
  for (int y = 0; y < tile.height(); ++y)
    for (int x = 0; x < tile.width(); ++x) colours.insert(tile.pixel(x, y));
  ASSERT_EQ(colours.size(), 2);
  for (QRgb c : colours) {
    EXPECT_EQ(qAlpha(c), 255);
    EXPECT_TRUE(qRed(c) == qGreen(c) && qGreen(c) == qBlue(c));
  }
}

TEST(ResourceImages, EveryIconHasALighterDarkCounterpartOfTheSameSize) {
  // A default QSize is invalid, which marks that no icon has been measured yet. The first light
  // icon sets it and all later ones are held against it.
  QSize rowSize;
  for (const QString &name : kIconNames) {
    SCOPED_TRACE(name.toStdString());
    const QImage light(QString(":/icons/%1.png").arg(name));
    const QImage dark(QString(":/icons/dark/%1.png").arg(name));
    ASSERT_FALSE(light.isNull());
    ASSERT_FALSE(dark.isNull());
    EXPECT_EQ(light.size(), dark.size());
    // One button row holds icons of one size.
    if (!rowSize.isValid()) rowSize = light.size();
    EXPECT_EQ(light.size(), rowSize);
    // Dark icons are drawn on a dark background, so their strokes have to be lighter than those of
    // the normal set.
    EXPECT_GT(meanOpaqueLightness(dark), meanOpaqueLightness(light));
  }
}

TEST(ResourceImages, DarkIconsGiveADimmedDisabledLook) {
  for (const QString &name : kIconNames) {
    SCOPED_TRACE(name.toStdString());
    const QIcon icon = IconProvider::darkThemeIcon(name);
    ASSERT_FALSE(icon.isNull());
    const QImage normal(QString(":/icons/dark/%1.png").arg(name));
    // Requested at the picture's own size, so that nothing is scaled and the pixels can be
    // compared one to one.
    const QImage disabled =
        icon.pixmap(normal.size(), QIcon::Disabled, QIcon::Off).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage source = normal.convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(disabled.size(), source.size());
    for (int y = 0; y < source.height(); ++y)
      for (int x = 0; x < source.width(); ++x) {
        const QRgb s = source.pixel(x, y);
        const QRgb d = disabled.pixel(x, y);
        // Fully transparent pixels must come out as 0 in colour too. For the others the alpha is
        // compared: 255 gives 102, and 128 gives 51.2, cut to 51.
        if (qAlpha(s) == 0) {
          ASSERT_EQ(d, 0u);
        } else {
          // Every component times 0.4, truncated toward zero.
          ASSERT_EQ(qAlpha(d), int(qAlpha(s) * 0.4));
        }
      }
  }
}

}  // namespace

// Outside the unnamed namespace not just because it is main: Q_INIT_RESOURCE must not be used
// within a namespace.
int main(int argc, char **argv) {
  QtTestMain::Options options;
  options.privateFolderVariables = {};
  options.settingsIdentity = false;
  // Registers the compiled-in pictures explicitly, as Qt requires for resources in a static
  // library, where the linker may drop their automatic registration. Unregistered, the ":/" paths
  // would give null images.
  options.prepare = [](QCoreApplication &) { Q_INIT_RESOURCE(widget_images); };
  return QtTestMain::run(argc, argv, options);
}
