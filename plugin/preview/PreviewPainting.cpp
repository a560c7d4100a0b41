// The preview area's painting: the layout of the displayed image, the
// original image, the preview result, the overlay message and the error
// picture.
#include "plugin/preview/PreviewWidget.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include <QPainter>

#include "plugin/host/ActiveLayerCache.h"
#include "plugin/preview/ImageBridge.h"
#include "plugin/runs/ErrorPictureRun.h"
#include "plugin/settings/DialogSettings.h"

using kovo_library::Kovo;

// ---------------------------------------------------------------------------
// Painting

const Kovo<float> &PreviewWidget::cachedOriginal() const {
  return ActiveLayerCache::image(visibleX, visibleY, visibleW, visibleH);
}

// Centres a picture of the given size. A side larger than the widget starts at 0 and runs past the
// right or bottom edge. The corners are inclusive, hence the - 1: 200 columns in a widget 300 wide
// give left 50 and right 249.
void PreviewWidget::centerImageRect(int displayWidth, int displayHeight) {
  const int left = std::max(0, (width() - displayWidth) / 2);
  const int top = std::max(0, (height() - displayHeight) / 2);
  imageRectangle = QRect(QPoint(left, top), QPoint(left + displayWidth - 1, top + displayHeight - 1));
}

FetchedSize PreviewWidget::cachedOriginalSize() const {
  return ActiveLayerCache::size(visibleX, visibleY, visibleW, visibleH);
}

// Works out the zoom, originalDisplaySize and imageRectangle from the size of the cached original.
// paintPreview later compares the preview's size with originalDisplaySize. This runs inside paint
// events too, so zoomChanged can be emitted while painting.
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
    // With the whole image in view the zoom follows the widget's size. An 800 x 400 original in a
    // 400 x 300 widget gives min(0.5, 0.75) = 0.5, so the rectangle is 400 x 200 with its top at
    // 50.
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
    // The visible origin in image pixels. With fullWidth 100, visibleX 0.125 and zoom 4, fx is
    // 12.5: half of column 12, which is 2 screen pixels, is hidden and left becomes -2. An axis on
    // which the enlarged image still fits is centred instead.
    const double fx = fullWidth * visibleX, fy = fullHeight * visibleY;
    left = dw <= W ? (W - dw) / 2 : -static_cast<int>((fx - std::floor(fx)) * zoom);
    top = dh <= H ? (H - dh) / 2 : -static_cast<int>((fy - std::floor(fy)) * zoom);
  }
  imageRectangle = QRect(QPoint(left, top), QPoint(left + dw - 1, top + dh - 1));
}

QImage PreviewWidget::scaledToImageRect(const QImage &picture) const {
  const int width = imageRectangle.width(), height = imageRectangle.height();
  QImage scaled(width, height, picture.format());
  // A width or height of 0 makes scaled null, so this return also keeps the divisions below from
  // dividing by zero.
  if (scaled.isNull() || picture.isNull()) return QImage();
  // 64 bits, because a position times a source size can pass the range of int: 50000 * 50000 is
  // 2.5 billion.
  const std::uint64_t sourceWidth = static_cast<std::uint64_t>(picture.width());
  const std::uint64_t sourceHeight = static_cast<std::uint64_t>(picture.height());
  const int bytes = picture.depth() / 8;
  // The source column of each target column, worked out once and used for every row. Four source
  // columns drawn six wide are read as 0, 0, 1, 2, 2, 3.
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
  // The float image is resized first and converted afterwards, so the picture needs only the shown
  // size. This is how a result kept in tooLarge can be painted.
  ImageBridge::toQImage(image.get_resize(imageRectangle.width(), imageRectangle.height(), 1,
                                         static_cast<int>(image.spectrum), 1, kovo_library::kovo::boundary::dirichlet,
                                         0.0f, 0.0f, 0.0f, 0.0f),
                        picture);
  return picture;
}

void PreviewWidget::drawInImageRect(QPainter &painter, const QImage &picture, unsigned int channels) {
  // The pattern must go down before the picture to show through its transparent pixels.
  if (channels == 2 || channels == 4) painter.fillRect(imageRectangle, QBrush(transparencyPattern));
  painter.drawImage(imageRectangle, picture);
}

