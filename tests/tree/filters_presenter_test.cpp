// The filters presenter on a small catalogue with faves: search, hidden
// filters and selection mode, the header count, folder expansion across a
// search, the current filter, and renaming and removing faves.
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QApplication>
#include <QFontMetrics>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "TreeTestUtil.h"
#include "plugin/tree/FilterTreeFolder.h"
#include "plugin/tree/FilterTreeItem.h"
#include "plugin/tree/FiltersPresenter.h"
#include "plugin/tree/FiltersView.h"
#include "plugin/catalog/HiddenFilterSet.h"
#include "plugin/window/InOutPanel.h"
#include "plugin/catalog/ParameterMemory.h"
#include "plugin/tree/TreeView.h"

namespace filters_presenter_test {

using TreeTest::fave;
using TreeTest::filter;

// The numbers are cast without a check, so a case can name any mode by its value, even 100, the
// input mode these tests expect to read back where no state is stored.
VamoQt::InOutState modes(int input, int output, int preview) {
  VamoQt::InOutState state;
  state.inputMode = static_cast<VamoQt::InputMode>(input);
  state.outputMode = static_cast<VamoQt::OutputMode>(output);
  state.previewMode = static_cast<VamoQt::PreviewMode>(preview);
  return state;
}

// Gives each test a catalogue of seven filters, two faves and a view joined to a new presenter.
// SetUp fills the catalogue and the faves but builds no tree, so a test must call populateView
// before it looks up folders or rows. Tests change hidden filters, stored parameters and faves
// through static stores or the presenter, then read the result back from the view's model.
class PresenterTest : public testing::Test {
protected:
  // Two tests call this again inside their loops to start each case from the same state, so it has
  // to work with a presenter and static stores left over from an earlier case.
  void SetUp() override {
    // The old presenter goes first because its destructor saves the faves. Destroyed after the
    // folder has changed, it could write its faves where the new presenter works. On the first run
    // the pointer is null and this does nothing.
    presenter.reset();
    folder = TreeTest::freshConfigFolder();
    presenter = std::make_unique<FiltersPresenter>();
    ParameterMemory::load(true);
    HiddenFilterSet::clear();
    // This text is static and outlives the presenter. Saving and restoring folder expansion
    // depends on how the search text changes, so a search left by another test would alter what
    // the first populateView does.
    FiltersPresenter::previousSearchText.clear();
    // Renaming a fave drops stored modes that equal the defaults, so both defaults are fixed here
    // for the cases that count on them.
    InOutPanel::defaultOutputMode = VamoQt::OutputMode::InPlace;
    InOutPanel::defaultPreviewMode = VamoQt::PreviewMode::FirstOutput;
    gauss = filter("Gaussian Blur", {"Blur"}, "fx_gauss");
    radial = filter("Radial <i>blur</i>", {"Blur", "Motion"}, "fx_radial");
    sepia = filter("Sepia Tone", {"Colors"}, "fx_sepia");
    // Only this filter gets an input mode, a preview factor and a zoom flag of its own, so a test
    // can tell values carried over from the source filter from untouched ones. 2.5 has an exact
    // float form, so it can be compared with plain equality.
    sepia.defaultInputMode = VamoQt::InputMode::All;
    sepia.previewFactor = 2.5f;
    sepia.accurateIfZoomed = false;
    sharpen = filter("Sharpen", {"Details"}, "fx_sharpen");
    // The tags in the folder name let the tests check that sorting and searching go by the text
    // without markup.
    testing = filter("Test filter", {"<b>Testing</b>", "Me"}, "fx_test");
    // An empty path puts the filter directly under the root, beside the folders.
    top = filter("Top level", {}, "fx_top");
    // The leading "!" pins the filter: it sorts ahead of its neighbours and is shown as "Warn".
    warn = filter("!Warn", {"Colors"}, "fx_warn");
    for (const FilterRecord *record : {&gauss, &radial, &sepia, &sharpen, &testing, &top, &warn})
      presenter->catalogue.insert(record->hash, *record);
    mySepia = fave("My Sepia", sepia);
    // The source record is built just for this call and never enters the catalogue, so this fave
    // has an original hash that finds nothing.
    ghost = fave("Ghost", filter("Gone", {}, "fx_gone"));
    presenter->faves.insert(mySepia.hash, mySepia);
    presenter->faves.insert(ghost.hash, ghost);
    view.resize(400, 600);
    presenter->setView(&view);
  }
  void TearDown() override { HiddenFilterSet::clear(); }

