// Dark-theme icons.
#include "plugin/settings/IconProvider.h"

#include <QImage>
#include <QPixmap>

#include "plugin/settings/DialogSettings.h"

namespace {

// Every component of a visible pixel times 0.4, truncated; invisible pixels
// become transparent black.
QImage dimmed(const QImage &source) {
  // ARGB32 gives one 32-bit QRgb per pixel, which the cast below relies on, with colours not
  // premultiplied by alpha, so each component can be scaled on its own.
  QImage image = source.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < image.height(); ++y) {
    QRgb *line = reinterpret_cast<QRgb *>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = line[x];
      // An opaque pixel with red 200 and green 128 gets red 80, green 51 (from 51.2) and alpha
      // 102.
      line[x] = qAlpha(p) ? qRgba(static_cast<int>(qRed(p) * 0.4), static_cast<int>(qGreen(p) * 0.4),
                                  static_cast<int>(qBlue(p) * 0.4), static_cast<int>(qAlpha(p) * 0.4))
                          : 0;
    }
  }
  return image;
}

} // namespace

QIcon IconProvider::darkThemeIcon(const QString &name) {
  const QPixmap pixmap(QString(":/icons/dark/%1.png").arg(name));
  if (pixmap.isNull()) return QIcon();
  QIcon icon(pixmap);
  icon.addPixmap(QPixmap::fromImage(dimmed(pixmap.toImage())), QIcon::Disabled, QIcon::Off);
  return icon;
}

QIcon IconProvider::themeIcon(const QString &name) {
  // Only the dark branch adds a dimmed pixmap; the other icon leaves its disabled look to Qt.
  return DialogSettings::darkTheme() ? darkThemeIcon(name) : QIcon(QString(":/icons/%1.png").arg(name));
}
