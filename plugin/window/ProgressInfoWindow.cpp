// The repeat run's progress window.
#include "plugin/window/ProgressInfoWindow.h"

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

#include "plugin/runs/HeadlessProcessor.h"
#include "plugin/window/ProgressInfoWidget.h"

// Follows one processor through its signals, from a delayed appearance to the closing of the
// window. singleShotTimeout shows the window, progression refreshes bar and text, and done reports
// an error, if there is one, and closes it. Cancel only passes the request to the processor, so
// the window stays open until done arrives. The processor must not be null, since the constructor
// uses it at once, and it must still exist when Cancel is clicked.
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
  label->setText(QStringLiteral("%1").arg(processor->filterName()));
  progressBar->setRange(0, 100);
  // The bar starts full, so a first negative progress takes it from 100 to 20 and flips its
  // direction.
  progressBar->setValue(100);
  info->setText(QString());

  connect(processor, &HeadlessProcessor::singleShotTimeout, this, &QWidget::show);
  connect(cancelButton, &QPushButton::clicked, this, &ProgressInfoWindow::onCancelClicked);
  connect(processor, &HeadlessProcessor::progression, this, &ProgressInfoWindow::onProgress);
  connect(processor, &HeadlessProcessor::done, this, &ProgressInfoWindow::onProcessingFinished);
}

QString ProgressInfoWindow::infoText() const { return info->text(); }

// Centring happens at every show event, so a window the user has moved returns to the middle of
// the first screen when shown again.
void ProgressInfoWindow::showEvent(QShowEvent *event) {
  QMainWindow::showEvent(event);
  const QList<QScreen *> screens = QGuiApplication::screens();
  if (!screens.isEmpty()) {
    const QRect area = screens.first()->geometry();
    const QRect frame = frameGeometry();
    move((area.left() + area.right()) / 2 - (frame.right() - frame.left()) / 2,
         (area.top() + area.bottom()) / 2 - (frame.bottom() - frame.top()) / 2);
  }
  // Never cleared, so wasShown() stays true after the window has closed.
  isShown = true;
}

// Accepting the event lets the window close without calling cancel() on the processor; only the
// button does that.
void ProgressInfoWindow::closeEvent(QCloseEvent *event) { event->accept(); }

void ProgressInfoWindow::onCancelClicked(bool) {
  // Disabled first, so further clicks cannot repeat the request; nothing in this class enables it
  // again.
  cancelButton->setEnabled(false);
  processor->cancel();
}

void ProgressInfoWindow::onProgress(float progress, int duration, ulong memory) {
  // Reports that arrive before the first show are dropped, leaving bar and text as the constructor
  // set them.
  if (!isShown) return;
  ProgressInfoWidget::showProgressOnBar(progressBar, progress);
  const QString elapsed = ProgressInfoWidget::elapsedTimeText(duration, tr("%1 seconds"));
  // Below 1024 bytes the amount would read 0 KiB, so the memory part is left out.
  if (memory / 1024 == 0) {
    info->setText(tr("[Processing %1]").arg(elapsed));
    return;
  }
  // Integer division rounds down: 524288 bytes read 512 KiB, and 2621440 bytes (2.5 MiB) read 2
  // MiB.
  const QString amount = memory < 1048576UL ? tr("%1 KiB").arg(memory / 1024) : tr("%1 MiB").arg(memory / 1048576);
  // Both values go in with a single arg() call, so a percent sign in the first could not be taken
  // for the second marker.
  info->setText(tr("[Processing %1 | %2]").arg(elapsed, amount));
}

void ProgressInfoWindow::onProcessingFinished(QString errorMessage) {
  if (!errorMessage.isEmpty()) {
    // exec() blocks here until the user dismisses the box, and only then does the window close.
    // The box appears even if the window itself was never shown; an empty message skips it.
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Error"), errorMessage, QMessageBox::Close, this);
    box.exec();
  }
  close();
}
