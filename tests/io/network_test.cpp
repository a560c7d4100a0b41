// Downloads of web addresses through libcurl, against a small server the
// test starts on 127.0.0.1: the extension the downloaded copy keeps, server
// errors, empty and oversized answers and stalled transfers that fail with
// no file left, redirections, the network switch, and certificates.
#include "tests/common/web_server.h"
#include "tests/io/external_util.h"

namespace network_test {

using namespace io_test;
using vamo_test::web_server;

namespace {

// The extension part of a downloaded copy's name (after its 8 random characters).
std::string kept_part(const std::string &tmp, const char *local) {
  // A copy is named by the folder, a slash and 8 random characters, so the kept part starts at
  // tmp.size() + 9: with "/t" as folder, "/t/abcdefgh.png" gives ".png" from position 11. The
  // length test keeps substr from throwing on a shorter name.
  const std::string name(local);
  EXPECT_EQ(name.compare(0, tmp.size() + 1, tmp + "/"), 0) << name;
  return name.size() >= tmp.size() + 9 ? name.substr(tmp.size() + 9) : std::string();
}

} // namespace

class Network : public ExternalTest {
protected:
  // These settings outlive a single test. They are put back here and not in the tests, because
  // TearDown also runs after an ASSERT has ended a test early.
  void TearDown() override {
    kovo::network_mode(true);
    kovo::network_certificates("");
    ExternalTest::TearDown();
  }
  // Failed transfers share this one text whatever the cause, and it names the address asked for,
  // even when a redirection led elsewhere.
  std::string failure(const std::string &url) {
    return "kovo::load_network(): Failed to load file '" + url + "' with libcurl.";
  }
};

TEST_F(Network, TheDownloadedCopyKeepsASafeExtension) {
  web_server server(dir, false);
  ASSERT_TRUE(server.running()) << "python3 could not start the test server";
  // The query counts as part of the extension, with '?', ':' and '*' turned into '_'. An extension
  // of 14 letters is kept and one of 15 is dropped whole, not cut. CGI is dropped together with
  // its query.
  const struct {
    const char *path, *kept;
  } rows[] = {
    { "/img/image.png?size=big", ".png_size=big" },
    { "/img/script.CGI?id=3", "" },
    { "/img/a.abcdefghijklmn", ".abcdefghijklmn" },
    { "/img/a.abcdefghijklmno", "" },
    { "/img/noextension", "" },
    { "/img/x.p:q*r", ".p_q_r" },
  };
  for (const auto &r : rows) {
    SCOPED_TRACE(r.path);
    char local[256] = { 0 };
    kovo::load_network(server.url(r.path).c_str(), local, 5);
    EXPECT_EQ(kept_part(tmp, local), r.kept);
    // The length 13 is the 11 header bytes plus two pixels, 7 and 9. The rows get the same
    // content, so the kept part can come only from the address.
    EXPECT_EQ(read(local), B(std::string("P5\n2 1\n255\n\x07\x09", 13)));
    std::remove(local);
  }
  // The dispatchers read the copy and remove it.
  Kovo<float> img;
  // This address has no extension, so the format has to be recognised from the content of the
  // copy.
  kovo::load_image(img, server.url("/img/photo").c_str());
  EXPECT_EQ(values(img), (std::vector<double>{ 7, 9 }));
}

TEST_F(Network, FailedTransfersLeaveNoFile) {
  web_server server(dir, false);
  ASSERT_TRUE(server.running());
  for (const char *p : { "/status/404", "/status/500", "/empty", "/huge", "/stall", "/redirect/11/img/a.png" }) {
    SCOPED_TRACE(p);
    const std::string url = server.url(p);
    char local[256] = { 0 };
    EXPECT_EQ(message_of<KovoIOException>([&] { kovo::load_network(url.c_str(), local, 2); }), failure(url));
    // A transfer that breaks off midway has to remove what it had already written. The folder is
    // checked after each address, so a leftover is reported under the address that caused it.
    EXPECT_TRUE(entries_of(tmp).empty());
  }
  // Only web protocols.
  EXPECT_EQ(message_of<KovoIOException>([&] {
              // The address itself is a web address; it is the redirection target that has a
              // refused protocol.
              char local[256];
              kovo::load_network(server.url("/to?file:///etc/passwd").c_str(), local, 2);
            }),
            failure(server.url("/to?file:///etc/passwd")));
}

TEST_F(Network, RedirectionsAreFollowed) {
  web_server server(dir, false);
  ASSERT_TRUE(server.running());
  char local[256] = { 0 };
  // Ten redirections are the most that are followed: the test above expects the same kind of
  // address with 11 to fail.
  kovo::load_network(server.url("/redirect/10/img/a.pgm").c_str(), local, 5);
  EXPECT_EQ(read(local).size(), 13u);
  std::remove(local);
}

TEST_F(Network, TheSwitchStopsDownloadsBeforeAnyRequest) {
  web_server server(dir, false);
  ASSERT_TRUE(server.running());
  kovo::network_mode(false);
  char local[256] = { 0 };
  EXPECT_EQ(message_of<KovoIOException>([&] { kovo::load_network(server.url("/img/a.png").c_str(), local, 5); }),
            "kovo::load_network(): Loading files from network is disabled.");
  EXPECT_EQ(server.requests(), "");
  // The network is still switched off here, so this error shows that a null address is checked
  // before the switch.
  EXPECT_EQ(message_of<KovoArgumentException>([&] { kovo::load_network(nullptr, local, 5); }),
            "kovo::load_network(): Specified URL is (null).");
}

TEST_F(Network, CertificatesAreChecked) {
  web_server server(dir, true);
  ASSERT_TRUE(server.running()) << "python3 or openssl missing";
  const std::string url = server.url("/img/a.png");
  char local[256] = { 0 };
  // Self-signed: refused against the system's store.
  EXPECT_EQ(message_of<KovoIOException>([&] { kovo::load_network(url.c_str(), local, 5); }), failure(url));
  // With the server's own certificate accepted, the address that was refused above loads, so the
  // refusal was due to the certificate and not to the server.
  kovo::network_certificates(server.certificate_file().c_str());
  kovo::load_network_https(url.c_str(), local, 5);
  EXPECT_EQ(read(local).size(), 13u);
  std::remove(local);
}

TEST_F(Network, CodeComesOverHttpsOnly) {
  web_server plain(path(""), false);
  ASSERT_TRUE(plain.running());
  char local[256] = { 0 };
  const std::string url = plain.url("/commands.vamo");
  EXPECT_EQ(message_of<KovoIOException>([&] { kovo::load_network_https(url.c_str(), local, 5); }), failure(url));
  // No request arrived, so the plain address was refused before anything was sent.
  EXPECT_EQ(plain.requests(), "");
  // Nor through a redirection from HTTPS to HTTP.
  const std::string secure_dir = path("secure");
  mkdir(secure_dir.c_str(), 0700);
  web_server secure(secure_dir, true);
  ASSERT_TRUE(secure.running());
  // The certificate is accepted first, so that the failure below comes from the step down to HTTP
  // and not from the secure connection.
  kovo::network_certificates(secure.certificate_file().c_str());
  const std::string hop = secure.url("/to?" + url);
  EXPECT_EQ(message_of<KovoIOException>([&] { kovo::load_network_https(hop.c_str(), local, 5); }), failure(hop));
  // The plain server still has no request: the redirection is refused without contacting its
  // target.
  EXPECT_EQ(plain.requests(), "");
}

} // namespace network_test
