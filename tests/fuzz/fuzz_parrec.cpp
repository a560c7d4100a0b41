// Fuzz target: the PAR/REC reader. The input up to its first zero byte is
// the .par header, the rest the .rec data.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
  const std::string par = fuzz_io::as_file(data, split, "par");
  const std::string rec = par.substr(0, par.size() - 3) + "rec";
  FILE *f = std::fopen(rec.c_str(), "wb");
  if (!f) std::abort();
  if (size > split + 1) std::fwrite(data + split + 1, 1, size - split - 1, f);
  std::fclose(f);
  try {
    KovoList<float> list;
    kovo::load_parrec(list, par.c_str());
  } catch (KovoException &) {
  }
  try {
    Kovo<unsigned short> img;
    kovo::load_image(img, rec.c_str());
  } catch (KovoException &) {
  }
  return 0;
}
