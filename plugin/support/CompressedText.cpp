// Unpacking text stored in the toolkit's compressed form.
#include "plugin/support/CompressedText.h"

#include <QtEndian>

QByteArray uncompressedText(const QByteArray &data) {
  if (data.size() < 4) return QByteArray();
  const quint64 stated = qFromBigEndian<quint32>(data.constData());
  const quint64 limit = static_cast<quint64>(data.size() - 4) * 1032 + 64;
  if (stated > limit) return QByteArray();
  return qUncompress(data);
}
