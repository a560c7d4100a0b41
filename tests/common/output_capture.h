// Capture of the library's message stream: while alive, kovo::output() goes
// to a temporary file (and, when given, the exception mode is set); both
// are restored when the object is destroyed.
#ifndef VAMO_TESTS_COMMON_OUTPUT_CAPTURE_H
#define VAMO_TESTS_COMMON_OUTPUT_CAPTURE_H

#include <cstdio>
#include <string>

#include "library/kovo.h"

namespace vamo_test {

class output_capture {
public:
  output_capture() : file_(std::tmpfile()), previous_stream_(kovo_library::kovo::output()) {
    kovo_library::kovo::output(file_);
  }
  explicit output_capture(unsigned int mode) : output_capture() {
    previous_mode_ = kovo_library::kovo::exception_mode();
    has_mode_ = true;
    kovo_library::kovo::exception_mode(mode, true);
  }
  ~output_capture() {
    kovo_library::kovo::output(previous_stream_);
    if (has_mode_) kovo_library::kovo::exception_mode(previous_mode_, true);
    std::fclose(file_);
  }
  output_capture(const output_capture &) = delete;
  output_capture &operator=(const output_capture &) = delete;

  // Everything written so far.
  std::string text() const {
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
  unsigned int previous_mode_ = 0;
  bool has_mode_ = false;
};

} // namespace vamo_test

#endif
