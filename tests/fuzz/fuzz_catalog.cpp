// Fuzz target: arbitrary bytes as the command library, read into a filter
// catalogue by the definition parser (with French as the configured
// language, so that language-marked lines are read too). Our own command
// library is read once at the start, outside the inputs: it must give a
// catalogue of filters.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>

#include "plugin/catalog/CommandLibrary.h"
#include "plugin/catalog/FilterDefinitionParser.h"
#include "fuzz_front_end.h"

namespace {

std::string settingsFolder;

void removeSettingsFolder() { QDir(QString::fromStdString(settingsFolder)).removeRecursively(); }

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  char folder[] = "/tmp/vamo_fuzz_catalog_XXXXXX";
  if (!mkdtemp(folder)) std::abort();
  settingsFolder = folder;
  std::atexit(removeSettingsFolder);
  setenv("XDG_CONFIG_HOME", folder, 1);
  fuzz_front_end::startGuiApplication("fuzz_catalog");
  QSettings().setValue(QStringLiteral("Config/LanguageCode"), QStringLiteral("fr"));
  QFile library(QStringLiteral(VAMO_FUZZ_LIBRARY_TEXT));
  if (!library.open(QIODevice::ReadOnly)) std::abort();
  CommandLibrary::setText(library.readAll());
  FilterCatalog catalog;
  FilterDefinitionParser::parse(catalog);
  if (catalog.isEmpty()) std::abort();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  CommandLibrary::setText(QByteArray(reinterpret_cast<const char *>(data), static_cast<int>(size)));
  FilterCatalog catalog;
  FilterDefinitionParser::parse(catalog);
  return 0;
}
