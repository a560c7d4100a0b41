// The window tests' entry: settings and the configuration folder in a
// private folder, an off-screen widget application with the preferences
// read as the interactive run reads them, then every test.
#include <cstdlib>

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "plugin/DialogSettings.h"
#include "plugin/HeadlessServices.h"

int main(int argc, char **argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QTemporaryDir folder;
  if (!folder.isValid()) return 2;
  setenv("XDG_CONFIG_HOME", folder.path().toUtf8().constData(), 1);
  // The user's command file, when a test writes one, is inside it too.
  setenv("HOME", folder.path().toUtf8().constData(), 1);
  unsetenv("VAMO_PATH");
  unsetenv("VAMO_GIMP_PATH");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  HeadlessServices::applySettingsIdentity();
  DialogSettings::readSettings(false);
  return RUN_ALL_TESTS();
}
