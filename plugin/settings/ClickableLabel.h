// A label that reports a press of the left mouse button.
#ifndef VAMO_PLUGIN_CLICKABLELABEL_H
#define VAMO_PLUGIN_CLICKABLELABEL_H

#include <QLabel>

class QMouseEvent;

class ClickableLabel : public QLabel {
  Q_OBJECT
public:
  explicit ClickableLabel(QWidget *parent = nullptr);

signals:
  void clicked();

protected:
  // Emits clicked() when the left button is among the buttons held down.
  void mousePressEvent(QMouseEvent *event) override;
};

#endif
