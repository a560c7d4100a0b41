// Fuzz target: the ASCII and delimiter-separated text readers.
#include <cstdint>
#include <cstdio>

#include "library/core/image.h"
#include "library/io/io.h"
#include "tests/fuzz/fuzz_common.h"

using namespace kovo_library;

// Gives one file to load_ascii as float and load_dlm as double, in separate try blocks, so that a
// refusal by the first still lets the second run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  fuzz_io::quiet();
  const char *path = fuzz_io::as_file(data, size, "txt");
  try {
    Kovo<float> img;
    kovo::load_ascii(img, path);
  } catch (KovoException &) {
  }
  try {
    Kovo<double> img;
    kovo::load_dlm(img, path);
  } catch (KovoException &) {
  }
  return 0;
}
