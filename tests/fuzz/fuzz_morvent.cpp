// Fuzz target: the MORVENT reader.
#include <cstdint>

#include "library/core/image.h"
#include "library/io/other_formats.h"
#include "tests/fuzz/fuzz_common.h"

using namespace kovo_library;

// Hands the input to the MORVENT reader as a file; a loaded image and a library exception are both
// accepted outcomes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  fuzz_io::quiet();
  const char *path = fuzz_io::as_file(data, size, "mor");
  try {
    Kovo<float> img;
    kovo::load_morvent(img, path);
  } catch (KovoException &) {
  }
  return 0;
}