  // The hashes of the filters and faves the tree shows.
  QSet<QString> shown(const QStandardItem *parent = nullptr) const {
    // Null stands for the root, so callers can leave the argument out. It also means that each row
    // needs an item in column 0: a null child handed to the recursion would start again from the
    // root.
    if (!parent) parent = view.model.invisibleRootItem();
    QSet<QString> hashes;
    for (int row = 0; row < parent->rowCount(); ++row) {
      const QStandardItem *child = parent->child(row, 0);
      // Folders and entries share the tree, and the cast is what tells them apart: a folder gives
      // null, adds no hash and is only walked into.
      if (const auto *entry = dynamic_cast<const FilterTreeItem *>(child)) hashes.insert(entry->hash);
      hashes += shown(child);
    }
    return hashes;
  }
  QString header(int column) const { return view.model.headerData(column, Qt::Horizontal).toString(); }
  // Takes the untranslated folder names. A missing folder counts as not expanded, so a false
  // result alone does not prove that the folder is there. A folder inside a collapsed parent still
  // reports its own state.
  bool expanded(const QStringList &path) {
    QStandardItem *item = view.findFolder(path);
    return item && view.treeView->isExpanded(item->index());
  }
  // Gives an invalid index when the tree does not show the hash. Look the index up again after a
  // rebuild, since it belongs to the items of the moment.
  QModelIndex indexOf(const QString &hash) const {
    for (const FilterTreeItem *entry : entries())
      if (entry->hash == hash) return entry->index();
    return QModelIndex();
  }
  // Walks like shown() but keeps the entries themselves, depth first in row order. The model owns
  // the items, so the list must not be used after they are removed.
  QList<const FilterTreeItem *> entries(const QStandardItem *parent = nullptr) const {
    if (!parent) parent = view.model.invisibleRootItem();
    QList<const FilterTreeItem *> list;
    for (int row = 0; row < parent->rowCount(); ++row) {
      const QStandardItem *child = parent->child(row, 0);
      if (const auto *entry = dynamic_cast<const FilterTreeItem *>(child)) list << entry;
      list += entries(child);
    }
    return list;
  }

