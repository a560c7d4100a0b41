// A program that leaks 200 bytes on purpose from inside Qt's event loop:
// in a timer, in a queued call or in a thread, so that every frame of the
// allocation's stack below the program's own passes through Qt. The
// sanitizer build runs it to check that the leak suppressions, which hide
// the allocations Qt and the libraries under it keep until the end, still
// let such a leak of the program's own through. With "none" it only shows
// a window and ends: no leak may be reported then.
#include <QApplication>
#include <QLabel>
#include <QThread>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

char *volatile planted = nullptr;

// Allocates 200 bytes and forgets them.
__attribute__((noinline)) void plant() {
  planted = static_cast<char *>(std::malloc(200));
  std::memset(planted, 0x5a, 200);
  planted = nullptr;
}

} // namespace

int main(int argc, char **argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const std::string where = argc > 1 ? argv[1] : "none";
  QLabel label("A window with some text in it");
  label.show();
  if (where == "timer") {
    QTimer::singleShot(0, &app, [] { plant(); });
  } else if (where == "queued") {
    QMetaObject::invokeMethod(&app, [] { plant(); }, Qt::QueuedConnection);
  } else if (where == "thread") {
    QThread *thread = QThread::create([] { plant(); });
    thread->start();
    thread->wait();
    delete thread;
  } else if (where != "none") {
    return 2;
  }
  QTimer::singleShot(50, &app, &QApplication::quit);
  return app.exec();
}
