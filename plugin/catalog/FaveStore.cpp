// Fave names, the faves file and the line file of an earlier version.
#include "plugin/catalog/FaveStore.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSaveFile>
#include <limits>

#include "plugin/support/EngineBridge.h"
#include "plugin/support/PluginIdentity.h"
#include "plugin/support/PluginLog.h"

namespace {

const char *const jsonFileName = "vamo_qt_faves.json";
const char *const lineFileName = "vamo_qt_faves";

// Set when the faves file existed but could not be read: its content must
// survive the next save.
bool unreadableFileLoaded = false;
// Set when the last load read every line of the line file: only then may a
// save delete it. A line file read in part (or not at all) is kept by the
// next successful save instead.
bool lineFileReadWhole = false;

// A trailing number in parentheses, with the spaces before it.
const QRegularExpression &numberSuffix() {
  static const QRegularExpression pattern(QStringLiteral(" *\\((\\d+)\\)$"));
  return pattern;
}

QJsonObject faveObject(const FaveRecord &fave) {
  QJsonObject object;
  object.insert(QStringLiteral("Name"), fave.name);
  object.insert(QStringLiteral("originalName"), fave.originalName);
  object.insert(QStringLiteral("command"), fave.command);
  object.insert(QStringLiteral("preview"), fave.previewCommand);
  object.insert(QStringLiteral("defaultParameters"), QJsonArray::fromStringList(fave.values));
  QJsonArray states;
  for (int state : fave.visibilityStates) states.append(state);
  object.insert(QStringLiteral("defaultVisibilities"), states);
  return object;
}

// A visibility state as stored: whole numbers within int, anything else 0.
int stateOf(const QJsonValue &value) {
  if (!value.isDouble()) return 0;
  const double number = value.toDouble();
  if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) return 0;
  const int state = static_cast<int>(number);
  return state == number ? state : 0;
}

FaveRecord faveOf(const QJsonObject &object) {
  FaveRecord fave;
  fave.setName(object.value(QStringLiteral("Name")).toString());
  fave.originalName = object.value(QStringLiteral("originalName")).toString();
  fave.command = object.value(QStringLiteral("command")).toString();
  fave.previewCommand = object.value(QStringLiteral("preview")).toString();
  for (const QJsonValue &value : object.value(QStringLiteral("defaultParameters")).toArray())
    fave.values.append(value.toString());
  QList<int> states;
  for (const QJsonValue &value : object.value(QStringLiteral("defaultVisibilities")).toArray())
    states.append(stateOf(value));
  fave.assignVisibilityStates(states);
  fave.computeHashes();
  return fave;
}

// One field of a line-file fave with its control characters decoded.
QString decodedField(QString field) {
  field.replace(QChar(0x18), QLatin1Char('{'));
  field.replace(QChar(0x19), QLatin1Char('}'));
  field.replace(QChar(0x1D), QLatin1Char('\n'));
  return field;
}

// Copies `path` over `copy`, an existing copy replaced only when asked.
bool copyFile(const QString &path, const QString &copy, bool replace) {
  if (QFileInfo::exists(copy)) {
    if (!replace) return true;
    if (!QFile::remove(copy)) return false;
  }
  return QFile::copy(path, copy);
}

} // namespace

QString FaveStore::disambiguateName(const FaveStore &store, const QString &name) {
  QString base = name;
  base.remove(numberSuffix());
  qint64 highest = -1;
  bool taken = false;
  for (const FaveRecord &fave : store) {
    const QString &other = fave.name;
    if (other == name) taken = true;
    const QRegularExpressionMatch match = numberSuffix().match(other);
    if (match.hasMatch()) {
      bool ok = false;
      const qint64 number = match.captured(1).toLongLong(&ok);
      if (ok && number < std::numeric_limits<qint64>::max() && other.left(match.capturedStart()) == base)
        highest = std::max(highest, number);
    } else if (other == base && highest == -1) {
      highest = 1;
    }
  }
  if (!taken || highest == -1) return name;
  return QStringLiteral("%1 (%2)").arg(base).arg(highest + 1);
}

void FaveStore::load(FaveStore &store) {
  const QString folder = configFolder(false);
  // Without a configuration folder there is no file to read.
  if (folder.isEmpty()) return;
  const QString path = folder + jsonFileName;
  if (QFileInfo::exists(path)) {
    lineFileReadWhole = false;
    loadJson(store, path);
    return;
  }
  unreadableFileLoaded = false;
  lineFileReadWhole = false;
  const QString linePath = folder + lineFileName;
  if (QFileInfo::exists(linePath)) loadLines(store, linePath);
}

