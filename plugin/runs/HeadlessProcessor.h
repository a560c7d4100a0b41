// Runs a filter without the filter window: fetches the layers, runs the
// command line in a FilterThread, writes the results back, records the
// run's status for the next repeat run and ends the event loop.
#ifndef VAMO_PLUGIN_HEADLESSPROCESSOR_H
#define VAMO_PLUGIN_HEADLESSPROCESSOR_H

#include <QObject>
#include <QString>
#include <QTimer>

#include "library/kovo.h"
#include "plugin/support/VamoQt.h"

class FilterThread;

class HeadlessProcessor : public QObject {
  Q_OBJECT
public:
  // The non-interactive run: "skip 0" with the caller's command string as
  // arguments, message mode 0, no environment.
  HeadlessProcessor(QObject *parent, const QString &command, VamoQt::InputMode inputMode,
                    VamoQt::OutputMode outputMode);
  // The repeat run: every field from the last-execution settings.
  explicit HeadlessProcessor(QObject *parent);
  ~HeadlessProcessor() override;

  QString command() const { return commandText; }
  QString arguments() const { return argumentsText; }
  QString filterName() const { return filterNameText; }
  VamoQt::InputMode inputMode() const { return inputModeValue; }
  VamoQt::OutputMode outputMode() const { return outputModeValue; }
  int outputMessageMode() const { return outputMessageModeValue; }
  QString environment() const { return environmentText; }
  bool processingCompletedProperly() const { return completedProperly; }
  void setProgressWindowFlag(bool on) { hasProgressWindow = on; }
  FilterThread *worker() const { return filterThread; }

public slots:
  void startProcessing();
  void onTimeout();
  void onProcessingFinished();
  void cancel();

signals:
  void singleShotTimeout();
  void done(QString errorMessage);
  void progression(float progress, int duration, ulong memory);

private:
  FilterThread *filterThread = nullptr;
  kovo_library::KovoList<float> images;
  QTimer progressTimer;
  QTimer windowTimer;
  QString filterNameText;
  QString commandText;
  QString argumentsText;
  VamoQt::OutputMode outputModeValue = VamoQt::OutputMode::InPlace;
  int outputMessageModeValue = 0;
  VamoQt::InputMode inputModeValue = VamoQt::InputMode::Active;
  QString environmentText;
  bool hasProgressWindow = false;
  QString quotedParameters;
  bool completedProperly = false;
};

// The settings key "LastExecution/host_gimp/<name>".
QString lastExecutionKey(const QString &name);

#endif
