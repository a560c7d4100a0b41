// What the image viewer and the list viewer share: the keysyms they test,
// the modifier tests on a window's key state, the window sizes they fit to
// the screen and the exit rule of their keys.
#ifndef KOVO_DISPLAY_LIST_VIEWER_SUPPORT_H
#define KOVO_DISPLAY_LIST_VIEWER_SUPPORT_H

#include "library/display/display.h"

namespace kovo_library {
namespace kovo_viewer {

// X keysyms tested by the viewers.
enum keysym : unsigned int {
  key_space = 0x20, key_c = 0x63, key_d = 0x64, key_f = 0x66, key_o = 0x6f, key_p = 0x70, key_r = 0x72,
  key_s = 0x73, key_w = 0x77, key_escape = 0xff1b, key_home = 0xff50, key_left = 0xff51, key_up = 0xff52,
  key_right = 0xff53, key_down = 0xff54, key_pageup = 0xff55, key_pagedown = 0xff56, key_padadd = 0xffab,
  key_padsub = 0xffad, key_pad1 = 0xffb1, key_pad2 = 0xffb2, key_pad3 = 0xffb3, key_pad4 = 0xffb4,
  key_pad6 = 0xffb6, key_pad7 = 0xffb7, key_pad8 = 0xffb8, key_pad9 = 0xffb9, key_shiftleft = 0xffe1,
  key_shiftright = 0xffe2, key_ctrlleft = 0xffe3, key_ctrlright = 0xffe4
};

// Whether the named key of this keysym is held in the window.
bool is_key_held(const KovoDisplay &disp, unsigned int keysym);
inline bool is_ctrl_held(const KovoDisplay &disp) {
  return is_key_held(disp, key_ctrlleft) || is_key_held(disp, key_ctrlright);
}
inline bool is_shift_held(const KovoDisplay &disp) {
  return is_key_held(disp, key_shiftleft) || is_key_held(disp, key_shiftright);
}
// The newest entry of the window's key history (0: none).
inline unsigned int front_key(const KovoDisplay &disp) { return disp.keys[0].load(std::memory_order_relaxed); }

// The key that survives the viewers' exit rule: every key with
// exit_on_anykey, else only Escape and Ctrl+W; 0 otherwise.
unsigned int exit_key(KovoDisplay &disp, unsigned int key, bool exit_on_anykey);

// KovoDisplay::fit_screen_size for both sides.
struct window_size {
  unsigned int width, height;
};
window_size fit_screen(unsigned int dx, unsigned int dy, unsigned int dz = 1);
// The viewers' own fit of (dx, dy, dz): at least 128 pixels a side, at
// most 'percent' % of the screen.
window_size viewer_fit(unsigned int dx, unsigned int dy, unsigned int dz, float percent);

// Resizes the window to a fitted size.
inline void resize_to(KovoDisplay &disp, const window_size &size) {
  disp.resize_window((int)size.width, (int)size.height);
}

// One axis of the image viewer's view box (inclusive ends) and its moves
// within an axis of 'size' values: one step back or forward (a quarter of
// the extent, pinned at the ends), a zoom out by an eighth on each side and
// a zoom in by a quarter around c.
struct axis {
  int lo, hi;
  int extent() const { return hi - lo; }
};
void pan_back(axis &a, unsigned int size);
void pan_forward(axis &a, unsigned int size);
void zoom_out_axis(axis &a, unsigned int size);
void zoom_in_axis(axis &a, int c);

// Leaves fullscreen when the window is in it.
void leave_fullscreen(KovoDisplay &disp);
// Empties the event state of a window as the viewers do on entry: events,
// buttons and wheel cleared, no pending event, resize or move, timer 0.
void reset_viewer_events(KovoDisplay &disp);

} // namespace kovo_viewer
} // namespace kovo_library

#endif
