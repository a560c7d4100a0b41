// Keypoints in the preview: pixel radius and hit test, drawing (order,
// clamping, the look of points outside the image and of a dragged point),
// the drag protocol of the three buttons with its flags and the pointer
// feedback.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <QApplication>
#include <QCursor>
#include <QSignalSpy>

#include "PreviewTestUtil.h"
#include "plugin/support/OverrideCursor.h"

namespace keypoint_test {

namespace {

using PreviewTest::Preview;

// Positions are percentages of the image. A positive radius is in pixels, a negative one in
// percent of the image's diagonal. The defaults give a plain point that turns opaque while it is
// dragged.
Keypoint keypoint(float x, float y, float radius, QColor color = Qt::red, bool burst = false,
                  bool keepOpacity = false) {
  Keypoint k;
  k.x = x;
  k.y = y;
  k.radius = radius;
  k.color = color;
  k.burst = burst;
  k.keepOpacityWhenSelected = keepOpacity;
  return k;
}

// The flags and times that keypointPositionsChanged reported.
std::vector<unsigned int> flagsOf(const QSignalSpy &spy) {
  std::vector<unsigned int> flags;
  // The signal carries the flags as its first argument and the time stamp as its second, which
  // timesOf reads.
  for (const QList<QVariant> &call : spy) flags.push_back(call.at(0).toUInt());
  return flags;
}

std::vector<unsigned long> timesOf(const QSignalSpy &spy) {
  std::vector<unsigned long> times;
  // QVariant has no toULong, hence the template form.
  for (const QList<QVariant> &call : spy) times.push_back(call.at(1).value<unsigned long>());
  return times;
}

// The last column is the pixel radius plus a margin of 2: 10 % of 500 is 50, giving 52. A relative
// radius is raised to at least 2 pixels, but an absolute radius of 0 stays 0, so only the margin
// is left. Each distance is tried at the last pixel that hits and at the next one, which must
// miss.
TEST(PreviewKeypoints, HitWithinThePixelRadiusPlusTwo) {
  struct Case {
    float radius;
    int hitDistance; // pixel radius + 2
  };
  // A 300 x 400 image shown whole at zoom 1: the diagonal is 500 pixels.
  const Case cases[] = {
      {-10.0f, 52}, // 10 % of 500
      {-0.1f, 4},   // 0.5 pixels, raised to 2
      {6.9f, 8},    // truncated to 6
      {0.0f, 2},
  };
  Preview widget(QSize(300, 400), QSize(300, 400));
  // The distances below are in widget pixels, which holds only if the image is shown unscaled and
  // starts at the widget's corner.
  ASSERT_EQ(widget->imageRect(), QRect(0, 0, 300, 400));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.radius);
    widget->assignKeypoints({keypoint(50, 50, c.radius)});
    // (50 %, 50 %) lies at 149.5 and 199.5, rounded away from zero.
    EXPECT_EQ(widget->keypointAt(QPoint(150 + c.hitDistance, 200)), 0);
    EXPECT_EQ(widget->keypointAt(QPoint(150, 200 - c.hitDistance)), 0);
    EXPECT_EQ(widget->keypointAt(QPoint(150 + c.hitDistance + 1, 200)), -1);
    EXPECT_EQ(widget->keypointAt(QPoint(150, 200 - c.hitDistance - 1)), -1);
  }
}

// Values far beyond the integer range and a radius that is no number must survive both painting
// and the hit test, so each is painted before it is hit. The bottom left pixel is hit by both huge
// points, although the first is shown at the opposite corner.
TEST(PreviewKeypoints, ExtremeValuesStayUsable) {
  Preview widget(QSize(100, 100), QSize(100, 100));
  const float huge = 1e30f, nan = std::nanf("");
  // Shown at a corner, with a radius that covers the whole widget.
  for (const Keypoint &k : {keypoint(huge, -huge, huge), keypoint(-huge, huge, -huge)}) {
    widget->assignKeypoints({k});
    widget->grab();
    EXPECT_EQ(widget->keypointAt(QPoint(0, 99)), 0);
  }
  // A radius that is no number: the smallest radius, 2.
  widget->assignKeypoints({keypoint(50, 50, nan)});
  widget->grab();
  // The centre lies at 49.5, rounded to 50. Radius 2 plus the margin of 2 reaches 54 and no
  // further.
  EXPECT_EQ(widget->keypointAt(QPoint(54, 50)), 0);
  EXPECT_EQ(widget->keypointAt(QPoint(55, 50)), -1);
}

