// The window tests' entry: settings and the configuration folder in a
// private folder, which is also the home (the user's command file, when a
// test writes one, is inside it too), an off-screen widget application with
// the preferences read as the interactive run reads them, then every test.
#include "tests/common/qt_test_main.h"

int main(int argc, char **argv) {
  QtTestMain::Options options;
  options.privateFolderVariables = { "XDG_CONFIG_HOME", "HOME" };
  options.removedVariables = { "VAMO_PATH", "VAMO_GIMP_PATH" };
  options.readSettings = true;
  return QtTestMain::run(argc, argv, options);
}
