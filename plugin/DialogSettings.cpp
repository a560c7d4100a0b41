// The process-wide preferences.
#include "plugin/DialogSettings.h"

#include <QLocale>
#include <QSettings>

namespace {

bool darkThemeOn = true;
QString groupSeparatorText;
QString decimalPointText = QStringLiteral(".");
QString negativeSignText = QStringLiteral("-");

} // namespace

void DialogSettings::readSettings(bool /*headless*/) {
  QSettings settings;
  darkThemeOn = settings.value(QStringLiteral("Config/DarkTheme"), true).toBool();
  const QLocale locale;
  groupSeparatorText = QString(locale.groupSeparator());
  decimalPointText = QString(locale.decimalPoint());
  negativeSignText = QString(locale.negativeSign());
}

bool DialogSettings::darkTheme() { return darkThemeOn; }

const QString &DialogSettings::groupSeparator() { return groupSeparatorText; }

const QString &DialogSettings::decimalPoint() { return decimalPointText; }

const QString &DialogSettings::negativeSign() { return negativeSignText; }
