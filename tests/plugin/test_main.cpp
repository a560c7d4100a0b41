// The tests' entry: a private configuration folder, a Qt application
// (off-screen) for the event loops and windows of the processors, then
// every test.
#include "tests/common/qt_test_main.h"

int main(int argc, char **argv) {
  QtTestMain::Options options;
  options.removedVariables = { "VAMO_PATH", "VAMO_GIMP_PATH" };
  return QtTestMain::run(argc, argv, options);
}
