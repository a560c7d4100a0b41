// The process-wide preferences.
#include "plugin/DialogSettings.h"

#include <QDir>
#include <QLocale>
#include <QSettings>

#include "plugin/IconProvider.h"

namespace {

bool darkThemeOn = true;
bool nativeColorDialogsOn = false;
QString fileDefaultPath = QDir::homePath();
QString folderDefaultValue = QDir::homePath();
QIcon addIcon;
QIcon removeIcon;
QString groupSeparatorText;
QString decimalPointText = QStringLiteral(".");
QString negativeSignText = QStringLiteral("-");
QColor hiddenTextColor;
int outputMessageModeValue = 0;

} // namespace

// The widgets' images compiled into the plug-in, registered once. Outside
// any namespace: the registration function is a global one.
static void registerImages() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  Q_INIT_RESOURCE(widget_images);
}

void DialogSettings::readSettings(bool headless) {
  registerImages();
  QSettings settings;
  darkThemeOn = settings.value(QStringLiteral("Config/DarkTheme"), true).toBool();
  nativeColorDialogsOn = settings.value(QStringLiteral("Config/NativeColorDialogs"), false).toBool();
  folderDefaultValue = settings.value(QStringLiteral("FolderParameterDefaultValue"), QDir::homePath()).toString();
  fileDefaultPath = settings.value(QStringLiteral("FileParameterDefaultPath"), QDir::homePath()).toString();
  outputMessageModeValue = settings.value(QStringLiteral("OutputMessageMode"), 0).toInt();
  if (!headless) {
    addIcon = IconProvider::themeIcon(QStringLiteral("list-add"));
    removeIcon = IconProvider::themeIcon(QStringLiteral("list-remove"));
  }
  const QLocale locale;
  groupSeparatorText = QString(locale.groupSeparator());
  decimalPointText = QString(locale.decimalPoint());
  negativeSignText = QString(locale.negativeSign());
}

void DialogSettings::writeSettings(QSettings &settings) {
  settings.setValue(QStringLiteral("Config/NativeColorDialogs"), nativeColorDialogsOn);
  settings.setValue(QStringLiteral("FolderParameterDefaultValue"), folderDefaultValue);
  settings.setValue(QStringLiteral("FileParameterDefaultPath"), fileDefaultPath);
  settings.setValue(QStringLiteral("OutputMessageMode"), outputMessageModeValue);
}

bool DialogSettings::darkTheme() { return darkThemeOn; }

bool DialogSettings::nativeColorDialogs() { return nativeColorDialogsOn; }

const QString &DialogSettings::fileParameterDefaultPath() { return fileDefaultPath; }

void DialogSettings::setFileParameterDefaultPath(const QString &path) { fileDefaultPath = path; }

const QString &DialogSettings::folderParameterDefaultValue() { return folderDefaultValue; }

void DialogSettings::setFolderParameterDefaultValue(const QString &path) { folderDefaultValue = path; }

const QIcon &DialogSettings::listAddIcon() { return addIcon; }

const QIcon &DialogSettings::listRemoveIcon() { return removeIcon; }

const QString &DialogSettings::groupSeparator() { return groupSeparatorText; }

const QString &DialogSettings::decimalPoint() { return decimalPointText; }

const QString &DialogSettings::negativeSign() { return negativeSignText; }

const QColor &DialogSettings::hiddenFilterTextColor() { return hiddenTextColor; }

void DialogSettings::setHiddenFilterTextColor(const QColor &color) { hiddenTextColor = color; }

int DialogSettings::outputMessageMode() { return outputMessageModeValue; }
