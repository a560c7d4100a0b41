// The window's catalogue: built from the assembled command library after
// the start-up update, the older plug-in's faves asked about and imported,
// the previous selection restored only after a normal exit, and the end of
// manual updates.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QSettings>
#include <QToolButton>
#include <QtTest/QTest>
#include <QCheckBox>

#include "plugin/preview/PreviewWidget.h"

#include "WindowTestUtil.h"
#include "plugin/catalog/CommandLibrary.h"
#include "plugin/catalog/FaveStore.h"
#include "plugin/tree/FiltersPresenter.h"
#include "plugin/catalog/Updater.h"

namespace window_catalog_test {

namespace {

using WindowTest::BoxAnswer;
using WindowTest::WindowFixture;

// Prepares settings and files, opens the window and then reads its members to see what start-up or
// an update made of them. The order matters: stored settings and the older faves file must be in
// place before openWindow(), and a BoxAnswer must exist before the call that may show a modal box,
// since that call does not return until the box is answered. Filters are looked up by the MD5 of
// name, command and preview command joined, as in "Add Valuetest_addtest_add", and faves by the
// same with "FAVE/" in front.
QString md5(const QString &text) {
  return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

class WindowCatalog : public WindowFixture {};

TEST_F(WindowCatalog, BuiltFromTheAssembledLibrary) {
  openWindow();
  QStringList names;
  // The catalogue is keyed by hash, so the names are sorted before they are compared.
  for (const FilterRecord &filter : window->presenter->catalogue) names << filter.name;
  names.sort();
  EXPECT_EQ(names, QStringList({"Add Value", "Broken Third", "Burst Point", "Counter", "Crop", "Fails", "Long 250",
                                "Long 251", "No Params", "No Preview", "Slow", "Two Points"}));
  // Only the beginning is compared, as the assembled text may go on after the update file's part.
  EXPECT_TRUE(CommandLibrary::text().startsWith(WindowTest::library()));
  EXPECT_EQ(window->presenter->catalogue.value(md5("Add Valuetest_addtest_add")).command, "test_add");
  // Nothing was selected before: nothing is presented.
  EXPECT_TRUE(window->presenter->currentFilter.hash.isEmpty());
  EXPECT_FALSE(window->okRunsFilter);
}

// One earlier session: how it ended, which host it ran in, and whether its filter should come
// back.
struct RestoreCase {
  const char *name;
  bool exitedNormally;
  int hostId;
  bool restored;
};

class SelectionRestore : public WindowFixture, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(SelectionRestore, OnlyAfterANormalExitOfThisHost) {
  const QString hash = md5("Add Valuetest_addtest_add");
  QSettings settings;
  settings.setValue(QStringLiteral("SelectedFilter"), hash);
  settings.setValue(QStringLiteral("LastExecution/ExitedNormally"), GetParam().exitedNormally);
  settings.setValue(QStringLiteral("LastExecution/HostApplicationID"), GetParam().hostId);
  settings.sync();
  openWindow();
  // Without a restore the current hash stays empty, and OK then has no filter to run.
  EXPECT_EQ(window->presenter->currentFilter.hash, GetParam().restored ? hash : QString());
  EXPECT_EQ(window->okRunsFilter, GetParam().restored);
}

// Each refused case breaks one condition only: "crashed" has the right host id 0, and "otherHost"
// exited normally but under id 7.
INSTANTIATE_TEST_SUITE_P(Exits, SelectionRestore,
                         ::testing::Values(RestoreCase{"normal", true, 0, true},
                                           RestoreCase{"crashed", false, 0, false},
                                           RestoreCase{"otherHost", true, 7, false}),
                         [](const ::testing::TestParamInfo<RestoreCase> &info) { return info.param.name; });

// `neverAgain` is the expected value of the stored "Faves/ImportedGTK179" flag after the answer.
struct ImportCase {
  const char *name;
  QMessageBox::StandardButton answer;
  bool tickDontAsk;
  bool imported;
  bool neverAgain;
};

class OlderFavesQuestion : public WindowFixture, public ::testing::WithParamInterface<ImportCase> {};

TEST_P(OlderFavesQuestion, AskedOnceImportedOnYes) {
  const QString path = FaveStore::olderPluginFavesPath();
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("{Old}{Add Value}{test_add}{test_add}{42}\n");
  file.close();
  // Clears the flag, so that one stored by an earlier case cannot decide this one.
  QSettings().remove(QStringLiteral("Faves/ImportedGTK179"));

  BoxAnswer answer(GetParam().answer, GetParam().tickDontAsk);
  openWindow();
  EXPECT_EQ(answer.count, 1);
  EXPECT_EQ(answer.title, "Import faves");
  EXPECT_EQ(answer.text, "Do you want to import faves from file below?<br/>" + path);

  // "FAVE/" + "Old" + "test_add" + "test_add": the commands have no "gimp_" prefix and are
  // imported as written.
  const QString faveHash = md5("FAVE/Oldtest_addtest_add");
  EXPECT_EQ(window->presenter->faves.contains(faveHash), GetParam().imported);
  if (GetParam().imported) {
    EXPECT_EQ(window->presenter->faves.value(faveHash).values, QStringList({"42"}));
    EXPECT_EQ(window->presenter->faves.value(faveHash).originalHash, md5("Add Valuetest_addtest_add"));
    // Written to the faves file.
    FaveStore stored;
    // Loaded into a separate store, which shows that the fave reached the disk and not just the
    // presenter's memory.
    FaveStore::load(stored);
    EXPECT_TRUE(stored.contains(faveHash));
  }
  EXPECT_EQ(QSettings().value(QStringLiteral("Faves/ImportedGTK179"), false).toBool(), GetParam().neverAgain);
  // Cleared whatever the answer was; whether a later window asks again depends on the stored flag.
  EXPECT_FALSE(window->importOlderFaves);
}

// Yes sets the flag without the tick. No sets it only with the tick, so "notNow" leaves the
// question open for another start.
INSTANTIATE_TEST_SUITE_P(Answers, OlderFavesQuestion,
                         ::testing::Values(ImportCase{"yes", QMessageBox::Yes, false, true, true},
                                           ImportCase{"noForGood", QMessageBox::No, true, false, true},
                                           ImportCase{"notNow", QMessageBox::No, false, false, false}),
                         [](const ::testing::TestParamInfo<ImportCase> &info) { return info.param.name; });

TEST_F(WindowCatalog, NoQuestionWithoutAnOlderFavesFile) {
  QSettings().remove(QStringLiteral("Faves/ImportedGTK179"));
  // Should a box appear after all, it is closed and counted instead of blocking the test.
  BoxAnswer answer(QMessageBox::Yes);
  openWindow();
  EXPECT_EQ(answer.count, 0);
  // The flag stays unset, so a faves file that turns up later can still be asked about.
  EXPECT_FALSE(QSettings().value(QStringLiteral("Faves/ImportedGTK179"), false).toBool());
}

// One way for the downloads to end: the status code passed in, the state of the internet check
// box, and the box title and status line expected.
struct UpdateEndCase {
  const char *name;
  int status;
  bool internet;
  const char *boxTitle; // "" for none
  const char *statusText;
};

class ManualUpdateEnd : public WindowFixture, public ::testing::WithParamInterface<UpdateEndCase> {};

TEST_P(ManualUpdateEnd, TellsTheOutcomeAndRebuilds) {
  openWindow();
  const QString hash = md5("Add Valuetest_addtest_add");
  select(hash);
  // Lets the preview started by select() end, so that the wait further down concerns the run after
  // the rebuild.
  ASSERT_TRUE(waitForIdle());
  window->form->cbInternetUpdate->setChecked(GetParam().internet);
  // Puts the button in the state it must be brought out of, and the next line empties the
  // catalogue so that finding the filter again proves a rebuild.
  window->form->tbUpdateFilters->setEnabled(false);
  window->presenter->catalogue.clear();

  BoxAnswer answer(QMessageBox::Ok);
  window->onUpdateDownloadsFinished(GetParam().status);
  // A title whose first character is not the terminating NUL means that exactly one box is
  // expected.
  EXPECT_EQ(answer.count, *GetParam().boxTitle ? 1 : 0);
  if (*GetParam().boxTitle) { EXPECT_EQ(answer.title, GetParam().boxTitle); }
  EXPECT_EQ(window->form->messageLabel->text(), GetParam().statusText);
  // Rebuilt, the current filter kept and previewed again.
  EXPECT_TRUE(window->presenter->catalogue.contains(hash));
  EXPECT_EQ(window->presenter->currentFilter.hash, hash);
  EXPECT_TRUE(waitForIdle());
  EXPECT_TRUE(window->form->tbUpdateFilters->isEnabled());
  EXPECT_FALSE(window->form->previewWidget->isShowingOriginal());
}

// Status 0 depends on the check box: with internet a box tells the outcome, without it the status
// line does. The unknown status 5 shows neither, yet the catalogue is rebuilt and the button
// enabled as for the others.
INSTANTIATE_TEST_SUITE_P(
    Statuses, ManualUpdateEnd,
    ::testing::Values(UpdateEndCase{"nothingNeeded", 2, true, "", "No download was needed."},
                      UpdateEndCase{"errors", 1, true, "Update error", ""},
                      UpdateEndCase{"doneFromInternet", 0, true, "Update completed", ""},
                      UpdateEndCase{"doneLocally", 0, false, "", "Filter definitions have been updated."},
                      UpdateEndCase{"unknown", 5, true, "", ""}),
    [](const ::testing::TestParamInfo<UpdateEndCase> &info) { return info.param.name; });

TEST_F(WindowCatalog, FoldButtonShowsWhatTheNextClickDoes) {
  openWindow();
  // The member points at one of the window's own two icons, so comparing addresses is enough. The
  // folders start collapsed, and the icon offers unfolding.
  ASSERT_EQ(window->foldButtonIcon, &window->unfoldIcon);
  window->expandOrCollapseFolders();
  EXPECT_EQ(window->foldButtonIcon, &window->foldIcon);
  window->expandOrCollapseFolders();
  EXPECT_EQ(window->foldButtonIcon, &window->unfoldIcon);
}

} // namespace

} // namespace window_catalog_test
