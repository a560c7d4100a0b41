// Runs a filter without the filter window.
#include "plugin/runs/HeadlessProcessor.h"

#include <QCoreApplication>
#include <QSettings>

#include "plugin/catalog/ArgumentString.h"
#include "plugin/catalog/CommandLibrary.h"
#include "plugin/runs/FilterThread.h"
#include "plugin/runs/HeadlessServices.h"
#include "plugin/host/HostInterface.h"
#include "plugin/host/LayerInput.h"
#include "plugin/host/LayerOutput.h"
#include "plugin/support/PluginIdentity.h"
#include "plugin/support/PluginLog.h"
#include "plugin/runs/StatusParser.h"

using kovo_library::KovoList;

// Carries one run from the host's layers through a worker thread and back to the host, driven by
// the owner's event loop. startProcessing() fetches the layers, hands them to a FilterThread and
// returns; the worker's end notice later calls onProcessingFinished(), which records the status,
// checks and outputs the images and leaves the loop. Settings under a prefix for the host link the
// runs: the status and arguments recorded here are what the repeat constructor reads back.
QString lastExecutionKey(const QString &name) {
  return QString("LastExecution/host_%1/%2").arg(hostShortName(), name);
}

namespace {
// Shared by all processors in the process: the first run without a progress window opens the
// host's progress, later ones only change its text.
bool progressShown = false;
}

HeadlessProcessor::HeadlessProcessor(QObject *parent, const QString &command, VamoQt::InputMode inputMode,
                                     VamoQt::OutputMode outputMode)
    : QObject(parent),
      filterNameText(QStringLiteral("Custom command")),
      commandText(QStringLiteral("skip 0")),
      argumentsText(command),
      outputModeValue(outputMode),
      outputMessageModeValue(0),
      inputModeValue(inputMode) {
  HeadlessServices::loadParameterMemory();
  progressTimer.setInterval(250);
  connect(&progressTimer, &QTimer::timeout, this, &HeadlessProcessor::onTimeout);
}

HeadlessProcessor::HeadlessProcessor(QObject *parent) : QObject(parent) {
  QSettings settings;
  filterNameText = settings.value(lastExecutionKey("FilterName")).toString();
  commandText = settings.value(lastExecutionKey("Command")).toString();
  argumentsText = settings.value(lastExecutionKey("Arguments")).toString();
  const QStringList status = settings.value(lastExecutionKey("VamoStatus")).toStringList();
  quotedParameters = settings.value(lastExecutionKey("QuotedParameters")).toString();
  inputModeValue = static_cast<VamoQt::InputMode>(settings.value(lastExecutionKey("InputMode"), 1).toInt());
  outputModeValue = static_cast<VamoQt::OutputMode>(settings.value(lastExecutionKey("OutputMode"), 0).toInt());
  environmentText = settings.value(lastExecutionKey("VamoEnvironment")).toString();
  outputMessageModeValue = settings.value(QStringLiteral("OutputMessageMode"), 0).toInt();
  // A recorded status wins over the stored arguments, so the repeat starts from the values the
  // filter last reported.
  if (!status.isEmpty()) argumentsText = quoteAndJoinArguments(status, quotedParameters);
  HeadlessServices::loadParameterMemory();
  progressTimer.setInterval(250);
  connect(&progressTimer, &QTimer::timeout, this, &HeadlessProcessor::onTimeout);
  // Fires at most once per start, and only for a run still going after 750 ms: both ways a run can
  // end stop this timer, so a 300 ms run never emits singleShotTimeout().
  windowTimer.setSingleShot(true);
  windowTimer.setInterval(750);
  connect(&windowTimer, &QTimer::timeout, this, &HeadlessProcessor::singleShotTimeout);
}

HeadlessProcessor::~HeadlessProcessor() {
  // The worker is a child: it must have finished before it is destroyed.
  if (filterThread) {
    // The abort comes first so that the wait need not last for the whole run.
    filterThread->abortVamo();
    filterThread->wait();
  }
}

