// The catalogue tests' entry: settings in a private folder, a fixed system
// language (German first, then English), an off-screen GUI application for
// the text document and the pixmaps, then every test.
#include <cstdlib>

#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "plugin/HeadlessServices.h"

int main(int argc, char **argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  setenv("LANGUAGE", "de:en", 1);
  QTemporaryDir folder;
  if (!folder.isValid()) return 2;
  setenv("XDG_CONFIG_HOME", folder.path().toUtf8().constData(), 1);
  ::testing::InitGoogleTest(&argc, argv);
  QGuiApplication app(argc, argv);
  HeadlessServices::applySettingsIdentity();
  return RUN_ALL_TESTS();
}
