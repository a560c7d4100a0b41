// The filter tree view: its form and menus, folder lookup and creation,
// check boxes spreading through folders and stored as hidden filters,
// expansion paths, and the keys, clicks and menus that reach the signals.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "TreeTestUtil.h"
#include "plugin/tree/FilterTreeFolder.h"
#include "plugin/tree/FilterTreeItem.h"
#include "plugin/tree/FiltersView.h"
#include "plugin/catalog/HiddenFilterSet.h"
#include "plugin/tree/TreeView.h"

namespace filters_view_test {

// Records the key presses that reach it, so it sees what its children pass on.
class KeyWitness : public QWidget {
public:
  // Keeps repeated keys in order of arrival, so a test can count them. Qt offers a key press that
  // a child widget ignores to its parent, and the view under test is a child of this widget.
  QList<int> keys;

protected:
  // Does not call the base class or ignore the event, so the key stops here.
  void keyPressEvent(QKeyEvent *event) override { keys << event->key(); }
};

// Appends the entry as the last row and leaves sorting to the caller. The model takes ownership of
// the new item, so the returned pointer must not be deleted.
FilterTreeItem *addFilter(FiltersView &view, QStandardItem *folder, const QString &name, const QString &hash) {
  auto *entry = new FilterTreeItem(name);
  entry->hash = hash;
  // The mode decides the kind of row, so it has to be set before the tree is filled. The check box
  // is used only after appendCheckableRow, which provides visibilityItem.
  if (view.selectionMode) {
    view.appendCheckableRow(folder, entry);
    entry->visibilityItem->setCheckState(Qt::Checked);
  } else {
    view.appendRow(folder, folder->rowCount(), entry);
  }
  return entry;
}

// The cast is unchecked: the item must be a folder or an entry, never the invisible root. The
// result is null where the row was added without a check box.
QStandardItem *check(const QStandardItem *entry) { return static_cast<const FilterTreeAbstractItem *>(entry)->visibilityItem; }

// Runs `action`, and meanwhile, once a popup or modal box shows, hands it
// to `inspect`, which must close it.
void whileShown(const std::function<void()> &action, const std::function<void(QWidget *)> &inspect) {
  bool seen = false;
  // A menu or message box can hold up `action` in an event loop of its own. The timer fires inside
  // that loop, which is the only chance to reach the widget before `action` returns.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    // A popup takes precedence over a modal box, and null means that nothing has opened so far.
    QWidget *shown = QApplication::activePopupWidget() ? QApplication::activePopupWidget()
                                                       : QApplication::activeModalWidget();
    if (!shown || seen) return;
    // Set before the call, because `inspect` may let events run and the timer could then enter
    // this a second time.
    seen = true;
    inspect(shown);
  });
  poll.start(5);
  action();
  // If nothing opened, `inspect` has not run. Callers use this: a variable it would have set keeps
  // its initial value.
  poll.stop();
}

class FiltersViewTest : public testing::Test {
protected:
  void SetUp() override {
    HiddenFilterSet::clear();
    // The witness owns the view and deletes it. Being the parent also puts it in line for the keys
    // that the view does not handle.
    view = new FiltersView(&witness);
    witness.resize(500, 600);
    view->resize(500, 600);
  }
  void TearDown() override { HiddenFilterSet::clear(); }
  QStandardItem *root() { return view->model.invisibleRootItem(); }
  // Folders A/B/C, each with one filter, and a top-level filter.
  void buildNested() {
    // createFolderPath returns the deepest folder, C, and the others are reached through parent().
    // Set selectionMode before calling this if check boxes are wanted.
    QStandardItem *c = view->createFolderPath(root(), {"A", "B", "C"});
    addFilter(*view, c->parent()->parent(), "fa", "ha");
    addFilter(*view, c->parent(), "fb", "hb");
    addFilter(*view, c, "fc", "hc");
    addFilter(*view, root(), "top", "ht");
    // The tests address rows by number and rely on this order: A then "top" under the root, and in
    // A the folder B before the filter fa. A faves folder added later takes row 0 and moves the
    // others down by one.
    view->model.sort(0);
    // Until this call the tree shows the empty model, and indexes of the filled one cannot be
    // selected or expanded.
    view->showModel(&view->model);
  }
  KeyWitness witness;
  FiltersView *view = nullptr;
};

