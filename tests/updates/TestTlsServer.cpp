// The update tests' HTTPS server.
#include "TestTlsServer.h"

#include <memory>
#include <QProcess>
#include <QSslSocket>
#include <QTimer>

TestTlsServer::TestTlsServer(const QSslCertificate &certificate, const QSslKey &key)
    : certificate(certificate), key(key) {
  // Port 0 lets the system choose a free port, which url() then reads back.
  listen(QHostAddress::LocalHost, 0);
}

QString TestTlsServer::url(const QString &path) const {
  return QString("https://127.0.0.1:%1/%2").arg(serverPort()).arg(path);
}

void TestTlsServer::incomingConnection(qintptr descriptor) {
  // Counted before anything can fail, so a connection whose handshake breaks off is included.
  ++connections;
  if (certificate.isNull()) {
    auto *socket = new QTcpSocket(this);
    // The socket takes over the descriptor so that closing it ends the connection.
    socket->setSocketDescriptor(descriptor);
    socket->close();
    socket->deleteLater();
    return;
  }
  auto *socket = new QSslSocket(this);
  if (!socket->setSocketDescriptor(descriptor)) {
    delete socket;
    return;
  }
  // Certificate and key must be set before the handshake starts below.
  socket->setLocalCertificate(certificate);
  socket->setPrivateKey(key);
  // The request buffer lives as long as the connections that use it, also
  // when the server goes away before the client disconnects.
  const auto buffer = std::make_shared<QByteArray>();
  connect(socket, &QSslSocket::readyRead, this, [this, socket, buffer] {
    buffer->append(socket->readAll());
    answer(socket, *buffer);
  });
  connect(socket, &QSslSocket::disconnected, this, [socket] { socket->deleteLater(); });
  socket->startServerEncryption();
}

void TestTlsServer::answer(QTcpSocket *socket, QByteArray &buffer) {
  // A request may arrive in pieces; until the blank line is there, the buffer is kept for the next
  // call.
  const int end = buffer.indexOf("\r\n\r\n");
  if (end < 0) return;
  const QByteArray head = buffer.left(end);
  buffer.remove(0, end + 4);
  const QList<QByteArray> lines = head.split('\n');
  SeenRequest seen;
  // "GET /a/b HTTP/1.1" gives "a/b", the form without a leading slash that url() takes and routes
  // uses as keys.
  seen.path = QString::fromUtf8(lines.value(0).split(' ').value(1)).mid(1);
  for (const QByteArray &line : lines)
    if (line.toLower().startsWith("user-agent:")) seen.userAgent = line.mid(11).trimmed();
  requests.append(seen);
  const Route route = routes.value(seen.path, Route{404, "no such file"});
  // The request is already recorded, and the connection stays open without a reply.
  if (route.silent) return;
  QByteArray reply = "HTTP/1.1 " + QByteArray::number(route.status) + " X\r\n";
  if (!route.withoutLength)
    reply += "Content-Length: " +
             QByteArray::number(route.declaredLength >= 0 ? route.declaredLength : route.body.size()) + "\r\n";
  reply += "Connection: close\r\n\r\n" + route.body;
  // The reply is captured by value, since a delayed send runs after this function has returned.
  auto send = [socket, reply] {
    socket->write(reply);
    socket->disconnectFromHost();
  };
  // With the socket as context, the timer's call is dropped if the socket is deleted first.
  if (route.delayMs > 0) QTimer::singleShot(route.delayMs, socket, send);
  else send();
}

bool runOpenssl(const QString &folder, const QStringList &arguments) {
  QProcess process;
  process.setWorkingDirectory(folder);
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.setStandardOutputFile(QProcess::nullDevice());
  process.start("openssl", arguments);
  // A program that cannot start or runs longer than a minute also gives false.
  return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}
