// Reads the "#@gui" filter definitions of the command library into the
// filter catalogue. GUI thread only.
#ifndef VAMO_PLUGIN_FILTERDEFINITIONPARSER_H
#define VAMO_PLUGIN_FILTERDEFINITIONPARSER_H

#include <vector>

#include <QByteArray>
#include <QRegExp>
#include <QString>
#include <QStringList>

#include "plugin/catalog/FilterCatalog.h"
#include "plugin/catalog/FilterFolderIndex.h"

class QIODevice;

class FilterDefinitionParser {
public:
  // Adds one record per filter definition of the whole command library to
  // `catalog` (a later definition with the same hash replaces the earlier
  // one), then removes the filters that the hide lines name.
  static void parse(FilterCatalog &catalog);
  // The next logical line of `input`, final line feed included; empty at
  // the end of the input. A comment line ending in a backslash is joined
  // with the comment line that follows it.
  static QString readLogicalLine(QIODevice &input);
  // The language whose "#@gui_<code>" lines are read: the configured one
  // when the library has such a line, else "en".
  static QString chooseLanguage(const QByteArray &library);

private:
  FilterDefinitionParser(QIODevice &input, const QString &language, FilterCatalog &catalog);
  void run();
  void openFolder(const QString &name);
  FilterRecord readFilter(const QString &line);
  void readCommands(QString commands, FilterRecord &record);
  QString readParameterLines(const QString &line);
  void applyHiddenPaths();

  QIODevice &input;
  FilterCatalog &catalog;
  // The current logical line.
  QString buffer;
  // The line patterns, with the two markers in force: "#@gui" and "#@gui_"
  // followed by the language code.
  QRegExp candidate, hideLine, folderLine, filterLine, marker, factorEnd, parameterHead;
  // The folder stack as written, as plain text, translated, and as folders
  // of the index.
  QStringList folders, plainFolders, translatedFolders;
  std::vector<int> folderIds;
  FilterFolderIndex index;
  QStringList hiddenPaths;
};

#endif
