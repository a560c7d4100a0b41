// HTML painting of the filter tree's entries.
#include "plugin/tree/FilterTreeItemDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStandardItemModel>
#include <QTextDocument>

#include "plugin/settings/DialogSettings.h"
#include "plugin/tree/FilterTreeItem.h"

// Draws an entry in two layers: the style paints the row without its text, then a QTextDocument
// renders that text as HTML on top. The size hint lays out the same HTML, so the row height
// follows the rendered text.
FilterTreeItemDelegate::FilterTreeItemDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

void FilterTreeItemDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const {
  QStyleOptionViewItem options = option;
  initStyleOption(&options, index);
  painter->save();
  const auto *model = qobject_cast<const QStandardItemModel *>(index.model());
  const auto *entry = model ? dynamic_cast<const FilterTreeItem *>(model->itemFromIndex(index)) : nullptr;
  QTextDocument document;
  // Folders and check items give a null entry and keep their normal colour. Outside selection mode
  // visibilityItem is null, which counts as visible, so the colour span appears in selection mode
  // alone.
  if (!entry || entry->isCheckable() || FilterTreeItem::isVisible(entry->visibilityItem))
    document.setHtml(options.text);
  else
    document.setHtml(QStringLiteral("<span style=\"color:%1\">%2</span>")
                         .arg(DialogSettings::hiddenFilterTextColor().name(QColor::HexRgb), options.text));
  // With the text emptied, the style still draws background and selection but no raw markup under
  // the HTML.
  options.text = QString();
  QStyle *style = options.widget ? options.widget->style() : QApplication::style();
  style->drawControl(QStyle::CE_ItemViewItem, &options, painter, options.widget);
  // The document draws from the origin, so the painter is moved to the row; restore() undoes this
  // for the next one.
  painter->translate(options.rect.topLeft());
  document.drawContents(painter, QRectF(0, 0, options.rect.width(), options.rect.height()));
  painter->restore();
}

QSize FilterTreeItemDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
  QStyleOptionViewItem options = option;
  initStyleOption(&options, index);
  QTextDocument document;
  document.setHtml(options.text);
  // The width comes first, because line wrapping decides the height read below.
  document.setTextWidth(options.rect.width());
  return QSize(static_cast<int>(document.idealWidth()), static_cast<int>(document.size().height()));
}
