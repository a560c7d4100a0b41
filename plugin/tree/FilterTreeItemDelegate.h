// Paints the entries of the filter tree as HTML, hidden filters and faves in
// the hidden-filter colour.
#ifndef VAMO_PLUGIN_FILTERTREEITEMDELEGATE_H
#define VAMO_PLUGIN_FILTERTREEITEMDELEGATE_H

#include <QStyledItemDelegate>

class FilterTreeItemDelegate : public QStyledItemDelegate {
  Q_OBJECT

public:
  explicit FilterTreeItemDelegate(QObject *parent = nullptr);
  void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
  QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

#endif
