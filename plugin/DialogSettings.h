// The preferences that the parameter widgets read, as process-wide values
// filled once from the settings store before any widget is built. GUI
// thread only.
#ifndef VAMO_PLUGIN_DIALOGSETTINGS_H
#define VAMO_PLUGIN_DIALOGSETTINGS_H

#include <QColor>
#include <QIcon>
#include <QString>

class QSettings;

class DialogSettings {
public:
  // Reads the preferences ("Config/DarkTheme", default true) and takes the
  // digit-group separator, decimal point and negative sign of the
  // application's default locale. `headless` is true in a run without a
  // GUI application.
  static void readSettings(bool headless);
  // Writes the preferences that the widgets change back to `settings`.
  static void writeSettings(QSettings &settings);

  // Whether the widgets use their dark-theme looks.
  static bool darkTheme();

  // Whether the colour parameter opens the platform's own colour dialog
  // ("Config/NativeColorDialogs", default false).
  static bool nativeColorDialogs();

  // The folder where the file parameter's dialog starts
  // ("FileParameterDefaultPath", default the home folder); the folder of
  // each file the user picks replaces it.
  static const QString &fileParameterDefaultPath();
  static void setFileParameterDefaultPath(const QString &path);

  // The folder of a folder parameter whose definition names none
  // ("FolderParameterDefaultValue", default the home folder); each folder
  // the user picks replaces it.
  static const QString &folderParameterDefaultValue();
  static void setFolderParameterDefaultValue(const QString &path);

  // The icons of the point parameter's remove button: "list-add" and
  // "list-remove" of the current theme, made by readSettings unless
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
  // The verbosity and destination of messages ("OutputMessageMode",
  // default 0; see VamoQt::OutputMessageMode).
  static int outputMessageMode();

  // Text and base colours of check boxes in the dark theme.
  static QColor darkTextColor() { return QColor(255, 255, 255); }
  static QColor darkBaseColor() { return QColor(83, 83, 83); }
};

#endif
