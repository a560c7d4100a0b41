// The process-wide builder of the command library: lists the update
// sources through the library command "gui_filter_sources", downloads the
// network sources whose local copy is missing or too old (HTTPS only, with
// certificate checks) and joins all sources into the command text.
#ifndef VAMO_PLUGIN_UPDATER_H
#define VAMO_PLUGIN_UPDATER_H

#include <QByteArray>
#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>

class QNetworkAccessManager;
class QNetworkReply;

class Updater : public QObject {
  Q_OBJECT
public:
  static Updater *instance();

  // Replaces the listing of sources (and their marks) by a new one.
  void refreshSourceList(bool useNetwork);
  // Starts an update; its end is always reported later, by updateIsDone.
  void runUpdate(int ageLimitHours, int timeoutSeconds, bool useNetwork);
  // The local copy of a network source in the configuration folder, or the
  // source itself when it is a local path.
  static QString localPathForUrl(const QString &source);
  // The embedded library followed by every source, in listing order.
  QByteArray assembleCommandLibrary();

  QStringList errorList() const { return errors; }
  bool anyDownloadStored() const { return downloadStored; }
  QStringList sources() const { return sourceList; }
  bool isMarked(const QString &source) const { return libraryMarks.value(source, false); }

  // The message mode that chooses the prefix of the listing command.
  static int outputMessageMode;
  // The clock of the age limit (replaceable by tests).
  static QDateTime (*currentTime)();

signals:
  void updateIsDone(int status);

public slots:
  void onNetworkReplyFinished(QNetworkReply *reply);
  void notifyAllDownloadsOK();
  void cancelAllPendingDownloads();
  void onUpdateNotNecessary();

private:
  Updater();
  void checkReplySize(QNetworkReply *reply);
  QString storeLocalCopy(const QString &url, const QByteArray &text);
  static QByteArray kovozDecompress(const QByteArray &data);
  static QByteArray kovozDecompressFile(const QString &path);

  QNetworkAccessManager *manager = nullptr;
  QStringList sourceList;
  QMap<QString, bool> libraryMarks;
  QSet<QNetworkReply *> pendingDownloads;
  QStringList errors;
  bool downloadStored = false;
  QTimer timeoutTimer;
};

#endif
