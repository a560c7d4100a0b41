// The preview area: view model, mouse and wheel, keypoints and painting.
#include "plugin/preview/PreviewWidget.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QResizeEvent>
#include <QTimerEvent>
#include <QWheelEvent>

#include "plugin/preview/ActiveLayerCache.h"
#include "plugin/catalog/CommandLibrary.h"
#include "plugin/settings/DialogSettings.h"
#include "plugin/support/EngineBridge.h"
#include "plugin/runs/FilterRun.h"
#include "plugin/preview/ImageBridge.h"
#include "plugin/host/LayerInput.h"
#include "plugin/support/OverrideCursor.h"

using kovo_library::Kovo;
using kovo_library::KovoList;

namespace {

constexpr double MaximumZoom = 40.0;
constexpr double ZoomStep = 1.2;
constexpr double ZoomOutStep = 0.8333333333333334;
constexpr int SettleDelayMs = 400;
constexpr unsigned long BurstIntervalMs = 15;

// A visible fraction; one that rounding alone keeps below 1 (at the fit
// zoom) is 1.
double visibleFraction(double fraction) { return fraction >= 1.0 - 1e-12 ? 1.0 : fraction; }

// Upper bound first, then the lower one.
double clampFraction(double v, double high) { return std::max(0.0, std::min(v, high)); }

// Rounded to nearest, halves away from zero, kept within +-2^28 so that
// what a filter definition gives stays a usable pixel value (NaN gives 0).
int roundedPixel(double v) {
  constexpr double Limit = 268435456.0;
  if (!(v > -Limit)) return v < 0 ? -static_cast<int>(Limit) : 0;
  if (v > Limit) return static_cast<int>(Limit);
  return static_cast<int>(std::lround(v));
}

// Pointer positions: the local position rounded to nearest, halves upwards.
QPoint pointerOf(const QMouseEvent *event) {
  const QPointF p = event->localPos();
  return QPoint(static_cast<int>(std::floor(p.x() + 0.5)), static_cast<int>(std::floor(p.y() + 0.5)));
}

// A percentage of a displayed extent from `first` to `last`; a displayed
// extent of one pixel gives 0.
float percentOf(int pointer, int first, int last) {
  if (last == first) return 0.0f;
  const double v = static_cast<double>(pointer - first) * 100.0 / static_cast<double>(last - first);
  return static_cast<float>(std::max(-200.0, std::min(v, 300.0)));
}

// The argument written between double quotes so that the interpreter
// reads it back unchanged: nothing in it is substituted or ends it.
QString quotedMessage(const QString &text) {
  QString quoted;
  quoted.reserve(text.size() + 2);
  quoted += QChar('"');
  for (const QChar c : text) {
    if (c == QChar('"') || c == QChar('\\') || c == QChar('$') || c == QChar('{') || c == QChar('}'))
      quoted += QChar('\\');
    quoted += c;
  }
  quoted += QChar('"');
  return quoted;
}

} // namespace

PreviewWidget::PreviewWidget(QWidget *parent) : QWidget(parent) {
  setAutoFillBackground(false);
  transparencyPattern = QPixmap(QStringLiteral(":resources/transparency.png"));
  if (qApp) qApp->installEventFilter(this);
  setMouseTracking(false);
}

PreviewWidget::~PreviewWidget() = default;

// ---------------------------------------------------------------------------
// View model

bool PreviewWidget::hasNoImage() const { return fullWidth <= 0 || fullHeight <= 0; }

bool PreviewWidget::isWholeImageVisible() const {
  return visibleX == 0.0 && visibleY == 0.0 && visibleW == 1.0 && visibleH == 1.0;
}

double PreviewWidget::fitZoom() const {
  if (hasNoImage()) return 1.0;
  return std::min(static_cast<double>(width()) / fullWidth, static_cast<double>(height()) / fullHeight);
}

double PreviewWidget::visibleWidthAt(double z) const { return visibleFraction(width() / (fullWidth * z)); }

