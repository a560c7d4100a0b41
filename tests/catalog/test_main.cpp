// The catalogue tests' entry: settings in a private folder, a fixed system
// language (German first, then English), an off-screen GUI application for
// the text document and the pixmaps, then every test.
#include <cstdlib>

#include "tests/common/qt_test_main.h"

int main(int argc, char **argv) {
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  setenv("LANGUAGE", "de:en", 1);
  QtTestMain::Options options;
  options.application = QtTestMain::Application::Gui;
  return QtTestMain::run(argc, argv, options);
}
