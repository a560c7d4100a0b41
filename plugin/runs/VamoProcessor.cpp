// The filter window's processor: previews and full-image runs.
#include "plugin/runs/VamoProcessor.h"

#include <cmath>
#include <cstring>
#include <limits>

#include <QRegularExpression>

#include "plugin/host/ActiveLayerCache.h"
#include "plugin/support/EngineBridge.h"
#include "plugin/runs/FilterSyncRunner.h"
#include "plugin/runs/FilterThread.h"
#include "plugin/host/HostImageCache.h"
#include "plugin/host/HostState.h"
#include "plugin/host/LayerInput.h"
#include "plugin/host/LayerOutput.h"
#include "plugin/support/OverrideCursor.h"
#include "plugin/support/PluginLog.h"
#include "plugin/runs/PreviewComposer.h"
#include "plugin/runs/StatusParser.h"

using kovo_library::Kovo;
using kovo_library::KovoList;

namespace {

// A scaled layer coordinate, truncated toward zero into the int range.
int truncatedCoordinate(double value) {
  // NaN is the one value unequal to itself. It is caught first because it would pass both range
  // checks below and its conversion to int is undefined.
  if (!(value == value)) return 0;
  // Converting a double outside the int range is undefined behaviour, so such values are clamped
  // before the cast.
  if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(value);
}

// The first channel count above four among the images, as its index.
int firstImageWithTooManyChannels(const KovoList<float> &images) {
  for (unsigned int i = 0; i < images.size; ++i)
    if (images[i].spectrum > 4) return static_cast<int>(i);
  return -1;
}

} // namespace

VamoProcessor::VamoProcessor() : QObject(nullptr) {
  // launch() starts this timer and hideWaitingCursor() stops it, so a run that ends within 200 ms
  // never changes the cursor.
  waitingCursorTimer.setSingleShot(true);
  waitingCursorTimer.setInterval(200);
  connect(&waitingCursorTimer, &QTimer::timeout, this, &VamoProcessor::showWaitingCursor);
  // Started here so that elapsed() has a valid starting point even before the first preview
  // restarts it.
  previewTimer.start();
  seed = EngineBridge::drawRandomSeed();
}

VamoProcessor::~VamoProcessor() {
  if (!unfinishedThreads.isEmpty())
    PluginLog::error(
        QStringLiteral("~VamoProcessor(): There are %1 unfinished filter threads.").arg(unfinishedThreads.size()));
  // No thread outlives the processor that owns it: the running ones are
  // told to stop and waited for before their parent deletes them.
  QList<FilterThread *> running = unfinishedThreads;
  // cancel() moves a thread out of currentThread into the unfinished list, so the current one has
  // to be added separately.
  if (currentThread) running.append(currentThread);
  // All threads are told to stop before the first wait, so that they wind down side by side and
  // not one after another.
  for (FilterThread *thread : running) thread->abortVamo();
  for (FilterThread *thread : running) thread->wait();
}

// Writes the request as space-separated name=value pairs, with the modes as their integer values.
// launch() passes the text to the runner or thread and, for a full-image run, also keeps it as the
// last applied environment.
QString VamoProcessor::environmentText() const {
  const RunRequest &r = currentRequest;
  QString text = QStringLiteral("_input_layers=%1 _output_mode=%2 _output_messages=%3 _preview_mode=%4")
                     .arg(static_cast<int>(r.inputMode))
                     .arg(static_cast<int>(r.outputMode))
                     .arg(static_cast<int>(r.messageMode))
                     .arg(static_cast<int>(r.previewMode));
  // A preview also gets its zoom, written so that it reads back exactly:
  // filters scale their sizes in pixels by it when the input images were
  // reduced.
  if (r.isPreview())
    text += QStringLiteral(" _preview_width=%1 _preview_height=%2 _preview_timeout=%3 _preview_zoom=%4")
                .arg(r.previewWidth)
                .arg(r.previewHeight)
                .arg(r.previewTimeout)
                .arg(QString::number(r.zoom, 'g', 17));
  return text;
}