TEST_F(FiltersViewTest, FormModelsAndMenus) {
  EXPECT_EQ(view->objectName(), "FiltersView");
  EXPECT_EQ(view->treeView->objectName(), "treeView");
  EXPECT_EQ(view->windowTitle(), "Form");
  EXPECT_EQ(view->layout->spacing(), 0);
  EXPECT_EQ(view->treeView->model(), &view->emptyModel);
  EXPECT_EQ(view->favesFolder, nullptr);
  // The remembered lookup starts at the root, which is the answer for an empty path.
  EXPECT_EQ(view->lastFolder, root());
  EXPECT_FALSE(view->selectionMode);
  EXPECT_TRUE(view->expandedFolders.isEmpty());
  EXPECT_EQ(FiltersView::FolderPathSeparator, "\t");
  QStringList fave, filter;
  for (QAction *action : view->faveMenu->actions()) fave << action->text();
  for (QAction *action : view->filterMenu->actions()) filter << action->text();
  EXPECT_EQ(fave, QStringList({"Rename fave", "Remove fave", "Clone fave"}));
  EXPECT_EQ(filter, QStringList{"Add fave"});
}

TEST_F(FiltersViewTest, TwoPinSpellingsLeadIntoOneFolderAndLookupsAreCached) {
  // The "!" mark takes no part in finding a folder, at either level. The second call therefore
  // returns the same item and adds no row.
  QStandardItem *pinned = view->createFolderPath(root(), {"!Colors", "Tones"});
  QStandardItem *plain = view->createFolderPath(root(), {"Colors", "!Tones"});
  EXPECT_EQ(pinned, plain);
  EXPECT_EQ(root()->rowCount(), 1);
  // Only the displayed title is translated; the lookups below still go by "Colors".
  EXPECT_EQ(root()->child(0)->text(), "Farben");
  EXPECT_EQ(view->findFolder({"Colors", "Tones"}), pinned);
  EXPECT_EQ(view->findFolder({"!Colors", "!Tones"}), pinned);
  EXPECT_EQ(view->findFolder({"Colors", "Missing"}), nullptr);
  // A failed lookup is remembered as well, under the path that was asked for.
  EXPECT_EQ(view->lastFolderPath, QStringList({"Colors", "Missing"}));
  EXPECT_EQ(view->findFolder({}), root());
  EXPECT_EQ(view->createFolderPath(root(), {}), root());
  // The cache answers for the last path asked.
  view->findFolder({"Colors"});
  // Plants the wrong folder on purpose. Getting Tones back for the path of Colors shows that the
  // remembered answer is used without a walk, so lastFolder and lastFolderPath must be changed
  // together.
  view->lastFolder = pinned;
  EXPECT_EQ(view->findFolder({"Colors"}), pinned);
}

