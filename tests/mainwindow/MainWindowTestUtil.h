// Shared steps of the window tests: a fresh settings store and
// configuration folder, a host image behind the in-memory host, a window
// built on them, answers to the modal boxes it opens, a slow run for the
// processor, and the files and log lines that the window writes.
#ifndef VAMO_TESTS_MAINWINDOW_MAINWINDOWTESTUTIL_H
#define VAMO_TESTS_MAINWINDOW_MAINWINDOWTESTUTIL_H

#include <functional>
#include <memory>
#include <string>

#include <QByteArray>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <gtest/gtest.h>

#include "FakeHost.h"

class QSplitter;
#include "plugin/window/MainWindow.h"

namespace WindowTest {

// Keeps the application's first palette, style and style sheet, which
// freshStart gives back (the dark theme changes them for the process).
void rememberApplicationLook();

// The settings store emptied and filled with `keys`, the configuration
// folder emptied, the preferences read again, the hidden filters and the
// parameter memory forgotten, the log back on standard output and the
// application's first look restored.
void freshStart(const QVariantMap &keys = QVariantMap());
// Keys of a window that is shown: the start-up update without the network.
QVariantMap shownKeys(const QVariantMap &more = QVariantMap());

// A host image of 300 x 200 pixels with one RGB layer, installed as the
// image of the run for the life of the object.
class HostScene {
public:
  HostScene();
  ~HostScene();
  HostScene(const HostScene &) = delete;
  HostScene &operator=(const HostScene &) = delete;
  FakeHost host;
  int image = -1;
  int layer = -1;
};

// A window on the host scene.
std::unique_ptr<MainWindow> makeWindow();
// Shows the window and waits until it is the active window.
bool showActive(MainWindow &window);

// A test with a window on the host scene; the window goes before the scene.
class WindowFixture : public ::testing::Test {
protected:
  // The window built on a fresh store with `keys`, shown and active when
  // `shown`.
  void open(const QVariantMap &keys, bool shown);
  void TearDown() override;
  MainWindow::Form &form() { return *window->form; }

  std::unique_ptr<HostScene> scene;
  std::unique_ptr<MainWindow> window;
};

// A command that runs long enough to be cancelled while it runs.
extern const char *const SlowCommand;
// Starts a run of SlowCommand of `kind` (a RunRequest kind) on the
// window's processor and waits until it has begun.
bool startSlowRun(MainWindow &window, int kind);

// Answers the modal message box that opens next by clicking `button`, and
// keeps its title and text.
class BoxAnswer : public QObject {
public:
  explicit BoxAnswer(QMessageBox::StandardButton button);
  QString title;
  QString text;
  int answered = 0;

private:
  void poll();
  QMessageBox::StandardButton button;
  QTimer timer;
};

// Runs `action` on each modal widget that opens, once per widget.
class ModalAction : public QObject {
public:
  explicit ModalAction(std::function<void(QWidget *)> action);
  int seen = 0;

private:
  void poll();
  std::function<void(QWidget *)> action;
  QWidget *last = nullptr;
  QTimer timer;
};

// The sizes last given to a splitter (kept in its saved state), before
// its layout fits them to its width and its children's minimum sizes.
QList<int> givenSizes(const QSplitter *splitter);

QByteArray readFile(const QString &path);
void writeFile(const QString &path, const QByteArray &data);
// The lines that the plug-in log received during `action`.
std::string capturedLog(const std::function<void()> &action);

} // namespace WindowTest

#endif
