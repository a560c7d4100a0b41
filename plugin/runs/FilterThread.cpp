// A filter run in a worker thread.
#include "plugin/runs/FilterThread.h"

#include <chrono>

namespace {
std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}
} // namespace

FilterThread::FilterThread(QObject *parent, const QString &name, const QString &command, const QString &arguments,
                           const QString &environment, int messageMode)
    : QThread(parent), filterRun(name, command, arguments, environment, messageMode), notice(new RunEndNotice(this)) {
  setStackSize(8 * 1024 * 1024);
}

FilterThread::~FilterThread() {
  wait();
  // Orders the run's writes before the fields go, for checkers that cannot
  // see the wait.
  notice->isPosted();
}

int FilterThread::duration() const {
  const std::int64_t start = startTime.load();
  return start < 0 ? 0 : static_cast<int>(nowMs() - start);
}

void FilterThread::run() {
  startTime = nowMs();
  filterRun.perform();
  notice->post();
}
