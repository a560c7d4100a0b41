// The preview area's input: resizing, timers, the mouse and the wheel, and
// the keypoints that the user drags.
#include "plugin/preview/PreviewWidget.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QResizeEvent>
#include <QTimerEvent>
#include <QWheelEvent>

#include "plugin/support/OverrideCursor.h"

namespace {

// Turns widget events into panning, zooming, keypoint moves and requests for a new preview. A left
// or middle press decides what the drag does: a keypoint under the pointer sets draggedKeypoint,
// otherwise a spot on the image sets zizAnchor, and the moves and the release act on whichever is
// set. Resizes of a visible widget are gathered by a timer until settleResize refits the image and
// asks for one preview. Keypoints are stored in percent of imageRectangle and converted to widget
// pixels for hit tests and drawing.
constexpr unsigned long BurstIntervalMs = 15;
// A resize with no further size change for this long has settled.
constexpr int ResizeSettleMs = 300;

// Rounded to nearest, halves away from zero, kept within +-2^28 so that
// what a filter definition gives stays a usable pixel value (NaN gives 0).
int roundedPixel(double v) {
  constexpr double Limit = 268435456.0;
  // Negated so that NaN comes here too; v < 0 is then false and gives 0. Only values within the
  // limits reach lround.
  if (!(v > -Limit)) return v < 0 ? -static_cast<int>(Limit) : 0;
  if (v > Limit) return static_cast<int>(Limit);
  return static_cast<int>(std::lround(v));
}

// Pointer positions: the local position rounded to nearest, halves upwards.
QPoint pointerOf(const QMouseEvent *event) {
  // 2.5 becomes 3 and -2.5 becomes -2, so halves step the same way on both sides of the widget's
  // edge.
  const QPointF p = event->localPos();
  return QPoint(static_cast<int>(std::floor(p.x() + 0.5)), static_cast<int>(std::floor(p.y() + 0.5)));
}

// A percentage of a displayed extent from `first` to `last`; a displayed
// extent of one pixel gives 0.
float percentOf(int pointer, int first, int last) {
  if (last == first) return 0.0f;
  // `last` is the last pixel itself: with an extent from 10 to 110, pointer 60 gives 50.
  const double v = static_cast<double>(pointer - first) * 100.0 / static_cast<double>(last - first);
  // A point may be dragged off the image, by up to twice the extent on either side.
  return static_cast<float>(std::max(-200.0, std::min(v, 300.0)));
}

} // namespace

// ---------------------------------------------------------------------------
// Events

void PreviewWidget::settleResize() {
  // The timer is stopped even when nothing is pending, so it cannot fire for a resize already
  // settled.
  if (resizeTimerId) {
    killTimer(resizeTimerId);
    resizeTimerId = 0;
  }
  if (!resizePending) return;
  resizePending = false;
  if (!width() || !height()) return;
  refit();
  // Made for the old size, so the release of the right button must not bring it back.
  savedPreviewValid = false;
  requestPreviewForNewSize();
}

void PreviewWidget::restartResizeTimer() {
  if (resizeTimerId) killTimer(resizeTimerId);
  resizeTimerId = startTimer(ResizeSettleMs, Qt::CoarseTimer);
}

void PreviewWidget::requestPreviewForNewSize() {
  // The flag is set just for the emit: directly connected slots see it, queued ones would run too
  // late.
  settlingResize = true;
  emit previewUpdateRequested();
  settlingResize = false;
}

bool PreviewWidget::event(QEvent *event) {
  if (event->type() == QEvent::WindowActivate) settleResize();
  return QWidget::event(event);
}

bool PreviewWidget::eventFilter(QObject *watched, QEvent *event) {
  if (resizePending &&
      (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::NonClientAreaMouseButtonRelease)) {
    const Qt::MouseButton button = static_cast<QMouseEvent *>(event)->button();
    if (button == Qt::LeftButton || button == Qt::MiddleButton || button == Qt::RightButton) settleResize();
  }
  // The release is only observed; the watched object still receives it.
  return QWidget::eventFilter(watched, event);
}

