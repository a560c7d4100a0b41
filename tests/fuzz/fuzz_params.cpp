// Fuzz target: arbitrary bytes as a filter's parameter text, read
// definition by definition by the parameter factory as the panel does,
// with each parameter's value text taken (no grid, no widgets).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <QByteArray>
#include <QGuiApplication>
#include <QObject>

#include "plugin/AbstractParameter.h"

// The log reaches the interpreter only for the message stream and the
// configuration folder: the harness gives it a quiet stream and no folder
// instead of linking the interpreter.
namespace EngineBridge {
std::FILE *messageStream(std::FILE *) {
  static std::FILE *quiet = std::fopen("/dev/null", "w");
  return quiet;
}
std::string configFolderPath() { return std::string(); }
} // namespace EngineBridge

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "fuzz_params";
  static char *argv[] = {name, nullptr};
  static QGuiApplication *application = new QGuiApplication(argc, argv);
  (void)application;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  // NUL-terminated, as the panel hands over its UTF-8 text.
  const QByteArray text(reinterpret_cast<const char *>(data), static_cast<int>(size));
  QObject owner;
  const char *cursor = text.constData();
  const char *const end = cursor + std::strlen(cursor);
  for (;;) {
    int length = 0;
    QString error;
    AbstractParameter *parameter = AbstractParameter::makeFromDefinition(cursor, length, error, &owner);
    if (!parameter) break;
    parameter->valueText();
    parameter->plainValueText();
    if (length <= 0 || length > end - cursor) std::abort();
    cursor += length;
  }
  return 0;
}
