// The preferences and the settings dialog.
#include "plugin/DialogSettings.h"

#include <QDir>
#include <QLocale>
#include <QSettings>

#include "plugin/IconProvider.h"

namespace {

// Preview sides, as the filter window numbers them.
constexpr int previewLeft = 0;
constexpr int previewRight = 1;

// Start values, equal to the fallbacks in readSettings, so a getter called earlier answers as it
// would with an empty store. The icons and locale texts further down are the exception:
// readSettings takes them from the theme and the default locale.
int previewPositionValue = previewLeft;
bool darkThemeOn = true;
QString languageCodeText;
bool nativeColorDialogsOn = false;
int updatePeriodicityHours = 168;
QString folderDefaultValue = QDir::homePath();
QString fileDefaultPath = QDir::homePath();
bool logosVisible = true;
int previewTimeoutSeconds = 16;
bool previewZoomAlwaysEnabled = false;
int outputMessageModeValue = 0;
bool notifyStartupUpdateFailure = true;
QIcon addIcon;
QIcon removeIcon;
QString groupSeparatorText;
QString decimalPointText = QStringLiteral(".");
QString negativeSignText = QStringLiteral("-");
QColor hiddenTextColor;

// Keys that readSettings does not look at; writeSettings deletes them, so a store that still holds
// them loses them at the next save.
const char *const obsoleteKeys[] = {"Config/UseFaveInputMode", "Config/UseFaveOutputMode",
                                    "Config/UseFaveOutputMessages", "Config/UseFavePreviewMode"};

} // namespace

// The widgets' images compiled into the plug-in, registered once. Outside
// any namespace: the registration function is a global one.
static void registerImages() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  // Resources linked in from a static library need this explicit call, because the linker may
  // otherwise drop their initialiser.
  Q_INIT_RESOURCE(widget_images);
}

void DialogSettings::readSettings(bool headless) {
  registerImages();
  // Default-constructed, so the store is found through the organisation and application names set
  // on QCoreApplication; these must be in place before this call.
  QSettings settings;
  // Only the exact text "Left" selects the left side: a missing key falls back to it, while "left"
  // or an empty text gives the right side.
  previewPositionValue =
      settings.value(QStringLiteral("Config/PreviewPosition"), QStringLiteral("Left")).toString() ==
              QLatin1String("Left")
          ? previewLeft
          : previewRight;
  darkThemeOn = settings.value(QStringLiteral("Config/DarkTheme"), true).toBool();
  languageCodeText = settings.value(QStringLiteral("Config/LanguageCode"), QString()).toString();
  nativeColorDialogsOn = settings.value(QStringLiteral("Config/NativeColorDialogs"), false).toBool();
  // The fallback covers a missing key only. A stored text that is not a number, such as "abc",
  // makes toInt return 0, not 168, and no range is enforced here.
  updatePeriodicityHours = settings.value(QStringLiteral("Config/UpdatesPeriodicityValue"), 168).toInt();
  folderDefaultValue = settings.value(QStringLiteral("FolderParameterDefaultValue"), QDir::homePath()).toString();
  fileDefaultPath = settings.value(QStringLiteral("FileParameterDefaultPath"), QDir::homePath()).toString();
  logosVisible = settings.value(QStringLiteral("LogosAreVisible"), true).toBool();
  previewTimeoutSeconds = settings.value(QStringLiteral("PreviewTimeout"), 16).toInt();
  previewZoomAlwaysEnabled = settings.value(QStringLiteral("AlwaysEnablePreviewZoom"), false).toBool();
  outputMessageModeValue = settings.value(QStringLiteral("OutputMessageMode"), 0).toInt();
  notifyStartupUpdateFailure = settings.value(QStringLiteral("Config/NotifyIfStartupUpdateFails"), true).toBool();
  // Theme icons need a GUI application, so a headless run leaves both icons as they were.
  if (!headless) {
    addIcon = IconProvider::themeIcon(QStringLiteral("list-add"));
    removeIcon = IconProvider::themeIcon(QStringLiteral("list-remove"));
  }
  // A snapshot of the default locale: a later QLocale::setDefault shows up only after another
  // readSettings. With a German locale the decimal point becomes ",".
  const QLocale locale;
  groupSeparatorText = QString(locale.groupSeparator());
  decimalPointText = QString(locale.decimalPoint());
  negativeSignText = QString(locale.negativeSign());
}