double PreviewWidget::visibleHeightAt(double z) const { return visibleFraction(height() / (fullHeight * z)); }

void PreviewWidget::rememberCenter() {
  centerX = visibleX + visibleW / 2;
  centerY = visibleY + visibleH / 2;
}

void PreviewWidget::refit() {
  if (hasNoImage()) {
    visibleX = visibleY = 0.0;
    visibleW = visibleH = 1.0;
    centerX = centerY = 0.5;
    return;
  }
  visibleW = visibleWidthAt(zoom);
  visibleH = visibleHeightAt(zoom);
  visibleX = std::min(visibleX, 1.0 - visibleW);
  visibleY = std::min(visibleY, 1.0 - visibleH);
  rememberCenter();
}

void PreviewWidget::recenter() {
  visibleX = std::min(std::max(centerX - visibleW / 2, 0.0), 1.0 - visibleW);
  visibleY = std::min(std::max(centerY - visibleH / 2, 0.0), 1.0 - visibleH);
}

void PreviewWidget::keepPointUnderZoom(QPoint p, double x0, double y0, double from, double to, double w,
                                       double h) {
  visibleW = w;
  visibleH = h;
  visibleX = clampFraction(x0 + p.x() / (fullWidth * from) - p.x() / (fullWidth * to), 1.0 - w);
  visibleY = clampFraction(y0 + p.y() / (fullHeight * from) - p.y() / (fullHeight * to), 1.0 - h);
  rememberCenter();
}

void PreviewWidget::restartSettleTimer() {
  if (settleTimerId) killTimer(settleTimerId);
  settleTimerId = startTimer(SettleDelayMs, Qt::CoarseTimer);
}

void PreviewWidget::notifyZoomStep() {
  onPreviewParametersChanged();
  emit zoomChanged(zoom);
}

void PreviewWidget::setImageSize(const QSize &size) {
  fullWidth = size.width();
  fullHeight = size.height();
  ActiveLayerCache::clear();
  refit();
}

bool PreviewWidget::isAtFilterZoom() const {
  if (previewFactor == -1.0f) return true;
  double expected = 1.0;
  if (!hasNoImage()) {
    if (previewFactor == 1.0f)
      expected = fitZoom();
    else if (previewFactor > 1.0f)
      expected = fitZoom() * previewFactor;
  }
  if (std::fabs(zoom - expected) < 0.05) return true;
  return previewFactor == 0.0f && zoom >= 1.0;
}

void PreviewWidget::abortUpdateTimer() {
  if (!settleTimerId) return;
  killTimer(settleTimerId);
  settleTimerId = 0;
}

void PreviewWidget::sendUpdateRequest() {
  savedPreviewValid = false;
  emit previewUpdateRequested();
}

void PreviewWidget::onMouseTranslationInImage(QPoint shift) {
  if (shift.isNull()) return;
  emit previewVisibleRectIsChanging();
  if (!hasNoImage()) {
    const double x = clampFraction(visibleX + shift.x() / (fullWidth * zoom), 1.0 - visibleW);
    const double y = clampFraction(visibleY + shift.y() / (fullHeight * zoom), 1.0 - visibleH);
    if (x != visibleX || y != visibleY) {
      visibleX = x;
      visibleY = y;
      rememberCenter();
    }
  }
  showingOriginal = true;
  update();
}

void PreviewWidget::zoomIn() {
  const QRect &r = imageRectangle;
  zoomIn(QPoint((r.left() + r.right()) / 2, (r.top() + r.bottom()) / 2), 1);
}

void PreviewWidget::zoomOut() {
  const QRect &r = imageRectangle;
  zoomOut(QPoint((r.left() + r.right()) / 2, (r.top() + r.bottom()) / 2), 1);
}

void PreviewWidget::zoomFullImage() {
  visibleX = visibleY = 0.0;
  visibleW = visibleH = 1.0;
  zoom = fitZoom();
  notifyZoomStep();
}

