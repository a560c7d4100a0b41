// Fuzz target: the OFF reader, and the writer on what it read.
#include <cstdint>

#include "library/core/image.h"
#include "library/d3/d3.h"
#include "tests/fuzz/fuzz_common.h"

using namespace kovo_library;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  fuzz_io::quiet();
  const char *path = fuzz_io::as_file(data, size, "off");
  try {
    Kovo<float> vertices;
    KovoList<unsigned int> primitives;
    KovoList<float> colors;
    vertices.load_off(primitives, colors, path);
    if (!vertices.is_empty()) vertices.save_off(primitives, colors, "/dev/null");
  } catch (KovoException &) {
  }
  return 0;
}
