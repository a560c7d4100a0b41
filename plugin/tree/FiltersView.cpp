// The filter tree widget.
#include "plugin/tree/FiltersView.h"

#include <QEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QVBoxLayout>

#include "plugin/tree/FilterTreeFolder.h"
#include "plugin/tree/FilterTreeItem.h"
#include "plugin/tree/FilterTreeItemDelegate.h"
#include "plugin/catalog/HiddenFilterSet.h"
#include "plugin/tree/TreeView.h"

// Runs the tree widget with its two models and context menus, and reports user actions as signals
// that carry an entry's hash. The tree shows emptyModel during a rebuild and model otherwise, so
// handlers check which one an index belongs to. Column 0 holds the entries and, in selection mode,
// column 1 their check items, so an index is first moved to column 0. favesFolder and lastFolder
// point to items owned by the model and have to be reset when those items are removed.
const QString FiltersView::FolderPathSeparator = QStringLiteral("\t");

namespace {

FilterTreeFolder *folderOf(QStandardItem *item) { return dynamic_cast<FilterTreeFolder *>(item); }

} // namespace

FiltersView::FiltersView(QWidget *parent) : QWidget(parent) {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("FiltersView"));
  resize(428, 458);
  layout = new QVBoxLayout(this);
  layout->setSpacing(0);
  treeView = new TreeView(this);
  treeView->setObjectName(QStringLiteral("treeView"));
  layout->addWidget(treeView);
  setWindowTitle(tr("Form"));

  treeView->setModel(&emptyModel);
  // Matches the empty lastFolderPath: the empty path stands for the root.
  lastFolder = model.invisibleRootItem();

  auto *delegate = new FilterTreeItemDelegate(treeView);
  treeView->setItemDelegate(delegate);
  treeView->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  treeView->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);

  // The view made its own connection in setItemDelegate above, so it has already written the
  // editor's text to the model when this slot runs and the presenter sets the final name.
  connect(delegate, &QAbstractItemDelegate::commitData, this, &FiltersView::onRenameFaveFinished);
  connect(treeView, &TreeView::returnKeyPressed, this, &FiltersView::onReturnKeyPressedInFiltersTree);
  connect(treeView, &QAbstractItemView::clicked, this, &FiltersView::onItemClicked);
  connect(&model, &QStandardItemModel::itemChanged, this, &FiltersView::onItemChanged);
  treeView->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(treeView, &QWidget::customContextMenuRequested, this, &FiltersView::onCustomContextMenu);

  faveMenu = new QMenu(this);
  connect(faveMenu->addAction(tr("Rename fave")), &QAction::triggered, this, &FiltersView::onContextMenuRenameFave);
  connect(faveMenu->addAction(tr("Remove fave")), &QAction::triggered, this, &FiltersView::onContextMenuRemoveFave);
  connect(faveMenu->addAction(tr("Clone fave")), &QAction::triggered, this, &FiltersView::onContextMenuAddFave);
  filterMenu = new QMenu(this);
  connect(filterMenu->addAction(tr("Add fave")), &QAction::triggered, this, &FiltersView::onContextMenuAddFave);

  treeView->installEventFilter(this);
}

FiltersView::~FiltersView() {
  // The tree goes before the models it shows.
  delete treeView;
  treeView = nullptr;
}

QString FiltersView::favesFolderTitle() { return tr("<b>Faves</b>"); }

// Null when nothing is current, when emptyModel is shown or when a folder is current. A current
// index in the check column still leads to the entry of its row.
FilterTreeItem *FiltersView::currentFilterItem() const {
  const QModelIndex index = treeView->currentIndex();
  if (!index.isValid() || index.model() != &model) return nullptr;
  return dynamic_cast<FilterTreeItem *>(model.itemFromIndex(index.sibling(index.row(), 0)));
}

QString FiltersView::currentHash() const {
  const FilterTreeItem *entry = currentFilterItem();
  return entry ? entry->hash : QString();
}

