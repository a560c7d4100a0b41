// The translation tests' entry: settings and the configuration folder in a
// private folder, the C locale as the default locale, an off-screen widget
// application whose first palette and style the window tests restore
// between windows, then every test. The system language is whatever the
// environment says; the test of the system language sets it for a child.
#include <cstdlib>

#include <QApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "MainWindowTestUtil.h"
#include "plugin/HeadlessServices.h"

int main(int argc, char **argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QTemporaryDir folder;
  if (!folder.isValid()) return 2;
  setenv("XDG_CONFIG_HOME", folder.path().toUtf8().constData(), 1);
  unsetenv("VAMO_PATH");
  unsetenv("VAMO_GIMP_PATH");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  HeadlessServices::applySettingsIdentity();
  QLocale::setDefault(QLocale::c());
  WindowTest::rememberApplicationLook();
  return RUN_ALL_TESTS();
}
