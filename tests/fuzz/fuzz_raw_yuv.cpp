// Fuzz target: the raw and YUV readers, with sizes, offset, chroma and frame
// range taken from the first 8 bytes of the input (kept small) and the rest
// as the file.
#include <climits>
#include <cstdint>

#include "library/core/image.h"
#include "library/io/other_formats.h"
#include "tests/fuzz/fuzz_common.h"

using namespace kovo_library;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  fuzz_io::quiet();
  if (size < 8) return 0;
  const std::uint8_t *p = data;
  const char *path = fuzz_io::as_file(data + 8, size - 8, "raw");
  const unsigned int sx = p[0] % 33, sy = p[1] % 9, sz = p[2] % 3, sc = p[3] % 4;
  try {
    Kovo<float> img;
    kovo::load_raw(img, path, sx, sy, sz, sc, p[4] % 64);
  } catch (KovoException &) {
  }
  try {
    Kovo<bool> img;
    kovo::load_raw(img, path, sx, sy, 1, 1, 0);
  } catch (KovoException &) {
  }
  static const unsigned int chromas[4] = {420, 422, 444, 423};
  const unsigned int last = p[6] & 128 ? UINT_MAX : p[6] % 8;
  try {
    KovoList<float> frames;
    kovo::load_yuv(frames, path, p[0] % 17, p[1] % 17, chromas[p[2] % 4], p[5] % 8, last, p[7] % 4);
  } catch (KovoException &) {
  }
  return 0;
}
