// Helpers shared by the image-core tests: capture of the library's message
// stream under a chosen exception mode, and environment save/restore.
#ifndef VAMO_TESTS_CORE_TEST_UTIL_H
#define VAMO_TESTS_CORE_TEST_UTIL_H

#include <cstdio>
#include <cstdlib>
#include <string>

#include "library/kovo.h"
#include "tests/common/output_capture.h"

namespace core_test {

// The library's message stream under a chosen exception mode.
using CapturedOutput = vamo_test::output_capture;


// Sets or unsets an environment variable for a scope.
class ScopedEnv {
public:
  ScopedEnv(const char *name, const char *value) : name_(name) {
    const char *const old = std::getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    if (value) ::setenv(name, value, 1);
    else ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_) ::setenv(name_.c_str(), old_.c_str(), 1);
    else ::unsetenv(name_.c_str());
  }
  ScopedEnv(const ScopedEnv &) = delete;
  ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
  std::string name_, old_;
  bool had_ = false;
};

// The printed form of a pointer, as the platform's "%p" gives it.
inline std::string pointer_text(const void *p) {
  char buf[64];
  std::snprintf(buf, sizeof(buf), "%p", p);
  return buf;
}

inline const std::string red = "\x1b[0;31;59m";
inline const std::string reset = "\x1b[0;0;0m";

// The line that a printed exception makes.
inline std::string exception_line(const std::string &class_name, const std::string &message) {
  return "\n" + red + "[Kovo] *** " + class_name + " ***" + reset + " " + message + "\n";
}

// What the message dialog reports without an X11 server: the failure of
// its display window.
const char *const kNoDisplayText = "[instance(0,0,0,[untitled])] KovoDisplay::assign(): Failed to open X11 display.";

inline std::string warning_line(const std::string &text) {
  return "\n" + red + "[Kovo] *** Warning ***" + reset + text + "\n";
}

} // namespace core_test

#endif
