// The progress row of the filter window: a bar, the elapsed time and an
// Abort button while a full-image run goes, or an animated bar and
// "Updating filters..." while filter updates download. It polls the
// window's processor on a timer. GUI thread only.
#ifndef VAMO_PLUGIN_PROGRESSINFOWIDGET_H
#define VAMO_PLUGIN_PROGRESSINFOWIDGET_H

#include <QString>
#include <QTimer>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QProgressBar;
class QToolButton;
class VamoProcessor;

class ProgressInfoWidget : public QWidget {
  Q_OBJECT
public:
  enum Mode { FilterThreadMode = 0, FiltersUpdateMode = 1 };

  explicit ProgressInfoWidget(QWidget *parent = nullptr);

  void setProcessor(VamoProcessor *value) { processor = value; }
  Mode mode() const { return currentMode; }
  bool hasBeenCanceled() const { return canceled; }

  // "%1 seconds" (formatted by `secondsFormat`) below one minute, else the
  // time of day that many milliseconds after midnight as "HH:mm:ss".
  static QString elapsedTimeText(qint64 milliseconds, const QString &secondsFormat);
  // Shows a progress in percent on `bar`; a negative progress moves a
  // block back and forth by 20 per call.
  static void showProgressOnBar(QProgressBar *bar, float progress);

signals:
  void cancel();

public slots:
  void onTimeOut();
  void onCancelClicked();
  void stopAnimationAndHide();
  void startFilterThreadAnimationAndShow(bool showCancelButton);
  void startFiltersUpdateAnimationAndShow();
  void showBusyIndicator();

private:
  void showThreadProgress();
  void showUpdateProgress();
  // Puts the three widgets of the row in the given order.
  void arrangeRow(QWidget *first, QWidget *second, QWidget *third);

  QHBoxLayout *horizontalLayout = nullptr;
  QProgressBar *progressBar = nullptr;
  QToolButton *tbCancel = nullptr;
  QLabel *label = nullptr;
  VamoProcessor *processor = nullptr;
  QTimer timer;
  QTimer showingTimer;
  Mode currentMode = FilterThreadMode;
  bool canceled = false;
  bool growing = true;
};

#endif
