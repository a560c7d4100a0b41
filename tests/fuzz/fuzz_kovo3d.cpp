// Fuzz target: arbitrary floats as a Kovo3d column through the quick and
// full checks, the conversion to list form and back, editing and merging.
#include <cstdint>
#include <cstring>

#include "library/core/image.h"
#include "library/d3/d3.h"
#include "tests/fuzz/fuzz_common.h"

using namespace kovo_library;

// Reads the input as one column of n = size / 4 floats, ignoring up to 3 trailing bytes, and takes
// it through the checks, the edits, a merge with itself and the object round trip. Each step works
// on its own copy and catches its own exceptions, so a refusal in one does not skip the next. The
// full check's verdict decides what is asserted later.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  fuzz_io::quiet();
  const std::size_t n = size / 4;
  if (!n || n > 1 << 16) return 0;
  Kovo<float> img(1, (unsigned int)n, 1, 1);
  std::memcpy(img.data, data, n * 4);
  char message[1024];
  img.validate_Kovo3d(false, message);
  const bool is_valid = img.validate_Kovo3d(true, message);
  try {
    Kovo<float> edited(img);
    edited.reverse_Kovo3d().color_Kovo3d(1, 2, 3, 0.5f, true, true).shift_Kovo3d(1, 1, 1);
  } catch (KovoException &) {
  }
  try {
    KovoList<float> pair;
    pair.insert(img);
    pair.insert(img);
    Kovo<float> merged = Kovo<float>::append_Kovo3d(pair);
    // Two valid objects must merge into a valid one; for a rejected column, only surviving the
    // merge counts.
    if (is_valid && !merged.validate_Kovo3d(true)) __builtin_trap();
  } catch (KovoException &) {
  }
  try {
    Kovo<float> vertices(img);
    KovoList<unsigned int> primitives;
    KovoList<float> colors, opacities;
    vertices.Kovo3dtoobject3d(primitives, colors, opacities);
    KovoList<unsigned char> bytes;
    Kovo<float>(img).Kovo3dtoobject3d(primitives, bytes, opacities);
    vertices.object3dtoKovo3d(primitives, colors, Kovo<float>());
    if (is_valid && !vertices.validate_Kovo3d(true)) __builtin_trap();
  } catch (KovoException &) {
  }
  return 0;
}
