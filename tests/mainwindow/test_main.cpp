// The window tests' entry: settings and the configuration folder in a
// private folder, the C locale, an off-screen widget application whose
// first palette and style the tests restore between windows, then every
// test.
#include "MainWindowTestUtil.h"
#include "tests/common/qt_test_main.h"

int main(int argc, char **argv) {
  QtTestMain::Options options;
  options.removedVariables = { "VAMO_PATH", "VAMO_GIMP_PATH" };
  options.cLocale = true;
  options.prepare = [](QCoreApplication &) { WindowTest::rememberApplicationLook(); };
  return QtTestMain::run(argc, argv, options);
}
