// Fuzz target: the TIFF reader, in two pixel types. Files that the reader
// hands to the outside converters fail at once here (no converter is
// found).
#include <cstdint>

#include "library/core/image.h"
#include "library/io/io.h"
#include "tests/fuzz/fuzz_common.h"

using namespace kovo_library;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  fuzz_io::quiet();
  const char *path = fuzz_io::as_file(data, size, "tif");
  try {
    Kovo<float> img;
    kovo::load_tiff(img, path);
  } catch (KovoException &) {
  }
  try {
    Kovo<unsigned short> img;
    kovo::load_tiff(img, path);
  } catch (KovoException &) {
  }
  return 0;
}
