// Reading the headers of a command container for its unpacked size. The
// headers are read exactly as the library's container reader reads them
// (its line length, field formats and pixel type names), so that the size
// found is the size of the image that loading the container makes: a
// container whose headers read one way here and another way there would
// slip past the size limit.
#include "plugin/catalog/ContainerTextSize.h"

#include <cstdio>

#include "library/format/format_detail.h"

namespace {

// The bytes of a container held in memory, read as the container reader
// reads a file.
class HeaderReader {
public:
  explicit HeaderReader(const QByteArray &data) : data(data) {}

  // The next line: at most 255 characters before its newline; the
  // character after a line cut there stands for the newline and is
  // dropped. False when not one byte was left.
  bool nextLine(char (&line)[256]) {
    int n = 0;
    bool got = false;
    while (n < 255) {
      const int c = next();
      if (c < 0) break;
      got = true;
      if (c == '\n') break;
      line[n++] = char(c);
    }
    if (n == 255 && next() >= 0) got = true;
    line[n] = 0;
    return got;
  }
  // Whether a read went past the last byte.
  bool hitEnd() const { return pastEnd; }
  qint64 left() const { return data.size() - pos; }
  void skip(qint64 count) { pos += count; }

private:
  int next() {
    if (pos >= data.size()) {
      pastEnd = true;
      return -1;
    }
    return static_cast<unsigned char>(data[int(pos++)]);
  }

  const QByteArray &data;
  qint64 pos = 0;
  bool pastEnd = false;
};

// Bytes per value of a pixel type name, 0 for packed bits, -1 for a name
// the container reader does not know (the reader's own table of names).
int valueBytes(const char *type) {
  using kovo_library::format_detail::Stored;
  const Stored stored = kovo_library::format_detail::lookup_file_type(type);
  if (stored == Stored::None) return -1;
  return stored == Stored::Bool ? 0 : int(kovo_library::format_detail::stored_width(stored));
}

} // namespace

qint64 containerTextSize(const QByteArray &data) {
  HeaderReader reader(data);
  char line[256];
  bool got = reader.nextLine(line);
  while (got && line[0] == '#' && !reader.hitEnd()) got = reader.nextLine(line);
  if (!got) line[0] = 0;
  unsigned int count = 0;
  char type[256] = {0}, order[256] = {0};
  if (std::sscanf(line, "%u%*c%255[A-Za-z64_]%*c%255[sA-Za-z_ ]", &count, type, order) < 2) return -1;
  const int bytes = valueBytes(type);
  if (bytes < 0) return -1;
  quint64 width = 0, height = 0, spectrum = 0, depth = 0;
  for (unsigned int i = 0; i < count; ++i) {
    if (!reader.nextLine(line)) line[0] = 0;
    unsigned int size[4] = {0, 0, 0, 0};
    unsigned long packed = 0;
    const int fields = std::sscanf(line, "%u %u %u %u #%lu", &size[0], &size[1], &size[2], &size[3], &packed);
    if (fields < 4) return -1;
    if (!size[0] || !size[1] || !size[2] || !size[3]) continue;
    quint64 values = 1;
    for (const unsigned int s : size)
      if (__builtin_mul_overflow(values, quint64(s), &values)) return -1;
    quint64 stored = packed;
    if (fields < 5) {
      if (!bytes) stored = values / 8 + (values % 8 ? 1 : 0);
      else if (__builtin_mul_overflow(values, quint64(bytes), &stored)) return -1;
    }
    if (stored > quint64(reader.left())) return -1;
    reader.skip(qint64(stored));
    width = qMax<quint64>(width, size[0]);
    height = qMax<quint64>(height, size[1]);
    spectrum = qMax<quint64>(spectrum, size[3]);
    depth += size[2];
  }
  quint64 total = 1;
  for (quint64 factor : {width, height, depth, spectrum})
    if (__builtin_mul_overflow(total, factor, &total) || total > quint64(1) << 62) return -1;
  return count ? qint64(total) : 0;
}
