// The progress row of the filter window.
#include "plugin/window/ProgressInfoWidget.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTime>
#include <QToolButton>

#include "plugin/runs/FilterThread.h"
#include "plugin/settings/IconProvider.h"
#include "plugin/runs/VamoProcessor.h"

// Builds a one-line progress row and animates it in one of two modes. A start method picks the
// mode, resets the bar and sets the interval of the repeating timer; each tick then goes through
// onTimeOut(), which either reads the processor's active thread or moves a purely decorative bar.
// The bar's own value and inverted flag hold the animation state between ticks. A second,
// single-shot timer delays the first appearance in update mode, and stopAnimationAndHide() ends
// both modes.
ProgressInfoWidget::ProgressInfoWidget(QWidget *parent) : QWidget(parent) {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("ProgressInfoWidget"));
  resize(296, 25);
  horizontalLayout = new QHBoxLayout(this);
  horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
  progressBar = new QProgressBar(this);
  progressBar->setObjectName(QStringLiteral("progressBar"));
  horizontalLayout->addWidget(progressBar);
  tbCancel = new QToolButton(this);
  tbCancel->setObjectName(QStringLiteral("tbCancel"));
  horizontalLayout->addWidget(tbCancel);
  label = new QLabel(this);
  label->setObjectName(QStringLiteral("label"));
  horizontalLayout->addWidget(label);
  setWindowTitle(tr("Form"));
  tbCancel->setText(tr("Abort"));
  label->setText(tr("TextLabel"));

  setWindowTitle(tr("V'AMO-Qt Plug-in progression"));
  progressBar->setRange(0, 100);
  tbCancel->setIcon(IconProvider::themeIcon(QStringLiteral("process-stop")));
  tbCancel->setToolTip(tr("Abort"));
  connect(&timer, &QTimer::timeout, this, &ProgressInfoWidget::onTimeOut);
  connect(tbCancel, &QToolButton::clicked, this, &ProgressInfoWidget::onCancelClicked);
  if (!parent) {
    const QList<QScreen *> screens = QGuiApplication::screens();
    if (!screens.isEmpty()) {
      const QRect area = screens.first()->geometry();
      const QRect frame = frameGeometry();
      // Centres a parentless row on the first screen: 296 pixels wide on a screen spanning 0 to
      // 1919, x is 959 - 147 = 812.
      move((area.left() + area.right()) / 2 - (frame.right() - frame.left()) / 2,
           (area.top() + area.bottom()) / 2 - (frame.bottom() - frame.top()) / 2);
    }
  }
  showingTimer.setSingleShot(true);
  showingTimer.setTimerType(Qt::PreciseTimer);
  showingTimer.setInterval(500);
  // Slots run in connection order, so the bar takes one step, the repeating timer starts with the
  // interval set earlier, and only then the row appears.
  connect(&showingTimer, &QTimer::timeout, this, &ProgressInfoWidget::onTimeOut);
  connect(&showingTimer, &QTimer::timeout, &timer, QOverload<>::of(&QTimer::start));
  connect(&showingTimer, &QTimer::timeout, this, &QWidget::show);
}

QString ProgressInfoWidget::elapsedTimeText(qint64 milliseconds, const QString &secondsFormat) {
  if (milliseconds < 60000) return secondsFormat.arg(milliseconds / 1000);
  // A time of day: past 24 hours the clock starts again.
  const qint64 day = 24LL * 3600 * 1000;
  // The remainder stays below 86400000, so it fits an int and is a valid time: 90061000 ms gives
  // "01:01:01".
  return QTime::fromMSecsSinceStartOfDay(static_cast<int>(milliseconds % day)).toString(QStringLiteral("HH:mm:ss"));
}

