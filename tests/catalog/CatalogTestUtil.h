// Shared steps of the catalogue tests: the configured language and a parse
// of a given library text.
#ifndef VAMO_TESTS_CATALOG_CATALOGTESTUTIL_H
#define VAMO_TESTS_CATALOG_CATALOGTESTUTIL_H

#include <QByteArray>
#include <QString>

#include "plugin/catalog/FilterCatalog.h"

namespace CatalogTest {

// Sets the preference "Config/LanguageCode" (empty removes it).
void setConfiguredLanguage(const QString &code);

// The catalogue of `library` read with `language` configured.
FilterCatalog parseLibrary(const QByteArray &library, const QString &language = QStringLiteral("en"));

// The record named `name` (plain text) in `catalog`, or null.
const FilterRecord *findByPlainName(const FilterCatalog &catalog, const QString &name);

// What a filter line gives besides its names, path and parameters.
struct FilterLineFields {
  const char *command;
  const char *previewCommand;
  float previewFactor;
  bool accurateIfZoomed;
  VamoQt::InputMode mode;
  bool warning;
};
void expectFilterLineFields(const FilterRecord &record, const FilterLineFields &expected);

} // namespace CatalogTest

#endif
