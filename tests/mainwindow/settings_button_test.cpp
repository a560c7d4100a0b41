// The settings button: the dialog runs modally, and its changes reach the
// window when it closes: the preview's side with each pane keeping its
// width, and the logos.
#include <gtest/gtest.h>

#include <numeric>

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
#include "plugin/settings/DialogSettings.h"
#include "plugin/preview/PreviewWidget.h"

namespace settings_button_test {

using namespace WindowTest;

class SettingsButtonTest : public WindowFixture {
protected:
  void SetUp() override {
    open(shownKeys({{"Config/PreviewPosition", "Right"}, {"Config/MainWindowRect", QRect(0, 0, 780, 560)}}), true);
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
  }
};

// The panes have the widths `expected`, or the same shares of a window
// that the platform has resized since.
void expectShares(const QList<int> &sizes, const QList<int> &expected) {
  ASSERT_EQ(sizes.size(), expected.size());
  const double total = std::accumulate(sizes.begin(), sizes.end(), 0);
  const double expectedTotal = std::accumulate(expected.begin(), expected.end(), 0);
  for (int i = 0; i < sizes.size(); ++i)
    EXPECT_NEAR(sizes[i], expected[i] * total / expectedTotal, 1.0) << i;
}

TEST_F(SettingsButtonTest, SwappingSidesKeepsEachPaneWidth) {
  MainWindow::Form &f = *window->form;
  f.splitter->setSizes({250, 180, 320});
  const QList<int> right = f.splitter->sizes(); // filters, parameters, preview
  ASSERT_EQ(right.size(), 3);

  changeSettings([](QDialog *d) { click<QRadioButton>(d, "rbLeftPreview"); });
  EXPECT_EQ(window->currentPreviewPosition, MainWindow::Left);
  EXPECT_EQ(f.splitter->widget(0), f.previewPanel);
  expectShares(f.splitter->sizes(), {right[2], right[0], right[1]});

  changeSettings([](QDialog *d) { click<QRadioButton>(d, "rbRightPreview"); });
  EXPECT_EQ(window->currentPreviewPosition, MainWindow::Right);
  EXPECT_EQ(f.splitter->widget(2), f.previewPanel);
  expectShares(f.splitter->sizes(), right);

  // Closing without a change moves nothing.
  changeSettings([](QDialog *) {});
  expectShares(f.splitter->sizes(), right);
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

} // namespace settings_button_test
