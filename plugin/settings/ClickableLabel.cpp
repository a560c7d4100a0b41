// A label that reports a press of the left mouse button.
#include "plugin/settings/ClickableLabel.h"

#include <QMouseEvent>

ClickableLabel::ClickableLabel(QWidget *parent) : QLabel(parent) {}

void ClickableLabel::mousePressEvent(QMouseEvent *event) {
  if (event->buttons() & Qt::LeftButton) emit clicked();
}
