// The modal message dialog of the library (an X11 window with a title, a
// message, up to six buttons and a logo).
#ifndef KOVO_CORE_DISPLAY_H
#define KOVO_CORE_DISPLAY_H

#include "library/core/image.h"

namespace kovo_library {
namespace kovo {

  // Opens a modal window and blocks until the user chooses a button
  // (mouse, or Tab/Right/Down and Left/Up to select, Enter to choose) or
  // closes it (Escape, window close). Returns the index of the chosen
  // button (0 for button1_label) or -1. A null button1_label throws
  // KovoArgumentException; without an X11 display it throws
  // KovoDisplayException "Failed to open X11 display.".
  int dialog(const char *title, const char *msg, const char *button1_label = "OK",
             const char *button2_label = nullptr, const char *button3_label = nullptr,
             const char *button4_label = nullptr, const char *button5_label = nullptr,
             const char *button6_label = nullptr, const Kovo<unsigned char> &logo = Kovo<unsigned char>(),
             bool is_centered = false);

} // namespace kovo
} // namespace kovo_library

#endif
