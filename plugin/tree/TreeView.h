// The filter tree's view: a tree view that also reports Return and Enter.
#ifndef VAMO_PLUGIN_TREEVIEW_H
#define VAMO_PLUGIN_TREEVIEW_H

#include <QTreeView>

class TreeView : public QTreeView {
  Q_OBJECT

public:
  explicit TreeView(QWidget *parent = nullptr);

signals:
  void returnKeyPressed();

protected:
  void keyPressEvent(QKeyEvent *event) override;
};

#endif
