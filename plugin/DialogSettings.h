// The preferences that the parameter widgets read, as process-wide values
// filled once from the settings store before any widget is built. GUI
// thread only.
#ifndef VAMO_PLUGIN_DIALOGSETTINGS_H
#define VAMO_PLUGIN_DIALOGSETTINGS_H

#include <QColor>
#include <QString>

class DialogSettings {
public:
  // Reads the preferences ("Config/DarkTheme", default true) and takes the
  // digit-group separator, decimal point and negative sign of the
  // application's default locale. `headless` is true in a run without a
  // GUI application.
  static void readSettings(bool headless);

  // Whether the widgets use their dark-theme looks.
  static bool darkTheme();

  // One-character texts of the default locale as read by readSettings; a
  // null text, "." and "-" before.
  static const QString &groupSeparator();
  static const QString &decimalPoint();
  static const QString &negativeSign();

  // Text and base colours of check boxes in the dark theme.
  static QColor darkTextColor() { return QColor(255, 255, 255); }
  static QColor darkBaseColor() { return QColor(83, 83, 83); }
};

#endif
