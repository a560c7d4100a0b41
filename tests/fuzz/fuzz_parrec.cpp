// Fuzz target: the PAR/REC reader, named by either file of the pair. The
// input up to its first zero byte is the .par header, the rest the .rec data.
#include <cstdint>
#include <cstring>
#include <string>

#include "library/core/image.h"
#include "library/io/other_formats.h"
#include "tests/fuzz/fuzz_common.h"

using namespace kovo_library;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  fuzz_io::quiet();
  const void *zero = size ? std::memchr(data, 0, size) : nullptr;
  const std::size_t split = zero ? (std::size_t)((const std::uint8_t *)zero - data) : size;
  const std::string par = fuzz_io::write_file(data, split, "input.par");
  const std::string rec = fuzz_io::write_file(data + split + (split < size), size - split - (split < size),
                                              "input.rec");
  try {
    KovoList<float> list;
    kovo::load_parrec(list, par.c_str());
  } catch (KovoException &) {
  }
  try {
    KovoList<unsigned short> list;
    kovo::load_parrec(list, rec.c_str());
  } catch (KovoException &) {
  }
  return 0;
}
