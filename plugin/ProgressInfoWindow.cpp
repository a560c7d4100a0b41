// The repeat run's progress window.
#include "plugin/ProgressInfoWindow.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QStatusBar>
#include <QVBoxLayout>

#include "plugin/HeadlessProcessor.h"
#include "plugin/PluginLog.h"

// Shows the progress of a headless run and lets the user cancel it. The constructor builds the
// widgets by hand and connects them to the processor, whose signals then drive everything:
// singleShotTimeout shows the window, progression updates bar and text, done reports an error and
// closes. A run that ends before the first of these signals never brings the window up. The
// processor is only borrowed and has to outlive its use here.
ProgressInfoWindow::ProgressInfoWindow(HeadlessProcessor *processor) : processor(processor) {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("ProgressInfoWindow"));
  resize(438, 166);
  auto *central = new QWidget(this);
  central->setObjectName(QStringLiteral("centralwidget"));
  auto *vertical = new QVBoxLayout(central);
  vertical->setObjectName(QStringLiteral("verticalLayout"));
  auto *frame = new QFrame(central);
  frame->setObjectName(QStringLiteral("frame"));
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setFrameShadow(QFrame::Raised);
  auto *horizontal = new QHBoxLayout(frame);
  horizontal->setObjectName(QStringLiteral("horizontalLayout"));
  label = new QLabel(frame);
  label->setObjectName(QStringLiteral("label"));
  label->setAlignment(Qt::AlignCenter);
  horizontal->addWidget(label);
  vertical->addWidget(frame);
  progressBar = new QProgressBar(central);
  progressBar->setObjectName(QStringLiteral("progressBar"));
  vertical->addWidget(progressBar);
  info = new QLabel(central);
  info->setObjectName(QStringLiteral("info"));
  vertical->addWidget(info);
  auto *buttons = new QHBoxLayout();
  buttons->setObjectName(QStringLiteral("horizontalLayout_2"));
  buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  cancelButton = new QPushButton(central);
  cancelButton->setObjectName(QStringLiteral("pbCancel"));
  buttons->addWidget(cancelButton);
  buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
  vertical->addLayout(buttons);
  setCentralWidget(central);
  auto *status = new QStatusBar(this);
  status->setObjectName(QStringLiteral("statusbar"));
  setStatusBar(status);
  label->setText(tr("TextLabel"));
  info->setText(tr("TextLabel"));
  cancelButton->setText(tr("Cancel"));

  setWindowTitle(tr("V'AMO-Qt Plug-in progression"));
  processor->setProgressWindowFlag(true);
  label->setText(processor->filterName());
  progressBar->setRange(0, 100);
  progressBar->setValue(100);
  info->setText(QString());

  connect(processor, &HeadlessProcessor::singleShotTimeout, this, &QWidget::show);
  connect(cancelButton, &QPushButton::clicked, this, &ProgressInfoWindow::onCancelClicked);
  connect(processor, &HeadlessProcessor::progression, this, &ProgressInfoWindow::onProgress);
  connect(processor, &HeadlessProcessor::done, this, &ProgressInfoWindow::onProcessingFinished);
}

QString ProgressInfoWindow::infoText() const { return info->text(); }

void ProgressInfoWindow::showEvent(QShowEvent *event) {
  QMainWindow::showEvent(event);
  const QList<QScreen *> screens = QGuiApplication::screens();
  if (!screens.isEmpty()) {
    const QRect area = screens.first()->geometry();
    // Centres the window on the first screen: on a 1920 x 1080 screen at the origin, a 438 x 166
    // window moves to 959 - 218 = 741 and 539 - 82 = 457.
    move(area.center() - rect().center());
  }
  // From here on onProgress updates the widgets; earlier reports are dropped.
  isShown = true;
}

void ProgressInfoWindow::closeEvent(QCloseEvent *event) { event->accept(); }

// Only asks the processor to stop; the window stays until the done signal arrives. The disabled
// button prevents a second request.
void ProgressInfoWindow::onCancelClicked(bool) {
  cancelButton->setEnabled(false);
  processor->cancel();
}

// Updates bar and text from one report; `duration` is in milliseconds and `memory` in bytes.
void ProgressInfoWindow::onProgress(float progress, int duration, ulong memory) {
  if (!isShown) return;
  if (progress >= 0) {
    progressBar->setRange(0, 100);
    progressBar->setValue(static_cast<int>(progress));
  } else {
    progressBar->setRange(0, 100);
    // A negative progress means the amount is unknown, so the bar sweeps in steps of 10: after 100
    // comes 110 % 110 = 0.
    sweep = (sweep + 10) % 110;
    progressBar->setValue(sweep);
  }
  QString elapsed;
  const int seconds = duration / 1000;
  if (seconds < 60) {
    elapsed = tr("%1 seconds").arg(seconds);
  } else {
    // From one minute on the time reads hours:minutes:seconds; 3725000 ms are 3725 s and show as
    // 1:02:05.
    elapsed = QString("%1:%2:%3")
                  .arg(seconds / 3600)
                  .arg((seconds / 60) % 60, 2, 10, QChar('0'))
                  .arg(seconds % 60, 2, 10, QChar('0'));
  }
  // Below 1 KiB the memory part is left out. The divisions round down, so 1536 bytes show as 1
  // KiB.
  if (memory >= 1024) {
    const QString amount = memory < 1024UL * 1024UL ? tr("%1 KiB").arg(memory / 1024)
                                                    : tr("%1 MiB").arg(memory / (1024 * 1024));
    info->setText(tr("[Processing %1 | %2]").arg(elapsed, amount));
  } else {
    info->setText(tr("[Processing %1]").arg(elapsed));
  }
}

// Ends the window's work; an empty message means there is no error to report. The warning box is
// modal, so the window closes only after the user has dismissed it.
void ProgressInfoWindow::onProcessingFinished(QString errorMessage) {
  if (!errorMessage.isEmpty()) {
    // Without a screen nobody could close the box: the message goes to
    // the log instead.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
      PluginLog::error(errorMessage);
    else
      QMessageBox::warning(this, tr("Error"), errorMessage);
  }
  close();
}
