// Fuzz target: arbitrary bytes as the command library, read into a filter
// catalogue by the definition parser (with French as the configured
// language, so that language-marked lines are read too).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QSettings>

#include "plugin/CommandLibrary.h"
#include "plugin/FilterDefinitionParser.h"

// The log and the identity reach the interpreter only for the message
// stream and the configuration folder: the harness gives them a quiet
// stream and no folder instead of linking the interpreter.
namespace EngineBridge {
std::FILE *messageStream(std::FILE *) {
  static std::FILE *quiet = std::fopen("/dev/null", "w");
  return quiet;
}
std::string configFolderPath() { return std::string(); }
} // namespace EngineBridge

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
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "fuzz_catalog";
  static char *argv[] = {name, nullptr};
  static QGuiApplication *application = new QGuiApplication(argc, argv);
  (void)application;
  QSettings().setValue(QStringLiteral("Config/LanguageCode"), QStringLiteral("fr"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  CommandLibrary::setText(QByteArray(reinterpret_cast<const char *>(data), static_cast<int>(size)));
  FilterCatalog catalog;
  FilterDefinitionParser::parse(catalog);
  return 0;
}
