// One filter run: the fields that a FilterThread and a FilterSyncRunner
// share, the command line built from them, and the run itself.
#ifndef VAMO_PLUGIN_FILTERRUN_H
#define VAMO_PLUGIN_FILTERRUN_H

#include <atomic>

#include <QString>

#include "library/kovo.h"

// The message-mode prefix, the command and the arguments, joined by single
// blanks; empty parts leave no blanks.
QString buildFilterCommandLine(int messageMode, const QString &command, const QString &arguments);

struct FilterRun {
  FilterRun(const QString &name, const QString &command, const QString &arguments, const QString &environment,
            int messageMode);

  QString command;
  QString arguments;
  QString environment;
  kovo_library::KovoList<float> images;
  kovo_library::KovoList<char> imageNames;
  std::atomic<bool> abortFlag{false};
  bool failed = false;
  QString vamoStatus;
  std::atomic<float> progress{0.0f};
  QString errorMessage;
  QString name;
  QString logHint;
  int messageMode;

  // Runs the command line on `images` and `imageNames`. An abort requested
  // before the run starts is kept: the run then stops at once.
  void perform();
};

#endif
