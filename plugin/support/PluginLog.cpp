// The front end's log. Writes and destination switches are serialised, so a
// worker thread never writes to a file that the GUI thread is closing.
#include "plugin/support/PluginLog.h"

#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include <QStringList>

#include "plugin/support/EngineBridge.h"
#include "plugin/support/PluginIdentity.h"

namespace {

std::mutex logMutex;
bool fileModeOn = false;
std::FILE *logFile = nullptr;

// Opens the log for appending, private to the user. A link under its name
// is not followed and a pipe does not block: only a regular file is taken.
std::FILE *openLogFile(const char *path) {
  const int fd = open(path, O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return nullptr;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE *const file = fdopen(fd, "a");
  if (!file) close(fd);
  return file;
}

} // namespace

const QString &PluginLog::tag() {
  static const QString text = hostApplicationName().isEmpty()
                                  ? QStringLiteral("vamo_qt")
                                  : QString("vamo_%1_qt").arg(hostShortName().toLower());
  return text;
}

QString PluginLog::logFilePath() { return QString("%1vamo_qt_log").arg(configFolder(true)); }

bool PluginLog::fileMode() {
  std::lock_guard<std::mutex> lock(logMutex);
  return fileModeOn;
}

void PluginLog::setFileMode(bool on) {
  // Without a configuration folder there is no log file (never a file in
  // whatever the current folder happens to be).
  const QString folder = on ? configFolder(true) : QString();
  std::lock_guard<std::mutex> lock(logMutex);
  if (on == fileModeOn) return;
  if (on) {
    const QString path = QString("%1vamo_qt_log").arg(folder);
    logFile = folder.isEmpty() ? nullptr : openLogFile(path.toUtf8().constData());
    EngineBridge::messageStream(logFile ? logFile : stdout);
  } else {
    EngineBridge::messageStream(stdout);
    if (logFile) std::fclose(logFile);
    logFile = nullptr;
  }
  fileModeOn = on;
}

std::FILE *PluginLog::leaveFileModeKeepingFile() {
  std::lock_guard<std::mutex> lock(logMutex);
  if (!fileModeOn) return nullptr;
  EngineBridge::messageStream(stdout);
  std::FILE *const file = logFile;
  logFile = nullptr;
  fileModeOn = false;
  return file;
}

void PluginLog::log(const QString &message, const QString &hint, bool blankLineBefore) {
  QString text = message;
  while (!text.isEmpty() && text.at(text.size() - 1).isSpace()) text.chop(1);
  const QStringList lines = text.split(QChar('\n'));
  const QString prefix = QString("[%1]").arg(tag()) + (hint.isEmpty() ? QString(" ") : QString("./%1/ ").arg(hint));
  std::lock_guard<std::mutex> lock(logMutex);
  std::FILE *stream = EngineBridge::messageStream();
  if (blankLineBefore) std::fputc('\n', stream);
  for (const QString &line : lines) {
    const QByteArray bytes = (prefix + line).toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
    std::fputc('\n', stream);
  }
  std::fflush(stream);
}
