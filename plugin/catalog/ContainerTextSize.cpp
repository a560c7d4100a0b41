// Reading the headers of a command container for its unpacked size.
#include "plugin/catalog/ContainerTextSize.h"

#include <QList>

namespace {

// The next header line of a container held in memory, from `pos` on.
bool nextLine(const QByteArray &data, int &pos, QByteArray &line) {
  if (pos >= data.size()) return false;
  int end = data.indexOf('\n', pos);
  if (end < 0) end = data.size();
  line = data.mid(pos, end - pos);
  pos = end + 1;
  return true;
}

// Bytes of `count` raw values of a container's pixel type, or -1.
qint64 rawBytes(const QByteArray &type, quint64 count) {
  const quint64 limit = quint64(1) << 62;
  if (count > limit / 8) return -1;
  if (type.contains("bool")) return qint64((count + 7) / 8);
  if (type.contains("64") || type.contains("double")) return qint64(count * 8);
  if (type.contains("short")) return qint64(count * 2);
  if (type.contains("char")) return qint64(count);
  return qint64(count * 4);
}

} // namespace

qint64 containerTextSize(const QByteArray &data) {
  int pos = 0;
  QByteArray line;
  do {
    if (!nextLine(data, pos, line)) return -1;
  } while (line.startsWith('#'));
  const QList<QByteArray> head = line.simplified().split(' ');
  bool ok = false;
  const uint count = head.value(0).toUInt(&ok);
  if (!ok || head.size() < 2) return -1;
  const QByteArray type = head.at(1).toLower();
  quint64 width = 0, height = 0, spectrum = 0, depth = 0;
  for (uint i = 0; i < count; ++i) {
    if (!nextLine(data, pos, line)) return -1;
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() < 4) return -1;
    quint64 size[4], values = 1;
    for (int k = 0; k < 4; ++k) {
      size[k] = fields.at(k).toUInt(&ok);
      if (!ok || __builtin_mul_overflow(values, size[k], &values)) return -1;
    }
    if (!values) continue;
    qint64 stored = -1;
    if (fields.size() >= 5 && fields.at(4).startsWith('#')) stored = fields.at(4).mid(1).toLongLong(&ok);
    else stored = rawBytes(type, values);
    if (!ok || stored < 0 || stored > data.size() - pos) return -1;
    pos += int(stored);
    width = qMax(width, size[0]);
    height = qMax(height, size[1]);
    spectrum = qMax(spectrum, size[3]);
    if (__builtin_add_overflow(depth, size[2], &depth)) return -1;
  }
  quint64 total = 1;
  for (quint64 factor : {width, height, depth, spectrum})
    if (__builtin_mul_overflow(total, factor, &total) || total > quint64(1) << 62) return -1;
  return count ? qint64(total) : 0;
}