QStandardItem *FiltersView::childFolder(QStandardItem *parent, const QString &component) const {
  // Folders are compared by displayed text, so the path component gets the same treatment first.
  // "!Art" and "Art" therefore lead to the same folder.
  const QString text = FilterTreeAbstractItem::displayTextOf(component);
  for (int row = 0; row < parent->rowCount(); ++row) {
    QStandardItem *child = parent->child(row, 0);
    if (folderOf(child) && child->text() == text) return child;
  }
  return nullptr;
}

QStandardItem *FiltersView::lookUpFolder(QStandardItem *item, const QStringList &path) const {
  for (const QString &component : path) {
    item = childFolder(item, component);
    if (!item) return nullptr;
  }
  return item;
}

QStandardItem *FiltersView::findFolder(const QStringList &path) {
  // Repeated calls with one path skip the walk. The answer points into the model, so clearModel
  // resets path and pointer together.
  if (path == lastFolderPath) return lastFolder;
  lastFolder = lookUpFolder(model.invisibleRootItem(), path);
  lastFolderPath = path;
  return lastFolder;
}

// Reuses the folders that exist: for the path A, B with A present, just B is created. An empty
// path returns the parent itself.
QStandardItem *FiltersView::createFolderPath(QStandardItem *parent, const QStringList &path) {
  for (const QString &component : path) {
    QStandardItem *folder = childFolder(parent, component);
    if (!folder) {
      auto *made = new FilterTreeFolder(component);
      if (selectionMode) {
        appendCheckableRow(parent, made);
        // New folders start checked; uncheckAllHiddenFolders corrects this once their contents are
        // known. The folder has no rows yet, so the change signal passes nothing on.
        made->visibilityItem->setCheckState(Qt::Checked);
      } else {
        appendRow(parent, parent->rowCount(), made);
      }
      folder = made;
    }
    parent = folder;
  }
  return parent;
}

// Puts the entry and its check item side by side in one row, which the model then owns. The caller
// sets the check state afterwards.
void FiltersView::appendCheckableRow(QStandardItem *parent, FilterTreeAbstractItem *entry) {
  auto *check = new QStandardItem;
  check->setCheckable(true);
  check->setEditable(false);
  entry->visibilityItem = check;
  parent->appendRow({entry, check});
}

void FiltersView::appendRow(QStandardItem *parent, int row, FilterTreeAbstractItem *entry) {
  parent->insertRow(row, entry);
}

void FiltersView::addFaveItem(const QString &name, const QString &hash) {
  const bool visible = !HiddenFilterSet::contains(hash);
  if (!visible && !selectionMode) return;
  // Created with the first fave that is shown, so no empty faves folder appears. It gets no check
  // item even in selection mode, and code that handles folder checks has to allow for a null
  // visibilityItem.
  if (!favesFolder) {
    auto *folder = new FilterTreeFolder(favesFolderTitle());
    folder->isFavesFolder = true;
    QStandardItem *root = model.invisibleRootItem();
    appendRow(root, root->rowCount(), folder);
    favesFolder = folder;
    root->sortChildren(0, Qt::AscendingOrder);
  }
  auto *entry = new FilterTreeItem(name);
  entry->hash = hash;
  entry->isFave = true;
  // Reverses the constructor's setting: faves are the entries that can be renamed in place.
  entry->setEditable(true);
  if (selectionMode) {
    appendCheckableRow(favesFolder, entry);
    entry->visibilityItem->setCheckState(visible ? Qt::Checked : Qt::Unchecked);
  } else {
    appendRow(favesFolder, favesFolder->rowCount(), entry);
  }
}

FilterTreeItem *FiltersView::findFaveItem(const QString &hash) const {
  if (!favesFolder) return nullptr;
  for (int row = 0; row < favesFolder->rowCount(); ++row) {
    auto *entry = dynamic_cast<FilterTreeItem *>(favesFolder->child(row, 0));
    if (entry && entry->hash == hash) return entry;
  }
  return nullptr;
}

void FiltersView::selectFaveItem(const QString &hash) {
  if (treeView->model() != &model) return;
  if (FilterTreeItem *entry = findFaveItem(hash)) {
    treeView->setCurrentIndex(entry->index());
    treeView->scrollTo(entry->index(), QAbstractItemView::PositionAtCenter);
  }
}

