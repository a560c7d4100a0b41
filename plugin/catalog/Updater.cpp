// Update sources, their downloads and the assembled command library.
#include "plugin/catalog/Updater.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QTemporaryFile>
#include <QUrl>

#include "plugin/catalog/ContainerTextSize.h"
#include "plugin/support/EngineBridge.h"
#include "plugin/support/PluginIdentity.h"
#include "plugin/support/PluginLog.h"

using kovo_library::Kovo;
using kovo_library::KovoList;

namespace {

// Largest download, and largest text a container may unpack to.
constexpr qint64 maximumSize = qint64(32) << 20;

// Text that starts with this is taken as plain command text; downloads without it are treated as
// containers and unpacked.
const QByteArray textMagic("#@vamo");

bool isNetworkSource(const QString &source) {
  return source.startsWith(QLatin1String("http://")) || source.startsWith(QLatin1String("https://"));
}

// Only names of command files are written from an address: never a file
// of the plug-in's own, nor one outside the configuration folder.
bool isStorableName(const QString &name) {
  for (const char *extension : {".vamo", ".kovoz"}) {
    const QLatin1String suffix(extension);
    // The size test refuses a bare extension: "a.vamo" passes, ".vamo" does not.
    if (name.size() > suffix.size() && name.endsWith(suffix) && !name.contains('/') && !name.contains('\\'))
      return true;
  }
  return false;
}

// The bytes of a container file loaded as one character image.
QByteArray containerBytes(const QString &path, const char *failure) {
  try {
    Kovo<char> image;
    image.load_kovo(QFile::encodeName(path).constData());
    // The bytes are copied, as the image is freed on return. Any exception from the loader becomes
    // an empty result, which the callers test for.
    return QByteArray(image.data, int(image.size()));
  } catch (...) {
    PluginLog::warning(QString(failure) + path);
    return QByteArray();
  }
}

QDateTime systemTime() { return QDateTime::currentDateTime(); }

} // namespace

int Updater::outputMessageMode = 0;
QDateTime (*Updater::currentTime)() = &systemTime;

Updater::Updater() {
  // One expiry ends the whole batch of downloads; runUpdate() starts the timer again for the next
  // one.
  timeoutTimer.setSingleShot(true);
  connect(&timeoutTimer, &QTimer::timeout, this, &Updater::cancelAllPendingDownloads);
}

namespace {
Updater *theUpdater = nullptr;
void deleteUpdater() {
  delete theUpdater;
  // Cleared so that a later instance() call makes a new object and does not return the deleted
  // one.
  theUpdater = nullptr;
}
} // namespace

Updater *Updater::instance() {
  // Deleted with the application, together with a network manager that
  // may still be alive.
  if (!theUpdater) {
    theUpdater = new Updater;
    qAddPostRoutine(&deleteUpdater);
  }
  return theUpdater;
}

// Both lists are emptied before the command runs, so after a failure there are no sources and
// assembleCommandLibrary() returns the embedded text alone.
void Updater::refreshSourceList(bool useNetwork) {
  sourceList.clear();
  libraryMarks.clear();
  const int mode = outputMessageMode;
  const QString prefix = mode == 4 || mode == 5 ? QStringLiteral("v 3 ")
                         : mode == 6 || mode == 7 ? QStringLiteral("debug ")
                                                  : QString();
  // With message mode 6 and the network in use this gives "debug gui_filter_sources 1"; with mode
  // 0 there is no prefix.
  const QString commandLine = QString("%1gui_filter_sources %2").arg(prefix).arg(useNetwork ? 1 : 0);
  KovoList<float> images;
  if (!EngineBridge::runLibraryCommand(commandLine.toStdString(), images)) return;
  for (unsigned int i = 0; i < images.size; ++i) {
    const Kovo<float> &item = images[i];
    QByteArray bytes;
    // No source text is longer than a download may be.
    const std::size_t count = qMin<std::size_t>(item.size(), std::size_t(maximumSize));
    bytes.reserve(int(count));
    for (std::size_t k = 0; k < count; ++k) {
      // Character codes as a character image holds them; anything else
      // (out of range, not a number) ends the text.
      const float value = item.data[k];
      // Codes above 127 may arrive signed or unsigned: 233 and -23 both give the byte 0xE9.
      bytes.append(value >= -128.0f && value < 256.0f ? static_cast<char>(static_cast<int>(value) & 0xFF) : '\0');
    }
    // A last value of 1 is a mark and not part of the name. It is chopped only when the whole item
    // was read, since a cut item does not end in it.
    const bool marked = item.size() && item.data[item.size() - 1] == 1.0f;
    if (marked && count == item.size()) bytes.chop(1);
    const int nul = bytes.indexOf('\0');
    if (nul >= 0) bytes.truncate(nul);
    if (bytes.isEmpty()) continue; // an empty item names no source
    const QString source = QString::fromUtf8(bytes);
    sourceList.append(source);
    libraryMarks[source] = marked;
  }
}

