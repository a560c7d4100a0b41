// The application's override cursor.
#include "plugin/support/OverrideCursor.h"

#include <QApplication>
#include <QCursor>

bool pointerOverKeypoint = false;
bool waitingCursorShown = false;

void updateOverrideCursor() {
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  if (pointerOverKeypoint)
    QApplication::setOverrideCursor(QCursor(Qt::PointingHandCursor));
  else if (waitingCursorShown)
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}
