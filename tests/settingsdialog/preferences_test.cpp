// The preferences: defaults of an empty store, stored values read back,
// what writeSettings writes and removes, and the switch of the log's
// destination while a run is going.
#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QLocale>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include "../panels/BlockedRun.h"
#include "OpenFiles.h"
#include "StoreFixture.h"
#include "plugin/settings/DialogSettings.h"
#include "plugin/support/PluginLog.h"

namespace preferences_test {

namespace {

using PreferencesTest = StoreFixture;

// One preference: its key, a stored value different from the default and
// how the accessor shows a value.
struct Preference {
  const char *key;
  QVariant defaultValue;
  // In the form that the accessor returns. For the preview position that is the number 1, while
  // the store holds the text "Right", so tests that fill the store treat this key apart.
  QVariant storedValue;
  // A function and not a value, since the accessor has to be called anew after each readSettings.
  std::function<QVariant()> read;
};

// Built on the first call and shared by the tests below. The home folder is thus looked up while a
// test runs, not during static initialisation.
const std::vector<Preference> &preferences() {
  static const std::vector<Preference> table = {
      {"Config/PreviewPosition", 0, 1, [] { return QVariant(DialogSettings::previewPosition()); }},
      {"Config/DarkTheme", true, false, [] { return QVariant(DialogSettings::darkTheme()); }},
      {"Config/LanguageCode", QString(), QString("fr"), [] { return QVariant(DialogSettings::languageCode()); }},
      {"Config/NativeColorDialogs", false, true, [] { return QVariant(DialogSettings::nativeColorDialogs()); }},
      {"Config/UpdatesPeriodicityValue", 168, 24, [] { return QVariant(DialogSettings::updatePeriodicity()); }},
      {"FolderParameterDefaultValue", QDir::homePath(), QString("/tmp/folder"),
       [] { return QVariant(DialogSettings::folderParameterDefaultValue()); }},
      {"FileParameterDefaultPath", QDir::homePath(), QString("/tmp/files"),
       [] { return QVariant(DialogSettings::fileParameterDefaultPath()); }},
      {"LogosAreVisible", true, false, [] { return QVariant(DialogSettings::logosAreVisible()); }},
      {"PreviewTimeout", 16, 42, [] { return QVariant(DialogSettings::previewTimeout()); }},
      {"AlwaysEnablePreviewZoom", false, true, [] { return QVariant(DialogSettings::alwaysEnablePreviewZoom()); }},
      {"OutputMessageMode", 0, 5, [] { return QVariant(DialogSettings::outputMessageMode()); }},
      {"Config/NotifyIfStartupUpdateFails", true, false,
       [] { return QVariant(DialogSettings::notifyIfStartupUpdateFails()); }},
  };
  return table;
}

TEST_F(PreferencesTest, EmptyStoreGivesTheDefaults) {
  // The fixture has already emptied the store and read it, so no further preparation is needed.
  for (const Preference &p : preferences()) EXPECT_EQ(p.read(), p.defaultValue) << p.key;
}

TEST_F(PreferencesTest, StoredValuesAreRead) {
  QSettings settings;
  for (const Preference &p : preferences())
    settings.setValue(p.key, QString(p.key) == "Config/PreviewPosition" ? QVariant("Right") : p.storedValue);
  // One read after all keys are set; until then the accessors still return the defaults.
  DialogSettings::readSettings(true);
  for (const Preference &p : preferences()) EXPECT_EQ(p.read(), p.storedValue) << p.key;
}

TEST_F(PreferencesTest, OnlyTheExactTextLeftPutsThePreviewLeft) {
  // The comparison is case-sensitive, and every text other than "Left" means right, even an empty
  // one. Only a missing key gives the default, left.
  const std::pair<const char *, int> cases[] = {{"Left", 0}, {"left", 1}, {"LEFT", 1}, {"Right", 1}, {"", 1},
                                                {"middle", 1}};
  for (const auto &c : cases) {
    QSettings().setValue("Config/PreviewPosition", c.first);
    DialogSettings::readSettings(true);
    EXPECT_EQ(DialogSettings::previewPosition(), c.second) << c.first;
  }
}

TEST_F(PreferencesTest, ListIconsOfTheDarkTheme) {
  // QIcon has no comparison of its own, so both icons are drawn at 16 x 16 and their pixels
  // compared.
  const auto image = [](const QIcon &icon) { return icon.pixmap(16, 16).toImage(); };
  EXPECT_EQ(image(DialogSettings::listAddIcon()), image(QIcon(":/icons/dark/list-add.png")));
  EXPECT_EQ(image(DialogSettings::listRemoveIcon()), image(QIcon(":/icons/dark/list-remove.png")));
  // Guards the checks above: if the pictures were missing, all images would be null and equal, and
  // this line would fail.
  EXPECT_NE(image(DialogSettings::listAddIcon()), image(QIcon(":/icons/list-add.png")));
}

TEST_F(PreferencesTest, LocaleCharacters) {
  // A default-constructed QLocale is a copy of the current default, kept to restore it below.
  const QLocale previous;
  QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  // The characters are taken from the default locale when the settings are read, so each change of
  // locale needs another read.
  DialogSettings::readSettings(true);
  EXPECT_EQ(DialogSettings::groupSeparator(), QString("."));
  EXPECT_EQ(DialogSettings::decimalPoint(), QString(","));
  EXPECT_EQ(DialogSettings::negativeSign(), QString("-"));
  // The default locale is shared by the whole process and would otherwise stay German for later
  // tests.
  QLocale::setDefault(previous);
  DialogSettings::readSettings(true);
  EXPECT_EQ(DialogSettings::groupSeparator(), QString(","));
  EXPECT_EQ(DialogSettings::decimalPoint(), QString("."));
}

TEST_F(PreferencesTest, WriteSettingsWritesThePreferencesAndDropsObsoleteKeys) {
  QSettings settings;
  for (const Preference &p : preferences())
    settings.setValue(p.key, QString(p.key) == "Config/PreviewPosition" ? QVariant("Right") : p.storedValue);
  const char *const obsolete[] = {"Config/UseFaveInputMode", "Config/UseFaveOutputMode",
                                  "Config/UseFaveOutputMessages", "Config/UseFavePreviewMode"};
  for (const char *key : obsolete) settings.setValue(key, true);
  DialogSettings::readSettings(true);
  // Changed only in memory and after the read, so finding it in the output proves that
  // writeSettings writes the current values and does not copy the store.
  DialogSettings::setFolderParameterDefaultValue("/tmp/other folder");

  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QSettings written(folder.filePath("out.ini"), QSettings::IniFormat);
  // The target gets the obsolete keys as well; without them their absence at the end would prove
  // nothing.
  for (const char *key : obsolete) written.setValue(key, true);
  DialogSettings::writeSettings(written);
  // Brings the values into the file before a second object reads it.
  written.sync();
  QSettings reread(folder.filePath("out.ini"), QSettings::IniFormat);
  for (const Preference &p : preferences()) {
    const QString key(p.key);
    // Theme and language are the dialog's to write.
    if (key == "Config/DarkTheme" || key == "Config/LanguageCode") {
      EXPECT_FALSE(reread.contains(key)) << p.key;
      continue;
    }
    QVariant expected = p.storedValue;
    if (key == "Config/PreviewPosition") expected = "Right";
    if (key == "FolderParameterDefaultValue") expected = "/tmp/other folder";
    // An INI file keeps values as text, so false comes back as "false" and 24 as "24"; both sides
    // are compared as strings.
    EXPECT_EQ(reread.value(key).toString(), expected.toString()) << p.key;
  }
  for (const char *key : obsolete) EXPECT_FALSE(reread.contains(key)) << key;
  // The twelve preferences without theme and language.
  EXPECT_EQ(reread.allKeys().size(), 10);
}

// ---- The log's destination ----

class LogDestinationTest : public PreferencesTest {
protected:
  void TearDown() override {
    // Leaves file mode before the file is removed, so that no test ends with the log still open on
    // a deleted file. There is no run to wait for here, hence the null processor.
    DialogSettings::setLogToFile(false, nullptr);
    QFile::remove(PluginLog::logFilePath());
    PreferencesTest::TearDown();
  }
};

TEST_F(LogDestinationTest, WithoutRunTheFileClosesAtOnce) {
  DialogSettings::setLogToFile(true, nullptr);
  ASSERT_TRUE(PluginLog::fileMode());
  PluginLog::log("into the file");
  EXPECT_EQ(openDescriptors(PluginLog::logFilePath()), 1);
  // Without a processor no run can be using the file, so it closes within this call and needs no
  // waiting.
  DialogSettings::setLogToFile(false, nullptr);
  EXPECT_FALSE(PluginLog::fileMode());
  EXPECT_EQ(openDescriptors(PluginLog::logFilePath()), 0);
  QFile file(PluginLog::logFilePath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().endsWith("into the file\n"));
}

TEST_F(LogDestinationTest, FileLeftDuringARunClosesWhenTheRunEnds) {
  DialogSettings::setLogToFile(true, nullptr);
  ASSERT_TRUE(PluginLog::fileMode());
  {
    // Started while the log is in the file, so the run takes the file as its output. It is held
    // back until release().
    BlockedRun run(0, "written by the run after the switch\n");
    // The processor tells setLogToFile that a run is going, which puts off closing the file until
    // that run ends.
    DialogSettings::setLogToFile(false, &run.processor);
    EXPECT_FALSE(PluginLog::fileMode());
    // The run still holds the file as its message stream.
    EXPECT_EQ(openDescriptors(PluginLog::logFilePath()), 1);
    run.release();
    // The end of the run is noticed through the event loop, which qWaitFor keeps turning.
    EXPECT_TRUE(QTest::qWaitFor([] { return openDescriptors(PluginLog::logFilePath()) == 0; }, 60000));
  }
  QFile file(PluginLog::logFilePath());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // The run wrote this after file mode was switched off, so closing the file at the switch would
  // have lost it.
  EXPECT_TRUE(file.readAll().endsWith("written by the run after the switch\n"));
}

} // namespace

} // namespace preferences_test
