// The repeat run.
#include "plugin/start/RepeatRun.h"

#include <QApplication>
#include <QIcon>

#include "plugin/settings/DarkPalette.h"
#include "plugin/runs/HeadlessProcessor.h"
#include "plugin/runs/HeadlessServices.h"
#include "plugin/host/HostState.h"
#include "plugin/settings/LanguageTable.h"
#include "plugin/support/Platform.h"
#include "plugin/support/PluginLog.h"
#include "plugin/window/ProgressInfoWindow.h"
#include "plugin/support/VamoQt.h"

namespace {

void applyDarkPalette() {
  DarkPalette::apply({QColor(100, 100, 100).lighter(150), QColor(53, 53, 53), {QPalette::Button, QPalette::Window},
                      QColor(110, 110, 110)});
}

} // namespace

void runWithLastValues() {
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

  if (processor->command().isEmpty()) {
    hostRunSucceeded = false;
  } else {
    processor->startProcessing();
    QApplication::exec();
    hostRunSucceeded = processor->processingCompletedProperly();
  }
  delete window;
  delete processor;
  delete app;
}
