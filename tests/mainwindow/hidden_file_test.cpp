// The file of hidden filters: the bytes written for none and for two
// hidden filters, the window's own read and write of it, and files whose
// count or payload is damaged.
#include <gtest/gtest.h>

#include <set>

#include <QDir>
#include <QSet>
#include <zlib.h>

#include "MainWindowTestUtil.h"
#include "plugin/catalog/HiddenFilterSet.h"
#include "plugin/support/PluginIdentity.h"

namespace hidden_file_test {

using namespace WindowTest;

// Builds the file's bytes with zlib directly and compares them with what MainWindow's static read
// and write functions produce or leave in HiddenFilterSet. The fixture sets the path. Each test
// then fills the set or the file, calls the window's code and checks the other side. The set is
// reached through static calls, so its content carries over from one step to the next, and tests
// that read back clear it first.
const QByteArray Head = "Version=2.9.8\n[Hidden filters list (compressed)]\n";
const QString HashA = QStringLiteral("0123456789abcdef0123456789abcdef");
const QString HashB = QStringLiteral("fedcba9876543210fedcba9876543210");

// Qt's compressed format made with zlib itself: the length as four bytes,
// big-endian, then a zlib stream at the default level.
QByteArray compressed(const QByteArray &payload) {
  // compressBound is the upper limit for this payload, so the buffer cannot be too small.
  // compress2 takes size as the capacity and returns the real length in it.
  uLongf size = compressBound(static_cast<uLong>(payload.size()));
  QByteArray out(static_cast<int>(size) + 4, '\0');
  const auto n = static_cast<quint32>(payload.size());
  // A payload of two 32-character hashes is "2\n" plus twice 33 bytes, 68 in all, so the prefix is
  // 00 00 00 44.
  out[0] = static_cast<char>(n >> 24);
  out[1] = static_cast<char>(n >> 16);
  out[2] = static_cast<char>(n >> 8);
  out[3] = static_cast<char>(n);
  compress2(reinterpret_cast<Bytef *>(out.data() + 4), &size, reinterpret_cast<const Bytef *>(payload.constData()),
            static_cast<uLong>(payload.size()), Z_DEFAULT_COMPRESSION);
  // Cuts the unused tail; its zero bytes would break the byte-for-byte comparisons.
  out.resize(static_cast<int>(size) + 4);
  return out;
}

QByteArray uncompressed(const QByteArray &data) {
  if (data.size() < 4)
    return QByteArray();
  // Without the cast through unsigned char, a byte from 0x80 up could be sign-extended and
  // overwrite the higher bits.
  const uLong expected = (static_cast<uLong>(static_cast<unsigned char>(data[0])) << 24) |
                         (static_cast<uLong>(static_cast<unsigned char>(data[1])) << 16) |
                         (static_cast<uLong>(static_cast<unsigned char>(data[2])) << 8) |
                         static_cast<unsigned char>(data[3]);
  QByteArray out(static_cast<int>(expected), '\0');
  uLongf size = expected;
  if (uncompress(reinterpret_cast<Bytef *>(out.data()), &size, reinterpret_cast<const Bytef *>(data.constData() + 4),
                 static_cast<uLong>(data.size() - 4)) != Z_OK)
    return QByteArray();
  out.resize(static_cast<int>(size));
  return out;
}

// A sorted set makes the comparisons independent of the order in which hashes() returns its
// entries.
std::set<QString> hiddenSet() {
  std::set<QString> out;
  for (const QString &h : HiddenFilterSet::hashes())
    out.insert(h);
  return out;
}

class HiddenFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    freshStart({});
    // The name is appended without a separator, so the folder string must end in one. The window
    // test also needs this to be the file the window itself opens.
    path = configFolder(true) + "vamo_qt_visibility.dat";
  }
  QString path;
};

TEST_F(HiddenFileTest, BytesForNoHiddenFilter) {
  MainWindow::writeHiddenFilterFile(path);
  EXPECT_EQ(readFile(path), Head + compressed("0\n"));
}

TEST_F(HiddenFileTest, BytesForTwoHiddenFilters) {
  HiddenFilterSet::markVisible(HashA, false);
  HiddenFilterSet::markVisible(HashB, false);
  MainWindow::writeHiddenFilterFile(path);
  const QByteArray bytes = readFile(path);
  ASSERT_TRUE(bytes.startsWith(Head));
  const QByteArray payload = uncompressed(bytes.mid(Head.size()));
  // The count, then the hashes in the set's own order.
  const QList<QByteArray> lines = payload.split('\n');
  // Two hashes, each ended by a newline, split into four parts, the last one empty. The assertion
  // also keeps the indexes below in range.
  ASSERT_EQ(lines.size(), 4);
  EXPECT_EQ(lines[0], "2");
  EXPECT_EQ(std::set<QByteArray>({lines[1], lines[2]}), std::set<QByteArray>({HashA.toLatin1(), HashB.toLatin1()}));
  EXPECT_EQ(lines[3], "");
  // Read back into an empty set.
  HiddenFilterSet::clear();
  MainWindow::readHiddenFilterFile(path);
  EXPECT_EQ(hiddenSet(), std::set<QString>({HashA, HashB}));
}