void ProgressInfoWidget::showProgressOnBar(QProgressBar *bar, float progress) {
  if (progress < 0) {
    bar->setTextVisible(false);
    const int value = bar->value();
    // From 0 the value climbs to 100 in steps of 20; the next call drops it to 20 and flips the
    // fill direction.
    if (value <= 80) {
      bar->setValue(value + 20);
    } else {
      bar->setValue(value - 80);
      bar->setInvertedAppearance(!bar->invertedAppearance());
    }
  } else {
    // Undoes a flip left by earlier negative values, so known progress fills in the normal
    // direction.
    bar->setInvertedAppearance(false);
    bar->setTextVisible(true);
    bar->setValue(static_cast<int>(progress));
  }
}

void ProgressInfoWidget::arrangeRow(QWidget *first, QWidget *second, QWidget *third) {
  for (QWidget *w : {first, second, third}) horizontalLayout->removeWidget(w);
  for (QWidget *w : {first, second, third}) horizontalLayout->addWidget(w);
}

void ProgressInfoWidget::startFilterThreadAnimationAndShow(bool showCancelButton) {
  arrangeRow(progressBar, tbCancel, label);
  canceled = false;
  currentMode = FilterThreadMode;
  progressBar->setRange(0, 100);
  progressBar->setValue(0);
  progressBar->setInvertedAppearance(false);
  // Fills bar and label before the row is shown instead of 250 ms later. Mode and bar must be set
  // by now, as the tick depends on both.
  onTimeOut();
  timer.setInterval(250);
  timer.start();
  tbCancel->setVisible(showCancelButton);
  show();
}

void ProgressInfoWidget::startFiltersUpdateAnimationAndShow() {
  arrangeRow(label, tbCancel, progressBar);
  currentMode = FiltersUpdateMode;
  canceled = false;
  progressBar->setValue(10);
  progressBar->setTextVisible(false);
  progressBar->setInvertedAppearance(false);
  label->setText(tr("Updating filters..."));
  timer.setInterval(75);
  growing = true;
  tbCancel->setVisible(true);
  // The row stays hidden for 500 ms; if stopAnimationAndHide() comes first, a short update never
  // flashes it up.
  showingTimer.start();
}

void ProgressInfoWidget::onTimeOut() {
  if (currentMode == FilterThreadMode)
    showThreadProgress();
  else
    showUpdateProgress();
}

void ProgressInfoWidget::showThreadProgress() {
  // Without a processor or an active thread the row reads 0 percent and 0 seconds.
  const FilterThread *thread = processor ? processor->activeThread() : nullptr;
  const int elapsed = thread ? thread->duration() : 0;
  const float progress = thread ? thread->progress() : 0.0f;
  showProgressOnBar(progressBar, progress);
  label->setText(tr("[Processing %1]").arg(elapsedTimeText(elapsed, QStringLiteral("%1 seconds"))));
}

void ProgressInfoWidget::showUpdateProgress() {
  const int value = progressBar->value();
  // The value goes 10, 20, up to 90 in eight ticks, the ninth flips the fill side, and eight more
  // shrink it to 10. The flip happens only at the top, so the block appears to travel across the
  // bar.
  if (growing) {
    if (value < 90) {
      progressBar->setValue(value + 10);
    } else {
      progressBar->setInvertedAppearance(!progressBar->invertedAppearance());
      progressBar->setValue(90);
      growing = false;
    }
  } else if (value > 10) {
    progressBar->setValue(value - 10);
  } else {
    progressBar->setValue(10);
    growing = true;
  }
}

void ProgressInfoWidget::onCancelClicked() {
  // Set before the signal, so a directly connected slot already sees hasBeenCanceled() as true.
  canceled = true;
  emit cancel();
}

void ProgressInfoWidget::stopAnimationAndHide() {
  timer.stop();
  // A pending single shot would otherwise restart the timer and show the row again.
  showingTimer.stop();
  hide();
}

// An empty range makes QProgressBar draw its busy animation; startFilterThreadAnimationAndShow()
// restores 0 to 100.
void ProgressInfoWidget::showBusyIndicator() { progressBar->setRange(0, 0); }
