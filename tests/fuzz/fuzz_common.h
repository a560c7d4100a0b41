// Shared set-up of the file-reader fuzz drivers: a quiet library that starts
// no outside program, and a private folder in the temporary folder (TMPDIR,
// else /tmp) that holds the files each input is written into and that is
// removed when the fuzzer exits.
#ifndef VAMO_FUZZ_IO_COMMON_H
#define VAMO_FUZZ_IO_COMMON_H

#include <dirent.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "library/core/exception.h"
#include "library/core/utils.h"

namespace fuzz_io {

// The private folder of this process, made with mkdtemp on first use.
inline const std::string &folder() {
  static std::string path;
  if (path.empty()) {
    const char *tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vamo_fuzz_XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back(0);
    if (!mkdtemp(buffer.data())) std::abort();
    path = buffer.data();
    std::atexit([] {
      if (DIR *dir = opendir(path.c_str())) {
        while (const dirent *e = readdir(dir))
          if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, ".."))
            unlink((path + "/" + e->d_name).c_str());
        closedir(dir);
      }
      rmdir(path.c_str());
    });
  }
  return path;
}

// Writes the bytes into the file "input.<extension>" of the private folder
// (or the name given) and returns its path.
inline std::string write_file(const std::uint8_t *data, std::size_t size, const std::string &name) {
  const std::string path = folder() + "/" + name;
  FILE *f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
  return path;
}

// Path of a temporary file holding exactly the given bytes.
inline const char *as_file(const std::uint8_t *data, std::size_t size, const char *extension) {
  static std::string path;
  path = write_file(data, size, std::string("input.") + extension);
  return path.c_str();
}

// The library prints nothing while fuzzing, and finds no outside program
// (an empty search path): a reader that would hand an input to a converter
// fails at once instead.
inline void quiet() {
  static bool done = false;
  if (!done) {
    kovo_library::kovo::exception_mode(0, true);
    setenv("PATH", "", 1);
    done = true;
  }
}

} // namespace fuzz_io

#endif
