// The preview area: construction, the view model (visible rectangle and
// zoom) and the slots that change it. Mouse, wheel and keypoints are in
// PreviewInput.cpp, painting in PreviewPainting.cpp.
#include "plugin/preview/PreviewWidget.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QMouseEvent>

#include "plugin/host/ActiveLayerCache.h"

using kovo_library::Kovo;

namespace {

// zoomIn stops at this value, while setZoomLevel refuses anything above it.
constexpr double MaximumZoom = 40.0;
constexpr double ZoomStep = 1.2;
// 1 / 1.2, so that one step out undoes one step in, apart from rounding.
constexpr double ZoomOutStep = 0.8333333333333334;
constexpr int SettleDelayMs = 400;

// A visible fraction; one that rounding alone keeps below 1 (at the fit
// zoom) is 1.
double visibleFraction(double fraction) { return fraction >= 1.0 - 1e-12 ? 1.0 : fraction; }

// Upper bound first, then the lower one.
double clampFraction(double v, double high) { return std::max(0.0, std::min(v, high)); }

} // namespace

PreviewWidget::PreviewWidget(QWidget *parent) : QWidget(parent) {
  setAutoFillBackground(false);
  transparencyPattern = QPixmap(QStringLiteral(":resources/transparency.png"));
  // Filtering on the application object lets eventFilter see events meant for other widgets as
  // well.
  if (qApp) qApp->installEventFilter(this);
  setMouseTracking(false);
}

PreviewWidget::~PreviewWidget() = default;

// ---------------------------------------------------------------------------
// View model

bool PreviewWidget::hasNoImage() const { return fullWidth <= 0 || fullHeight <= 0; }

// Exact comparison works because visibleFraction turns near-1 fractions into 1.0, and a visible
// size of 1 clamps the origin to exactly 0.
bool PreviewWidget::isWholeImageVisible() const {
  return visibleX == 0.0 && visibleY == 0.0 && visibleW == 1.0 && visibleH == 1.0;
}

// The smaller ratio, so that both sides fit: a 1000 x 500 image in a 400 x 300 widget gives
// min(0.4, 0.6) = 0.4.
double PreviewWidget::fitZoom() const {
  if (hasNoImage()) return 1.0;
  return std::min(static_cast<double>(width()) / fullWidth, static_cast<double>(height()) / fullHeight);
}

// Needs an image and a zoom above 0, since it divides by both. A widget 400 wide shows 400 / (1000
// * 0.8) = 0.5 of a 1000-pixel image at zoom 0.8.
double PreviewWidget::visibleWidthAt(double z) const { return visibleFraction(width() / (fullWidth * z)); }

double PreviewWidget::visibleHeightAt(double z) const { return visibleFraction(height() / (fullHeight * z)); }

void PreviewWidget::rememberCenter() {
  centerX = visibleX + visibleW / 2;
  centerY = visibleY + visibleH / 2;
}

// Keeps the zoom, and the top left corner too unless the rectangle would pass the image's edge.
// With x at 0.7 and a visible width that has grown to 0.5, x moves back to 0.5.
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

// Expects visibleW and visibleH to be set already. The remembered centre is not changed by the
// clamping: centre 0.1 with width 0.4 gives x = 0, and a later width of 0.1 gives x = 0.05,
// centred on 0.1 again.
void PreviewWidget::recenter() {
  visibleX = std::min(std::max(centerX - visibleW / 2, 0.0), 1.0 - visibleW);
  visibleY = std::min(std::max(centerY - visibleH / 2, 0.0), 1.0 - visibleH);
}

void PreviewWidget::keepPointUnderZoom(QPoint p, double x0, double y0, double from, double to, double w,
                                       double h) {
  visibleW = w;
  visibleH = h;
  // The old offset of p in image fractions is added and the new one taken away. With fullWidth
  // 1000, x0 0.2 and p.x 100, going from zoom 1 to 2 gives 0.2 + 0.1 - 0.05 = 0.25, and p still
  // shows 0.3.
  visibleX = clampFraction(x0 + p.x() / (fullWidth * from) - p.x() / (fullWidth * to), 1.0 - w);
  visibleY = clampFraction(y0 + p.y() / (fullHeight * from) - p.y() / (fullHeight * to), 1.0 - h);
  rememberCenter();
}

// Stopping the running timer first makes the delay count from the latest change and leaves one
// timer at most.
void PreviewWidget::restartSettleTimer() {
  if (settleTimerId) killTimer(settleTimerId);
  settleTimerId = startTimer(SettleDelayMs, Qt::CoarseTimer);
}

// Called once the zoom and the visible rectangle are in place, because receivers of the signals
// can read both.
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
  // Cleared before the signal: a receiver that delivers the result at once through setPreviewImage
  // makes it valid again, and that must last.
  savedPreviewValid = false;
  emit previewUpdateRequested();
}

void PreviewWidget::onMouseTranslationInImage(QPoint shift) {
  if (shift.isNull()) return;
  emit previewVisibleRectIsChanging();
  if (!hasNoImage()) {
    // Pixels become a fraction of the full image: 50 pixels at zoom 2 on a 1000-pixel width are
    // 0.025. The clamp stops the view at the image's edge.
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

// The remembered centre is left alone, so a later recenter() can go back to it.
void PreviewWidget::zoomFullImage() {
  visibleX = visibleY = 0.0;
  visibleW = visibleH = 1.0;
  zoom = fitZoom();
  notifyZoomStep();
}

void PreviewWidget::zoomIn(QPoint p, int steps) {
  // The negated comparison also refuses a zoom that is not a number.
  if (hasNoImage() || zoomConstraint == ZoomConstraint::Fixed || !(zoom < MaximumZoom)) return;
  const double from = zoom;
  double to = from;
  for (int i = 0; i < steps && to < MaximumZoom; ++i) to *= ZoomStep;
  // The last step may overshoot: 38 * 1.2 is 45.6, which becomes 40.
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
  // A step that would pass 1 ends there: 1.1 becomes about 0.92 and then 1.
  if (zoomConstraint == ZoomConstraint::NotBelowOne && to <= 1.0) to = 1.0;
  double w = visibleWidthAt(to), h = visibleHeightAt(to);
  // Everything visible: snap to the zoom at which the image just fits.
  if (w == 1.0 && h == 1.0) to = fitZoom();
  zoom = to;
  // After a snap w and h are 1, so the clamp inside puts the origin at 0 and isWholeImageVisible()
  // holds.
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

// Sets the zoom for a filter's factor and then the visible rectangle. With reset the view starts
// at the image's middle, otherwise it keeps to the remembered centre. It starts no timer and
// requests no preview; only zoomChanged goes out.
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
    // Without reset the old centre survives the whole-image view, and a later call with another
    // factor can return to it.
    if (reset) centerX = centerY = 0.5;
  } else {
    // Factor 2 at a fit zoom of 0.4 gives 0.8. Factor -1 keeps the current zoom, and only the
    // visible size is worked out again for it.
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

// The original stands in while changes keep coming, since each call restarts the settle timer, and
// the saved preview no longer counts as current.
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
    // A preview that is still valid is shown again without running the filter. Otherwise the
    // original stays until a result arrives.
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
