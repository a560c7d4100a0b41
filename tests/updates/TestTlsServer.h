// A small HTTPS server on 127.0.0.1 for the update tests: answers each
// path from a table of routes, records the requests it got, and can stay
// silent, answer late or send more than a download may hold. Runs in the
// test's own event loop.
#ifndef VAMO_TESTS_UPDATES_TESTTLSSERVER_H
#define VAMO_TESTS_UPDATES_TESTTLSSERVER_H

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QSslCertificate>
#include <QSslKey>
#include <QString>
#include <QTcpServer>

struct Route {
  int status = 200;
  QByteArray body;
  bool silent = false;          // never answers
  int delayMs = 0;              // answers this late
  qint64 declaredLength = -1;   // a Content-Length other than the body's
  bool withoutLength = false;   // no Content-Length: the body ends with the connection
};

struct SeenRequest {
  QString path;
  QByteArray userAgent;
};

class TestTlsServer : public QTcpServer {
  Q_OBJECT
public:
  // With an empty certificate the server speaks plain TCP and only counts
  // connections.
  TestTlsServer(const QSslCertificate &certificate, const QSslKey &key);
  QString url(const QString &path) const;
  QMap<QString, Route> routes;
  QList<SeenRequest> requests;
  int connections = 0;

protected:
  void incomingConnection(qintptr descriptor) override;

private:
  void answer(QTcpSocket *socket, QByteArray &buffer);
  QSslCertificate certificate;
  QSslKey key;
};

// Runs the openssl program (argument vector, no shell) in `folder`.
bool runOpenssl(const QString &folder, const QStringList &arguments);

#endif