void PreviewWidget::zoomIn(QPoint p, int steps) {
  if (hasNoImage() || zoomConstraint == ZoomConstraint::Fixed || !(zoom < MaximumZoom)) return;
  const double from = zoom;
  double to = from;
  for (int i = 0; i < steps && to < MaximumZoom; ++i) to *= ZoomStep;
  if (to >= MaximumZoom) to = MaximumZoom;
  zoom = to;
  if (to == from) return;
  keepPointUnderZoom(p, visibleX, visibleY, from, to, visibleWidthAt(to), visibleHeightAt(to));
  notifyZoomStep();
}

void PreviewWidget::zoomOut(QPoint p, int steps) {
  if (zoomConstraint == ZoomConstraint::Fixed || (zoomConstraint == ZoomConstraint::NotBelowOne && zoom <= 1.0) ||
      isWholeImageVisible() || hasNoImage())
    return;
  const double from = zoom;
  double to = from;
  for (int i = 0; i < steps && to > 0.0; ++i) to *= ZoomOutStep;
  if (zoomConstraint == ZoomConstraint::NotBelowOne && to <= 1.0) to = 1.0;
  double w = visibleWidthAt(to), h = visibleHeightAt(to);
  // Everything visible: snap to the zoom at which the image just fits.
  if (w == 1.0 && h == 1.0) to = fitZoom();
  zoom = to;
  keepPointUnderZoom(p, visibleX, visibleY, from, to, w, h);
  notifyZoomStep();
}

void PreviewWidget::setZoomLevel(double value) {
  if (value == zoom || hasNoImage()) return;
  const double v = (zoomConstraint == ZoomConstraint::NotBelowOne && value <= 1.0) ? 1.0 : value;
  // Refused (a zoom that is no positive number as well): the selector
  // shows the zoom again.
  if (!(v > 0.0) || v > MaximumZoom || (isWholeImageVisible() && v < zoom)) {
    emit zoomChanged(zoom);
    return;
  }
  const QRect &r = imageRectangle;
  const QPoint c((r.left() + r.right()) / 2, (r.top() + r.bottom()) / 2);
  double to = v;
  double w = visibleWidthAt(to), h = visibleHeightAt(to);
  if (w == 1.0 && h == 1.0) to = fitZoom();
  if (to == zoom) return;
  const double from = zoom;
  zoom = to;
  keepPointUnderZoom(c, visibleX, visibleY, from, to, w, h);
  notifyZoomStep();
}

void PreviewWidget::setPreviewFactor(float factor, bool reset) {
  previewFactor = factor;
  if (hasNoImage()) {
    visibleX = visibleY = 0.0;
    visibleW = visibleH = 1.0;
    zoom = 1.0;
  } else if (factor == 1.0f || (factor == -1.0f && reset)) {
    zoom = fitZoom();
    visibleX = visibleY = 0.0;
    visibleW = visibleH = 1.0;
    if (reset) centerX = centerY = 0.5;
  } else {
    if (factor != -1.0f) zoom = factor > 1.0f ? fitZoom() * factor : 1.0;
    visibleW = visibleWidthAt(zoom);
    visibleH = visibleHeightAt(zoom);
    if (factor != -1.0f && reset) {
      visibleX = std::max(0.0, 0.5 - visibleW / 2);
      visibleY = std::max(0.0, 0.5 - visibleH / 2);
      rememberCenter();
    } else {
      recenter();
    }
  }
  emit zoomChanged(zoom);
}

void PreviewWidget::displayOriginalImage() {
  showingOriginal = true;
  update();
}

void PreviewWidget::onPreviewParametersChanged() {
  emit previewVisibleRectIsChanging();
  restartSettleTimer();
  showingOriginal = true;
  update();
  savedPreviewValid = false;
}

void PreviewWidget::invalidateSavedPreview() { savedPreviewValid = false; }

void PreviewWidget::restorePreview() { previewImage = savedPreview; }

void PreviewWidget::enableRightClick() { rightClickEnabled = true; }

void PreviewWidget::disableRightClick() { rightClickEnabled = false; }

