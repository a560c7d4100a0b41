// Shared steps of the preview tests: a host image with one active layer
// behind the in-memory host, a preview widget looking at it, and mouse and
// wheel events with chosen buttons and time stamps.
#ifndef VAMO_TESTS_PREVIEW_PREVIEWTESTUTIL_H
#define VAMO_TESTS_PREVIEW_PREVIEWTESTUTIL_H

#include <memory>

#include <QColor>
#include <QEvent>
#include <QImage>
#include <QPoint>
#include <QWidget>

#include "FakeHost.h"
#include "plugin/preview/PreviewWidget.h"

namespace PreviewTest {

// A host image of one layer (RGB, or RGBA with `alpha`), made the image
// of the run; the active-layer cache emptied. The host is uninstalled and
// the cache emptied again at the end.
class HostScene {
public:
  HostScene(int width, int height, bool alpha = false);
  // An image without layers: no active layer, no pixels.
  HostScene();
  ~HostScene();
  HostScene(const HostScene &) = delete;
  HostScene &operator=(const HostScene &) = delete;

  // Every pixel of the layer set to one colour (components 0..255).
  void fill(const QColor &color);
  FakeHost host;
  int image = -1;
  int layer = -1;
};

// A preview of `size` looking at a host image of `image` pixels (without
// layers when it is empty), with the whole image visible at the fit zoom,
// shown (off-screen) and laid out by one paint.
class Preview {
public:
  Preview(QSize size, QSize image, bool alpha = false);
  PreviewWidget *operator->() const { return widget.get(); }
  PreviewWidget &operator*() const { return *widget; }
  PreviewWidget *get() const { return widget.get(); }

  std::unique_ptr<HostScene> scene;
  std::unique_ptr<PreviewWidget> widget;
};

// A grab of the widget as a 32-bit image.
QImage grabbed(QWidget &widget);

// Mouse events sent to the widget, with a time stamp in milliseconds.
void press(QWidget &widget, QPoint at, Qt::MouseButton button, unsigned long time = 0);
void move(QWidget &widget, QPoint at, Qt::MouseButtons buttons, unsigned long time = 0);
void release(QWidget &widget, QPoint at, Qt::MouseButton button, unsigned long time = 0);
// A vertical wheel turn of `delta` eighths of a degree at a point.
void wheel(QWidget &widget, QPoint at, int delta);

// Whether two colours differ by at most `tolerance` in every component.
bool near(QRgb a, QColor b, int tolerance = 1);

} // namespace PreviewTest

#endif
