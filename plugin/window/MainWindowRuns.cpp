// The filter window's runs: previews of the visible part, Apply and OK on
// the whole image, their results and failures, keypoint drags, and the
// changes that ask for a new preview.
#include "plugin/window/MainWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QToolButton>

#include "plugin/settings/DialogSettings.h"
#include "plugin/window/FilterParametersWidget.h"
#include "plugin/tree/FiltersPresenter.h"
#include "plugin/host/HostImageCache.h"
#include "plugin/window/InOutPanel.h"
#include "plugin/preview/PreviewWidget.h"
#include "plugin/window/ProgressInfoWidget.h"

bool MainWindow::isRunnableCommand(const QString &command) {
  return !command.isEmpty() && command != QLatin1String("_none_");
}

namespace {

// A burst keypoint's move previews in the GUI thread only while previews
// are fast: the newest one took at most FastPreviewMs, or at most
// SlowestPreviewMs with a mean (truncated) of at most MeanPreviewMs.
constexpr int FastPreviewMs = 150;
constexpr int SlowestPreviewMs = 500;
constexpr long long MeanPreviewMs = 325;

} // namespace

bool MainWindow::keypointBurstPreviewAllowed(const std::deque<int> &durations, std::uint64_t time,
                                             std::uint64_t lastTime) {
  if (durations.empty()) return true;
  const int newest = durations.back();
  if (newest > FastPreviewMs) {
    if (newest > SlowestPreviewMs) return false;
    long long sum = 0;
    for (int duration : durations) sum += duration;
    if (sum / static_cast<long long>(durations.size()) > MeanPreviewMs) return false;
  }
  // Unsigned: a time before the last one counts as long after it.
  return time - lastTime >= static_cast<std::uint64_t>(newest);
}

void MainWindow::requestPreviewUpdate() {
  form->previewWidget->invalidateSavedPreview();
  emit form->previewWidget->previewUpdateRequested();
}

RunRequest MainWindow::baseRequest(int kind, const CurrentFilter &filter) const {
  RunRequest request;
  request.kind = kind;
  const VamoQt::InOutState modes = form->inOutSelector->modes();
  request.inputMode = modes.inputMode;
  request.outputMode = modes.outputMode;
  request.previewMode = modes.previewMode;
  request.messageMode = static_cast<VamoQt::OutputMessageMode>(DialogSettings::outputMessageMode());
  request.filterName = filter.plainName;
  request.filterHash = filter.hash;
  return request;
}

void MainWindow::onPreviewUpdateRequested() { onPreviewUpdateRequested(false); }

bool MainWindow::fullImageRunGoing() const {
  return processor.hasActiveThread() && processor.request().kind == RunRequest::FullImageRun;
}

void MainWindow::onPreviewUpdateRequested(bool synchronous) {
  PreviewWidget *preview = form->previewWidget;
  // A full-image run is only ever stopped by its abort button, Escape or
  // closing: the preview waits for its end.
  if (fullImageRunGoing()) {
    preview->invalidateSavedPreview();
    previewWantedAfterRun = true;
    return;
  }
  // A preview of the same view at another widget size changes nothing that
  // OK would apply.
  const bool onlyResized = preview->isSettlingResize();
  if (launchPreview(synchronous) && !onlyResized) okRunsFilter = true;
}

bool MainWindow::launchPreview(bool synchronous) {
  PreviewWidget *preview = form->previewWidget;
  if (!form->cbPreview->isChecked()) {
    preview->invalidateSavedPreview();
    return false;
  }
  processor.cancel();
  processor.images().assign(0);
  const CurrentFilter filter = presenter->currentFilter;
  if (filter.hash.isEmpty() || !isRunnableCommand(filter.previewCommand)) {
    preview->displayOriginalImage();
    return false;
  }
  form->tbUpdateFilters->setEnabled(false);

  RunRequest request = baseRequest(synchronous ? RunRequest::SynchronousPreviewRun : RunRequest::PreviewRun, filter);
  const QRectF visible = preview->visibleRect();
  request.x = visible.x();
  request.y = visible.y();
  request.width = visible.width();
  request.height = visible.height();
  request.zoom = preview->currentZoom();
  request.visibleWidth = visible.width() * request.zoom * preview->fullImageSize().width();
  request.visibleHeight = visible.height() * request.zoom * preview->fullImageSize().height();
  request.previewWidth = preview->width();
  request.previewHeight = preview->height();
  request.previewTimeout = DialogSettings::previewTimeout();
  request.command = filter.previewCommand;
  request.arguments = form->filterParams->valueString();
  processor.setRequest(request);
  processor.launch();
  // The arguments were taken above: a pressed button reaches one run.
  form->filterParams->releaseButtons();
  return true;
}

void MainWindow::previewAfterStoppedRun() {
  if (!previewWantedAfterRun) return;
  previewWantedAfterRun = false;
  // The host image is as it was: OK's decision stays as it is.
  form->previewWidget->invalidateSavedPreview();
  launchPreview(false);
}

void MainWindow::cancelPreviewRun() {
  if (!fullImageRunGoing()) processor.cancel();
}

