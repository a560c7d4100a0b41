// The size guard of downloaded containers: the size of the character image
// that a container loads as, read from its headers alone, and -1 for
// headers that the container reader refuses. Lines longer than the reader
// reads and type names it reads differently must not make the guard see
// other headers than the reader does.
#include <gtest/gtest.h>

#include <QByteArray>

#include "plugin/catalog/ContainerTextSize.h"

namespace container_size_test {

namespace {

// A zlib stream of `bytes` zero bytes (qCompress puts the length first).
QByteArray zeros(int bytes) { return qCompress(QByteArray(bytes, '\0')).mid(4); }

QByteArray compressed(const char *header, int bytes) {
  const QByteArray stream = zeros(bytes);
  return QByteArray(header) + " #" + QByteArray::number(stream.size()) + '\n' + stream;
}

} // namespace

TEST(ContainerTextSize, SizesFromTheHeaders) {
  struct Case {
    const char *name;
    QByteArray data;
    qint64 size;
  };
  // 256 characters: the reader keeps 255 of them and drops the next.
  const QByteArray longComment = '#' + QByteArray(254, 'x') + 'Z';
  const QByteArray longImageHeader = "2 1 1 1" + QByteArray(248, ' ') + '!';
  const Case cases[] = {
      {"one text", "1 uchar\n10 1 1 1\n#@vamo\nab\n", 10},
      // Appended along z: the largest width, height and spectrum, the depths added.
      {"two images", "2 uchar\n3 2 1 1\nabcdef5 1 2 1\n0123456789", 5 * 2 * 3 * 1},
      {"compressed", "1 float\n" + compressed("4 4 1 1", 64), 16},
      {"packed bits", "1 bool\n11 1 1 1\nab", 11},
      {"long values take 8 bytes", "2 long\n1 1 1 1\n" + QByteArray(8, 'a') + "3 1 1 1\n" + QByteArray(24, 'b'), 6},
      {"type name in any case", "1 UChar\n2 1 1 1\nab", 2},
      {"comment lines", "# note\n#\n1 uchar\n2 1 1 1\nab", 2},
      {"comment line longer than the reader reads", longComment + "2 uchar\n0 8 8 8\n4 1 1 1\nabcd", 4},
      {"image header longer than the reader reads", "1 uchar\n" + longImageHeader + "ab", 2},
      {"empty images", "2 uchar\n0 0 0 0\n3 1 1 1\nabc", 3},
      {"no image", "0 uchar\n", 0},
      {"command text", "#@vamo\ncommand : skip\n", -1},
      {"unknown type", "1 pixel\n1 1 1 1\nABCD", -1},
      {"raw values cut short", "1 uchar\n4 1 1 1\nab", -1},
      {"compressed length past the end", "1 uchar\n4 1 1 1 #100\nxyz", -1},
      {"image header missing", "2 uchar\n1 1 1 1\na", -1},
      {"too many values", "1 uchar\n4294967295 4294967295 4294967295 2 #1\nx", -1},
      {"empty", "", -1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(containerTextSize(c.data), c.size);
  }
}

} // namespace container_size_test
