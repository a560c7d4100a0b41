// The settings button: the dialog runs modally, and its changes reach the
// window when it closes: the preview's side with each pane keeping its
// width, and the logos.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QtTest/QTest>

#include "MainWindowTestUtil.h"
#include "plugin/DialogSettings.h"
#include "plugin/PreviewWidget.h"

using namespace WindowTest;

namespace {

class SettingsButtonTest : public ::testing::Test {
protected:
  void SetUp() override {
    freshStart(shownKeys({{"Config/PreviewPosition", "Right"}, {"Config/MainWindowRect", QRect(0, 0, 780, 560)}}));
    scene = std::make_unique<HostScene>();
    window = makeWindow();
    ASSERT_TRUE(showActive(*window));
  }
  void TearDown() override {
    window.reset();
    scene.reset();
  }
  template <typename T> static void click(QDialog *dialog, const char *name) {
    auto *widget = dialog->findChild<T *>(name);
    ASSERT_NE(widget, nullptr) << name;
    widget->click();
  }
  static void setChecked(QDialog *dialog, const char *name, bool on) {
    auto *box = dialog->findChild<QCheckBox *>(name);
    ASSERT_NE(box, nullptr) << name;
    box->setChecked(on);
  }
  // Opens the settings, lets `change` act on the dialog, closes it by Ok.
  void changeSettings(const std::function<void(QDialog *)> &change) {
    ModalAction action([&](QWidget *modal) {
      auto *dialog = qobject_cast<QDialog *>(modal);
      ASSERT_NE(dialog, nullptr);
      change(dialog);
      auto *ok = dialog->findChild<QPushButton *>("pbOk");
      EXPECT_NE(ok, nullptr);
      if (ok)
        ok->click();
      else
        dialog->reject();
    });
    window->form->pbSettings->click();
    EXPECT_EQ(action.seen, 1);
    // The splitter lays its panes out again.
    QApplication::processEvents();
  }
  std::unique_ptr<HostScene> scene;
  std::unique_ptr<MainWindow> window;
};

} // namespace

TEST_F(SettingsButtonTest, SwappingSidesKeepsEachPaneWidth) {
  MainWindow::Form &f = *window->form;
  f.splitter->setSizes({250, 180, 320});
  const QList<int> right = f.splitter->sizes(); // filters, parameters, preview
  ASSERT_EQ(right.size(), 3);

  changeSettings([](QDialog *d) { click<QRadioButton>(d, "rbLeftPreview"); });
  EXPECT_EQ(window->currentPreviewPosition, MainWindow::Left);
  EXPECT_EQ(f.splitter->widget(0), f.previewPanel);
  EXPECT_EQ(f.splitter->sizes(), QList<int>({right[2], right[0], right[1]}));

  changeSettings([](QDialog *d) { click<QRadioButton>(d, "rbRightPreview"); });
  EXPECT_EQ(window->currentPreviewPosition, MainWindow::Right);
  EXPECT_EQ(f.splitter->widget(2), f.previewPanel);
  EXPECT_EQ(f.splitter->sizes(), right);

  // Closing without a change moves nothing.
  changeSettings([](QDialog *) {});
  EXPECT_EQ(f.splitter->sizes(), right);
}

TEST_F(SettingsButtonTest, LogosFollowThePreference) {
  MainWindow::Form &f = *window->form;
  ASSERT_FALSE(f.logosLabel->isHidden());
  QSignalSpy requests(f.previewWidget, &PreviewWidget::previewUpdateRequested);
  changeSettings([](QDialog *d) { setChecked(d, "cbShowLogos", false); });
  EXPECT_TRUE(f.logosLabel->isHidden());
  EXPECT_FALSE(f.previewWidget->isSavedPreviewValid());
  EXPECT_GE(requests.count(), 1);

  requests.clear();
  changeSettings([](QDialog *) {});
  EXPECT_TRUE(f.logosLabel->isHidden());
  EXPECT_EQ(requests.count(), 0);

  changeSettings([](QDialog *d) { setChecked(d, "cbShowLogos", true); });
  EXPECT_FALSE(f.logosLabel->isHidden());
  EXPECT_GE(requests.count(), 1);
}
