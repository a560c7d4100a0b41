// Internal helpers of item substitution shared by its source files: the
// working state of one call, the text helpers (protection, control bytes,
// clipping, names), the brace forms of image features and expressions, and
// the display forms with the state of one display window.
#ifndef VAMO_INTERPRETER_SUBSTITUTE_INTERNAL_H
#define VAMO_INTERPRETER_SUBSTITUTE_INTERNAL_H

#include <cstddef>
#include <string>

#include "interpreter/vamo.h"

namespace vamo_lang {
namespace subst {

// Most nested calls of vamo::expand_item in one thread (pairs of braces,
// ${...} forms and the substitutions of the commands they run).
constexpr unsigned int max_nesting = 1024;

// Working state of one call of vamo::expand_item.
struct expand_state {
  vamo &interp;
  KovoList<float> &images;
  KovoList<char> &names;
  KovoList<float> &parent_images;
  KovoList<char> &parent_names;
  const unsigned int *local_counts;
  const Kovo<unsigned int> *selection;
  std::string out;
  // Size of the scratch text: values formatted into it (the window title)
  // are cut to this size minus one. Starts at 40 bytes, grows to 256 when a
  // name is scanned and to the length of an image name when a name feature
  // is read.
  unsigned int scratch_size = 40;

  expand_state(vamo &interp, KovoList<float> &images, KovoList<char> &names,
               KovoList<float> &parent_images, KovoList<char> &parent_names,
               const unsigned int *local_counts, const Kovo<unsigned int> *selection)
      : interp(interp), images(images), names(names), parent_images(parent_images),
        parent_names(parent_names), local_counts(local_counts), selection(selection) {}

  void grow_scratch(std::size_t size) {
    if (size > scratch_size) scratch_size = (unsigned int)size;
  }
  // Substitutes a piece of text (braces content) by a recursive call,
  // without the dot shortcuts.
  std::string expand(const std::string &text);
};

// ---- Texts ----

using kovo::is_name_char;
inline bool is_name_start(char c) { return is_name_char(c) && !(c >= '0' && c <= '9'); }
// Length of the run of name characters at `p` (at most 255).
std::size_t name_run(const char *p);
// Whether the whole text is a name (1 to 255 name characters, no leading digit).
bool is_exact_name(const std::string &text);

// Appends `n` bytes with '$', '{', '}', ',' and the double quote replaced by
// the control bytes 23, 24, 25, 26 and 28, so the text is never substituted
// again nor split at its commas.
void append_protected(std::string &out, const char *text, std::size_t n);
// A text of more than `max` bytes shown as its head, "(...)" and its tail
// (30 + 5 + 29 bytes for 64).
std::string clip(const std::string &text, std::size_t max = 64);
// The part of an error message after its first ": " (the whole message when
// it has none).
const char *message_tail(const char *message);
// printf-style formatting into a std::string (C locale numbers).
std::string format(const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
// Values joined by `separator`, each in `number_format`.
void append_values(std::string &out, const double *values, std::size_t n, char separator,
                   const char *number_format);

// ---- Brace forms (substitute_features.cpp) ----

// Appends the value of a brace form other than the display forms: character
// codes, escaped text, protected text, image features, "@" subsets and
// expressions. `raw_length` is the length of the content as written (the
// separator suffix removed), `s` its substitution.
void append_brace_value(expand_state &st, std::size_t raw_length, const std::string &s,
                        char separator);

// ---- Display forms (substitute_display.cpp) ----

// The state of one display window that the display forms read and clear.
struct display_fields {
  int width = 0, height = 0;                 // image area
  int window_width = 0, window_height = 0;   // window on the screen
  int normalization = 0;
  bool fullscreen = false;
  const char *title = nullptr;
  int mouse_x = -1, mouse_y = -1;
  unsigned int button = 0;
  int wheel = 0;
  unsigned int last_key = 0;                 // first entry of the key history
  bool closed = true, resized = false, moved = false;
  // A key reads as pressed while it is down, and once more after a press
  // that no reader has seen yet (pressed and released between two reads).
  unsigned char keys[vamo::display_key_count] = {};
  unsigned int key_presses[vamo::display_key_count] = {};  // presses recorded when read
  unsigned char keys_read[vamo::display_key_count] = {};   // set for every key a feature read
};

// Screen size of the default X11 screen; false when it cannot be opened.
bool screen_size(unsigned int &width, unsigned int &height);

// Whether `s` is a display form ("*", "*N", "*,list" or "*N,list").
bool is_display_form(const std::string &s);
// Appends the value of a display form: the open state of window N, or the
// features of its list joined by `separator`. Without a screen every value
// is "0" and nothing is reset.
void append_display_value(expand_state &st, const std::string &s, char separator);
// The values of a feature list on one window (no screen test): reads, and
// with "-" clears, the window state. `title_limit` is the scratch size that
// cuts the title.
void append_display_features(std::string &out, display_fields &window, const char *list,
                             char separator, unsigned int title_limit);

} // namespace subst
} // namespace vamo_lang

#endif
