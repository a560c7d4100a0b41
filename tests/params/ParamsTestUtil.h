// Shared steps of the parameter tests: one parameter placed in a grid of
// its own, the captured log, the dark-theme and locale preferences, and
// the pending timers of an object.
#ifndef VAMO_TESTS_PARAMS_PARAMSTESTUTIL_H
#define VAMO_TESTS_PARAMS_PARAMSTESTUTIL_H

#include <functional>
#include <memory>
#include <string>

#include <QGridLayout>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include "plugin/parameters/AbstractParameter.h"

namespace ParamsTest {

// A parameter made from a definition by the factory and given row 0 of a
// grid in a widget of its own (unless `place` is false).
class ParameterRow {
public:
  explicit ParameterRow(const char *definition, bool place = true);
  AbstractParameter *parameter() const { return made; }
  QWidget *holder() const { return widget.get(); }
  template <class T> T *find() const { return widget->findChild<T *>(); }
  // The factory's error text and the log written while the parameter was made.
  const QString &error() const { return factoryError; }
  const std::string &log() const { return factoryLog; }
  int length() const { return lengthRead; }

private:
  std::unique_ptr<QWidget> widget;
  AbstractParameter *made = nullptr;
  QString factoryError;
  std::string factoryLog;
  int lengthRead = -1;
};

// The log line of a message with a hint, as the plug-in log writes it.
std::string logLine(const char *hint, const QString &message);

// The default locale and the settings read from it, for one scope.
class DefaultLocale {
public:
  explicit DefaultLocale(const QLocale &locale);
  ~DefaultLocale();

private:
  QLocale previous;
};

// The dark-theme preference stored and read, for one scope.
class DarkTheme {
public:
  explicit DarkTheme(bool on);
  ~DarkTheme();
};

// Catches the URLs of the given schemes that the desktop would open, for
// one scope.
class UrlCatcher : public QObject {
  Q_OBJECT
public:
  explicit UrlCatcher(const QStringList &schemes);
  ~UrlCatcher() override;
  QStringList opened;

public slots:
  void open(const QUrl &url);

private:
  QStringList handled;
};

// Runs `action` on the first modal widget that opens from now on (a
// dialog started by the code under test), from the event loop of that
// dialog; the action is expected to close it.
void whenModalOpens(std::function<void(QWidget *)> action);

// Whether `object` has a timer running.
bool hasPendingTimer(QObject *object);

} // namespace ParamsTest

#endif
