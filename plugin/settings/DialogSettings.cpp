// The preferences.
#include "plugin/settings/DialogSettings.h"


#include <QDir>
#include <QLocale>
#include <QSettings>

#include "plugin/settings/IconProvider.h"

// The file and folder defaults are the home folder until read.
DialogSettings::Values DialogSettings::values = [] {
  // The other members keep their in-class initialisers, which equal the fallbacks in readSettings;
  // a new default has to be entered in both places.
  Values v;
  v.folderDefaultValue = QDir::homePath();
  v.fileDefaultPath = QDir::homePath();
  return v;
}();

namespace {

QIcon addIcon;
QIcon removeIcon;
QString groupSeparatorText;
QString decimalPointText = QStringLiteral(".");
QString negativeSignText = QStringLiteral("-");
QColor hiddenTextColor;

// Removed from the store by each writeSettings; nothing here reads them.
const char *const obsoleteKeys[] = {"Config/UseFaveInputMode", "Config/UseFaveOutputMode",
                                    "Config/UseFaveOutputMessages", "Config/UseFavePreviewMode"};

} // namespace

// The widgets' images compiled into the plug-in, registered once. Outside
// any namespace: the registration function is a global one.
static void registerImages() {
  // Lets readSettings be called again without repeating the registration.
  static bool registered = false;
  if (registered) return;
  registered = true;
  Q_INIT_RESOURCE(widget_images);
}

void DialogSettings::readSettings(bool headless) {
  registerImages();
  // A default-constructed QSettings uses the organisation and application names set on
  // QCoreApplication, so those must be in place before this call; runInteractive calls
  // HeadlessServices::applySettingsIdentity first.
  QSettings settings;
  // Only the exact text "Left", or a missing key, gives the left side; other stored text, "left"
  // included, gives the right.
  values.previewPositionValue =
      settings.value(QStringLiteral("Config/PreviewPosition"), QStringLiteral("Left")).toString() ==
              QLatin1String("Left")
          ? Values::previewLeft
          : Values::previewRight;
  values.darkThemeOn = settings.value(QStringLiteral("Config/DarkTheme"), true).toBool();
  values.languageCodeText = settings.value(QStringLiteral("Config/LanguageCode"), QString()).toString();
  values.nativeColorDialogsOn = settings.value(QStringLiteral("Config/NativeColorDialogs"), false).toBool();
  // The fallback of 168 hours, seven days, serves a missing key only: toInt turns stored text that
  // is not a number into 0.
  values.updatePeriodicityHours = settings.value(QStringLiteral("Config/UpdatesPeriodicityValue"), 168).toInt();
  values.folderDefaultValue = settings.value(QStringLiteral("FolderParameterDefaultValue"), QDir::homePath()).toString();
  values.fileDefaultPath = settings.value(QStringLiteral("FileParameterDefaultPath"), QDir::homePath()).toString();
  values.logosVisible = settings.value(QStringLiteral("LogosAreVisible"), true).toBool();
  values.previewTimeoutSeconds = settings.value(QStringLiteral("PreviewTimeout"), 16).toInt();
  values.previewZoomAlwaysEnabled = settings.value(QStringLiteral("AlwaysEnablePreviewZoom"), false).toBool();
  values.outputMessageModeValue = settings.value(QStringLiteral("OutputMessageMode"), 0).toInt();
  values.notifyStartupUpdateFailure = settings.value(QStringLiteral("Config/NotifyIfStartupUpdateFails"), true).toBool();
  // themeIcon asks darkTheme(), so the theme must have been read above before the icons are made.
  // Icons are built from pixmaps, which need a GUI application, hence the test.
  if (!headless) {
    addIcon = IconProvider::themeIcon(QStringLiteral("list-add"));
    removeIcon = IconProvider::themeIcon(QStringLiteral("list-remove"));
  }
  // Taken from the default locale, not from the store. With a German locale, which writes 1.234,5,
  // the group separator becomes "." and the decimal point ",".
  const QLocale locale;
  groupSeparatorText = QString(locale.groupSeparator());
  decimalPointText = QString(locale.decimalPoint());
  negativeSignText = QString(locale.negativeSign());
}

