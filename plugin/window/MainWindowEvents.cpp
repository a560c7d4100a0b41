// The filter window's events: placing the preview, the timed status
// message, full screen, cancelling and closing, the settings button, the
// start-up work of the first show, and the order of the teardown.
#include "plugin/window/MainWindow.h"

#include <algorithm>
#include <climits>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QSettings>
#include <QShowEvent>
#include <QSplitter>
#include <QTimerEvent>
#include <QToolButton>

#include "plugin/settings/DialogSettings.h"
#include "plugin/tree/FiltersPresenter.h"
#include "plugin/window/InOutPanel.h"
#include "plugin/catalog/ParameterMemory.h"
#include "plugin/support/PluginIdentity.h"
#include "plugin/support/PluginLog.h"
#include "plugin/preview/PreviewWidget.h"
#include "plugin/window/ProgressInfoWidget.h"
#include "plugin/tree/SearchFieldWidget.h"
#include "plugin/catalog/Updater.h"
#include "plugin/preview/ZoomLevelSelector.h"

MainWindow::~MainWindow() {
  // An editor still open in the tree commits its text while the widgets go
  // away; nothing the presenter says then may reach this half-destroyed
  // window.
  if (presenter) QObject::disconnect(presenter, nullptr, this, nullptr);
  // The saving steps read the widgets through the form, so they come before it is deleted.
  saveCurrentParameters();
  ParameterMemory::save();
  writeSettings();
  // A run still going may write to the log file: it is closed only after
  // the processor has waited for its runs.
  if (processor.hasActiveThread() || processor.unfinishedThreadCount() > 0)
    logFileAfterRuns.reset(PluginLog::leaveFileModeKeepingFile());
  else if (PluginLog::fileMode())
    PluginLog::setFileMode(false);
  // The form holds plain pointers, so this frees no widget. The members go next, in reverse order
  // of declaration: the processor before logFileAfterRuns. The widgets go last, as children
  // deleted by the base class.
  delete form;
  form = nullptr;
}

