// Folders of the filter tree and their order.
#include "plugin/tree/FilterTreeFolder.h"

#include "plugin/tree/FilterTreeItem.h"

// Compares a folder with its siblings when the model is sorted, and works out whether the entries
// below a folder are hidden. Rows mix folders, filters and faves, so both tasks find the kind of
// an entry by dynamic_cast. Sorting reads pinned, isFavesFolder and plainText, so these have to be
// set before it.
FilterTreeFolder::FilterTreeFolder(const QString &text) : FilterTreeAbstractItem(text) { setEditable(false); }

FilterTreeFolder::~FilterTreeFolder() = default;

// The mark sits in different members, pinned for a folder and pinnedFilter for a filter, so both
// comparison operators ask here about the other entry.
bool FilterTreeFolder::pinnedForOrdering(const QStandardItem &item) {
  if (const auto *folder = dynamic_cast<const FilterTreeFolder *>(&item)) return folder->pinned;
  if (const auto *filter = dynamic_cast<const FilterTreeItem *>(&item)) return filter->pinnedFilter;
  return false;
}

bool FilterTreeFolder::operator<(const QStandardItem &other) const {
  const auto *entry = dynamic_cast<const FilterTreeAbstractItem *>(&other);
  if (!entry) return QStandardItem::operator<(other);
  const auto *folder = dynamic_cast<const FilterTreeFolder *>(entry);
  const bool otherPinned = pinnedForOrdering(other);
  if (pinned && !otherPinned) return true;
  if (otherPinned && !pinned) return false;
  if (isFavesFolder && !(folder && folder->isFavesFolder)) return true;
  if (!folder) return true;
  if (folder->isFavesFolder) return false;
  return QString::localeAwareCompare(plainText, entry->plainText) < 0;
}

bool FilterTreeFolder::allEntriesHidden(const QStandardItem *folder) {
  for (int row = 0; row < folder->rowCount(); ++row) {
    const QStandardItem *child = folder->child(row, 0);
    if (const auto *filter = dynamic_cast<const FilterTreeItem *>(child)) {
      if (isVisible(filter->visibilityItem)) return false;
    } else if (dynamic_cast<const FilterTreeFolder *>(child)) {
      // The subfolder's own check item is not consulted; the filters and faves inside it decide.
      if (!allEntriesHidden(child)) return false;
    }
  }
  return true;
}
