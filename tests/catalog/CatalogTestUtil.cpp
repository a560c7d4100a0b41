/*
 * Feeds library text through the parser for the catalogue tests and checks the records that come
 * out. The parser takes its text from CommandLibrary and its language from QSettings, so both are
 * set before the parse. Afterwards the text is emptied, while the language stays configured for
 * whatever runs next.
 */
#include "CatalogTestUtil.h"

#include <QSettings>
#include <gtest/gtest.h>

#include "plugin/catalog/CommandLibrary.h"
#include "plugin/catalog/FilterDefinitionParser.h"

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
  // The pointer leads into the catalogue itself, so it lasts no longer than that; of several equal
  // plain names the first in key order is returned.
  for (const FilterRecord &record : catalog)
    if (record.plainName == name) return &record;
  return nullptr;
}

void expectFilterLineFields(const FilterRecord &record, const FilterLineFields &expected) {
  EXPECT_EQ(record.command, QString::fromUtf8(expected.command));
  EXPECT_EQ(record.previewCommand, QString::fromUtf8(expected.previewCommand));
  EXPECT_FLOAT_EQ(record.previewFactor, expected.previewFactor);
  EXPECT_EQ(record.accurateIfZoomed, expected.accurateIfZoomed);
  EXPECT_EQ(record.defaultInputMode, expected.mode);
  EXPECT_EQ(record.warningFlag, expected.warning);
}

} // namespace CatalogTest
