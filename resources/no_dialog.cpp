// The message dialog for programs built from part of the library without
// any window (the packing tool of the command library, the fuzz targets):
// library errors that ask for it get no dialog.
#include "library/display/display.h"

namespace kovo_library {
namespace kovo {

int dialog(const char *, const char *, const char *button1_label, const char *, const char *, const char *,
           const char *, const char *, const Kovo<unsigned char> &, bool) {
  if (!button1_label) throw KovoArgumentException("kovo::dialog(): No buttons have been defined.");
  return -1;
}

Kovo<unsigned char> dialog_logo() { return Kovo<unsigned char>(); }

} // namespace kovo
} // namespace kovo_library
