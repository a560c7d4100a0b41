// Fuzz target: the files the filter window reads back from its
// configuration folder: the faves file (JSON, and the line file of earlier
// versions, read when there is no JSON file) and the parameter memory
// (compressed JSON). Each input is written as each file in turn into a
// private folder, removed at exit.
#include <cstdint>
#include <cstdlib>
#include <string>

#include <QDir>
#include <QFile>

#include "plugin/catalog/FaveStore.h"
#include "plugin/catalog/ParameterMemory.h"
#include "plugin/window/InOutPanel.h"
#include "tests/fuzz/fuzz_front_end.h"

// The process-wide modes of the input/output panel, whose class this
// program does not link.
VamoQt::InputMode InOutPanel::defaultInputMode = VamoQt::InputMode::Active;
VamoQt::OutputMode InOutPanel::defaultOutputMode = VamoQt::OutputMode::InPlace;
VamoQt::PreviewMode InOutPanel::defaultPreviewMode = VamoQt::PreviewMode::FirstOutput;

namespace {

void removeFolder() { QDir(QString::fromStdString(fuzz_front_end::configFolder())).removeRecursively(); }

void writeInput(const QString &name, const std::uint8_t *data, std::size_t size) {
  QFile file(QString::fromStdString(fuzz_front_end::configFolder()) + name);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) std::abort();
  file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  const char *tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vamo_fuzz_settings_XXXXXX";
  if (!mkdtemp(&pattern[0])) std::abort();
  fuzz_front_end::configFolder() = pattern + "/";
  std::atexit(removeFolder);
  fuzz_front_end::startGuiApplication("fuzz_settings_files");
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
  return 0;
}
