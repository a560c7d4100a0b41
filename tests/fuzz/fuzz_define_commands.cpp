// Fuzz target: the command-file reader (definitions, continued lines,
// comments, debug markers), as a text and with a file name; the tables are
// emptied after each input.
#include "tests/fuzz/fuzz_interp_common.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  vamo &interp = fuzz_interp::interpreter();
  const std::string text = fuzz_interp::text_of(data, size);
  try {
    unsigned int added = 0, replaced = 0;
    bool is_main = false;
    interp.define_commands(text.c_str(), nullptr, &added, &replaced, &is_main);
    if (added > interp.count_commands()) __builtin_trap();
    interp.define_commands(text.c_str(), "fuzz.vamo", &added, &replaced, &is_main);
  } catch (kovo_library::KovoException &) {
  } catch (vamo_exception &) {
  }
  interp.remove_all_commands();
  interp.command_files.assign();
  return 0;
}
