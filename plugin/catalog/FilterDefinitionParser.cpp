// The "#@gui" line grammar: folders, filters, their parameter lines and the
// hide lines. Names are compared and hashed in UTF-8 whatever the locale,
// so hashes (the keys of faves and remembered parameters) never change.
#include "plugin/catalog/FilterDefinitionParser.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QRegExp>
#include <QStringList>

#include "plugin/catalog/CommandLibrary.h"
#include "plugin/catalog/FilterTextTranslator.h"
#include "plugin/settings/LanguageTable.h"
#include "plugin/support/MarkupStripper.h"
#include "plugin/support/PluginLog.h"

namespace {

// One physical line: pieces of at most 1023 bytes up to and including the
// next line feed, decoded together so that no character is split.
QString readPhysicalLine(QIODevice &input) {
  QByteArray bytes;
  char piece[1024];
  for (;;) {
    const qint64 count = input.readLine(piece, sizeof piece);
    if (count <= 0) break;
    bytes.append(piece, static_cast<int>(count));
    if (piece[count - 1] == '\n') break;
  }
  // NUL bytes are kept as characters: a line never reads as the end.
  return QString::fromUtf8(bytes.constData(), bytes.size());
}

// A filter line up to its first colon, without the blanks before it.
QString beforeFirstColon(const QString &line) {
  int end = line.indexOf(QLatin1Char(':'));
  if (end < 0) return line;
  while (end > 0 && line.at(end - 1) == QLatin1Char(' ')) --end;
  return line.left(end);
}

// A filter line after its first colon and the blanks that follow it.
QString afterFirstColon(const QString &line) {
  int start = line.indexOf(QLatin1Char(':')) + 1;
  while (start > 0 && start < line.size() && line.at(start) == QLatin1Char(' ')) ++start;
  return start > 0 ? line.mid(start) : QString();
}

// `text` without the match of `pattern` at its start (unchanged when the
// pattern does not match there).
QString withoutHead(const QString &text, QRegExp &pattern) {
  return pattern.indexIn(text) == 0 ? text.mid(pattern.matchedLength()) : text;
}

// `text` without the first match of `pattern` and everything after it.
QString beforeMatch(const QString &text, QRegExp &pattern) {
  const int at = pattern.indexIn(text);
  return at < 0 ? text : text.left(at);
}

VamoQt::InputMode inputModeOfLetter(QChar letter) {
  struct Row {
    char letter;
    VamoQt::InputMode mode;
  };
  static const Row rows[] = {
      {'x', VamoQt::InputMode::NoLayers},       {'X', VamoQt::InputMode::NoLayers},
      {'.', VamoQt::InputMode::Active},         {'*', VamoQt::InputMode::All},
      {'+', VamoQt::InputMode::ActiveAndBelow}, {'-', VamoQt::InputMode::ActiveAndAbove},
      {'v', VamoQt::InputMode::AllVisible},     {'V', VamoQt::InputMode::AllVisible},
      {'i', VamoQt::InputMode::AllInvisible},   {'I', VamoQt::InputMode::AllInvisible},
  };
  for (const Row &row : rows)
    if (letter == QLatin1Char(row.letter)) return row.mode;
  return VamoQt::InputMode::Unset;
}

// The position where a final ": <letter>" suffix (white space allowed
// around both) begins, or -1; `mode` receives the letter's input mode.
int inputModeSuffix(const QString &commands, VamoQt::InputMode &mode) {
  int k = commands.size() - 1;
  while (k >= 0 && commands.at(k).isSpace()) --k;
  if (k < 0 || inputModeOfLetter(commands.at(k)) == VamoQt::InputMode::Unset) return -1;
  const VamoQt::InputMode letterMode = inputModeOfLetter(commands.at(k--));
  while (k >= 0 && commands.at(k).isSpace()) --k;
  if (k < 0 || commands.at(k) != QLatin1Char(':')) return -1;
  while (k > 0 && commands.at(k - 1).isSpace()) --k;
  mode = letterMode;
  return k;
}

QString filterHash(const FilterRecord &record) {
  QCryptographicHash digest(QCryptographicHash::Md5);
  digest.addData(record.name.toUtf8());
  digest.addData(record.command.toUtf8());
  digest.addData(record.previewCommand.toUtf8());
  return QString::fromLatin1(digest.result().toHex());
}

} // namespace

