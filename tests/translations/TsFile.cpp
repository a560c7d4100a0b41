// Reading translation files and running the language tools.
#include "TsFile.h"

#include <QFile>
#include <QProcess>
#include <QXmlStreamReader>

#include <algorithm>

#include "plugin/settings/LanguageTable.h"

namespace {

// The text of the current element, which must hold text only.
QString textOf(QXmlStreamReader &xml) { return xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement); }

// The <translation> element: its text, or its <numerusform> children.
void readTranslation(QXmlStreamReader &xml, TsEntry &entry) {
  entry.type = xml.attributes().value(QStringLiteral("type")).toString();
  QString text;
  // textOf() consumes the end tag of each plural form, so the end element that stops the loop is
  // the translation's own. A raised error stops it too, through atEnd().
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isCharacters()) text += xml.text();
    else if (xml.isStartElement() && xml.name() == QLatin1String("numerusform")) entry.translations << textOf(xml);
    else if (xml.isStartElement()) xml.raiseError(QStringLiteral("unexpected <%1>").arg(xml.name().toString()));
    else if (xml.isEndElement()) break;
  }
  // An empty element still yields one empty string, so the list is never empty and finished() can
  // see the missing text.
  if (entry.translations.isEmpty()) entry.translations << text;
}

void readMessage(QXmlStreamReader &xml, const QString &context, TsFile &file) {
  TsEntry entry;
  entry.context = context;
  // Taken before the children are read, while the reader still stands at the message's start tag.
  entry.line = static_cast<int>(xml.lineNumber());
  bool hasSource = false, hasTranslation = false;
  while (xml.readNextStartElement()) {
    if (xml.name() == QLatin1String("source")) {
      entry.source = textOf(xml);
      hasSource = true;
    } else if (xml.name() == QLatin1String("comment")) {
      entry.comment = textOf(xml);
    } else if (xml.name() == QLatin1String("translation")) {
      readTranslation(xml, entry);
      hasTranslation = true;
    } else {
      xml.skipCurrentElement();
    }
  }
  // An earlier error is kept, since raising another would replace its message.
  if (!xml.hasError() && (!hasSource || !hasTranslation))
    xml.raiseError(QStringLiteral("a message without its source or translation"));
  file.entries << entry;
}

// The name is handed on as each message is read, so a message ahead of the name element gets an
// empty context.
void readContext(QXmlStreamReader &xml, TsFile &file) {
  QString name;
  while (xml.readNextStartElement()) {
    if (xml.name() == QLatin1String("name")) name = textOf(xml);
    else if (xml.name() == QLatin1String("message")) readMessage(xml, name, file);
    else xml.skipCurrentElement();
  }
}

} // namespace

// One empty plural form among several is enough to make the entry unfinished, even without a type.
bool TsEntry::finished() const {
  return type.isEmpty() && std::none_of(translations.begin(), translations.end(),
                                        [](const QString &t) { return t.isEmpty(); });
}

// The first match in file order wins, and the comment is not compared. The pointer leads into
// entries, so it holds only while that list is unchanged.
const TsEntry *TsFile::find(const QString &context, const QString &source) const {
  for (const TsEntry &entry : entries)
    if (entry.context == context && entry.source == source) return &entry;
  return nullptr;
}

// Repeated entries stay repeated, and sorting makes the keys of two files comparable whatever
// their order.
QStringList TsFile::keys() const {
  QStringList list;
  for (const TsEntry &entry : entries) list << entry.context + '|' + entry.source + '|' + entry.comment;
  list.sort();
  return list;
}

TsFile readTsFile(const QString &path) {
  TsFile file;
  QFile input(path);
  if (!input.open(QIODevice::ReadOnly)) {
    file.error = QStringLiteral("cannot open %1").arg(path);
    return file;
  }
  QXmlStreamReader xml(&input);
  if (xml.readNextStartElement()) {
    if (xml.name() != QLatin1String("TS")) xml.raiseError(QStringLiteral("not a translation file"));
    file.language = xml.attributes().value(QStringLiteral("language")).toString();
    file.sourceLanguage = xml.attributes().value(QStringLiteral("sourcelanguage")).toString();
    // After a wrong root element the raised error keeps this loop from running.
    while (!xml.hasError() && xml.readNextStartElement()) {
      if (xml.name() == QLatin1String("context")) readContext(xml, file);
      else xml.skipCurrentElement();
    }
  }
  // Entries read before the error remain in the result, so a filled list alone does not mean a
  // whole file.
  if (xml.hasError())
    file.error = QStringLiteral("%1:%2: %3").arg(path).arg(xml.lineNumber()).arg(xml.errorString());
  return file;
}

QString tsPath(const QString &code) {
  return QStringLiteral(VAMO_SOURCE_DIR "/resources/translations/%1.ts").arg(code);
}

QString targetLanguage(const QString &code) {
  if (code == QLatin1String("ua")) return QStringLiteral("uk");
  if (code == QLatin1String("zh")) return QStringLiteral("zh_CN");
  if (code == QLatin1String("zh_tw")) return QStringLiteral("zh_TW");
  return code;
}

QStringList translatedCodes() {
  QStringList codes = LanguageTable::nativeNames().keys();
  codes.removeAll(QStringLiteral("en"));
  return codes;
}

QSet<QString> allowedIdentical(const QString &code) {
  QSet<QString> allowed;
  QFile file(QStringLiteral(VAMO_SOURCE_DIR "/tests/translations/allow/%1.txt").arg(code));
  if (!file.open(QIODevice::ReadOnly)) return allowed;
  for (QString line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
    // The file is opened without text mode, so a line ending in CR LF still carries its CR here.
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    // Lines are not trimmed: leading and trailing spaces count as part of the source.
    if (!line.isEmpty() && !line.startsWith(QLatin1Char('#'))) allowed.insert(line);
  }
  return allowed;
}

ToolRun runTool(const QString &program, const QStringList &arguments) {
  ToolRun run;
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  // False when the program cannot start, crashes or runs past 120000 ms, two minutes; a nonzero
  // exit code still counts as finished.
  run.finished = process.waitForFinished(120000) && process.exitStatus() == QProcess::NormalExit;
  if (!run.finished) process.kill();
  // After a kill this waits for the process to end, before its exit code and remaining output are
  // collected.
  process.waitForFinished();
  run.exitCode = process.exitCode();
  run.output = QString::fromLocal8Bit(process.readAll());
  return run;
}
