// The library content tests' entry: settings in a private folder, the C
// locale, an off-screen widget application for the parameter panels, and
// the sweep's tests, one per filter of the library.
#include "FilterSweep.h"
#include "tests/common/qt_test_main.h"

int main(int argc, char **argv) {
  QtTestMain::Options options;
  options.cLocale = true;
  options.readSettings = true;
  options.prepare = [](QCoreApplication &) { filter_sweep_test::registerFilterSweep(); };
  return QtTestMain::run(argc, argv, options);
}