void FiltersView::expandedFolderPaths(const QStandardItem *parent, QStringList &list) const {
  for (int row = 0; row < parent->rowCount(); ++row) {
    QStandardItem *child = parent->child(row, 0);
    if (!folderOf(child)) continue;
    if (treeView->isExpanded(child->index()))
      list.append(FilterTreeAbstractItem::path(child).join(FolderPathSeparator));
    // Collapsed folders are searched too, so inner expansion is kept. With A open, B inside it
    // closed and C inside B open, the list holds the paths of A and C.
    expandedFolderPaths(child, list);
  }
}

void FiltersView::expandFolders(const QStringList &paths, QStandardItem *parent) {
  for (int row = 0; row < parent->rowCount(); ++row) {
    QStandardItem *child = parent->child(row, 0);
    if (!folderOf(child)) continue;
    // Folders missing from the list are collapsed, so the tree ends up exactly as recorded. Paths
    // are used because the items themselves are replaced in a rebuild.
    treeView->setExpanded(child->index(),
                          paths.contains(FilterTreeAbstractItem::path(child).join(FolderPathSeparator)));
    expandFolders(paths, child);
  }
}

// Records the state of the filters and faves in the tree, not that of folders. Entries left out by
// a search are not visited and keep their earlier mark.
void FiltersView::storeHiddenFilters(const QStandardItem *parent) {
  if (const auto *entry = dynamic_cast<const FilterTreeItem *>(parent)) {
    HiddenFilterSet::markVisible(entry->hash, FilterTreeAbstractItem::isVisible(entry->visibilityItem));
    return;
  }
  for (int row = 0; row < parent->rowCount(); ++row)
    if (const QStandardItem *child = parent->child(row, 0)) storeHiddenFilters(child);
}

void FiltersView::uncheckAllHiddenFolders(QStandardItem *parent) {
  for (int row = 0; row < parent->rowCount(); ++row) {
    FilterTreeFolder *folder = folderOf(parent->child(row, 0));
    if (!folder) continue;
    uncheckAllHiddenFolders(folder);
    // Setting the state calls onItemChanged, which unchecks the folder's children; with all
    // filters and faves below already hidden, no visibility choice is lost. An empty folder counts
    // as hidden.
    if (folder->visibilityItem && FilterTreeFolder::allEntriesHidden(folder))
      folder->visibilityItem->setCheckState(Qt::Unchecked);
  }
}

void FiltersView::showModel(QStandardItemModel *shown) {
  if (treeView->model() == shown) return;
  // setModel creates a new selection model but leaves the old one alive, so it is deleted here,
  // after the tree has stopped using it.
  QItemSelectionModel *selection = treeView->selectionModel();
  treeView->setModel(shown);
  delete selection;
}

void FiltersView::clearModel() {
  // The faves folder is deleted with its row, so the pointer must not outlive it.
  if (favesFolder) {
    model.removeRow(favesFolder->row());
    favesFolder = nullptr;
  }
  model.removeRows(0, model.rowCount());
  // Drops the check column left over from selection mode.
  model.setColumnCount(1);
  lastFolderPath.clear();
  lastFolder = model.invisibleRootItem();
}