void PreviewWidget::timerEvent(QTimerEvent *event) {
  if (resizeTimerId && event->timerId() == resizeTimerId) {
    settleResize();
    return;
  }
  if (!settleTimerId || event->timerId() != settleTimerId) {
    QWidget::timerEvent(event);
    return;
  }
  // Qt timers repeat until killed, so this makes it a single shot.
  killTimer(settleTimerId);
  settleTimerId = 0;
  savedPreviewValid = false;
  emit previewUpdateRequested();
}

void PreviewWidget::mousePressEvent(QMouseEvent *event) {
  const QPoint pointer = pointerOf(event);
  const Qt::MouseButton button = event->button();
  if (button == Qt::LeftButton || button == Qt::MiddleButton) {
    // Tested before the image, so that a keypoint lying on it is grabbed instead of the image
    // being panned.
    const int k = keypointAt(pointer);
    if (k != -1) {
      draggedKeypoint = k;
      lastKeypointMoveTime = event->timestamp();
      abortUpdateTimer();
      zizAnchor = QPoint(-1, -1);
      // drawKeypoints paints a grabbed point opaque unless it keeps its opacity; only that change
      // needs a repaint.
      if (!keypointList[static_cast<std::size_t>(k)].keepOpacityWhenSelected) update();
    } else if (imageRectangle.contains(pointer)) {
      zizAnchor = pointer;
      abortUpdateTimer();
    } else {
      zizAnchor = QPoint(-1, -1);
    }
    event->accept();
  } else if (button == Qt::RightButton && rightClickEnabled) {
    if (imageRectangle.contains(pointer)) {
      draggedKeypoint = keypointAt(pointer);
      // Lets the release tell a plain click from a drag.
      rightPressPosition = pointer;
    }
    if (previewEnabled) {
      showingOriginal = true;
      update();
    }
    event->accept();
  } else {
    event->ignore();
  }
}

void PreviewWidget::mouseMoveEvent(QMouseEvent *event) {
  const QPoint pointer = pointerOf(event);
  if (hasMouseTracking() && draggedKeypoint == -1) updatePointerFeedback(pointer);
  const Qt::MouseButtons buttons = event->buttons();
  if (buttons & (Qt::LeftButton | Qt::MiddleButton)) {
    if (!isWholeImageVisible() && zizAnchor != QPoint(-1, -1)) {
      const QPoint shift = zizAnchor - pointer;
      if (!shift.isNull()) {
        onMouseTranslationInImage(shift);
        // The anchor follows the pointer, so each move pans only by the distance since the last
        // one.
        zizAnchor = pointer;
      }
    }
    if (draggedKeypoint != -1) {
      Keypoint &k = keypointList[static_cast<std::size_t>(draggedKeypoint)];
      placeKeypoint(k, pointer);
      // Paints at once, where update() would only queue it, so the point follows the pointer even
      // if the slots below take long.
      repaint();
      const std::uint64_t time = event->timestamp();
      if (k.burst) {
        // A move 16 ms after the previous one carries the burst flag, one after 15 ms does not.
        // The time advances with each move, so a steady run of faster moves stays unflagged until
        // it slows down.
        const unsigned int flags = time - lastKeypointMoveTime > BurstIntervalMs ? KeypointDragBurst : 0u;
        emit keypointPositionsChanged(flags, static_cast<unsigned long>(time));
        lastKeypointMoveTime = time;
      } else {
        emit keypointPositionsChanged(0u, static_cast<unsigned long>(time));
      }
    }
    event->accept();
  } else if (buttons == Qt::RightButton) {
    if (draggedKeypoint != -1) {
      placeKeypoint(keypointList[static_cast<std::size_t>(draggedKeypoint)], pointer);
      update();
      emit keypointPositionsChanged(0u, event->timestamp());
    }
    event->accept();
  } else {
    event->ignore();
  }
}

