// The preview's view model: preview factors, zoom steps around a point,
// typed zooms, panning, the settle timer, resizes and the requests for a
// new preview that mouse, wheel and timer make.
#include <gtest/gtest.h>

#include <cmath>

#include <QApplication>
#include <QEvent>
#include <QSignalSpy>
#include <QTest>

#include "PreviewTestUtil.h"

namespace geometry_test {

namespace {

using PreviewTest::Preview;

// The visible rectangle is compared in fractions of the image: (0, 0, 1, 1) is the whole image and
// a width of 0.5 is half of it. The checks don't stop at the first mismatch, so one run reports
// each wrong edge. A failure is reported at these lines and not at the caller's, so a caller that
// loops over cases needs its own SCOPED_TRACE.
void expectRect(const PreviewWidget &widget, double x, double y, double w, double h) {
  const QRectF r = widget.visibleRect();
  EXPECT_DOUBLE_EQ(r.x(), x);
  EXPECT_DOUBLE_EQ(r.y(), y);
  EXPECT_DOUBLE_EQ(r.width(), w);
  EXPECT_DOUBLE_EQ(r.height(), h);
}

// A 500 x 500 preview inside a shown 600 x 600 window, looking at a host
// image with the preview factor given.
struct PreviewInWindow {
  PreviewInWindow(QSize image, float factor) : scene(image.width(), image.height()) {
    parent.resize(600, 600);
    // The parent owns the widget and deletes it with its other children, so nothing here frees it.
    widget = new PreviewWidget(&parent);
    widget->resize(500, 500);
    widget->setImageSize(image);
    // The zoom is worked out from the widget size and the image size, so both have to be set
    // before the factor. The window is shown last, and the tests then start with no resize
    // pending.
    widget->setPreviewFactor(factor, true);
    parent.show();
  }
  // Declared before the parent: the host is in place before the widget is made, and since members
  // are destroyed in reverse order it goes away only after the parent has deleted the widget.
  PreviewTest::HostScene scene;
  QWidget parent;
  PreviewWidget *widget = nullptr;
};

struct FactorCase {
  const char *name;
  QSize image;
  float factor;
  bool reset;
  double zoom;
  // The expected visible rectangle. Along each axis the visible share is 500 / (image side *
  // zoom), at most 1, and a centred view starts at (1 - share) / 2.
  double x, y, w, h;
  bool atFilterZoom;
};

// The fit zoom is the smaller of 500 / width and 500 / height, and a factor of at least 1
// multiplies it. For the 100 x 50 image the fit zoom is 5 and factor 3 gives 15; the visible share
// is 500 / 1500 = 1/3 across and 500 / 750 = 2/3 down, so the centred view starts at (1/3, 1/6).
// Factors below 1 but not negative give zoom 1 whatever the fit zoom is.
TEST(PreviewGeometry, PreviewFactorSetsZoomAndVisibleRectangle) {
  // A 500 x 500 widget; fit zooms 0.5 (1000 x 500) and 5 (100 x 50).
  const FactorCase cases[] = {
      {"twice the fit zoom, centred", QSize(1000, 500), 2.0f, true, 1.0, 0.25, 0.0, 0.5, 1.0, true},
      {"whole image", QSize(1000, 500), 1.0f, false, 0.5, 0.0, 0.0, 1.0, 1.0, true},
      {"any zoom with reset", QSize(1000, 500), -1.0f, true, 0.5, 0.0, 0.0, 1.0, 1.0, true},
      {"zoom 1 for factor 0", QSize(1000, 1000), 0.0f, true, 1.0, 0.25, 0.25, 0.5, 0.5, true},
      {"zoom 1 for factor 0.5", QSize(1000, 1000), 0.5f, true, 1.0, 0.25, 0.25, 0.5, 0.5, true},
      {"factor 3 on a small image", QSize(100, 50), 3.0f, true, 15.0, 1.0 / 3, 1.0 / 6, 1.0 / 3, 2.0 / 3, true},
      {"no image", QSize(0, 0), 2.0f, true, 1.0, 0.0, 0.0, 1.0, 1.0, true},
  };
  for (const FactorCase &c : cases) {
    SCOPED_TRACE(c.name);
    Preview widget(QSize(500, 500), c.image);
    // Connected only after the preview is built, so that signals sent during its setup are not
    // counted.
    QSignalSpy zoomSpy(widget.get(), &PreviewWidget::zoomChanged);
    QSignalSpy requestSpy(widget.get(), &PreviewWidget::previewUpdateRequested);
    widget->setPreviewFactor(c.factor, c.reset);
    EXPECT_DOUBLE_EQ(widget->currentZoom(), c.zoom);
    expectRect(*widget, c.x, c.y, c.w, c.h);
    // One signal is expected even where the zoom stays the same: the preview starts at the fit
    // zoom 0.5, and factor 1 sets 0.5 again. ASSERT is used because the next line reads the first
    // entry.
    ASSERT_EQ(zoomSpy.count(), 1);
    EXPECT_DOUBLE_EQ(zoomSpy.at(0).at(0).toDouble(), c.zoom);
    // Setting a factor sends no request during the call itself. The event loop does not run here,
    // so this says nothing about a later timed request.
    EXPECT_EQ(requestSpy.count(), 0);
    EXPECT_EQ(widget->isAtFilterZoom(), c.atFilterZoom);
  }
}

// A factor set without reset changes the zoom around the centre last looked at, while a reset goes
// back to the middle of the image. Factors 0 and 2 both give zoom 1 here (2 * 0.5), so the
// rectangles differ only by their position.
TEST(PreviewGeometry, FactorWithoutResetKeepsTheRememberedCentre) {
  Preview widget(QSize(500, 500), QSize(1000, 1000));
  widget->setPreviewFactor(0.0f, true); // zoom 1, centred
  // 1000 pixels are a whole image side, far more than is left. With half of the image visible, the
  // origin stops at 1 - 0.5 = 0.5.
  widget->onMouseTranslationInImage(QPoint(1000, 1000)); // to the bottom right corner
  expectRect(*widget, 0.5, 0.5, 0.5, 0.5);
  widget->setPreviewFactor(2.0f, false); // zoom 1 again: stays on the corner
  expectRect(*widget, 0.5, 0.5, 0.5, 0.5);
  widget->setPreviewFactor(-1.0f, false); // the zoom is kept
  EXPECT_DOUBLE_EQ(widget->currentZoom(), 1.0);
  expectRect(*widget, 0.5, 0.5, 0.5, 0.5);
  widget->setPreviewFactor(2.0f, true); // reset: centred again
  expectRect(*widget, 0.25, 0.25, 0.5, 0.5);
}

// Which zoom counts as the filter's depends on the current factor. Setting a factor also changes
// the zoom, so each zoom to be judged has to be set after its factor.
TEST(PreviewGeometry, FilterZoomOfEachFactor) {
  Preview widget(QSize(500, 500), QSize(1000, 1000)); // fit zoom 0.5
  widget->setPreviewFactor(0.0f, true);
  widget->setZoomLevel(3.0);
  EXPECT_TRUE(widget->isAtFilterZoom()); // factor 0: any zoom of at least 1
  widget->setPreviewFactor(0.5f, false);
  widget->setZoomLevel(3.0);
  EXPECT_FALSE(widget->isAtFilterZoom()); // other factors expect zoom 1
  widget->setZoomLevel(1.04);
  EXPECT_TRUE(widget->isAtFilterZoom()); // within 0.05
  // Factor 1 expects the fit zoom 0.5, which 2.0 misses by far.
  widget->setPreviewFactor(1.0f, false);
  widget->setZoomLevel(2.0);
  EXPECT_FALSE(widget->isAtFilterZoom());
}

// Wheel deltas are eighths of a degree, so 120 is one step of 15 degrees and 360 is three. Each
// step multiplies the zoom by 1.2, and 1.2 * 1.2 * 1.2 = 1.728 however the steps are spread over
// events.
TEST(PreviewGeometry, WheelZoomsByStepsOfFifteenDegrees) {
  for (const int events : {1, 3}) {
    SCOPED_TRACE(events);
    Preview widget(QSize(500, 500), QSize(1000, 1000));
    widget->setPreviewFactor(0.0f, true); // zoom 1
    QSignalSpy zoomSpy(widget.get(), &PreviewWidget::zoomChanged);
    if (events == 1) {
      PreviewTest::wheel(*widget, QPoint(250, 250), 360); // three notches at once
    } else {
      for (int i = 0; i < 3; ++i) PreviewTest::wheel(*widget, QPoint(250, 250), 120);
    }
    EXPECT_DOUBLE_EQ(widget->currentZoom(), 1.728);
    // The signal is sent once per wheel event and not once per step: a turn of 360 in one event
    // gives a single signal.
    EXPECT_EQ(zoomSpy.count(), events);
  }
}

TEST(PreviewGeometry, ZoomInKeepsThePointUnderThePointer) {
  Preview widget(QSize(500, 500), QSize(1000, 1000));
  widget->setPreviewFactor(0.0f, true); // zoom 1, x = y = 0.25
  // The image point 100 pixels from the visible origin is (0.25 + 0.1).
  widget->zoomIn(QPoint(100, 200), 1);
  // The pointer keeps its distance from the visible origin in pixels, but at zoom 1.2 the image is
  // 1200 pixels wide. The 100 pixels are now 0.0833 of it, so the origin has to move from 0.25 to
  // about 0.2667 to leave 0.35 under the pointer.
  const QRectF r = widget->visibleRect();
  EXPECT_NEAR(r.x() + 100 / (1000 * 1.2), 0.35, 1e-12);
  EXPECT_NEAR(r.y() + 200 / (1000 * 1.2), 0.45, 1e-12);
  EXPECT_NEAR(r.width(), 500 / 1200.0, 1e-12);
}

// One step from 35 would give 42, so the zoom is cut to exactly 40. Once there, further steps are
// silent: neither the zoom signal nor the visible-rectangle signal is sent again.
TEST(PreviewGeometry, ZoomInStopsAtForty) {
  Preview widget(QSize(500, 500), QSize(1000, 1000));
  widget->setZoomLevel(35.0);
  ASSERT_DOUBLE_EQ(widget->currentZoom(), 35.0);
  QSignalSpy zoomSpy(widget.get(), &PreviewWidget::zoomChanged);
  QSignalSpy changingSpy(widget.get(), &PreviewWidget::previewVisibleRectIsChanging);
  widget->zoomIn(QPoint(10, 10), 1);
  EXPECT_EQ(widget->currentZoom(), 40.0);
  ASSERT_EQ(zoomSpy.count(), 1);
  EXPECT_EQ(zoomSpy.at(0).at(0).toDouble(), 40.0);
  widget->zoomIn(QPoint(10, 10), 1);
  widget->zoomIn();
  EXPECT_EQ(widget->currentZoom(), 40.0);
  EXPECT_EQ(zoomSpy.count(), 1);
  EXPECT_EQ(changingSpy.count(), 1);
}

// The fit zoom is 0.5 here, so without the constraint a step down from 1.1 could go below 1. The
// step is not refused but shortened, and it ends on exactly 1.
TEST(PreviewGeometry, NotBelowOneStopsZoomOutAtOne) {
  Preview widget(QSize(500, 500), QSize(1000, 1000));
  widget->setZoomConstraint(ZoomConstraint::NotBelowOne);
  widget->setZoomLevel(1.1);
  widget->zoomOut(QPoint(0, 0), 1);
  EXPECT_EQ(widget->currentZoom(), 1.0);
  // Created after the first step, so it counts only what the second one sends, which starts at the
  // limit and changes nothing.
  QSignalSpy zoomSpy(widget.get(), &PreviewWidget::zoomChanged);
  widget->zoomOut(QPoint(0, 0), 1);
  EXPECT_EQ(widget->currentZoom(), 1.0);
  EXPECT_EQ(zoomSpy.count(), 0);
  // A typed zoom below 1 gives 1 as well.
  widget->setZoomLevel(2.0);
  widget->setZoomLevel(0.3);
  EXPECT_EQ(widget->currentZoom(), 1.0);
}

// The constraint covers direct calls as well as the wheel, which is why both ways are tried.
// Refused steps send no zoom signal.
TEST(PreviewGeometry, FixedRefusesZoomSteps) {
  Preview widget(QSize(500, 500), QSize(1000, 1000));
  widget->setPreviewFactor(0.0f, true);
  widget->setZoomConstraint(ZoomConstraint::Fixed);
  QSignalSpy zoomSpy(widget.get(), &PreviewWidget::zoomChanged);
  widget->zoomIn(QPoint(0, 0), 2);
  widget->zoomOut(QPoint(0, 0), 2);
  PreviewTest::wheel(*widget, QPoint(100, 100), 120);
  EXPECT_EQ(widget->currentZoom(), 1.0);
  EXPECT_EQ(zoomSpy.count(), 0);
  // Showing the whole image is always possible.
  widget->zoomFullImage();
  EXPECT_EQ(widget->currentZoom(), 0.5);
  expectRect(*widget, 0, 0, 1, 1);
}

TEST(PreviewGeometry, ZoomOutSnapsToTheFitZoom) {
  Preview widget(QSize(500, 500), QSize(1000, 500)); // fit zoom 0.5
  widget->setZoomLevel(0.55);
  ASSERT_DOUBLE_EQ(widget->currentZoom(), 0.55);
  // Guards the start of the test: at 0.55 the image is 550 pixels wide in a widget of 500, so
  // about 0.91 of it is visible. If everything were visible already, the zoom-out below would do
  // nothing.
  ASSERT_LT(widget->visibleRect().width(), 1.0);
  QSignalSpy zoomSpy(widget.get(), &PreviewWidget::zoomChanged);
  widget->zoomOut(QPoint(250, 250), 1);
  // Compared exactly: the step has to land on the fit zoom itself, not near it or below it.
  EXPECT_EQ(widget->currentZoom(), 0.5);
  expectRect(*widget, 0, 0, 1, 1);
  ASSERT_EQ(zoomSpy.count(), 1);
  EXPECT_EQ(zoomSpy.at(0).at(0).toDouble(), 0.5);
  // Everything is visible: a further zoom-out does nothing.
  widget->zoomOut(QPoint(250, 250), 1);
  EXPECT_EQ(zoomSpy.count(), 1);
}

// A refused zoom leaves zoom and rectangle alone but still sends zoomChanged once, with the old
// value. A listener that shows the typed number thereby gets the valid one back, so this signal
// must not be dropped as redundant.
TEST(PreviewGeometry, RefusedTypedZoomsShowTheZoomAgain) {
  struct Case {
    const char *name;
    double start; // 0: whole image at the fit zoom 0.5
    double typed;
  };
  const Case cases[] = {
      {"above forty", 2.0, 50.0},
      {"zero", 2.0, 0.0},
      {"negative", 2.0, -3.0},
      {"not a number", 2.0, std::nan("")},
      {"smaller than the fit zoom with everything visible", 0.0, 0.3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Preview widget(QSize(500, 500), QSize(1000, 1000));
    // Zero means that no zoom is set, which leaves the preview at the fit zoom with the whole
    // image visible.
    if (c.start) widget->setZoomLevel(c.start);
    const double zoom = widget->currentZoom();
    const QRectF visible = widget->visibleRect();
    QSignalSpy zoomSpy(widget.get(), &PreviewWidget::zoomChanged);
    QSignalSpy changingSpy(widget.get(), &PreviewWidget::previewVisibleRectIsChanging);
    widget->setZoomLevel(c.typed);
    EXPECT_EQ(widget->currentZoom(), zoom);
    EXPECT_EQ(widget->visibleRect(), visible);
    ASSERT_EQ(zoomSpy.count(), 1);
    EXPECT_EQ(zoomSpy.at(0).at(0).toDouble(), zoom);
    EXPECT_EQ(changingSpy.count(), 0);
  }
}

// Translations are in screen pixels; at zoom 1 on 1000 pixels, 50 of them are 0.05 of the image.
// The axes are limited separately: the first call is stopped at 0 across while it still moves from
// 0.25 to 0.3 down.
TEST(PreviewGeometry, PanningStopsAtTheEdges) {
  Preview widget(QSize(500, 500), QSize(1000, 1000));
  widget->setPreviewFactor(0.0f, true); // zoom 1, (0.25, 0.25, 0.5, 0.5)
  QSignalSpy changingSpy(widget.get(), &PreviewWidget::previewVisibleRectIsChanging);
  widget->onMouseTranslationInImage(QPoint(-100000, 50));
  expectRect(*widget, 0.0, 0.3, 0.5, 0.5);
  widget->onMouseTranslationInImage(QPoint(100000, 100000));
  expectRect(*widget, 0.5, 0.5, 0.5, 0.5);
  widget->onMouseTranslationInImage(QPoint(0, 0)); // nothing at all
  // Two signals for three calls: a translation by zero is not reported as a change.
  EXPECT_EQ(changingSpy.count(), 2);
  EXPECT_TRUE(widget->isShowingOriginal());
}

TEST(PreviewGeometry, DragPansAndRequestsThePreviewAtRelease) {
  Preview widget(QSize(500, 500), QSize(1000, 1000));
  widget->setPreviewFactor(0.0f, true);
  widget->grab(); // lays out imageRect
  QSignalSpy requestSpy(widget.get(), &PreviewWidget::previewUpdateRequested);
  PreviewTest::press(*widget, QPoint(300, 300), Qt::LeftButton);
  PreviewTest::move(*widget, QPoint(200, 250), Qt::LeftButton);
  EXPECT_EQ(requestSpy.count(), 0);
  PreviewTest::move(*widget, QPoint(150, 250), Qt::LeftButton);
  PreviewTest::release(*widget, QPoint(100, 300), Qt::LeftButton);
  // 200 pixels to the right in all, at zoom 1 on 1000 pixels.
  expectRect(*widget, 0.45, 0.25, 0.5, 0.5);
  EXPECT_EQ(requestSpy.count(), 1);
  EXPECT_FALSE(widget->isSavedPreviewValid());
}

// The pointer does not move between press and release. With the whole image visible such a click
// has no effect, but zoomed in the release alone sends the request.
TEST(PreviewGeometry, ClickRequestsAPreviewOnlyWhenZoomedIn) {
  for (const bool zoomed : {false, true}) {
    SCOPED_TRACE(zoomed);
    Preview widget(QSize(500, 500), QSize(1000, 1000));
    if (zoomed) widget->setPreviewFactor(0.0f, true);
    widget->grab();
    QSignalSpy requestSpy(widget.get(), &PreviewWidget::previewUpdateRequested);
    PreviewTest::press(*widget, QPoint(250, 250), Qt::LeftButton);
    PreviewTest::release(*widget, QPoint(250, 250), Qt::LeftButton);
    EXPECT_EQ(requestSpy.count(), zoomed ? 1 : 0);
  }
}

// Each step reports the changed rectangle at once, while the request waits until the steps have
// ended. Five steps from 0.5 reach about 1.24, well below the limit of 40, so none of them is
// refused.
TEST(PreviewGeometry, OneRequestAfterABurstOfZoomSteps) {
  Preview widget(QSize(500, 500), QSize(1000, 1000));
  QSignalSpy requestSpy(widget.get(), &PreviewWidget::previewUpdateRequested);
  QSignalSpy changingSpy(widget.get(), &PreviewWidget::previewVisibleRectIsChanging);
  for (int i = 0; i < 5; ++i) widget->zoomIn(QPoint(100, 100), 1);
  EXPECT_EQ(changingSpy.count(), 5);
  EXPECT_EQ(requestSpy.count(), 0);
  // The 5000 ms are an upper limit, as wait returns when the signal arrives. The wait of 800 ms
  // below runs to its end when the test passes.
  EXPECT_TRUE(requestSpy.wait(5000));
  EXPECT_EQ(requestSpy.count(), 1);
  EXPECT_FALSE(requestSpy.wait(800));
  EXPECT_EQ(requestSpy.count(), 1);
}

TEST(PreviewGeometry, PressOnTheImageOrAbortStopsTheSettleTimer) {
  for (const bool byPress : {false, true}) {
    SCOPED_TRACE(byPress);
    Preview widget(QSize(500, 500), QSize(1000, 1000));
    QSignalSpy requestSpy(widget.get(), &PreviewWidget::previewUpdateRequested);
    widget->zoomIn(QPoint(100, 100), 1);
    // The paint lays out the image for the new zoom, so that the press lands on it. No release
    // follows, because releasing while zoomed in would itself send a request.
    widget->grab();
    if (byPress)
      PreviewTest::press(*widget, QPoint(250, 250), Qt::LeftButton);
    else
      widget->abortUpdateTimer();
    EXPECT_FALSE(requestSpy.wait(800));
  }
}

// A size without width has no usable zoom or rectangle, so both keep their values and only the
// pending flag records the resize. The next release clears the flag even though no preview is
// requested.
TEST(PreviewGeometry, ZeroSizeResizeChangesOnlyThePendingFlag) {
  PreviewInWindow window(QSize(1000, 1000), 0.0f); // zoom 1: part of the image
  PreviewWidget *widget = window.widget;
  QWidget &parent = window.parent;
  widget->displayOriginalImage();
  const QRectF visible = widget->visibleRect();
  QSignalSpy zoomSpy(widget, &PreviewWidget::zoomChanged);
  QSignalSpy requestSpy(widget, &PreviewWidget::previewUpdateRequested);
  ASSERT_FALSE(widget->isResizePending());
  widget->resize(0, 500);
  EXPECT_TRUE(widget->isResizePending());
  EXPECT_EQ(widget->visibleRect(), visible);
  EXPECT_EQ(widget->currentZoom(), 1.0);
  EXPECT_EQ(zoomSpy.count(), 0);
  // The settle sees a widget without width: no request.
  PreviewTest::release(parent, QPoint(5, 5), Qt::LeftButton);
  EXPECT_FALSE(widget->isResizePending());
  EXPECT_EQ(requestSpy.count(), 0);
}

TEST(PreviewGeometry, ResizeSettlesAtTheNextButtonRelease) {
  PreviewInWindow window(QSize(1000, 1000), 0.0f); // zoom 1: part of the image
  PreviewWidget *widget = window.widget;
  QWidget &parent = window.parent;
  QSignalSpy requestSpy(widget, &PreviewWidget::previewUpdateRequested);
  // The zoom stays 1 and the origin stays at 0.25, so the visible part becomes 400 / 1000 by 250 /
  // 1000. The request waits for the release, which is sent to the parent to show that the widget
  // need not receive it itself.
  widget->resize(400, 250);
  EXPECT_TRUE(widget->isResizePending());
  EXPECT_EQ(requestSpy.count(), 0);
  expectRect(*widget, 0.25, 0.25, 0.4, 0.25);
  // A release anywhere in the application settles it, once.
  PreviewTest::release(parent, QPoint(590, 590), Qt::RightButton);
  EXPECT_FALSE(widget->isResizePending());
  EXPECT_EQ(requestSpy.count(), 1);
  PreviewTest::release(parent, QPoint(590, 590), Qt::LeftButton);
  EXPECT_EQ(requestSpy.count(), 1);
}

// A resize that neither a button release nor an activation follows (the
// window's own Fullscreen button, a program) still settles: once the size
// has stopped changing, one request for the new size, and no more.
TEST(PreviewGeometry, ResizeSettlesOnItsOwnOnceTheSizeStopsChanging) {
  PreviewInWindow window(QSize(1000, 1000), 0.0f); // zoom 1: part of the image
  PreviewWidget *widget = window.widget;
  // Active already: no activation comes to settle the resize.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window.parent));
  // Delivers what is still queued from showing the window, so that no late activation settles the
  // resize in place of the timer.
  QCoreApplication::processEvents();
  // Read inside the slot, because isSettlingResize is of interest while the request is being sent,
  // not after the wait.
  bool settling = false;
  QSignalSpy requestSpy(widget, &PreviewWidget::previewUpdateRequested);
  QObject::connect(widget, &PreviewWidget::previewUpdateRequested,
                   [&] { settling = widget->isSettlingResize(); });
  for (const QSize size : {QSize(400, 250), QSize(450, 300), QSize(520, 340)}) widget->resize(size);
  EXPECT_EQ(requestSpy.count(), 0);
  ASSERT_TRUE(requestSpy.wait(5000));
  EXPECT_EQ(requestSpy.count(), 1);
  EXPECT_TRUE(settling);
  EXPECT_FALSE(widget->isResizePending());
  EXPECT_FALSE(widget->isSavedPreviewValid());
  // The last of the three sizes counts: 520 / 1000 and 340 / 1000.
  expectRect(*widget, 0.25, 0.25, 0.52, 0.34);
  EXPECT_FALSE(requestSpy.wait(1000));
  // A release after it finds nothing left to settle.
  PreviewTest::release(window.parent, QPoint(5, 5), Qt::LeftButton);
  EXPECT_EQ(requestSpy.count(), 1);
}

TEST(PreviewGeometry, WindowActivationSettlesAResize) {
  Preview widget(QSize(500, 500), QSize(1000, 1000));
  QSignalSpy requestSpy(widget.get(), &PreviewWidget::previewUpdateRequested);
  widget->resize(400, 300);
  ASSERT_TRUE(widget->isResizePending());
  // sendEvent delivers at once, so the results can be checked without running the event loop, and
  // the test does not depend on a real window becoming active.
  QEvent activate(QEvent::WindowActivate);
  QApplication::sendEvent(widget.get(), &activate);
  EXPECT_FALSE(widget->isResizePending());
  EXPECT_EQ(requestSpy.count(), 1);
  EXPECT_FALSE(widget->isSavedPreviewValid());
}

TEST(PreviewGeometry, ParameterChangeShowsTheOriginalAndRequestsLater) {
  Preview widget(QSize(100, 100), QSize(100, 100));
  // Gives the widget a preview first; otherwise showing the original and having no valid saved
  // preview would prove nothing.
  widget->setPreviewImage(kovo_library::Kovo<float>(100, 100, 1, 3, 7.0f));
  QSignalSpy requestSpy(widget.get(), &PreviewWidget::previewUpdateRequested);
  QSignalSpy changingSpy(widget.get(), &PreviewWidget::previewVisibleRectIsChanging);
  widget->onPreviewParametersChanged();
  widget->onPreviewParametersChanged();
  EXPECT_TRUE(widget->isShowingOriginal());
  EXPECT_FALSE(widget->isSavedPreviewValid());
  EXPECT_EQ(changingSpy.count(), 2);
  EXPECT_EQ(requestSpy.count(), 0);
  EXPECT_TRUE(requestSpy.wait(5000));
  EXPECT_EQ(requestSpy.count(), 1);
}

// While the whole image is visible, a resize changes the zoom and not the visible part: the fit
// zoom goes from 500 / 1000 to the smaller of 300 / 1000 and 500 / 500.
TEST(PreviewGeometry, ResizeWithTheWholeImageRefitsTheZoom) {
  PreviewInWindow window(QSize(1000, 500), 1.0f); // the whole image
  PreviewWidget *widget = window.widget;
  QSignalSpy zoomSpy(widget, &PreviewWidget::zoomChanged);
  widget->resize(300, 500);
  EXPECT_EQ(widget->currentZoom(), 0.3);
  ASSERT_EQ(zoomSpy.count(), 1);
  EXPECT_EQ(zoomSpy.at(0).at(0).toDouble(), 0.3);
  expectRect(*widget, 0, 0, 1, 1);
}

// At zoom 1 the visible part becomes 500 / 2000 = 0.25 by 500 / 800 = 0.625. The origin 0.5 still
// fits across, but down it has to move back to 1 - 0.625 = 0.375. An empty image gives the whole
// rectangle, and neither change sends a zoom signal.
TEST(PreviewGeometry, ImageSizeRefitsTheVisibleRectangle) {
  Preview widget(QSize(500, 500), QSize(1000, 1000));
  widget->setPreviewFactor(0.0f, true);
  widget->onMouseTranslationInImage(QPoint(1000, 1000)); // (0.5, 0.5, 0.5, 0.5)
  QSignalSpy zoomSpy(widget.get(), &PreviewWidget::zoomChanged);
  widget->setImageSize(QSize(2000, 800)); // zoom 1 kept
  expectRect(*widget, 0.5, 0.375, 0.25, 0.625);
  widget->setImageSize(QSize(0, 0));
  expectRect(*widget, 0, 0, 1, 1);
  EXPECT_EQ(zoomSpy.count(), 0);
}

// Switching the preview off keeps the saved one, so switching it on again needs no request. Once
// the saved preview is invalid, the same call sends the request immediately, without the settle
// timer.
TEST(PreviewGeometry, PreviewToggleRestoresTheSavedPreviewOrAsksForOne) {
  Preview widget(QSize(100, 100), QSize(100, 100));
  QSignalSpy requestSpy(widget.get(), &PreviewWidget::previewUpdateRequested);
  widget->setPreviewImage(kovo_library::Kovo<float>(100, 100, 1, 3, 7.0f));
  widget->onPreviewToggled(false);
  EXPECT_TRUE(widget->isShowingOriginal());
  widget->onPreviewToggled(true);
  EXPECT_FALSE(widget->isShowingOriginal());
  EXPECT_EQ(requestSpy.count(), 0);
  widget->invalidateSavedPreview();
  widget->onPreviewToggled(true);
  EXPECT_EQ(requestSpy.count(), 1);
}

} // namespace

} // namespace geometry_test
