// The end-of-run notice between a worker thread and its owner.
#include "plugin/runs/RunEndNotice.h"

#include <cerrno>
#include <cstdint>

#include <sys/eventfd.h>
#include <unistd.h>

#include <QSocketNotifier>

RunEndNotice::RunEndNotice(QObject *parent) : QObject(parent) {
  descriptor = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (descriptor >= 0) {
    notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &RunEndNotice::deliver);
  } else {
    // Out of descriptors: the owner looks at the flag instead.
    connect(&poll, &QTimer::timeout, this, &RunEndNotice::deliver);
    poll.start(5);
  }
}

RunEndNotice::~RunEndNotice() {
  // The owner deletes the notice after the worker has returned from post()
  // (a filter thread waits for its run first); the load orders that return
  // before the descriptor closes, for checkers that cannot see the wait.
  postReturned.load(std::memory_order_acquire);
  delete notifier;
  if (descriptor >= 0) close(descriptor);
}

void RunEndNotice::post() {
  posted.store(true, std::memory_order_release);
  const std::uint64_t one = 1;
  if (descriptor >= 0)
    while (write(descriptor, &one, sizeof one) < 0 && errno == EINTR) {
    }
  postReturned.store(true, std::memory_order_release);
}

void RunEndNotice::deliver() {
  if (delivered || !isPosted()) return;
  if (descriptor >= 0) {
    std::uint64_t count = 0;
    while (read(descriptor, &count, sizeof count) < 0 && errno == EINTR) {
    }
    notifier->setEnabled(false);
  }
  poll.stop();
  delivered = true;
  emit ended();
}
