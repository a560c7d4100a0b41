// Fuzz target: the files the filter window reads back from its
// configuration folder: the faves file (JSON, and the line file of earlier
// versions, read when there is no JSON file), the parameter memory
// (compressed JSON) and the hidden-filter list. Each input is written as
// each file in turn into a private folder, removed at exit. The hashes read
// from a hidden-filter list, written back, read back the same.
#include <cstdint>
#include <cstdlib>
#include <string>

#include <QDir>
#include <QFile>
#include <QSet>

#include "plugin/catalog/FaveStore.h"
#include "plugin/catalog/HiddenFilterSet.h"
#include "plugin/catalog/ParameterMemory.h"
#include "plugin/window/HiddenFilterFile.h"
#include "tests/fuzz/fuzz_front_end.h"

namespace {

void removeFolder() { QDir(QString::fromStdString(fuzz_front_end::configFolder())).removeRecursively(); }

void writeInput(const QString &name, const std::uint8_t *data, std::size_t size) {
  QFile file(QString::fromStdString(fuzz_front_end::configFolder()) + name);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
  file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
}

// Whether each hash is ASCII, the only text a list is written in without
// loss (hashes are hexadecimal digests).
bool asciiHashes(const QSet<QString> &hashes) {
  for (const QString &hash : hashes)
    for (const QChar c : hash)
      if (c.unicode() > 127) return false;
  return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  const char *tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vamo_fuzz_settings_XXXXXX";
  if (!mkdtemp(&pattern[0])) std::abort();
  fuzz_front_end::configFolder() = pattern + "/";
  std::atexit(removeFolder);
  fuzz_front_end::startGuiApplication("fuzz_settings_files");
  // Qt's own warnings on damaged data (qUncompress) would fill the log.
  qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  const QString folder = QString::fromStdString(fuzz_front_end::configFolder());
  {
    writeInput(QStringLiteral("vamo_qt_faves.json"), data, size);
    FaveStore store;
    FaveStore::load(store);
    QFile::remove(folder + QStringLiteral("vamo_qt_faves.json"));
  }
  {
    writeInput(QStringLiteral("vamo_qt_faves"), data, size);
    FaveStore store;
    FaveStore::load(store);
    QFile::remove(folder + QStringLiteral("vamo_qt_faves"));
  }
  {
    const QString path = ParameterMemory::filePath();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
    file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
    file.close();
    ParameterMemory::load(true);
    QFile::remove(path);
  }
  {
    const QString path = folder + QStringLiteral("vamo_qt_visibility.dat");
    writeInput(QStringLiteral("vamo_qt_visibility.dat"), data, size);
    HiddenFilterSet::clear();
    HiddenFilterFile::read(path);
    const QSet<QString> read = HiddenFilterSet::hashes();
    if (asciiHashes(read)) {
      HiddenFilterFile::write(path);
      HiddenFilterSet::clear();
      HiddenFilterFile::read(path);
      if (HiddenFilterSet::hashes() != read) __builtin_trap();
    }
    HiddenFilterSet::clear();
    QFile::remove(path);
  }
  return 0;
}
