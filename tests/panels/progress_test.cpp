// The progress row of the filter window and the repeat run's progress
// window: the elapsed-time texts, the bouncing bar of an unknown progress,
// the update animation and its delayed showing, cancelling, and the
// window's labels and error box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>

#include "BlockedRun.h"
#include "WidgetLookup.h"
#include "plugin/runs/HeadlessProcessor.h"
#include "plugin/window/ProgressInfoWidget.h"
#include "plugin/window/ProgressInfoWindow.h"

namespace progress_test {

namespace {

// One step of a bar: its value and whether it is drawn inverted.
struct BarStep {
  int value;
  bool inverted;
  // Lets EXPECT_EQ compare single steps as well as the whole vector of the update animation.
  bool operator==(const BarStep &o) const { return value == o.value && inverted == o.inverted; }
};

// GoogleTest prints a failed step through this operator, for example "20 inverted". It finds the
// operator by the argument's type, so it has to stay in the namespace of BarStep.
std::ostream &operator<<(std::ostream &out, const BarStep &s) {
  return out << s.value << (s.inverted ? " inverted" : "");
}

// Reads the two properties that make up a step: how far the bar is filled and from which end.
BarStep stepOf(const QProgressBar *bar) { return {bar->value(), bar->invertedAppearance()}; }

struct ElapsedCase {
  qint64 milliseconds;
  const char *text;
};

// The second argument is the pattern for times below one minute, with %1 standing for the seconds.
// From 60000 ms on, the text is hours, minutes and seconds and the pattern is not used.
TEST(ProgressTexts, ElapsedTime) {
  // Fractions of a second are dropped, so 999 ms is still 0 seconds. 3725000 ms is 3725 s, that is
  // 1 h, 2 min and 5 s. The hours wrap after a day: 86405000 ms reads as 00:00:05.
  const ElapsedCase cases[] = {{0, "0 seconds"},         {999, "0 seconds"},         {59999, "59 seconds"},
                               {60000, "00:01:00"},      {3725000, "01:02:05"},      {86399000, "23:59:59"},
                               {86400000 + 5000, "00:00:05"}};
  for (const ElapsedCase &c : cases)
    EXPECT_EQ(ProgressInfoWidget::elapsedTimeText(c.milliseconds, QStringLiteral("%1 seconds")), QString(c.text))
        << c.milliseconds;
}

TEST(ProgressTexts, KnownProgressTruncatesAndUnknownBounces) {
  QProgressBar bar;
  bar.setRange(0, 100);
  // The bar starts inverted and without text, the opposite of what a known progress should leave,
  // so the call has to set both properties itself.
  bar.setValue(0);
  bar.setInvertedAppearance(true);
  bar.setTextVisible(false);
  // 57.9 becomes 57: the fraction is cut off, not rounded.
  ProgressInfoWidget::showProgressOnBar(&bar, 57.9f);
  EXPECT_EQ(stepOf(&bar), (BarStep{57, false}));
  EXPECT_TRUE(bar.isTextVisible());

  bar.setValue(0);
  // The bar moves in steps of 20. After 100 the next step is 20 with the inversion flipped, so the
  // bar fills from the other end; ten steps later it is back at 20, not inverted.
  const BarStep expected[] = {{20, false}, {40, false}, {60, false}, {80, false}, {100, false}, {20, true},
                              {40, true},  {60, true},  {80, true},  {100, true}, {20, false}};
  for (const BarStep &step : expected) {
    // A negative progress means unknown. The next step follows from the value and inversion the
    // bar holds, so setting the value to 0 above makes the sequence begin at 20.
    ProgressInfoWidget::showProgressOnBar(&bar, -1.0f);
    EXPECT_EQ(stepOf(&bar), step);
    EXPECT_FALSE(bar.isTextVisible());
  }
}

TEST(ProgressWidget, FormAndWindowTitle) {
  ProgressInfoWidget widget(nullptr);
  EXPECT_EQ(widget.windowTitle(), QString("V'AMO-Qt Plug-in progression"));
  const QProgressBar *bar = child<QProgressBar>(widget, "progressBar");
  EXPECT_EQ(bar->minimum(), 0);
  EXPECT_EQ(bar->maximum(), 100);
  EXPECT_EQ(child<QToolButton>(widget, "tbCancel")->text(), QString("Abort"));
  EXPECT_EQ(child<QToolButton>(widget, "tbCancel")->toolTip(), QString("Abort"));
  // The dark theme's stop icon (the tests start with the dark theme).
  const QImage icon = child<QToolButton>(widget, "tbCancel")->icon().pixmap(16, 16).toImage();
  EXPECT_FALSE(icon.isNull());
  EXPECT_EQ(icon, QIcon(":/icons/dark/process-stop.png").pixmap(16, 16).toImage());
  // The mode before any animation has been started.
  EXPECT_EQ(widget.mode(), ProgressInfoWidget::FilterThreadMode);
  EXPECT_FALSE(widget.hasBeenCanceled());
}

TEST(ProgressWidget, WithoutParentItIsCentredOnTheFirstScreen) {
  ProgressInfoWidget widget(nullptr);
  const QRect screen = QGuiApplication::screens().first()->geometry();
  const QRect frame = widget.frameGeometry();
  // One pixel of tolerance, because centres are whole numbers and an even and an odd size cannot
  // be centred on each other exactly.
  EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 1);
  EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), 1);
  QWidget parent;
  // With a parent the widget is not centred and stays at the parent's origin. The parent is
  // declared first, so the child is destroyed before it and detaches itself; the other way round
  // the parent would delete a stack object.
  ProgressInfoWidget inside(&parent);
  EXPECT_EQ(inside.pos(), QPoint(0, 0));
}

