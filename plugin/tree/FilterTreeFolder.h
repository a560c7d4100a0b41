// A folder of the filter tree, the faves folder among them.
#ifndef VAMO_PLUGIN_FILTERTREEFOLDER_H
#define VAMO_PLUGIN_FILTERTREEFOLDER_H

#include "plugin/tree/FilterTreeAbstractItem.h"

class FilterTreeFolder : public FilterTreeAbstractItem {
public:
  explicit FilterTreeFolder(const QString &text);
  ~FilterTreeFolder() override;
  // Pinned entries first, then the faves folder, the other folders by their
  // plain texts, and last filters and faves.
  bool operator<(const QStandardItem &other) const override;
  // True when no filter or fave below `folder`, at any depth, is visible
  // (also for an empty folder).
  static bool allEntriesHidden(const QStandardItem *folder);
  // Whether `item` counts as pinned when entries are ordered.
  static bool pinnedForOrdering(const QStandardItem &item);

  bool isFavesFolder = false;
};

#endif