// Starts the downloads and returns without waiting. The outcome comes through updateIsDone: 0 when
// all went well, 1 when there are errors, 2 when nothing had to be fetched.
void Updater::runUpdate(int ageLimitHours, int timeoutSeconds, bool useNetwork) {
  refreshSourceList(useNetwork);
  errors.clear();
  downloadStored = false;
  bool refused = false;
  if (useNetwork) {
    // With a limit of 24 hours, a copy written 24 hours ago or later is kept and its source
    // skipped. The product is taken in 64 bits so that a large limit does not overflow.
    const QDateTime limit = currentTime().addSecs(-qint64(ageLimitHours) * 3600);
    for (const QString &source : sourceList) {
      if (!isNetworkSource(source)) continue;
      // Age 0 asks for everything: also a copy written within the same
      // millisecond as this call.
      const QFileInfo copy(localPathForUrl(source));
      if (ageLimitHours > 0 && copy.exists() && copy.lastModified() >= limit) continue;
      if (!source.startsWith(QLatin1String("https://"))) {
        // Downloaded text becomes code: it comes over a checked connection only.
        errors.append(tr("Insecure address refused: %1").arg(source));
        // Needed only when no download is started; otherwise the message in `errors` already turns
        // the final result into 1.
        refused = true;
        continue;
      }
      // Made for the first download only: a network manager starts
      // threads of its own, needless when nothing is fetched.
      if (!manager) {
        manager = new QNetworkAccessManager(this);
        // Certificate and host checks stay on; a redirection may not leave
        // https.
        manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
        connect(manager, &QNetworkAccessManager::finished, this, &Updater::onNetworkReplyFinished);
      }
      QNetworkRequest request{QUrl(source)};
      request.setHeader(QNetworkRequest::UserAgentHeader, pluginFullName());
      QNetworkReply *reply = manager->get(request);
      // The first signal catches an announced length that is too large; the second catches replies
      // that announce none or send more than they said.
      connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] { checkReplySize(reply); });
      connect(reply, &QNetworkReply::readyRead, this, [this, reply] { checkReplySize(reply); });
      pendingDownloads.insert(reply);
    }
  }
  if (!pendingDownloads.isEmpty()) {
    timeoutTimer.start(timeoutSeconds * 1000);
  } else {
    // Emitted from the event loop, so the caller gets its answer after this method has returned,
    // as with a real download. `refused` is copied because the local is gone by then.
    QTimer::singleShot(0, this, [this, refused] {
      if (refused) emit updateIsDone(1);
      else onUpdateNotNecessary();
    });
    if (manager) manager->deleteLater();
    manager = nullptr;
  }
}

void Updater::checkReplySize(QNetworkReply *reply) {
  // The property keeps a reply from being reported twice, as further signals may come while it is
  // being aborted.
  if (!pendingDownloads.contains(reply) || reply->property("tooLarge").toBool()) return;
  // Without the header this is 0, and the bytes received decide. Nothing reads from the reply
  // before it finishes, so the bytes available are all that has arrived.
  const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
  if (announced <= maximumSize && reply->bytesAvailable() <= maximumSize) return;
  // Set before abort(), which can itself emit signals that lead back here.
  reply->setProperty("tooLarge", true);
  errors.append(tr("Error downloading %1 (file too large)").arg(reply->request().url().toString()));
  reply->abort();
}

// A local source is its own path. For a network source only the last part of the address counts:
// one ending in "dir/a.vamo" is kept as "a.vamo" directly in the configuration folder.
QString Updater::localPathForUrl(const QString &source) {
  if (!isNetworkSource(source)) return source;
  return configFolder(true) + QUrl(source).fileName(QUrl::FullyDecoded);
}

// Runs once per reply, also for aborted ones. Each failure adds a message to `errors`, and the
// reply that empties the pending set reports the result for all of them.
void Updater::onNetworkReplyFinished(QNetworkReply *reply) {
  const QString url = reply->request().url().toString();
  if (reply->error() != QNetworkReply::NoError) {
    QString name;
    // QDebug writes the enumerator's name and may add a space, hence the trimming below.
    QDebug(&name) << reply->error();
    errors.append(tr("Error downloading %1<br/>Error %2: %3").arg(url).arg(int(reply->error())).arg(name.trimmed()));
    PluginLog::error("Update failed");
    PluginLog::note(QString("Error string: %1").arg(reply->errorString()));
    PluginLog::note("******* Full reply contents ******\n");
    // An aborted reply may already be closed, and reading from it would only give a device
    // warning.
    QByteArray body = reply->isOpen() ? reply->readAll() : QByteArray();
    const int nul = body.indexOf('\0');
    if (nul >= 0) body.truncate(nul);
    PluginLog::note(QString::fromUtf8(body));
    PluginLog::note(QString("******** HTTP Status: %1")
                        .arg(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt()));
  } else {
    QByteArray data = reply->readAll();
    if (data.isEmpty()) {
      // A reply without content is no update.
      errors.append(tr("Error downloading %1 (empty file?)").arg(url));
    } else {
      if (!data.startsWith(textMagic)) data = kovozDecompress(data);
      // Unpacked data must pass the same test as plain text, so a container with other content is
      // not stored.
      if (!data.isNull() && data.startsWith(textMagic)) {
        const QString failure = storeLocalCopy(url, data);
        if (failure.isEmpty()) downloadStored = true;
        else errors.append(failure);
      } else {
        errors.append(tr("Could not read/decompress %1").arg(url));
      }
    }
  }
  // Done after the reply's own errors are recorded, because an empty set triggers the final
  // signal.
  pendingDownloads.remove(reply);
  if (pendingDownloads.isEmpty()) {
    timeoutTimer.stop();
    emit updateIsDone(errors.isEmpty() ? 0 : 1);
    // Deletion is put off because this slot is called from the manager's own signal. The next run
    // makes a new manager.
    if (manager) manager->deleteLater();
    manager = nullptr;
  }
  reply->deleteLater();
}

