// The update tests' entry: a private home that is also the interpreter's
// folder (so the user's command file and the configuration folder are the
// test's own), a core application, then every test.
#include <cstdlib>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char **argv) {
  QTemporaryDir home;
  if (!home.isValid()) return 2;
  setenv("HOME", home.path().toUtf8().constData(), 1);
  setenv("VAMO_PATH", home.path().toUtf8().constData(), 1);
  unsetenv("VAMO_GIMP_PATH");
  ::testing::InitGoogleTest(&argc, argv);
  QCoreApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
