// The filter tree of the filter window: folders, filters and the faves in
// a folder of their own, with a column of check boxes in selection mode
// through which the user hides entries. The presenter fills it; the view
// reports the user's choices as signals. GUI thread only.
#ifndef VAMO_PLUGIN_FILTERSVIEW_H
#define VAMO_PLUGIN_FILTERSVIEW_H

#include <QStandardItemModel>
#include <QStringList>
#include <QWidget>

class FilterTreeFolder;
class FilterTreeItem;
class FilterTreeAbstractItem;
class QMenu;
class QVBoxLayout;
class TreeView;

class FiltersView : public QWidget {
  Q_OBJECT

public:
  explicit FiltersView(QWidget *parent = nullptr);
  ~FiltersView() override;

  // Joins the folder names of an expanded folder's path.
  static const QString FolderPathSeparator;
  // The translated title of the faves folder, "<b>Faves</b>".
  static QString favesFolderTitle();

  // The filter or fave of the current row, or null.
  FilterTreeItem *currentFilterItem() const;
  // The folder at `path` (cached for the last path asked), or null.
  QStandardItem *findFolder(const QStringList &path);
  // The folder at `path` below `parent`, made where missing.
  QStandardItem *createFolderPath(QStandardItem *parent, const QStringList &path);
  // Appends `entry` with a new check item in column 1.
  void appendCheckableRow(QStandardItem *parent, FilterTreeAbstractItem *entry);
  void appendRow(QStandardItem *parent, int row, FilterTreeAbstractItem *entry);
  void addFaveItem(const QString &name, const QString &hash);
  void selectFaveItem(const QString &hash);
  FilterTreeItem *findFaveItem(const QString &hash) const;
  void expandedFolderPaths(const QStandardItem *parent, QStringList &list) const;
  void expandFolders(const QStringList &paths, QStandardItem *parent);
  void storeHiddenFilters(const QStandardItem *parent);
  void uncheckAllHiddenFolders(QStandardItem *parent);
  // Makes the tree show `shown` (`model` or `emptyModel`).
  void showModel(QStandardItemModel *shown);
  // Empties `model` and resets the faves folder and the lookup cache.
  void clearModel();

  bool eventFilter(QObject *object, QEvent *event) override;

  QVBoxLayout *layout = nullptr;
  TreeView *treeView = nullptr;
  QStandardItemModel model;
  QStandardItemModel emptyModel;
  FilterTreeFolder *favesFolder = nullptr;
  QStringList lastFolderPath;
  QStandardItem *lastFolder = nullptr;
  QStringList expandedFolders;
  bool selectionMode = false;
  QMenu *faveMenu = nullptr;
  QMenu *filterMenu = nullptr;

signals:
  void filterSelected(QString hash);
  void faveRenamed(QString hash, QString newName);
  void faveRemovalRequested(QString hash);
  void faveAdditionRequested(QString hash);

public slots:
  void editSelectedFaveName();
  void expandAll();
  void collapseAll();
  void expandFaveFolder();
  void onCustomContextMenu(const QPoint &point);
  void onRenameFaveFinished(QWidget *editor);
  void onReturnKeyPressedInFiltersTree();
  void onItemClicked(const QModelIndex &index);
  void onItemChanged(QStandardItem *item);
  void onContextMenuRemoveFave();
  void onContextMenuRenameFave();
  void onContextMenuAddFave();

private:
  QStandardItem *lookUpFolder(QStandardItem *item, const QStringList &path) const;
  QStandardItem *childFolder(QStandardItem *parent, const QString &component) const;
  QString currentHash() const;
};

#endif
