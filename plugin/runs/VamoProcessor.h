// Runs the filter window's requests: previews of the visible part of the
// image and runs on the whole image whose results go back into the host.
// Threaded runs are cancelled without waiting: their threads are parked
// until they finish and are then deleted.
#ifndef VAMO_PLUGIN_VAMOPROCESSOR_H
#define VAMO_PLUGIN_VAMOPROCESSOR_H

#include <deque>

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "library/kovo.h"
#include "plugin/runs/RunRequest.h"
#include "plugin/support/VamoQt.h"

class FilterThread;

class VamoProcessor : public QObject {
  Q_OBJECT
public:
  VamoProcessor();
  ~VamoProcessor() override;

  // Starts `request`. The window cancels the current run first.
  void launch();

  void setRequest(const RunRequest &value) { currentRequest = value; }
  const RunRequest &request() const { return currentRequest; }
  void setLastAppliedQuotedParameters(const QString &text) { lastAppliedQuotedParametersText = text; }

  const kovo_library::Kovo<float> &previewImage() const { return preview; }
  kovo_library::KovoList<float> &images() { return imageList; }
  const QStringList &statusValues() const { return statusValueList; }
  const QList<int> &statusVisibilityStates() const { return statusVisibilityList; }

  const QString &lastAppliedFilterName() const { return lastAppliedFilterNameText; }
  const QString &lastAppliedCommand() const { return lastAppliedCommandText; }
  const QString &lastAppliedArguments() const { return lastAppliedArgumentsText; }
  const QStringList &lastAppliedStatusValues() const { return lastAppliedStatusValueList; }
  const QString &lastAppliedQuotedParameters() const { return lastAppliedQuotedParametersText; }
  const QString &lastAppliedEnvironment() const { return lastAppliedEnvironmentText; }
  // The hash of the filter of the last full-image run (not of a later
  // preview): the repeat run files its new values under it.
  const QString &lastAppliedFilterHash() const { return lastAppliedFilterHashText; }
  VamoQt::InputMode lastAppliedInputMode() const { return lastAppliedInput; }
  VamoQt::OutputMode lastAppliedOutputMode() const { return lastAppliedOutput; }
  VamoQt::PreviewMode lastAppliedPreviewMode() const { return lastAppliedPreview; }

  int completedFullImageRuns() const { return completedFullImageRunCount; }
  // Milliseconds of the last five previews, oldest first.
  const std::deque<int> &previewDurations() const { return previewDurationList; }
  void clearPreviewDurations() { previewDurationList.clear(); }
  bool hasActiveThread() const { return currentThread != nullptr; }
  FilterThread *activeThread() const { return currentThread; }
  int unfinishedThreadCount() const { return unfinishedThreads.size(); }
  // The seed drawn for the last preview (or at construction). A full-image
  // run sets the library's random state to it before its thread starts,
  // but the interpreter reseeds from the clock when it is built, so a
  // full-image run does not repeat the random choices of the last preview.
  unsigned int randomSeed() const { return seed; }

  // A layer name of a preview's input: the first "pos(X…Y)" scaled from the
  // largest layer's size to the visible part's size in preview pixels,
  // every occurrence of it replaced; other names are returned unchanged.
  static QString previewLayerName(const QString &name, double visibleWidth, double visibleHeight, int maxWidth,
                                  int maxHeight);

signals:
  void previewCommandFailed(QString errorMessage);
  void fullImageProcessingFailed(QString errorMessage);
  void previewImageAvailable();
  void fullImageProcessingDone();
  void noMoreUnfinishedJobs();
  void aboutToSendImagesToHost();

public slots:
  void cancel();
  void onPreviewThreadFinished();
  void onApplyThreadFinished();
  void onAbortedThreadFinished();
  void showWaitingCursor();
  void hideWaitingCursor();

private:
  // The outcome of a preview run, from a thread or a synchronous runner.
  struct PreviewOutcome {
    bool failed;
    QString errorMessage;
    QString status;
    kovo_library::KovoList<float> &results;
  };
  // Steps shared by both kinds of preview; true when the run counts as
  // complete (the preview image is available).
  void completePreview(PreviewOutcome outcome, bool synchronous);
  void releaseCurrentThread();
  // Removes a cancelled thread that has finished and deletes it later;
  // announces when no cancelled thread is left.
  void releaseAbortedThread(FilterThread *thread);
  void rewritePreviewNames(kovo_library::KovoList<char> &names);
  QString environmentText() const;
  void recordPreviewDuration();
  // Whether a run's end reported by `from` is the current thread's.
  bool isFromCurrentThread(const QObject *from) const;

  FilterThread *currentThread = nullptr;
  RunRequest currentRequest;
  kovo_library::KovoList<float> imageList;
  kovo_library::Kovo<float> preview;
  QList<FilterThread *> unfinishedThreads;
  QStringList statusValueList;
  QList<int> statusVisibilityList;
  QTimer waitingCursorTimer;
  QString lastAppliedFilterNameText;
  QString lastAppliedCommandText;
  QString lastAppliedArgumentsText;
  QStringList lastAppliedStatusValueList;
  QString lastAppliedQuotedParametersText;
  QString lastAppliedEnvironmentText;
  QString lastAppliedFilterHashText;
  VamoQt::InputMode lastAppliedInput = VamoQt::InputMode::Unset;
  VamoQt::OutputMode lastAppliedOutput = VamoQt::OutputMode::Unset;
  VamoQt::PreviewMode lastAppliedPreview = VamoQt::PreviewMode::Unset;
  QElapsedTimer previewTimer;
  std::deque<int> previewDurationList;
  int completedFullImageRunCount = 0;
  unsigned int seed = 0;
  // The input mode of the last layer-extent computation.
  VamoQt::InputMode extentInputMode = VamoQt::InputMode::Unset;
};

#endif
