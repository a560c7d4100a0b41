// The panel tests' entry: settings in a private folder, the C locale as
// the default locale, an off-screen widget application, the settings read
// as the filter window reads them, then every test.
#include <cstdlib>

#include <QApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "plugin/DialogSettings.h"
#include "plugin/HeadlessServices.h"

int main(int argc, char **argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QTemporaryDir folder;
  if (!folder.isValid()) return 2;
  setenv("XDG_CONFIG_HOME", folder.path().toUtf8().constData(), 1);
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  HeadlessServices::applySettingsIdentity();
  QLocale::setDefault(QLocale::c());
  DialogSettings::readSettings(false);
  return RUN_ALL_TESTS();
}
