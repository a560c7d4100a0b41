// The tree tests' entry: settings and configuration folder in a private
// folder, an off-screen widget application with the settings read as the
// filter window reads them, a small translation of filter texts, then
// every test.
#include <QCoreApplication>

#include "TreeTestUtil.h"
#include "tests/common/qt_test_main.h"

int main(int argc, char **argv) {
  TreeTest::FilterTextTranslation translation;
  QtTestMain::Options options;
  options.removedVariables = { "VAMO_PATH", "VAMO_GIMP_PATH" };
  options.readSettings = true;
  options.prepare = [&translation](QCoreApplication &app) { app.installTranslator(&translation); };
  return QtTestMain::run(argc, argv, options);
}