void VamoProcessor::rewritePreviewNames(KovoList<char> &names) {
  // The largest layer size is kept between previews. It is computed again when the input mode
  // changes or when a size is -1, which onApplyThreadFinished() sets after sending results to the
  // host.
  if (extentInputMode != currentRequest.inputMode || hostLayersMaxWidth == -1 || hostLayersMaxHeight == -1) {
    hostLayersExtent(currentRequest.inputMode);
    extentInputMode = currentRequest.inputMode;
  }
  // Without a positive extent there is nothing to scale against, and the names stay as fetched.
  if (hostLayersMaxWidth <= 0 || hostLayersMaxHeight <= 0) return;
  for (Kovo<char> &name : names) {
    if (name.is_empty()) continue;
    // The length is bounded by the buffer size, so a name without a terminating zero is not read
    // past its end.
    const QString text = QString::fromUtf8(name.data, static_cast<int>(strnlen(name.data, name.size())));
    const QString scaled = previewLayerName(text, currentRequest.visibleWidth, currentRequest.visibleHeight,
                                            hostLayersMaxWidth, hostLayersMaxHeight);
    // Only a name whose text changed is written back; the others keep their original bytes.
    if (scaled != text) name = textImage(scaled.toUtf8().toStdString());
  }
}

// Each coordinate is multiplied by the visible size and divided by the largest layer size. With a
// visible part of 400 by 300 and a maximum of 800 by 600, "pos(100,50)" becomes "pos(50,25)".
// Fractions are cut toward zero, so an X of -15 becomes -7.
QString VamoProcessor::previewLayerName(const QString &name, double visibleWidth, double visibleHeight, int maxWidth,
                                        int maxHeight) {
  if (maxWidth <= 0 || maxHeight <= 0) return name;
  // A minus may stand before the first number (layers left of the image).
  static const QRegularExpression position(QStringLiteral("pos\\((-?\\d+|\\d*)([^0-9]*)(\\d*)\\)"));
  // The middle group takes everything that is not a digit and is copied back unchanged. A minus
  // before Y therefore lands in it and survives: in "pos(10,-20)" the groups are "10", ",-" and
  // "20". A missing number reads as 0.
  const QRegularExpressionMatch match = position.match(name);
  if (!match.hasMatch() || match.capturedLength(0) == 0) return name;
  const int x = truncatedCoordinate(match.captured(1).toDouble() * visibleWidth / maxWidth);
  const int y = truncatedCoordinate(match.captured(3).toDouble() * visibleHeight / maxHeight);
  const QString scaled =
      QStringLiteral("pos(") + QString::number(x) + match.captured(2) + QString::number(y) + QChar(')');
  QString text = name;
  return text.replace(match.captured(0), scaled);
}

// Fetches the input images for the current request, adapts the layer names for a preview, then
// either runs the filter to completion here or hands it to a new thread. setRequest() has to come
// before this call, since everything is read from currentRequest.
void VamoProcessor::launch() {
  // A run still going is cancelled, never overwritten while it runs.
  if (currentThread) cancel();
  const RunRequest &r = currentRequest;
  imageList.assign(0);
  KovoList<char> names;
  // Only previews are reduced by the zoom; a full-image run passes 1.0 and so works at full size.
  HostImageCache::fetch(imageList, names, static_cast<int>(r.inputMode), r.x, r.y, r.width, r.height,
                        r.isPreview() ? r.zoom : 1.0);
  if (r.isPreview()) rewritePreviewNames(names);
  waitingCursorTimer.start();
  const QString environment = environmentText();
  const int messageMode = static_cast<int>(r.messageMode);

  // These values are recorded before the run starts. If it fails, onApplyThreadFinished() clears
  // the filter name, command, arguments and hash again.
  if (r.kind == RunRequest::FullImageRun) {
    lastAppliedFilterNameText = r.filterName;
    lastAppliedCommandText = r.command;
    lastAppliedArgumentsText = r.arguments;
    lastAppliedEnvironmentText = environment;
    lastAppliedFilterHashText = r.filterHash;
    lastAppliedInput = r.inputMode;
    lastAppliedOutput = r.outputMode;
    lastAppliedPreview = r.previewMode;
  } else {
    seed = EngineBridge::drawRandomSeed();
  }

  if (r.kind == RunRequest::SynchronousPreviewRun) {
    FilterSyncRunner runner(nullptr, r.filterName, r.command, r.arguments, environment, messageMode);
    // Swapping hands the input over without copying the pixels. completePreview() later swaps the
    // results back into imageList.
    runner.images().swap(imageList);
    runner.imageNames().assign(names, false);
    runner.setLogHint(QStringLiteral("preview"));
    // Restarted just before the run, so the recorded duration leaves out the time spent fetching
    // the input.
    previewTimer.restart();
    runner.run();
    // The outcome holds the result images by reference, so completePreview() has to take them
    // while the runner still exists.
    completePreview({runner.failed(), runner.errorMessage(), runner.vamoStatus(), runner.images()}, true);
    return;
  }

  const bool fullImage = r.kind == RunRequest::FullImageRun;
  currentThread = new FilterThread(this, r.filterName, r.command, r.arguments, environment, messageMode);
  currentThread->images().swap(imageList);
  currentThread->imageNames().assign(names, false);
  currentThread->setLogHint(fullImage ? QStringLiteral("apply") : QStringLiteral("preview"));
  // Connected before start(), so that even a very short run cannot end unnoticed. The kind of run
  // decides which slot completes it.
  connect(currentThread->runEndNotice(), &RunEndNotice::ended, this,
          fullImage ? &VamoProcessor::onApplyThreadFinished : &VamoProcessor::onPreviewThreadFinished);
  if (fullImage)
    EngineBridge::setRandomSeed(seed);
  else
    previewTimer.restart();
  currentThread->start();
}

