// Shared steps of the preview tests.
#include "PreviewTestUtil.h"

#include <cstdlib>

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include "plugin/host/ActiveLayerCache.h"
#include "plugin/host/HostState.h"

namespace PreviewTest {

// Builds a fake host and a visible preview widget for the tests, sends the widget made-up mouse
// and wheel events, and reads its pixels back. A HostScene registers its host as the current one
// for as long as it lives. The layer cache is emptied whenever the host or its pixels change, so
// that no test sees layers of an earlier state.
HostScene::HostScene(int width, int height, bool alpha) {
  setCurrentHost(&host);
  image = host.addImage(width, height);
  layer = host.addLayer(image, "layer", width, height, true, alpha);
  hostImageId = image;
  ActiveLayerCache::clear();
}

// An image without any layer. fill() looks up a layer, so it belongs with the other constructor.
HostScene::HostScene() {
  setCurrentHost(&host);
  image = host.addImage(100, 100);
  hostImageId = image;
  ActiveLayerCache::clear();
}

// The current host is a plain pointer into this scene, so it is reset before the scene goes away.
HostScene::~HostScene() {
  ActiveLayerCache::clear();
  setCurrentHost(nullptr);
}

void HostScene::fill(const QColor &color) {
  // Colours go from 0..255 to 0..1, so 128 becomes about 0.502. A layer without alpha does not use
  // the fourth component.
  FakeLayer &l = host.layers[layer];
  const float components[4] = {color.red() / 255.0f, color.green() / 255.0f, color.blue() / 255.0f,
                               color.alpha() / 255.0f};
  for (int y = 0; y < l.height; ++y)
    for (int x = 0; x < l.width; ++x)
      for (int c = 0; c < l.channels(); ++c) l.at(x, y, c) = components[c];
  ActiveLayerCache::clear();
}

// An empty image size selects the scene without a layer.
Preview::Preview(QSize size, QSize image, bool alpha)
    : scene(image.isEmpty() ? std::make_unique<HostScene>()
                            : std::make_unique<HostScene>(image.width(), image.height(), alpha)),
      widget(std::make_unique<PreviewWidget>()) {
  widget->resize(size);
  widget->setImageSize(image);
  widget->setPreviewFactor(-1.0f, true);
  // Shown: grabbing a hidden widget sends it a resize event every time.
  widget->show();
  // The picture is dropped; the call makes the widget paint once before the test starts.
  widget->grab();
}

// The fixed format gives plain, non-premultiplied 8-bit channels.
QImage grabbed(QWidget &widget) { return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32); }

namespace {

void sendMouse(QWidget &widget, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons,
               unsigned long time) {
  QMouseEvent event(type, QPointF(at), widget.mapToGlobal(at), button, buttons, Qt::NoModifier);
  // The caller sets the time, so timing between events does not depend on the speed of the run.
  event.setTimestamp(time);
  QApplication::sendEvent(&widget, &event);
}

} // namespace

void press(QWidget &widget, QPoint at, Qt::MouseButton button, unsigned long time) {
  // Qt counts the pressed button among the held ones on a press, but no longer on its release.
  sendMouse(widget, QEvent::MouseButtonPress, at, button, button, time);
}

void move(QWidget &widget, QPoint at, Qt::MouseButtons buttons, unsigned long time) {
  sendMouse(widget, QEvent::MouseMove, at, Qt::NoButton, buttons, time);
}

void release(QWidget &widget, QPoint at, Qt::MouseButton button, unsigned long time) {
  sendMouse(widget, QEvent::MouseButtonRelease, at, button, Qt::NoButton, time);
}

void wheel(QWidget &widget, QPoint at, int delta) {
  // The delta is the vertical angle, 120 for one notch of a common wheel.
  QWheelEvent event(QPointF(at), QPointF(widget.mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(&widget, &event);
}

// The tolerance is inclusive and applies to each channel separately, alpha too.
bool near(QRgb a, QColor b, int tolerance) {
  return std::abs(qRed(a) - b.red()) <= tolerance && std::abs(qGreen(a) - b.green()) <= tolerance &&
         std::abs(qBlue(a) - b.blue()) <= tolerance && std::abs(qAlpha(a) - b.alpha()) <= tolerance;
}

} // namespace PreviewTest
