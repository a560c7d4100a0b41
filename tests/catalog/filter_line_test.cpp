// Filter lines: name, "!", commands, preview factor and "+", input-mode
// letters, and the hash (expected digests computed with md5sum over name,
// command and preview command).
#include <gtest/gtest.h>

#include <QStringList>

#include "CatalogTestUtil.h"

namespace filter_line_test {

namespace {

using VamoQt::InputMode;

// The expected hash covers the name, the command and the preview command only, so rows that differ
// just in factor, mode or "!" share one digest.
struct FilterLineCase {
  const char *line;
  const char *name;
  CatalogTest::FilterLineFields fields;
  const char *hash;
};

// A line without a preview command previews with the command itself, which is why "cmd" enters
// this digest twice.
const char *const nameCmdCmd = "3f20662423d105be116dc5fcf5dee819";  // Name cmd cmd
const char *const nameCmdPrev = "4f3853a8ef55cec59608ea05ca062f2c"; // Name cmd prev

const FilterLineCase filterLineCases[] = {
    {"#@gui Name : cmd", "Name", {"cmd", "cmd", -1, true, InputMode::Unset, false}, nameCmdCmd},
    {"#@gui Name : cmd, prev", "Name", {"cmd", "prev", -1, true, InputMode::Unset, false}, nameCmdPrev},
    {"#@gui Boost : fx_boost, fx_boost_preview(0)", "Boost",
     {"fx_boost", "fx_boost_preview", 0, false, InputMode::Unset, false}, "35cdf60c6f4398ce3404f33d9b9ea8a3"},
    {"#@gui Name : cmd, prev(1)+ : *", "Name", {"cmd", "prev", 1, true, InputMode::All, false}, nameCmdPrev},
    {"#@gui Name : cmd, prev(x)", "Name", {"cmd", "prev", 0, false, InputMode::Unset, false}, nameCmdPrev},
    {"#@gui Name : cmd, prev(2", "Name", {"cmd", "prev", 2, false, InputMode::Unset, false}, nameCmdPrev},
    {"#@gui Name : cmd, prev(0.5)+", "Name", {"cmd", "prev", 0.5f, true, InputMode::Unset, false}, nameCmdPrev},
    {"#@gui Name : cmd, prev(1.5)zoom", "Name", {"cmd", "prev", 1.5f, false, InputMode::Unset, false}, nameCmdPrev},
    {"#@gui Name : cmd, prev(", "Name", {"cmd", "prev", 0, false, InputMode::Unset, false}, nameCmdPrev},
    {"#@gui Name : cmd, prev(1e3)", "Name", {"cmd", "prev", 1000, false, InputMode::Unset, false}, nameCmdPrev},
    {"#@gui Name : cmd, prev(2) : +", "Name", {"cmd", "prev", 2, false, InputMode::ActiveAndBelow, false},
     nameCmdPrev},
    {"#@gui Name : cmd, prev, third", "Name", {"cmd", "prev", -1, true, InputMode::Unset, false}, nameCmdPrev},
    {"#@gui Name : cmd,,", "Name", {"cmd", "", -1, true, InputMode::Unset, false},
     "c183224f5bafa3c6bf048e152c82862a"},
    {"#@gui Name : _none_, cmd2", "Name", {"_none_", "cmd2", -1, true, InputMode::Unset, false},
     "386c189f05e914d4fbd3ca9b9b3f9cdb"},
    {"#@gui !Name : cmd", "Name", {"cmd", "cmd", -1, true, InputMode::Unset, true}, nameCmdCmd},
    {"#@gui Name:cmd", "Name", {"cmd", "cmd", -1, true, InputMode::Unset, false}, nameCmdCmd},
    {"   #@gui Name   :   cmd ,  prev ( 3 ) +   :  v  ", "Name",
     {"cmd", "prev", 3, true, InputMode::AllVisible, false}, nameCmdPrev},
    {"#@gui Name : cmd : x", "Name", {"cmd", "cmd", -1, true, InputMode::NoLayers, false}, nameCmdCmd},
    {"#@gui Name : cmd : X", "Name", {"cmd", "cmd", -1, true, InputMode::NoLayers, false}, nameCmdCmd},
    {"#@gui Name : cmd : .", "Name", {"cmd", "cmd", -1, true, InputMode::Active, false}, nameCmdCmd},
    {"#@gui Name : cmd:*", "Name", {"cmd", "cmd", -1, true, InputMode::All, false}, nameCmdCmd},
    {"#@gui Name : cmd : +", "Name", {"cmd", "cmd", -1, true, InputMode::ActiveAndBelow, false}, nameCmdCmd},
    {"#@gui Name : cmd : -", "Name", {"cmd", "cmd", -1, true, InputMode::ActiveAndAbove, false}, nameCmdCmd},
    {"#@gui Name : cmd : v", "Name", {"cmd", "cmd", -1, true, InputMode::AllVisible, false}, nameCmdCmd},
    {"#@gui Name : cmd : V", "Name", {"cmd", "cmd", -1, true, InputMode::AllVisible, false}, nameCmdCmd},
    {"#@gui Name : cmd : i", "Name", {"cmd", "cmd", -1, true, InputMode::AllInvisible, false}, nameCmdCmd},
    {"#@gui Name : cmd : I", "Name", {"cmd", "cmd", -1, true, InputMode::AllInvisible, false}, nameCmdCmd},
    // Only the letters of the table make a suffix: this one stays in the command.
    {"#@gui Name : cmd : q", "Name", {"cmd : q", "cmd : q", -1, true, InputMode::Unset, false},
     "5bd8e2c9d547ac425307069a411cc7a4"},
    // The name keeps its markup and is hashed with it.
    {"#@gui <b>Bold</b> &amp; Co : cmd", "<b>Bold</b> &amp; Co", {"cmd", "cmd", -1, true, InputMode::Unset, false},
     "fa06f848228dd46970400ba44f67e982"},
    // Names and commands are hashed in UTF-8.
    {"#@gui Négatif : fx_négatif", "Négatif", {"fx_négatif", "fx_négatif", -1, true, InputMode::Unset, false},
     "cb65d6903b712a8ad22d609b1e649247"},
};

// Parses each line as a library of its own, so the catalogue holds just the record under test and
// nothing from another row can leak into it.
TEST(FilterLine, EveryFormGivesItsRecord) {
  for (const FilterLineCase &c : filterLineCases) {
    SCOPED_TRACE(c.line);
    const FilterCatalog catalog = CatalogTest::parseLibrary(QByteArray(c.line) + "\n");
    // first() needs a filled map, hence an assertion here. It leaves the whole test, so the rows
    // after a wrong size go unchecked.
    ASSERT_EQ(catalog.size(), 1);
    const FilterRecord &record = catalog.first();
    EXPECT_EQ(record.name, QString::fromUtf8(c.name));
    CatalogTest::expectFilterLineFields(record, c.fields);
    EXPECT_EQ(record.hash, QString(c.hash));
    EXPECT_EQ(catalog.firstKey(), record.hash);
    // The library had no folder or parameter line, so both fields must stay empty.
    EXPECT_TRUE(record.path.isEmpty());
    EXPECT_TRUE(record.parameterText.isEmpty());
  }
}

// Compares three forms of one name: as written, plain and translated. The doubled backslash puts a
// backslash and an "n" into the library, and these two characters become a real line feed in the
// plain name.
TEST(FilterLine, NamesComeAsWrittenPlainAndTranslated) {
  const FilterCatalog catalog = CatalogTest::parseLibrary(
      "#@gui <b>Bold</b> &amp; Co : cmd\n"
      "#@gui Line\\nbreak : cmd2\n"
      "#@gui Ends </b> here : cmd3\n");
  ASSERT_EQ(catalog.size(), 3);
  struct Row {
    const char *name;
    const char *plainName;
    const char *translatedName;
  };
  // Without a translation the translated name is the name made plain,
  // through the document only when it holds an entity or a bare tag.
  const Row rows[] = {
      {"<b>Bold</b> &amp; Co", "Bold & Co", "Bold & Co"},
      {"Line\\nbreak", "Line\nbreak", "Line\nbreak"},
      {"Ends </b> here", "Ends here", "Ends </b> here"},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    // Searching by plain name checks that field too: a wrong one gives null, and the assertion
    // ends the test before the pointer is used. In the last row the plain name has a single blank
    // where the tag stood between two.
    const FilterRecord *record = CatalogTest::findByPlainName(catalog, QString::fromUtf8(row.plainName));
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->name, QString::fromUtf8(row.name));
    EXPECT_EQ(record->translatedName, QString::fromUtf8(row.translatedName));
  }
}

TEST(FilterLine, CatalogueIsOrderedByHashAndKeyedByIt) {
  const FilterCatalog catalog = CatalogTest::parseLibrary("#@gui Name : cmd, prev\n"
                                                          "#@gui Name : cmd\n"
                                                          "#@gui Boost : fx_boost, fx_boost_preview(0)\n");
  // The library gives the filters in the opposite order. Digests sort as text, so 35... comes
  // before 3f... because "5" is less than "f", and 4f... comes last.
  EXPECT_EQ(catalog.keys(), QStringList({"35cdf60c6f4398ce3404f33d9b9ea8a3", nameCmdCmd, nameCmdPrev}));
  for (auto it = catalog.begin(); it != catalog.end(); ++it) EXPECT_EQ(it.key(), it->hash);
}

// Both "Name : cmd" lines hash alike because neither "!" nor the mode enters the digest. The
// second replaces the record as a whole: A is gone rather than joined with B, and path, warning
// and mode come from the later line. "Name : cmd, prev" has another digest and so makes the second
// record.
TEST(FilterLine, LaterDefinitionWithTheSameHashWins) {
  const FilterCatalog catalog = CatalogTest::parseLibrary("#@gui Name : cmd\n"
                                                          "#@gui : A = int(1)\n"
                                                          "#@gui Folder\n"
                                                          "#@gui !Name : cmd : *\n"
                                                          "#@gui : B = int(2)\n"
                                                          "#@gui Name : cmd, prev\n");
  ASSERT_EQ(catalog.size(), 2);
  // value() returns a copy, kept alive by the reference, and a default record for a missing key,
  // so a lost entry shows up as failed checks below.
  const FilterRecord &record = catalog.value(nameCmdCmd);
  EXPECT_EQ(record.parameterText, QString("B = int(2)\n"));
  EXPECT_EQ(record.path, QStringList({"Folder"}));
  EXPECT_TRUE(record.warningFlag);
  EXPECT_EQ(record.defaultInputMode, InputMode::All);
}

} // namespace

} // namespace filter_line_test