  // File names are appended to this directly, so it has to end with a separator.
  QString folder;
  // Declared before the presenter and therefore destroyed after it, so the pointer given to
  // setView stays valid for the presenter's whole life.
  FiltersView view;
  std::unique_ptr<FiltersPresenter> presenter;
  FilterRecord gauss, radial, sepia, sharpen, testing, top, warn;
  FaveRecord mySepia, ghost;
};

TEST_F(PresenterTest, SearchMatchesEveryKeywordInTranslatedPathOrNameAndFavesByNameOrFolderTitle) {
  const QSet<QString> all = {gauss.hash,   radial.hash, sepia.hash,   sharpen.hash, testing.hash,
                             top.hash,     warn.hash,   mySepia.hash, ghost.hash};
  struct Case {
    QString search;
    QSet<QString> expected;
  };
  // Keywords are split at spaces, ignore case and order, and must all match. "aves sep" finds My
  // Sepia because "aves" is in the folder title Faves and "sep" in the name, while Ghost lacks the
  // second. "colors" and "sharpen" find nothing because the translated texts, such as Farben, are
  // searched. "b>" finds nothing although two folder titles contain it, so tags are not searched.
  const std::vector<Case> cases = {
      {"", all},
      {"   ", all},
      {"blur gauss", {gauss.hash}},
      {"GAUSS  blur", {gauss.hash}},
      {"BLUR", {gauss.hash, radial.hash}},
      {"motion", {radial.hash}},
      {"farben", {sepia.hash, warn.hash}},
      {"colors", {}},
      {QString::fromUtf8("SCHÄRFEN"), {sharpen.hash}},
      {"sharpen", {}},
      {"<i>", {}},
      {"fav", {mySepia.hash, ghost.hash}},
      {"sepia", {sepia.hash, mySepia.hash}},
      {"aves sep", {mySepia.hash}},
      {"b>", {}},
      {"testing me", {testing.hash}},
      {"zzz", {}},
  };
  // The cases share one presenter, so each search replaces the one before it and also shows that
  // nothing of the earlier result stays in the tree.
  for (const Case &c : cases) {
    presenter->populateView(c.search);
    EXPECT_EQ(shown(), c.expected) << '"' << c.search.toStdString() << '"';
    // The count does not follow the search: "zzz" shows no entry at all and the header still says
    // 6.
    EXPECT_EQ(header(0), "Available filters (6)") << c.search.toStdString();
    // The view also has an empty model that it can show, so this checks that the filled one is in
    // place after the build, even when nothing matched.
    EXPECT_EQ(view.treeView->model(), &view.model);
  }
}

TEST_F(PresenterTest, TreeIsSortedWithPinnedFilterFirstAndFavesFolderOnTop) {
  presenter->populateView("");
  QStandardItem *root = view.model.invisibleRootItem();
  // Testing stands between Farben and Top level, so the order goes by the text without tags; with
  // them "<" would put it ahead of Blur. Colors is sorted as Farben, its translated title.
  EXPECT_EQ(TreeTest::rowTexts(root),
            QStringList({"<b>Faves</b>", "Blur", "Details", "Farben", "<b>Testing</b>", "Top level"}));
  // Folders are looked up by the untranslated name even though this one is displayed as Farben.
  // Warn comes first through its pin, against the alphabet.
  EXPECT_EQ(TreeTest::rowTexts(view.findFolder({"Colors"})), QStringList({"Warn", "Sepia Tone"}));
  EXPECT_EQ(TreeTest::rowTexts(view.favesFolder), QStringList({"Ghost", "My Sepia"}));
  // Motion is a folder and precedes the filter Gaussian Blur, although G comes before M: folders
  // sort ahead of filters.
  EXPECT_EQ(TreeTest::rowTexts(view.findFolder({"Blur"})), QStringList({"Motion", "Gaussian Blur"}));
  EXPECT_EQ(view.model.columnCount(), 1);
}

TEST_F(PresenterTest, HiddenFiltersAreLeftOutAndShownUncheckedInSelectionMode) {
  // These two are all that Blur and its subfolder Motion hold, which makes the whole folder hidden
  // for the check box test further down.
  HiddenFilterSet::markVisible(gauss.hash, false);
  HiddenFilterSet::markVisible(radial.hash, false);
  HiddenFilterSet::markVisible(ghost.hash, false);
  presenter->populateView("");
  EXPECT_FALSE(shown().contains(gauss.hash));
  EXPECT_FALSE(shown().contains(ghost.hash));
  EXPECT_TRUE(shown().contains(mySepia.hash));
  // Hiding two filters does not lower the count, just as a search does not.
  EXPECT_EQ(header(0), "Available filters (6)");

  // Showing the view lays out its widgets, so the tree has its real width when the columns are
  // measured.
  view.show();
  presenter->toggleSelectionMode(true);
  // The tree is built again after the switch, now with the hidden entries and a second column for
  // the check boxes.
  presenter->populateView("");
  // Seven filters and two faves, the three hidden ones included.
  EXPECT_EQ(shown().size(), 9);
  EXPECT_EQ(view.model.columnCount(), 2);
  EXPECT_EQ(header(1), "Visible");
  EXPECT_EQ(header(0), "Available filters (6)");
  // Returns -1 for an entry without a check box and -2 for a hash that is not in the tree. Neither
  // equals a Qt::CheckState, so both cases fail the comparisons below instead of passing as
  // unchecked.
  const auto checkOf = [&](const QString &hash) {
    for (const FilterTreeItem *entry : entries())
      if (entry->hash == hash) return entry->visibilityItem ? int(entry->visibilityItem->checkState()) : -1;
    return -2;
  };
  EXPECT_EQ(checkOf(gauss.hash), Qt::Unchecked);
  EXPECT_EQ(checkOf(ghost.hash), Qt::Unchecked);
  EXPECT_EQ(checkOf(sepia.hash), Qt::Checked);
  // Blur holds only hidden filters (directly and in Motion): unchecked.
  EXPECT_EQ(static_cast<FilterTreeFolder *>(view.findFolder({"Blur"}))->visibilityItem->checkState(), Qt::Unchecked);
  EXPECT_EQ(static_cast<FilterTreeFolder *>(view.findFolder({"Colors"}))->visibilityItem->checkState(), Qt::Checked);
  // The faves folder gets no check box, so code that walks the folders has to expect a null
  // visibilityItem.
  EXPECT_EQ(view.favesFolder->visibilityItem, nullptr);
  // The last column stretches over what column 0 leaves.
  const int w = QFontMetrics(QApplication::font()).horizontalAdvance("_Visible_");
  // Column 0 leaves twice the width of the padded title. If that title measures 60 and the tree
  // 400, column 0 is 280 wide and 120 remain for the second column, which has to keep at least 60.
  EXPECT_EQ(view.treeView->columnWidth(0), view.treeView->width() - 2 * w);
  EXPECT_GE(view.treeView->columnWidth(1), w);

  // Checking Blur shows its filters again; leaving selection mode stores it.
  static_cast<FilterTreeFolder *>(view.findFolder({"Blur"}))->visibilityItem->setCheckState(Qt::Checked);
  for (const FilterTreeItem *entry : entries())
    if (entry->hash == top.hash) entry->visibilityItem->setCheckState(Qt::Unchecked);
  // The check boxes are written to the hidden set at this point, so they must still be in the tree
  // when the mode is left.
  presenter->toggleSelectionMode(false);
  EXPECT_FALSE(view.selectionMode);
  // Checking Blur reached gauss directly and radial through Motion, so both leave the set. Ghost
  // kept its unchecked box and stays, and top is new.
  EXPECT_EQ(HiddenFilterSet::hashes(), QSet<QString>({top.hash, ghost.hash}));
  presenter->populateView("");
  EXPECT_EQ(view.model.columnCount(), 1);
  EXPECT_TRUE(shown().contains(gauss.hash));
  EXPECT_FALSE(shown().contains(top.hash));
}

TEST_F(PresenterTest, HiddenOnlyFaveLeavesTheFavesFolderOut) {
  // Taken straight out of the store, which is enough here because no tree has been built yet. The
  // hidden fave is then the only one left.
  presenter->faves.remove(mySepia.hash);
  HiddenFilterSet::markVisible(ghost.hash, false);
  presenter->populateView("");
  EXPECT_EQ(view.favesFolder, nullptr);
}

TEST_F(PresenterTest, FolderExpansionIsSavedWhenASearchBeginsAndRestoredWhenItEnds) {
  presenter->populateView("");
  EXPECT_FALSE(expanded({"Blur"}));
  view.treeView->expand(view.findFolder({"Blur"})->index());
  view.treeView->expand(view.findFolder({"Blur", "Motion"})->index());
  // Collapsing the parent leaves Motion's own state expanded. That gives a saved list with
  // "Blur\tMotion" in it but without "Blur", which the restore must reproduce.
  view.treeView->collapse(view.findFolder({"Blur"})->index());
  view.treeView->expand(view.findFolder({"Colors"})->index());

  presenter->populateView("b");
  // The list is taken as the search goes from empty to "b", before the tree is rebuilt. Its paths
  // are made of displayed titles, hence Farben and not Colors.
  EXPECT_EQ(view.expandedFolders, QStringList({"Blur\tMotion", "Farben"}));
  EXPECT_TRUE(expanded({"Blur"}));
  // Going from one search to another must not save again: the search has opened Blur, and that
  // would replace the state the user left.
  presenter->populateView("bl");
  EXPECT_TRUE(expanded({"Blur"}) && expanded({"Blur", "Motion"}));
  EXPECT_EQ(view.expandedFolders, QStringList({"Blur\tMotion", "Farben"}));
  // Emptying the search ends it. Blur is closed again although the search had opened it, and
  // Motion inside it stays expanded.
  presenter->populateView("");
  EXPECT_FALSE(expanded({"Blur"}));
  EXPECT_TRUE(expanded({"Blur", "Motion"}));
  EXPECT_TRUE(expanded({"Colors"}));
  EXPECT_FALSE(expanded({"Details"}));
}

TEST_F(PresenterTest, SpacesOnlyExpandEverythingAndTheNextChangeSavesNothing) {
  presenter->populateView("");
  view.treeView->expand(view.findFolder({"Details"})->index());
  // Spaces hold no keyword, so all nine entries stay, yet for the expansion this counts as the
  // start of a search: the state is saved and everything is opened.
  presenter->populateView("   ");
  EXPECT_EQ(shown().size(), 9);
  for (const QStringList &path : {QStringList{"Blur"}, {"Blur", "Motion"}, {"Colors"}, {"<b>Testing</b>", "Me"}})
    EXPECT_TRUE(expanded(path)) << path.join('/').toStdString();
  EXPECT_TRUE(view.treeView->isExpanded(view.favesFolder->index()));
  // The text before this was not empty, so nothing is saved. Saving now would record the fully
  // opened tree in place of Details alone.
  presenter->populateView("  x");
  EXPECT_EQ(view.expandedFolders, QStringList{"Details"});
  presenter->populateView("");
  EXPECT_TRUE(expanded({"Details"}));
  EXPECT_FALSE(expanded({"Blur"}));
}

TEST_F(PresenterTest, MakeCurrentForFiltersFavesAndMissingSources) {
  // Stored under the filter's own hash, these become the preset values when sepia is made current.
  // The fave made from sepia has another hash and must not receive them.
  ParameterMemory::storeValues(sepia.hash, {"7", "x"});
  ParameterMemory::storeVisibilityStates(sepia.hash, {1, 2});
  presenter->makeCurrent(sepia.hash);
  // A reference to the presenter's member, so the checks below see the result of each later
  // makeCurrent call.
  const CurrentFilter &current = presenter->currentFilter;
  EXPECT_EQ(current.name, "Sepia Tone");
  EXPECT_EQ(current.command, "fx_sepia");
  EXPECT_EQ(current.previewCommand, "fx_sepia_preview");
  EXPECT_EQ(current.parameterText, sepia.parameterText);
  EXPECT_EQ(current.presetValues, QStringList({"7", "x"}));
  EXPECT_EQ(current.presetVisibilityStates, QList<int>({1, 2}));
  EXPECT_EQ(current.defaultInputMode, VamoQt::InputMode::All);
  EXPECT_FALSE(current.accurateWhenZoomed);
  EXPECT_EQ(current.previewFactor, 2.5f);
  EXPECT_EQ(current.hash, sepia.hash);
  EXPECT_FALSE(current.isFave);

  // A fave supplies its own name, hash and preset values, while parameter text and input mode come
  // from the source filter. Nothing was stored under its hash, so "1.5" and 0 are not the values
  // remembered for sepia.
  presenter->makeCurrent(mySepia.hash);
  EXPECT_EQ(current.name, "My Sepia");
  EXPECT_EQ(current.presetValues, QStringList{"1.5"});
  EXPECT_EQ(current.presetVisibilityStates, QList<int>{0});
  EXPECT_EQ(current.parameterText, sepia.parameterText);
  EXPECT_EQ(current.defaultInputMode, VamoQt::InputMode::All);
  EXPECT_EQ(current.hash, mySepia.hash);
  EXPECT_TRUE(current.isFave);
  EXPECT_TRUE(presenter->errorMessage.isEmpty());

  QSignalSpy changed(presenter.get(), &FiltersPresenter::filterSelectionChanged);
  // The fave exists but its source does not. The result is an error message and the command "skip"
  // with an empty hash, so an empty hash alone does not tell this case from an unknown one.
  presenter->makeCurrent(ghost.hash);
  EXPECT_EQ(presenter->errorMessage, "Cannot find this fave's original filter\n");
  EXPECT_EQ(current.command, "skip");
  EXPECT_EQ(current.previewCommand, "skip");
  EXPECT_TRUE(current.hash.isEmpty());
  EXPECT_TRUE(current.name.isEmpty());
  EXPECT_FALSE(current.isFave);
  // makeCurrent does not announce the change; a caller that needs the signal has to emit it.
  EXPECT_EQ(changed.count(), 0);

  // A hash that is neither filter nor fave clears the earlier error and resets the current filter:
  // empty command, input mode Unset, preview factor -1.
  presenter->makeCurrent("0123456789abcdef0123456789abcdef");
  EXPECT_TRUE(presenter->errorMessage.isEmpty());
  EXPECT_TRUE(current.command.isEmpty());
  EXPECT_TRUE(current.hash.isEmpty());
  EXPECT_EQ(current.defaultInputMode, VamoQt::InputMode::Unset);
  EXPECT_EQ(current.previewFactor, -1.0f);
}

TEST_F(PresenterTest, SelectByHashSelectsTheEntryHiddenFiltersOnlyBecomeCurrent) {
  presenter->populateView("");
  QSignalSpy changed(presenter.get(), &FiltersPresenter::filterSelectionChanged);
  presenter->selectByHash(radial.hash);
  EXPECT_EQ(view.treeView->currentIndex(), indexOf(radial.hash));
  EXPECT_EQ(presenter->currentFilter.hash, radial.hash);
  presenter->selectByHash(mySepia.hash);
  EXPECT_EQ(view.treeView->currentIndex(), indexOf(mySepia.hash));
  EXPECT_TRUE(presenter->currentFilter.isFave);

  HiddenFilterSet::markVisible(top.hash, false);
  presenter->populateView("");
  EXPECT_EQ(presenter->currentFilter.hash, mySepia.hash) << "a rebuild keeps the selection";
  EXPECT_EQ(view.treeView->currentIndex(), indexOf(mySepia.hash));
  // Clears the tree's selection first, so that an index still invalid after the next call shows
  // that selectByHash found no row for the hidden filter.
  view.treeView->setCurrentIndex(QModelIndex());
  presenter->selectByHash(top.hash);
  EXPECT_FALSE(view.treeView->currentIndex().isValid());
  EXPECT_EQ(presenter->currentFilter.hash, top.hash);

  presenter->selectByHash("unknown");
  EXPECT_TRUE(presenter->currentFilter.hash.isEmpty());
  // None of the selections by hash notified, nor did the two unknown or hidden cases or the
  // rebuild.
  EXPECT_EQ(changed.count(), 0);
}

TEST_F(PresenterTest, ChoosingInTheTreeMakesCurrentAndNotifies) {
  presenter->populateView("");
  QSignalSpy changed(presenter.get(), &FiltersPresenter::filterSelectionChanged);
  // The slot is called directly, in place of a mouse click. Unlike selectByHash, this path emits
  // filterSelectionChanged.
  view.onItemClicked(indexOf(gauss.hash));
  EXPECT_EQ(presenter->currentFilter.hash, gauss.hash);
  // A folder reports an empty hash, which empties the current filter and is announced like any
  // other choice, hence two signals.
  view.onItemClicked(view.findFolder({"Blur"})->index());
  EXPECT_TRUE(presenter->currentFilter.hash.isEmpty());
  EXPECT_EQ(changed.count(), 2);
}

TEST_F(PresenterTest, RenamingFollowsTheNameRuleAndMovesWhatIsRemembered) {
  struct Case {
    const char *what;
    QString asked;
    bool ghostSource;
    QString expected;
  };
  const std::vector<Case> cases = {
      {"a new name", "Alpha", false, "Alpha"},
      {"another fave's name", "Ghost", false, "Ghost (2)"},
      {"empty: the source filter's name", "", false, "Sepia Tone"},
      {"empty with the source gone", "", true, "Unknown filter"},
  };
  for (const Case &c : cases) {
    // Renaming alters the faves, the remembered values and the saved file, so each case starts
    // over. This also replaces the presenter, which is why the spy is created afterwards.
    SetUp();
    presenter->populateView("");
    // Refers to the fixture's own copy and not to the record in the store, so the old name and
    // hash are still there to compare with after the rename.
    const FaveRecord &renamed = c.ghostSource ? ghost : mySepia;
    ParameterMemory::storeValues(renamed.hash, {"3"});
    ParameterMemory::storeVisibilityStates(renamed.hash, {2});
    // Input mode 1 and output mode 3 are not the defaults. A state equal to the defaults would be
    // dropped by the rename and could not show the move.
    ParameterMemory::storeInOutState(renamed.hash, modes(1, 3, 0));
    QSignalSpy nameChanged(presenter.get(), &FiltersPresenter::faveNameChanged);
    presenter->onFaveRenamed(renamed.hash, c.asked);

    ASSERT_EQ(presenter->faves.size(), 2) << c.what;
    EXPECT_FALSE(presenter->faves.contains(renamed.hash)) << c.what;
    // The hash depends on the name, so a rename moves the fave to a new key. The expected key is
    // found by renaming a copy and computing its hashes again.
    FaveRecord expected = renamed;
    expected.setName(c.expected);
    expected.computeHashes();
    ASSERT_TRUE(presenter->faves.contains(expected.hash)) << c.what;
    const FaveRecord &now = presenter->faves[expected.hash];
    EXPECT_EQ(now.name, c.expected) << c.what;
    EXPECT_EQ(now.originalHash, renamed.originalHash) << c.what;
    EXPECT_EQ(ParameterMemory::storedValues(expected.hash), QStringList{"3"}) << c.what;
    EXPECT_EQ(ParameterMemory::storedVisibilityStates(expected.hash), QList<int>{2}) << c.what;
    EXPECT_EQ(int(ParameterMemory::storedInOutState(expected.hash).outputMode), 3) << c.what;
    // The values are moved, not copied: the old hash has none left, and its input mode reads 100
    // as for a hash with no stored state.
    EXPECT_TRUE(ParameterMemory::storedValues(renamed.hash).isEmpty()) << c.what;
    EXPECT_EQ(int(ParameterMemory::storedInOutState(renamed.hash).inputMode), 100) << c.what;
    ASSERT_EQ(nameChanged.count(), 1) << c.what;
    EXPECT_EQ(nameChanged[0][0].toString(), c.expected) << c.what;
    // The renamed fave becomes current under its new hash. For Ghost there is no source filter, so
    // making it current leaves the hash empty although the rename succeeded.
    EXPECT_EQ(presenter->currentFilter.hash, c.ghostSource ? QString() : expected.hash) << c.what;
    const FilterTreeItem *entry = view.findFaveItem(expected.hash);
    ASSERT_NE(entry, nullptr) << c.what;
    EXPECT_EQ(entry->text(), c.expected);
    // The file holds the new name.
    bool inFile = false;
    // The presenter is still alive here, so the file was written by the rename and not by the save
    // in the destructor.
    for (const QJsonValue &value : QJsonDocument::fromJson(TreeTest::readFile(folder + "vamo_qt_faves.json")).array())
      inFile = inFile || value.toObject().value("Name").toString() == c.expected;
    EXPECT_TRUE(inFile) << c.what;
  }
}

TEST_F(PresenterTest, RenamedEntryMovesToItsPlace) {
  presenter->populateView("");
  ASSERT_EQ(TreeTest::rowTexts(view.favesFolder), QStringList({"Ghost", "My Sepia"}));
  // The tags stay in the displayed text and are dropped from plainText. The entry moves from the
  // second row to the first without a call to populateView.
  presenter->onFaveRenamed(mySepia.hash, "<b>Aardvark</b>");
  EXPECT_EQ(TreeTest::rowTexts(view.favesFolder), QStringList({"<b>Aardvark</b>", "Ghost"}));
  const FilterTreeItem *entry = dynamic_cast<const FilterTreeItem *>(view.favesFolder->child(0));
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->plainText, "Aardvark");
  EXPECT_EQ(entry->hash, presenter->currentFilter.hash);
}

