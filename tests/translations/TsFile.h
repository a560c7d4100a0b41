// A translation file read as its entries, the list of entries that may
// keep their English text, and the language tools run on such files.
#ifndef VAMO_TESTS_TRANSLATIONS_TSFILE_H
#define VAMO_TESTS_TRANSLATIONS_TSFILE_H

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

struct TsEntry {
  QString context;
  QString source;
  QString comment;
  // The translation, or its plural forms.
  QStringList translations;
  // The translation's type: empty when finished, else "unfinished",
  // "vanished" or "obsolete".
  QString type;
  int line = 0;
  bool finished() const;
};

struct TsFile {
  QString language;
  QString sourceLanguage;
  QList<TsEntry> entries;
  // Empty when the file was read whole, else why it was not.
  QString error;
  // The entry of `context` with `source`, or null.
  const TsEntry *find(const QString &context, const QString &source) const;
  // "context|source|comment" of every entry, sorted.
  QStringList keys() const;
};

TsFile readTsFile(const QString &path);

// resources/translations/<code>.ts of the source tree.
QString tsPath(const QString &code);
// The language a file is written for: its code, except "ua" (uk), "zh"
// (zh_CN) and "zh_tw" (zh_TW).
QString targetLanguage(const QString &code);
// Every code of the language table but English.
QStringList translatedCodes();
// The sources listed in tests/translations/allow/<code>.txt, which may be
// translated by themselves; lines starting with '#' are comments, a
// missing file lists nothing.
QSet<QString> allowedIdentical(const QString &code);

// A program of the PATH run with an argument vector, its standard output
// and error together.
struct ToolRun {
  bool finished = false;
  int exitCode = -1;
  QString output;
};
ToolRun runTool(const QString &program, const QStringList &arguments);

#endif
