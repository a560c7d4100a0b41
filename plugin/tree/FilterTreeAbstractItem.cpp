// Entries of the filter tree.
#include "plugin/tree/FilterTreeAbstractItem.h"

#include "plugin/catalog/FilterTextTranslator.h"
#include "plugin/support/MarkupStripper.h"

FilterTreeAbstractItem::FilterTreeAbstractItem(const QString &text) {
  pinned = text.startsWith(QLatin1Char('!'));
  const QString translated = displayTextOf(text);
  setData(translated, Qt::DisplayRole);
  plainText = MarkupStripper::plainText(translated, true);
}

FilterTreeAbstractItem::~FilterTreeAbstractItem() = default;

QString FilterTreeAbstractItem::displayTextOf(const QString &text) {
  return FilterTextTranslator::translate(text.startsWith(QLatin1Char('!')) ? text.mid(1) : text);
}

bool FilterTreeAbstractItem::isVisible(const QStandardItem *checkItem) {
  return !checkItem || checkItem->data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

QStringList FilterTreeAbstractItem::path(const QStandardItem *item) {
  QStringList result;
  for (; item; item = item->parent())
    if (dynamic_cast<const FilterTreeAbstractItem *>(item)) result.prepend(item->text());
  return result;
}
