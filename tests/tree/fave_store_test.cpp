// Faves: the name rule, the identifiers, the JSON file with its tolerant
// reading, the line file of an earlier version, and the backup and
// clean-up rules of saving.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TreeTestUtil.h"
#include "plugin/catalog/FaveStore.h"

namespace fave_store_test {

using testing::HasSubstr;
using testing::Not;
using TreeTest::capturedLog;
using TreeTest::readFile;
using TreeTest::writeFile;

// Drives FaveStore through real files in the configuration folder and checks the bytes written,
// the log and the records read back. named() and storeOf() make stores in memory; FaveFileTest
// empties the folder before each test and points `path` at the JSON file, while tests place the
// line file and ".bak" copies beside it. What a load met decides what the next save does with the
// old file, so the order of load and save within a test matters. A folder put in a file's place
// makes opening that file fail.
FaveRecord named(const QString &name, const QString &command = QStringLiteral("fx_sepia")) {
  FaveRecord fave;
  fave.setName(name);
  fave.originalName = QStringLiteral("Sepia");
  fave.command = command;
  fave.previewCommand = command;
  fave.computeHashes();
  return fave;
}

FaveStore storeOf(const QStringList &names) {
  FaveStore store;
  for (const QString &name : names) {
    const FaveRecord fave = named(name);
    // The key is the fave's own hash. With the default command a repeated name gives the same key,
    // so it would replace the earlier entry.
    store.insert(fave.hash, fave);
  }
  return store;
}

class FaveFileTest : public testing::Test {
protected:
  void SetUp() override {
    folder = TreeTest::freshConfigFolder();
    // Names are appended without a separator, so freshConfigFolder() has to return the folder with
    // its trailing slash; the expected log lines use this same form.
    path = folder + "vamo_qt_faves.json";
  }
  // Starts from an empty store each time, so records of an earlier load cannot hide a failed one.
  FaveStore loaded() {
    FaveStore store;
    FaveStore::load(store);
    return store;
  }
  QString folder;
  QString path;
};

TEST(FaveNameTest, NameIsChangedOnlyWhenTakenAndContinuesFromTheHighestNumber) {
  struct Case {
    QStringList store;
    QString asked;
    QString expected;
  };
  // A free name is returned as asked, even when "Sepia (2)" exists. A taken one gets the highest
  // number of its base name plus one: 3 gives "Sepia (4)", and the gap at 2 is not filled. A lone
  // "Sepia" leads to "(2)". Spacing before the bracket may vary in the store but the result has
  // one space, case matters, and "Blur (9)" does not count for "Sepia". The twenty-digit number
  // does not fit an integer and adds nothing, hence "Sepia (2)".
  const std::vector<Case> cases = {
      {{"Sepia", "Sepia (3)"}, "Sepia", "Sepia (4)"},
      {{"Sepia", "Sepia (3)"}, "Sepia (3)", "Sepia (4)"},
      {{"Sepia (2)"}, "Sepia", "Sepia"},
      {{"Sepia"}, "Sepia", "Sepia (2)"},
      {{"Sepia(2)"}, "Sepia(2)", "Sepia (3)"},
      {{"Sepia(2)", "Sepia"}, "Sepia", "Sepia (3)"},
      {{"Sepia  (7)", "Sepia"}, "Sepia", "Sepia (8)"},
      {{"sepia"}, "Sepia", "Sepia"},
      {{"Sepia", "Sepia (3)"}, "Other", "Other"},
      {{"Sepia (3)", "Blur (9)"}, "Sepia (3)", "Sepia (4)"},
      {{"Sepia (99999999999999999999)", "Sepia"}, "Sepia", "Sepia (2)"},
      {{}, "Sepia", "Sepia"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(FaveStore::disambiguateName(storeOf(c.store), c.asked), c.expected)
        << c.store.join("|").toStdString() << " asking " << c.asked.toStdString();
}

TEST(FaveHashTest, HashesAreDigestsOfTheUtf8Texts) {
  // Expected digests computed with md5sum over the concatenated bytes.
  struct Case {
    QString name, originalName, command, preview;
    const char *hash;
    const char *originalHash;
  };
  // The second case has non-ASCII texts and a preview command unlike the command, so a digest over
  // Latin-1 bytes, or one that left out either command, would not match.
  const std::vector<Case> cases = {
      {"Sepia", "Sepia Tone", "sepia 50", "sepia 50", "38073f58da9bea934a52d8b758a89000",
       "86ab015a8f7b5b04facd4aa772c45f0e"},
      {QString::fromUtf8("Café ☕"), QString::fromUtf8("Café"), "fx_a 1,2", "fx_a_preview",
       "8ff38ea91f5fad3b3ea18302218c7158", "cddaf7600db10d5053925cd8ad6db6fa"},
      {"", "", "", "", "a53a9cb4f5638ce86f64a68138f2065b", "d41d8cd98f00b204e9800998ecf8427e"},
  };
  for (const Case &c : cases) {
    FaveRecord fave;
    fave.setName(c.name);
    fave.originalName = c.originalName;
    fave.command = c.command;
    fave.previewCommand = c.preview;
    fave.computeHashes();
    EXPECT_EQ(fave.hash.toStdString(), c.hash);
    EXPECT_EQ(fave.originalHash.toStdString(), c.originalHash);
  }
}

TEST(FaveHashTest, RenamingChangesOnlyTheFaveHashAndEqualFavesShareAnEntry) {
  FaveRecord fave = named("Sepia");
  // Copies are needed because computeHashes() overwrites both fields. The name enters only the
  // first digest, so after the renaming only that one may differ.
  const QString hash = fave.hash, original = fave.originalHash;
  fave.setName("Old photo");
  fave.computeHashes();
  EXPECT_NE(fave.hash, hash);
  EXPECT_EQ(fave.originalHash, original);
  EXPECT_EQ(fave.plainName, "Old photo");

  FaveStore store;
  FaveRecord first = named("Same"), second = named("Same");
  // Set after named() has computed the hash, so both records carry the same key. The second insert
  // then replaces the first: one entry, with the value "2".
  second.values = QStringList{"2"};
  store.insert(first.hash, first);
  store.insert(second.hash, second);
  ASSERT_EQ(store.size(), 1);
  EXPECT_EQ(store.first().values, QStringList{"2"});
}

TEST_F(FaveFileTest, SavedFileIsIndentedJsonWithSortedKeysInHashOrder) {
  FaveStore store;
  FaveRecord cafe;
  cafe.setName(QString::fromUtf8("Café ☕"));
  cafe.originalName = QString::fromUtf8("Café");
  cafe.command = "fx_a 1,2";
  cafe.previewCommand = "fx_a_preview";
  cafe.values = QStringList{"1", "a \"b\""};
  cafe.visibilityStates = {0, 2};
  cafe.computeHashes(); // 8ff38ea9...
  FaveRecord sepia;
  // The tags are part of the name and are saved with it; the plain name "Sepia" is not in the file
  // and has to be derived again on loading.
  sepia.setName("<b>Sepia</b>");
  sepia.originalName = "Sepia Tone";
  sepia.command = "sepia 50";
  sepia.previewCommand = "sepia 50";
  sepia.values = QStringList{"50"};
  sepia.visibilityStates = {-1};
  sepia.computeHashes();
  // The expected text below lists Sepia first, which holds only while its hash is the smaller one.
  // Inserting in the opposite order shows that the file follows the hashes and not the insertions.
  ASSERT_LT(sepia.hash, cafe.hash);
  store.insert(cafe.hash, cafe);
  store.insert(sepia.hash, sepia);
  FaveStore::save(store);
  const QByteArray expected = "[\n"
                              "    {\n"
                              "        \"Name\": \"<b>Sepia</b>\",\n"
                              "        \"command\": \"sepia 50\",\n"
                              "        \"defaultParameters\": [\n"
                              "            \"50\"\n"
                              "        ],\n"
                              "        \"defaultVisibilities\": [\n"
                              "            -1\n"
                              "        ],\n"
                              "        \"originalName\": \"Sepia Tone\",\n"
                              "        \"preview\": \"sepia 50\"\n"
                              "    },\n"
                              "    {\n"
                              "        \"Name\": \"Caf\xc3\xa9 \xe2\x98\x95\",\n"
                              "        \"command\": \"fx_a 1,2\",\n"
                              "        \"defaultParameters\": [\n"
                              "            \"1\",\n"
                              "            \"a \\\"b\\\"\"\n"
                              "        ],\n"
                              "        \"defaultVisibilities\": [\n"
                              "            0,\n"
                              "            2\n"
                              "        ],\n"
                              "        \"originalName\": \"Caf\xc3\xa9\",\n"
                              "        \"preview\": \"fx_a_preview\"\n"
                              "    }\n"
                              "]\n";
  EXPECT_EQ(readFile(path).toStdString(), expected.toStdString());
  EXPECT_FALSE(QFileInfo::exists(path + ".bak"));

  const FaveStore back = loaded();
  // Equal keys mean that name and commands came through unchanged, since the hashes are computed
  // from them.
  ASSERT_EQ(back.keys(), store.keys());
  EXPECT_EQ(back[sepia.hash].plainName, "Sepia");
  EXPECT_EQ(back[cafe.hash].values, cafe.values);
  EXPECT_EQ(back[cafe.hash].visibilityStates, cafe.visibilityStates);
  EXPECT_EQ(back[cafe.hash].originalHash, cafe.originalHash);
}

TEST_F(FaveFileTest, MembersOfWrongTypesReadAsEmptyOrZero) {
  writeFile(path, R"([
    {"Name": 5, "originalName": "Sepia", "command": ["x"], "preview": "p",
     "defaultParameters": [1, "x", null, {"a": 1}],
     "defaultVisibilities": [1, 2.5, "3", -1, null, 1e12]},
    {"Name": "No states", "originalName": "Sepia", "command": "c", "preview": "p",
     "defaultParameters": "not a list"},
    7
  ])");
  const std::string log = capturedLog([&] {
    const FaveStore store = loaded();
    // Even the bare number 7 yields a record, with empty texts, so the size is 3 and not 2.
    ASSERT_EQ(store.size(), 3);
    for (const FaveRecord &fave : store) {
      if (fave.name.isEmpty() && fave.command.isEmpty() && fave.previewCommand.isEmpty()) continue; // the number
      // The name 5 is a number and reads as empty, so this branch handles the first object; the
      // original name and preview tell it from the skipped record.
      if (fave.name.isEmpty()) {
        EXPECT_EQ(fave.originalName, "Sepia");
        EXPECT_EQ(fave.previewCommand, "p");
        // Values of a wrong type become empty strings in place, so "x" keeps its position as the
        // second parameter.
        EXPECT_EQ(fave.values, QStringList({"", "x", "", ""}));
        // 2.5 is not whole and 1e12 lies outside the range of int, so both read as 0, like the
        // string "3" and null. The list keeps its six places.
        EXPECT_EQ(fave.visibilityStates, QList<int>({1, 0, 0, -1, 0, 0}));
      } else {
        EXPECT_EQ(fave.name, "No states");
        EXPECT_TRUE(fave.values.isEmpty());
        EXPECT_TRUE(fave.visibilityStates.isEmpty());
      }
    }
  });
  EXPECT_EQ(log, "");
}

TEST_F(FaveFileTest, TopLevelObjectGivesNoFavesAndLineFileIsThenNotRead) {
  writeFile(path, R"({"Name": "Sepia"})");
  // This line would give a fave if it were read. The JSON file parses, though, so the fallback is
  // not taken, and the store stays empty without a message.
  writeFile(folder + "vamo_qt_faves", "{A}{Sepia}{c}{p}\n");
  EXPECT_EQ(capturedLog([&] { EXPECT_TRUE(loaded().isEmpty()); }), "");
}

TEST_F(FaveFileTest, UnreadableFilesAreReported) {
  // The comma before the bracket and the missing brace make this a parse error, not a member of a
  // wrong type.
  writeFile(path, "[{\"Name\": \"Sepia\",]");
  std::string log = capturedLog([&] { EXPECT_TRUE(loaded().isEmpty()); });
  EXPECT_THAT(log, HasSubstr("./error/ Cannot load faves (parse error) : " + path.toStdString() + "\n"));
  // Two line ends: the message checked above and one further line.
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;

  QFile::remove(path);
  // Opening a folder as a file fails whatever the user's rights are, which removed read permission
  // would not ensure for root.
  QDir(folder).mkdir("vamo_qt_faves.json");
  log = capturedLog([&] { EXPECT_TRUE(loaded().isEmpty()); });
  EXPECT_THAT(log, HasSubstr("] Faves loading failed: Cannot open " + path.toStdString() + "\n"));
  // The JSON name has to be free again, or the next load would stop at it and not reach the line
  // file.
  QDir(folder).rmdir("vamo_qt_faves.json");

  QDir(folder).mkdir("vamo_qt_faves");
  log = capturedLog([&] { EXPECT_TRUE(loaded().isEmpty()); });
  EXPECT_THAT(log, HasSubstr("./error/ Fave loading failed. Cannot open " + (folder + "vamo_qt_faves").toStdString()));
}

TEST_F(FaveFileTest, LineFileFieldsAndShortLines) {
  const QString linePath = folder + "vamo_qt_faves";
  // Inside a field \x18 and \x19 stand for the braces and \x1d for a line break, so the fields
  // read back as "{x}" and "a\nb". The literal is split after \x1d because the compiler would take
  // the following "b" as another hexadecimal digit.
  writeFile(linePath, "{Four}{Sepia}{fx_sepia}{fx_sepia_preview}\n"
                      "{Three}{Sepia}{fx_sepia}\n"
                      "not a fave line\n"
                      "   {Braces}{Sepia}{fx_b}{fx_b}{\x18x\x19}{a\x1d"
                      "b}{}   \n"
                      "\n"
                      "{Last}{Sepia}{fx_l}{fx_l}{7}");
  FaveStore store;
  const std::string log = capturedLog([&] { FaveStore::load(store); });
  // Only the line with three fields is reported. The text without braces and the empty line are
  // passed over silently, but lines are counted from 1 in the file.
  EXPECT_EQ(log, "[vamo_gimp_qt] Loading failed for fave at " + linePath.toStdString() + ":2\n");
  ASSERT_EQ(store.size(), 3);
  QMap<QString, FaveRecord> byName;
  for (const FaveRecord &fave : store) byName[fave.name] = fave;
  ASSERT_TRUE(byName.contains("Four") && byName.contains("Braces") && byName.contains("Last"));
  // Four fields are the minimum; parameters start at the fifth, so this fave has none, while the
  // empty "{}" of "Braces" counts as one empty value.
  EXPECT_TRUE(byName["Four"].values.isEmpty());
  EXPECT_EQ(byName["Four"].originalName, "Sepia");
  EXPECT_EQ(byName["Four"].command, "fx_sepia");
  EXPECT_EQ(byName["Four"].previewCommand, "fx_sepia_preview");
  EXPECT_EQ(byName["Four"].originalHash, TreeTest::md5("Sepiafx_sepiafx_sepia_preview"));
  EXPECT_EQ(byName["Braces"].values, QStringList({"{x}", "a\nb", ""}));
  EXPECT_TRUE(byName["Braces"].visibilityStates.isEmpty());
  // The last line has no line end and is still read.
  EXPECT_EQ(byName["Last"].values, QStringList{"7"});
}

TEST_F(FaveFileTest, EmptyStoreKeepsTheOldFileOnceAsBak) {
  const FaveStore one = storeOf({"Sepia"});
  FaveStore::save(one);
  const QByteArray first = readFile(path);
  FaveStore::save(storeOf({"Sepia", "Blur"}));
  EXPECT_FALSE(QFileInfo::exists(path + ".bak")) << "only an empty store makes a copy";
  // Puts the bytes of `first` back, so the copy made by the next, empty save can be compared with
  // them.
  FaveStore::save(one);
  FaveStore::save(FaveStore());
  EXPECT_EQ(readFile(path + ".bak"), first);
  EXPECT_TRUE(QJsonDocument::fromJson(readFile(path)).array().isEmpty());
  // array() is empty for a document that is no array as well, so this check is what proves that an
  // empty list was written.
  EXPECT_TRUE(QJsonDocument::fromJson(readFile(path)).isArray());

  FaveStore::save(storeOf({"Other"}));
  // Here the file holds "Other" and a copy exists already; the first copy has to win.
  FaveStore::save(FaveStore());
  EXPECT_EQ(readFile(path + ".bak"), first) << "an existing copy is never replaced";
}

TEST_F(FaveFileTest, EmptyStoreWithoutFileMakesNoCopy) {
  FaveStore::save(FaveStore());
  EXPECT_FALSE(QFileInfo::exists(path + ".bak"));
  // An empty store still writes its file, even when none was there.
  EXPECT_TRUE(QFileInfo::exists(path));
}

TEST_F(FaveFileTest, LegacyFilesAreDeletedAfterASuccessfulSaveOnly) {
  const QString linePath = folder + "vamo_qt_faves";
  writeFile(linePath, "{A}{Sepia}{c}{p}\n");
  writeFile(linePath + ".bak", "{B}{Sepia}{c}{p}\n");
  FaveStore store;
  // The line file must be read completely first; a save may delete it only because its faves are
  // now in the store.
  FaveStore::load(store);
  // Only {A} arrives: the ".bak" file is not read along with the line file.
  ASSERT_EQ(store.size(), 1);

  // A folder in the file's place: the write cannot be completed.
  QDir(folder).mkdir("vamo_qt_faves.json");
  FaveStore::save(store);
  EXPECT_TRUE(QFileInfo::exists(linePath));
  EXPECT_TRUE(QFileInfo::exists(linePath + ".bak"));
  QDir(folder).rmdir("vamo_qt_faves.json");

  // The same store is saved again with the obstacle gone. Now the faves are in the JSON file, and
  // both old files may go.
  FaveStore::save(store);
  EXPECT_FALSE(QFileInfo::exists(linePath));
  EXPECT_FALSE(QFileInfo::exists(linePath + ".bak"));
  EXPECT_EQ(loaded().keys(), store.keys());
}

TEST_F(FaveFileTest, BadLinesAreSkippedAndThePartlyReadLineFileIsKeptAsBak) {
  const struct {
    const char *what;
    // Lines with a NUL are given their length, since a plain C string would end at the NUL:
    // "{Bad}{Sepia}{c\0d}{p}\n" has 21 bytes.
    QByteArray badLine;
  } cases[] = {
    { "a NUL inside a fave", QByteArray("{Bad}{Sepia}{c\0d}{p}\n", 21) },
    { "a NUL alone", QByteArray("\0\n", 2) },
    { "a NUL first", QByteArray("\0{Bad}{Sepia}{c}{p}\n", 20) },
    { "a line cut short", "{Bad}{Sepia}{c}{p\n" },
    { "three fields", "{Bad}{Sepia}{c}\n" },
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs an empty folder, because a ".bak" or JSON file of the previous case would
    // change what load and save do.
    const QString folder = TreeTest::freshConfigFolder();
    const QString linePath = folder + "vamo_qt_faves";
    // The bad line is the second, which gives the ":2" in the log; good lines on both sides show
    // that reading goes on after it.
    const QByteArray content = "{First}{Sepia}{c}{p}\n" + c.badLine + "{After}{Sepia}{c}{p}{5}\n{Last}{Sepia}{c}{p}";
    writeFile(linePath, content);
    FaveStore store;
    const std::string log = capturedLog([&] { FaveStore::load(store); });
    EXPECT_EQ(log, "[vamo_gimp_qt] Loading failed for fave at " + linePath.toStdString() + ":2\n");
    QStringList names;
    for (const FaveRecord &fave : store) names << fave.name;
    // The store iterates in hash order, so the names are sorted before comparing.
    names.sort();
    EXPECT_EQ(names, QStringList({ "After", "First", "Last" }));

    // The faves of the bad line exist only in the line file: it survives
    // the save as ".bak", and later saves leave that copy alone.
    EXPECT_THAT(capturedLog([&] { FaveStore::save(store); }),
                HasSubstr("Faves file kept as " + (linePath + ".bak").toStdString()));
    EXPECT_FALSE(QFileInfo::exists(linePath));
    EXPECT_EQ(readFile(linePath + ".bak"), content);
    // This load finds the JSON file, which now holds the three good faves.
    FaveStore reloaded;
    FaveStore::load(reloaded);
    EXPECT_EQ(reloaded.keys(), store.keys());
    FaveStore::save(reloaded);
    EXPECT_EQ(readFile(linePath + ".bak"), content);
  }
}

TEST_F(FaveFileTest, LineFileBesideTheFavesFileIsKeptAsBak) {
  const QString linePath = folder + "vamo_qt_faves";
  // With the JSON file in place the load below does not look at the line file, so "Unread" is
  // missing from the store and deleting the file would lose it.
  FaveStore::save(storeOf({ "Sepia" }));
  writeFile(linePath, "{Unread}{Sepia}{c}{p}\n");
  FaveStore store = loaded();
  ASSERT_EQ(store.size(), 1);
  FaveStore::save(store);
  EXPECT_FALSE(QFileInfo::exists(linePath));
  EXPECT_EQ(readFile(linePath + ".bak"), "{Unread}{Sepia}{c}{p}\n");

  // With a ".bak" copy there already, both files stay as they are.
  writeFile(linePath, "{Newer}{Sepia}{c}{p}\n");
  // Moving the newer file would overwrite the only copy of "Unread", so the save touches neither.
  FaveStore::save(loaded());
  EXPECT_EQ(readFile(linePath), "{Newer}{Sepia}{c}{p}\n");
  EXPECT_EQ(readFile(linePath + ".bak"), "{Unread}{Sepia}{c}{p}\n");
}

TEST_F(FaveFileTest, UnparsableFileIsKeptAsBakBeforeTheNextSave) {
  const QByteArray damaged = "[{\"Name\": \"Precious\", \"command\": \"fx\" ";
  writeFile(path + ".bak", "an older copy");
  writeFile(path, damaged);
  FaveStore store;
  capturedLog([&] { FaveStore::load(store); });
  ASSERT_TRUE(store.isEmpty());
  const std::string log = capturedLog([&] { FaveStore::save(store); });
  // The damaged file replaces the older copy, unlike in the empty-store case, where an existing
  // copy stays. The store being saved is empty here too, so the failed load has to take
  // precedence.
  EXPECT_EQ(readFile(path + ".bak"), damaged);
  EXPECT_THAT(log, HasSubstr("Faves file kept as " + (path + ".bak").toStdString()));
  EXPECT_TRUE(QJsonDocument::fromJson(readFile(path)).isArray());

  // Only the first save after the failed load keeps the file.
  const QByteArray written = readFile(path);
  // The file on disk is now the one written by the first save. Keeping it again would push the
  // damaged original out of the ".bak" copy.
  EXPECT_THAT(capturedLog([&] { FaveStore::save(storeOf({"New"})); }), Not(HasSubstr("kept as")));
  EXPECT_EQ(readFile(path + ".bak"), damaged);
  EXPECT_NE(readFile(path), written);
}

TEST_F(FaveFileTest, OlderPluginFavesPathIsInTheConfigurationFolder) {
  // No such file is made here, so the path must be given whether or not the file exists.
  EXPECT_EQ(FaveStore::olderPluginFavesPath(), folder + "gimp_faves");
}

} // namespace fave_store_test
