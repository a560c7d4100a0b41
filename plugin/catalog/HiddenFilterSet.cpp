// The process-wide set of hidden filters.
#include "plugin/catalog/HiddenFilterSet.h"

QSet<QString> &HiddenFilterSet::set() {
  static QSet<QString> hidden;
  return hidden;
}

void HiddenFilterSet::markVisible(const QString &hash, bool visible) {
  if (visible)
    set().remove(hash);
  else
    set().insert(hash);
}
