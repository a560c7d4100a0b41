// The updater against a TLS server of the test's own: the listing of
// sources, downloads stored as text, every failure keeping the old copy,
// refused certificates and addresses, the age limit, the time-out and the
// assembled command library.
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TestTlsServer.h"
#include "library/kovo.h"
#include "plugin/support/PluginIdentity.h"
#include "plugin/catalog/Updater.h"

namespace updater_test {

using kovo_library::KovoList;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Expected in the assembled library after the text of each source, and also after the embedded
// text when that stands in for a source. Only a listing without any source goes without it.
const QByteArray separator = "#@gui ________________________________________________________________________________\n";

// A file that cannot be opened gives "<missing>", so a comparison tells it from an empty file,
// which gives no bytes.
QByteArray readAll(const QString &path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The assertion returns from this helper only: after a failed open the test is marked as failed,
// but its caller goes on. The file is closed on return, so the next reader sees all the bytes.
void writeAll(const QString &path, const QByteArray &data) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
  file.write(data);
}

// The bytes of a compressed container holding each text as one image.
QByteArray container(const QList<QByteArray> &texts) {
  // Each text becomes an image as wide as the text has bytes, with no terminating zero: "hello" is
  // 5 x 1 x 1 x 1.
  KovoList<char> list(texts.size());
  for (int i = 0; i < texts.size(); ++i) {
    list[i].assign(texts[i].size(), 1, 1, 1);
    std::copy(texts[i].begin(), texts[i].end(), list[i].data);
  }
  // The folder goes when the function returns, after the file has been read back into the returned
  // bytes.
  QTemporaryDir folder;
  const QString path = folder.path() + "/c.kovoz";
  list.save_kovo(QFile::encodeName(path).constData(), true);
  return readAll(path);
}

// The entry points VAMO_PATH at a private folder, so tests may overwrite and delete this file.
QString userFile() { return QString::fromUtf8(qgetenv("VAMO_PATH")) + "/.vamo"; }

// A user command file whose "_gui_filter_sources" adds these sources (the
// network ones only when the network may be used).
void writeUserSources(const QStringList &local, const QStringList &network = {}) {
  // Local sources are written before the network ones, and the listing test relies on that order.
  // An address goes between single quotes unescaped, so it must hold no quote itself.
  QByteArray text = "#@vamo\n_gui_filter_sources :\n  skip $*\n";
  for (const QString &source : local) text += "  ('" + source.toUtf8() + "')\n";
  if (!network.isEmpty()) {
    text += "  if $1\n";
    for (const QString &source : network) text += "  ('" + source.toUtf8() + "')\n";
    text += "  fi\n";
  }
  writeAll(userFile(), text);
}

// The clock is a plain function pointer and can capture nothing, so the time it returns is passed
// through this variable. Set it before an update that runs on fixedClock.
QDateTime fixedNow;
QDateTime fixedClock() { return fixedNow; }

// Certificates are made once for the suite, while each test gets an emptied configuration folder,
// the real clock and a new server with no routes or requests. The Updater is one instance shared
// by all the tests, so a test must list or update again before it reads sources or errors.
class UpdaterTest : public testing::Test {
protected:
  static void SetUpTestSuite() {
    certificates = std::make_unique<QTemporaryDir>();
    const QString dir = certificates->path();
    // "-nodes" leaves the keys unencrypted, so key() can load them without a passphrase.
    const QStringList ec = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};
    writeAll(dir + "/server.ext", "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                                  "extendedKeyUsage=serverAuth\n");
    // The order matters: the CA and the server's request must exist before the third command signs
    // one with the other. The last certificate names the same address but is signed by itself, so
    // trust is all it lacks. The first failing command stops the chain and leaves 'made' false.
    made = runOpenssl(dir, QStringList{"req", "-x509"} + ec +
                               QStringList{"-keyout", "ca.key", "-out", "ca.crt", "-days", "2", "-subj",
                                           "/CN=Update test CA", "-addext", "basicConstraints=critical,CA:TRUE",
                                           "-addext", "keyUsage=critical,keyCertSign,cRLSign"}) &&
           runOpenssl(dir, QStringList{"req"} + ec +
                               QStringList{"-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1"}) &&
           runOpenssl(dir, {"x509", "-req", "-in", "server.csr", "-CA", "ca.crt", "-CAkey", "ca.key",
                            "-CAcreateserial", "-out", "server.crt", "-days", "2", "-extfile", "server.ext"}) &&
           runOpenssl(dir, QStringList{"req", "-x509"} + ec +
                               QStringList{"-keyout", "self.key", "-out", "self.crt", "-days", "2", "-subj",
                                           "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
    if (!made) return;
    // The test's CA is trusted by this process only.
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // No test hands the CA to the updater: downloads from the test server rely on this
    // process-wide default, which must be in place before the first request. The CAs already
    // configured stay.
    configuration.addCaCertificates(QSslCertificate::fromPath(dir + "/ca.crt"));
    QSslConfiguration::setDefaultConfiguration(configuration);
  }
  static void TearDownTestSuite() { certificates.reset(); }

  void SetUp() override {
    // Skipping here leaves 'server' null, which is harmless because the test body is not run;
    // TearDown still is.
    if (!made) GTEST_SKIP() << "the openssl program could not make the test certificates";
    // File names are appended to this path directly, so it must end with a slash.
    folder = configFolder(true);
    ASSERT_FALSE(folder.isEmpty());
    // QFile::remove fails on a folder, which is then removed with its contents. The "unreadable"
    // case of the last test makes such a folder.
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
      if (!QFile::remove(folder + name)) QDir(folder + name).removeRecursively();
    QFile::remove(userFile());
    Updater::currentTime = realClock;
    server = std::make_unique<TestTlsServer>(certificate("server"), key("server"));
    ASSERT_TRUE(server->isListening());
  }
  // Also runs after a failed assertion, so a fixed clock cannot leak into the next test.
  void TearDown() override { Updater::currentTime = realClock; }

  static QSslCertificate certificate(const QString &name) {
    // A file without a certificate gives a null one instead of an out-of-range access.
    return QSslCertificate::fromPath(certificates->path() + "/" + name + ".crt").value(0);
  }
  static QSslKey key(const QString &name) {
    QFile file(certificates->path() + "/" + name + ".key");
    file.open(QIODevice::ReadOnly);
    // A PEM key is read for a stated algorithm, which must match the "ec" the keys are made with.
    return QSslKey(&file, QSsl::Ec);
  }

  // Runs an update and waits for its end; its status must come later than
  // runUpdate's return.
  int update(int ageLimitHours, int timeoutSeconds, bool useNetwork = true) {
    Updater *updater = Updater::instance();
    // The spy must be connected before runUpdate, or a signal sent from inside that call would go
    // unseen.
    QSignalSpy spy(updater, &Updater::updateIsDone);
    updater->runUpdate(ageLimitHours, timeoutSeconds, useNetwork);
    EXPECT_EQ(spy.count(), 0) << "reported before runUpdate returned";
    // Waits 30 seconds beyond the update's own limit, so a limit of 20 gives up after 50. No
    // signal, or more than one, gives -1, which no test expects.
    if (!spy.wait(timeoutSeconds * 1000 + 30000) || spy.count() != 1) return -1;
    // The tests expect 0 when the files were stored, 1 when a source was refused or failed, and 2
    // when there was nothing to fetch.
    return spy.takeFirst().at(0).toInt();
  }

  static std::unique_ptr<QTemporaryDir> certificates;
  static bool made;
  static QDateTime (*const realClock)();
  QString folder;
  std::unique_ptr<TestTlsServer> server;
};

std::unique_ptr<QTemporaryDir> UpdaterTest::certificates;
bool UpdaterTest::made = false;
// Read before main, so before any test swaps the clock. Updater::currentTime needs a constant
// initial value for this, since the order of dynamic initialisation between source files is not
// fixed.
QDateTime (*const UpdaterTest::realClock)() = Updater::currentTime;

TEST_F(UpdaterTest, ListingNamesTheLibraryFileUserSourcesStoredSourcesAndTheCommandFile) {
  Updater *updater = Updater::instance();
  updater->refreshSourceList(true);
  // Without a user file or stored sources, only the library's own file is listed; the command file
  // joins the list once it exists.
  EXPECT_THAT(updater->sources(), ElementsAre(folder + "update298.vamo"));
  EXPECT_TRUE(updater->isMarked(folder + "update298.vamo"));

  writeUserSources({"/local/one.vamo"}, {server->url("net.vamo")});
  // One image per stored source. The accented name checks that the bytes are read as UTF-8.
  writeAll(folder + "gui_filter_sources", container({"/stored/a.vamo", QString::fromUtf8("/stored/\xc3\xa9.vamo").toUtf8()}));
  const QString user = userFile();
  updater->refreshSourceList(true);
  // The order is part of the check: the library file, the user's sources, the stored ones, and the
  // command file last.
  EXPECT_THAT(updater->sources(),
              ElementsAre(folder + "update298.vamo", "/local/one.vamo", server->url("net.vamo"), "/stored/a.vamo",
                          QString::fromUtf8("/stored/\xc3\xa9.vamo"), user));
  for (const QString &source : updater->sources()) EXPECT_EQ(updater->isMarked(source), source.endsWith("update298.vamo"));

  // The message mode must not alter the listing. It is static, so it is put back to 0 before the
  // checks.
  Updater::outputMessageMode = 4;
  updater->refreshSourceList(false);
  Updater::outputMessageMode = 0;
  EXPECT_THAT(updater->sources(),
              ElementsAre(folder + "update298.vamo", "/local/one.vamo", "/stored/a.vamo",
                          QString::fromUtf8("/stored/\xc3\xa9.vamo"), user));

  // A listing that fails leaves no source.
  writeAll(user, "#@vamo\n_gui_filter_sources :\n  error broken\n");
  // Even the library file and the stored source, which do not come from the failing command, are
  // expected to go.
  updater->refreshSourceList(false);
  EXPECT_TRUE(updater->sources().isEmpty());
}

TEST_F(UpdaterTest, DownloadsAreStoredAsTextWithTheUserAgent) {
  // The accented bytes and the CR LF must reach the file unchanged.
  const QByteArray text = "#@vamo\nfoo :\n  u 1\n\xc3\xa9\r\n";
  const QByteArray packedText = "#@vamo\nbar :\n  u 22\n"; // two images of equal size
  server->routes["a.vamo"] = Route{200, text};
  // The 20 bytes are split 10 and 10; the stored file must hold both images' bytes joined in
  // order, not the container.
  server->routes["b.kovoz"] = Route{200, container({packedText.left(10), packedText.mid(10)})};
  writeUserSources({}, {server->url("a.vamo"), server->url("b.kovoz")});
  EXPECT_EQ(update(0, 20), 0);
  EXPECT_EQ(readAll(folder + "a.vamo"), text);
  EXPECT_EQ(readAll(folder + "b.kovoz"), packedText);
  EXPECT_TRUE(Updater::instance()->errorList().isEmpty());
  EXPECT_TRUE(Updater::instance()->anyDownloadStored());
  // Checked before the loop, which would pass on an empty list.
  ASSERT_EQ(server->requests.size(), 2);
  for (const SeenRequest &request : server->requests) EXPECT_EQ(request.userAgent, pluginFullName().toUtf8());
  EXPECT_EQ(Updater::localPathForUrl(server->url("b.kovoz")), folder + "b.kovoz");
  EXPECT_EQ(Updater::localPathForUrl("/some/file.vamo"), "/some/file.vamo");
  // The query is dropped and the last part of the path decoded: "%41b%20c.vamo?q=1" gives "Ab
  // c.vamo". A local path, as above, comes back unchanged.
  EXPECT_EQ(Updater::localPathForUrl("https://h/x/%41b%20c.vamo?q=1"), folder + "Ab c.vamo");
}

TEST_F(UpdaterTest, FailedDownloadsKeepTheOldCopy) {
  struct Case {
    const char *what;
    Route route;
    int timeout;
    QStringList messages; // %1: the address
  };
  // 33 MiB that begin like command text, so only the size can have it refused. Its case allows 300
  // seconds so that the time-out does not come first.
  QByteArray huge(33 << 20, 'x');
  huge.replace(0, 6, "#@vamo");
  // The header announces 40000000 values with 12 packed bytes behind it. The whole body is 38
  // bytes, so the limit on the download's size cannot be what refuses it.
  const QByteArray bigContainer = "1 char\n40000000 1 1 1 #12\n" + QByteArray(12, 'z');
  const std::vector<Case> cases = {
      {"not found", Route{404, "gone"}, 20, {"Error downloading %1<br/>Error 203: QNetworkReply::ContentNotFoundError"}},
      {"empty", Route{200, ""}, 20, {"Error downloading %1 (empty file?)"}},
      {"announced too large", Route{200, "#@vamo\n", false, 0, qint64(40) << 20}, 20,
       {"Error downloading %1 (file too large)"}},
      {"received too large", Route{200, huge, false, 0, -1, true}, 300, {"Error downloading %1 (file too large)"}},
      {"no command text", Route{200, "hello"}, 20, {"Could not read/decompress %1"}},
      {"container of other text", Route{200, container({"hello"})}, 20, {"Could not read/decompress %1"}},
      {"container too large", Route{200, bigContainer}, 20, {"Could not read/decompress %1"}},
      {"no answer", Route{200, "", true}, 1,
       {"Download timeout: %1", "Error downloading %1<br/>Error 5: QNetworkReply::OperationCanceledError"}},
  };
  const QByteArray old = "#@vamo\nold :\n";
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    server->routes["c.vamo"] = c.route;
    // Written anew for each case, so every failure is tested against an intact old copy.
    writeAll(folder + "c.vamo", old);
    writeUserSources({}, {server->url("c.vamo")});
    // A limit of 0 hours makes even the copy just written too old, so the request is really made.
    EXPECT_EQ(update(0, c.timeout), 1);
    const QStringList errors = Updater::instance()->errorList();
    // Looks for each message among the others, since a single failure may report several, as the
    // time-out does.
    for (const QString &message : c.messages) EXPECT_TRUE(errors.contains(message.arg(server->url("c.vamo")))) << errors.join("\n").toStdString();
    EXPECT_EQ(readAll(folder + "c.vamo"), old);
    EXPECT_FALSE(Updater::instance()->anyDownloadStored());
  }
}

TEST_F(UpdaterTest, UntrustedServersAndPlainAddressesAreRefused) {
  // This certificate names the right address, so the handshake can fail only for want of trust.
  TestTlsServer untrusted(certificate("self"), key("self"));
  // The plain address points at a server that really listens, so its count of 0 connections shows
  // the refusal came before any attempt to connect.
  TestTlsServer plain{QSslCertificate(), QSslKey()};
  untrusted.routes["d.vamo"] = Route{200, "#@vamo\nd :\n"};
  const QString insecure = QString("http://127.0.0.1:%1/e.vamo").arg(plain.serverPort());
  writeUserSources({}, {untrusted.url("d.vamo"), insecure});
  EXPECT_EQ(update(0, 20), 1);
  const QStringList errors = Updater::instance()->errorList();
  EXPECT_TRUE(errors.contains("Insecure address refused: " + insecure)) << errors.join("\n").toStdString();
  EXPECT_TRUE(errors.contains("Error downloading " + untrusted.url("d.vamo") +
                              "<br/>Error 6: QNetworkReply::SslHandshakeFailedError"))
      << errors.join("\n").toStdString();
  // The handshake fails before the request is sent, so the server sees none.
  EXPECT_TRUE(untrusted.requests.isEmpty());
  EXPECT_EQ(plain.connections, 0);
  EXPECT_FALSE(QFile::exists(folder + "d.vamo"));
  EXPECT_FALSE(QFile::exists(folder + "e.vamo"));

  // Only a plain address listed: refused at once, still reported later.
  writeUserSources({}, {insecure});
  EXPECT_EQ(update(0, 20), 1);
  // Compared as a whole: the handshake error of the update before must be gone, so each update
  // starts a new error list.
  EXPECT_EQ(Updater::instance()->errorList(), QStringList{"Insecure address refused: " + insecure});
}

TEST_F(UpdaterTest, AddressesNeverPickTheNameOfAnotherFile) {
  const QByteArray memory = "memory file";
  writeAll(folder + "vamo_qt_params.dat", memory);
  // The answer is valid command text, so the name alone can be the reason for refusing it.
  server->routes["vamo_qt_params.dat"] = Route{200, "#@vamo\nx :\n"};
  server->routes["sub%2F..%2Fz.vamo"] = Route{200, "#@vamo\nz :\n"};
  writeUserSources({}, {server->url("vamo_qt_params.dat")});
  EXPECT_EQ(update(0, 20), 1);
  EXPECT_EQ(Updater::instance()->errorList(), QStringList{"Error creating file " + folder + "vamo_qt_params.dat"});
  EXPECT_EQ(readAll(folder + "vamo_qt_params.dat"), memory);
}

// A network manager starts Qt's network threads: none is made by an update
// that fetches nothing, with or without the network.
TEST_F(UpdaterTest, NothingToFetchMakesNoNetworkManager) {
  server->routes["f.vamo"] = Route{200, "#@vamo\nnew :\n"};
  writeUserSources({}, {server->url("f.vamo")});
  writeAll(folder + "f.vamo", "#@vamo\nold :\n"); // younger than the limit
  Updater *updater = Updater::instance();
  for (bool useNetwork : {true, false}) {
    SCOPED_TRACE(useNetwork);
    // Earlier tests may have left managers under the shared updater, so the count is compared with
    // this one rather than with 0.
    const int managers = updater->findChildren<QNetworkAccessManager *>().size();
    QSignalSpy spy(updater, &Updater::updateIsDone);
    updater->runUpdate(3, 20, useNetwork);
    // Checked before the event loop runs again, so it covers what runUpdate itself creates.
    EXPECT_EQ(updater->findChildren<QNetworkAccessManager *>().size(), managers);
    ASSERT_TRUE(spy.wait(30000));
    EXPECT_EQ(spy.takeFirst().at(0).toInt(), 2);
  }
  EXPECT_TRUE(server->requests.isEmpty());
  EXPECT_EQ(readAll(folder + "f.vamo"), "#@vamo\nold :\n");
}

TEST_F(UpdaterTest, AgeLimitByModificationTime) {
  server->routes["f.vamo"] = Route{200, "#@vamo\nnew :\n"};
  writeUserSources({}, {server->url("f.vamo")});
  const QString copy = folder + "f.vamo";
  auto setCopy = [&copy](const QDateTime &when) {
    writeAll(copy, "#@vamo\nold :\n");
    // Access and modification times are both set to whole seconds with no nanoseconds, which makes
    // the one-millisecond step below exact.
    const struct timespec times[2] = {{when.toSecsSinceEpoch(), 0}, {when.toSecsSinceEpoch(), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, QFile::encodeName(copy).constData(), times, 0), 0);
  };
  // 100000 seconds is almost 28 hours: by the real clock this copy is well past the 3-hour limit,
  // so keeping it shows that the replaced clock is the one asked.
  const QDateTime modified = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 100000);
  Updater::currentTime = fixedClock;

