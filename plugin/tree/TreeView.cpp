// Return and Enter in the filter tree.
#include "plugin/tree/TreeView.h"

#include <QKeyEvent>

TreeView::TreeView(QWidget *parent) : QTreeView(parent) {}

void TreeView::keyPressEvent(QKeyEvent *event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) emit returnKeyPressed();
  QTreeView::keyPressEvent(event);
}