void FilterDefinitionParser::parse(FilterCatalog &catalog) {
  QByteArray library = CommandLibrary::text();
  const QString language = chooseLanguage(library);
  QBuffer input(&library);
  input.open(QIODevice::ReadOnly | QIODevice::Text);
  FilterDefinitionParser(input, language, catalog).run();
}

FilterDefinitionParser::FilterDefinitionParser(QIODevice &input, const QString &language, FilterCatalog &catalog)
    : input(input), catalog(catalog), folderIds({FilterFolderIndex::top()}) {
  const QString code = QRegExp::escape(language);
  const QString markers = QString("(?:#@gui|#@gui_%1)").arg(code);
  candidate = QRegExp(QStringLiteral("^\\s*#@gui"));
  hideLine = QRegExp(QString("^\\s*#@gui_%1[ ]+hide\\((.*)\\)").arg(code));
  folderLine = QRegExp(QString("^\\s*%1[ ][^:]+$").arg(markers));
  filterLine = QRegExp(QString("^\\s*%1[ ][^:]+[ ]*:.*").arg(markers));
  marker = QRegExp(QString("^\\s*%1[ ]").arg(markers));
  factorEnd = QRegExp(QStringLiteral("\\).*"));
  parameterHead = QRegExp(QString("^\\s*%1[ ]*:[ ]*").arg(markers));
  // Filters already in the catalogue can be hidden too.
  for (const FilterRecord &record : catalog)
    index.addFilter(index.folderOfPath(record.plainPath), record.plainName, record.hash);
}

void FilterDefinitionParser::run() {
  buffer = readLogicalLine(input);
  while (!buffer.isEmpty()) {
    const QString line = buffer.trimmed();
    if (candidate.indexIn(line) != 0) {
      buffer = readLogicalLine(input);
    } else if (hideLine.exactMatch(line)) {
      hiddenPaths << hideLine.cap(1);
      buffer = readLogicalLine(input);
    } else if (folderLine.exactMatch(line)) {
      openFolder(withoutHead(line, marker));
      buffer = readLogicalLine(input);
    } else if (filterLine.exactMatch(line)) {
      const FilterRecord record = readFilter(line);
      catalog.insert(record.hash, record);
      index.addFilter(folderIds.back(), record.plainName, record.hash);
    } else {
      buffer = readLogicalLine(input);
    }
  }
  applyHiddenPaths();
}

// A plain name opens a sub-folder; each leading underscore first closes one
// folder (while there is one to close).
void FilterDefinitionParser::openFolder(const QString &name) {
  int underscores = 0;
  while (underscores < name.size() && name.at(underscores) == QLatin1Char('_')) ++underscores;
  for (int k = 0; k < underscores && !folders.isEmpty(); ++k) {
    folders.removeLast();
    plainFolders.removeLast();
    translatedFolders.removeLast();
    folderIds.pop_back();
  }
  if (underscores == name.size()) return;
  folders << name.mid(underscores);
  plainFolders << MarkupStripper::plainText(folders.last(), true);
  translatedFolders << MarkupStripper::plainText(FilterTextTranslator::translate(folders.last()), true);
  folderIds.push_back(index.subFolder(folderIds.back(), plainFolders.last()));
}

// The filter of the definition line `line`; leaves in `buffer` the line
// that ended its parameter lines.
FilterRecord FilterDefinitionParser::readFilter(const QString &line) {
  FilterRecord record;
  record.name = withoutHead(beforeFirstColon(line), marker);
  if (record.name.startsWith(QLatin1Char('!'))) {
    record.name.remove(0, 1);
    record.warningFlag = true;
  }
  readCommands(afterFirstColon(line), record);
  record.parameterText = readParameterLines(line);
  record.path = folders;
  record.plainPath = plainFolders;
  record.translatedPath = translatedFolders;
  record.plainName = MarkupStripper::plainText(record.name, true);
  record.translatedName = MarkupStripper::plainText(FilterTextTranslator::translate(record.name), false);
  record.hash = filterHash(record);
  return record;
}

