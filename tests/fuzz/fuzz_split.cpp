// Fuzz target: the splitting of a command line into items (quotes,
// escapes, comments, the control characters that stand for them).
#include "tests/fuzz/fuzz_interp_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  vamo &interp = fuzz_interp::interpreter();
  const std::string text = fuzz_interp::text_of(data, size);
  try {
    const kovo_library::KovoList<char> items = interp.split_command_line(text.c_str());
    (void)items;
  } catch (kovo_library::KovoException &) {
  } catch (vamo_exception &) {
  }
  return 0;
}