bool FiltersView::eventFilter(QObject *object, QEvent *event) {
  if (object == treeView && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
    const FilterTreeItem *entry = currentFilterItem();
    if (entry && entry->isFave) {
      // Copied because the question box runs an event loop and the removal deletes the entry that
      // holds the hash.
      const QString hash = entry->hash;
      const QMessageBox::StandardButton answer = QMessageBox::question(
          this, tr("Remove fave"), tr("Do you really want to remove the following fave?\n\n%1\n").arg(entry->text()),
          QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
      if (answer == QMessageBox::Yes) {
        emit faveRemovalRequested(hash);
        return true;
      }
    }
  }
  // Other keys, a refused removal and Delete on anything but a fave go on to the tree as usual.
  return QWidget::eventFilter(object, event);
}

void FiltersView::editSelectedFaveName() {
  const FilterTreeItem *entry = currentFilterItem();
  if (entry && entry->isFave) treeView->edit(entry->index());
}

void FiltersView::expandAll() { treeView->expandAll(); }

void FiltersView::collapseAll() { treeView->collapseAll(); }

void FiltersView::expandFaveFolder() {
  if (favesFolder) treeView->expand(favesFolder->index());
}

void FiltersView::onCustomContextMenu(const QPoint &point) {
  const QModelIndex index = treeView->indexAt(point);
  if (!index.isValid() || index.model() != &model) return;
  const auto *entry = dynamic_cast<const FilterTreeItem *>(model.itemFromIndex(index.sibling(index.row(), 0)));
  if (!entry) return;
  // Makes the clicked entry the current filter before the menu opens; exec returns only once the
  // menu is closed.
  onItemClicked(index);
  // The position is given in the viewport's coordinates.
  (entry->isFave ? faveMenu : filterMenu)->exec(treeView->viewport()->mapToGlobal(point));
}

void FiltersView::onRenameFaveFinished(QWidget *editor) {
  const FilterTreeItem *entry = currentFilterItem();
  const auto *lineEdit = qobject_cast<QLineEdit *>(editor);
  // An empty name, typed or sent because the editor is no line edit, makes the presenter fall back
  // to the source filter's name.
  if (entry) emit faveRenamed(entry->hash, lineEdit ? lineEdit->text() : QString());
}

void FiltersView::onReturnKeyPressedInFiltersTree() {
  if (const FilterTreeItem *entry = currentFilterItem()) {
    emit filterSelected(entry->hash);
    return;
  }
  const QModelIndex index = treeView->currentIndex();
  if (index.isValid() && index.model() == &model && folderOf(model.itemFromIndex(index.sibling(index.row(), 0)))) {
    const QModelIndex folder = index.sibling(index.row(), 0);
    treeView->setExpanded(folder, !treeView->isExpanded(folder));
  }
  // Reached for a folder, after toggling it, or with no entry at all; the empty hash clears the
  // current filter.
  emit filterSelected(QString());
}

void FiltersView::onItemClicked(const QModelIndex &index) {
  const FilterTreeItem *entry = nullptr;
  if (index.isValid() && index.model() == &model)
    entry = dynamic_cast<const FilterTreeItem *>(model.itemFromIndex(index.sibling(index.row(), 0)));
  emit filterSelected(entry ? entry->hash : QString());
}

void FiltersView::onItemChanged(QStandardItem *item) {
  // Text changes such as a renamed fave raise this signal too; an item that is not checkable has
  // no visibility to pass on.
  if (!item->isCheckable()) return;
  // Top-level items report a null parent, although their rows belong to the invisible root.
  QStandardItem *parent = item->parent() ? item->parent() : model.invisibleRootItem();
  auto *entry = dynamic_cast<FilterTreeAbstractItem *>(parent->child(item->row(), 0));
  if (!entry) return;
  if (folderOf(entry) && entry->visibilityItem) {
    const Qt::CheckState state = entry->visibilityItem->checkState() == Qt::Checked ? Qt::Checked : Qt::Unchecked;
    // Passes the folder's state to its direct children. Each changed check item raises the signal
    // again, so a subfolder that changes hands it on to its own children. Nothing is passed
    // upwards.
    for (int row = 0; row < entry->rowCount(); ++row) {
      const auto *child = dynamic_cast<const FilterTreeAbstractItem *>(entry->child(row, 0));
      if (child && child->visibilityItem) child->visibilityItem->setCheckState(state);
    }
  }
  entry->setData(entry->data(Qt::UserRole + 1), Qt::UserRole + 1);
  entry->repaint();
}

// The hash is empty when no filter or fave is current, and the presenter ignores such a request.
void FiltersView::onContextMenuRemoveFave() { emit faveRemovalRequested(currentHash()); }

void FiltersView::onContextMenuRenameFave() { editSelectedFaveName(); }

// Serves both "Add fave" and "Clone fave"; the hash tells whether a filter or a fave is the
// source.
void FiltersView::onContextMenuAddFave() { emit faveAdditionRequested(currentHash()); }
