// Fuzz target: arbitrary bytes as a filter's parameter text, read
// definition by definition by the parameter factory as the panel does,
// with each parameter's value text taken (no grid, no widgets).
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <QByteArray>
#include <QObject>

#include "plugin/parameters/AbstractParameter.h"
#include "fuzz_front_end.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
  fuzz_front_end::startGuiApplication("fuzz_params");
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
