// The filter window on the in-memory host with a small command library of
// test filters: a fixture that builds and shows the window, selects
// filters, waits for runs and answers the window's message boxes.
#ifndef VAMO_TESTS_MAINWINDOW_RUNS_WINDOWTESTUTIL_H
#define VAMO_TESTS_MAINWINDOW_RUNS_WINDOWTESTUTIL_H

#include <functional>
#include <memory>

#include <QByteArray>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>
#include <gtest/gtest.h>

#include "FakeHost.h"
#include "plugin/window/MainWindow.h"

namespace WindowTest {

// The test filters (the update file of the configuration folder, which
// stands for the whole command library):
//   "Add Value"    test_add: adds Amount (int, 10) to every value, clamped;
//                  its input mode is the active layer
//   "No Params"    no parameters
//   "Broken Third" its third value-giving parameter has an unknown type
//   "No Preview"   test_add without a preview command ("_none_")
//   "Fails"        fails
//   "Counter"      applies test_add; its preview gives Amount + 1 back
//                  through the status
//   "Two Points"   two point parameters with default colours
//   "Burst Point"  Amount and a burst point; preview as "Counter"
//   "Crop"         crops the image to 20 x 15
//   "Slow"         its full-image run loops long enough to be aborted
//                  while it runs; its preview is quick
//   "Long 250", "Long 251"  a parameter of an unknown type whose error
//                  text is 250 and 251 characters long
QByteArray library();

// Answers the next modal message box: records its title and text, ticks
// its check box when asked, and clicks `button`.
class BoxAnswer : public QObject {
public:
  explicit BoxAnswer(QMessageBox::StandardButton button, bool tickCheckBox = false);
  int count = 0;
  QString title, text;

private:
  QTimer timer;
};

class WindowFixture : public ::testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // Builds and shows the window; waits for the start-up update's catalogue.
  void openWindow();
  // The hash of the test filter of that name.
  QString hashOf(const QString &name) const;
  // Makes the filter or fave current as a click in the tree does.
  void select(const QString &hash);
  // Waits for the running thread (or none) to end and for its result to
  // be handled; false after a time-out.
  bool waitForIdle();
  // The layer's value at (x, y, c) on the 0..255 scale.
  float value(int x, int y, int c) const;

  FakeHost host;
  int image = -1;
  int layer = -1;
  std::unique_ptr<MainWindow> window;
};

} // namespace WindowTest

#endif
