// The user's preferences: process-wide values filled once from the settings
// store before any window exists, read through the static accessors, and
// the modal dialog in which the user changes them. Every slot but the
// theme's changes the live preference at once; closing the dialog in any
// way writes them all to the store. GUI thread only. The preferences are
// kept by DialogSettings.cpp here; the dialog's form and slots are in
// plugin/window/DialogSettingsForm.cpp, with the windows it works with.
#ifndef VAMO_PLUGIN_DIALOGSETTINGS_H
#define VAMO_PLUGIN_DIALOGSETTINGS_H

#include <QColor>
#include <QDialog>
#include <QIcon>
#include <QString>

class ClickableLabel;
class LanguageSelectionWidget;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSettings;
class QSpinBox;
class QTabWidget;
class VamoProcessor;

class DialogSettings : public QDialog {
  Q_OBJECT
public:
  // With the filter window as parent.
  explicit DialogSettings(QWidget *parent);

  // Fills every preference from the settings store. Unless `headless`
  // (no GUI application), also makes the two list icons. Finally takes the
  // digit-group separator, decimal point and negative sign of the default
  // locale.
  static void readSettings(bool headless);
  // Writes the preferences the dialog changes and removes obsolete keys.
  static void writeSettings(QSettings &settings);

  // Side of the preview pane ("Config/PreviewPosition"): a
  // MainWindow::PreviewPosition value, 0 left (default), 1 right.
  static int previewPosition();
  // Whether the widgets use their dark-theme looks ("Config/DarkTheme",
  // default true; read at start only).
  static bool darkTheme();
  // The interface language chosen ("Config/LanguageCode", empty = the
  // system's; read at start only).
  static const QString &languageCode();
  // Whether the colour parameter opens the platform's own colour dialog
  // ("Config/NativeColorDialogs", default false).
  static bool nativeColorDialogs();
  // Hours between start-up updates ("Config/UpdatesPeriodicityValue",
  // default 168; INT_MAX = never).
  static int updatePeriodicity();
  // The folder of a folder parameter whose definition names none
  // ("FolderParameterDefaultValue", default the home folder); each folder
  // the user picks replaces it.
  static const QString &folderParameterDefaultValue();
  static void setFolderParameterDefaultValue(const QString &path);
  // The folder where the file parameter's dialog starts
  // ("FileParameterDefaultPath", default the home folder); the folder of
  // each file the user picks replaces it.
  static const QString &fileParameterDefaultPath();
  static void setFileParameterDefaultPath(const QString &path);
  // Whether the logos under the preview show ("LogosAreVisible", default
  // true).
  static bool logosAreVisible();
  // Seconds a preview may run ("PreviewTimeout", default 16).
  static int previewTimeout();
  // Whether the preview zooms whatever the filter says
  // ("AlwaysEnablePreviewZoom", default false).
  static bool alwaysEnablePreviewZoom();
  // The verbosity and destination of messages ("OutputMessageMode",
  // default 0; see VamoQt::OutputMessageMode).
  static int outputMessageMode();
  // Whether a failed start-up update is reported
  // ("Config/NotifyIfStartupUpdateFails", default true).
  static bool notifyIfStartupUpdateFails();

  // The icons of the point parameter's buttons: "list-add" and
  // "list-remove" of the theme in use, made by readSettings unless
  // headless; null icons before.
  static const QIcon &listAddIcon();
  static const QIcon &listRemoveIcon();
  // One-character texts of the default locale as read by readSettings; a
  // null text, "." and "-" before.
  static const QString &groupSeparator();
  static const QString &decimalPoint();
  static const QString &negativeSign();
  // The text colour of hidden entries in the filter tree; invalid until
  // the filter window sets it.
  static const QColor &hiddenFilterTextColor();
  static void setHiddenFilterTextColor(const QColor &color);

  // Sends the plug-in log to its file (true) or to standard output. A log
  // file left is closed only once `processor` (may be null) has no run
  // going, cancelled runs included: a running filter may still be writing
  // its messages to it.
  static void setLogToFile(bool on, VamoProcessor *processor);

  // Text and base colours of check boxes in the dark theme.
  static QColor darkTextColor() { return QColor(255, 255, 255); }
  static QColor darkBaseColor() { return QColor(83, 83, 83); }

public slots:
  void onRadioLeftPreviewToggled(bool on);
  void onUpdateClicked();
  void onOk();
  void enableUpdateButton();
  void onDarkThemeToggled(bool);
  void onUpdatePeriodicityChanged(int i);
  void onColorDialogsToggled(bool on);
  // Writes every preference, the theme and the language, then closes.
  void done(int r) override;
  void onLogosVisibleToggled(bool on);
  void onPreviewTimeoutChange(int value);
  void onOutputMessageModeChanged(int);
  void onPreviewZoomToggled(bool on);
  void onNotifyStartupUpdateFailedToggle(bool on);

private:
  // The preferences' live values.
  struct Values {
    static constexpr int previewLeft = 0;
    static constexpr int previewRight = 1;
    int previewPositionValue = previewLeft;
    bool darkThemeOn = true;
    QString languageCodeText;
    bool nativeColorDialogsOn = false;
    int updatePeriodicityHours = 168;
    QString folderDefaultValue;
    QString fileDefaultPath;
    bool logosVisible = true;
    int previewTimeoutSeconds = 16;
    bool previewZoomAlwaysEnabled = false;
    int outputMessageModeValue = 0;
    bool notifyStartupUpdateFailure = true;
  };
  static Values values;

  void buildForm();
  void buildInterfaceTab();
  void buildOtherTab();
  void translateForm();
  void fillChoices();
  void showPreferences();
  void connectControls();
  void applyDarkPalette();

  QTabWidget *tabWidget = nullptr;
  QWidget *interfaceTab = nullptr;
  QWidget *otherTab = nullptr;
  QGroupBox *groupBoxLayout = nullptr;
  QGroupBox *groupBoxTheme = nullptr;
  QGroupBox *groupBoxLanguage = nullptr;
  QGroupBox *groupBoxPreview = nullptr;
  QGroupBox *groupBoxDialogs = nullptr;
  QGroupBox *groupBoxUpdates = nullptr;
  QGroupBox *groupBoxMessages = nullptr;
  ClickableLabel *labelPreviewLeft = nullptr;
  ClickableLabel *labelPreviewRight = nullptr;
  QRadioButton *rbLeftPreview = nullptr;
  QRadioButton *rbRightPreview = nullptr;
  QCheckBox *cbShowLogos = nullptr;
  QRadioButton *rbDefaultTheme = nullptr;
  QRadioButton *rbDarkTheme = nullptr;
  QLabel *labelRestart = nullptr;
  LanguageSelectionWidget *languageSelector = nullptr;
  QLabel *labelTimeout = nullptr;
  QSpinBox *sbPreviewTimeout = nullptr;
  QCheckBox *cbPreviewZoom = nullptr;
  QLabel *labelZoomWarning = nullptr;
  QCheckBox *cbNativeColorDialogs = nullptr;
  QComboBox *cbUpdatePeriodicity = nullptr;
  QPushButton *pbUpdate = nullptr;
  QComboBox *outputMessages = nullptr;
  QCheckBox *cbNotifyFailedUpdate = nullptr;
  QPushButton *pbOk = nullptr;
};

#endif
