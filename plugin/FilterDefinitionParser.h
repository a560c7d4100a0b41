// Reads the "#@gui" filter definitions of the command library into the
// filter catalogue. GUI thread only.
#ifndef VAMO_PLUGIN_FILTERDEFINITIONPARSER_H
#define VAMO_PLUGIN_FILTERDEFINITIONPARSER_H

#include <QByteArray>
#include <QString>

#include "plugin/FilterCatalog.h"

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
};

#endif
