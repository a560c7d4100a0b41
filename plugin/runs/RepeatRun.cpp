// The repeat run.
#include "plugin/RepeatRun.h"

#include <QApplication>
#include <QIcon>

#include "plugin/DarkPalette.h"
#include "plugin/HeadlessProcessor.h"
#include "plugin/HeadlessServices.h"
#include "plugin/HostState.h"
#include "plugin/LanguageTable.h"
#include "plugin/Platform.h"
#include "plugin/PluginLog.h"
#include "plugin/ProgressInfoWindow.h"
#include "plugin/VamoQt.h"

namespace {

void applyDarkPalette() {
  DarkPalette::apply({QColor(100, 100, 100).lighter(150), QColor(53, 53, 53), {QPalette::Button, QPalette::Window},
                      QColor(110, 110, 110)});
}

} // namespace

void runWithLastValues() {
  // QApplication keeps references to argc and argv for its whole life, so they are static rather
  // than locals.
  static int argc = 1;
  static char argument[] = "vamo_qt";
  static char *argv[] = {argument, nullptr};
  Platform::ensureGuiPlatform();
  QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
  auto *app = new QApplication(argc, argv);
  QApplication::setWindowIcon(QIcon(QStringLiteral(":resources/vamo_hat.png")));
  HeadlessServices::applySettingsIdentity();
  PluginLog::setFileMode(VamoQt::messageModeUsesLogFile(HeadlessServices::outputMessageMode()));
  LanguageTable::loadTranslations();

  auto *processor = new HeadlessProcessor(nullptr);
  auto *window = new ProgressInfoWindow(processor);
  if (HeadlessServices::darkThemeEnabled()) applyDarkPalette();

  // Without a stored command there is nothing to run, so the event loop is never entered and the
  // host is told that the run failed.
  if (processor->command().isEmpty()) {
    hostRunSucceeded = false;
  } else {
    processor->startProcessing();
    // exec() blocks until the event loop is told to quit, so the outcome is read only after it
    // returns.
    QApplication::exec();
    hostRunSucceeded = processor->processingCompletedProperly();
  }
  // The window was built on the processor, so it goes first; the application object goes last,
  // since no widget may outlive it.
  delete window;
  delete processor;
  delete app;
}
