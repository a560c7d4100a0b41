// Shared steps of the parameter tests.
#include "ParamsTestUtil.h"

#include <QAbstractEventDispatcher>
#include <QDesktopServices>
#include <QApplication>
#include <QSettings>
#include <QTimer>

#include "plugin/settings/DialogSettings.h"
#include "plugin/support/PluginLog.h"
#include "tests/common/output_capture.h"

namespace ParamsTest {

ParameterRow::ParameterRow(const char *definition, bool place) : widget(new QWidget) {
  new QGridLayout(widget.get());
  vamo_test::output_capture capture;
  made = AbstractParameter::makeFromDefinition(definition, lengthRead, factoryError, widget.get());
  // The text is taken before addToGrid runs, so log() holds what the factory wrote and nothing
  // from placing the row.
  factoryLog = capture.text();
  if (made && place) made->addToGrid(widget.get(), 0);
}

std::string logLine(const char *hint, const QString &message) {
  return QString("[%1]./%2/ %3\n").arg(PluginLog::tag(), QLatin1String(hint), message).toStdString();
}

DefaultLocale::DefaultLocale(const QLocale &locale) : previous(QLocale()) {
  // QLocale() has already copied the old default into `previous`. The settings are read again
  // after the change, so that values derived from the locale follow it.
  QLocale::setDefault(locale);
  DialogSettings::readSettings(false);
}

DefaultLocale::~DefaultLocale() {
  QLocale::setDefault(previous);
  DialogSettings::readSettings(false);
}

DarkTheme::DarkTheme(bool on) {
  QSettings().setValue(QStringLiteral("Config/DarkTheme"), on);
  DialogSettings::readSettings(false);
}

DarkTheme::~DarkTheme() {
  // The key is removed, not set back to an earlier value, so the end of an inner scope also ends
  // the preference of an outer one.
  QSettings().remove(QStringLiteral("Config/DarkTheme"));
  DialogSettings::readSettings(false);
}

UrlCatcher::UrlCatcher(const QStringList &schemes) : handled(schemes) {
  // Qt invokes the handler by its slot name, so `open` has to stay a slot under exactly that name.
  for (const QString &scheme : schemes) QDesktopServices::setUrlHandler(scheme, this, "open");
}

UrlCatcher::~UrlCatcher() {
  for (const QString &scheme : handled) QDesktopServices::unsetUrlHandler(scheme);
}

void UrlCatcher::open(const QUrl &url) { opened << url.toString(); }

void whenModalOpens(std::function<void(QWidget *)> action) {
  // A dialog's exec() blocks its caller but runs an event loop, and that loop fires this timer
  // while the dialog is open.
  QTimer *poll = new QTimer;
  poll->setInterval(5);
  QObject::connect(poll, &QTimer::timeout, [poll, action]() {
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal) return;
    // The timer stops before the action, because an action that runs an event loop of its own
    // would otherwise be started again.
    poll->stop();
    poll->deleteLater();
    action(modal);
  });
  poll->start();
}

bool hasPendingTimer(QObject *object) {
  return !QAbstractEventDispatcher::instance()->registeredTimers(object).isEmpty();
}

} // namespace ParamsTest
