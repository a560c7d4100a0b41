// A filter run performed in the calling thread.
#include "plugin/runs/FilterSyncRunner.h"

FilterSyncRunner::FilterSyncRunner(QObject *parent, const QString &name, const QString &command,
                                   const QString &arguments, const QString &environment, int messageMode)
    : QObject(parent), filterRun(name, command, arguments, environment, messageMode) {}