// The point with NaN coordinates counts as removed: it is neither hit nor drawn, but it keeps its
// place in the list, so the red point is still reported as index 1. Hit test and drawing must
// agree on the order, or the user would grab a point other than the one on top.
TEST(PreviewKeypoints, FirstOfOverlappingPointsIsHitAndDrawnOnTop) {
  Preview widget(QSize(100, 100), QSize(100, 100));
  widget.scene->fill(Qt::white);
  Keypoint removed = keypoint(std::nanf(""), std::nanf(""), 10, Qt::green);
  widget->assignKeypoints({removed, keypoint(50, 50, 10, Qt::red), keypoint(50, 50, 10, Qt::blue)});
  EXPECT_EQ(widget->keypointAt(QPoint(50, 50)), 1);
  const QImage picture = PreviewTest::grabbed(*widget);
  EXPECT_TRUE(PreviewTest::near(picture.pixel(50, 50), Qt::red)) << std::hex << picture.pixel(50, 50);
}

// How many of the pixels under a circle of radius r around a centre, among
// those inside the picture (`samples`), are dark: all of them for a solid
// black outline, some for a dotted one.
int darkOutlinePixels(const QImage &picture, QPoint centre, int r, int &samples) {
  int dark = 0;
  samples = 0;
  for (int step = 0; step < 360; step += 3) {
    // One sample every 3 degrees, 120 in all for a circle that lies fully inside the picture.
    const double a = step * M_PI / 180;
    // floor and not a plain cast: a cast would turn -0.5 into 0 and count a position outside the
    // picture as inside.
    const int x = static_cast<int>(std::floor(centre.x() + r * std::cos(a)));
    const int y = static_cast<int>(std::floor(centre.y() + r * std::sin(a)));
    if (!picture.rect().contains(x, y)) continue;
    ++samples;
    const QRgb p = picture.pixel(x, y);
    // The threshold separates black from the other colours of the test: yellow has the sum 510,
    // the darkened yellow 340 and white 765.
    if (qRed(p) + qGreen(p) + qBlue(p) < 250) ++dark;
  }
  return dark;
}

TEST(PreviewKeypoints, PointOutsideTheImageIsDrawnClampedDarkerAndDotted) {
  Preview widget(QSize(100, 100), QSize(100, 100));
  widget.scene->fill(Qt::white);
  const QColor yellow(255, 255, 0);
  widget->assignKeypoints({keypoint(150, -50, 8, yellow), keypoint(30, 60, 8, yellow)});
  // Shown at the top right corner of the image, where it is hit too.
  EXPECT_EQ(widget->keypointAt(QPoint(100, 0)), 0);
  const QImage picture = PreviewTest::grabbed(*widget);
  // Taken a few pixels off the corner, inside the point's circle but away from its outline.
  EXPECT_TRUE(PreviewTest::near(picture.pixel(96, 2), yellow.darker(150))) << std::hex << picture.pixel(96, 2);
  // The point inside the image: full colour and a solid outline.
  const QPoint inside(30, 59); // 29.7 and 59.4 rounded
  EXPECT_TRUE(PreviewTest::near(picture.pixel(inside), yellow)) << std::hex << picture.pixel(inside);
  int samples = 0;
  EXPECT_EQ(darkOutlinePixels(picture, inside, 8, samples), samples);
  const int outsideDark = darkOutlinePixels(picture, QPoint(100, 0), 8, samples);
  // Only part of the circle around the corner lies in the picture. With too few samples, "some but
  // not all are dark" would not tell a dotted outline from a solid one.
  ASSERT_GT(samples, 8);
  EXPECT_GT(outsideDark, 0);
  EXPECT_LT(outsideDark, samples);
}

// The look changes with the press alone, without any movement, and returns after the release. The
// tolerance of 2 leaves room for rounding in the blending.
TEST(PreviewKeypoints, DraggedPointIsDrawnOpaqueUnlessItKeepsItsOpacity) {
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep);
    Preview widget(QSize(100, 100), QSize(100, 100));
    widget.scene->fill(Qt::white);
    widget->assignKeypoints({keypoint(50, 50, 10, QColor(255, 0, 0, 100), false, keep)});
    const QRgb translucent = qRgb(255, 155, 155); // 100/255 of red over white
    EXPECT_TRUE(PreviewTest::near(PreviewTest::grabbed(*widget).pixel(50, 50), QColor(translucent), 2));
    PreviewTest::press(*widget, QPoint(50, 50), Qt::LeftButton, 5);
    const QRgb dragged = PreviewTest::grabbed(*widget).pixel(50, 50);
    EXPECT_TRUE(PreviewTest::near(dragged, keep ? QColor(translucent) : QColor(Qt::red), 2)) << std::hex << dragged;
    PreviewTest::release(*widget, QPoint(50, 50), Qt::LeftButton, 9);
    EXPECT_TRUE(PreviewTest::near(PreviewTest::grabbed(*widget).pixel(50, 50), QColor(translucent), 2));
  }
}