// The window reads the file when it is built and writes it when it goes.
TEST_F(HiddenFileTest, WindowReadsAndWritesTheFile) {
  HostScene scene;
  writeFile(path, Head + compressed("1\n" + HashA.toLatin1() + "\n"));
  {
    // The inner block destroys the window, and so writes the file, before it is read below, while
    // the scene still exists.
    auto w = makeWindow();
    EXPECT_EQ(hiddenSet(), std::set<QString>({HashA}));
    // Changes the set so that the old file content cannot pass for the new.
    HiddenFilterSet::markVisible(HashA, true);
  }
  EXPECT_EQ(readFile(path), Head + compressed("0\n"));
}

TEST_F(HiddenFileTest, DamagedFiles) {
  struct Case {
    const char *name;
    QByteArray bytes;
    std::set<QString> hidden; // besides the entry already in the set
    bool reported;
  };
  const QByteArray a = HashA.toLatin1(), b = HashB.toLatin1();
  const QByteArray twoPayload = compressed("2\n" + a + "\n" + b + "\n");
  // The count is an upper limit: 2147483647 with two hashes gives both, 1 gives only the first,
  // and -3 gives none without a report. Cutting five bytes removes zlib's four-byte checksum and
  // the end of the data.
  const Case cases[] = {
      {"valid", Head + twoPayload, {HashA, HashB}, false},
      {"lines before the header", "junk\n" + Head + compressed("1\n" + a + "\n"), {HashA}, false},
      {"white space around", Head + compressed(" 2 \n  " + a + " \r\n" + b), {HashA, HashB}, false},
      {"fewer lines than counted", Head + compressed("2147483647\n" + a + "\n" + b + "\n"), {HashA, HashB}, false},
      {"more lines than counted", Head + compressed("1\n" + a + "\n" + b + "\n"), {HashA}, false},
      {"empty lines", Head + compressed("3\n" + a + "\n\n" + b + "\n"), {HashA, HashB}, false},
      {"negative count", Head + compressed("-3\n" + a + "\n"), {}, false},
      {"count beyond int", Head + compressed("99999999999999\n" + a + "\n"), {}, true},
      {"count not a number", Head + compressed("two\n" + a + "\n"), {}, true},
      {"cut payload", Head + twoPayload.left(twoPayload.size() - 5), {}, true},
      {"no header", "Version=2.9.8\n" + twoPayload, {}, true},
      {"empty file", QByteArray(), {}, true},
  };
  // Shows that reading adds to the set, and that a failed read does not empty it.
  const QString kept = QStringLiteral("ffffffffffffffffffffffffffffffff");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    HiddenFilterSet::clear();
    HiddenFilterSet::markVisible(kept, false);
    writeFile(path, c.bytes);
    const std::string log = capturedLog([&] { MainWindow::readHiddenFilterFile(path); });
    std::set<QString> expected = c.hidden;
    expected.insert(kept);
    EXPECT_EQ(hiddenSet(), expected);
    const std::string message = ("Cannot read visibility file (" + path + ")").toStdString();
    // Checks both directions: tolerated files must not log the message.
    EXPECT_EQ(log.find(message) != std::string::npos, c.reported) << log;
  }
}

TEST_F(HiddenFileTest, MissingFileChangesNothing) {
  HiddenFilterSet::markVisible(HashA, false);
  QFile::remove(path);
  // Unlike a damaged file, a missing one must log nothing at all.
  EXPECT_EQ(capturedLog([&] { MainWindow::readHiddenFilterFile(path); }), "");
  EXPECT_EQ(hiddenSet(), std::set<QString>({HashA}));
}

TEST_F(HiddenFileTest, UnwritableFileIsReported) {
  // A folder in the file's place.
  QDir().mkpath(path);
  const std::string log = capturedLog([&] { MainWindow::writeHiddenFilterFile(path); });
  EXPECT_NE(log.find(("Cannot write " + path).toStdString()), std::string::npos) << log;
  // Frees the path again, since a folder left there would block later writes.
  QDir().rmdir(path);
}

} // namespace hidden_file_test
