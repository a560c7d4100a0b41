// Helpers shared by the image-core tests: capture of the library's message
// stream under a chosen exception mode, and environment save/restore.
#ifndef VAMO_TESTS_CORE_TEST_UTIL_H
#define VAMO_TESTS_CORE_TEST_UTIL_H

#include <cstdio>
#include <cstdlib>
#include <string>

#include "library/kovo.h"

namespace core_test {

// Redirects kovo::output() to a temporary file and sets the exception
// mode; restores both when destroyed.
class CapturedOutput {
public:
  explicit CapturedOutput(unsigned int mode) {
    file_ = std::tmpfile();
    previous_stream_ = kovo_library::kovo::output();
    previous_mode_ = kovo_library::kovo::exception_mode();
    kovo_library::kovo::output(file_);
    kovo_library::kovo::exception_mode(mode, true);
  }
  ~CapturedOutput() {
    kovo_library::kovo::output(previous_stream_);
    kovo_library::kovo::exception_mode(previous_mode_, true);
    std::fclose(file_);
  }
  CapturedOutput(const CapturedOutput &) = delete;
  CapturedOutput &operator=(const CapturedOutput &) = delete;

  std::string text() {
    std::fflush(file_);
    const long end = std::ftell(file_);
    std::string res((std::size_t)(end > 0 ? end : 0), '\0');
    std::rewind(file_);
    if (!res.empty()) res.resize(std::fread(&res[0], 1, res.size(), file_));
    std::fseek(file_, 0, SEEK_END);
    return res;
  }

private:
  std::FILE *file_;
  std::FILE *previous_stream_;
  unsigned int previous_mode_;
};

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

inline std::string warning_line(const std::string &text) {
  return "\n" + red + "[Kovo] *** Warning ***" + reset + text + "\n";
}

} // namespace core_test

#endif
