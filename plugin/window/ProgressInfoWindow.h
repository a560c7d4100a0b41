// The small progress window of the repeat run: the filter's name, a
// progress bar, the elapsed time and a Cancel button.
#ifndef VAMO_PLUGIN_PROGRESSINFOWINDOW_H
#define VAMO_PLUGIN_PROGRESSINFOWINDOW_H

#include <QMainWindow>

class HeadlessProcessor;
class QLabel;
class QProgressBar;
class QPushButton;

class ProgressInfoWindow : public QMainWindow {
  Q_OBJECT
public:
  explicit ProgressInfoWindow(HeadlessProcessor *processor);

  bool wasShown() const { return isShown; }
  QString infoText() const;

public slots:
  void onCancelClicked(bool);
  void onProgress(float progress, int duration, ulong memory);
  void onProcessingFinished(QString errorMessage);

protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;

private:
  HeadlessProcessor *processor;
  QLabel *label;
  QProgressBar *progressBar;
  QLabel *info;
  QPushButton *cancelButton;
  bool isShown = false;
};

#endif