TEST_F(FiltersViewTest, FolderChecksSpreadThroughEveryDepth) {
  view->selectionMode = true;
  buildNested();
  QStandardItem *a = view->findFolder({"A"});
  ASSERT_NE(a, nullptr);
  // Lists each folder's own state, then those of its rows. A gives three values (itself, B, fa), B
  // three (itself, C, fb) and C two (itself, fc), so eight in all, with B and C counted twice. 0
  // is unchecked and 2 checked.
  const auto belowA = [&] {
    QList<int> states;
    for (const QString path : {"A", "A\tB", "A\tB\tC"}) {
      QStandardItem *folder = view->findFolder(path.split('\t'));
      states << check(folder)->checkState();
      for (int row = 0; row < folder->rowCount(); ++row) states << check(folder->child(row))->checkState();
    }
    return states;
  };
  check(a)->setCheckState(Qt::Unchecked);
  EXPECT_EQ(belowA(), QList<int>({0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(check(root()->child(1))->checkState(), Qt::Checked) << "the top-level filter is not below A";
  check(a)->setCheckState(Qt::Checked);
  EXPECT_EQ(belowA(), QList<int>({2, 2, 2, 2, 2, 2, 2, 2}));

  // An entry unchecked by itself leaves its folder checked.
  QStandardItem *c = view->findFolder({"A", "B", "C"});
  check(c->child(0))->setCheckState(Qt::Unchecked);
  EXPECT_EQ(check(c)->checkState(), Qt::Checked);
  // Checks spread downwards by themselves, but upwards only through this call. C holds nothing but
  // the unchecked fc and loses its check, while B keeps it because fb is still checked.
  view->uncheckAllHiddenFolders(root());
  EXPECT_EQ(check(c)->checkState(), Qt::Unchecked);
  EXPECT_EQ(check(view->findFolder({"A", "B"}))->checkState(), Qt::Checked);
}

TEST_F(FiltersViewTest, UncheckAllHiddenFoldersUnchecksFoldersOfOnlyHiddenFolders) {
  view->selectionMode = true;
  QStandardItem *inner = view->createFolderPath(root(), {"Outer", "Inner"});
  QStandardItem *empty = view->createFolderPath(root(), {"Empty"});
  FilterTreeItem *hidden = addFilter(*view, inner, "f", "h1");
  hidden->visibilityItem->setCheckState(Qt::Unchecked);
  QStandardItem *outer = inner->parent();
  // Unchecking the only filter has not changed the folders above it yet.
  ASSERT_EQ(check(outer)->checkState(), Qt::Checked);
  view->uncheckAllHiddenFolders(root());
  // The effect climbs two levels: f is unchecked, so Inner becomes unchecked, and Outer, which
  // holds only Inner, follows.
  EXPECT_EQ(check(outer)->checkState(), Qt::Unchecked);
  EXPECT_EQ(check(inner)->checkState(), Qt::Unchecked);
  EXPECT_EQ(check(empty)->checkState(), Qt::Unchecked) << "an empty folder counts as all hidden";
}

TEST_F(FiltersViewTest, StoredCheckStatesBecomeTheHiddenSet) {
  // Marked hidden before the build, but addFilter checks each box, so storing the states has to
  // make "hb" visible again. "elsewhere" has no row in this tree.
  HiddenFilterSet::markVisible("hb", false);
  HiddenFilterSet::markVisible("elsewhere", false);
  view->selectionMode = true;
  buildNested();
  check(view->findFolder({"A"})->child(1))->setCheckState(Qt::Unchecked); // fa
  check(root()->child(1))->setCheckState(Qt::Unchecked);                  // top
  view->storeHiddenFilters(root());
  // The set is updated entry by entry and not replaced: a hash without a row keeps its mark.
  EXPECT_EQ(HiddenFilterSet::hashes(), QSet<QString>({"ha", "ht", "elsewhere"}));

  // Entries without check boxes are all marked visible.
  FiltersView plainView;
  auto *entry = new FilterTreeItem("x");
  entry->hash = "ha";
  plainView.model.invisibleRootItem()->appendRow(entry);
  // Storing from a tree built without check boxes makes its filters visible, so this must run only
  // while the boxes exist if hidden filters are to stay hidden.
  plainView.storeHiddenFilters(plainView.model.invisibleRootItem());
  EXPECT_EQ(HiddenFilterSet::hashes(), QSet<QString>({"ht", "elsewhere"}));
}

TEST_F(FiltersViewTest, ExpandedFolderPathsAreJoinedWithTabsAndRestored) {
  buildNested();
  // B is expanded while its parent is still closed. Its state is kept, so both paths are found,
  // the parent's before the child's.
  view->treeView->expand(view->findFolder({"A", "B"})->index());
  view->treeView->expand(view->findFolder({"A"})->index());
  QStringList paths;
  view->expandedFolderPaths(root(), paths);
  EXPECT_EQ(paths, QStringList({"A", "A\tB"}));

  view->treeView->collapseAll();
  view->treeView->expand(view->findFolder({"A", "B", "C"})->index());
  // The list is the complete wanted state: C was expanded and is not in it, so it gets collapsed.
  view->expandFolders({"A", "A\tB"}, root());
  EXPECT_TRUE(view->treeView->isExpanded(view->findFolder({"A"})->index()));
  EXPECT_TRUE(view->treeView->isExpanded(view->findFolder({"A", "B"})->index()));
  EXPECT_FALSE(view->treeView->isExpanded(view->findFolder({"A", "B", "C"})->index()));
}

TEST_F(FiltersViewTest, FavesGoIntoTheirFolderWhichSortsFirstAndHiddenFavesOnlyInSelectionMode) {
  buildNested();
  HiddenFilterSet::markVisible("hidden fave", false);
  // Outside selection mode a hidden fave is dropped before the folder is created, so favesFolder
  // can still be null after a fave was added.
  view->addFaveItem("!Hidden", "hidden fave");
  EXPECT_EQ(view->favesFolder, nullptr) << "a hidden only fave leaves the folder out";
  view->addFaveItem("Mine", "fave1");
  ASSERT_NE(view->favesFolder, nullptr);
  // The folder is in the first row at once, although A and "top" were there before and the test
  // does not sort again.
  EXPECT_EQ(root()->child(0), view->favesFolder);
  EXPECT_EQ(view->favesFolder->text(), "<b>Faves</b>");
  FilterTreeItem *mine = view->findFaveItem("fave1");
  ASSERT_NE(mine, nullptr);
  EXPECT_TRUE(mine->isFave && mine->isEditable());
  EXPECT_EQ(view->findFaveItem("hidden fave"), nullptr);

  // Switches the mode with the tree already built, so the same call now adds the hidden fave, with
  // an unchecked box. The existing faves folder remains without one.
  view->selectionMode = true;
  view->addFaveItem("!Hidden", "hidden fave");
  FilterTreeItem *hidden = view->findFaveItem("hidden fave");
  ASSERT_NE(hidden, nullptr);
  EXPECT_EQ(hidden->text(), "Hidden");
  EXPECT_EQ(hidden->visibilityItem->checkState(), Qt::Unchecked);
  EXPECT_EQ(view->favesFolder->visibilityItem, nullptr);
}

TEST_F(FiltersViewTest, SelectFaveItemNeedsTheBuiltModel) {
  view->addFaveItem("Mine", "fave1");
  // The tree still shows the empty model, so an index from the filled one cannot become current
  // and the selection stays as it was.
  view->selectFaveItem("fave1");
  EXPECT_FALSE(view->treeView->currentIndex().isValid());
  EXPECT_EQ(view->currentFilterItem(), nullptr);
  view->showModel(&view->model);
  view->selectFaveItem("fave1");
  ASSERT_NE(view->currentFilterItem(), nullptr);
  EXPECT_EQ(view->currentFilterItem()->hash, "fave1");
}

TEST_F(FiltersViewTest, ClicksAndReturnReportTheEntryOrAnEmptyHash) {
  buildNested();
  QSignalSpy spy(view, &FiltersView::filterSelected);
  QStandardItem *a = view->findFolder({"A"});
  const QModelIndex filterIndex = root()->child(1)->index(); // "top"
  view->onItemClicked(filterIndex);
  // A folder and an invalid index both report an empty hash. A listener has to read that as "no
  // filter", since the signal is emitted either way.
  view->onItemClicked(a->index());
  view->onItemClicked(QModelIndex());
  ASSERT_EQ(spy.count(), 3);
  EXPECT_EQ(spy[0][0].toString(), "ht");
  EXPECT_EQ(spy[1][0].toString(), "");
  EXPECT_EQ(spy[2][0].toString(), "");
  spy.clear();

  witness.show();
  view->treeView->setFocus();
  view->treeView->setCurrentIndex(filterIndex);
  QTest::keyClick(view->treeView, Qt::Key_Return);
  view->treeView->setCurrentIndex(a->index());
  // On a folder, Enter and Return switch between expanded and collapsed and also report an empty
  // hash.
  QTest::keyClick(view->treeView, Qt::Key_Enter);
  EXPECT_TRUE(view->treeView->isExpanded(a->index()));
  QTest::keyClick(view->treeView, Qt::Key_Return);
  EXPECT_FALSE(view->treeView->isExpanded(a->index()));
  // One signal for each of the three key presses. Setting the current index in between emitted
  // none.
  ASSERT_EQ(spy.count(), 3);
  EXPECT_EQ(spy[0][0].toString(), "ht");
  EXPECT_EQ(spy[1][0].toString(), "");
  EXPECT_EQ(spy[2][0].toString(), "");
}

TEST_F(FiltersViewTest, ContextMenusOnlyOnEntries) {
  buildNested();
  view->addFaveItem("Mine", "fave1");
  witness.show();
  // An item in a closed folder has no visible rectangle, so the fave could not be hit without
  // this.
  view->treeView->expandAll();
  QSignalSpy selected(view, &FiltersView::filterSelected);
  const auto menuAt = [&](const QStandardItem *item) {
    // Stays null if no menu opens, which is the expected result for folders and empty space.
    QWidget *menu = nullptr;
    // For a null item the point lies near the bottom of the 600 pixel high view, below the few
    // rows.
    const QPoint point = item ? view->treeView->visualRect(item->index()).center() : QPoint(5, 590);
    whileShown([&] { view->onCustomContextMenu(point); },
               [&](QWidget *shown) {
                 menu = shown;
                 shown->close();
               });
    return menu;
  };
  EXPECT_EQ(menuAt(view->findFaveItem("fave1")), view->faveMenu);
  EXPECT_EQ(menuAt(root()->child(2)), view->filterMenu); // "top"
  EXPECT_EQ(menuAt(view->findFolder({"A"})), nullptr);
  EXPECT_EQ(menuAt(nullptr), nullptr);
  // Two signals for four attempts: the folder and the empty space neither open a menu nor change
  // the selection.
  ASSERT_EQ(selected.count(), 2) << "the entry becomes the current filter first";
  EXPECT_EQ(selected[0][0].toString(), "fave1");
  EXPECT_EQ(selected[1][0].toString(), "ht");
}

TEST_F(FiltersViewTest, MenuActionsReportTheCurrentEntry) {
  buildNested();
  view->addFaveItem("Mine", "fave1");
  QSignalSpy removal(view, &FiltersView::faveRemovalRequested);
  QSignalSpy addition(view, &FiltersView::faveAdditionRequested);
  // Nothing is current yet, so the request goes out with an empty hash. Listeners must be ready
  // for that.
  view->onContextMenuAddFave();
  view->treeView->setCurrentIndex(view->findFaveItem("fave1")->index());
  // The actions are taken by position: 1 is "Remove fave" and 2 is "Clone fave". Removing from the
  // menu asks no question, unlike the Delete key, and cloning uses the addition signal with the
  // fave's own hash.
  view->faveMenu->actions()[1]->trigger();
  view->faveMenu->actions()[2]->trigger();
  ASSERT_EQ(removal.count(), 1);
  EXPECT_EQ(removal[0][0].toString(), "fave1");
  ASSERT_EQ(addition.count(), 2);
  EXPECT_EQ(addition[0][0].toString(), "");
  EXPECT_EQ(addition[1][0].toString(), "fave1");
}

TEST_F(FiltersViewTest, DeleteOnAFaveAsksAndYesRemovesWhileNoPassesTheKeyOn) {
  buildNested();
  view->addFaveItem("<b>Mine</b>", "fave1");
  witness.show();
  QSignalSpy removal(view, &FiltersView::faveRemovalRequested);
  struct Case {
    // Both numbers are totals over the rounds so far. After No there are 0 removals and 1 key
    // passed on. After Yes there is 1 removal and still 1 key, so that second key press was used
    // up by the view.
    QMessageBox::StandardButton answer;
    int removals;
    int keysPassedOn;
  };
  for (const Case &c : {Case{QMessageBox::No, 0, 1}, Case{QMessageBox::Yes, 1, 1}}) {
    view->treeView->setCurrentIndex(view->findFaveItem("fave1")->index());
    QString text, title;
    whileShown([&] { QTest::keyClick(view->treeView, Qt::Key_Delete); },
               [&](QWidget *shown) {
                 auto *box = qobject_cast<QMessageBox *>(shown);
                 ASSERT_NE(box, nullptr);
                 text = box->text();
                 title = box->windowTitle();
                 // Yes is the default button, so pressing Return in the box confirms the removal.
                 EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Yes));
                 // Clicking a button closes the box, which lets the blocked key press return.
                 box->button(c.answer)->click();
               });
    EXPECT_EQ(title, "Remove fave");
    // The name appears in the question with its tags, exactly as it was given.
    EXPECT_EQ(text, "Do you really want to remove the following fave?\n\n<b>Mine</b>\n");
    EXPECT_EQ(removal.count(), c.removals);
    EXPECT_EQ(witness.keys.count(Qt::Key_Delete), c.keysPassedOn);
  }
  EXPECT_EQ(removal[0][0].toString(), "fave1");

  // On a filter there is no question.
  view->treeView->setCurrentIndex(root()->child(2)->index());
  // Would be set only if a box appeared; it is closed again so that the test cannot get stuck on
  // it.
  bool asked = false;
  whileShown([&] { QTest::keyClick(view->treeView, Qt::Key_Delete); },
             [&](QWidget *shown) {
               asked = true;
               shown->close();
             });
  EXPECT_FALSE(asked);
  EXPECT_EQ(removal.count(), 1);
}

TEST_F(FiltersViewTest, FinishedNameEditReportsTheFaveAndTheText) {
  view->addFaveItem("Mine", "fave1");
  view->addFaveItem("Other", "fave2");
  // Needed before the selections below, which work only on the model that the tree is showing.
  view->showModel(&view->model);
  witness.show();
  view->treeView->expandAll();
  QSignalSpy renamed(view, &FiltersView::faveRenamed);
  view->treeView->setCurrentIndex(root()->child(0)->index()); // the faves folder
  view->editSelectedFaveName();
  EXPECT_TRUE(view->treeView->findChildren<QLineEdit *>().isEmpty()) << "folders are not edited";
  view->treeView->setCurrentIndex(view->findFaveItem("fave1")->index());
  view->onContextMenuRenameFave();
  const QList<QLineEdit *> editors = view->treeView->findChildren<QLineEdit *>();
  ASSERT_EQ(editors.size(), 1);
  // Selects the old name so that the typed text replaces it instead of being added to it.
  editors[0]->selectAll();
  QTest::keyClicks(editors[0], "Renamed");
  QTest::keyClick(editors[0], Qt::Key_Return);
  QCoreApplication::processEvents(); // the delegate commits after the editor's own handling
  ASSERT_EQ(renamed.count(), 1);
  // The signal carries the hash the fave had before the edit, with the typed text beside it.
  // Working out the final name and the new hash is left to the receiver.
  EXPECT_EQ(renamed[0][0].toString(), "fave1");
  EXPECT_EQ(renamed[0][1].toString(), "Renamed");
}

} // namespace filters_view_test
