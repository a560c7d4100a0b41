// Fuzz target: the Analyze/NIfTI reader, on the input as one .nii file and
// split after its first 348 bytes into a .hdr/.img pair.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "library/core/image.h"
#include "library/io/other_formats.h"
#include "tests/fuzz/fuzz_common.h"

using namespace kovo_library;

namespace {

template<typename T> void read(const char *path) {
  try {
    Kovo<T> img;
    kovo::load_analyze(img, path);
  } catch (KovoException &) {
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  fuzz_io::quiet();
  const std::string single = fuzz_io::as_file(data, size, "nii");
  read<float>(single.c_str());
  // The pair: the same temporary name with the other extensions.
  const std::string base = single.substr(0, single.size() - 3);
  const std::size_t split = size < 348 ? size : 348;
  const std::string header = base + "hdr", values = base + "img";
  auto put = [](const std::string &name, const std::uint8_t *bytes, std::size_t n) {
    FILE *f = std::fopen(name.c_str(), "wb");
    if (!f) std::abort();
    if (n) std::fwrite(bytes, 1, n, f);
    std::fclose(f);
  };
  put(header, data, split);
  put(values, data + split, size - split);
  read<double>(header.c_str());
  read<unsigned char>(values.c_str());
  return 0;
}
