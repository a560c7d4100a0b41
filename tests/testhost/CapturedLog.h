// Captures the library's message stream for the life of the object, for
// tests that read what a run printed.
#ifndef VAMO_TESTS_TESTHOST_CAPTUREDLOG_H
#define VAMO_TESTS_TESTHOST_CAPTUREDLOG_H

#include <cstdio>
#include <string>

#include "plugin/support/EngineBridge.h"

class CapturedLog {
public:
  CapturedLog() : file(std::tmpfile()), previous(EngineBridge::messageStream()) { EngineBridge::messageStream(file); }
  ~CapturedLog() {
    EngineBridge::messageStream(previous);
    std::fclose(file);
  }
  CapturedLog(const CapturedLog &) = delete;
  CapturedLog &operator=(const CapturedLog &) = delete;

  std::string text() {
    std::fflush(file);
    std::rewind(file);
    std::string out;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) out.append(buffer, n);
    return out;
  }

private:
  std::FILE *file;
  std::FILE *previous;
};

#endif
