// The memory tests' entry: the configuration folder inside a private
// folder, a core application, then every test.
#include "tests/common/qt_test_main.h"

int main(int argc, char **argv) {
  QtTestMain::Options options;
  options.application = QtTestMain::Application::Core;
  options.removedVariables = { "VAMO_PATH", "VAMO_GIMP_PATH" };
  options.settingsIdentity = false;
  return QtTestMain::run(argc, argv, options);
}
