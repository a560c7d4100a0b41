// Fuzz target: the expression language's parser and compiler, on an image
// of 4x3x2x1 (compiled only: nothing is run).
#include <cstdint>
#include <string>

#include "expr/math_parser.h"
#include "tests/fuzz/fuzz_common.h"

using namespace kovo_library;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  fuzz_io::quiet();
  static const Kovo<float> img(4, 3, 2, 1, 0.f);
  std::string text(reinterpret_cast<const char *>(data), size);
  const std::size_t zero = text.find('\0');
  if (zero != std::string::npos) text.resize(zero);
  try {
    Kovo<float>::kovo_math_parser mp(text.c_str(), "fuzz", img);
  } catch (KovoException &) {
  }
  return 0;
}