void MainWindow::applyToImage() {
  processor.cancel();
  processor.images().assign(0);
  const CurrentFilter filter = presenter->currentFilter;
  if (filter.hash.isEmpty() || !isRunnableCommand(filter.command)) return;
  form->progressInfoWidget->startFilterThreadAnimationAndShow(true);
  enableControls(false);

  RunRequest request = baseRequest(RunRequest::FullImageRun, filter);
  request.command = filter.command;
  form->filterParams->updateValueString(false);
  request.arguments = form->filterParams->valueString();
  lastAppliedQuotedParameters = form->filterParams->quotedParameters();
  processor.setLastAppliedQuotedParameters(lastAppliedQuotedParameters);
  form->filterParams->releaseButtons();
  processor.setRequest(request);
  processor.launch();
}

void MainWindow::onApplyClicked() {
  runEndAction = EndAfterApply;
  applyToImage();
}

void MainWindow::onOkClicked() {
  const CurrentFilter &filter = presenter->currentFilter;
  if (!filter.hash.isEmpty() && isRunnableCommand(filter.command) && okRunsFilter) {
    runEndAction = EndWithAccept;
    applyToImage();
    return;
  }
  accepted = processor.completedFullImageRuns() > 0;
  // A preview still going (one that the click itself may have asked for
  // after the window's layout changed) has nothing left to show.
  cancelPreviewRun();
  close();
}

void MainWindow::takeStatusFromProcessor() {
  form->filterParams->assignValues(processor.statusValues(), false);
  form->filterParams->applyVisibilityStates(processor.statusVisibilityStates());
}

void MainWindow::onPreviewImageAvailable() {
  takeStatusFromProcessor();
  if (form->filterParams->hasKeypoints()) form->previewWidget->assignKeypoints(form->filterParams->keypoints());
  form->previewWidget->setPreviewImage(processor.previewImage());
  form->previewWidget->enableRightClick();
  form->tbUpdateFilters->setEnabled(true);
  if (runEndAction == EndWithClose) close();
}

void MainWindow::onPreviewError(QString message) {
  form->previewWidget->setErrorMessage(message);
  form->previewWidget->enableRightClick();
  form->tbUpdateFilters->setEnabled(true);
  if (runEndAction == EndWithClose) close();
}

void MainWindow::onFullImageProcessingDone() {
  // A preview follows below when the window stays open.
  previewWantedAfterRun = false;
  form->progressInfoWidget->stopAnimationAndHide();
  enableControls(true);
  form->previewWidget->update();
  takeStatusFromProcessor();
  if (runEndAction == EndWithAccept || runEndAction == EndWithClose) {
    accepted = runEndAction == EndWithAccept;
    close();
    return;
  }
  // The host image changed: a new preview of it, at its new size.
  const QSize extent = cachedLayersExtent(form->inOutSelector->modes().inputMode);
  if (extent == form->previewWidget->fullImageSize())
    HostImageCache::clear();
  else
    form->previewWidget->setImageSize(extent);
  requestPreviewUpdate();
  // After that launch: OK now closes without running the filter again.
  okRunsFilter = false;
}

void MainWindow::onFullImageProcessingError(QString message) {
  form->progressInfoWidget->stopAnimationAndHide();
  QMessageBox::warning(this, tr("Error"), message, QMessageBox::Close, QMessageBox::NoButton);
  enableControls(true);
  if (runEndAction == EndWithAccept || runEndAction == EndWithClose)
    close();
  else
    previewAfterStoppedRun();
}

void MainWindow::onPreviewKeypointsEvent(unsigned int flags, unsigned long time) {
  const KeypointList list = form->previewWidget->keypoints();
  const bool ended = flags & PreviewWidget::KeypointDragEnded;
  const bool burst = flags & PreviewWidget::KeypointDragBurst;
  form->filterParams->takeKeypoints(list, ended && !burst);
  if (ended) {
    if (burst) {
      // Two runs: the second sees the values that the first one's status
      // may have given the parameters.
      onPreviewUpdateRequested(true);
      onPreviewUpdateRequested(true);
    }
    lastDragPreviewTime = 0;
    return;
  }
  if (burst && keypointBurstPreviewAllowed(processor.previewDurations(), time, lastDragPreviewTime)) {
    onPreviewUpdateRequested(true);
    lastDragPreviewTime = time;
  }
}

void MainWindow::onParametersChanged() {
  okRunsFilter = true;
  if (form->filterParams->hasKeypoints()) form->previewWidget->assignKeypoints(form->filterParams->keypoints());
  requestPreviewUpdate();
}

void MainWindow::onInputModeChanged(VamoQt::InputMode mode) {
  okRunsFilter = true;
  form->previewWidget->setImageSize(cachedLayersExtent(mode));
  requestPreviewUpdate();
}

void MainWindow::onOutputModeChanged() { okRunsFilter = true; }

void MainWindow::onPreviewCheckBoxToggled(bool on) {
  if (!on) cancelPreviewRun();
  form->previewWidget->onPreviewToggled(on);
}

void MainWindow::enableControls(bool on) {
  // A control that had the focus gets it back after the run.
  if (!on) {
    QWidget *focused = QApplication::focusWidget();
    focusBeforeRun = focused && focused->window() == this ? focused : nullptr;
  }
  for (QWidget *widget : controlList) widget->setEnabled(on);
  form->inOutSelector->setModeSelectorsEnabled(on);
  if (on && focusBeforeRun) {
    QWidget *focused = QApplication::focusWidget();
    if ((!focused || focused->window() != this) && focusBeforeRun->isEnabled() && focusBeforeRun->isVisible())
      focusBeforeRun->setFocus(Qt::OtherFocusReason);
    focusBeforeRun = nullptr;
  }
}
