// Fuzz target: the OpenEXR reader, in two pixel types.
#include <cstdint>

#include "library/core/image.h"
#include "library/io/other_formats.h"
#include "tests/fuzz/fuzz_common.h"

using namespace kovo_library;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  fuzz_io::quiet();
  // The path points into a static string of as_file and stays valid until its next call, so both
  // loads can use it.
  const char *path = fuzz_io::as_file(data, size, "exr");
  try {
    Kovo<float> img;
    kovo::load_exr(img, path);
  } catch (KovoException &) {
  }
  // A separate try block lets this load run even when the first one throws.
  try {
    Kovo<unsigned char> img;
    kovo::load_exr(img, path);
  } catch (KovoException &) {
  }
  return 0;
}