TEST_F(PresenterTest, RenamingForgetsModesThatAreTheDefaults) {
  // A state is dropped only if all three modes are defaults, where input 100 counts as default
  // too. Modes 2, 0, 0 go, because 2 is the source's input mode and the zeros match the defaults
  // set in SetUp. Modes 100, 0, 3 stay, because the preview mode differs.
  struct Case {
    VamoQt::InOutState state;
    bool kept;
  };
  // The source filter's default input mode is All (2).
  const std::vector<Case> cases = {
      {modes(2, 0, 0), false}, {modes(100, 0, 0), false}, {modes(1, 0, 0), true},
      {modes(2, 1, 0), true},  {modes(100, 0, 3), true},
  };
  for (const Case &c : cases) {
    SetUp();
    ParameterMemory::storeInOutState(mySepia.hash, c.state);
    presenter->onFaveRenamed(mySepia.hash, "Renamed");
    const QString hash = presenter->currentFilter.hash;
    const VamoQt::InOutState now = ParameterMemory::storedInOutState(hash);
    // All three modes are compared, since a kept state may itself have input mode 100 and would
    // otherwise look like a missing one.
    if (c.kept) {
      EXPECT_EQ(int(now.inputMode), int(c.state.inputMode));
      EXPECT_EQ(int(now.outputMode), int(c.state.outputMode));
      EXPECT_EQ(int(now.previewMode), int(c.state.previewMode));
    } else {
      EXPECT_EQ(int(now.inputMode), 100);
    }
  }
}

