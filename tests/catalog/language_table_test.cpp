// The language table, the language in force and the translators: the
// test program carries a filter-text translation for Swedish as the
// resource ":/translations/filters/sv.qm"; the interface translations are
// the plug-in's own.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>
#include <QTranslator>

#include "CatalogTestUtil.h"
#include "plugin/catalog/FilterTextTranslator.h"
#include "plugin/settings/LanguageTable.h"

namespace language_table_test {

namespace {

// Removes the translators that loadTranslations installed.
void removeTranslators() {
  // The translators are found as children of the application. findChildren returns a list of its
  // own, so deleting a translator, which also takes it out of the application's children, does not
  // disturb the loop.
  for (QTranslator *translator : QCoreApplication::instance()->findChildren<QTranslator *>()) {
    QCoreApplication::removeTranslator(translator);
    delete translator;
  }
}

// QMap gives its keys in ascending order, so the expected list must stay sorted, with "zh" before
// "zh_tw". A new language has to be added to it. The names are compared for eight of the codes.
TEST(LanguageTable, SixteenCodesWithTheirNativeNames) {
  const QMap<QString, QString> &names = LanguageTable::nativeNames();
  EXPECT_EQ(names.keys(), QStringList({"cs", "de", "en", "es", "fr", "id", "it", "ja", "nl", "pl", "pt", "ru", "sv",
                                       "ua", "zh", "zh_tw"}));
  EXPECT_EQ(names.value("cs"), QString::fromUtf8("Čeština"));
  EXPECT_EQ(names.value("id"), QString::fromUtf8("bahasa Indonesia"));
  EXPECT_EQ(names.value("ja"), QString::fromUtf8("日本語"));
  EXPECT_EQ(names.value("nl"), QString::fromUtf8("Dutch"));
  EXPECT_EQ(names.value("pl"), QString::fromUtf8("Język polski"));
  EXPECT_EQ(names.value("ua"), QString::fromUtf8("Українська"));
  EXPECT_EQ(names.value("zh"), QString::fromUtf8("简化字"));
  EXPECT_EQ(names.value("zh_tw"), QString::fromUtf8("正體字/繁體字"));
}

// Chinese is split by region: TW or HK gives "zh_tw", the other Chinese rows give "zh". The region
// counts only in capitals, so "zh-tw" is "zh", and only after a hyphen, so "zh_TW" is no known
// code. An unknown language, an empty entry and an empty list all give an empty code.
TEST(LanguageTable, SystemCodeFromTheFirstInterfaceLanguage) {
  struct Case {
    QStringList languages;
    const char *code;
  };
  const Case cases[] = {
      {{"zh-TW"}, "zh_tw"},
      {{"zh-Hant-TW", "en-US"}, "zh_tw"},
      {{"zh-HK"}, "zh_tw"},
      {{"zh-Hant-HK"}, "zh_tw"},
      {{"zh-CN", "zh-TW"}, "zh"},
      {{"zh"}, "zh"},
      {{"zh-tw"}, "zh"},
      {{"fr-FR", "de"}, "fr"},
      {{"de-CH"}, "de"},
      {{"sv"}, "sv"},
      {{"ua"}, "ua"},
      {{"en-US"}, "en"},
      // Only the first entry counts.
      {{"ko-KR", "en-US"}, ""},
      {{"uk-UA"}, ""},
      {{"zh_TW"}, ""},
      {{""}, ""},
      {{}, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.languages.join(",").toStdString());
    EXPECT_EQ(LanguageTable::codeForUiLanguages(c.languages), QString(c.code));
  }
}

// The system language stands in for an empty setting only. An unknown code such as "xx" gives
// English although the system is German, and so does "EN", since case matters.
TEST(LanguageTable, ConfiguredCodeFallsBackToSystemThenEnglish) {
  struct Case {
    const char *setting;
    const char *code;
  };
  // The test program's system language is German (LANGUAGE=de:en).
  const Case cases[] = {{"fr", "fr"}, {"zh_tw", "zh_tw"}, {"xx", "en"}, {"EN", "en"}, {"", "de"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.setting);
    CatalogTest::setConfiguredLanguage(c.setting);
    EXPECT_EQ(LanguageTable::configuredCode(), QString(c.code));
  }
  // Confirms that the "de" of the empty setting is the system's code.
  EXPECT_EQ(LanguageTable::systemCode(), QString("de"));
  // The setting outlasts the loop, so it is put back to English for the tests that follow.
  CatalogTest::setConfiguredLanguage("en");
}

TEST(LanguageTable, TranslatorsOfTheLanguageInForce) {
  struct Case {
    const char *setting;
    int translators;
    const char *invert; // "Invert" translated as a filter text
  };
  // Any language but English installs its interface translator; the
  // filter-text translation exists for Swedish only.
  const Case cases[] = {{"en", 0, "Invert"}, {"fr", 1, "Invert"}, {"sv", 2, "Invertera"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.setting);
    CatalogTest::setConfiguredLanguage(c.setting);
    // Takes no argument and works from the configured language, which therefore has to be set
    // first.
    LanguageTable::loadTranslations();
    EXPECT_EQ(QCoreApplication::instance()->findChildren<QTranslator *>().size(), c.translators);
    EXPECT_EQ(FilterTextTranslator::translate("Invert"), QString(c.invert));
    // Only the filter-text context applies.
    EXPECT_EQ(FilterTextTranslator::translate("Boost"), QString("Boost"));
    // Keeps the rows' counts apart: with the French translator still installed, the Swedish row
    // would find 3 instead of 2.
    removeTranslators();
  }
  CatalogTest::setConfiguredLanguage("en");
}

TEST(LanguageTable, CatalogueNamesAreTranslatedAsFilterTexts) {
  CatalogTest::setConfiguredLanguage("sv");
  LanguageTable::loadTranslations();
  const FilterCatalog catalog = CatalogTest::parseLibrary("#@gui <b>Colors</b>\n"
                                                          "#@gui Tone &amp; Light\n"
                                                          "#@gui Invert : fx_invert\n"
                                                          "#@gui Boost : fx_boost\n",
                                                          "sv");
  // The records hold the translated texts made during parsing, so the translators can go before
  // the checks, and a failing ASSERT cannot leave them installed for later tests.
  removeTranslators();
  ASSERT_EQ(catalog.size(), 2);
  // The lookup goes by the untranslated name even in a Swedish catalogue.
  const FilterRecord *invert = CatalogTest::findByPlainName(catalog, "Invert");
  ASSERT_NE(invert, nullptr);
  EXPECT_EQ(invert->translatedName, QString("Invertera"));
  EXPECT_EQ(invert->plainPath, QStringList({"Colors", "Tone & Light"}));
  EXPECT_EQ(invert->translatedPath, QStringList({QString::fromUtf8("Färger"), "Ton & ljus"}));
  // The hash stays that of the untranslated name (md5sum of "Invertfx_invertfx_invert").
  EXPECT_EQ(invert->hash, QString("2b2903f0a31118ca070faca6feab4d65"));
  const FilterRecord *boost = CatalogTest::findByPlainName(catalog, "Boost");
  ASSERT_NE(boost, nullptr);
  EXPECT_EQ(boost->translatedName, QString("Boost"));
  CatalogTest::setConfiguredLanguage("en");
}

} // namespace

} // namespace language_table_test
