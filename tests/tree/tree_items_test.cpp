// Entries of the filter tree: display and sort texts, the order of a
// folder, visibility through check items, paths, and the painting of
// hidden entries.
#include <QImage>
#include <QStandardItemModel>
#include <QTreeView>
#include <gtest/gtest.h>

#include "TreeTestUtil.h"
#include "plugin/settings/DialogSettings.h"
#include "plugin/tree/FilterTreeFolder.h"
#include "plugin/tree/FilterTreeItem.h"
#include "plugin/tree/FiltersView.h"
#include "plugin/tree/TreeView.h"

namespace tree_items_test {

using TreeTest::rowTexts;

namespace {

// The item has no owner until a row is appended to a model, which then deletes it. The flags are
// set after construction, so they must be in place before the model is sorted.
FilterTreeItem *filterItem(const QString &text, bool pinnedFilter = false, bool fave = false) {
  auto *item = new FilterTreeItem(text);
  item->pinnedFilter = pinnedFilter;
  item->isFave = fave;
  return item;
}

FilterTreeFolder *folderItem(const QString &text, bool faves = false) {
  auto *folder = new FilterTreeFolder(text);
  folder->isFavesFolder = faves;
  return folder;
}

QStandardItem *checkItem(Qt::CheckState state) {
  auto *item = new QStandardItem;
  item->setCheckable(true);
  item->setCheckState(state);
  return item;
}

// Appends `entry` to `parent` with a check item in the given state.
void appendChecked(QStandardItem *parent, FilterTreeAbstractItem *entry, Qt::CheckState state) {
  // The entry keeps a pointer to its check item, and both go into the same row, so the parent owns
  // them together. The pointer is valid only as long as that row exists.
  entry->visibilityItem = checkItem(state);
  parent->appendRow({entry, entry->visibilityItem});
}

// Pixels of `image` within a small distance of `color`.
int pixelsNear(const QImage &image, const QColor &color) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      // Each channel may differ by at most 39. For pure red that means red of 216 or more and
      // green and blue of 39 or less, so text edges blended into the background mostly do not
      // count.
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - color.red()) < 40 && std::abs(c.green() - color.green()) < 40 &&
          std::abs(c.blue() - color.blue()) < 40)
        ++count;
    }
  return count;
}

} // namespace

TEST(TreeEntryTest, DisplayTextDropsOnePinMarkAndIsTranslatedSortTextIsPlain) {
  struct Case {
    QString text;
    QString display;
    QString plain;
    bool pinned;
  };
  // The translated texts come from the translator that main installs. "!!Twice" loses a single
  // mark and keeps the other as text. Markup and entities stay in the display text, while the
  // plain text has "<b>" removed and "&amp;" turned into "&".
  const std::vector<Case> cases = {
      {"!Colors", "Farben", "Farben", true},
      {"Colors", "Farben", "Farben", false},
      {"<b>Zeta</b>", "<b>Zeta</b>", "Zeta", false},
      {"!!Twice", "!Twice", "!Twice", true},
      {"Sharpen &amp; more", "Sharpen &amp; more", "Sharpen & more", false},
      {"Sharpen", QString::fromUtf8("Schärfen"), QString::fromUtf8("Schärfen"), false},
  };
  for (const Case &c : cases) {
    const FilterTreeFolder folder(c.text);
    EXPECT_EQ(folder.text(), c.display) << c.text.toStdString();
    EXPECT_EQ(folder.plainText, c.plain) << c.text.toStdString();
    EXPECT_EQ(folder.pinned, c.pinned) << c.text.toStdString();
    EXPECT_FALSE(folder.isEditable());
    const FilterTreeItem item(c.text);
    EXPECT_EQ(item.text(), c.display);
    EXPECT_FALSE(item.isEditable());
    // A leading mark in the text, as in "!Colors", does not make a filter pinned; that flag is set
    // separately.
    EXPECT_FALSE(item.pinnedFilter);
  }
}