// Positions may leave the image but are limited to -200 to 300 percent: -5000 pixels would be
// about -1672 %. A small step outside is kept as it is, so -3 pixels give about -0.75 %. The press
// sends no signal; the move reports flags 0 and the release 2, each with the time stamp of its
// event.
TEST(PreviewKeypoints, DragBeyondTheImageStopsAtMinusTwoHundredPercent) {
  Preview widget(QSize(300, 400), QSize(300, 400));
  widget->assignKeypoints({keypoint(50, 50, 10)});
  QSignalSpy spy(widget.get(), &PreviewWidget::keypointPositionsChanged);
  PreviewTest::press(*widget, QPoint(150, 200), Qt::LeftButton, 100);
  PreviewTest::move(*widget, QPoint(-5000, 100), Qt::LeftButton, 200);
  EXPECT_EQ(widget->keypoints()[0].x, -200.0f);
  EXPECT_FLOAT_EQ(widget->keypoints()[0].y, 100 * 100.0f / 399);
  PreviewTest::release(*widget, QPoint(100000, -3), Qt::LeftButton, 300);
  EXPECT_EQ(widget->keypoints()[0].x, 300.0f);
  EXPECT_FLOAT_EQ(widget->keypoints()[0].y, -3 * 100.0f / 399);
  EXPECT_EQ(flagsOf(spy), (std::vector<unsigned int>{0, 2}));
  EXPECT_EQ(timesOf(spy), (std::vector<unsigned long>{200, 300}));
}