TEST_F(PresenterTest, RemovingTheLastFaveRemovesTheFolderAndFollowsTheTree) {
  presenter->populateView("");
  ParameterMemory::storeValues(ghost.hash, {"1"});
  // The tree's current index is set without telling the presenter, so finding gauss in
  // currentFilter after the removal shows that it was read from the tree.
  view.treeView->setCurrentIndex(indexOf(gauss.hash));
  QSignalSpy changed(presenter.get(), &FiltersPresenter::filterSelectionChanged);
  presenter->removeFave(ghost.hash);
  EXPECT_FALSE(presenter->faves.contains(ghost.hash));
  EXPECT_TRUE(ParameterMemory::storedValues(ghost.hash).isEmpty());
  EXPECT_EQ(view.findFaveItem(ghost.hash), nullptr);
  ASSERT_NE(view.favesFolder, nullptr);
  EXPECT_EQ(presenter->currentFilter.hash, gauss.hash);
  EXPECT_EQ(changed.count(), 1);

  // An empty or unknown hash removes nothing and emits no signal.
  presenter->removeFave("");
  presenter->removeFave("unknown");
  EXPECT_EQ(changed.count(), 1);

  view.treeView->setCurrentIndex(indexOf(mySepia.hash));
  presenter->removeSelectedFave();
  // The folder goes with its last fave and the pointer becomes null, so users of favesFolder must
  // check it after a removal.
  EXPECT_EQ(view.favesFolder, nullptr);
  EXPECT_EQ(TreeTest::rowTexts(view.model.invisibleRootItem()).first(), "Blur");
  EXPECT_TRUE(presenter->faves.isEmpty());
  EXPECT_EQ(changed.count(), 2);
  EXPECT_TRUE(presenter->currentFilter.hash.isEmpty());
  EXPECT_TRUE(QJsonDocument::fromJson(TreeTest::readFile(folder + "vamo_qt_faves.json")).array().isEmpty());
}

