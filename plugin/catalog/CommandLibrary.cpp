// The process-wide command text, guarded so that a worker thread can copy
// it while the GUI thread replaces it.
#include "plugin/catalog/CommandLibrary.h"

#include <mutex>

namespace {
std::mutex libraryMutex;
QByteArray &libraryText() {
  static QByteArray text;
  return text;
}
} // namespace

QByteArray CommandLibrary::text() {
  std::lock_guard<std::mutex> lock(libraryMutex);
  return libraryText();
}

void CommandLibrary::setText(const QByteArray &text) {
  std::lock_guard<std::mutex> lock(libraryMutex);
  libraryText() = text;
}
