// The window's runs: previews, Apply and OK, failures, status values,
// keypoint drags and what is kept for the repeat run.
#include <gtest/gtest.h>

#include <algorithm>

#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest/QTest>
#include <QCheckBox>

#include "plugin/preview/PreviewWidget.h"

#include "WindowTestUtil.h"
#include "plugin/window/FilterParametersWidget.h"
#include "plugin/tree/FiltersPresenter.h"
#include "plugin/preview/PreviewWidget.h"

namespace window_runs_test {

namespace {

using WindowTest::BoxAnswer;
using WindowTest::WindowFixture;

// The durations are in milliseconds with the newest at the back: {900, 900, 150} passes on its
// last value although the mean is 650. The name becomes the end of the test's name, so it must be
// unique and hold only letters, digits and underscores.
struct DecisionCase {
  const char *name;
  std::deque<int> durations;
  std::uint64_t time, last;
  bool preview;
};

class BurstDecision : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(BurstDecision, FastPreviewsOnlyAndNotMoreOftenThanTheyTake) {
  EXPECT_EQ(MainWindow::keypointBurstPreviewAllowed(GetParam().durations, GetParam().time, GetParam().last),
            GetParam().preview);
}

// The time since the last preview is an unsigned difference: 1099 - 1000 = 99 is less than the 100
// ms a preview took and refuses, 100 allows, and 10 - 1000 wraps to a huge number and allows. The
// rows on the mean and the newest duration leave ample time, so that the durations alone decide
// there.
INSTANTIATE_TEST_SUITE_P(
    Durations, BurstDecision,
    ::testing::Values(DecisionCase{"noneRecorded", {}, 5, 4, true},
                      // Newest 151 ms: the mean of all decides (326, 325).
                      DecisionCase{"mean326", {501, 151}, 10000, 0, false},
                      DecisionCase{"mean325", {499, 151}, 10000, 0, true},
                      DecisionCase{"newest501", {501}, 100000, 0, false},
                      DecisionCase{"newest500", {500, 100, 100}, 100000, 0, true},
                      // Up to 150 ms the mean does not matter.
                      DecisionCase{"newest150", {900, 900, 150}, 100000, 0, true},
                      DecisionCase{"after99", {100}, 1099, 1000, false},
                      DecisionCase{"after100", {100}, 1100, 1000, true},
                      // An earlier time stamp wraps around: long after.
                      DecisionCase{"clockBack", {100}, 10, 1000, true}),
    [](const ::testing::TestParamInfo<DecisionCase> &info) { return info.param.name; });

// The tests call the window's slots directly, check what holds at once and then let waitForIdle()
// bring the runs to their end. A check placed before that wait is about the state while a run may
// be going, so moving it behind the wait changes what it tests.
class WindowRuns : public WindowFixture {
protected:
  void SetUp() override {
    WindowFixture::SetUp();
    openWindow();
  }
  // value(0) gives an empty string when the filter has no parameters, so a wrong selection fails
  // the comparison instead of reading past the end.
  QString amount() const { return window->form->filterParams->valueTexts().value(0); }
  // Selects the filter, waits for its preview, applies it and waits for
  // the run and the preview that follows it.
  void selectAndApply(const char *name) {
    // A failed ASSERT in this helper only returns from the helper; the calling test goes on and
    // reports its own failures as well.
    select(hashOf(name));
    ASSERT_TRUE(waitForIdle());
    window->onApplyClicked();
    ASSERT_TRUE(waitForIdle());
  }
  // The driver's pattern of seed 3 raised by `amount`, clamped.
  void expectRaisedBy(int raise) {
    // Samples 5 rows by 5 columns in three channels. Since the raises are not negative, clamping
    // after each run equals clamping once, so two runs of 10 and 20 can be checked as a single
    // raise of 30.
    for (int y = 0; y < 30; y += 7)
      for (int x = 0; x < 40; x += 9)
        for (int c = 0; c < 3; ++c)
          ASSERT_NEAR(value(x, y, c), std::min(255.0f, FakeHost::pattern(3, x, y, c) * 255.0f + raise), 1e-3)
              << x << "," << y << "," << c;
  }
};

// No wait is needed before the checks: a preview that is launched shows as an active thread as
// soon as the call returns.
TEST_F(WindowRuns, PreviewOffLaunchesNothing) {
  window->form->cbPreview->setChecked(false);
  select(hashOf("Add Value"));
  EXPECT_FALSE(window->processor.hasActiveThread());
  EXPECT_FALSE(window->form->previewWidget->isSavedPreviewValid());
  window->onPreviewUpdateRequested();
  EXPECT_FALSE(window->processor.hasActiveThread());
}

// Without a selected filter a preview request is still answered, with the original image and
// without a thread.
TEST_F(WindowRuns, NoFilterShowsTheOriginal) {
  window->onPreviewUpdateRequested();
  EXPECT_FALSE(window->processor.hasActiveThread());
  EXPECT_TRUE(window->form->previewWidget->isShowingOriginal());
  // OK closes at once, not accepted: nothing was applied.
  window->onOkClicked();
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(MainWindow::accepted);
}

TEST_F(WindowRuns, ApplyThenOkRunsOnce) {
  select(hashOf("Add Value"));
  ASSERT_TRUE(waitForIdle());
  window->onApplyClicked();
  // Holds only because onApplyClicked() returns while the run is still going; after the wait the
  // button is on again.
  EXPECT_FALSE(window->form->pbOk->isEnabled()); // controls off while it runs
  ASSERT_TRUE(waitForIdle());
  EXPECT_TRUE(window->form->pbOk->isEnabled());
  EXPECT_EQ(window->processor.completedFullImageRuns(), 1);
  EXPECT_FALSE(window->okRunsFilter);
  window->onOkClicked();
  ASSERT_TRUE(waitForIdle());
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(MainWindow::accepted);
  EXPECT_EQ(window->processor.completedFullImageRuns(), 1);
  // A second run would show here as a raise of 20, even if the run counter missed it.
  expectRaisedBy(10);
}

TEST_F(WindowRuns, ApplyChangeThenOkRunsAgainAndClosesWhenDone) {
  selectAndApply("Add Value");
  // A change brings a preview, after which OK runs the filter again.
  window->form->filterParams->assignValues({"20"}, true);
  // Checked before the wait, since the change itself must set the flag and not the end of the
  // preview it starts.
  EXPECT_TRUE(window->okRunsFilter);
  ASSERT_TRUE(waitForIdle());
  window->onOkClicked();
  // OK has only started the run; the window closes when the run has ended.
  EXPECT_TRUE(window->isVisible());
  ASSERT_TRUE(waitForIdle());
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(MainWindow::accepted);
  EXPECT_EQ(window->processor.completedFullImageRuns(), 2);
  // The second run works on the result of the first: 10 from Apply and 20 from OK.
  expectRaisedBy(30);
}

TEST_F(WindowRuns, OkWhoseRunFailsShowsTheErrorAndClosesNotAccepted) {
  // An earlier Apply does not make a failed OK accepted.
  selectAndApply("Add Value");
  select(hashOf("Fails"));
  ASSERT_TRUE(waitForIdle());

  // Created once the filter's preview is idle, so that the count covers OK's run alone, and before
  // the click, so that the box finds its answer.
  BoxAnswer answer(QMessageBox::Close);
  window->onOkClicked();
  // Waits for the box itself, so a failure that is never reported ends the test here after 60
  // seconds.
  ASSERT_TRUE(QTest::qWaitFor([&] { return answer.count > 0; }, 60000));
  ASSERT_TRUE(waitForIdle());
  EXPECT_EQ(answer.title, "Error");
  EXPECT_TRUE(answer.text.contains("deliberate failure")) << answer.text.toStdString();
  EXPECT_TRUE(window->form->pbApply->isEnabled());
  EXPECT_TRUE(window->form->pbOk->isEnabled());
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(MainWindow::accepted);
  // The failed run leaves the layer as the earlier Apply made it.
  expectRaisedBy(10);
}

// Unlike a failed OK, a failed Apply leaves the window open for another try, and the layer keeps
// its original pixels.
TEST_F(WindowRuns, ApplyFailureKeepsTheWindowOpen) {
  select(hashOf("Fails"));
  ASSERT_TRUE(waitForIdle());
  BoxAnswer answer(QMessageBox::Close);
  window->onApplyClicked();
  ASSERT_TRUE(QTest::qWaitFor([&] { return answer.count > 0; }, 60000));
  ASSERT_TRUE(waitForIdle());
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->form->pbApply->isEnabled());
  expectRaisedBy(0);
}

TEST_F(WindowRuns, StatusValuesUpdateTheWidgetsWithoutANewPreview) {
  // The spy must exist before the selection, or the first preview would not be counted. If writing
  // the status value into the widget asked for a preview, the count would pass 1 or a thread would
  // still be active.
  QSignalSpy previews(&window->processor, &VamoProcessor::previewImageAvailable);
  select(hashOf("Counter"));
  ASSERT_TRUE(waitForIdle());
  EXPECT_EQ(previews.count(), 1);
  EXPECT_EQ(amount(), "11");
  EXPECT_FALSE(window->processor.hasActiveThread());
}

TEST_F(WindowRuns, BurstReleaseRunsTwoSynchronousPreviews) {
  select(hashOf("Burst Point"));
  ASSERT_TRUE(waitForIdle());
  ASSERT_EQ(amount(), "11"); // the threaded preview's status
  ASSERT_EQ(window->processor.previewDurations().size(), 1u);
  // Any value other than 0 would do; it makes the reset at the end of the drag visible.
  window->lastDragPreviewTime = 12345;
  // There is no wait after this call: both previews finish inside it. The first takes 11 to 12 and
  // the second 12 to 13, and each adds a duration to the one already recorded.
  window->onPreviewKeypointsEvent(PreviewWidget::KeypointDragBurst | PreviewWidget::KeypointDragEnded, 20000);
  // Each run saw the value of the one before.
  EXPECT_EQ(amount(), "13");
  EXPECT_EQ(window->processor.previewDurations().size(), 3u);
  EXPECT_FALSE(window->processor.hasActiveThread());
  EXPECT_EQ(window->lastDragPreviewTime, 0u);
}

TEST_F(WindowRuns, OrdinaryDragStartsNoPreviewUntilReleased) {
  select(hashOf("Two Points"));
  ASSERT_TRUE(waitForIdle());
  // The spies start after the selection's preview, so the single one counted below belongs to the
  // release.
  QSignalSpy previews(&window->processor, &VamoProcessor::previewImageAvailable);
  QSignalSpy failures(&window->processor, &VamoProcessor::previewCommandFailed);
  // No flag set means a drag that is neither a burst nor finished.
  window->onPreviewKeypointsEvent(0, 1000);
  EXPECT_FALSE(window->processor.hasActiveThread());
  window->onPreviewKeypointsEvent(PreviewWidget::KeypointDragEnded, 2000);
  EXPECT_TRUE(window->processor.hasActiveThread());
  ASSERT_TRUE(waitForIdle());
  EXPECT_EQ(previews.count(), 1);
  EXPECT_EQ(failures.count(), 0) << (failures.isEmpty() ? "" : failures[0][0].toString().toStdString());
}

TEST_F(WindowRuns, PreviewSizeFollowsTheLayerAfterApply) {
  QSignalSpy previews(&window->processor, &VamoProcessor::previewImageAvailable);
  select(hashOf("Add Value"));
  ASSERT_TRUE(waitForIdle());
  EXPECT_EQ(window->form->previewWidget->fullImageSize(), QSize(40, 30));
  int before = previews.count();
  window->onApplyClicked();
  ASSERT_TRUE(waitForIdle());
  EXPECT_EQ(window->form->previewWidget->fullImageSize(), QSize(40, 30));
  EXPECT_EQ(previews.count(), before + 1); // a new preview in every case

  // Selecting Crop brings one preview and applying it another. From a count of 2, before becomes 3
  // and the final count must be 4.
  before = previews.count() + 1; // with the Crop filter's own preview
  selectAndApply("Crop");
  EXPECT_EQ(window->form->previewWidget->fullImageSize(), QSize(20, 15));
  EXPECT_EQ(previews.count(), before + 1);
}

TEST_F(WindowRuns, RepeatRecordKeepsTheAppliedFilter) {
  const QString applied = hashOf("Add Value");
  selectAndApply("Add Value");
  // Selecting and previewing another filter must not replace the record, which belongs to the last
  // filter applied.
  select(hashOf("Counter"));
  ASSERT_TRUE(waitForIdle());
  EXPECT_EQ(window->processor.lastAppliedFilterHash(), applied);
  EXPECT_EQ(window->processor.lastAppliedQuotedParameters(), "0");
  // The settings are read once the window is gone, so they include whatever it writes on its way
  // out.
  window.reset();
  QSettings settings;
  EXPECT_EQ(settings.value(QStringLiteral("LastExecution/host_gimp/FilterHash")).toString(), applied);
  EXPECT_EQ(settings.value(QStringLiteral("LastExecution/host_gimp/Command")).toString(), "test_add");
  EXPECT_EQ(settings.value(QStringLiteral("LastExecution/host_gimp/Arguments")).toString(), "10");
}

} // namespace

} // namespace window_runs_test
