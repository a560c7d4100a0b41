// The processor tests' entry: settings and the configuration folder in a
// private folder, an off-screen widget application for the event loop and
// the cursor, then every test.
#include "tests/common/qt_test_main.h"

int main(int argc, char **argv) {
  QtTestMain::Options options;
  options.removedVariables = { "VAMO_PATH", "VAMO_GIMP_PATH" };
  return QtTestMain::run(argc, argv, options);
}
