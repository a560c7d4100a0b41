// The front end's log: tagged lines on the library's message stream, or
// appended to "vamo_qt_log" in the configuration folder in file mode.
#ifndef VAMO_PLUGIN_PLUGINLOG_H
#define VAMO_PLUGIN_PLUGINLOG_H

#include <cstdio>

#include <QString>

class PluginLog {
public:
  // Switches between the log file (true) and standard output (false).
  static void setFileMode(bool on);
  static bool fileMode();
  // Returns to standard output as setFileMode(false) does, but hands the
  // open log file over instead of closing it (null when none was open): a
  // run still going may be writing its messages to it.
  static std::FILE *leaveFileModeKeepingFile();
  // Writes each line of the message (trailing white space removed) with
  // the prefix "[tag]./hint/ " (or "[tag] " without a hint).
  static void log(const QString &message, const QString &hint, bool blankLineBefore);
  static void log(const QString &message) { log(message, QString(), false); }
  static void error(const QString &message, bool blankLineBefore = false) {
    log(message, QStringLiteral("error"), blankLineBefore);
  }
  static void warning(const QString &message, bool blankLineBefore = false) {
    log(message, QStringLiteral("warning"), blankLineBefore);
  }
  static void note(const QString &message) { log(message, QStringLiteral("note"), false); }
  // "vamo_gimp_qt" (or "vamo_qt" for a host without a name).
  static const QString &tag();
  // The log file's path in the configuration folder.
  static QString logFilePath();
};

#endif
