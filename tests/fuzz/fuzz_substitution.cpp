// Fuzz target: the substitution of an item (variables, image features,
// expressions in braces, escapes) on a list of two images. The forms that
// run commands (${...} and run() in expressions) are left out, so that an
// input never starts a command.
#include "tests/fuzz/fuzz_interp_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  vamo &interp = fuzz_interp::interpreter();
  const std::string text = fuzz_interp::text_of(data, size);
  if (text.find("${") != std::string::npos || text.find("run") != std::string::npos) return 0;
  using namespace kovo_library;
  KovoList<float> images(2), parent_images;
  for (unsigned int l = 0; l < images.size; ++l) {
    images[l].assign(3, 2, 1, 2);
    for (std::uint64_t k = 0; k < images[l].size(); ++k) images[l].data[k] = (float)(l + k) / 2;
  }
  KovoList<char> names(2), parent_names;
  names[0] = kovo::make_text("first");
  names[1] = kovo::make_text("second");
  try {
    interp.call_stack.assign(1);
    interp.call_stack[0] = kovo::make_text(".");
    const Kovo<char> res =
      interp.expand_item(text.c_str(), images, names, parent_images, parent_names, nullptr, nullptr, size & 1);
    if (!res.is_empty() && res.data[res.size() - 1] != 0) __builtin_trap();
  } catch (KovoException &) {
  } catch (vamo_exception &) {
  }
  return 0;
}
