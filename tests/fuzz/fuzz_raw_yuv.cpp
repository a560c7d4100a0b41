// Fuzz target: the raw and YUV readers, with sizes, offset, chroma and frame
// range taken from the first 24 bytes of the input and the rest as the
// file. A flag bit chooses small sizes or large ones (up to 65535 a side,
// 2^20 values in all: the caller's sizes are allocated whole, a short file
// leaving zeros) with offsets and first frames up to 2^32, far past the
// file's end.
#include <climits>
#include <cstdint>
#include <cstring>

#include "library/core/image.h"
#include "library/io/other_formats.h"
#include "tests/fuzz/fuzz_common.h"

using namespace kovo_library;

namespace {

std::uint32_t u32(const std::uint8_t *p) {
  std::uint32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  fuzz_io::quiet();
  if (size < 24) return 0;
  const std::uint8_t *p = data;
  const char *path = fuzz_io::as_file(data + 24, size - 24, "raw");
  const bool large = p[0] & 1;
  unsigned int s[4];
  for (int k = 0; k < 4; ++k) s[k] = u32(p + 4 + 4 * k);
  if (!large) {
    s[0] %= 33;
    s[1] %= 9;
    s[2] %= 3;
    s[3] %= 4;
  } else {
    for (unsigned int &v : s) v %= 65536;
    s[3] %= 5;
    // At most 2^20 values: the largest size is halved until they fit.
    for (;;) {
      std::uint64_t n = 1;
      for (const unsigned int v : s) n *= v ? v : 1;
      if (n <= (1u << 20)) break;
      unsigned int *largest = s;
      for (unsigned int &v : s) if (v > *largest) largest = &v;
      *largest /= 2;
    }
  }
  const std::uint64_t offset = large ? u32(p + 20) : p[20] % 64;
  try {
    Kovo<float> img;
    kovo::load_raw(img, path, s[0], s[1], s[2], s[3], offset);
  } catch (KovoException &) {
  }
  try {
    Kovo<bool> img;
    kovo::load_raw(img, path, s[0], s[1], 1, 1, 0);
  } catch (KovoException &) {
  }
  static const unsigned int chromas[4] = {420, 422, 444, 423};
  const unsigned int first = large ? u32(p + 20) : p[21] % 8;
  const unsigned int last = p[22] & 128 ? UINT_MAX : p[22] % 8;
  // A frame of at most 2^18 pixels.
  unsigned int fx = large ? s[0] : s[0] % 17, fy = large ? s[1] : s[1] % 17;
  while ((std::uint64_t)fx * fy > (1u << 18)) (fx > fy ? fx : fy) /= 2;
  try {
    KovoList<float> frames;
    kovo::load_yuv(frames, path, fx, fy, chromas[p[1] % 4], first, last, p[23] % 4);
  } catch (KovoException &) {
  }
  return 0;
}