TEST(ProgressWidget, RunWithUnknownProgressBouncesEveryTick) {
  // Declared before the widget, so the processor handed to it below outlives it.
  BlockedRun run(-1.0f);
  QWidget window;
  ProgressInfoWidget widget(&window);
  // Has to come before the start: the first tick happens within the start call and already needs
  // the run's progress. Without a processor the bar stays at 0, as a later test shows.
  widget.setProcessor(&run.processor);
  // Hidden explicitly, so that the check after the start proves that the start shows the row. The
  // parent window itself is not shown, hence isVisibleTo().
  widget.hide();
  // The argument decides whether the cancel button is shown; the next test passes false and finds
  // it hidden.
  widget.startFilterThreadAnimationAndShow(true);
  EXPECT_TRUE(widget.isVisibleTo(&window));
  const QProgressBar *bar = child<QProgressBar>(widget, "progressBar");
  const QLabel *label = child<QLabel>(widget, "label");
  // The first tick comes at once.
  EXPECT_EQ(stepOf(bar), (BarStep{20, false}));
  EXPECT_EQ(label->text(), QString("[Processing 0 seconds]"));
  EXPECT_TRUE(child<QToolButton>(widget, "tbCancel")->isVisibleTo(&widget));
  // While a filter runs, the bar comes first and the label last. The filters update reverses this
  // order.
  const QList<QWidget *> order = {child<QWidget>(widget, "progressBar"), child<QWidget>(widget, "tbCancel"),
                                  child<QWidget>(widget, "label")};
  QHBoxLayout *row = widget.findChild<QHBoxLayout *>(QStringLiteral("horizontalLayout"));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(row->itemAt(i)->widget(), order[i]) << i;
  const BarStep expected[] = {{40, false}, {60, false}, {80, false}, {100, false}, {20, true}};
  for (const BarStep &step : expected) {
    // A fresh spy for each step waits for the next change of value. Consecutive steps differ in
    // value, also from 100 to 20, so each tick emits the signal. The five seconds are just an
    // upper limit for a slow machine.
    QSignalSpy ticks(bar, &QProgressBar::valueChanged);
    ASSERT_TRUE(ticks.wait(5000));
    EXPECT_EQ(stepOf(bar), step);
  }
  widget.stopAnimationAndHide();
  EXPECT_FALSE(widget.isVisibleTo(&window));
}

TEST(ProgressWidget, RunWithKnownProgressShowsItsValue) {
  BlockedRun run(57.9f);
  ProgressInfoWidget widget(nullptr);
  widget.setProcessor(&run.processor);
  widget.startFilterThreadAnimationAndShow(false);
  const QProgressBar *bar = child<QProgressBar>(widget, "progressBar");
  EXPECT_EQ(stepOf(bar), (BarStep{57, false}));
  EXPECT_TRUE(bar->isTextVisible());
  EXPECT_FALSE(child<QToolButton>(widget, "tbCancel")->isVisibleTo(&widget));
  widget.stopAnimationAndHide();
}

