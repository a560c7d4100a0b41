// The tests' entry: a private configuration folder, a Qt application
// (off-screen) for the event loops and windows of the processors, then
// every test.
#include <cstdlib>
#include <string>

#include <QApplication>
#include <gtest/gtest.h>

#include "TestUtil.h"
#include "plugin/HeadlessServices.h"

int main(int argc, char **argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  const std::string folder = TestUtil::makeTempFolder("vamo_plugin_test");
  if (folder.empty()) return 2;
  // Settings and the configuration folder stay inside the test's folder.
  setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
  unsetenv("VAMO_PATH");
  unsetenv("VAMO_GIMP_PATH");
  ::testing::InitGoogleTest(&argc, argv);
  QApplication app(argc, argv);
  HeadlessServices::applySettingsIdentity();
  const int result = RUN_ALL_TESTS();
  TestUtil::removeTree(folder);
  return result;
}