void PreviewWidget::mouseReleaseEvent(QMouseEvent *event) {
  const QPoint pointer = pointerOf(event);
  const Qt::MouseButton button = event->button();
  if (button == Qt::LeftButton || button == Qt::MiddleButton) {
    if (!isWholeImageVisible() && zizAnchor != QPoint(-1, -1)) {
      // Pans by what is left since the last move. The preview is requested even if the pointer
      // never moved.
      onMouseTranslationInImage(zizAnchor - pointer);
      savedPreviewValid = false;
      emit previewUpdateRequested();
    }
    // The drag ends with the button, whether or not it panned.
    zizAnchor = QPoint(-1, -1);
    if (draggedKeypoint != -1) {
      Keypoint &k = keypointList[static_cast<std::size_t>(draggedKeypoint)];
      placeKeypoint(k, pointer);
      // Cleared before the signal, so that slots already find the drag over.
      draggedKeypoint = -1;
      emit keypointPositionsChanged(KeypointDragEnded | (k.burst ? KeypointDragBurst : 0u), event->timestamp());
    }
    event->accept();
  } else if (button == Qt::RightButton) {
    if (draggedKeypoint != -1 && pointer != rightPressPosition)
      emit keypointPositionsChanged(KeypointDragEnded, event->timestamp());
    draggedKeypoint = -1;
    rightPressPosition = QPoint(-1, -1);
    if (rightClickEnabled && showingOriginal) {
      event->accept();
      if (previewEnabled) {
        // With neither an error image nor a valid saved preview, the original stays on show.
        if (!errorImage.isNull()) {
          showingOriginal = false;
        } else if (savedPreviewValid) {
          previewImage = savedPreview;
          showingOriginal = false;
        }
        update();
      }
    } else {
      event->ignore();
    }
  } else {
    event->ignore();
  }
}

void PreviewWidget::wheelEvent(QWheelEvent *event) {
  const double degrees = event->angleDelta().y() / 8.0;
  // The delta comes in eighths of a degree: 120 is 15 degrees and one step, while 60 is 7.5
  // degrees and truncates to none.
  const int steps = static_cast<int>(std::fabs(degrees) / 15.0);
  const QPointF position = event->position();
  const QPoint pointer(static_cast<int>(std::floor(position.x() + 0.5)),
                       static_cast<int>(std::floor(position.y() + 0.5)));
  const QPoint p = pointer - imageRectangle.topLeft();
  if (degrees > 0)
    zoomIn(p, steps);
  else
    zoomOut(p, steps);
  event->accept();
}

void PreviewWidget::leaveEvent(QEvent *event) {
  if (waitingCursorShown) {
    waitingCursorShown = false;
    updateOverrideCursor();
  }
  QWidget::leaveEvent(event);
}

void PreviewWidget::resizeEvent(QResizeEvent *event) {
  // A button release or the window's activation settles a resize at once;
  // the timer settles the others (a maximise by the window's own button,
  // a resize made by a program), which neither of those may follow.
  if (isVisible()) {
    resizePending = true;
    restartResizeTimer();
  }
  event->accept();
  const int w = event->size().width(), h = event->size().height();
  if (!w || !h) return;
  // An image that was wholly visible stays so by taking the fit zoom of the new size.
  if (isWholeImageVisible()) {
    zoom = fitZoom();
    emit zoomChanged(zoom);
  } else {
    refit();
  }
  if (window()->isMaximized()) {
    // Asked for at once: nothing is left to settle.
    savedPreviewValid = false;
    // Set again because a hidden widget skipped it above, and settleResize does nothing without
    // it.
    resizePending = true;
    settleResize();
  } else {
    // The existing preview belongs to the old size, so the original is shown meanwhile.
    showingOriginal = true;
    update();
  }
}

// ---------------------------------------------------------------------------
// Keypoints

QPoint PreviewWidget::keypointWidgetPosition(const Keypoint &k) const {
  const QRect &r = imageRectangle;
  // The inverse of percentOf, with the same extent: from 10 to 110, 50 percent gives pixel 60.
  const float px = static_cast<float>(r.left()) + static_cast<float>(r.right() - r.left()) * k.x / 100.0f;
  const float py = static_cast<float>(r.top()) + static_cast<float>(r.bottom() - r.top()) * k.y / 100.0f;
  return QPoint(roundedPixel(px), roundedPixel(py));
}

