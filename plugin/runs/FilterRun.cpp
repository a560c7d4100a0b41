// One filter run on the interpreter.
#include "plugin/runs/FilterRun.h"

#include "plugin/catalog/CommandLibrary.h"
#include "plugin/support/EngineBridge.h"
#include "plugin/support/PluginLog.h"
#include "plugin/support/VamoQt.h"

// Builds the command line from a message mode, a command and its arguments, and runs it on the
// interpreter over the run's own image and name lists. perform() blocks until the interpreter
// returns, while the progress and abort atomics let another thread watch or cancel it. Success
// keeps the status text; failure keeps the error text and drops the images.
QString buildFilterCommandLine(int messageMode, const QString &command, const QString &arguments) {
  using VamoQt::OutputMessageMode;
  const auto mode = static_cast<OutputMessageMode>(messageMode);
  QString line;
  if (mode == OutputMessageMode::VeryVerboseConsole || mode == OutputMessageMode::VeryVerboseLogFile)
    line = QStringLiteral("v 3");
  else if (mode == OutputMessageMode::DebugConsole || mode == OutputMessageMode::DebugLogFile)
    line = QStringLiteral("debug");
  // A blank goes in only when both sides have text: with no prefix, "skip 0" and "blur 3" give
  // "skip 0 blur 3".
  if (!line.isEmpty() && !command.isEmpty()) line += QChar(' ');
  line += command;
  if (!line.isEmpty() && !arguments.isEmpty()) line += QChar(' ');
  line += arguments;
  return line;
}

FilterRun::FilterRun(const QString &name, const QString &command, const QString &arguments,
                     const QString &environment, int messageMode)
    : command(command), arguments(arguments), environment(environment), name(name), messageMode(messageMode) {}

void FilterRun::perform() {
  errorMessage.clear();
  failed = false;
  const QString commandLine = buildFilterCommandLine(messageMode, command, arguments);
  // The abort flag is not reset here: a cancel that came before the run
  // started must not be lost (each run object serves one run).
  progress = -1.0f;
  if (messageMode > 0) PluginLog::log(commandLine, logHint, true);

  EngineBridge::RunRequest request;
  request.environment = environment.toUtf8().toStdString();
  request.customCommands = CommandLibrary::text().toStdString();
  request.commandLine = commandLine.toUtf8().toStdString();
  // The request holds addresses inside this object, so the object must stay alive until the call
  // returns.
  request.progress = &progress;
  request.abort = &abortFlag;
  const EngineBridge::RunResult result = EngineBridge::runInterpreter(request, images, imageNames);
  if (!result.failed) {
    vamoStatus = QString::fromUtf8(result.status.c_str());
    return;
  }
  // Both lists are emptied together, so the owner can't take half-processed images for results.
  images.assign(0);
  imageNames.assign(0);
  errorMessage = QString::fromUtf8(result.errorMessage.c_str());
  if (messageMode > 0)
    PluginLog::error(QString("When running command '%1', this error occurred:\n%2").arg(commandLine, errorMessage),
                     true);
  failed = true;
}