void PreviewWidget::onPreviewToggled(bool on) {
  previewEnabled = on;
  if (on) {
    if (savedPreviewValid) {
      previewImage = savedPreview;
      showingOriginal = false;
      update();
    } else {
      emit previewUpdateRequested();
    }
  } else {
    showingOriginal = true;
    update();
  }
}

// ---------------------------------------------------------------------------
// Events

void PreviewWidget::settleResize() {
  if (!resizePending) return;
  resizePending = false;
  if (!width() || !height()) return;
  refit();
  savedPreviewValid = false;
  requestPreviewForNewSize();
}

void PreviewWidget::requestPreviewForNewSize() {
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
  return QWidget::eventFilter(watched, event);
}

void PreviewWidget::timerEvent(QTimerEvent *event) {
  if (!settleTimerId || event->timerId() != settleTimerId) {
    QWidget::timerEvent(event);
    return;
  }
  killTimer(settleTimerId);
  settleTimerId = 0;
  savedPreviewValid = false;
  emit previewUpdateRequested();
}

void PreviewWidget::mousePressEvent(QMouseEvent *event) {
  const QPoint pointer = pointerOf(event);
  const Qt::MouseButton button = event->button();
  if (button == Qt::LeftButton || button == Qt::MiddleButton) {
    const int k = keypointAt(pointer);
    if (k != -1) {
      draggedKeypoint = k;
      lastKeypointMoveTime = event->timestamp();
      abortUpdateTimer();
      zizAnchor = QPoint(-1, -1);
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
        zizAnchor = pointer;
      }
    }
    if (draggedKeypoint != -1) {
      Keypoint &k = keypointList[static_cast<std::size_t>(draggedKeypoint)];
      placeKeypoint(k, pointer);
      repaint();
      const std::uint64_t time = event->timestamp();
      if (k.burst) {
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
      onMouseTranslationInImage(zizAnchor - pointer);
      savedPreviewValid = false;
      emit previewUpdateRequested();
    }
    // The drag ends with the button, whether or not it panned.
    zizAnchor = QPoint(-1, -1);
    if (draggedKeypoint != -1) {
      Keypoint &k = keypointList[static_cast<std::size_t>(draggedKeypoint)];
      placeKeypoint(k, pointer);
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
  if (isVisible()) resizePending = true;
  event->accept();
  const int w = event->size().width(), h = event->size().height();
  if (!w || !h) return;
  if (isWholeImageVisible()) {
    zoom = fitZoom();
    emit zoomChanged(zoom);
  } else {
    refit();
  }
  const QWidgetList topLevels = QApplication::topLevelWidgets();
  if (!topLevels.isEmpty() && topLevels.first()->isMaximized()) {
    savedPreviewValid = false;
    requestPreviewForNewSize();
  } else {
    showingOriginal = true;
    update();
  }
}

// ---------------------------------------------------------------------------
// Keypoints

QPoint PreviewWidget::keypointWidgetPosition(const Keypoint &k) const {
  const QRect &r = imageRectangle;
  const float px = static_cast<float>(r.left()) + static_cast<float>(r.right() - r.left()) * k.x / 100.0f;
  const float py = static_cast<float>(r.top()) + static_cast<float>(r.bottom() - r.top()) * k.y / 100.0f;
  return QPoint(roundedPixel(px), roundedPixel(py));
}

QPoint PreviewWidget::shownPosition(const Keypoint &k) const {
  const QRect &r = imageRectangle;
  const QPoint p = keypointWidgetPosition(k);
  const int x = std::max(std::max(r.left(), 0), std::min(p.x(), std::min(width(), r.right() + 1)));
  const int y = std::max(std::max(r.top(), 0), std::min(p.y(), std::min(height(), r.bottom() + 1)));
  return QPoint(x, y);
}

int PreviewWidget::pixelRadius(const Keypoint &k) const {
  constexpr float Largest = 1 << 20; // far beyond any widget
  if (k.radius >= 0.0f) return static_cast<int>(std::min(k.radius, Largest));
  const double wi = imageRectangle.width(), hi = imageRectangle.height();
  const int r = roundedPixel(std::min(-k.radius / 100.0 * std::sqrt(wi * wi + hi * hi), double(Largest)));
  return std::max(2, r);
}

void PreviewWidget::placeKeypoint(Keypoint &k, const QPoint &pointer) const {
  const QRect &r = imageRectangle;
  k.x = percentOf(pointer.x(), r.left(), r.right());
  k.y = percentOf(pointer.y(), r.top(), r.bottom());
}

int PreviewWidget::keypointAt(const QPoint &p) const {
  for (std::size_t i = 0; i < keypointList.size(); ++i) {
    const Keypoint &k = keypointList[i];
    if (k.isRemoved()) continue;
    const QPoint shown = shownPosition(k);
    const double dx = shown.x() - p.x(), dy = shown.y() - p.y();
    if (std::lround(std::sqrt(dx * dx + dy * dy)) <= pixelRadius(k) + 2) return static_cast<int>(i);
  }
  return -1;
}

void PreviewWidget::assignKeypoints(const KeypointList &list) {
  if (&list != &keypointList) keypointList = list;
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
    painter.drawEllipse(QRect(QPoint(shown.x() - r, shown.y() - r), QPoint(shown.x() + r - 1, shown.y() + r - 1)));
  }
}

// ---------------------------------------------------------------------------
// Painting

const Kovo<float> &PreviewWidget::cachedOriginal() const {
  return ActiveLayerCache::image(visibleX, visibleY, visibleW, visibleH);
}

void PreviewWidget::centerImageRect(int displayWidth, int displayHeight) {
  const int left = std::max(0, (width() - displayWidth) / 2);
  const int top = std::max(0, (height() - displayHeight) / 2);
  imageRectangle = QRect(QPoint(left, top), QPoint(left + displayWidth - 1, top + displayHeight - 1));
}

FetchedSize PreviewWidget::cachedOriginalSize() const {
  return ActiveLayerCache::size(visibleX, visibleY, visibleW, visibleH);
}

void PreviewWidget::refreshOriginalImage() {
  const int W = width(), H = height();
  const FetchedSize original = hasNoImage() ? FetchedSize() : cachedOriginalSize();
  if (!original.width || !original.height) {
    // No image, or no pixels to show (no active layer): the whole widget,
    // the zoom unchanged.
    originalSize = originalDisplaySize = QSize(0, 0);
    imageRectangle = QRect(0, 0, W, H);
    return;
  }
  const int ow = original.width, oh = original.height;
  originalSize = QSize(ow, oh);
  if (isWholeImageVisible()) {
    const double f = std::min(static_cast<double>(W) / ow, static_cast<double>(H) / oh);
    if (f != zoom) {
      zoom = f;
      emit zoomChanged(f);
    }
  }
  const int dw = static_cast<int>(std::lround(ow * zoom)), dh = static_cast<int>(std::lround(oh * zoom));
  int left, top;
  if (zoom <= 1.0) {
    originalDisplaySize = QSize(dw, dh);
    left = std::max(0, (W - dw) / 2);
    top = std::max(0, (H - dh) / 2);
  } else {
    // Zoomed in: the visible rectangle's first column and row start inside
    // an image pixel; the part of it before the start lies left of or
    // above the widget.
    originalDisplaySize = QSize(ow, oh);
    const double fx = fullWidth * visibleX, fy = fullHeight * visibleY;
    left = dw <= W ? (W - dw) / 2 : -static_cast<int>((fx - std::floor(fx)) * zoom);
    top = dh <= H ? (H - dh) / 2 : -static_cast<int>((fy - std::floor(fy)) * zoom);
  }
  imageRectangle = QRect(QPoint(left, top), QPoint(left + dw - 1, top + dh - 1));
}

QImage PreviewWidget::scaledToImageRect(const QImage &picture) const {
  const int width = imageRectangle.width(), height = imageRectangle.height();
  QImage scaled(width, height, picture.format());
  if (scaled.isNull() || picture.isNull()) return QImage();
  const std::uint64_t sourceWidth = static_cast<std::uint64_t>(picture.width());
  const std::uint64_t sourceHeight = static_cast<std::uint64_t>(picture.height());
  const int bytes = picture.depth() / 8;
  std::vector<int> columns(static_cast<std::size_t>(width));
  for (int x = 0; x < width; ++x)
    columns[static_cast<std::size_t>(x)] = static_cast<int>(static_cast<std::uint64_t>(x) * sourceWidth / width);
  for (int y = 0; y < height; ++y) {
    const uchar *from =
        picture.constScanLine(static_cast<int>(static_cast<std::uint64_t>(y) * sourceHeight / height));
    uchar *to = scaled.scanLine(y);
    for (int x = 0; x < width; ++x, to += bytes)
      std::memcpy(to, from + static_cast<std::ptrdiff_t>(columns[static_cast<std::size_t>(x)]) * bytes, bytes);
  }
  return scaled;
}

QImage PreviewWidget::scaledToImageRect(const Kovo<float> &image) const {
  QImage picture;
  ImageBridge::toQImage(image.get_resize(imageRectangle.width(), imageRectangle.height(), 1,
                                         static_cast<int>(image.spectrum), 1, kovo_library::kovo::boundary::dirichlet,
                                         0.0f, 0.0f, 0.0f, 0.0f),
                        picture);
  return picture;
}

void PreviewWidget::drawInImageRect(QPainter &painter, const QImage &picture, unsigned int channels) {
  if (channels == 2 || channels == 4) painter.fillRect(imageRectangle, QBrush(transparencyPattern));
  painter.drawImage(imageRectangle, picture);
}

void PreviewWidget::paintOriginalImage(QPainter &painter) {
  refreshOriginalImage();
  const FetchedSize original = hasNoImage() ? FetchedSize() : cachedOriginalSize();
  if (!original.width || !original.height) {
    painter.fillRect(rect(), QBrush(transparencyPattern));
    return;
  }
  if (!imageRectangle.isEmpty()) {
    // Only the pixels shown are read from the host.
    const Kovo<float> &shown = ActiveLayerCache::displayed(visibleX, visibleY, visibleW, visibleH,
                                                           imageRectangle.width(), imageRectangle.height());
    const unsigned long long generation = ActiveLayerCache::generation();
    if (scaledOriginal.isNull() || scaledOriginal.size() != imageRectangle.size() ||
        scaledOriginalGeneration != generation) {
      ImageBridge::toQImage(shown, scaledOriginal);
      scaledOriginalGeneration = generation;
    }
    drawInImageRect(painter, scaledOriginal, static_cast<unsigned int>(original.channels));
  }
  drawKeypoints(painter);
}

void PreviewWidget::paintPreview(QPainter &painter) {
  const PreviewPicture &preview = *previewImage;
  const QSize previewSize = preview.size;
  const bool zoomedWhole = isWholeImageVisible() && zoom > 1.0;
  if (previewSize == originalDisplaySize && zoomedWhole) {
    centerImageRect(static_cast<int>(std::lround(originalSize.width() * zoom)),
                    static_cast<int>(std::lround(originalSize.height() * zoom)));
    originalDisplaySize = QSize(-1, -1);
  } else if (previewSize != originalDisplaySize) {
    const QSize fitted = previewSize.scaled(size(), Qt::KeepAspectRatio);
    centerImageRect(fitted.width(), fitted.height());
    originalDisplaySize = QSize(-1, -1);
  }
  if (!imageRectangle.isEmpty()) {
    if (imageRectangle.size() == previewSize) {
      drawInImageRect(painter, preview.picture, preview.channels);
    } else {
      if (scaledPreview.size() != imageRectangle.size() || scaledPreviewSource != &preview ||
          scaledPreviewGeneration != previewGeneration) {
        scaledPreview = preview.picture.isNull() && !preview.tooLarge.is_empty() ? scaledToImageRect(preview.tooLarge)
                                                                                 : scaledToImageRect(preview.picture);
        scaledPreviewSource = &preview;
        scaledPreviewGeneration = previewGeneration;
      }
      drawInImageRect(painter, scaledPreview, preview.channels);
    }
  }
  drawKeypoints(painter);
}

void PreviewWidget::paintEvent(QPaintEvent *event) {
  QPainter painter(this);
  if (showingOriginal) {
    paintOriginalImage(painter);
  } else if (!overlayMessage.isEmpty()) {
    paintOriginalImage(painter);
    painter.fillRect(imageRectangle, QColor(40, 40, 40, 150));
    painter.setPen(Qt::green);
    painter.drawText(imageRectangle, Qt::AlignCenter | Qt::TextWordWrap, overlayMessage);
  } else if (!errorMessage.isEmpty()) {
    if (errorImage.isNull() || errorImage.size() != size()) renderErrorImage();
    painter.drawImage(0, 0, errorImage);
    drawKeypoints(painter);
  } else if (previewImage->empty) {
    painter.fillRect(rect(), QBrush(transparencyPattern));
    drawKeypoints(painter);
  } else {
    paintPreview(painter);
  }
  event->accept();
}

void PreviewWidget::setPreviewImage(const Kovo<float> &image) {
  errorMessage.clear();
  errorImage = QImage();
  overlayMessage.clear();
  if (previewImage != savedPreview || previewImage.use_count() != 2) previewImage = std::make_shared<PreviewPicture>();
  PreviewPicture &preview = *previewImage;
  ImageBridge::toQImage(image, preview.picture);
  preview.size = QSize(static_cast<int>(image.width), static_cast<int>(image.height));
  preview.channels = image.spectrum;
  preview.empty = image.is_empty();
  if (preview.picture.isNull() && !preview.empty)
    preview.tooLarge.assign(image);
  else
    preview.tooLarge.assign();
  savedPreview = previewImage;
  ++previewGeneration;
  savedPreviewValid = true;
  refreshOriginalImage();
  showingOriginal = false;
  if (isWholeImageVisible()) {
    zoom = fitZoom();
    emit zoomChanged(zoom);
  }
  update();
}

void PreviewWidget::setErrorMessage(const QString &text) {
  errorMessage = text;
  errorImage = QImage();
  renderErrorImage();
  showingOriginal = false;
  update();
}

void PreviewWidget::displayMessage(const QString &text) {
  overlayMessage = text;
  showingOriginal = false;
  update();
}

void PreviewWidget::renderErrorImage() {
  // The original image of the view, under one empty name.
  KovoList<float> images(1);
  KovoList<char> names(1);
  if (!hasNoImage()) images[0] = cachedOriginal();
  names[0] = textImage(std::string());

  QString line = buildFilterCommandLine(DialogSettings::outputMessageMode(), QString(), QString());
  line += QStringLiteral(" _host=gimp _tk=qt");
  line += QStringLiteral(" _preview_width=%1").arg(width());
  line += QStringLiteral(" _preview_height=%1").arg(height());
  line += QStringLiteral(" gui_error_preview ") + quotedMessage(errorMessage);

  EngineBridge::RunRequest request;
  request.customCommands = CommandLibrary::text().toStdString();
  request.commandLine = line.toUtf8().toStdString();
  if (EngineBridge::runInterpreter(request, images, names).failed) images.assign(0);

  if (images.size && !images[0].is_empty()) {
    QImage picture;
    ImageBridge::toQImage(images[0], picture);
    errorImage = picture.size() == size() ? picture
                                          : picture.scaled(size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (!errorImage.isNull()) return;
  }
  errorImage = QImage(size(), QImage::Format_ARGB32);
  if (errorImage.isNull()) return; // no size yet
  errorImage.fill(QColor(40, 40, 40, 255));
  QPainter painter(&errorImage);
  painter.setPen(Qt::green);
  painter.drawText(errorImage.rect(), Qt::AlignCenter | Qt::TextWordWrap, errorMessage);
}
