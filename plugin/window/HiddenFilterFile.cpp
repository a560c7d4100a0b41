// Reading and writing the hidden-filter file.
#include "plugin/window/HiddenFilterFile.h"

#include <QBuffer>
#include <QFile>

#include "plugin/catalog/HiddenFilterSet.h"
#include "plugin/support/CompressedText.h"
#include "plugin/support/PluginIdentity.h"
#include "plugin/support/PluginLog.h"

namespace {

// Keeps the hidden filters' hashes as a readable preamble followed by one compressed block: a
// count line, then one hash per line. write() takes the list from HiddenFilterSet and read() marks
// each listed hash as not visible there. Both use this exact header, newline included, since
// readLine() keeps the newline.
const char HiddenFilterHeader[] = "[Hidden filters list (compressed)]\n";

} // namespace

namespace HiddenFilterFile {

void read(const QString &path) {
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
    return;
  // Skips the version line and anything else before the header; without a header the loop reaches
  // the end and readAll() has nothing left to return.
  while (!file.atEnd())
    if (file.readLine() == HiddenFilterHeader)
      break;
  QBuffer payload;
  payload.setData(uncompressedText(file.readAll()));
  payload.open(QIODevice::ReadOnly);
  bool ok = false;
  const int count = QString::fromLatin1(payload.readLine()).trimmed().toInt(&ok, 10);
  if (!ok) {
    PluginLog::error(QStringLiteral("Cannot read visibility file (") + file.fileName() + QStringLiteral(")"));
    return;
  }
  // A count larger than the lines that follow stops at the end of the data.
  for (int i = 0; i < count && !payload.atEnd(); ++i) {
    const QString hash = QString::fromUtf8(payload.readLine().trimmed());
    if (!hash.isEmpty())
      HiddenFilterSet::markVisible(hash, false);
  }
}

void write(const QString &path) {
  // The count goes first because read() bounds its loop by it.
  QByteArray payload = QByteArray::number(HiddenFilterSet::hashes().size()) + '\n';
  for (const QString &hash : HiddenFilterSet::hashes())
    payload += hash.toLatin1() + '\n';
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    PluginLog::error(QStringLiteral("Cannot write ") + path);
    return;
  }
  file.write(QStringLiteral("Version=%1\n").arg(versionText()).toLocal8Bit());
  file.write(HiddenFilterHeader);
  file.write(qCompress(payload));
}

} // namespace HiddenFilterFile