void FaveStore::loadJson(FaveStore &store, const QString &path) {
  unreadableFileLoaded = true;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    PluginLog::log(QStringLiteral("Faves loading failed: Cannot open ") + path);
    return;
  }
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
  if (error.error != QJsonParseError::NoError) {
    PluginLog::error(QStringLiteral("Cannot load faves (parse error) : ") + path);
    PluginLog::error(error.errorString());
    return;
  }
  unreadableFileLoaded = false;
  for (const QJsonValue &value : document.array()) {
    const FaveRecord fave = faveOf(value.toObject());
    store.insert(fave.hash, fave);
  }
}

namespace {

// The text of one line of the line file, white space trimmed.
QString trimmedLine(const QByteArray &bytes) {
  return QString::fromUtf8(bytes.constData(), bytes.size()).trimmed();
}

// The fave of one line that begins with a brace, or false when the line
// holds a NUL, is cut short or has fewer than four fields.
bool faveOfLine(const QByteArray &bytes, FaveRecord &fave) {
  if (bytes.contains('\0')) return false;
  QString line = trimmedLine(bytes);
  if (!line.endsWith(QLatin1Char('}')) || line.size() < 2) return false;
  line.remove(0, 1);
  line.chop(1);
  QStringList fields = line.split(QStringLiteral("}{"));
  if (fields.size() < 4) return false;
  for (QString &field : fields) field = decodedField(field);
  fave.setName(fields[0]);
  fave.originalName = fields[1];
  fave.command = fields[2];
  fave.previewCommand = fields[3];
  fave.values = fields.mid(4);
  fave.computeHashes();
  return true;
}

} // namespace

void FaveStore::loadLines(FaveStore &store, const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    PluginLog::error(QStringLiteral("Fave loading failed. Cannot open ") + path);
    return;
  }
  bool whole = true;
  for (int lineNumber = 1;; ++lineNumber) {
    const QByteArray bytes = file.readLine();
    if (bytes.isEmpty()) break;
    // Lines that do not begin with a brace are no faves (blank lines,
    // comments); a line holding a NUL or a fave line that cannot be read is
    // reported and skipped, and the file is then not read whole.
    if (!bytes.contains('\0') && !trimmedLine(bytes).startsWith(QLatin1Char('{'))) continue;
    FaveRecord fave;
    if (!faveOfLine(bytes, fave)) {
      PluginLog::log(QStringLiteral("Loading failed for fave at %1:%2").arg(path).arg(lineNumber));
      whole = false;
      continue;
    }
    store.insert(fave.hash, fave);
  }
  lineFileReadWhole = whole && file.atEnd() && file.error() == QFileDevice::NoError;
}

void FaveStore::save(const FaveStore &store) {
  const QString folder = configFolder(true);
  const QString path = folder + jsonFileName;
  if (folder.isEmpty()) {
    PluginLog::error(QStringLiteral("Cannot open/create file ") + path);
    return;
  }
  QJsonArray array;
  for (const FaveRecord &fave : store) array.append(faveObject(fave));
  const QString copy = path + QStringLiteral(".bak");
  if (unreadableFileLoaded && QFileInfo::exists(path)) {
    // The faves in a file that could not be read are the user's only copy.
    if (!copyFile(path, copy, true)) {
      PluginLog::error(QStringLiteral("Cannot open/create file ") + copy);
      return;
    }
    PluginLog::log(QStringLiteral("Faves file kept as %1").arg(copy));
  }
  unreadableFileLoaded = false;
  if (array.isEmpty() && QFileInfo::exists(path)) copyFile(path, copy, false);
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    PluginLog::error(QStringLiteral("Cannot open/create file ") + path);
    return;
  }
  file.write(QJsonDocument(array).toJson(QJsonDocument::Indented));
  if (!file.commit()) return;
  removeLineFile(folder);
}

void FaveStore::removeLineFile(const QString &folder) {
  const QString linePath = folder + lineFileName;
  const QString lineCopy = linePath + QStringLiteral(".bak");
  if (lineFileReadWhole) {
    lineFileReadWhole = false;
    QFile::remove(linePath);
    QFile::remove(lineCopy);
    return;
  }
  // Faves that were never loaded are the user's only copy of them: the line
  // file becomes the ".bak" copy, or stays as it is when such a copy exists
  // (an existing copy is never replaced).
  if (!QFileInfo::exists(linePath) || QFileInfo::exists(lineCopy)) return;
  if (!QFile::rename(linePath, lineCopy)) {
    PluginLog::error(QStringLiteral("Cannot open/create file ") + lineCopy);
    return;
  }
  PluginLog::log(QStringLiteral("Faves file kept as %1").arg(lineCopy));
}

QString FaveStore::olderPluginFavesPath() {
  return QString::fromUtf8(EngineBridge::configFolderPath().c_str()) + QStringLiteral("gimp_faves");
}