// The finishing slots call this while the thread's own end notice is still emitting, so deletion
// is left to the event loop. Clearing the pointer makes the processor idle at once.
void VamoProcessor::releaseCurrentThread() {
  if (!currentThread) return;
  currentThread->deleteLater();
  currentThread = nullptr;
}

void VamoProcessor::recordPreviewDuration() {
  previewDurationList.push_back(static_cast<int>(previewTimer.elapsed()));
  while (previewDurationList.size() > 5) previewDurationList.pop_front();
}

void VamoProcessor::onPreviewThreadFinished() {
  // The end of a thread that is no longer the current one (cancelled after
  // it had finished) must not complete the current run.
  if (!currentThread || !currentThread->hasRunEnded() || !isFromCurrentThread(sender())) return;
  completePreview({currentThread->failed(), currentThread->errorMessage(), currentThread->vamoStatus(),
                   currentThread->images()},
                  false);
}

// Takes over the status and images, builds the preview, and only then releases the thread and
// emits exactly one of the two preview signals. On failure the previous preview image is left
// untouched.
void VamoProcessor::completePreview(PreviewOutcome outcome, bool synchronous) {
  QString failure;
  if (outcome.failed) {
    statusValueList.clear();
    statusVisibilityList.clear();
    imageList.assign(0);
    failure = outcome.errorMessage;
  } else {
    // The two parsers accept slightly different texts, so one list can be empty while the other is
    // not. Check both sizes before pairing them by index.
    statusValueList = parseStatusValues(outcome.status);
    statusVisibilityList = parseStatusVisibilities(outcome.status);
    imageList.assign(0);
    // outcome.results refers to the runner's or thread's own list, so this swap moves the images
    // out and leaves an empty list behind.
    imageList.swap(outcome.results);
    // Checked before composing, so an image with five or more channels never reaches
    // PreviewComposer. The status values parsed above are kept even then.
    const int refused = firstImageWithTooManyChannels(imageList);
    if (refused >= 0) {
      outcome.failed = true;
      failure = tr("Image #%1 returned by filter has %2 channels (should be at most 4)")
                    .arg(refused)
                    .arg(imageList[static_cast<unsigned int>(refused)].spectrum);
    } else {
      PreviewComposer::compose(imageList, preview, currentRequest.previewMode, currentRequest.previewWidth,
                               currentRequest.previewHeight);
    }
  }
  // The thread is released before any signal is emitted, so a slot that calls launch() finds no
  // current thread to cancel. A synchronous runner belongs to launch() and needs no release.
  if (!synchronous) releaseCurrentThread();
  hideWaitingCursor();
  if (outcome.failed)
    emit previewCommandFailed(failure);
  else
    emit previewImageAvailable();
  // A synchronous preview counts whether it worked or not.
  if (synchronous || !outcome.failed) recordPreviewDuration();
}

