// The tree tests' entry: settings and configuration folder in a private
// folder, an off-screen widget application with the settings read as the
// filter window reads them, a small translation of filter texts, then
// every test.
#include <cstdlib>

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "TreeTestUtil.h"
#include "plugin/DialogSettings.h"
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
  DialogSettings::readSettings(false);
  TreeTest::FilterTextTranslation translation;
  app.installTranslator(&translation);
  return RUN_ALL_TESTS();
}
