// The shared entry of the Qt test programs.
#include "qt_test_main.h"

#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "plugin/settings/DialogSettings.h"
#include "plugin/runs/HeadlessServices.h"

namespace QtTestMain {

namespace {

// Takes argc by reference because a by-value copy would end with this call while the returned
// application still refers to it.
std::unique_ptr<QCoreApplication> makeApplication(Application kind, int &argc, char **argv) {
  switch (kind) {
  case Application::Core:
    return std::make_unique<QCoreApplication>(argc, argv);
  case Application::Gui:
    return std::make_unique<QGuiApplication>(argc, argv);
  case Application::Widgets:
    // Leaves the switch for the final return, so every path yields an application.
    break;
  }
  return std::make_unique<QApplication>(argc, argv);
}

} // namespace

int run(int argc, char **argv, const Options &options) {
  // Must precede makeApplication, since Qt picks its platform plugin while the application is
  // constructed.
  if (options.application != Application::Core) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  // Declared before the application, so it is destroyed after it and the folder outlasts anything
  // the application writes while closing.
  QTemporaryDir folder;
  if (!folder.isValid()) return 2;
  const QByteArray path = folder.path().toUtf8();
  // Every listed variable gets the same folder, replacing any inherited value.
  for (const char *name : options.privateFolderVariables) setenv(name, path.constData(), 1);
  for (const char *name : options.removedVariables) unsetenv(name);
  ::testing::InitGoogleTest(&argc, argv);
  // The application keeps a reference to argc: it lives in this frame.
  const std::unique_ptr<QCoreApplication> app = makeApplication(options.application, argc, argv);
  if (options.settingsIdentity) HeadlessServices::applySettingsIdentity();
  if (options.cLocale) QLocale::setDefault(QLocale::c());
  if (options.readSettings) DialogSettings::readSettings(false);
  if (options.prepare) options.prepare(*app);
  return RUN_ALL_TESTS();
}

} // namespace QtTestMain
