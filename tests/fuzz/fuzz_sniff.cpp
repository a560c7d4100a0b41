// Fuzz target: the format recognition of the load dispatch from a file's
// first bytes, by name and on an open stream.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "library/io/io.h"
#include "tests/fuzz/fuzz_common.h"

using namespace kovo_library;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  fuzz_io::quiet();
  const std::string path = fuzz_io::write_file(data, size, "input");
  const char *by_name = nullptr, *by_stream = nullptr;
  try {
    by_name = kovo::ftype(nullptr, path.c_str());
    std::FILE *const f = std::fopen(path.c_str(), "rb");
    if (!f) return 0;
    by_stream = kovo::ftype(f, path.c_str());
    std::fclose(f);
  } catch (KovoException &) {
    return 0;
  }
  // Both ways see the same bytes.
  if ((by_name == nullptr) != (by_stream == nullptr) || (by_name && std::strcmp(by_name, by_stream)))
    __builtin_trap();
  return 0;
}
