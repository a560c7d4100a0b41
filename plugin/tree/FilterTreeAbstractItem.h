// What folders, filters and faves of the filter tree share: the translated
// display text without a leading "!" (which pins the entry), the plain text
// it sorts by, and in selection mode the check item of its row.
#ifndef VAMO_PLUGIN_FILTERTREEABSTRACTITEM_H
#define VAMO_PLUGIN_FILTERTREEABSTRACTITEM_H

#include <QStandardItem>
#include <QString>
#include <QStringList>

class FilterTreeAbstractItem : public QStandardItem {
public:
  explicit FilterTreeAbstractItem(const QString &text);
  ~FilterTreeAbstractItem() override;

  // The text an entry made from `text` displays: one leading "!" removed,
  // then translated as a filter text.
  static QString displayTextOf(const QString &text);
  // True when `checkItem` is null or checked.
  static bool isVisible(const QStandardItem *checkItem);
  // The display texts of the entries from the top-level folder down to `item`.
  static QStringList path(const QStandardItem *item);
  // Tells the views that the entry's look may have changed.
  void repaint() { emitDataChanged(); }

  // The check item of the entry's row in selection mode (owned by the model).
  QStandardItem *visibilityItem = nullptr;
  QString plainText;
  bool pinned = false;
};

#endif