// Saves the in-memory values whether or not they changed, so the first save also turns defaults
// into explicit entries. The dark theme and language code are read but not written, so their
// stored entries stay untouched.
void DialogSettings::writeSettings(QSettings &settings) {
  settings.setValue(QStringLiteral("Config/PreviewPosition"),
                    previewPositionValue == previewRight ? QStringLiteral("Right") : QStringLiteral("Left"));
  settings.setValue(QStringLiteral("Config/NativeColorDialogs"), nativeColorDialogsOn);
  settings.setValue(QStringLiteral("Config/UpdatesPeriodicityValue"), updatePeriodicityHours);
  settings.setValue(QStringLiteral("FolderParameterDefaultValue"), folderDefaultValue);
  settings.setValue(QStringLiteral("FileParameterDefaultPath"), fileDefaultPath);
  settings.setValue(QStringLiteral("LogosAreVisible"), logosVisible);
  settings.setValue(QStringLiteral("PreviewTimeout"), previewTimeoutSeconds);
  settings.setValue(QStringLiteral("OutputMessageMode"), outputMessageModeValue);
  settings.setValue(QStringLiteral("AlwaysEnablePreviewZoom"), previewZoomAlwaysEnabled);
  for (const char *key : obsoleteKeys) settings.remove(QLatin1String(key));
  settings.setValue(QStringLiteral("Config/NotifyIfStartupUpdateFails"), notifyStartupUpdateFailure);
}

int DialogSettings::previewPosition() { return previewPositionValue; }

bool DialogSettings::darkTheme() { return darkThemeOn; }

const QString &DialogSettings::languageCode() { return languageCodeText; }

bool DialogSettings::nativeColorDialogs() { return nativeColorDialogsOn; }

int DialogSettings::updatePeriodicity() { return updatePeriodicityHours; }

// The reference is to the shared value itself, so a later set call changes what a holder sees;
// copy it to keep the old path.
const QString &DialogSettings::folderParameterDefaultValue() { return folderDefaultValue; }

// Changes memory only; the path reaches the store at the next writeSettings, for instance when the
// dialog finishes.
void DialogSettings::setFolderParameterDefaultValue(const QString &path) { folderDefaultValue = path; }

const QString &DialogSettings::fileParameterDefaultPath() { return fileDefaultPath; }

void DialogSettings::setFileParameterDefaultPath(const QString &path) { fileDefaultPath = path; }

bool DialogSettings::logosAreVisible() { return logosVisible; }

int DialogSettings::previewTimeout() { return previewTimeoutSeconds; }

bool DialogSettings::alwaysEnablePreviewZoom() { return previewZoomAlwaysEnabled; }

int DialogSettings::outputMessageMode() { return outputMessageModeValue; }

bool DialogSettings::notifyIfStartupUpdateFails() { return notifyStartupUpdateFailure; }

const QIcon &DialogSettings::listAddIcon() { return addIcon; }

const QIcon &DialogSettings::listRemoveIcon() { return removeIcon; }

const QString &DialogSettings::groupSeparator() { return groupSeparatorText; }

const QString &DialogSettings::decimalPoint() { return decimalPointText; }

const QString &DialogSettings::negativeSign() { return negativeSignText; }

const QColor &DialogSettings::hiddenFilterTextColor() { return hiddenTextColor; }

void DialogSettings::setHiddenFilterTextColor(const QColor &color) { hiddenTextColor = color; }

// ---- The dialog ----

DialogSettings::DialogSettings(QWidget *parent) : QDialog(parent) {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("DialogSettings"));
  setWindowTitle(tr("Settings"));
}

// One signal covers both sides: switching the left button off selects right. The new side counts
// at once for previewPosition, before the dialog is closed.
void DialogSettings::onRadioLeftPreviewToggled(bool on) { previewPositionValue = on ? previewLeft : previewRight; }
void DialogSettings::onUpdateClicked() {}
void DialogSettings::onOk() { done(QDialog::Accepted); }
void DialogSettings::enableUpdateButton() {}
void DialogSettings::onDarkThemeToggled(bool) {}
void DialogSettings::onUpdatePeriodicityChanged(int) {}
void DialogSettings::onColorDialogsToggled(bool on) { nativeColorDialogsOn = on; }
// QDialog's accept and reject both end here, so cancelling saves too, and values already changed
// by the handlers are kept.
void DialogSettings::done(int r) {
  QSettings settings;
  // Written before QDialog::done emits finished, so a receiver that reads the store already finds
  // the new values.
  writeSettings(settings);
  QDialog::done(r);
}
void DialogSettings::onLogosVisibleToggled(bool on) { logosVisible = on; }
void DialogSettings::onPreviewTimeoutChange(int value) { previewTimeoutSeconds = value; }
void DialogSettings::onOutputMessageModeChanged(int) {}
void DialogSettings::onPreviewZoomToggled(bool on) { previewZoomAlwaysEnabled = on; }
void DialogSettings::onNotifyStartupUpdateFailedToggle(bool on) { notifyStartupUpdateFailure = on; }