TEST(ProgressWidget, WithoutRunTheRowShowsNothingDone) {
  ProgressInfoWidget widget(nullptr);
  widget.startFilterThreadAnimationAndShow(true);
  // Without a run the progress counts as 0 and not as unknown, so the bar does not bounce.
  EXPECT_EQ(stepOf(child<QProgressBar>(widget, "progressBar")), (BarStep{0, false}));
  EXPECT_EQ(child<QLabel>(widget, "label")->text(), QString("[Processing 0 seconds]"));
  widget.showBusyIndicator();
  // With minimum and maximum both 0, a QProgressBar shows Qt's busy indicator instead of a
  // percentage.
  EXPECT_EQ(child<QProgressBar>(widget, "progressBar")->maximum(), 0);
  widget.stopAnimationAndHide();
  EXPECT_FALSE(widget.isVisible());
}

TEST(ProgressWidget, UpdateAnimationGrowsAndShrinks) {
  ProgressInfoWidget widget(nullptr);
  widget.startFiltersUpdateAnimationAndShow();
  EXPECT_EQ(widget.mode(), ProgressInfoWidget::FiltersUpdateMode);
  const QProgressBar *bar = child<QProgressBar>(widget, "progressBar");
  EXPECT_EQ(child<QLabel>(widget, "label")->text(), QString("Updating filters..."));
  EXPECT_FALSE(bar->isTextVisible());
  // Starting the update sets 10 right away; the ticks below continue from there.
  EXPECT_EQ(stepOf(bar), (BarStep{10, false}));
  const QList<QWidget *> order = {child<QWidget>(widget, "label"), child<QWidget>(widget, "tbCancel"),
                                  child<QWidget>(widget, "progressBar")};
  QHBoxLayout *row = widget.findChild<QHBoxLayout *>(QStringLiteral("horizontalLayout"));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(row->itemAt(i)->widget(), order[i]) << i;
  std::vector<BarStep> seen;
  // Calls the timer's slot directly. No event loop runs in between, so no real tick slips in and
  // the sequence is exact.
  for (int i = 0; i < 20; ++i) {
    widget.onTimeOut();
    seen.push_back(stepOf(bar));
  }
  // The bar grows by 10 up to 90. The next tick keeps 90 but flips the inversion, and the bar
  // shrinks to 10. There it also rests for one tick, then grows again while still inverted: the
  // inversion changes at 90, not at 10.
  const std::vector<BarStep> expected = {{20, false}, {30, false}, {40, false}, {50, false}, {60, false},
                                         {70, false}, {80, false}, {90, false}, {90, true},  {80, true},
                                         {70, true},  {60, true},  {50, true},  {40, true},  {30, true},
                                         {20, true},  {10, true},  {10, true},  {20, true},  {30, true}};
  EXPECT_EQ(seen, expected);
  widget.stopAnimationAndHide();
}

TEST(ProgressWidget, UpdateRowShowsHalfASecondLater) {
  ProgressInfoWidget widget(nullptr);
  QElapsedTimer clock;
  // Started before the animation, so the measured time covers the full delay and cannot come out
  // shorter than it.
  clock.start();
  widget.startFiltersUpdateAnimationAndShow();
  EXPECT_FALSE(widget.isVisible());
  // valueChanged is emitted only when the value differs, so ticks on which the bar rests at an end
  // would not count. Beginning at 10, the first three ticks all change it.
  QSignalSpy ticks(child<QProgressBar>(widget, "progressBar"), &QProgressBar::valueChanged);
  ASSERT_TRUE(QTest::qWaitFor([&widget] { return widget.isVisible(); }, 10000));
  EXPECT_GE(clock.elapsed(), 500);
  // The animation runs from then on.
  ASSERT_TRUE(QTest::qWaitFor([&ticks] { return ticks.count() >= 3; }, 10000));
  widget.stopAnimationAndHide();
  EXPECT_FALSE(widget.isVisible());
}