// "command[, preview[(factor)[+]]][ : mode letter]".
void FilterDefinitionParser::readCommands(QString commands, FilterRecord &record) {
  const int suffix = inputModeSuffix(commands, record.defaultInputMode);
  if (suffix >= 0) commands.truncate(suffix);
  const QStringList parts = commands.split(QLatin1Char(','));
  record.command = parts.at(0).trimmed();
  const QStringList preview = parts.value(parts.size() > 1 ? 1 : 0).trimmed().split(QLatin1Char('('));
  if (preview.size() > 1) {
    QString factor = preview.at(1);
    record.accurateIfZoomed = factor.endsWith(QLatin1Char('+'));
    if (record.accurateIfZoomed) factor.chop(1);
    record.previewFactor = beforeMatch(factor, factorEnd).toFloat();
  }
  record.previewCommand = preview.at(0).trimmed();
}

// The parameter lines with the marker of the filter line, up to the next
// folder or filter line; other lines between them are skipped.
QString FilterDefinitionParser::readParameterLines(const QString &line) {
  const QString lineMarker = line.left(line.indexOf(QLatin1Char(' ')));
  QRegExp parameterLine(QString("^\\s*%1").arg(QRegExp::escape(lineMarker + QStringLiteral(" :"))));
  QString text;
  for (;;) {
    buffer = readLogicalLine(input);
    if (parameterLine.indexIn(buffer) == 0) text += withoutHead(buffer, parameterHead);
    if (input.atEnd() || folderLine.exactMatch(buffer) || filterLine.exactMatch(buffer)) break;
  }
  return text;
}

// Each hidden path, in the order of the hide lines, removes the filters
// under the folder path it names (plain names, "/" between them) or the
// filter it names; a path that removes nothing is logged.
void FilterDefinitionParser::applyHiddenPaths() {
  for (const QString &path : hiddenPaths)
    if (!index.hide(path.split(QLatin1Char('/'), Qt::SkipEmptyParts), catalog))
      PluginLog::warning(QString("While hiding filter, name or path not found: \"%1\"").arg(path));
}

QString FilterDefinitionParser::readLogicalLine(QIODevice &input) {
  static const QString continuation = QStringLiteral("\\\n");
  QRegExp comment(QStringLiteral("^\\s*#"));
  QString line = readPhysicalLine(input);
  if (comment.indexIn(line) != 0) return line;
  while (line.endsWith(continuation)) {
    if (comment.indexIn(QString::fromUtf8(input.peek(1024))) != 0) break;
    const int indent = comment.matchedLength();
    line.chop(2);
    const QString next = readPhysicalLine(input);
    const int end = next.endsWith(QLatin1Char('\n')) ? next.size() - 1 : next.size();
    if (indent >= end) {
      line += indent > next.size() ? next : next.mid(indent);
    } else {
      int first = indent;
      while (first < end && next.at(first).unicode() <= 0x20) ++first;
      line += next.mid(first < end ? first : end);
    }
  }
  return line;
}

QString FilterDefinitionParser::chooseLanguage(const QByteArray &library) {
  const QString configured = LanguageTable::configuredCode();
  const QByteArray marker = QByteArray("#@gui_") + configured.toUtf8();
  for (int at = library.indexOf(marker); at >= 0; at = library.indexOf(marker, at + 1)) {
    // Only blanks (bytes up to 0x20 and 0x80-0xFF) before it on its line.
    int k = at - 1;
    while (k >= 0 && library.at(k) != '\n' && static_cast<signed char>(library.at(k)) < 0x21) --k;
    if (k < 0 || library.at(k) == '\n') return configured;
  }
  return QStringLiteral("en");
}
