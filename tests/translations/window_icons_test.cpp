// The pictures on the filter window's buttons in both themes: every button
// that has a picture shows the one named for it, and in the dark theme its
// disabled look is the dimmed dark picture.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QMap>
#include <QSet>
#include <QToolButton>

#include <cstdlib>
#include <memory>
#include <string>

#include "MainWindowTestUtil.h"
#include "plugin/tree/SearchFieldWidget.h"

namespace window_icons_test {

namespace {

// Object name -> icon name of every button of the window with a picture:
// the window's own buttons, the panel's reset, the zoom buttons and the
// progress row's abort button.
const QMap<QString, QString> kButtonIcons = {
    {"tbRenameFave", "rename"},         {"pbSettings", "package_settings"},
    {"pbFullscreen", "view-fullscreen"}, {"tbUpdateFilters", "view-refresh"},
    {"pbApply", "system-run"},          {"pbOk", "insert-image"},
    {"tbResetParameters", "view-refresh"}, {"tbCopyCommand", "edit-copy"},
    {"pbCancel", "process-stop"},       {"tbAddFave", "bookmark-add"},
    {"tbRemoveFave", "bookmark-remove"}, {"tbSelectionMode", "selection_mode"},
    {"tbExpandCollapse", "draw-arrow-down"}, {"tbReset", "view-refresh"},
    {"tbZoomIn", "zoom-in"},            {"tbZoomOut", "zoom-out"},
    {"tbZoomReset", "view-refresh"},    {"tbCancel", "process-stop"}};

QImage look(const QIcon &icon, QSize size, QIcon::Mode mode) {
  return icon.pixmap(size, mode, QIcon::Off).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Differences between a disabled look and `picture` with every component
// of its visible pixels times 0.4, truncated, and its invisible pixels
// transparent black. Colours are kept premultiplied by the pixmap, so they
// may be off by rounding.
int dimmingErrors(const QImage &disabled, const QImage &picture) {
  if (disabled.size() != picture.size()) return picture.width() * picture.height();
  int errors = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) {
      const QRgb p = picture.pixel(x, y), d = disabled.pixel(x, y);
      if (qAlpha(p) == 0) {
        errors += qAlpha(d) != 0;
        continue;
      }
      const auto near = [](int got, int component) { return std::abs(got - int(component * 0.4)) <= 2; };
      errors += qAlpha(d) != int(qAlpha(p) * 0.4);
      if (qAlpha(p) == 255)
        errors += !near(qRed(d), qRed(p)) + !near(qGreen(d), qGreen(p)) + !near(qBlue(d), qBlue(p));
    }
  return errors;
}

class WindowIcons : public WindowTest::WindowFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(WindowIcons, EveryButtonShowsItsPicture) {
  const bool dark = GetParam();
  open({{QStringLiteral("Config/DarkTheme"), dark}}, false);
  const QString folder = dark ? QStringLiteral(":/icons/dark/") : QStringLiteral(":/icons/");

  // The search field's find button is the line edit's own.
  QList<QAbstractButton *> buttons = window->findChildren<QAbstractButton *>();
  const QLineEdit *search = form().searchField->findChild<QLineEdit *>();
  ASSERT_NE(search, nullptr);
  QSet<QString> seen;
  for (QAbstractButton *button : buttons) {
    if (qobject_cast<QCheckBox *>(button)) continue; // check boxes carry no picture
    QString name = kButtonIcons.value(button->objectName());
    if (button->parent() == search) name = QStringLiteral("edit-find");
    SCOPED_TRACE(button->objectName().toStdString() + " " + name.toStdString());
    ASSERT_FALSE(name.isEmpty()) << "a button without a named picture";
    seen.insert(button->objectName());
    const QIcon icon = button->icon();
    ASSERT_FALSE(icon.isNull());
    const QString path = folder + name + QStringLiteral(".png");
    const QImage picture = QImage(path).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(picture.isNull());
    // Pixmaps keep premultiplied colours: compare with the picture's own.
    EXPECT_TRUE(look(icon, picture.size(), QIcon::Normal) == look(QIcon(path), picture.size(), QIcon::Normal))
        << "not the picture " << path.toStdString();
    // The update button keeps the plain dark picture.
    if (dark && button->objectName() != QLatin1String("tbUpdateFilters")) {
      EXPECT_EQ(dimmingErrors(look(icon, picture.size(), QIcon::Disabled), picture), 0);
    }
  }
  for (const QString &name : kButtonIcons.keys()) EXPECT_TRUE(seen.contains(name)) << name.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Themes, WindowIcons, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                           return std::string(info.param ? "Dark" : "Light");
                         });

} // namespace

} // namespace window_icons_test
