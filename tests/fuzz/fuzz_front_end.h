// Shared set-up of the front-end fuzz drivers: the plug-in log reaches the
// interpreter only for the message stream and the configuration folder, so
// the harness gives it a quiet stream and a folder of the driver's choice
// (none unless it sets one) instead of linking the interpreter; and an
// off-screen GUI application for the text documents.
// Included by exactly one source file of each driver.
#ifndef VAMO_FUZZ_FRONT_END_H
#define VAMO_FUZZ_FRONT_END_H

#include <cstdio>
#include <cstdlib>
#include <string>

#include <QGuiApplication>

namespace fuzz_front_end {
// The configuration folder the plug-in code sees, with its final '/'.
inline std::string &configFolder() {
  static std::string folder;
  return folder;
}
} // namespace fuzz_front_end

namespace EngineBridge {
std::FILE *messageStream(std::FILE *) {
  static std::FILE *quiet = std::fopen("/dev/null", "w");
  return quiet;
}
std::string configFolderPath() { return fuzz_front_end::configFolder(); }
} // namespace EngineBridge

namespace fuzz_front_end {

// Creates the process's off-screen GUI application, kept until exit.
inline void startGuiApplication(const char *programName) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static std::string name = programName;
  static char *argv[] = {&name[0], nullptr};
  static QGuiApplication *application = new QGuiApplication(argc, argv);
  (void)application;
}

} // namespace fuzz_front_end

#endif
