// Shared set-up of the file-reader fuzz drivers: a quiet library and one
// temporary file per process that each input is written into.
#ifndef VAMO_FUZZ_IO_COMMON_H
#define VAMO_FUZZ_IO_COMMON_H

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "library/core/exception.h"

namespace fuzz_io {

// Path of a temporary file holding exactly the given bytes.
inline const char *as_file(const std::uint8_t *data, std::size_t size, const char *extension) {
  static std::string path;
  if (path.empty()) {
    char tmpl[] = "/tmp/vamo_fuzz_io_XXXXXX";
    const int fd = mkstemp(tmpl);
    if (fd < 0) std::abort();
    close(fd);
    unlink(tmpl);
    path = std::string(tmpl) + "." + extension;
  }
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  return path.c_str();
}

// The library prints nothing while fuzzing.
inline void quiet() {
  static bool done = false;
  if (!done) {
    kovo_library::kovo::exception_mode(0, true);
    done = true;
  }
}

} // namespace fuzz_io

#endif
