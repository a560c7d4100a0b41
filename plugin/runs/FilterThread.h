// A filter run in a worker thread of its own (8 MiB stack).
#ifndef VAMO_PLUGIN_FILTERTHREAD_H
#define VAMO_PLUGIN_FILTERTHREAD_H

#include <atomic>
#include <cstdint>

#include <QThread>

#include "plugin/runs/FilterRun.h"
#include "plugin/runs/RunEndNotice.h"

// No Q_OBJECT: the class adds no signal, slot or property. Owners listen to
// runEndNotice()->ended(), not to QThread::finished(): that signal is
// emitted from the worker and, queued to the owner, would make the worker
// append to the owner's event queue under a lock that race checkers cannot
// see.
class FilterThread : public QThread {
public:
  FilterThread(QObject *parent, const QString &name, const QString &command, const QString &arguments,
               const QString &environment, int messageMode);
  // Waits for a run that is still finishing before the fields go.
  ~FilterThread() override;

  // The owner's access, before start() and after finished() only.
  kovo_library::KovoList<float> &images() { return filterRun.images; }
  kovo_library::KovoList<char> &imageNames() { return filterRun.imageNames; }
  void setLogHint(const QString &hint) { filterRun.logHint = hint; }

  // Read while the run goes.
  float progress() const { return filterRun.progress.load(); }
  // Milliseconds since the run started (0 before).
  int duration() const;

  // Read after the run.
  bool failed() const { return filterRun.failed; }
  QString errorMessage() const { return filterRun.errorMessage; }
  QString vamoStatus() const { return filterRun.vamoStatus; }
  QString filterName() const { return filterRun.name; }
  bool aborted() const { return filterRun.abortFlag.load(); }
  // Whether run() has returned: once true, the run's fields and lists are
  // the owner's (the load pairs with the store that ends the run).
  bool hasRunEnded() const { return notice->isPosted(); }

  void abortVamo() { filterRun.abortFlag = true; }

  // Emits ended() in the owner's thread once run() has returned. The thread
  // may still be finishing then: its destructor waits for it.
  RunEndNotice *runEndNotice() const { return notice; }

protected:
  void run() override;

private:
  FilterRun filterRun;
  std::atomic<std::int64_t> startTime{-1};
  RunEndNotice *notice;
};

#endif