  // The age is 10800 seconds, equal to the limit; only a greater age counts as too old.
  fixedNow = modified.addSecs(3 * 3600); // exactly at the limit: kept
  setCopy(modified);
  EXPECT_EQ(update(3, 20), 2);
  EXPECT_TRUE(server->requests.isEmpty());
  EXPECT_EQ(readAll(copy), "#@vamo\nold :\n");

  fixedNow = modified.addSecs(3 * 3600).addMSecs(1); // a moment older than allowed
  EXPECT_EQ(update(3, 20), 0);
  // The server's count runs on through the test: 1 here, 2 after the next download, and still 2 at
  // the end.
  EXPECT_EQ(server->requests.size(), 1);
  EXPECT_EQ(readAll(copy), "#@vamo\nnew :\n");

  Updater::currentTime = realClock; // age 0: any copy made before is fetched
  // One second back keeps the copy older than now even after its time is cut to whole seconds.
  setCopy(QDateTime::currentDateTime().addSecs(-1));
  EXPECT_EQ(update(0, 20), 0);
  EXPECT_EQ(server->requests.size(), 2);

  // Without the network nothing is requested.
  setCopy(modified);
  // The copy is old enough to be fetched, so only the missing network prevents it.
  EXPECT_EQ(update(0, 20, false), 2);
  EXPECT_EQ(server->requests.size(), 2);
}

TEST_F(UpdaterTest, AShortUpdatesTimerDoesNotCancelALaterOne) {
  server->routes["g.vamo"] = Route{200, "#@vamo\nquick :\n"};
  // This answer must come after the first update's limit of 1 second and before the second's 10: a
  // timer left over from the first would then fire while this download is still waiting.
  server->routes["h.vamo"] = Route{200, "#@vamo\nslow :\n", false, 2000};
  writeUserSources({}, {server->url("g.vamo")});
  EXPECT_EQ(update(0, 1), 0);
  writeUserSources({}, {server->url("h.vamo")});
  EXPECT_EQ(update(0, 10), 0) << Updater::instance()->errorList().join("\n").toStdString();
  EXPECT_EQ(readAll(folder + "h.vamo"), "#@vamo\nslow :\n");
}

QByteArray embeddedText() {
  QByteArray text = readAll(VAMO_LIBRARY_FILE);
  // The assembled library is expected to hold the library file's text with one more newline at its
  // end.
  return text + '\n';
}

TEST_F(UpdaterTest, AssembledLibraryFallsBackToTheEmbeddedOne) {
  struct Case {
    const char *what;
    std::function<void(const QString &)> prepare; // given the marked file's path
    QByteArray expected;
  };
  const QByteArray embedded = embeddedText();
  const QByteArray mine = "#@vamo\nmine :\n  u 34"; // 20 bytes
  // A copy that cannot be read gives the embedded text and the separator. One that is read gets a
  // newline before the separator, even when its content is refused and the embedded text takes its
  // place.
  const std::vector<Case> cases = {
      {"missing", [](const QString &) {}, embedded + separator},
      {"unreadable", [](const QString &p) { QDir().mkdir(p); }, embedded + separator},
      {"not command text", [](const QString &p) { writeAll(p, "hello, world"); }, embedded + "\n" + separator},
      {"command text", [&mine](const QString &p) { writeAll(p, mine); }, mine + "\n" + separator},
      {"container", [&mine](const QString &p) { writeAll(p, container({mine.left(10), mine.mid(10)})); },
       mine + "\n" + separator},
      {"container of other text", [](const QString &p) { writeAll(p, container({"hello"})); },
       embedded + "\n" + separator},
  };
  Updater *updater = Updater::instance();
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const QString marked = folder + "update298.vamo";
    // The case before may have left a file, a folder or nothing; removing a folder that does not
    // exist does no harm.
    if (!QFile::remove(marked)) QDir(marked).removeRecursively();
    c.prepare(marked);
    // The library is assembled from the current list, so the list is refreshed first. SetUp
    // removed the user's file, which leaves the marked file as the only source.
    updater->refreshSourceList(false);
    ASSERT_EQ(updater->sources(), QStringList{marked});
    EXPECT_EQ(updater->assembleCommandLibrary(), c.expected);
  }

  // A marked source without a copy, then the user's command file as is.
  const QByteArray user = "no command text, not checked";
  QFile::remove(folder + "update298.vamo");
  writeAll(userFile(), user);
  updater->refreshSourceList(false);
  // The embedded text stands in for the missing marked file and gets its own separator. The user's
  // text follows though it is no command text, unlike a marked file, which is checked.
  EXPECT_EQ(updater->assembleCommandLibrary(), embedded + separator + user + "\n" + separator);

  // No source at all: the embedded text alone.
  writeAll(userFile(), "#@vamo\n_gui_filter_sources :\n  error broken\n");
  updater->refreshSourceList(false);
  // With no source there is nothing to separate, so not even one separator follows.
  EXPECT_EQ(updater->assembleCommandLibrary(), embedded);
}

} // namespace

} // namespace updater_test
