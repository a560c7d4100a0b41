// Tells the thread that owns it that a worker's run has ended.
//
// The worker calls post() as its last step; ended() is then emitted once,
// from the owner's event loop. The notice travels through an event
// descriptor that the owner's loop watches, not through the owner's queue
// of posted events, so the worker never touches that queue: the hand-over
// is a write and a read of the descriptor, which orders everything the
// worker did before it. When no descriptor can be had, the owner polls.
#ifndef VAMO_PLUGIN_RUNENDNOTICE_H
#define VAMO_PLUGIN_RUNENDNOTICE_H

#include <atomic>

#include <QObject>
#include <QTimer>

class QSocketNotifier;

class RunEndNotice : public QObject {
  Q_OBJECT
public:
  explicit RunEndNotice(QObject *parent = nullptr);
  ~RunEndNotice() override;

  // From the worker, once, after its last write of shared state.
  void post();
  // Whether post() has been called (an acquire: what the worker wrote
  // before post() is visible to a caller that sees true).
  bool isPosted() const { return posted.load(std::memory_order_acquire); }

signals:
  // Once, in the owner's thread, after post().
  void ended();

private:
  void deliver();

  int descriptor = -1;
  QSocketNotifier *notifier = nullptr;
  QTimer poll;
  std::atomic<bool> posted{false};
  std::atomic<bool> postReturned{false};
  bool delivered = false;
};

#endif