void MainWindow::placePreview(PreviewPosition position) {
  // The initial value Right matches the order in which setupForm builds the panes, so nothing
  // moves until the side really changes.
  if (position == currentPreviewPosition)
    return;
  currentPreviewPosition = position;
  Form &f = *form;
  f.horizontalLayout_5->removeWidget(f.belowPreviewPadding);
  f.horizontalLayout_5->removeWidget(f.logosLabel);
  // The padding has the stretch and takes the spare width, which pushes the logos to the outer
  // side of the preview.
  if (position == Right) {
    f.horizontalLayout_5->addWidget(f.belowPreviewPadding, 1);
    f.horizontalLayout_5->addWidget(f.logosLabel);
  } else {
    f.horizontalLayout_5->addWidget(f.logosLabel);
    f.horizontalLayout_5->addWidget(f.belowPreviewPadding, 1);
  }
  f.messageLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

  // The indexes are those of the old arrangement. Going to Left, the panes are filters,
  // parameters, preview, and w2, w0, w1 puts the preview first. Going to Right, they are preview,
  // filters, parameters, and w1, w2, w0 puts it last.
  QWidget *const w0 = f.splitter->widget(0);
  QWidget *const w1 = f.splitter->widget(1);
  QWidget *const w2 = f.splitter->widget(2);
  const std::vector<QWidget *> hidingOrder =
      position == Right ? std::vector<QWidget *>{w0, w1, w2} : std::vector<QWidget *>{w2, w0, w1};
  const std::vector<QWidget *> newOrder =
      position == Right ? std::vector<QWidget *>{w1, w2, w0} : std::vector<QWidget *>{w2, w0, w1};
  for (QWidget *w : hidingOrder)
    w->hide();
  // All panes leave the splitter before one comes back, so the appends below alone decide the
  // order. A change of parent leaves a widget hidden, which is why each is shown again at the end.
  for (QWidget *w : hidingOrder)
    w->setParent(this);
  for (QWidget *w : newOrder)
    f.splitter->addWidget(w);
  for (QWidget *w : hidingOrder)
    w->show();
  // The splitter forgets a child's setting when the child leaves it.
  for (int i = 0; i < f.splitter->count(); ++i)
    f.splitter->setCollapsible(i, false);

  f.logosLabel->setAlignment((position == Right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}

bool MainWindow::confirmClose() {
  return QMessageBox::question(this, tr("Confirmation"),
                               tr("A vamo command is running.<br>Do you really want to close the plugin?"),
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void MainWindow::clearStatusMessage() {
  // A timer id of 0 means that no timed message is on show, and then the label is left as it is.
  if (!statusTimerId)
    return;
  killTimer(statusTimerId);
  form->messageLabel->clear();
  statusTimerId = 0;
}

void MainWindow::showStatusMessage(const QString &text, int milliseconds) {
  // Stops the timer of the earlier message too; otherwise a message shown for 4000 ms would be cut
  // short by the timeout of one shown just before it. An empty text thus only clears the label.
  clearStatusMessage();
  if (text.isEmpty())
    return;
  form->messageLabel->setText(text);
  statusTimerId = startTimer(milliseconds, Qt::CoarseTimer);
}

void MainWindow::timerEvent(QTimerEvent *event) {
  if (event->timerId() == statusTimerId)
    clearStatusMessage();
}

void MainWindow::resizeEvent(QResizeEvent *event) {
  // Shrinking in one direction is enough: from 1200 x 800 to 1300 x 700 counts as smaller.
  const bool smaller =
      event->size().width() < event->oldSize().width() || event->size().height() < event->oldSize().height();
  if (smaller && form->pbFullscreen->isChecked() && (windowState() & Qt::WindowMaximized))
    form->pbFullscreen->toggle();
}

void MainWindow::onToggleFullScreen(bool on) {
  // The state is checked first, so a toggle that only follows the window's present state does
  // nothing.
  if (on && !isMaximized())
    showMaximized();
  else if (!on && isMaximized())
    showNormal();
}

void MainWindow::closeEvent(QCloseEvent *event) {
  // While a run is active the close is refused whatever the answer; Yes only cancels the run and
  // records that the window is to close. Once EndWithClose is set, a further close request is
  // accepted without a second question.
  if (processor.hasActiveThread() && runEndAction != EndWithClose) {
    if (confirmClose()) {
      runEndAction = EndWithClose;
      processor.cancel();
    }
    event->ignore();
    return;
  }
  event->accept();
}

void MainWindow::onCancelClicked() {
  if (processor.hasActiveThread()) {
    if (!confirmClose())
      return;
    // The question ran its own event loop, in which the run may have ended; then the window closes
    // directly.
    if (processor.hasActiveThread()) {
      Form &f = *form;
      runEndAction = EndWithClose;
      // Both the end action and the connection are set before the cancelling: closeEvent then asks
      // nothing more, and the signal cannot come before there is a receiver.
      connect(&processor, &VamoProcessor::noMoreUnfinishedJobs, this, &QWidget::close, Qt::UniqueConnection);
      f.progressInfoWidget->showBusyIndicator();
      f.previewWidget->displayMessage(tr("Waiting for cancelled jobs..."));
      processor.cancel();
      return;
    }
  }
  close();
}

void MainWindow::onProgressionWidgetCancelClicked() {
  Form &f = *form;
  // The same cancel button serves runs and downloads; the mode of the progress widget tells which
  // one is meant.
  if (f.progressInfoWidget->mode() == ProgressInfoWidget::FilterThreadMode) {
    if (!processor.hasActiveThread())
      return;
    // Drops a pending accept or close, so that cancelling a run leaves the window open.
    runEndAction = NoEndAction;
    processor.cancel();
    f.progressInfoWidget->stopAnimationAndHide();
    enableControls(true);
    previewAfterStoppedRun();
  } else {
    Updater::instance()->cancelAllPendingDownloads();
  }
}

void MainWindow::onEscapeKeyPressed() {
  Form &f = *form;
  f.searchField->clear();
  if (!processor.hasActiveThread())
    return;
  // A full-image run is cancelled through the progress widget, as if its own button had been
  // clicked. A preview is cancelled directly and the original image takes its place.
  if (processor.request().kind == RunRequest::FullImageRun) {
    f.progressInfoWidget->onCancelClicked();
  } else {
    processor.cancel();
    f.previewWidget->displayOriginalImage();
    f.tbUpdateFilters->setEnabled(true);
  }
}

void MainWindow::onSettingsClicked() {
  Form &f = *form;
  // Taken before the dialog, while the sizes still belong to the old order of the panes.
  QList<int> sizes = f.splitter->sizes();
  const PreviewPosition before = currentPreviewPosition;
  {
    // The inner scope destroys the dialog before its settings are read back.
    DialogSettings dialog(this);
    dialog.exec();
  }
  const auto after = static_cast<PreviewPosition>(DialogSettings::previewPosition());
  placePreview(after);
  if (after != before && sizes.size() == 3) {
    // The same permutation as in placePreview, so each pane keeps its width. Going from Right to
    // Left, {250, 400, 450} becomes {450, 250, 400}.
    if (after == Right)
      sizes = {sizes[1], sizes[2], sizes[0]};
    else
      sizes = {sizes[2], sizes[0], sizes[1]};
    f.splitter->setSizes(sizes);
  }
  // Equal means that the label disagrees with the setting. The label shares a column with the
  // preview, whose room may change with it, so the saved preview is given up.
  if (DialogSettings::logosAreVisible() == f.logosLabel->isHidden()) {
    f.logosLabel->setVisible(DialogSettings::logosAreVisible());
    f.previewWidget->invalidateSavedPreview();
    emit f.previewWidget->previewUpdateRequested();
  }
  applyZoomConstraint();
  const CurrentFilter &filter = presenter->currentFilter;
  if (!DialogSettings::alwaysEnablePreviewZoom() && !filter.hash.isEmpty()) {
    const ZoomConstraint constraint = zoomConstraintOfCurrentFilter();
    // With NotBelowOne a zoom of 0.5 breaks the rule and 2.0 does not; with Fixed only the
    // filter's own zoom will do.
    const bool broken = (constraint == ZoomConstraint::NotBelowOne && f.previewWidget->currentZoom() < 1.0) ||
                        (constraint == ZoomConstraint::Fixed && !f.previewWidget->isAtFilterZoom());
    if (broken) {
      f.previewWidget->setPreviewFactor(filter.previewFactor, true);
      if (f.cbPreview->isChecked()) {
        f.previewWidget->invalidateSavedPreview();
        emit f.previewWidget->previewUpdateRequested();
      }
    }
  }
  showZoomWarningIfNeeded();
}

void MainWindow::emptyLogFile() {
  const bool fileMode = PluginLog::fileMode();
  // The log lets go of the file before it is truncated, and its former mode is put back at the
  // end.
  if (fileMode)
    PluginLog::setFileMode(false);
  const QString folder = configFolder(true);
  if (!folder.isEmpty()) {
    // Truncated in place; a link under the log's name is not followed.
    const QByteArray path = (folder + QStringLiteral("vamo_qt_log")).toUtf8();
    // O_CREAT makes a missing file, readable by its owner only, and O_NONBLOCK keeps the open from
    // waiting if the name belongs to a pipe. A failed open is passed over and the log goes on.
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd >= 0)
      ::close(fd);
  }
  PluginLog::setFileMode(fileMode);
}

void MainWindow::showEvent(QShowEvent *event) {
  event->accept();
  // Later shows, such as after a minimize, must not repeat the start-up work.
  if (firstShowDone)
    return;
  firstShowDone = true;
  Form &f = *form;

  QSettings settings;
  const QList<int> stored = {settings.value(QStringLiteral("Config/ParamsVerticalSplitterSizeTop"), -1).toInt(),
                             settings.value(QStringLiteral("Config/ParamsVerticalSplitterSizeBottom"), -1).toInt()};
  const int height = f.verticalSplitter->height();
  // Stored sizes count only if both exist and fit: at a height of 600, 400 + 150 is used and 500 +
  // 150 is not. The sum is taken in long long because two large stored values could overflow an
  // int.
  if (stored[0] != -1 && stored[1] != -1 && static_cast<long long>(stored[0]) + stored[1] <= height) {
    f.verticalSplitter->setSizes(stored);
  } else {
    const int panel = std::max(f.inOutSelector->sizeHint().height(), 75);
    // The handle between the two takes its width: sizes that also claimed
    // it would be scaled down, and the panel would need a scroll bar.
    const int room = height - f.verticalSplitter->handleWidth();
    // With a height of 600, a handle of 6 and a hint of 90, the room is 594 and the sizes are 504
    // and 90. If the panel would leave nothing for the parameters, the splitter keeps its own
    // sizes.
    if (room > panel)
      f.verticalSplitter->setSizes({room - panel, panel});
  }

  if (hostIdChanged)
    emptyLogFile();

  Updater *updater = Updater::instance();
  // Connected before runUpdate, because the slot does the rest of the start-up: it builds the
  // catalogue and selects the remembered filter.
  connect(updater, &Updater::updateIsDone, this, &MainWindow::onStartupFiltersUpdateFinished);

  const int messageMode = DialogSettings::outputMessageMode();
  if (VamoQt::messageModeUsesLogFile(messageMode))
    PluginLog::setFileMode(true);
  else if (PluginLog::fileMode())
    PluginLog::setFileMode(false);
  Updater::outputMessageMode = messageMode;

  // The default of 168 hours is one week. INT_MAX turns the network off, yet runUpdate is still
  // called, since the start-up goes on from its end signal.
  const int periodicity = settings.value(QStringLiteral("Config/UpdatesPeriodicityValue"), 168).toInt();
  f.progressInfoWidget->startFiltersUpdateAnimationAndShow();
  updater->runUpdate(periodicity, 4, periodicity != INT_MAX);
}
