// The per-filter parameter memory and its file.
#include "plugin/catalog/ParameterMemory.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include "plugin/support/CompressedText.h"
#include "plugin/support/PluginIdentity.h"
#include "plugin/support/PluginLog.h"

namespace {

const char *const fileName = "vamo_qt_params.dat";
// save() deletes these once the new file is in place; load() does not read them.
const char *const olderFiles[] = {"vamo_qt_parameters.dat", "vamo_qt_parameters.json",
                                  "vamo_qt_parameters.json.bak", "vamo_qt_parameters_json.dat"};

// A mode read from the file: a value outside the enumeration is Unset.
int modeOrUnset(const QJsonObject &object, const char *key, int last) {
  // A missing key or a value that is no whole number also gives 100. With a last value of 6, both
  // 7 and -1 become 100, while 0 and 6 are kept.
  const int value = object.value(QLatin1String(key)).toInt(100);
  return value >= 0 && value <= last ? value : 100;
}

VamoQt::InOutState readInOutState(const QJsonObject &object) {
  VamoQt::InOutState state;
  state.inputMode = static_cast<VamoQt::InputMode>(modeOrUnset(object, "InputLayers", 6));
  state.outputMode = static_cast<VamoQt::OutputMode>(modeOrUnset(object, "OutputMode", 3));
  state.previewMode = static_cast<VamoQt::PreviewMode>(modeOrUnset(object, "PreviewMode", 7));
  return state;
}

// Modes at their default are left out, so a state made of defaults gives an empty object.
QJsonObject writeInOutState(const VamoQt::InOutState &state) {
  QJsonObject object;
  if (state.inputMode != VamoQt::InputMode::Unset) object["InputLayers"] = static_cast<int>(state.inputMode);
  if (state.outputMode != VamoQt::defaultOutputMode) object["OutputMode"] = static_cast<int>(state.outputMode);
  if (state.previewMode != VamoQt::defaultPreviewMode)
    object["PreviewMode"] = static_cast<int>(state.previewMode);
  return object;
}

} // namespace

// The three tables are built on first use and shared by the whole process. They are separate, so a
// hash may be in one and not in the others.
QHash<QString, QStringList> &ParameterMemory::valueTable() {
  static QHash<QString, QStringList> table;
  return table;
}

QHash<QString, QList<int>> &ParameterMemory::visibilityTable() {
  static QHash<QString, QList<int>> table;
  return table;
}

QHash<QString, VamoQt::InOutState> &ParameterMemory::inOutTable() {
  static QHash<QString, VamoQt::InOutState> table;
  return table;
}

QString ParameterMemory::filePath() { return configFolder(true) + QLatin1String(fileName); }

VamoQt::InOutState ParameterMemory::storedInOutState(const QString &hash) {
  // A lookup that leaves the table unchanged: operator[] would add an entry for each hash asked
  // about, and save() would write it out.
  const auto it = inOutTable().constFind(hash);
  if (it != inOutTable().constEnd()) return *it;
  VamoQt::InOutState state;
  state.outputMode = VamoQt::defaultOutputMode;
  state.previewMode = VamoQt::defaultPreviewMode;
  return state;
}

void ParameterMemory::forget(const QString &hash) {
  valueTable().remove(hash);
  inOutTable().remove(hash);
}

// The tables are emptied first, so a failure at a later step leaves them empty and not half old,
// half new. After a load without values, save() writes only the values and visibility states
// stored since then, as it works from the tables alone.
void ParameterMemory::load(bool withValues) {
  valueTable().clear();
  visibilityTable().clear();
  inOutTable().clear();
  const bool haveFolder = !configFolder(true).isEmpty();
  const QString path = filePath();
  // A folder without the file just means that nothing has been saved yet, so this is not logged. A
  // missing folder goes on to the error below.
  if (haveFolder && !QFile::exists(path)) return;
  QFile file(path);
  if (!haveFolder || !file.open(QIODevice::ReadOnly)) {
    PluginLog::error(QString("Cannot read ") + path);
    PluginLog::error("Parameters cannot be restored");
    return;
  }
  const QJsonDocument document = QJsonDocument::fromJson(uncompressedText(file.readAll()));
  if (document.isNull()) {
    PluginLog::warning(QString("Cannot parse ") + path);
    PluginLog::warning("Last filters parameters are lost!");
    return;
  }
  // Valid JSON may also have an array at its root, which holds no hashes to read.
  if (!document.isObject()) {
    PluginLog::error("JSON file format is not correct (" + path + ")");
    return;
  }
  const QJsonObject root = document.object();
  for (auto it = root.constBegin(); it != root.constEnd(); ++it) {
    const QJsonObject entry = it.value().toObject();
    if (withValues) {
      if (entry.contains("parameters")) {
        QStringList values;
        for (const QJsonValue &value : entry.value("parameters").toArray()) values.append(value.toString());
        valueTable()[it.key()] = values;
      }
      if (entry.contains("visibility_states")) {
        QList<int> states;
        for (const QJsonValue &value : entry.value("visibility_states").toArray()) states.append(value.toInt());
        visibilityTable()[it.key()] = states;
      }
    }
    // Outside the test for values, because the modes are read in both cases.
    if (entry.contains("in_out_state")) inOutTable()[it.key()] = readInOutState(entry.value("in_out_state").toObject());
  }
}

// Merges the three tables into one object per hash. The first pass may start from empty entries
// because the root is still empty; the later passes fetch the entry, add their key and put it
// back.
void ParameterMemory::save() {
  QJsonObject root;
  for (auto it = inOutTable().constBegin(); it != inOutTable().constEnd(); ++it) {
    QJsonObject entry;
    entry["in_out_state"] = writeInOutState(it.value());
    root[it.key()] = entry;
  }
  for (auto it = valueTable().constBegin(); it != valueTable().constEnd(); ++it) {
    // This is a copy of the entry, or an empty object for a new hash, so without the assignment
    // below the addition would be lost.
    QJsonObject entry = root.value(it.key()).toObject();
    entry["parameters"] = QJsonArray::fromStringList(it.value());
    root[it.key()] = entry;
  }
  for (auto it = visibilityTable().constBegin(); it != visibilityTable().constEnd(); ++it) {
    QJsonObject entry = root.value(it.key()).toObject();
    QJsonArray states;
    for (int state : it.value()) states.append(state);
    entry["visibility_states"] = states;
    root[it.key()] = entry;
  }

  const QString folder = configFolder(true);
  const QString path = filePath();
  auto failed = [&path] {
    PluginLog::error(QString("Cannot write ") + path);
    PluginLog::error("Parameters cannot be saved");
  };
  if (folder.isEmpty()) return failed();
  if (QFile::exists(path)) {
    const QString backup = path + ".bak";
    // QFile::copy does not overwrite, so an existing backup has to go first. Copying, not
    // renaming, leaves the current file in place should the write fail.
    QFile::remove(backup);
    QFile::copy(path, backup);
  }
  // The new file replaces the old one only once it is whole.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return failed();
  const QByteArray data = qCompress(QJsonDocument(root).toJson(QJsonDocument::Compact));
  // A short write returns before commit(), and the old file then stays as it was.
  if (file.write(data) != data.size() || !file.commit()) return failed();
  // Reached only after a successful commit, so a failed save does not cost the user the older
  // files.
  for (const char *older : olderFiles) QFile::remove(folder + QLatin1String(older));
}