TEST(TreeEntryTest, FolderOrderPinnedThenFavesFolderThenFoldersThenEntriesWithMarkupIgnored) {
  QStandardItemModel model;
  QStandardItem *root = model.invisibleRootItem();
  // Each list is given in reverse of the expected order.
  root->appendRow(filterItem("<i>Zeta</i>"));
  // Neither the mark nor the fave flag lifts a filter: this one sorts by its plain text "Pinned
  // fave", between "Omega" and "Zeta".
  root->appendRow(filterItem("!Pinned fave", false, true));
  root->appendRow(filterItem("Omega"));
  root->appendRow(filterItem("Apple"));
  // Sorted by its raw text, this folder would come before "Omega", because "<" precedes the
  // letters. The plain text puts it after.
  root->appendRow(folderItem("<b>Zeta</b>"));
  root->appendRow(folderItem("Omega"));
  root->appendRow(folderItem("<b>Faves</b>", true));
  // The pinnedFilter flag is what moves this entry and the next one above the faves folder, though
  // below the pinned folders.
  root->appendRow(filterItem("Warning", true));
  root->appendRow(filterItem("Danger", true));
  root->appendRow(folderItem("!Colors"));
  root->appendRow(folderItem("!Arts"));
  // Sorting compares the items with their own operator<, the same one the pairwise test below
  // calls directly.
  model.sort(0);
  EXPECT_EQ(rowTexts(root), QStringList({"Arts", "Farben", "Danger", "Warning", "<b>Faves</b>", "Omega",
                                         "<b>Zeta</b>", "Apple", "Omega", "Pinned fave", "<i>Zeta</i>"}));
}

TEST(TreeEntryTest, PairwiseOrderRules) {
  // These items live on the stack and must not be appended to a model, which would delete them as
  // well. The folder and the filter named "Alpha" share a text, so only their kind can decide
  // between them.
  FilterTreeFolder pinnedFolder("!Colors"), faves("<b>Faves</b>"), folder("Alpha"), zetaFolder("Zeta");
  faves.isFavesFolder = true;
  FilterTreeItem pinnedFilter("Warn"), filter("Alpha"), zeta("Zeta");
  pinnedFilter.pinnedFilter = true;
  struct Case {
    const QStandardItem *a, *b;
    bool less;
  };
  // Every pair is listed in both directions. An operator that answered true both ways would not be
  // a valid ordering for a sort.
  const std::vector<Case> cases = {
      {&pinnedFolder, &pinnedFilter, true}, {&pinnedFilter, &pinnedFolder, false},
      {&pinnedFilter, &faves, true},        {&faves, &pinnedFilter, false},
      {&faves, &folder, true},              {&folder, &faves, false},
      {&folder, &filter, true},             {&filter, &folder, false},
      {&filter, &zeta, true},               {&zeta, &filter, false},
      {&folder, &zetaFolder, true},         {&zetaFolder, &folder, false},
      {&pinnedFolder, &faves, true},        {&faves, &pinnedFolder, false},
  };
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(*cases[i].a < *cases[i].b, cases[i].less) << "case " << i;
}

TEST(TreeEntryTest, VisibilityAndPath) {
  EXPECT_TRUE(FilterTreeAbstractItem::isVisible(nullptr));
  // A partly checked box counts as hidden; only a fully checked one makes an entry visible. No
  // model owns these three items, so the test deletes them itself.
  QStandardItem *checked = checkItem(Qt::Checked), *unchecked = checkItem(Qt::Unchecked),
                *partial = checkItem(Qt::PartiallyChecked);
  EXPECT_TRUE(FilterTreeAbstractItem::isVisible(checked));
  EXPECT_FALSE(FilterTreeAbstractItem::isVisible(unchecked));
  EXPECT_FALSE(FilterTreeAbstractItem::isVisible(partial));
  delete checked;
  delete unchecked;
  delete partial;

  QStandardItemModel model;
  FilterTreeFolder *top = folderItem("!Colors"), *inner = folderItem("<b>Tones</b>");
  FilterTreeItem *leaf = filterItem("Sepia");
  model.invisibleRootItem()->appendRow(top);
  top->appendRow(inner);
  inner->appendRow(leaf);
  // The path runs from the topmost folder down to the entry, without the invisible root. It uses
  // display texts, so the pin mark is gone and "Colors" is translated, but the markup of "Tones"
  // remains.
  EXPECT_EQ(FilterTreeAbstractItem::path(leaf), QStringList({"Farben", "<b>Tones</b>", "Sepia"}));
  EXPECT_EQ(FilterTreeAbstractItem::path(top), QStringList{"Farben"});
}

