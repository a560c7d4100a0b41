// The shared entry of the Qt test programs: the configuration (and, when
// asked, the home or the interpreter's folder) in a private folder that is
// removed at the end, an off-screen application of the kind the program
// needs, the settings identity, then the program's own set-up and every
// test.
//
// A program's test_main.cpp fills the options and returns their run:
//
//   int main(int argc, char **argv) {
//     QtTestMain::Options options;
//     options.cLocale = true;
//     options.readSettings = true;
//     return QtTestMain::run(argc, argv, options);
//   }
//
// and links the target vamo_qt_test_main.
#ifndef VAMO_TESTS_COMMON_QT_TEST_MAIN_H
#define VAMO_TESTS_COMMON_QT_TEST_MAIN_H

#include <functional>
#include <vector>

class QCoreApplication;

namespace QtTestMain {

// The application the tests need: the event loop alone, images and fonts,
// or widgets. The last two run on the off-screen platform unless
// QT_QPA_PLATFORM names another.
enum class Application { Core, Gui, Widgets };

struct Options {
  Application application = Application::Widgets;
  // The variables that point into the private folder.
  std::vector<const char *> privateFolderVariables = { "XDG_CONFIG_HOME" };
  // The variables removed, so that the user's own folders stay out of the
  // run (for example "VAMO_PATH", "VAMO_GIMP_PATH").
  std::vector<const char *> removedVariables;
  // The plug-in's organisation and application names for the settings.
  bool settingsIdentity = true;
  // The C locale as the default locale.
  bool cLocale = false;
  // The preferences read as the filter window reads them.
  bool readSettings = false;
  // The program's own set-up, once the application exists and before the
  // tests run.
  std::function<void(QCoreApplication &)> prepare;
};

// Runs every test with that set-up; 2 when the private folder cannot be
// made, else the tests' result.
int run(int argc, char **argv, const Options &options);

} // namespace QtTestMain

#endif
