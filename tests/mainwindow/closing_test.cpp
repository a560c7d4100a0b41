// Cancelling and closing while a run goes or not, the escape key during
// runs, the progress row's cancel, placing the preview, the timed status
// message and leaving full screen.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalSpy>
#include <QSplitter>
#include <QToolButton>
#include <QtTest/QTest>

#include "MainWindowTestUtil.h"
#include "plugin/preview/PreviewWidget.h"
#include "plugin/window/ProgressInfoWidget.h"
#include "plugin/tree/SearchFieldWidget.h"

namespace closing_test {

using namespace WindowTest;

// A run a test leaves going ends with the window.
class ClosingTest : public WindowFixture {
protected:
  // The window has to be shown and active, because the tests watch its visibility, move the focus
  // and send keys. Starting with the preview on the right makes the first step of
  // PlacingThePreview, to the left, a real change.
  void SetUp() override { open(shownKeys({{"Config/PreviewPosition", "Right"}}), true); }
};

const char *const Question = "A vamo command is running.<br>Do you really want to close the plugin?";

TEST_F(ClosingTest, CancelWithoutARunCloses) {
  // No box is expected. The object is there to count one, and to answer it if it came, as click()
  // would otherwise block in the box's event loop.
  BoxAnswer answer(QMessageBox::Yes);
  form().pbCancel->click();
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(answer.answered, 0);
}

TEST_F(ClosingTest, CancelDuringARunAnsweredYesClosesWhenTheThreadEnds) {
  for (int kind : {RunRequest::PreviewRun, RunRequest::FullImageRun}) {
    SCOPED_TRACE(kind);
    // The first pass ends with the window closed, so the second one has to show it again before it
    // can start a run.
    if (!window->isVisible()) {
      ASSERT_TRUE(showActive(*window));
    }
    // The first pass leaves EndWithClose behind; without this reset the check of the second pass
    // would hold even if the click set nothing.
    window->runEndAction = MainWindow::NoEndAction;
    ASSERT_TRUE(startSlowRun(*window, kind));
    BoxAnswer answer(QMessageBox::Yes);
    form().pbCancel->click();
    EXPECT_EQ(answer.answered, 1);
    EXPECT_EQ(answer.title, "Confirmation");
    EXPECT_EQ(answer.text, Question);
    EXPECT_EQ(window->runEndAction, MainWindow::EndWithClose);
    // Cancelling takes the thread out of the active place at once, while it may still be winding
    // down. That is why the window is not yet expected to be closed here, and the unfinished
    // threads are counted only after the wait.
    EXPECT_FALSE(window->processor.hasActiveThread());
    // The busy bar waits with the window for the cancelled thread.
    const auto *bar = form().progressInfoWidget->findChild<QProgressBar *>();
    ASSERT_NE(bar, nullptr);
    // A maximum of 0, with the minimum also 0, makes a QProgressBar show a busy indicator instead
    // of a percentage.
    EXPECT_EQ(bar->maximum(), 0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, 60000));
    EXPECT_EQ(window->processor.unfinishedThreadCount(), 0);
    EXPECT_FALSE(MainWindow::accepted);
  }
}

TEST_F(ClosingTest, CancelDuringARunAnsweredNoChangesNothing) {
  ASSERT_TRUE(startSlowRun(*window, RunRequest::FullImageRun));
  // Set after the start and different from NoEndAction, so that both a reset and a change to
  // EndWithClose would show.
  window->runEndAction = MainWindow::EndAfterApply;
  BoxAnswer answer(QMessageBox::No);
  form().pbCancel->click();
  EXPECT_EQ(answer.answered, 1);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->runEndAction, MainWindow::EndAfterApply);
  EXPECT_TRUE(window->processor.hasActiveThread());
}

TEST_F(ClosingTest, CloseBoxDuringARun) {
  ASSERT_TRUE(startSlowRun(*window, RunRequest::PreviewRun));
  {
    BoxAnswer no(QMessageBox::No);
    EXPECT_FALSE(window->close());
    EXPECT_EQ(no.answered, 1);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->runEndAction, MainWindow::NoEndAction);
    EXPECT_TRUE(window->processor.hasActiveThread());
  }
  BoxAnswer yes(QMessageBox::Yes);
  // close() returns false although the answer was Yes: this request only cancels the run and notes
  // the end action. The checks that follow do not return to the event loop, and the next close()
  // finds no active run and goes through without a question.
  EXPECT_FALSE(window->close());
  EXPECT_EQ(yes.answered, 1);
  EXPECT_EQ(yes.text, Question);
  // Cancelled, and still open until the next request.
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->runEndAction, MainWindow::EndWithClose);
  EXPECT_FALSE(window->processor.hasActiveThread());
  EXPECT_TRUE(window->close());
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(yes.answered, 1);
}