// Leaves out "Config/DarkTheme" and "Config/LanguageCode", although readSettings reads both: a
// caller that changes either must store it itself. The caller owns the QSettings object, and the
// values reach permanent storage when it syncs or is destroyed.
void DialogSettings::writeSettings(QSettings &settings) {
  // Stored as text, the form readSettings compares against; a value other than previewRight is
  // written as "Left".
  settings.setValue(QStringLiteral("Config/PreviewPosition"),
                    values.previewPositionValue == Values::previewRight ? QStringLiteral("Right") : QStringLiteral("Left"));
  settings.setValue(QStringLiteral("Config/NativeColorDialogs"), values.nativeColorDialogsOn);
  settings.setValue(QStringLiteral("Config/UpdatesPeriodicityValue"), values.updatePeriodicityHours);
  settings.setValue(QStringLiteral("FolderParameterDefaultValue"), values.folderDefaultValue);
  settings.setValue(QStringLiteral("FileParameterDefaultPath"), values.fileDefaultPath);
  settings.setValue(QStringLiteral("LogosAreVisible"), values.logosVisible);
  settings.setValue(QStringLiteral("PreviewTimeout"), values.previewTimeoutSeconds);
  settings.setValue(QStringLiteral("OutputMessageMode"), values.outputMessageModeValue);
  settings.setValue(QStringLiteral("AlwaysEnablePreviewZoom"), values.previewZoomAlwaysEnabled);
  // Removing a key that is not there does nothing, so this can run on every write.
  for (const char *key : obsoleteKeys) settings.remove(QLatin1String(key));
  settings.setValue(QStringLiteral("Config/NotifyIfStartupUpdateFails"), values.notifyStartupUpdateFailure);
}

int DialogSettings::previewPosition() { return values.previewPositionValue; }

bool DialogSettings::darkTheme() { return values.darkThemeOn; }

const QString &DialogSettings::languageCode() { return values.languageCodeText; }

bool DialogSettings::nativeColorDialogs() { return values.nativeColorDialogsOn; }

int DialogSettings::updatePeriodicity() { return values.updatePeriodicityHours; }

// The reference is to the live value, which the setter below changes in place; a caller that needs
// the former path must copy it first.
const QString &DialogSettings::folderParameterDefaultValue() { return values.folderDefaultValue; }

// Changes the value in memory only; writeSettings carries it to the store.
void DialogSettings::setFolderParameterDefaultValue(const QString &path) { values.folderDefaultValue = path; }

const QString &DialogSettings::fileParameterDefaultPath() { return values.fileDefaultPath; }

void DialogSettings::setFileParameterDefaultPath(const QString &path) { values.fileDefaultPath = path; }

bool DialogSettings::logosAreVisible() { return values.logosVisible; }

int DialogSettings::previewTimeout() { return values.previewTimeoutSeconds; }

bool DialogSettings::alwaysEnablePreviewZoom() { return values.previewZoomAlwaysEnabled; }

int DialogSettings::outputMessageMode() { return values.outputMessageModeValue; }

bool DialogSettings::notifyIfStartupUpdateFails() { return values.notifyStartupUpdateFailure; }

const QIcon &DialogSettings::listAddIcon() { return addIcon; }

const QIcon &DialogSettings::listRemoveIcon() { return removeIcon; }

const QString &DialogSettings::groupSeparator() { return groupSeparatorText; }

const QString &DialogSettings::decimalPoint() { return decimalPointText; }

const QString &DialogSettings::negativeSign() { return negativeSignText; }

const QColor &DialogSettings::hiddenFilterTextColor() { return hiddenTextColor; }

// Kept for this process only: neither readSettings nor writeSettings touches this colour.
void DialogSettings::setHiddenFilterTextColor(const QColor &color) { hiddenTextColor = color; }


