// Item substitution, display forms: the open state of the interpreter's
// display windows, their features ({*N,feature,...}) with the reading and
// clearing of mouse, button, wheel, key and window flags, the screen size,
// and the 88 key names of the windows' key flags.
#include "interpreter/substitute/substitute_internal.h"

#include <algorithm>
#include <cstring>

namespace vamo_lang {

// Turns a form such as {*2,w,-k} into text by working on a copy of a window's state.
// append_display_value fills the copy through fields_of, append_display_features prints from it
// and clears fields in it, and clear_in then writes back what changed. The position of a name in
// the table below is also the index into the key arrays of the window and of the copy, so the
// order of the names must agree with them.
const char *const vamo::display_key_names[vamo::display_key_count] = {
  "ESC", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12", "PAUSE",
  "1", "2", "3", "4", "5", "6", "7", "8", "9", "0",
  "BACKSPACE", "INSERT", "HOME", "PAGEUP", "TAB",
  "Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P",
  "DELETE", "END", "PAGEDOWN", "CAPSLOCK",
  "A", "S", "D", "F", "G", "H", "J", "K", "L", "ENTER", "SHIFTLEFT",
  "Z", "X", "C", "V", "B", "N", "M", "SHIFTRIGHT", "ARROWUP", "CTRLLEFT", "APPLEFT", "ALT",
  "SPACE", "ALTGR", "APPRIGHT", "MENU", "CTRLRIGHT", "ARROWLEFT", "ARROWDOWN", "ARROWRIGHT",
  "PAD0", "PAD1", "PAD2", "PAD3", "PAD4", "PAD5", "PAD6", "PAD7", "PAD8", "PAD9",
  "PADADD", "PADSUB", "PADMUL", "PADDIV"
};

// Letters in the given name are folded to upper case to match the table, so enter and ENTER are
// the same key. Null, empty and unknown names give -1.
int vamo::find_display_key(const char *name) {
  if (!name) return -1;
  for (unsigned int k = 0; k < display_key_count; ++k) {
    const char *a = display_key_names[k], *b = name;
    for (; *a && *b; ++a, ++b) {
      const char cb = (*b >= 'a' && *b <= 'z') ? (char)(*b - 'a' + 'A') : *b;
      if (*a != cb) break;
    }
    // Both strings must end together; otherwise F1 would match F10.
    if (!*a && !*b) return (int)k;
  }
  return -1;
}

namespace subst {

bool screen_size(unsigned int &width, unsigned int &height) {
  width = height = 0;
  try {
    width = (unsigned int)kovo_library::KovoDisplay::screen_width();
    height = (unsigned int)kovo_library::KovoDisplay::screen_height();
  } catch (kovo_library::KovoDisplayException &) {
    // The width may already be set when the height call throws, so both are zeroed again.
    width = height = 0;
    return false;
  }
  return true;
}

bool is_display_form(const std::string &s) {
  if (s.empty() || s[0] != '*') return false;
  std::size_t k = 1;
  if (k < s.size() && s[k] >= '0' && s[k] <= '9') ++k;
  if (k == s.size()) return true;
  // The forms *, *3 and *3,w pass; *12 does not, because one digit at most is taken, and a comma
  // needs something after it.
  return s[k] == ',' && k + 1 < s.size();
}

namespace {

int open_state(const display_fields &w) { return w.width && w.height && !w.closed ? 1 : 0; }

// The state of display window `disp` as the display forms read it.
display_fields fields_of(const kovo_library::KovoDisplay &disp) {
  display_fields w;
  w.width = (int)disp.width;
  w.height = (int)disp.height;
  w.window_width = (int)disp.window_width.load();
  w.window_height = (int)disp.window_height.load();
  w.normalization = (int)disp.normalization;
  w.fullscreen = disp.is_fullscreen;
  w.title = disp.title;
  w.mouse_x = disp.mouse_x.load();
  w.mouse_y = disp.mouse_y.load();
  w.button = disp.buttons.load();
  w.wheel = disp.wheel.load();
  w.last_key = disp.keys ? disp.keys[0].load() : 0;
  w.closed = disp.is_closed.load();
  w.resized = disp.is_resized.load();
  w.moved = disp.is_moved.load();
  for (unsigned int k = 0; k < vamo::display_key_count; ++k) {
    // The count is loaded once and kept, because clear_in later stores this same number as seen.
    w.key_presses[k] = disp.key_presses[k].load();
    // A key reads as 1 while held, or when its press count differs from the count last seen: 5
    // against 4 gives 1 even if the key is already up.
    w.keys[k] = disp.key_states[k].load() || w.key_presses[k] != disp.key_presses_seen[k].load() ? 1 : 0;
  }
  return w;
}

// Writes back into the window the values that a feature list cleared
// (those that differ from what was read), leaving the rest to the window's
// event thread.
void clear_in(kovo_library::KovoDisplay &disp, const display_fields &before, const display_fields &after) {
  // The two coordinates are cleared as a pair, so a change in either writes both.
  if (after.mouse_x != before.mouse_x || after.mouse_y != before.mouse_y) {
    disp.mouse_x = after.mouse_x;
    disp.mouse_y = after.mouse_y;
  }
  if (after.button != before.button) disp.buttons = after.button;
  if (after.wheel != before.wheel) disp.wheel = after.wheel;
  if (after.last_key != before.last_key && disp.keys) disp.keys[0] = after.last_key;
  if (after.closed != before.closed) disp.is_closed = after.closed;
  if (after.resized != before.resized) disp.is_resized = after.resized;
  if (after.moved != before.moved) disp.is_moved = after.moved;
  for (unsigned int k = 0; k < vamo::display_key_count; ++k) {
    if (after.keys[k] != before.keys[k]) disp.key_states[k] = after.keys[k] != 0;
    // The presses recorded before the read are taken into account; one
    // arriving since will be seen by the next read.
    if (after.keys_read[k]) disp.key_presses_seen[k] = before.key_presses[k];
  }
}

} // namespace

void append_display_features(std::string &out, display_fields &w, const char *list,
                             char separator, unsigned int title_limit) {
  bool first = true;
  // The loop ends at the NUL, after a value has been written, so an empty list or a trailing comma
  // still gives a value for the empty feature, the open state.
  for (const char *p = list;; ++p) {
    const char *const end = p + std::strcspn(p, ",");
    std::string feature(p, end);
    if (!first) out += separator;
    first = false;
    bool clear = false;
    // A leading '-' asks for a clear after the read. Names starting with a letter in this set keep
    // their '-', so -w matches nothing below and gives 0.
    if (feature.size() > 1 && feature[0] == '-' && !std::strchr("dehntuvw", feature[1])) {
      clear = true;
      feature.erase(0, 1);
    }
    if (feature.empty() || feature == "-") out += format("%d", open_state(w));
    else if (feature == "w") out += format("%d", w.width);
    else if (feature == "h") out += format("%d", w.height);
    else if (feature == "d") out += format("%d", w.window_width);
    else if (feature == "e") out += format("%d", w.window_height);
    else if (feature == "wh") out += format("%lu", (unsigned long)w.width * (unsigned long)w.height);
    else if (feature == "de")
      out += format("%lu", (unsigned long)w.window_width * (unsigned long)w.window_height);
    else if (feature == "u" || feature == "v" || feature == "uv") {
      unsigned int sw = 0, sh = 0;
      screen_size(sw, sh);
      if (feature == "u") out += format("%d", (int)sw);
      else if (feature == "v") out += format("%d", (int)sh);
      else out += format("%lu", (unsigned long)sw * (unsigned long)sh);
    } else if (feature == "n") out += format("%d", w.normalization);
    else if (feature == "f") out += format("%d", w.fullscreen ? 1 : 0);
    else if (feature == "t") {
      const char *const title = w.title ? w.title : "";
      // The limit counts a terminating NUL, so 256 lets 255 characters through; the test keeps a
      // limit of 0 from wrapping around.
      const std::size_t limit = title_limit ? title_limit - 1 : 0;
      out.append(title, std::min(std::strlen(title), limit));
    } else if (feature == "x" || feature == "y") {
      // The value is printed before it is cleared, and clearing one coordinate clears both: -x,y
      // prints the real x and then -1.
      out += format("%d", feature == "x" ? w.mouse_x : w.mouse_y);
      if (clear) w.mouse_x = w.mouse_y = -1;
    } else if (feature == "b") {
      out += format("%d", (int)w.button);
      if (clear) w.button = 0;
    } else if (feature == "o") {
      out += format("%d", w.wheel);
      if (clear) w.wheel = 0;
    } else if (feature == "k") {
      out += format("%u", w.last_key);
      if (clear) w.last_key = 0;
    } else if (feature == "c") {
      out += format("%d", w.closed ? 1 : 0);
      if (clear) w.closed = false;
    } else if (feature == "r") {
      out += format("%d", w.resized ? 1 : 0);
      if (clear) w.resized = false;
    } else if (feature == "m") {
      out += format("%d", w.moved ? 1 : 0);
      if (clear) w.moved = false;
    } else {
      // The feature names compared above are case-sensitive and come before the keys, so w is the
      // width and W is the key W.
      const int key = vamo::find_display_key(feature.c_str());
      out += format("%d", key >= 0 ? (int)w.keys[key] : 0);
      if (key >= 0) {
        // Set even without '-', since reading a key is enough for clear_in to mark its presses as
        // seen.
        w.keys_read[key] = 1;
        // A press seen once reads as held only while the key is down.
        if (clear) w.keys[key] = 0;
      }
    }
    if (!*end) break;
    p = end;
  }
}

void append_display_value(expand_state &st, const std::string &s, char separator) {
  const unsigned int n = s.size() > 1 && s[1] >= '0' && s[1] <= '9' ? (unsigned int)(s[1] - '0') : 0;
  const std::size_t comma = s.find(',');
  if (!vamo::has_screen()) {
    if (comma == std::string::npos) {
      st.out += '0';
      return;
    }
    st.out += '0';
    // One 0 is written per feature, so the number of values is the same as with a window: *0,w,h
    // gives 0,0 when the separator is a comma.
    for (std::size_t k = comma + 1; k < s.size(); ++k)
      if (s[k] == ',') {
        st.out += separator;
        st.out += '0';
      }
    return;
  }
  // A slot without a window (an interpreter made without its windows)
  // reads as a closed window with the mouse outside it.
  kovo_library::KovoDisplay *const disp = st.interp.display_window(n);
  display_fields w = disp ? fields_of(*disp) : display_fields();
  if (comma == std::string::npos) {
    st.out += format("%d", open_state(w));
    return;
  }
  const display_fields before = w;
  append_display_features(st.out, w, s.c_str() + comma + 1, separator, st.scratch_size);
  // Clears made on a default copy are dropped, as there is no window to receive them.
  if (disp) clear_in(*disp, before, w);
}

} // namespace subst
} // namespace vamo_lang
