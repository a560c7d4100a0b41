// The repeat run.
#include "plugin/RepeatRun.h"

#include <QApplication>
#include <QIcon>
#include <QPalette>
#include <QStyleFactory>

#include "plugin/HeadlessProcessor.h"
#include "plugin/HeadlessServices.h"
#include "plugin/HostState.h"
#include "plugin/LanguageTable.h"
#include "plugin/Platform.h"
#include "plugin/PluginLog.h"
#include "plugin/ProgressInfoWindow.h"
#include "plugin/VamoQt.h"

namespace {

// Runs a filter again without the filter window, showing only a progress window. runWithLastValues
// sets up the application, settings identity, log and translations, then creates the processor and
// its window, runs the event loop and leaves the outcome in hostRunSucceeded. The order matters,
// since later steps read what earlier ones set.
void applyDarkPalette() {
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  QPalette palette = QApplication::palette();
  palette.setColor(QPalette::Window, QColor(53, 53, 53));
  palette.setColor(QPalette::Button, QColor(73, 73, 73));
  palette.setColor(QPalette::Highlight, QColor(110, 110, 110));
  palette.setColor(QPalette::Text, QColor(255, 255, 255));
  palette.setColor(QPalette::ButtonText, QColor(255, 255, 255));
  palette.setColor(QPalette::WindowText, QColor(255, 255, 255));
  // Half as bright again: 100 becomes 150.
  const QColor link = QColor(100, 100, 100).lighter(150);
  palette.setColor(QPalette::Link, link);
  palette.setColor(QPalette::LinkVisited, link);
  // Setting a role without a group covers all groups, so the disabled colours have to follow the
  // general ones or they would be overwritten.
  palette.setColor(QPalette::Disabled, QPalette::Button, QColor(53, 53, 53));
  palette.setColor(QPalette::Disabled, QPalette::Window, QColor(53, 53, 53));
  palette.setColor(QPalette::Disabled, QPalette::Text, QColor(110, 110, 110));
  palette.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(110, 110, 110));
  palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(110, 110, 110));
  QApplication::setPalette(palette);
}

} // namespace

void runWithLastValues() {
  // Static because QApplication keeps referring to argc and argv for as long as it lives.
  static int argc = 1;
  static char argument[] = "vamo_qt";
  static char *argv[] = {argument, nullptr};
  Platform::ensureGuiPlatform();
  QApplication::setAttribute(Qt::AA_DontUseNativeMenuBar);
  auto *app = new QApplication(argc, argv);
  QApplication::setWindowIcon(QIcon(QStringLiteral(":resources/vamo_hat.png")));
  // Has to precede the reads of the message mode and the dark theme: a default QSettings finds its
  // store through these names.
  HeadlessServices::applySettingsIdentity();
  PluginLog::setFileMode(VamoQt::messageModeUsesLogFile(HeadlessServices::outputMessageMode()));
  LanguageTable::loadTranslations();

  auto *processor = new HeadlessProcessor(nullptr);
  auto *window = new ProgressInfoWindow(processor);
  if (HeadlessServices::darkThemeEnabled()) applyDarkPalette();

  // Without a command there is nothing to repeat; the event loop is not entered and the run counts
  // as failed.
  if (processor->command().isEmpty()) {
    hostRunSucceeded = false;
  } else {
    processor->startProcessing();
    QApplication::exec();
    hostRunSucceeded = processor->processingCompletedProperly();
  }
  // Reverse order of creation: the window holds a pointer to the processor, and widgets must be
  // gone before the application object.
  delete window;
  delete processor;
  delete app;
}
