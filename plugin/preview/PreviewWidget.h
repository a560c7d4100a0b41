// The preview area of the filter window: the part of the input image that
// the user looks at, shown as the filter's last preview, as the host's
// unfiltered pixels or as an error picture; zooming, panning by dragging,
// the original image under the right button, and keypoints that the user
// drags. It decides when a new preview is needed and says so with
// previewUpdateRequested; the window runs the filter. GUI thread only.
//
// Geometry: the visible part of the image is a rectangle in fractions of
// the full image (x, y, w, h); the zoom is screen pixels per image pixel;
// imageRect is where the displayed image lies in the widget (inclusive
// corners, it may reach beyond the widget when zoomed in).
#ifndef VAMO_PLUGIN_PREVIEWWIDGET_H
#define VAMO_PLUGIN_PREVIEWWIDGET_H

#include <cstdint>
#include <memory>

#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QWidget>

#include "library/kovo.h"
#include "plugin/host/LayerInput.h"
#include "plugin/parameters/Keypoint.h"
#include "plugin/preview/ZoomConstraint.h"

class PreviewWidget : public QWidget {
  Q_OBJECT

public:
  // Bits of the flags of keypointPositionsChanged.
  enum KeypointMotionFlag : unsigned int {
    // A burst keypoint moved more than 15 ms after its previous move (or
    // the press), or a burst keypoint was released.
    KeypointDragBurst = 1,
    // The drag ended: the mouse button was released.
    KeypointDragEnded = 2
  };

  explicit PreviewWidget(QWidget *parent = nullptr);
  ~PreviewWidget() override;

  // The full-image size (the host layers' extent): empties the active
  // layer's cache and refits the visible rectangle to the current zoom.
  void setImageSize(const QSize &size);
  // Whether the zoom is the one that the filter's preview factor expects.
  bool isAtFilterZoom() const;

  // Replaces the keypoints (mouse tracking follows whether there are any).
  void assignKeypoints(const KeypointList &list);
  const KeypointList &keypoints() const { return keypointList; }
  // The first keypoint, in list order, that is not removed and whose shown
  // position lies within its pixel radius + 2 of p; -1 when none.
  int keypointAt(const QPoint &p) const;

  // A preview result: shown in place of the original image and saved for
  // the right button.
  void setPreviewImage(const kovo_library::Kovo<float> &image);
  // A preview failure: shows the error picture until the next result.
  void setErrorMessage(const QString &text);
  // A message over the dimmed original image until the next result.
  void displayMessage(const QString &text);

  // (x, y, w, h) in fractions of the full image.
  QRectF visibleRect() const { return QRectF(visibleX, visibleY, visibleW, visibleH); }
  double currentZoom() const { return zoom; }
  QSize fullImageSize() const { return QSize(fullWidth, fullHeight); }
  void setZoomConstraint(ZoomConstraint constraint) { zoomConstraint = constraint; }
  void setPreviewEnabled(bool on) { previewEnabled = on; }
  bool isWholeImageVisible() const;

