// Folder lines (the folder stack and every underscore form) and the
// parameter lines that a filter collects.
#include <gtest/gtest.h>

#include <QStringList>

#include "CatalogTestUtil.h"

namespace folder_and_parameter_test {

namespace {

// A filter that is absent gives "<missing>" rather than an empty list, because an empty path is a
// valid result: it is what a filter outside every folder has, such as "Top" below.
QStringList pathOf(const FilterCatalog &catalog, const char *name) {
  const FilterRecord *record = CatalogTest::findByPlainName(catalog, QString::fromUtf8(name));
  return record ? record->path : QStringList({"<missing>"});
}

// Each leading underscore takes one folder off the stack, then any name left is pushed. From
// Colors/Tone, "_Levels" gives Colors/Levels; "Deep" adds a level, and "__Blur" takes two off and
// gives Colors/Blur. A bare "_" only goes up, to Colors. Underscores beyond the depth do no harm:
// "___" empties a stack of one, "_Alone" works on an empty one, "__B" replaces the single Alone,
// and the long run clears B/Nested.
TEST(FolderLines, StackFollowsEveryUnderscoreForm) {
  const FilterCatalog catalog = CatalogTest::parseLibrary("#@gui <b>Colors</b>\n"
                                                          "#@gui Boost : fx_boost, fx_boost_preview(0)\n"
                                                          "#@gui Tone &amp; Light\n"
                                                          "#@gui Curves : fx_curves\n"
                                                          "#@gui _Levels\n"
                                                          "#@gui Gain : fx_gain\n"
                                                          "#@gui Deep\n"
                                                          "#@gui Deeper : fx_deeper\n"
                                                          "#@gui __Blur\n"
                                                          "#@gui Soft : fx_soft\n"
                                                          "#@gui _\n"
                                                          "#@gui Inside : fx_inside\n"
                                                          "#@gui ___\n"
                                                          "#@gui Top : fx_top\n"
                                                          "#@gui _Alone\n"
                                                          "#@gui Single : fx_single\n"
                                                          "#@gui __B\n"
                                                          "#@gui Swapped : fx_swapped\n"
                                                          "#@gui Nested\n"
                                                          "#@gui ____________________________________"
                                                          "____________________________________________\n"
                                                          "#@gui Last : fx_last\n");
  struct Row {
    const char *filter;
    QStringList path;
  };
  // Expected paths are in the form written in the library, with tags and entities kept;
  // underscores are not part of a folder name.
  const Row rows[] = {
      {"Boost", {"<b>Colors</b>"}},
      {"Curves", {"<b>Colors</b>", "Tone &amp; Light"}},
      {"Gain", {"<b>Colors</b>", "Levels"}},
      {"Deeper", {"<b>Colors</b>", "Levels", "Deep"}},
      {"Soft", {"<b>Colors</b>", "Blur"}},
      {"Inside", {"<b>Colors</b>"}},
      {"Top", {}},
      {"Single", {"Alone"}},
      {"Swapped", {"B"}},
      {"Last", {}},
  };
  // Folder lines make no records of their own, so the ten filters are all the catalogue may hold.
  EXPECT_EQ(catalog.size(), int(sizeof rows / sizeof rows[0]));
  for (const Row &row : rows) {
    SCOPED_TRACE(row.filter);
    EXPECT_EQ(pathOf(catalog, row.filter), row.path);
  }
  const FilterRecord *curves = CatalogTest::findByPlainName(catalog, "Curves");
  ASSERT_NE(curves, nullptr);
  // The plain path is made folder by folder: the tags of "<b>Colors</b>" go and "&amp;" becomes
  // "&". With no translation at hand the translated path reads the same.
  EXPECT_EQ(curves->plainPath, QStringList({"Colors", "Tone & Light"}));
  EXPECT_EQ(curves->translatedPath, QStringList({"Colors", "Tone & Light"}));
}

// The missing colon decides, not the wording: even "hide(Colors)" behind the plain marker opens a
// folder. "_Two  words " then replaces it, keeping the double blank inside the name and losing the
// one at the end.
TEST(FolderLines, AnyLineWithoutAColonIsAFolder) {
  const FilterCatalog catalog = CatalogTest::parseLibrary("#@gui hide(Colors)\n"
                                                          "#@gui X : fx_x\n"
                                                          "#@gui _Two  words \n"
                                                          "#@gui Y : fx_y\n"
                                                          "#@gui\tTabbed\n"
                                                          "#@guiNoBlank\n"
                                                          "#@gui Z : fx_z\n");
  EXPECT_EQ(pathOf(catalog, "X"), QStringList({"hide(Colors)"}));
  // Trailing blanks go with the trimmed line; a tab or no blank after the
  // marker makes no folder.
  EXPECT_EQ(pathOf(catalog, "Y"), QStringList({"Two  words"}));
  // Had "Tabbed" or "NoBlank" been taken as folders, they would show up here below "Two  words".
  EXPECT_EQ(pathOf(catalog, "Z"), QStringList({"Two  words"}));
}

// Text after the marker that starts with a colon is a parameter line of the filter above. Script
// code, ordinary comments, the French line D and line E, which has no blank after its marker, are
// passed over without ending the collection. Blanks before the marker and after the colon are
// dropped. A backslash at the line end joins the next line without its "#" and leading blanks, so
// F becomes "note(abc def)". "Folder" closes the filter "Next", so H belongs to no filter and is
// lost.
TEST(ParameterLines, CollectedUpToTheNextFolderOrFilter) {
  const FilterCatalog catalog = CatalogTest::parseLibrary("#@gui Filter : fx_f\n"
                                                          "#@gui : A = int(1,0,10), B = bool(1)\n"
                                                          "fx_f :\n"
                                                          "  f i\n"
                                                          "#@gui : C = float(0,0,1)\n"
                                                          "# an ordinary comment\n"
                                                          "#@gui_fr : D = int(2)\n"
                                                          "#@gui:E = int(3)\n"
                                                          "  #@gui :   F = note(abc \\\n"
                                                          "#    def)\n"
                                                          "#@gui Next : fx_n\n"
                                                          "#@gui : G = int(4)\n"
                                                          "#@gui Folder\n"
                                                          "#@gui : H = int(5)\n"
                                                          "#@gui Last : fx_l\n"
                                                          "#@gui : I = int(6)");
  struct Row {
    const char *filter;
    const char *parameterText;
  };
  // Each collected line keeps its line feed, so several lines stay separate in the one text.
  const Row rows[] = {
      {"Filter", "A = int(1,0,10), B = bool(1)\nC = float(0,0,1)\nF = note(abc def)\n"},
      {"Next", "G = int(4)\n"},
      // The last line of the text has no line feed.
      {"Last", "I = int(6)"},
  };
  ASSERT_EQ(catalog.size(), 3);
  for (const Row &row : rows) {
    SCOPED_TRACE(row.filter);
    const FilterRecord *record = CatalogTest::findByPlainName(catalog, row.filter);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->parameterText, QString(row.parameterText));
  }
}

// With French in force both the French and the plain marker are read, but a filter takes
// parameters only from lines with the marker that defined it. "Nom" therefore skips B and gets A
// and C, while "Name" skips D and gets E and F.
TEST(ParameterLines, EachMarkerCollectsItsOwnLines) {
  const QByteArray library = "#@gui_fr Dossier\n"
                             "#@gui_fr Nom : cmd_fr\n"
                             "#@gui_fr : A = int(1)\n"
                             "#@gui : B = int(2)\n"
                             "#@gui_fr : C = int(3)\n"
                             "#@gui Name : cmd\n"
                             "#@gui_fr : D = int(4)\n"
                             "#@gui : E = int(5)\n"
                             "#@gui_de Andere : cmd_de\n"
                             "#@gui : F = int(6)\n";
  const FilterCatalog french = CatalogTest::parseLibrary(library, "fr");
  // The German filter makes no record, which leaves "Nom" and "Name".
  ASSERT_EQ(french.size(), 2);
  const FilterRecord *nom = CatalogTest::findByPlainName(french, "Nom");
  ASSERT_NE(nom, nullptr);
  EXPECT_EQ(nom->parameterText, QString("A = int(1)\nC = int(3)\n"));
  EXPECT_EQ(nom->path, QStringList({"Dossier"}));
  const FilterRecord *name = CatalogTest::findByPlainName(french, "Name");
  ASSERT_NE(name, nullptr);
  // Another language's filter line does not end the collection.
  EXPECT_EQ(name->parameterText, QString("E = int(5)\nF = int(6)\n"));

  // In English the French lines are skipped altogether.
  const FilterCatalog english = CatalogTest::parseLibrary(library, "en");
  ASSERT_EQ(english.size(), 1);
  EXPECT_EQ(english.first().name, QString("Name"));
  // "Dossier" has the French marker, so in English it never reaches the folder stack.
  EXPECT_TRUE(english.first().path.isEmpty());
}

// The hide line matches nothing and so removes no filter, yet it still closes F: the B line after
// it has no filter to go to and is dropped.
TEST(ParameterLines, HideLineEndsAFilter) {
  const FilterCatalog catalog = CatalogTest::parseLibrary("#@gui F : fx_f\n"
                                                          "#@gui : A = int(1)\n"
                                                          "#@gui_en hide(Nothing)\n"
                                                          "#@gui : B = int(2)\n");
  ASSERT_EQ(catalog.size(), 1);
  EXPECT_EQ(catalog.first().parameterText, QString("A = int(1)\n"));
}

// The carriage returns stand right behind a folder name, a mode letter and a continuation
// backslash, places where the end of the line matters. The expected values are those the same text
// gives with bare line feeds.
TEST(ParameterLines, CarriageReturnsBeforeLineFeedsAreDropped) {
  const FilterCatalog catalog = CatalogTest::parseLibrary("#@gui Colors\r\n"
                                                          "#@gui Name : cmd, prev(2)+ : *\r\n"
                                                          "#@gui : A = note(one \\\r\n"
                                                          "#   two)\r\n");
  ASSERT_EQ(catalog.size(), 1);
  const FilterRecord &record = catalog.first();
  EXPECT_EQ(record.path, QStringList({"Colors"}));
  EXPECT_EQ(record.previewCommand, QString("prev"));
  EXPECT_EQ(record.defaultInputMode, VamoQt::InputMode::All);
  EXPECT_EQ(record.parameterText, QString("A = note(one two)\n"));
  // This is the digest of Name, cmd and prev, so no carriage return got into the hashed text.
  EXPECT_EQ(record.hash, QString("4f3853a8ef55cec59608ea05ca062f2c"));
}

} // namespace

} // namespace folder_and_parameter_test
