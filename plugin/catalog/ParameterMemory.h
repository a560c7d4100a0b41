// What the user last did with each filter, keyed by the filter's hash: the
// parameter values, the visibility states of the parameter widgets and the
// input, output and preview modes. Kept in "vamo_qt_params.dat" in the
// configuration folder (compressed compact JSON).
#ifndef VAMO_PLUGIN_PARAMETERMEMORY_H
#define VAMO_PLUGIN_PARAMETERMEMORY_H

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include "plugin/support/VamoQt.h"

class ParameterMemory {
public:
  // Replaces the tables by the file's content; without values only the
  // modes are read.
  static void load(bool withValues);
  // Writes the tables to the file, keeping the previous one as ".bak".
  static void save();

  static QStringList storedValues(const QString &hash) { return valueTable().value(hash); }
  static void storeValues(const QString &hash, const QStringList &values) { valueTable()[hash] = values; }
  static QList<int> storedVisibilityStates(const QString &hash) { return visibilityTable().value(hash); }
  static void storeVisibilityStates(const QString &hash, const QList<int> &states) {
    visibilityTable()[hash] = states;
  }
  // The remembered modes, or Unset input with the panel's default modes.
  static VamoQt::InOutState storedInOutState(const QString &hash);
  static void storeInOutState(const QString &hash, const VamoQt::InOutState &state) { inOutTable()[hash] = state; }
  // Forgets the values and the modes; the visibility states stay.
  static void forget(const QString &hash);
  static void forgetInOutState(const QString &hash) { inOutTable().remove(hash); }

  // The file's path in the configuration folder (the bare name when there
  // is no configuration folder).
  static QString filePath();

private:
  static QHash<QString, QStringList> &valueTable();
  static QHash<QString, QList<int>> &visibilityTable();
  static QHash<QString, VamoQt::InOutState> &inOutTable();
};

#endif