// Replaces the local copy of `url` by `text` as a whole (the old copy
// stays when anything fails); returns the message of a failure.
QString Updater::storeLocalCopy(const QString &url, const QByteArray &text) {
  const QString path = localPathForUrl(url);
  if (!isStorableName(QFileInfo(path).fileName()) || configFolder(true).isEmpty())
    return tr("Error creating file %1").arg(path);
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return tr("Error creating file %1").arg(path);
  if (file.write(text) != text.size() || !file.commit()) return tr("Error writing file %1").arg(path);
  return QString();
}

QByteArray Updater::kovozDecompress(const QByteArray &data) {
  const qint64 size = containerTextSize(data);
  // Checked before unpacking, so a container that declares more than the maximum is not loaded.
  if (size < 0 || size > maximumSize) return QByteArray();
  QTemporaryFile file(QDir::tempPath() + QDir::separator() + "vamo_qt_update_XXXXXX_kovoz");
  if (!file.open()) {
    PluginLog::warning("Updater::kovozDecompress(): Error creating " + file.fileName());
    return QByteArray();
  }
  // Flushing brings a write error to light here, before the loader opens the file by name.
  const bool written = file.write(data) == data.size() && file.flush();
  // Closing does not delete a QTemporaryFile; it stays on disk until the object is destroyed,
  // after the loader is done.
  file.close();
  if (!written) return QByteArray();
  return containerBytes(file.fileName(), "Updater::kovozDecompress(): Kovo<>::load_kovo error for file ");
}

QByteArray Updater::kovozDecompressFile(const QString &path) {
  return containerBytes(path, "Updater::kovozDecompressFile(): Kovo<>::load_kovo error for file ");
}

void Updater::cancelAllPendingDownloads() {
  // abort() can run the finished handler at once, which removes the reply from the pending set.
  // The loop therefore goes over a copy.
  const QSet<QNetworkReply *> snapshot = pendingDownloads;
  for (QNetworkReply *reply : snapshot) {
    // Added before the abort, since aborting the last reply may already emit the result, which
    // depends on `errors`.
    errors.append(tr("Download timeout: %1").arg(reply->request().url().toString()));
    reply->abort();
  }
}

void Updater::notifyAllDownloadsOK() {
  errors.clear();
  emit updateIsDone(0);
}

void Updater::onUpdateNotNecessary() { emit updateIsDone(2); }

// Joins the sources in list order, each followed by a separator line. A marked source falls back
// to the embedded text when its file cannot be opened or unpacked; an unmarked one that cannot be
// opened adds only the separator.
QByteArray Updater::assembleCommandLibrary() {
  const Kovo<char> library = EngineBridge::embeddedLibraryText();
  QByteArray embedded(library.data, int(library.size()));
  // The last byte is replaced and the size stays the same, so whatever is appended starts on a new
  // line.
  if (!embedded.isEmpty()) embedded.back() = '\n';
  if (sourceList.isEmpty()) return embedded;
  const QByteArray separator = "#@gui " + QByteArray(80, '_') + '\n';
  QByteArray result;
  for (const QString &source : sourceList) {
    const QString path = localPathForUrl(source);
    const bool marked = libraryMarks.value(source, false);
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
      // peek() leaves the position at the start, so readAll() below still returns the whole file.
      if (marked && !file.peek(10).startsWith(textMagic)) {
        file.close();
        QByteArray text = kovozDecompressFile(path);
        // Unpacked text without the marker counts as a failure, and the embedded text takes its
        // place.
        if (!text.isEmpty() && !text.startsWith(textMagic)) text.clear();
        result += text.isEmpty() ? embedded : text;
      } else {
        result += file.readAll();
      }
      // The file may not end in a line feed, and the separator must start on its own line.
      result += '\n';
    } else if (marked) {
      result += embedded;
    }
    result += separator;
  }
  return result;
}