TEST(TreeEntryTest, AllEntriesHiddenLooksAtEveryDepth) {
  QStandardItemModel model;
  QStandardItem *root = model.invisibleRootItem();
  FilterTreeFolder *empty = folderItem("Empty");
  root->appendRow(empty);
  // A folder with no entries counts as entirely hidden.
  EXPECT_TRUE(FilterTreeFolder::allEntriesHidden(empty));

  FilterTreeFolder *outer = folderItem("Outer"), *inner = folderItem("Inner"), *deep = folderItem("Deep");
  root->appendRow(outer);
  // Both inner folders are checked while the only filter, three folders deep, is not. The result
  // must therefore come from the filter and not from the boxes on the way down.
  appendChecked(outer, inner, Qt::Checked);
  appendChecked(inner, deep, Qt::Checked);
  FilterTreeItem *hidden = filterItem("Hidden");
  appendChecked(deep, hidden, Qt::Unchecked);
  EXPECT_TRUE(FilterTreeFolder::allEntriesHidden(outer)) << "folders' own boxes do not count";

  FilterTreeItem *shown = filterItem("Shown");
  appendChecked(deep, shown, Qt::Checked);
  EXPECT_FALSE(FilterTreeFolder::allEntriesHidden(outer));
  // The answer follows the current check states, so changing a box takes effect without rebuilding
  // the tree.
  shown->visibilityItem->setCheckState(Qt::Unchecked);
  EXPECT_TRUE(FilterTreeFolder::allEntriesHidden(outer));
  // This filter sits beside the folder "Deep", so the search has to look at the entries of each
  // level and not just at the deepest one.
  inner->appendRow(filterItem("No check item"));
  EXPECT_FALSE(FilterTreeFolder::allEntriesHidden(outer)) << "an entry without a check item is visible";
}

TEST(TreeDelegateTest, HiddenEntriesArePaintedInTheHiddenColourFoldersNever) {
  // The colour is a setting shared with the other tests, so it is put back at the end. The checks
  // in between are EXPECT and not ASSERT, since an early return would skip that.
  const QColor previous = DialogSettings::hiddenFilterTextColor();
  const QColor red(255, 0, 0);
  DialogSettings::setHiddenFilterTextColor(red);
  FiltersView view;
  view.resize(400, 300);
  view.selectionMode = true;
  QStandardItem *root = view.model.invisibleRootItem();
  QStandardItem *folder = view.createFolderPath(root, {"Folder"});
  auto *hidden = filterItem("<b>Hidden filter XXXX</b>");
  auto *shown = filterItem("<b>Shown filter XXXX</b>");
  view.appendCheckableRow(folder, hidden);
  view.appendCheckableRow(folder, shown);
  // appendCheckableRow has already given each entry its check item, otherwise visibilityItem could
  // not be used here.
  hidden->visibilityItem->setCheckState(Qt::Unchecked);
  shown->visibilityItem->setCheckState(Qt::Checked);
  view.appendCheckableRow(root, filterItem("<b>Top hidden XXXX</b>"));
  view.uncheckAllHiddenFolders(root); // the folder keeps one visible entry
  view.showModel(&view.model);
  view.treeView->expandAll();
  view.show();

  // Grabs just the row of one item. The folder must be expanded first, because an entry under a
  // collapsed folder has an empty rectangle.
  const auto rowImage = [&](const QStandardItem *item) {
    return view.treeView->viewport()->grab(view.treeView->visualRect(item->index())).toImage();
  };
  // Smoothed text has few pixels of the pure colour, so the check asks for more than 20 near it.
  // The rows that are not hidden must have none at all.
  EXPECT_GT(pixelsNear(rowImage(hidden), red), 20);
  EXPECT_EQ(pixelsNear(rowImage(shown), red), 0);
  EXPECT_EQ(pixelsNear(rowImage(folder), red), 0);

  // Unchecking the folder hides its entries; the folder stays in the text colour.
  static_cast<FilterTreeFolder *>(folder)->visibilityItem->setCheckState(Qt::Unchecked);
  EXPECT_GT(pixelsNear(rowImage(shown), red), 20);
  EXPECT_EQ(pixelsNear(rowImage(folder), red), 0);
  DialogSettings::setHiddenFilterTextColor(previous);
}

TEST(TreeDelegateTest, SizeHintFollowsTheHtmlText) {
  FiltersView view;
  view.model.invisibleRootItem()->appendRow(filterItem("<b>A</b>"));
  view.model.invisibleRootItem()->appendRow(filterItem("<b>A much longer filter name</b>"));
  view.showModel(&view.model);
  // The option is filled by hand because the delegate is called directly, without the view
  // preparing one. The rectangle is wide enough for either name on one line.
  QStyleOptionViewItem option;
  option.rect = QRect(0, 0, 1000, 20);
  option.font = view.font();
  QAbstractItemDelegate *delegate = view.treeView->itemDelegate();
  const QSize small = delegate->sizeHint(option, view.model.index(0, 0));
  const QSize large = delegate->sizeHint(option, view.model.index(1, 0));
  EXPECT_GT(small.width(), 0);
  // The visible texts have 1 and 25 characters, so a factor of three leaves ample room for
  // differences between fonts. With one font and one line each, the heights must agree.
  EXPECT_GT(large.width(), 3 * small.width());
  EXPECT_EQ(small.height(), large.height());
}

} // namespace tree_items_test