QPoint PreviewWidget::shownPosition(const Keypoint &k) const {
  const QRect &r = imageRectangle;
  const QPoint p = keypointWidgetPosition(k);
  // Keeps a point that lies outside within reach at the edge: with the image from 10 to 110 in a
  // widget 80 wide, a point at 150 is shown at 80.
  const int x = std::max(std::max(r.left(), 0), std::min(p.x(), std::min(width(), r.right() + 1)));
  const int y = std::max(std::max(r.top(), 0), std::min(p.y(), std::min(height(), r.bottom() + 1)));
  return QPoint(x, y);
}

int PreviewWidget::pixelRadius(const Keypoint &k) const {
  constexpr float Largest = 1 << 20; // far beyond any widget
  // Capped before the cast, since converting a float beyond the range of int is undefined.
  if (k.radius >= 0.0f) return static_cast<int>(std::min(k.radius, Largest));
  const double wi = imageRectangle.width(), hi = imageRectangle.height();
  // A negative radius is a percentage of the displayed diagonal: -8 in a 300 by 400 rectangle,
  // diagonal 500, gives 40 pixels.
  const int r = roundedPixel(std::min(-k.radius / 100.0 * std::sqrt(wi * wi + hi * hi), double(Largest)));
  return std::max(2, r);
}

void PreviewWidget::placeKeypoint(Keypoint &k, const QPoint &pointer) const {
  const QRect &r = imageRectangle;
  k.x = percentOf(pointer.x(), r.left(), r.right());
  k.y = percentOf(pointer.y(), r.top(), r.bottom());
}

int PreviewWidget::keypointAt(const QPoint &p) const {
  // The first hit wins. drawKeypoints paints from last to first, so the point grabbed is the one
  // seen on top; the two orders must stay opposite.
  for (std::size_t i = 0; i < keypointList.size(); ++i) {
    const Keypoint &k = keypointList[i];
    if (k.isRemoved()) continue;
    const QPoint shown = shownPosition(k);
    const double dx = shown.x() - p.x(), dy = shown.y() - p.y();
    // Allows 2 pixels beyond the circle: with radius 6, a distance of 8.4 rounds to 8 and hits,
    // 8.6 does not.
    if (std::lround(std::sqrt(dx * dx + dy * dy)) <= pixelRadius(k) + 2) return static_cast<int>(i);
  }
  return -1;
}

void PreviewWidget::assignKeypoints(const KeypointList &list) {
  if (&list != &keypointList) keypointList = list;
  // Without tracking, Qt sends moves only while a button is down, and the pointer feedback over
  // keypoints would not work.
  setMouseTracking(!keypointList.empty());
  update();
}

void PreviewWidget::updatePointerFeedback(const QPoint &pointer) {
  const bool over = keypointAt(pointer) != -1 && zizAnchor == QPoint(-1, -1);
  if (over == pointerOverKeypoint) return;
  pointerOverKeypoint = over;
  updateOverrideCursor();
}

void PreviewWidget::drawKeypoints(QPainter &painter) {
  QPen pen(Qt::black, 2);
  painter.setRenderHint(QPainter::Antialiasing, true);
  const QRect visible = QRect(0, 0, width(), height()) & imageRectangle;
  for (std::size_t n = keypointList.size(); n-- > 0;) {
    const Keypoint &k = keypointList[n];
    if (k.isRemoved()) continue;
    const int r = pixelRadius(k);
    const QPoint position = keypointWidgetPosition(k);
    const QPoint shown = shownPosition(k);
    QColor color = k.color;
    if (static_cast<int>(n) == draggedKeypoint && !k.keepOpacityWhenSelected) color.setAlpha(255);
    if (visible.contains(position)) {
      painter.setBrush(color);
      pen.setStyle(Qt::SolidLine);
    } else {
      painter.setBrush(color.darker(150));
      pen.setStyle(Qt::DotLine);
    }
    pen.setColor(QColor(0, 0, 0, color.alpha()));
    painter.setPen(pen);
    // QRect includes both corners, hence the -1: radius 6 around 50 spans 44 to 55, which is 12
    // pixels.
    painter.drawEllipse(QRect(QPoint(shown.x() - r, shown.y() - r), QPoint(shown.x() + r - 1, shown.y() + r - 1)));
  }
}