void HeadlessProcessor::startProcessing() {
  windowTimer.start();
  CommandLibrary::setText(HeadlessServices::assembleCommandLibrary());

  images.assign(0);
  KovoList<char> names;
  QString fetchError;
  try {
    hostFetchImages(images, names, inputModeValue, -1, -1, -1, -1);
  } catch (const std::exception &e) {
    fetchError = QString::fromUtf8(e.what());
  } catch (...) {
    fetchError = QStringLiteral("The layers could not be read.");
  }
  if (!fetchError.isEmpty()) {
    // Ended from the event loop, which may not run yet.
    images.assign(0);
    completedProperly = false;
    // The text is captured by copy because this method has returned by the time the lambda runs.
    // With this object as context, the call is dropped if the processor is destroyed first.
    QTimer::singleShot(0, this, [this, fetchError] {
      windowTimer.stop();
      emit done(fetchError);
      if (!hasProgressWindow) PluginLog::error(fetchError);
      QCoreApplication::exit(0);
    });
    return;
  }

  if (!hasProgressWindow) {
    const std::string text = QString("V'AMO: %1").arg(argumentsText).toUtf8().toStdString();
    if (!progressShown) {
      currentHost()->progressInit(text);
      progressShown = true;
    } else {
      currentHost()->progressSetText(text);
    }
  }

  filterThread = new FilterThread(this, filterNameText, commandText, argumentsText, environmentText,
                                  outputMessageModeValue);
  // The swap hands the images over without copying and leaves the member list empty. It must come
  // before start(), after which the lists belong to the worker until its run has ended.
  filterThread->images().swap(images);
  filterThread->imageNames().assign(names, false);
  completedProperly = false;
  // Connected before start() so that even a very short run can't end unnoticed.
  connect(filterThread->runEndNotice(), &RunEndNotice::ended, this, &HeadlessProcessor::onProcessingFinished);
  progressTimer.start();
  filterThread->start();
}

void HeadlessProcessor::onTimeout() {
  if (filterThread) emit progression(filterThread->progress(), filterThread->duration(), 0);
}

void HeadlessProcessor::cancel() {
  if (filterThread) filterThread->abortVamo();
}

void HeadlessProcessor::onProcessingFinished() {
  // The pointer is null once a run has been dealt with, so a repeated call does nothing.
  if (!filterThread) return;
  progressTimer.stop();
  QString errorMessage;

  // Recorded before failure and abort are looked at, so an aborted run that still returned a
  // status is remembered too. An empty status leaves the earlier record as it was.
  const QStringList status = parseStatusValues(filterThread->vamoStatus());
  if (!status.isEmpty()) {
    QSettings settings;
    settings.setValue(lastExecutionKey("VamoStatus"), status);
    settings.setValue(lastExecutionKey("Arguments"), quoteAndJoinArguments(status, quotedParameters));
    HeadlessServices::rememberParameterValues(settings.value(lastExecutionKey("FilterHash")).toString(), status);
  }

  if (filterThread->failed()) {
    // A failed run brings its own error text, while an aborted one matches neither branch: it
    // outputs nothing and reports an empty message, with completedProperly still false.
    errorMessage = filterThread->errorMessage();
  } else if (!filterThread->aborted()) {
    KovoList<float> results;
    results.swap(filterThread->images());
    for (unsigned int i = 0; i < results.size; ++i) {
      // One image with too many channels stops the whole output, since nothing is written until
      // all have passed. Images count from 0: five channels in the second one are reported as
      // image #1.
      if (results.data[i].spectrum > 4) {
        errorMessage = tr("Image #%1 returned by filter has %2 channels\n(should be at most 4)")
                           .arg(i)
                           .arg(results.data[i].spectrum);
        break;
      }
    }
    if (errorMessage.isEmpty()) {
      try {
        hostOutputImages(results, filterThread->imageNames(), outputModeValue);
        completedProperly = true;
      } catch (const std::exception &e) {
        errorMessage = QString::fromUtf8(e.what());
      }
    }
  }

  // This slot runs on a signal from the worker's own notice, so the worker is deleted later from
  // the event loop. Clearing the pointer turns onTimeout() and cancel() into no-ops at once.
  filterThread->deleteLater();
  filterThread = nullptr;
  windowTimer.stop();
  emit done(errorMessage);
  if (!hasProgressWindow && !errorMessage.isEmpty()) PluginLog::error(errorMessage);
  // The exit code is 0 on errors too; the outcome is told by done() and
  // processingCompletedProperly().
  QCoreApplication::exit(0);
}
