// The window's keys while a full-image run has disabled the widget that
// had the focus (the filter tree after a filter was chosen from the
// keyboard): Escape aborts the run, the Close key asks, Ctrl+P leaves
// the run alone.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QtTest/QTest>

#include "MainWindowTestUtil.h"
#include "plugin/tree/FiltersView.h"
#include "plugin/tree/TreeView.h"
#include "plugin/window/ProgressInfoWidget.h"
#include "plugin/tree/SearchFieldWidget.h"

namespace run_keys_test {

using namespace WindowTest;

class RunKeysTest : public WindowFixture {
protected:
  void SetUp() override { open(shownKeys(), true); }
  MainWindow::Form &f() { return *window->form; }
  // A slow full-image run started as Apply starts one, with the focus in
  // the filter tree until the controls go off.
  void startApplyFromTheTree() {
    f().filtersView->treeView->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([this] { return f().filtersView->treeView->hasFocus(); }, 5000));
    f().progressInfoWidget->startFilterThreadAnimationAndShow(true);
    window->enableControls(false);
    window->runEndAction = MainWindow::EndAfterApply;
    ASSERT_TRUE(startSlowRun(*window, RunRequest::FullImageRun));
  }
};

TEST_F(RunKeysTest, EscapeAbortsWhenTheFocusedTreeWasDisabled) {
  startApplyFromTheTree();
  f().searchField->lineEdit->setText(QStringLiteral("sharpen"));
  QTest::keyClick(window.get(), Qt::Key_Escape);
  EXPECT_TRUE(f().searchField->lineEdit->text().isEmpty());
  EXPECT_FALSE(window->processor.hasActiveThread());
  EXPECT_TRUE(f().progressInfoWidget->isHidden());
  for (QWidget *control : window->controlList)
    EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
}

TEST_F(RunKeysTest, CloseKeyAsksWhenTheFocusedTreeWasDisabled) {
  startApplyFromTheTree();
  BoxAnswer answer(QMessageBox::No);
  QTest::keySequence(window.get(), QKeySequence::Close);
  EXPECT_EQ(answer.answered, 1);
  EXPECT_TRUE(window->processor.hasActiveThread());
  EXPECT_TRUE(window->isVisible());
}

TEST_F(RunKeysTest, PreviewKeyLeavesAFullImageRunGoing) {
  startApplyFromTheTree();
  f().pbCancel->setFocus();
  const bool checked = f().cbPreview->isChecked();
  QTest::keyClick(window.get(), Qt::Key_P, Qt::ControlModifier);
  EXPECT_TRUE(window->processor.hasActiveThread());
  EXPECT_EQ(f().cbPreview->isChecked(), checked);
}

} // namespace run_keys_test