TEST_F(ClosingTest, EscapeDuringAFullImageRunActsAsTheAbortButton) {
  // These three lines put the window by hand into the state that Escape has to undo: the progress
  // row shown, the controls disabled and an end action pending.
  form().progressInfoWidget->startFilterThreadAnimationAndShow(true);
  window->enableControls(false);
  window->runEndAction = MainWindow::EndAfterApply;
  ASSERT_TRUE(startSlowRun(*window, RunRequest::FullImageRun));
  QSignalSpy cancels(form().progressInfoWidget, &ProgressInfoWidget::cancel);
  // Some text is needed for the later check that Escape empties the search field; setText() works
  // although the field is disabled with the other controls.
  form().searchField->lineEdit->setText(QStringLiteral("sharpen"));
  // The Cancel button is not in controlList, so it is still enabled and can take the focus.
  form().pbCancel->setFocus();
  QTest::keyClick(window.get(), Qt::Key_Escape);
  EXPECT_EQ(cancels.count(), 1);
  EXPECT_TRUE(form().progressInfoWidget->hasBeenCanceled());
  EXPECT_TRUE(form().searchField->lineEdit->text().isEmpty());
  EXPECT_FALSE(window->processor.hasActiveThread());
  EXPECT_EQ(window->runEndAction, MainWindow::NoEndAction);
  EXPECT_TRUE(form().progressInfoWidget->isHidden());
  for (QWidget *control : window->controlList)
    EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
  EXPECT_TRUE(window->isVisible());
}

TEST_F(ClosingTest, EscapeDuringAPreviewShowsTheOriginal) {
  ASSERT_TRUE(startSlowRun(*window, RunRequest::PreviewRun));
  // Disabled by hand so that the check below can see Escape enable it again.
  form().tbUpdateFilters->setEnabled(false);
  QSignalSpy cancels(form().progressInfoWidget, &ProgressInfoWidget::cancel);
  form().pbOk->setFocus();
  QTest::keyClick(window.get(), Qt::Key_Escape);
  EXPECT_FALSE(window->processor.hasActiveThread());
  EXPECT_TRUE(form().previewWidget->isShowingOriginal());
  EXPECT_TRUE(form().tbUpdateFilters->isEnabled());
  // A preview run is stopped without the progress row's cancel signal, unlike the full-image run
  // of the test before.
  EXPECT_EQ(cancels.count(), 0);
  EXPECT_TRUE(window->isVisible());
}

TEST_F(ClosingTest, ProgressRowCancel) {
  ProgressInfoWidget *progress = form().progressInfoWidget;
  // Without a run the run mode's cancel does nothing.
  progress->startFilterThreadAnimationAndShow(true);
  window->runEndAction = MainWindow::EndAfterApply;
  // With no active thread the row stays shown and the end action stays as set, which the second
  // half builds on: it starts neither the row nor the action again.
  progress->onCancelClicked();
  EXPECT_EQ(window->runEndAction, MainWindow::EndAfterApply);
  EXPECT_FALSE(progress->isHidden());

  // With one it stops the run and gives the controls back.
  window->enableControls(false);
  ASSERT_TRUE(startSlowRun(*window, RunRequest::FullImageRun));
  progress->onCancelClicked();
  EXPECT_FALSE(window->processor.hasActiveThread());
  EXPECT_EQ(window->runEndAction, MainWindow::NoEndAction);
  EXPECT_TRUE(progress->isHidden());
  EXPECT_TRUE(form().pbApply->isEnabled());
  EXPECT_TRUE(window->isVisible());
}

