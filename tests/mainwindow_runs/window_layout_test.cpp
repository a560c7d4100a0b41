// The window at its default size shows the input/output panel whole:
// neither of the panel's scroll bars is needed.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest/QTest>

#include "WindowTestUtil.h"
#include "plugin/window/InOutPanel.h"

namespace window_layout_test {

namespace {

using WindowTest::WindowFixture;

class WindowLayout : public WindowFixture {};

TEST_F(WindowLayout, InputOutputPanelNeedsNoScrollBarAtTheDefaultSize) {
  openWindow();
  select(hashOf("Add Value"));
  ASSERT_TRUE(waitForIdle());
  InOutPanel *panel = window->form->inOutSelector;
  ASSERT_TRUE(QTest::qWaitFor([panel] { return panel->isVisible(); }, 5000));
  auto *area = panel->findChild<QScrollArea *>(QStringLiteral("scrollArea"));
  ASSERT_NE(area, nullptr);
  // Layouts settle in posted events, nested ones in later rounds.
  for (int round = 0; round < 3; ++round) QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
  EXPECT_TRUE(area->isVisible());
  EXPECT_FALSE(area->verticalScrollBar()->isVisible())
      << "panel " << panel->height() << " px (hint " << panel->sizeHint().height() << "), viewport " << area->viewport()->height() << " px, contents " << area->widget()->sizeHint().height() << " px";
  EXPECT_FALSE(area->horizontalScrollBar()->isVisible())
      << "panel " << panel->width() << " px, contents " << area->widget()->sizeHint().width() << " px";
}

} // namespace

} // namespace window_layout_test