TEST(ProgressWidget, CancelIsReportedAndForgottenByTheNextStart) {
  ProgressInfoWidget widget(nullptr);
  QSignalSpy cancels(&widget, &ProgressInfoWidget::cancel);
  widget.startFilterThreadAnimationAndShow(true);
  child<QToolButton>(widget, "tbCancel")->click();
  EXPECT_EQ(cancels.count(), 1);
  EXPECT_TRUE(widget.hasBeenCanceled());
  // Starting either animation clears the cancelled flag, so a cancel does not carry over into the
  // next run or update.
  widget.startFiltersUpdateAnimationAndShow();
  EXPECT_FALSE(widget.hasBeenCanceled());
  // The slot has the same effect as the click: it sets the flag and emits the signal, without
  // changing the mode.
  widget.onCancelClicked();
  EXPECT_EQ(cancels.count(), 2);
  EXPECT_TRUE(widget.hasBeenCanceled());
  EXPECT_EQ(widget.mode(), ProgressInfoWidget::FiltersUpdateMode);
  widget.startFilterThreadAnimationAndShow(true);
  EXPECT_FALSE(widget.hasBeenCanceled());
  EXPECT_EQ(widget.mode(), ProgressInfoWidget::FilterThreadMode);
  widget.stopAnimationAndHide();
}

// ---- The repeat run's window ----

class ProgressWindowTest : public ::testing::Test {
protected:
  // Stores the last execution from which the window takes its title label, "Blur". The entries
  // have to be in place before a test constructs the processor and the window.
  void SetUp() override {
    QSettings settings;
    settings.setValue("LastExecution/host_gimp/FilterName", "Blur");
    settings.setValue("LastExecution/host_gimp/Command", "fx_blur");
  }
  // Removes the whole group, so that both keys are gone for later tests.
  void TearDown() override { QSettings().remove("LastExecution"); }
};

TEST_F(ProgressWindowTest, LabelsAndBarBeforeAnyProgress) {
  HeadlessProcessor processor(nullptr);
  ProgressInfoWindow window(&processor);
  EXPECT_EQ(window.windowTitle(), QString("V'AMO-Qt Plug-in progression"));
  EXPECT_EQ(child<QLabel>(window, "label")->text(), QString("Blur"));
  // The bar starts full, not empty. This also decides where the bouncing would begin.
  EXPECT_EQ(child<QProgressBar>(window, "progressBar")->value(), 100);
  EXPECT_EQ(child<QLabel>(window, "info")->text(), QString());
  EXPECT_EQ(child<QPushButton>(window, "pbCancel")->text(), QString("Cancel"));
  // Nothing changes before the window has been shown.
  window.onProgress(20, 1000, 0);
  EXPECT_EQ(child<QLabel>(window, "info")->text(), QString());
  EXPECT_EQ(child<QProgressBar>(window, "progressBar")->value(), 100);
}

struct WindowProgressCase {
  float progress;
  // Milliseconds, converted to text by the same rules as in the progress row: 1500 gives 1 second
  // and 60000 gives 00:01:00.
  int duration;
  // Bytes. The text has no memory part below 1024.
  ulong memory;
  const char *info;
  int bar;
};

TEST_F(ProgressWindowTest, ProgressAndMemoryTexts) {
  HeadlessProcessor processor(nullptr);
  ProgressInfoWindow window(&processor);
  window.show();
  // Progress is ignored until the window has been shown, so without this the cases below would
  // fail for the wrong reason.
  ASSERT_TRUE(window.wasShown());
  // Memory is cut to whole units: 1023 bytes are left out, 2048 are 2 KiB, 1048575 are still 1023
  // KiB, and MiB are used from 1048576 on. The last case has to leave the bar at 100, because the
  // bouncing check below continues from it.
  const WindowProgressCase cases[] = {
      {57.9f, 1500, 0, "[Processing 1 seconds]", 57},
      {10, 59999, 1023, "[Processing 59 seconds]", 10},
      {10, 60000, 2048, "[Processing 00:01:00 | 2 KiB]", 10},
      {99, 3725000, 1048575, "[Processing 01:02:05 | 1023 KiB]", 99},
      {100, 0, 3 * 1048576UL, "[Processing 0 seconds | 3 MiB]", 100},
  };
  for (const WindowProgressCase &c : cases) {
    window.onProgress(c.progress, c.duration, c.memory);
    EXPECT_EQ(window.infoText(), QString(c.info)) << c.duration;
    EXPECT_EQ(child<QProgressBar>(window, "progressBar")->value(), c.bar) << c.duration;
  }
  // An unknown progress bounces as in the window's progress row.
  window.onProgress(-1, 0, 0);
  // The bar stood at 100, not inverted, so the bounce starts its next pass at 20, inverted.
  EXPECT_EQ(stepOf(child<QProgressBar>(window, "progressBar")), (BarStep{20, true}));
  window.onProgress(-1, 0, 0);
  EXPECT_EQ(stepOf(child<QProgressBar>(window, "progressBar")), (BarStep{40, true}));
}

