// The update tests' entry: a private home that is also the interpreter's
// folder (so the user's command file and the configuration folder are the
// test's own), a core application, then every test.
#include "tests/common/qt_test_main.h"

int main(int argc, char **argv) {
  QtTestMain::Options options;
  options.application = QtTestMain::Application::Core;
  options.privateFolderVariables = { "HOME", "VAMO_PATH" };
  options.removedVariables = { "VAMO_GIMP_PATH" };
  options.settingsIdentity = false;
  return QtTestMain::run(argc, argv, options);
}
