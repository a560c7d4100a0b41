// A filter or a fave in the filter tree.
#ifndef VAMO_PLUGIN_FILTERTREEITEM_H
#define VAMO_PLUGIN_FILTERTREEITEM_H

#include "plugin/tree/FilterTreeAbstractItem.h"

class FilterTreeItem : public FilterTreeAbstractItem {
public:
  explicit FilterTreeItem(const QString &text);
  ~FilterTreeItem() override;
  // Pinned filters first, then the faves folder, the other pinned entries,
  // folders, and last filters and faves by their plain texts.
  bool operator<(const QStandardItem &other) const override;

  QString hash;
  bool isFave = false;
  // The filter's definition name began with "!" (never set for faves).
  bool pinnedFilter = false;
};

#endif
