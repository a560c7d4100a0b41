// The translation files: one per language of the language table, each
// packed compiled into the plug-in, finished, current with the plug-in's
// sources, and keeping the placeholders, mnemonics and tags of every
// English text.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTranslator>

#include <string>
#include <vector>

#include "TsChecks.h"
#include "TsFile.h"
#include "plugin/settings/LanguageTable.h"

namespace ts_files_test {

namespace {

// Checks the .ts file of each table language against the language table, the plug-in's sources and
// Qt's own tools. SetUp() parses the file named by the test parameter into `file`, and each
// parameterized test then examines those entries from one side: packed form, finished state,
// agreement with the sources, markup, and untranslated copies. The lrelease and lupdate runs write
// into temporary folders, so the source tree stays as it is. Faulty entries are collected first
// and reported together through described() and listed(), so one failure can name several of them.
std::string str(const QString &text) { return text.toStdString(); }

// At most `limit` lines of `lines`, and how many more there are.
std::string listed(const QStringList &lines, int limit = 12) {
  // A short list passes through whole; 15 lines with the limit 12 give 12 lines and then "... and
  // 3 more".
  QStringList shown = lines.mid(0, limit);
  if (lines.size() > limit) shown << QStringLiteral("... and %1 more").arg(lines.size() - limit);
  return str(shown.join(QLatin1Char('\n')));
}

QString described(const TsEntry &entry) {
  // Both texts go in through a single arg() call, so a source such as "%1 of %2" is not itself
  // searched for placeholders.
  return QStringLiteral("line %1, %2 \"%3\"").arg(entry.line).arg(entry.context, entry.source);
}

TEST(TranslationChecks, FindWhatATranslationLostOrGained) {
  struct Case {
    const char *source;
    const char *translation;
    // Counts one per kind of mismatch, not per item: turning both <b> tags into <i> gives 1, while
    // the last case loses its mnemonic, its placeholder and its tags and gives 3.
    int differences;
  };
  const Case cases[] = {
      {"&Apply", "&Anwenden", 0},
      {"&Apply", "Anwenden", 1},
      {"&Apply", "適用(&A)", 0},
      // "&&" is an ampersand shown as such, an entity no mnemonic.
      {"Save && &quit", "&Speichern && beenden", 0},
      {"Save && quit", "&Speichern && beenden", 1},
      {"<p>Tone&nbsp;&amp; light</p>", "<p>Ton &amp; Licht</p>", 0},
      {"%1 of %2", "%2 von %1", 0},
      {"%1 of %2", "%1 von %1", 1},
      {"%L1 KiB", "%1 KiB", 1},
      {"%1 seconds", "secondes", 1},
      {"<i>(Restart needed)</I>", "<i>(Neustart nötig)</i>", 0},
      {"<b>Faves</b>", "<b>Favoriten", 1},
      {"<b>Faves</b>", "<i>Favoriten</i>", 1},
      {"Line<br/>break", "Zeilen<br/>umbruch", 0},
      {"Line<br/>break %1", "Zeilenumbruch %1", 1},
      {"1st -> 2nd output", "1. -> 2. Ausgabe", 0},
      {"&Fullscreen <b>%1</b>", "Vollbild %2", 3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.source) + " / " + c.translation);
    EXPECT_EQ(markupDifferences(QString::fromUtf8(c.source), QString::fromUtf8(c.translation)).size(),
              c.differences);
  }
}

TEST(TranslationFiles, OneFileForEveryLanguageButEnglish) {
  QStringList files = QDir(QStringLiteral(VAMO_SOURCE_DIR "/resources/translations"))
                          .entryList({QStringLiteral("*.ts")}, QDir::Files, QDir::Name);
  // Cuts ".ts", so "de.ts" becomes "de" and can be compared with the bare codes of the table.
  for (QString &name : files) name.chop(3);
  QStringList codes = translatedCodes();
  codes.sort();
  EXPECT_EQ(files, codes);
  // A language missing from both the table and the folder would pass the comparison above; the
  // fixed count notices it. It has to change together with the table.
  EXPECT_EQ(codes.size(), 15);
}

class TranslationFile : public ::testing::TestWithParam<std::string> {
protected:
  // A fatal failure here keeps the test body from running, so every test may rely on a parsed
  // `file` with at least one entry.
  void SetUp() override {
    code = QString::fromStdString(GetParam());
    file = readTsFile(tsPath(code));
    ASSERT_TRUE(file.error.isEmpty()) << str(file.error);
    ASSERT_FALSE(file.entries.isEmpty()) << str(tsPath(code));
  }
  QString code;
  TsFile file;
};

TEST_P(TranslationFile, IsWrittenForItsLanguageAndPackedCompiled) {
  EXPECT_EQ(file.language, targetLanguage(code));
  EXPECT_EQ(file.sourceLanguage, QStringLiteral("en"));

  // The plug-in installs the packed translation of the language in force.
  {
    // The block ends the settings object, and so writes the code out, before loadTranslations()
    // looks for the language in force.
    QSettings settings;
    settings.setValue(QStringLiteral("Config/LanguageCode"), code);
  }
  LanguageTable::loadTranslations();
  // The loader's translator is found as a child of the application. A second one would be left
  // over from another language, so exactly one is required.
  const QList<QTranslator *> installed = QCoreApplication::instance()->findChildren<QTranslator *>();
  ASSERT_EQ(installed.size(), 1);
  EXPECT_EQ(installed.first()->language(), targetLanguage(code));
  EXPECT_FALSE(installed.first()->isEmpty()) << "no finished entry in " << str(tsPath(code));
  // The next parameter runs in the same process: without this removal its count of installed
  // translators would be 2, and the setting would outlive the test.
  for (QTranslator *translator : installed) {
    QCoreApplication::removeTranslator(translator);
    delete translator;
  }
  QSettings().remove(QStringLiteral("Config/LanguageCode"));

  QTranslator translator;
  // Loads the packed file by its own name as well, so the resource is proved apart from the
  // loader's choice of language.
  EXPECT_TRUE(translator.load(QStringLiteral(":/translations/%1.qm").arg(code)));
  EXPECT_EQ(translator.language(), targetLanguage(code));
}

TEST_P(TranslationFile, EveryEntryIsFinished) {
  QStringList unfinished;
  // Sums translations, not entries: an entry with two plural forms adds 2. The counts printed by
  // lrelease are held against this sum.
  int forms = 0;
  for (const TsEntry &entry : file.entries) {
    forms += entry.translations.size();
    if (!entry.finished()) unfinished << described(entry);
  }
  EXPECT_TRUE(unfinished.isEmpty()) << unfinished.size() << " unfinished entries in " << str(tsPath(code)) << ":\n"
                                    << listed(unfinished);

  // The compiler of the build agrees.
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const ToolRun run = runTool(QStringLiteral("lrelease"), {tsPath(code), QStringLiteral("-qm"),
                                                           folder.filePath(code + QStringLiteral(".qm"))});
  ASSERT_TRUE(run.finished) << str(run.output);
  ASSERT_EQ(run.exitCode, 0) << str(run.output);
  static const QRegularExpression generated(
      QStringLiteral("Generated (\\d+) translation\\(s\\) \\((\\d+) finished and (\\d+) unfinished\\)"));
  const QRegularExpressionMatch counts = generated.match(run.output);
  ASSERT_TRUE(counts.hasMatch()) << str(run.output);
  EXPECT_EQ(counts.captured(1).toInt(), forms) << str(run.output);
  EXPECT_EQ(counts.captured(2).toInt(), forms) << str(run.output);
  EXPECT_EQ(counts.captured(3).toInt(), 0) << str(run.output);
  // Texts without a translation are reported by lrelease on a line of their own, outside the three
  // counts, so that line is looked for separately.
  EXPECT_FALSE(run.output.contains(QStringLiteral("Ignored"))) << str(run.output);
}

TEST_P(TranslationFile, IsCurrentWithThePluginSources) {
  // Extracting the texts again into a copy adds and drops nothing.
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // lupdate rewrites the file it is given, so it must get a copy and not the file in the source
  // tree.
  const QString copy = folder.filePath(code + QStringLiteral(".ts"));
  ASSERT_TRUE(QFile::copy(tsPath(code), copy));
  // With -no-obsolete, entries whose text has left the sources are dropped; otherwise they would
  // stay in the copy, marked, and not show up as a plain loss of keys.
  const ToolRun run = runTool(
      QStringLiteral("lupdate"),
      {QStringLiteral("-locations"), QStringLiteral("none"), QStringLiteral("-no-obsolete"),
       QStringLiteral("-source-language"), QStringLiteral("en"), QStringLiteral("-target-language"),
       targetLanguage(code), QStringLiteral(VAMO_SOURCE_DIR "/plugin"), QStringLiteral("-ts"), copy});
  ASSERT_TRUE(run.finished) << str(run.output);
  ASSERT_EQ(run.exitCode, 0) << str(run.output);
  static const QRegularExpression found(QStringLiteral("Found (\\d+) source text\\(s\\) \\((\\d+) new"));
  const QRegularExpressionMatch counts = found.match(run.output);
  ASSERT_TRUE(counts.hasMatch()) << str(run.output);
  EXPECT_EQ(counts.captured(2).toInt(), 0) << str(run.output);
  const TsFile updated = readTsFile(copy);
  ASSERT_TRUE(updated.error.isEmpty()) << str(updated.error);
  // The count of new texts says nothing about dropped ones; comparing the keys before and after
  // covers both.
  EXPECT_EQ(updated.keys(), file.keys());
}

TEST_P(TranslationFile, TranslationsKeepPlaceholdersMnemonicsAndTags) {
  QStringList problems;
  for (const TsEntry &entry : file.entries) {
    if (!entry.finished()) continue; // reported by EveryEntryIsFinished
    // Every plural form is compared with the source on its own, so one form that loses "%1" is
    // reported even when the others keep it.
    for (const QString &translation : entry.translations)
      for (const QString &difference : markupDifferences(entry.source, translation))
        problems << described(entry) + QStringLiteral(": ") + difference;
  }
  EXPECT_TRUE(problems.isEmpty()) << str(tsPath(code)) << ":\n" << listed(problems, 40);
}

TEST_P(TranslationFile, NoTranslationEqualsItsSourceOutsideTheAllowList) {
  const QSet<QString> allowed = allowedIdentical(code);
  QStringList copies;
  QSet<QString> sources;
  for (const TsEntry &entry : file.entries) {
    // Recorded before the skip below, because the stray check needs allowed and unfinished texts
    // among the sources too.
    sources.insert(entry.source);
    if (!entry.finished() || allowed.contains(entry.source)) continue;
    // One plural form equal to the source is enough to report the entry.
    if (entry.translations.contains(entry.source)) copies << described(entry);
  }
  EXPECT_TRUE(copies.isEmpty()) << copies.size() << " entries of " << str(tsPath(code))
                                << " equal their English text (list them in tests/translations/allow/" << str(code)
                                << ".txt when that is right):\n"
                                << listed(copies, 40);
  // An allowed text that is no source is a typo that lets nothing through.
  QStringList strays;
  for (const QString &text : allowed)
    if (!sources.contains(text)) strays << text;
  EXPECT_TRUE(strays.isEmpty()) << "tests/translations/allow/" << str(code) << ".txt names no source:\n"
                                << listed(strays);
}

std::vector<std::string> codeParameters() {
  std::vector<std::string> codes;
  for (const QString &code : translatedCodes()) codes.push_back(code.toStdString());
  return codes;
}

// The code itself ends the test's name. Only letters, digits and underscores are accepted there,
// which a code like "zh_tw" meets.
INSTANTIATE_TEST_SUITE_P(Languages, TranslationFile, ::testing::ValuesIn(codeParameters()),
                         [](const ::testing::TestParamInfo<std::string> &info) { return info.param; });

} // namespace

} // namespace ts_files_test
