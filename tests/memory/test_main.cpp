// The memory tests' entry: the configuration folder inside a private
// folder, a core application, then every test.
#include <cstdlib>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char **argv) {
  QTemporaryDir folder;
  if (!folder.isValid()) return 2;
  setenv("XDG_CONFIG_HOME", folder.path().toUtf8().constData(), 1);
  unsetenv("VAMO_PATH");
  unsetenv("VAMO_GIMP_PATH");
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