  // State read by the window and by tests.
  QRect imageRect() const { return imageRectangle; }
  bool isShowingOriginal() const { return showingOriginal; }
  bool isSavedPreviewValid() const { return savedPreviewValid; }
  bool isResizePending() const { return resizePending; }
  // True while previewUpdateRequested is emitted only because the widget
  // got a new size: the view is the same, seen at another size.
  bool isSettlingResize() const { return settlingResize; }

signals:
  // A ziz or zoom step is about to change the view.
  void previewVisibleRectIsChanging();
  // A new preview is needed.
  void previewUpdateRequested();
  // A keypoint was moved or released; `time` is the mouse event's time
  // stamp in milliseconds.
  void keypointPositionsChanged(unsigned int flags, unsigned long time);
  // The zoom was (re)computed.
  void zoomChanged(double zoom);

public slots:
  void abortUpdateTimer();
  void sendUpdateRequest();
  // Pans by a shift in widget pixels (positive: towards larger image
  // coordinates).
  void onMouseTranslationInImage(QPoint shift);
  void zoomIn();
  void zoomOut();
  void zoomFullImage();
  // Zoom steps of 1.2 around p, an offset in widget pixels from the
  // visible part's origin on screen: the image point under p stays there.
  void zoomIn(QPoint p, int steps);
  void zoomOut(QPoint p, int steps);
  void setZoomLevel(double value);
  // The filter's preview factor: -1 any zoom, 1 whole image, above 1 that
  // many times the fit zoom, other values zoom 1.
  void setPreviewFactor(float factor, bool reset);
  void displayOriginalImage();
  void onPreviewParametersChanged();
  void invalidateSavedPreview();
  void restorePreview();
  void enableRightClick();
  void disableRightClick();
  void onPreviewToggled(bool on);

protected:
  bool event(QEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void timerEvent(QTimerEvent *event) override;
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void wheelEvent(QWheelEvent *event) override;
  void leaveEvent(QEvent *event) override;
  void paintEvent(QPaintEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  // ---- View model ----
  bool hasNoImage() const;
  double fitZoom() const;
  // Visible width and height fractions at zoom z.
  double visibleWidthAt(double z) const;
  double visibleHeightAt(double z) const;
  void refit();
  void restartSettleTimer();
  // x, y after a zoom from `from` to `to` that keeps the image point under
  // p in place, clamped for the visible size (w, h).
  void keepPointUnderZoom(QPoint p, double x0, double y0, double from, double to, double w, double h);
  void rememberCenter();
  // Re-centres on visibleCenter for the current w and h.
  void recenter();
  // The notifications of every zoom change.
  void notifyZoomStep();
  void settleResize();
  // (Re)starts the timer after which a resize counts as settled.
  void restartResizeTimer();
  // Emits previewUpdateRequested with settlingResize set.
  void requestPreviewForNewSize();

  // ---- Keypoints ----
  QPoint keypointWidgetPosition(const Keypoint &k) const;
  QPoint shownPosition(const Keypoint &k) const;
  int pixelRadius(const Keypoint &k) const;
  // The keypoint position (percent) of a pointer position.
  void placeKeypoint(Keypoint &k, const QPoint &pointer) const;
  void drawKeypoints(QPainter &painter);
  void updatePointerFeedback(const QPoint &pointer);

  // ---- Painting ----
  const kovo_library::Kovo<float> &cachedOriginal() const;
  FetchedSize cachedOriginalSize() const;
  void refreshOriginalImage();
  void paintOriginalImage(QPainter &painter);
  void paintPreview(QPainter &painter);
  // The picture resized (nearest neighbour: result k of an axis of n
  // values reads value k * n / m, as the image library resizes) to the
  // size of imageRect.
  QImage scaledToImageRect(const QImage &picture) const;
  QImage scaledToImageRect(const kovo_library::Kovo<float> &image) const;
  // Draws a picture into imageRect, over the checkerboard when its image
  // had an alpha channel.
  void drawInImageRect(QPainter &painter, const QImage &picture, unsigned int channels);
  void renderErrorImage();
  void centerImageRect(int width, int height);

  // A preview as the widget keeps it: the picture of the result's first
  // depth slice (what every paint draws, converted once when the result
  // comes) and the result's size and channel count.
  struct PreviewPicture {
    QImage picture;
    QSize size{0, 0};
    unsigned int channels = 0;
    bool empty = true;
    // A result too large for a picture of its full size is kept as it is
    // and reduced to the shown size when painted.
    kovo_library::Kovo<float> tooLarge;
  };
  // The shown preview and the saved one: a result is held once and shared
  // by both. A new result is converted into that picture's buffer when
  // nothing else holds it, else it replaces it; previewGeneration counts
  // the results set.
  std::shared_ptr<PreviewPicture> previewImage = std::make_shared<PreviewPicture>();
  std::shared_ptr<PreviewPicture> savedPreview = previewImage;
  unsigned long long previewGeneration = 0;
  // The picture resized to imageRect, kept while the preview, its
  // generation and the size of imageRect stay the same.
  QImage scaledPreview;
  const PreviewPicture *scaledPreviewSource = nullptr;
  unsigned long long scaledPreviewGeneration = 0;
  int fullWidth = -1;
  int fullHeight = -1;
  double zoom = 1.0;
  ZoomConstraint zoomConstraint = ZoomConstraint::Free;
  float previewFactor = -1.0f;
  int settleTimerId = 0;
  // Runs while a resize waits to settle: the size stopped changing when it
  // fires, whatever made the change (the user's drag, the window's own
  // buttons, the window manager, a program).
  int resizeTimerId = 0;
  bool previewEnabled = true;
  double visibleX = 0.0, visibleY = 0.0, visibleW = 1.0, visibleH = 1.0;
  double centerX = 0.5, centerY = 0.5;
  bool resizePending = false;
  bool settlingResize = false;
  QPixmap transparencyPattern;
  bool savedPreviewValid = false;
  QRect imageRectangle;
  QPoint zizAnchor{-1, -1};
  bool showingOriginal = true;
  QSize originalSize{-1, -1};
  QSize originalDisplaySize{-1, -1};
  bool rightClickEnabled = false;
  QString errorMessage;
  QString overlayMessage;
  QImage errorImage;
  // The original image as last drawn, kept while the cached pixels and the
  // size of imageRect stay the same.
  QImage scaledOriginal;
  unsigned long long scaledOriginalGeneration = 0;
  KeypointList keypointList;
  int draggedKeypoint = -1;
  QPoint rightPressPosition{-1, -1};
  std::uint64_t lastKeypointMoveTime = 0;
};

#endif
