// The parameter tests' entry: settings in a private folder, the C locale
// as the default locale, an off-screen widget application, the settings
// read as the filter window reads them, then every test.
#include "tests/common/qt_test_main.h"

int main(int argc, char **argv) {
  QtTestMain::Options options;
  options.cLocale = true;
  options.readSettings = true;
  return QtTestMain::run(argc, argv, options);
}
