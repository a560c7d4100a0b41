// What may and may not disturb a full-image run and the decision of OK to
// run the filter again, with the mouse as a user clicks: a new size of the
// preview area, a click anywhere while Apply runs, the progress row's
// abort button.
#include <gtest/gtest.h>

#include <algorithm>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QtTest/QTest>

#include "WindowTestUtil.h"
#include "plugin/window/FilterParametersWidget.h"
#include "plugin/runs/FilterThread.h"
#include "plugin/tree/FiltersPresenter.h"
#include "plugin/preview/PreviewWidget.h"
#include "plugin/window/ProgressInfoWidget.h"

namespace window_run_guard_test {

namespace {

using WindowTest::WindowFixture;

class RunGuard : public WindowFixture {
protected:
  void SetUp() override {
    WindowFixture::SetUp();
    openWindow();
  }
  MainWindow::Form &form() { return *window->form; }
  bool fullImageRunGoing() const {
    return window->processor.hasActiveThread() && window->processor.request().kind == RunRequest::FullImageRun;
  }
  // Starts the slow filter's Apply with a click and waits until its
  // progress row is on screen.
  void clickSlowApply() {
    select(hashOf("Slow"));
    ASSERT_TRUE(waitForIdle());
    QTest::mouseClick(form().pbApply, Qt::LeftButton);
    ASSERT_TRUE(fullImageRunGoing());
    ASSERT_TRUE(QTest::qWaitFor([this] { return form().progressInfoWidget->isVisible(); }, 10000));
  }
  // Gives the window a new size and waits until the preview has seen it.
  void resizeWindowBy(int dy) {
    window->resize(window->width(), window->height() + dy);
    ASSERT_TRUE(QTest::qWaitFor([this] { return form().previewWidget->isResizePending(); }, 10000));
  }
  void expectControlsEnabled(bool on) {
    for (QWidget *control : window->controlList)
      EXPECT_EQ(control->isEnabled(), on) << control->objectName().toStdString();
  }
};

// Apply and OK clicked, the preview area resized in between (as the
// progress row does when it comes and goes): OK closes, accepted, without a
// second run.
TEST_F(RunGuard, ApplyThenOkWithTheMouseRunsOnceAfterAResize) {
  for (int dy : {0, -40}) {
    SCOPED_TRACE(dy);
    if (!window->isVisible()) openWindow();
    select(hashOf("Add Value"));
    ASSERT_TRUE(waitForIdle());
    const int before = window->processor.completedFullImageRuns();
    QTest::mouseClick(form().pbApply, Qt::LeftButton);
    ASSERT_TRUE(waitForIdle());
    ASSERT_EQ(window->processor.completedFullImageRuns(), before + 1);
    if (dy) resizeWindowBy(dy);
    // No question about a run going either.
    WindowTest::BoxAnswer question(QMessageBox::Yes);
    QTest::mouseClick(form().pbOk, Qt::LeftButton);
    ASSERT_TRUE(waitForIdle());
    EXPECT_EQ(question.count, 0) << question.text.toStdString();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(MainWindow::accepted);
    EXPECT_EQ(window->processor.completedFullImageRuns(), before + 1);
  }
  // Two windows, one Apply each.
  EXPECT_NEAR(value(5, 5, 0), std::min(255.0f, FakeHost::pattern(3, 5, 5, 0) * 255.0f + 20), 1e-3);
}

// A resize alone does not make OK run the filter; a change does.
TEST_F(RunGuard, OnlyARealChangeMakesOkRunAgain) {
  select(hashOf("Add Value"));
  ASSERT_TRUE(waitForIdle());
  window->onApplyClicked();
  ASSERT_TRUE(waitForIdle());
  ASSERT_FALSE(window->okRunsFilter);
  resizeWindowBy(-30);
  QTest::mouseClick(form().messageLabel, Qt::LeftButton);
  EXPECT_FALSE(form().previewWidget->isResizePending());
  EXPECT_FALSE(window->okRunsFilter);
  ASSERT_TRUE(waitForIdle());
  // A new value with the preview off still counts.
  form().cbPreview->setChecked(false);
  form().filterParams->assignValues({"30"}, true);
  EXPECT_TRUE(window->okRunsFilter);
}

// During a slow Apply: a resize, a click elsewhere and a preview request
// leave the run going and OK's decision alone; the abort button clicked
// stops the run and gives the controls back.
TEST_F(RunGuard, ClicksDuringApplyLeaveItToTheAbortButton) {
  clickSlowApply();
  FilterThread *const thread = window->processor.activeThread();
  window->okRunsFilter = false;
  resizeWindowBy(-30);
  QTest::mouseClick(form().messageLabel, Qt::LeftButton);
  emit form().previewWidget->previewUpdateRequested();
  window->onPreviewUpdateRequested(true);
  EXPECT_TRUE(fullImageRunGoing());
  EXPECT_EQ(window->processor.activeThread(), thread);
  EXPECT_FALSE(window->okRunsFilter);
  expectControlsEnabled(false);

  auto *abort = form().progressInfoWidget->findChild<QToolButton *>(QStringLiteral("tbCancel"));
  ASSERT_NE(abort, nullptr);
  ASSERT_TRUE(abort->isVisible());
  QTest::mouseClick(abort, Qt::LeftButton);
  EXPECT_FALSE(window->processor.request().kind == RunRequest::FullImageRun && window->processor.hasActiveThread());
  EXPECT_TRUE(form().progressInfoWidget->isHidden());
  EXPECT_EQ(window->runEndAction, MainWindow::NoEndAction);
  EXPECT_TRUE(form().pbApply->isEnabled());
  EXPECT_TRUE(window->isVisible());
  // The preview asked for meanwhile follows; then everything is back.
  ASSERT_TRUE(waitForIdle());
  expectControlsEnabled(true);
  EXPECT_EQ(window->processor.completedFullImageRuns(), 0);
}

} // namespace

} // namespace window_run_guard_test