void PreviewWidget::paintOriginalImage(QPainter &painter) {
  // paintPreview may have moved imageRectangle to suit a preview, so the layout is computed again
  // before the original is drawn.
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
    // Read after displayed(), so that if that call changes the number, the new one is compared and
    // stored.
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
  // The size is the expected one, but the whole image is shown enlarged: the rectangle becomes the
  // original's size times the zoom, centred.
  if (previewSize == originalDisplaySize && zoomedWhole) {
    centerImageRect(static_cast<int>(std::lround(originalSize.width() * zoom)),
                    static_cast<int>(std::lround(originalSize.height() * zoom)));
    // No result has this size, so later paints take the branch below until refreshOriginalImage()
    // sets the size again.
    originalDisplaySize = QSize(-1, -1);
  } else if (previewSize != originalDisplaySize) {
    // A preview of another size than the layout expects is fitted into the widget with its
    // proportions kept: 200 x 100 in a 400 x 300 widget is drawn 400 x 200.
    const QSize fitted = previewSize.scaled(size(), Qt::KeepAspectRatio);
    centerImageRect(fitted.width(), fitted.height());
    originalDisplaySize = QSize(-1, -1);
  }
  if (!imageRectangle.isEmpty()) {
    if (imageRectangle.size() == previewSize) {
      drawInImageRect(painter, preview.picture, preview.channels);
    } else {
      // The address alone can't tell two results apart, because setPreviewImage may convert a new
      // one into the same PreviewPicture. The generation differs for each result.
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

// The order of the tests is the order of precedence: the original image, then the overlay message,
// the error picture, an empty result and last the preview.
void PreviewWidget::paintEvent(QPaintEvent *event) {
  QPainter painter(this);
  if (showingOriginal) {
    paintOriginalImage(painter);
  } else if (!overlayMessage.isEmpty()) {
    paintOriginalImage(painter);
    // paintOriginalImage has just set imageRectangle. Without an image it is the whole widget, so
    // the message still has room.
    painter.fillRect(imageRectangle, QColor(40, 40, 40, 150));
    painter.setPen(Qt::green);
    painter.drawText(imageRectangle, Qt::AlignCenter | Qt::TextWordWrap, overlayMessage);
  } else if (!errorMessage.isEmpty()) {
    // setErrorMessage rendered the picture for the size the widget had then; after a resize it has
    // to be made again.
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
  // paintEvent prefers both messages to a preview, so they must go for the result to appear.
  errorMessage.clear();
  errorImage = QImage();
  overlayMessage.clear();
  // A count of 2 means that only the two members hold the picture, so its buffer can be reused.
  // With another holder a fresh picture is made, so that the one held elsewhere does not change.
  if (previewImage != savedPreview || previewImage.use_count() != 2) previewImage = std::make_shared<PreviewPicture>();
  PreviewPicture &preview = *previewImage;
  ImageBridge::toQImage(image, preview.picture);
  preview.size = QSize(static_cast<int>(image.width), static_cast<int>(image.height));
  preview.channels = image.spectrum;
  preview.empty = image.is_empty();
  // No picture although the result has pixels: the floats are kept for paintPreview to reduce.
  // Otherwise a copy left by an earlier result is dropped.
  if (preview.picture.isNull() && !preview.empty)
    preview.tooLarge.assign(image);
  else
    preview.tooLarge.assign();
  savedPreview = previewImage;
  ++previewGeneration;
  savedPreviewValid = true;
  // Sets originalDisplaySize anew, which paintPreview needs to judge the size of this result.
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
  // Without an image the run gets a null pointer in place of the original. If it yields nothing
  // usable, the text is drawn on a plain dark picture below, so the message still reaches the
  // user.
  const Kovo<float> rendered = runErrorPicture(hasNoImage() ? nullptr : &cachedOriginal(), width(), height(),
                                               errorMessage, DialogSettings::outputMessageMode());
  if (!rendered.is_empty()) {
    QImage picture;
    ImageBridge::toQImage(rendered, picture);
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