// Completes a full-image run: reads the status, checks the images, then either reports the failure
// or sends the results to the host and drops what was cached from it.
void VamoProcessor::onApplyThreadFinished() {
  if (!currentThread || !currentThread->hasRunEnded() || !isFromCurrentThread(sender())) return;
  statusValueList = parseStatusValues(currentThread->vamoStatus());
  statusVisibilityList = parseStatusVisibilities(currentThread->vamoStatus());
  hideWaitingCursor();
  QString failure;
  if (currentThread->failed()) {
    failure = currentThread->errorMessage();
  } else {
    imageList.assign(0);
    imageList.swap(currentThread->images());
    const int refused = firstImageWithTooManyChannels(imageList);
    if (refused >= 0)
      failure = tr("Image #%1 returned by filter has %2 channels\n(should be at most 4)")
                    .arg(refused)
                    .arg(imageList[static_cast<unsigned int>(refused)].spectrum);
  }
  // failed() is tested as well as the text, because a failed run with an empty message must still
  // not reach the host.
  if (currentThread->failed() || !failure.isEmpty()) {
    lastAppliedFilterNameText.clear();
    lastAppliedCommandText.clear();
    lastAppliedArgumentsText.clear();
    lastAppliedFilterHashText.clear();
    releaseCurrentThread();
    emit fullImageProcessingFailed(failure);
    return;
  }
  // The names are read from the thread itself, so the output has to happen before
  // releaseCurrentThread().
  hostOutputImages(imageList, currentThread->imageNames(), currentRequest.outputMode);
  ++completedFullImageRunCount;
  // The host's layers may differ after the output, so the stored extent and both caches are
  // dropped and the next run fetches fresh input.
  hostLayersMaxWidth = -1;
  hostLayersMaxHeight = -1;
  ActiveLayerCache::clear();
  HostImageCache::clear();
  releaseCurrentThread();
  // Updated only on success. Previews overwrite statusValueList but leave this copy alone.
  lastAppliedStatusValueList = statusValueList;
  emit fullImageProcessingDone();
}

void VamoProcessor::cancel() {
  if (currentThread) {
    FilterThread *thread = currentThread;
    // Cleared before anything else, so the normal finishing slots no longer accept an end report
    // from this thread.
    currentThread = nullptr;
    disconnect(thread->runEndNotice(), nullptr, this, nullptr);
    // Connected before abortVamo(), so the end that the abort brings about already reaches the new
    // slot.
    connect(thread->runEndNotice(), &RunEndNotice::ended, this, &VamoProcessor::onAbortedThreadFinished);
    unfinishedThreads.append(thread);
    thread->abortVamo();
    // A thread whose run has ended may have reported it already, before the
    // connection was made: it is released now (a later report finds it gone).
    if (thread->hasRunEnded()) releaseAbortedThread(thread);
  }
  // Also done when no thread is active, which stops a cursor timer that is still pending.
  hideWaitingCursor();
}

void VamoProcessor::onAbortedThreadFinished() {
  // The sender is the end notice of a parked thread, or of one released
  // already (then left alone).
  const QObject *from = sender();
  // The sender is only compared by address and never used, so a notice that matches no parked
  // thread simply falls through.
  for (FilterThread *thread : unfinishedThreads)
    if (thread->runEndNotice() == from) {
      // This removes an entry from the list being walked, so the loop must be left right after it.
      releaseAbortedThread(thread);
      return;
    }
}

// currentThread must not be null here; both callers test it first.
bool VamoProcessor::isFromCurrentThread(const QObject *from) const {
  // A direct call (no sender) speaks for the current thread.
  return !from || from == currentThread->runEndNotice();
}

// May be called twice for one thread, by cancel() and then by its end notice. The second call no
// longer finds it in the list and does nothing, so it is deleted once and noMoreUnfinishedJobs()
// is not repeated.
void VamoProcessor::releaseAbortedThread(FilterThread *thread) {
  const int index = thread ? unfinishedThreads.indexOf(thread) : -1;
  if (index < 0) return;
  unfinishedThreads.removeAt(index);
  thread->deleteLater();
  if (unfinishedThreads.isEmpty()) emit noMoreUnfinishedJobs();
}

void VamoProcessor::showWaitingCursor() {
  // Without a current thread the cursor stays as it is, which covers a run that has already ended
  // and a synchronous preview.
  if (!currentThread || waitingCursorShown) return;
  waitingCursorShown = true;
  updateOverrideCursor();
}

void VamoProcessor::hideWaitingCursor() {
  // Stopped even when the cursor is not showing, or a pending timeout could still fire after the
  // run and show it for the next one too early.
  waitingCursorTimer.stop();
  if (!waitingCursorShown) return;
  waitingCursorShown = false;
  updateOverrideCursor();
}
