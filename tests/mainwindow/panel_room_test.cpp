// The room the window gives its panels: at the first start the preview's
// side does not change the parameter panel's share, and at every window
// size the input/output panel shows its rows whole, without scroll bars,
// also while a run's progress row is shown.
#include <gtest/gtest.h>

#include <algorithm>

#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSplitter>

#include "MainWindowTestUtil.h"
#include "plugin/catalog/Updater.h"
#include "plugin/window/InOutPanel.h"
#include "plugin/window/ProgressInfoWidget.h"

namespace panel_room_test {

using namespace WindowTest;

class PanelRoomTest : public ::testing::Test {
protected:
  void SetUp() override { scene = std::make_unique<HostScene>(); }
  void TearDown() override { scene.reset(); }
  std::unique_ptr<HostScene> scene;
};

namespace {

// A shown window on a fresh store with `keys`, its start-up update ended.
std::unique_ptr<MainWindow> shownWindow(const QVariantMap &keys) {
  freshStart(shownKeys(keys));
  auto w = makeWindow();
  QSignalSpy done(Updater::instance(), &Updater::updateIsDone);
  EXPECT_TRUE(showActive(*w));
  EXPECT_TRUE(done.count() > 0 || done.wait(60000));
  QCoreApplication::processEvents();
  return w;
}

// What cuts the input/output panel: a scroll bar, a combo narrower than its
// longest entry, rows taller than the room they are shown in. Empty when
// nothing does.
std::string cutsOf(const InOutPanel &panel) {
  std::string cuts;
  const auto *area = panel.findChild<QScrollArea *>(QStringLiteral("scrollArea"));
  if (!area) return "no scroll area";
  if (area->horizontalScrollBar()->isVisible()) cuts += " horizontal scroll bar;";
  if (area->verticalScrollBar()->isVisible()) cuts += " vertical scroll bar;";
  if (area->widget() && area->widget()->height() > area->viewport()->height())
    cuts += " rows " + std::to_string(area->widget()->height()) + " px in " +
            std::to_string(area->viewport()->height()) + " px;";
  for (const QComboBox *combo : panel.findChildren<QComboBox *>()) {
    if (!combo->isVisible()) continue;
    if (combo->width() < combo->sizeHint().width())
      cuts += " " + combo->objectName().toStdString() + " " + std::to_string(combo->width()) + " px of " +
              std::to_string(combo->sizeHint().width()) + ";";
  }
  return cuts;
}

// The size given to a panel of the splitter, by the panel.
int givenSizeOf(const MainWindow &w, const QWidget *panel) {
  const QList<int> sizes = givenSizes(w.form->splitter);
  const int index = w.form->splitter->indexOf(const_cast<QWidget *>(panel));
  return index >= 0 && index < sizes.size() ? sizes[index] : -1;
}

} // namespace

// At the first start the window takes 66 % of the 800 x 600 screen, 528
// pixels wide, and gives the preview and the parameters 40 % each (211
// pixels) and the filters 20 % (105), on whichever side the preview is; a
// panel whose minimum width is larger gets that instead.
TEST_F(PanelRoomTest, FirstStartGivesEachPanelItsShareOnEitherSide) {
  const auto share = [](const QWidget *panel, int pixels) {
    return std::max({pixels, panel->minimumWidth(), panel->minimumSizeHint().width()});
  };
  for (const char *side : {"Left", "Right"}) {
    SCOPED_TRACE(side);
    freshStart({{"Config/PreviewPosition", side}});
    auto w = makeWindow();
    ASSERT_EQ(w->width(), 528);
    const MainWindow::Form &f = *w->form;
    EXPECT_EQ(givenSizeOf(*w, f.previewPanel), share(f.previewPanel, 211));
    EXPECT_EQ(givenSizeOf(*w, f.parametersPanel), share(f.parametersPanel, 211));
    EXPECT_EQ(givenSizeOf(*w, f.filtersFrame), share(f.filtersFrame, 105));
  }
}

// Small, usual and large windows with the preview on either side: the
// input/output panel is never cut, neither once shown nor while a run's
// progress row is shown, and keeps its height through the run.
TEST_F(PanelRoomTest, InputOutputPanelIsWholeAtEverySizeAndDuringRuns) {
  struct Case {
    const char *side;
    QRect rectangle; // null: the first start's geometry
  };
  const Case cases[] = {
      {"Left", QRect()},
      {"Right", QRect()},
      {"Right", QRect(0, 0, 560, 380)},
      {"Left", QRect(0, 0, 560, 380)},
      {"Right", QRect(0, 0, 760, 560)},
      {"Right", QRect(0, 0, 1400, 900)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.side) + " " + std::to_string(c.rectangle.width()) + "x" +
                 std::to_string(c.rectangle.height()));
    QVariantMap keys = {{"Config/PreviewPosition", c.side}};
    if (c.rectangle.isValid()) keys.insert("Config/MainWindowRect", c.rectangle);
    auto w = shownWindow(keys);
    InOutPanel &panel = *w->form->inOutSelector;
    EXPECT_EQ(cutsOf(panel), "") << "shown";
    const int height = panel.height();
    // What a run shows in the bottom row.
    w->form->progressInfoWidget->startFilterThreadAnimationAndShow(true);
    QCoreApplication::processEvents();
    ASSERT_TRUE(w->form->progressInfoWidget->isVisible());
    EXPECT_EQ(cutsOf(panel), "") << "during a run";
    EXPECT_EQ(panel.height(), height);
    w->form->progressInfoWidget->stopAnimationAndHide();
    QCoreApplication::processEvents();
    EXPECT_EQ(cutsOf(panel), "") << "after a run";
  }
}

} // namespace panel_room_test