TEST_F(ProgressWindowTest, ShownCentredOnTheFirstScreen) {
  HeadlessProcessor processor(nullptr);
  ProgressInfoWindow window(&processor);
  window.show();
  const QRect screen = QGuiApplication::screens().first()->geometry();
  const QRect frame = window.frameGeometry();
  // The same one-pixel tolerance as for the widget, here with the frame of a window that has been
  // shown.
  EXPECT_LE(std::abs(frame.center().x() - screen.center().x()), 1);
  EXPECT_LE(std::abs(frame.center().y() - screen.center().y()), 1);
}

TEST_F(ProgressWindowTest, CancelWithoutRunOnlyDisablesTheButton) {
  HeadlessProcessor processor(nullptr);
  ProgressInfoWindow window(&processor);
  window.show();
  QPushButton *cancel = child<QPushButton>(window, "pbCancel");
  cancel->click();
  EXPECT_FALSE(cancel->isEnabled());
  // With no run to stop, cancelling does not close the window.
  EXPECT_TRUE(window.isVisible());
}

// What the modal box showed when the timer answered it.
struct BoxSeen {
  // The timer's callback fills the struct with a braced list, so the members have to keep this
  // order.
  bool shown = false;
  QString title, text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QMessageBox::StandardButtons buttons;
};

TEST_F(ProgressWindowTest, ErrorBoxHasAnUntranslatedTitleAndOneCloseButton) {
  HeadlessProcessor processor(nullptr);
  ProgressInfoWindow window(&processor);
  window.show();
  BoxSeen seen;
  // The error box is modal and keeps onProcessingFinished() from returning until it is closed. The
  // timer fires in the box's own event loop and answers it from there. It is declared after the
  // record it writes to, so it is destroyed first.
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&seen] {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    // Ticks that come before the box is up, or after it was answered, do nothing; the timer simply
    // tries again 10 ms later.
    if (!box || seen.shown) return;
    // Recorded before the click, since the click ends the box.
    seen = {true, box->windowTitle(), box->text(), box->icon(), box->standardButtons()};
    box->button(QMessageBox::Close)->click();
  });
  answer.start(10);
  window.onProcessingFinished(QStringLiteral("Unknown command 'fx_blur'."));
  EXPECT_TRUE(seen.shown);
  EXPECT_EQ(seen.title, QString("Error"));
  EXPECT_EQ(seen.text, QString("Unknown command 'fx_blur'."));
  EXPECT_EQ(seen.icon, QMessageBox::Warning);
  EXPECT_EQ(seen.buttons, QMessageBox::StandardButtons(QMessageBox::Close));
  // Closing the box also ends the progress window.
  EXPECT_FALSE(window.isVisible());
}

TEST_F(ProgressWindowTest, SuccessClosesWithoutBox) {
  HeadlessProcessor processor(nullptr);
  ProgressInfoWindow window(&processor);
  window.show();
  bool boxShown = false;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&boxShown] {
    // Accepts a modal widget of whatever class and closes it, so an unexpected box makes the test
    // fail instead of blocking it.
    if (QWidget *box = QApplication::activeModalWidget()) {
      boxShown = true;
      box->close();
    }
  });
  answer.start(10);
  // An empty message means success. With no modal box there is no event loop for the timer to fire
  // in, so boxShown keeps its initial false.
  window.onProcessingFinished(QString());
  EXPECT_FALSE(boxShown);
  EXPECT_FALSE(window.isVisible());
}

} // namespace

} // namespace progress_test
