// Hide lines (applied after the whole text, by plain folder path or filter
// name) and the choice of the language whose marked lines are read.
#include <gtest/gtest.h>

#include <QStringList>

#include "CatalogTestUtil.h"
#include "plugin/catalog/CommandLibrary.h"
#include "plugin/catalog/FilterDefinitionParser.h"
#include "tests/common/output_capture.h"

namespace hide_and_language_test {

namespace {

// Two filters named Boost stand in different folders, so a hide by path must tell them apart. The
// "__" after Curves leaves both Tone and Colors; the second one leaves Other, which puts Top
// outside every folder.
const QByteArray hideBase = "#@gui <b>Colors</b>\n"
                            "#@gui Boost : fx_boost, fx_boost_preview(0)\n"
                            "#@gui Tone\n"
                            "#@gui Curves : fx_curves\n"
                            "#@gui __\n"
                            "#@gui Other\n"
                            "#@gui Boost : fx_other_boost\n"
                            "#@gui __\n"
                            "#@gui <i>Top</i> : fx_top\n";

// The catalogue runs in hash order, which says nothing to a reader, so the joined paths are sorted
// before they are compared.
QStringList remaining(const FilterCatalog &catalog) {
  QStringList names;
  for (const FilterRecord &record : catalog) names << (record.plainPath + QStringList(record.plainName)).join("/");
  names.sort();
  return names;
}

const QString notFound = QStringLiteral("[vamo_gimp_qt]./warning/ While hiding filter, name or path not found: ");

TEST(HideLines, RemoveFoldersAndFiltersByPlainPath) {
  struct Case {
    QByteArray before, after; // hide lines written before and after the filters
    QStringList remaining;
    QString log;
  };
  const QStringList all = {"Colors/Boost", "Colors/Tone/Curves", "Other/Boost", "Top"};
  // A hide path is matched part by part from the top. It removes a whole folder or one filter, and
  // parts beyond a matched filter are ignored, as with "Extra". Empty parts are skipped, so
  // "/Colors//Boost/" equals "Colors/Boost" and an empty path hides everything. A path that
  // matches nothing is logged, also when an earlier hide already took its filter: the second
  // "Colors/Boost" is reported.
  const Case cases[] = {
      {"", "#@gui_en hide(Colors/Boost)\n", {"Colors/Tone/Curves", "Other/Boost", "Top"}, ""},
      {"", "#@gui_en hide(Colors)\n", {"Other/Boost", "Top"}, ""},
      {"", "#@gui_en hide(Colors/Tone)\n", {"Colors/Boost", "Other/Boost", "Top"}, ""},
      {"", "#@gui_en hide(Top)\n", {"Colors/Boost", "Colors/Tone/Curves", "Other/Boost"}, ""},
      {"", "#@gui_en  hide(/Colors//Boost/)\n", {"Colors/Tone/Curves", "Other/Boost", "Top"}, ""},
      {"", "#@gui_en hide(Colors/Boost/Extra)\n", {"Colors/Tone/Curves", "Other/Boost", "Top"}, ""},
      {"", "#@gui_en hide()\n", {}, ""},
      {"#@gui_en hide(Other/Boost)\n", "", {"Colors/Boost", "Colors/Tone/Curves", "Top"}, ""},
      // Paths start at the top and compare plain names exactly.
      {"", "#@gui_en hide(Tone)\n", all, notFound + "\"Tone\"\n"},
      {"", "#@gui_en hide(colors)\n", all, notFound + "\"colors\"\n"},
      {"", "#@gui_en hide(<b>Colors</b>)\n", all, notFound + "\"<b>Colors</b>\"\n"},
      {"#@gui_en hide(Missing/Path)\n", "#@gui_en hide(Colors/Boost)\n#@gui_en hide(Colors/Boost)\n",
       {"Colors/Tone/Curves", "Other/Boost", "Top"},
       notFound + "\"Missing/Path\"\n" + notFound + "\"Colors/Boost\"\n"},
      // Hide lines exist only with the language marker.
      {"", "#@gui_fr hide(Colors)\n", all, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE((c.before + c.after).constData());
    // A new capture for each row, opened before the parse, keeps the warnings of one row out of
    // the next; an empty expected log demands silence.
    vamo_test::output_capture log;
    const FilterCatalog catalog = CatalogTest::parseLibrary(c.before + hideBase + c.after);
    EXPECT_EQ(remaining(catalog), c.remaining);
    EXPECT_EQ(QString::fromStdString(log.text()), c.log);
  }
}

// Parses twice into one catalogue, which parseLibrary cannot do since it starts from an empty one.
// The hide line of the second text also removes Boost, which came from the first.
TEST(HideLines, ApplyToFiltersAlreadyInTheCatalogue) {
  CatalogTest::setConfiguredLanguage("en");
  CommandLibrary::setText("#@gui Colors\n#@gui Boost : fx_boost\n");
  FilterCatalog catalog;
  FilterDefinitionParser::parse(catalog);
  CommandLibrary::setText("#@gui Other\n#@gui Gain : fx_gain\n#@gui_en hide(Colors)\n");
  FilterDefinitionParser::parse(catalog);
  CommandLibrary::setText(QByteArray());
  EXPECT_EQ(remaining(catalog), QStringList({"Other/Gain"}));
}

// Both Boost lines have the same name and command, hence the same hash, and leave one record with
// the path of the later line. Hiding A thus finds nothing and is logged, while hiding B empties
// the catalogue.
TEST(HideLines, RedefinedFilterIsHiddenWhereItsLastDefinitionIs) {
  vamo_test::output_capture log;
  const QByteArray library = "#@gui A\n#@gui Boost : fx_boost\n#@gui _B\n#@gui Boost : fx_boost\n";
  EXPECT_EQ(remaining(CatalogTest::parseLibrary(library + "#@gui_en hide(A)\n")), QStringList({"B/Boost"}));
  EXPECT_EQ(QString::fromStdString(log.text()), notFound + "\"A\"\n");
  EXPECT_EQ(remaining(CatalogTest::parseLibrary(library + "#@gui_en hide(B)\n")), QStringList());
}

// The base text ends outside every folder, so the new folder sits at the top with X in it, and
// Colors stays untouched.
TEST(HideLines, PlainMarkerHideOpensAFolder) {
  vamo_test::output_capture log;
  const FilterCatalog catalog = CatalogTest::parseLibrary(hideBase + "#@gui hide(Colors)\n#@gui X : fx_x\n");
  EXPECT_EQ(remaining(catalog),
            QStringList({"Colors/Boost", "Colors/Tone/Curves", "Other/Boost", "Top", "hide(Colors)/X"}));
  EXPECT_EQ(log.text(), "");
}

TEST(HideLines, FollowTheLanguageInForce) {
  const QByteArray library = hideBase + "#@gui_fr hide(Other)\n#@gui_en hide(Top)\n";
  vamo_test::output_capture log;
  EXPECT_EQ(remaining(CatalogTest::parseLibrary(library, "fr")),
            QStringList({"Colors/Boost", "Colors/Tone/Curves", "Top"}));
  EXPECT_EQ(remaining(CatalogTest::parseLibrary(library, "en")),
            QStringList({"Colors/Boost", "Colors/Tone/Curves", "Other/Boost"}));
}

TEST(LanguageChoice, ConfiguredCodeNeedsItsMarkerAtALineStart) {
  struct Case {
    const char *configured;
    QByteArray library;
    const char *language;
  };
  // Blanks, a null byte and even non-ASCII bytes may precede the marker on its line, but not a
  // letter. The code is compared as a prefix: "zh" is satisfied by "#@gui_zh_tw", while "zh_tw" is
  // not by "#@gui_zh". "xx" falls back to "en" although its marker is there. The explicit length 9
  // is needed because a null byte would otherwise end the literal.
  const Case cases[] = {
      {"fr", "#@gui_fr Nom : c\n", "fr"},
      {"fr", "x\n  \t#@gui_fr Nom : c\n", "fr"},
      {"fr", QByteArray("\xc2\xa0\xff#@gui_fr Nom : c\n"), "fr"},
      {"fr", "x #@gui_fr Nom : c\n", "en"},
      {"fr", "#@gui Name : c\n#@gui_de Name : c\n", "en"},
      {"fr", "", "en"},
      {"fr", "code #@gui_fr\n #@gui_fr", "fr"},
      {"fr", QByteArray("\0#@gui_fr", 9), "fr"},
      {"de", "#@gui_fr Nom : c\n", "en"},
      {"zh_tw", "#@gui_zh_tw X : c\n", "zh_tw"},
      {"zh_tw", "#@gui_zh X : c\n", "en"},
      {"zh", "#@gui_zh_tw X : c\n", "zh"},
      {"xx", "#@gui_xx X : c\n", "en"},
      {"en", "#@gui Name : c\n", "en"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.configured) + ": " + c.library.toStdString());
    CatalogTest::setConfiguredLanguage(c.configured);
    EXPECT_EQ(FilterDefinitionParser::chooseLanguage(c.library), QString(c.language));
  }
  // The setting outlives the test, so it is put back to English.
  CatalogTest::setConfiguredLanguage("en");
}

// If only "#@gui_zh" were cut off, "_tw" would stay at the front of folder, filter and parameter
// text. The line marked "zh" is another language here and gives no record.
TEST(LanguageChoice, LongCodeMarkersAreRemovedWhole) {
  const QByteArray library = "#@gui_zh_tw 顏色\n"
                             "#@gui_zh_tw 反轉 : fx_invert\n"
                             "#@gui_zh_tw : 強度 = float(1,0,1)\n"
                             "#@gui_zh 其他 : fx_other\n";
  const FilterCatalog catalog = CatalogTest::parseLibrary(library, "zh_tw");
  ASSERT_EQ(catalog.size(), 1);
  const FilterRecord &record = catalog.first();
  EXPECT_EQ(record.name, QString::fromUtf8("反轉"));
  EXPECT_EQ(record.path, QStringList({QString::fromUtf8("顏色")}));
  EXPECT_EQ(record.parameterText, QString::fromUtf8("強度 = float(1,0,1)\n"));
  // md5sum of the UTF-8 bytes of 反轉 fx_invert fx_invert.
  EXPECT_EQ(record.hash, QString("8aa062cc1972fed8194fa7bbb272b264"));

  // The library has no line with the plain marker, so nothing is left to read in English.
  const FilterCatalog english = CatalogTest::parseLibrary(library, "en");
  EXPECT_TRUE(english.isEmpty());
}

} // namespace

} // namespace hide_and_language_test
