// Filters and faves of the filter tree and their order.
#include "plugin/tree/FilterTreeItem.h"

#include "plugin/tree/FilterTreeFolder.h"

// Compares a filter or fave with its siblings when the model is sorted, giving answers that mirror
// those of FilterTreeFolder.
FilterTreeItem::FilterTreeItem(const QString &text) : FilterTreeAbstractItem(text) { setEditable(false); }

FilterTreeItem::~FilterTreeItem() = default;

bool FilterTreeItem::operator<(const QStandardItem &other) const {
  const auto *entry = dynamic_cast<const FilterTreeAbstractItem *>(&other);
  if (!entry) return QStandardItem::operator<(other);
  const auto *folder = dynamic_cast<const FilterTreeFolder *>(entry);
  const bool otherPinned = FilterTreeFolder::pinnedForOrdering(other);
  if (pinnedFilter && !otherPinned) return true;
  if (folder && folder->isFavesFolder) return false;
  if (otherPinned && !pinnedFilter) return false;
  // Both sides are pinned or both unpinned here. The folder goes first, just as FilterTreeFolder's
  // operator returns true for the same pair.
  if (folder) return false;
  return QString::localeAwareCompare(plainText, entry->plainText) < 0;
}