// Flag 1 marks a burst report and flag 2 the release. The gap is measured from the previous event
// and not from the press: the move at 1025 comes 25 ms after the press but 15 ms after the last
// move, so it gets 0, while 1045 comes 20 ms later and gets 1. The release of a burst point
// carries both flags even after only 5 ms.
TEST(PreviewKeypoints, BurstPointsReportMovesMoreThanFifteenMillisecondsApart) {
  struct Case {
    const char *name;
    bool burst;
    Qt::MouseButton button;
    std::vector<unsigned int> flags;
  };
  const Case cases[] = {
      {"burst, left button", true, Qt::LeftButton, {0, 0, 1, 0, 3}},
      {"burst, middle button", true, Qt::MiddleButton, {0, 0, 1, 0, 3}},
      {"plain point", false, Qt::LeftButton, {0, 0, 0, 0, 2}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Preview widget(QSize(300, 400), QSize(300, 400));
    widget->assignKeypoints({keypoint(50, 50, 10, Qt::red, c.burst)});
    QSignalSpy spy(widget.get(), &PreviewWidget::keypointPositionsChanged);
    PreviewTest::press(*widget, QPoint(150, 200), c.button, 1000);
    PreviewTest::move(*widget, QPoint(151, 200), c.button, 1010); // 10 ms after the press
    PreviewTest::move(*widget, QPoint(152, 200), c.button, 1025); // 15 ms: not more
    PreviewTest::move(*widget, QPoint(153, 200), c.button, 1045); // 20 ms
    PreviewTest::move(*widget, QPoint(154, 200), c.button, 1050);
    PreviewTest::release(*widget, QPoint(160, 200), c.button, 1055);
    EXPECT_EQ(flagsOf(spy), c.flags);
    EXPECT_EQ(timesOf(spy), (std::vector<unsigned long>{1010, 1025, 1045, 1050, 1055}));
    EXPECT_FLOAT_EQ(widget->keypoints()[0].x, 160 * 100.0f / 299);
  }
}

// A right click in place is left free for other uses, so it reports nothing. A release at another
// position reports the end of a drag even without a move before it.
TEST(PreviewKeypoints, RightButtonDragsOnlyWhenItMovesAndIsEnabled) {
  struct Case {
    const char *name;
    bool enabled;
    QPoint releaseAt;
    bool moveFirst;
    std::vector<unsigned int> flags;
  };
  const Case cases[] = {
      {"press and release in place", true, QPoint(150, 200), false, {}},
      {"released elsewhere", true, QPoint(170, 200), false, {2}},
      {"moved and released", true, QPoint(180, 210), true, {0, 2}},
      {"right click disabled", false, QPoint(180, 210), true, {}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Preview widget(QSize(300, 400), QSize(300, 400));
    if (c.enabled) widget->enableRightClick();
    widget->assignKeypoints({keypoint(50, 50, 10)});
    QSignalSpy spy(widget.get(), &PreviewWidget::keypointPositionsChanged);
    PreviewTest::press(*widget, QPoint(150, 200), Qt::RightButton, 10);
    if (c.moveFirst) PreviewTest::move(*widget, QPoint(180, 210), Qt::RightButton, 20);
    PreviewTest::release(*widget, c.releaseAt, Qt::RightButton, 30);
    EXPECT_EQ(flagsOf(spy), c.flags);
    // Only a move changes the position: in the case released elsewhere without a move, the point
    // stays at 50 %.
    const float expectedX = c.enabled && c.moveFirst ? 180 * 100.0f / 299 : 50.0f;
    EXPECT_FLOAT_EQ(widget->keypoints()[0].x, expectedX);
  }
}

// Pixel positions are divided by the image side minus one, which is 0 for this width. The result
// must be 0, because a NaN coordinate would make the dragged point count as removed. The height is
// not affected: 33 * 100 / 99.
TEST(PreviewKeypoints, OnePixelWideImageGivesZeroNotNaN) {
  Preview widget(QSize(100, 100), QSize(1, 100));
  ASSERT_EQ(widget->imageRect(), QRect(49, 0, 1, 100));
  widget->assignKeypoints({keypoint(50, 50, 5)});
  QSignalSpy spy(widget.get(), &PreviewWidget::keypointPositionsChanged);
  PreviewTest::press(*widget, QPoint(49, 50), Qt::LeftButton, 1);
  PreviewTest::move(*widget, QPoint(70, 33), Qt::LeftButton, 2);
  const Keypoint k = widget->keypoints()[0];
  EXPECT_FALSE(k.isRemoved());
  EXPECT_EQ(k.x, 0.0f);
  EXPECT_FLOAT_EQ(k.y, 3300.0f / 99);
  EXPECT_EQ(spy.count(), 1);
}

// Hover feedback needs mouse tracking, which is switched on only while there are keypoints. The
// state is shared by the whole application: pointerOverKeypoint holds it and updateOverrideCursor
// turns it into the cursor.
TEST(PreviewKeypoints, PointingHandOverKeypointsWhileTracking) {
  Preview widget(QSize(300, 400), QSize(300, 400));
  EXPECT_FALSE(widget->hasMouseTracking());
  widget->assignKeypoints({keypoint(50, 50, 10)});
  EXPECT_TRUE(widget->hasMouseTracking());
  const auto cursorShape = [] {
    return QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : Qt::ArrowCursor;
  };
  PreviewTest::move(*widget, QPoint(155, 200), Qt::NoButton);
  EXPECT_TRUE(pointerOverKeypoint);
  EXPECT_EQ(cursorShape(), Qt::PointingHandCursor);
  PreviewTest::move(*widget, QPoint(20, 20), Qt::NoButton);
  EXPECT_FALSE(pointerOverKeypoint);
  // Checked on the cursor itself, since the lambda gives the arrow shape when there is no override
  // cursor at all.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // A click beside the keypoint ends with the button: hovering works again.
  PreviewTest::press(*widget, QPoint(20, 20), Qt::LeftButton);
  PreviewTest::release(*widget, QPoint(20, 20), Qt::LeftButton);
  PreviewTest::move(*widget, QPoint(150, 195), Qt::NoButton);
  EXPECT_EQ(cursorShape(), Qt::PointingHandCursor);
  widget->assignKeypoints({});
  EXPECT_FALSE(widget->hasMouseTracking());
  PreviewTest::move(*widget, QPoint(20, 20), Qt::NoButton);
  EXPECT_TRUE(pointerOverKeypoint); // no tracking: no feedback
  // The flag and the override cursor outlive the widget, so they are reset here to keep them out
  // of the tests that follow.
  pointerOverKeypoint = false;
  updateOverrideCursor();
}

TEST(PreviewKeypoints, LeavingThePreviewDropsTheWaitCursor) {
  Preview widget(QSize(100, 100), QSize(100, 100));
  waitingCursorShown = true;
  updateOverrideCursor();
  // Without an override cursor the next line would read through a null pointer, hence ASSERT.
  ASSERT_NE(QApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(widget.get(), &leave);
  EXPECT_FALSE(waitingCursorShown);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace

} // namespace keypoint_test
