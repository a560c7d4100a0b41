// Fuzz target: the PNM/PNK reader (on a named file and on an in-memory
// stream without a known size) and the PFM reader.
#include <cstdint>
#include <cstdio>

#include "library/core/image.h"
#include "library/io/io.h"
#include "tests/fuzz/fuzz_common.h"

using namespace kovo_library;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  fuzz_io::quiet();
  const char *path = fuzz_io::as_file(data, size, "pnm");
  try {
    Kovo<float> img;
    kovo::load_pnm(img, path);
  } catch (KovoException &) {
  }
  try {
    Kovo<unsigned char> img;
    kovo::load_pfm(img, path);
  } catch (KovoException &) {
  }
  if (size) {
    FILE *f = fmemopen(const_cast<std::uint8_t *>(data), size, "rb");
    if (f) {
      try {
        Kovo<short> img;
        kovo::load_pnm(img, f);
      } catch (KovoException &) {
      }
      std::fclose(f);
    }
  }
  return 0;
}
