#include "CatalogTestUtil.h"

#include <QSettings>

#include "plugin/CommandLibrary.h"
#include "plugin/FilterDefinitionParser.h"

namespace CatalogTest {

void setConfiguredLanguage(const QString &code) {
  QSettings settings;
  if (code.isEmpty())
    settings.remove(QStringLiteral("Config/LanguageCode"));
  else
    settings.setValue(QStringLiteral("Config/LanguageCode"), code);
}

FilterCatalog parseLibrary(const QByteArray &library, const QString &language) {
  setConfiguredLanguage(language);
  CommandLibrary::setText(library);
  FilterCatalog catalog;
  FilterDefinitionParser::parse(catalog);
  CommandLibrary::setText(QByteArray());
  return catalog;
}

const FilterRecord *findByPlainName(const FilterCatalog &catalog, const QString &name) {
  for (const FilterRecord &record : catalog)
    if (record.plainName == name) return &record;
  return nullptr;
}

} // namespace CatalogTest