TEST_F(PresenterTest, EditingOpensOnlyOnFaves) {
  presenter->populateView("");
  view.show();
  // Opens the folders so that the rows of both entries are on display before an editor is
  // requested.
  view.treeView->expandAll();
  view.treeView->setCurrentIndex(indexOf(gauss.hash));
  presenter->editSelectedFaveName();
  // The tree edits a name in a QLineEdit that it creates as a child, so counting these tells
  // whether editing began.
  EXPECT_EQ(view.treeView->findChildren<QLineEdit *>().size(), 0);
  view.treeView->setCurrentIndex(indexOf(mySepia.hash));
  presenter->editSelectedFaveName();
  EXPECT_EQ(view.treeView->findChildren<QLineEdit *>().size(), 1);
}

TEST_F(PresenterTest, AdditionRequestsArePassedOn) {
  QSignalSpy added(presenter.get(), &FiltersPresenter::faveAdditionRequested);
  // Emitted on the view directly. The presenter passes the hash on unchanged, and no tree has to
  // be built for it.
  emit view.faveAdditionRequested(gauss.hash);
  ASSERT_EQ(added.count(), 1);
  EXPECT_EQ(added[0][0].toString(), gauss.hash);
}

TEST_F(PresenterTest, FavesAreSavedWhenThePresenterGoes) {
  // Destroying the presenter writes the faves. The store filled afterwards is a new one, so what
  // it holds comes from the saved file.
  presenter.reset();
  FaveStore back;
  FaveStore::load(back);
  EXPECT_TRUE(back.contains(mySepia.hash));
  EXPECT_TRUE(back.contains(ghost.hash));
  EXPECT_EQ(back.size(), 2);
}

} // namespace filters_presenter_test
