// A filter run performed in the calling thread.
#ifndef VAMO_PLUGIN_FILTERSYNCRUNNER_H
#define VAMO_PLUGIN_FILTERSYNCRUNNER_H

#include <QObject>

#include "plugin/runs/FilterRun.h"

// Wraps one FilterRun so that run() performs it in the calling thread and returns when it has
// ended. The owner fills images() and imageNames() before run(), and reads them, failed() and the
// texts afterwards. Only progress() and abortVamo() touch atomics, so only they suit another
// thread during the run.
class FilterSyncRunner : public QObject {
  Q_OBJECT
public:
  FilterSyncRunner(QObject *parent, const QString &name, const QString &command, const QString &arguments,
                   const QString &environment, int messageMode);

  kovo_library::KovoList<float> &images() { return filterRun.images; }
  kovo_library::KovoList<char> &imageNames() { return filterRun.imageNames; }
  void setLogHint(const QString &hint) { filterRun.logHint = hint; }
  void abortVamo() { filterRun.abortFlag = true; }

  // Performs the run.
  void run() { filterRun.perform(); }

  float progress() const { return filterRun.progress.load(); }
  bool failed() const { return filterRun.failed; }
  QString errorMessage() const { return filterRun.errorMessage; }
  QString vamoStatus() const { return filterRun.vamoStatus; }
  QString filterName() const { return filterRun.name; }

private:
  FilterRun filterRun;
};

#endif