TEST_F(ClosingTest, PlacingThePreview) {
  MainWindow::Form &f = form();
  // `order` lists the splitter's widgets from left to right, `below` the first two items of the
  // row under the preview, and `logos` the alignment expected of the logos label.
  struct Step {
    MainWindow::PreviewPosition position;
    QWidget *order[3];
    QWidget *below[2];
    Qt::Alignment logos;
  };
  const Step steps[] = {
      {MainWindow::Left,
       {f.previewPanel, f.filtersFrame, f.parametersPanel},
       {f.logosLabel, f.belowPreviewPadding},
       Qt::AlignLeft | Qt::AlignVCenter},
      {MainWindow::Right,
       {f.filtersFrame, f.parametersPanel, f.previewPanel},
       {f.belowPreviewPadding, f.logosLabel},
       Qt::AlignRight | Qt::AlignVCenter},
  };
  for (const Step &s : steps) {
    SCOPED_TRACE(s.position);
    window->placePreview(s.position);
    EXPECT_EQ(window->currentPreviewPosition, s.position);
    ASSERT_EQ(f.splitter->count(), 3);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(f.splitter->widget(i), s.order[i]) << i;
      EXPECT_TRUE(f.splitter->widget(i)->isVisible()) << i;
      EXPECT_FALSE(f.splitter->isCollapsible(i)) << i;
    }
    EXPECT_EQ(f.horizontalLayout_5->itemAt(0)->widget(), s.below[0]);
    EXPECT_EQ(f.horizontalLayout_5->itemAt(1)->widget(), s.below[1]);
    // The index is looked up because the padding changes places: it is item 1 with the preview on
    // the left and item 0 on the right. The stretch of 1 must move with it.
    EXPECT_EQ(f.horizontalLayout_5->stretch(f.horizontalLayout_5->indexOf(f.belowPreviewPadding)), 1);
    EXPECT_EQ(f.logosLabel->alignment(), s.logos);
    EXPECT_EQ(f.messageLabel->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
  }
  // The side it is already on: nothing changes, not even the logos.
  f.logosLabel->setAlignment(Qt::AlignHCenter);
  // The last step left the preview on the right. Centred logos are what neither side sets, so they
  // survive only if the call does nothing.
  window->placePreview(MainWindow::Right);
  EXPECT_EQ(f.logosLabel->alignment(), Qt::AlignHCenter);
  EXPECT_EQ(f.splitter->widget(0), f.filtersFrame);
}

TEST_F(ClosingTest, TimedStatusMessage) {
  QLabel *label = form().messageLabel;
  // One minute is far longer than the test should take, so the clearing seen later comes from the
  // 50 ms timer.
  window->showStatusMessage(QStringLiteral("first"), 60000);
  const int first = window->statusTimerId;
  EXPECT_NE(first, 0);
  // A new message replaces the first one and its timer.
  window->showStatusMessage(QStringLiteral("Filter definitions have been updated."), 50);
  EXPECT_EQ(label->text(), "Filter definitions have been updated.");
  EXPECT_NE(window->statusTimerId, 0);
  EXPECT_TRUE(QTest::qWaitFor([&] { return label->text().isEmpty(); }, 5000));
  EXPECT_EQ(window->statusTimerId, 0);
  // An empty text clears and starts nothing.
  window->showStatusMessage(QStringLiteral("x"), 60000);
  window->showStatusMessage(QString(), 50);
  EXPECT_TRUE(label->text().isEmpty());
  EXPECT_EQ(window->statusTimerId, 0);
}

TEST_F(ClosingTest, ShrinkingTheMaximisedWindowLeavesFullScreen) {
  QPushButton *button = form().pbFullscreen;
  button->setChecked(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->isMaximized(); }, 5000));
  // Growing keeps it.
  QResizeEvent grow(window->size() + QSize(10, 10), window->size());
  QApplication::sendEvent(window.get(), &grow);
  EXPECT_TRUE(button->isChecked());
  QResizeEvent shrink(QSize(400, 300), window->size());
  QApplication::sendEvent(window.get(), &shrink);
  EXPECT_FALSE(button->isChecked());
  EXPECT_TRUE(QTest::qWaitFor([&] { return !window->isMaximized(); }, 5000));
  // Not in full screen: a shrink changes nothing.
  QResizeEvent again(QSize(300, 200), window->size());
  QApplication::sendEvent(window.get(), &again);
  EXPECT_FALSE(button->isChecked());
}

} // namespace closing_test
