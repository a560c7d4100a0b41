// The interactive feature picker: a point, a segment, a box or an ellipse
// picked with the mouse in a display window. This file holds the call
// itself: the start, the loop of passes and the result; the steps of a pass
// live in the picker_*.cpp sources.
#include "library/display/picker_internal.h"

#include <cstring>

namespace kovo_library {
namespace kovo_picker {

// Runs one interactive pick in a display window and returns the picked coordinates. start() opens
// the window or moves it back on screen, saves the display settings it changes and sets the
// initial point; run() repeats passes until a key, a finished pick or a closed window ends them;
// finish() builds the result and restores the settings. The three work on the same session fields,
// so they are called once each in that order, as select_feature() does. get_select_feature() wraps
// the call in a window of its own.
template<typename T> void typed_session<T>::start(const char *title, const unsigned int *point, bool reset_3d_view) {
  fit_w = KovoDisplay::fit_screen_size(w, h, d, false);
  fit_h = KovoDisplay::fit_screen_size(w, h, d, true);
  const int sw = KovoDisplay::screen_width(), sh = KovoDisplay::screen_height();
  if (!disp.is_empty()) {
    if (title) disp.set_window_title("%s", title);
    const int x = disp.window_x.load(), y = disp.window_y.load(), ww = (int)disp.window_width.load(),
              wh = (int)disp.window_height.load();
    // A window that sticks out is moved back: on a 1920-wide screen an 800-wide window at x = 1500
    // goes to 1120. The outer max wins for a window larger than the screen, which then starts at
    // 0.
    if (!disp.is_empty() && (x < 0 || y < 0 || x + ww > sw || y + wh > sh))
      disp.move_window(std::max(0, std::min(x, sw - ww)), std::max(0, std::min(y, sh - wh)));
  } else if (title)
    disp.assign(fit_w, fit_h, title, 1, false, false);
  else {
    char name[128];
    kovo::snprintf_locked(name, sizeof(name), "Kovo<%s> (%ux%ux%ux%u)", Kovo<T>::pixel_type(), w, h, d, s);
    disp.assign(fit_w, fit_h, name, 1, false, false);
  }
  if ((int)w > sw || (int)h > sh) thumbnail = img.get_resize((int)fit_w, (int)fit_h, (int)d, -100, 1,
                                                             kovo::boundary::dirichlet, 0, 0, 0, 0);
  saved_normalization = disp.normalization;
  saved_resized = disp.is_resized.load();
  disp.normalization = 0;
  // No key of the caller's is pending for the passes.
  disp.show_window().set_key_state(0, true).take_key_presses().clear_wheel().show_mouse();
  // The modulo wraps the caller's point into the image, so x = 70 in a width of 64 becomes 6.
  // Without a point the start is the centre.
  if (point) X0 = (int)(point[0] % w), Y0 = (int)(point[1] % h), Z0 = (int)(point[2] % d);
  else X0 = (int)(w / 2), Y0 = (int)(h / 2), Z0 = (int)(d / 2);
  if (reset_3d_view) {
    set_pose(Kovo<float>());
    shared().show_3d_view = false;
  }
}

template<typename T> void typed_session<T>::run() {
  while (!key && !is_complete && !disp.is_closed.load()) {
    read_pointer();
    handle_key();
    if (area >= 1 && area <= 3) apply_selection_rules();
    else {
      if (area == 4 && shared().show_3d_view && !vertices.is_empty()) update_view3d_pose();
      // Outside areas 1 to 3 there is no image position under the pointer, which -1 stands for in
      // the steps below.
      mx = my = -1;
      X = Y = Z = -1;
    }
    check_completion();
    clamp_points();
    if (mx != omx || my != omy || view.is_empty() || (d >= 2 && view3d.is_empty())) redraw();
    // A key left non-zero ends the loop. Without exit_on_key only escape and control+w keep it;
    // the short circuit makes sure a control press is taken only when the key is 'w'.
    if (!exit_on_key && key != key_escape && !(key == 'w' && disp.take_control_press('w'))) key = 0;
    // A key that ends the picker ends it now, not after the next event; a
    // press seen after its release needs a pass of its own for the release.
    if (!is_complete && !key && pass_buttons == pass_held) disp.wait_input(pass_held);
    if (disp.is_resized.load()) {
      disp.resize_window((int)disp.window_width.load(), (int)disp.window_height.load(), false);
      disp.is_resized = false;
      discard_view();
      // The display's flag was cleared above, so finish() needs this one to report the resize to
      // the caller.
      resize_happened = true;
    }
  }
}

template<typename T> Kovo<int> typed_session<T>::finish(unsigned int *point) {
  Kovo<int> res(1, feature ? 6 : 3, 1, 1, -1);
  // Written for a cancelled pick too, and before the box corners are extended or sorted, so it
  // holds the start point as picked.
  if (point) point[0] = (unsigned int)X0, point[1] = (unsigned int)Y0, point[2] = (unsigned int)Z0;
  if (is_complete) {
    if (feature == 2) {
      // A full-depth box covers the whole axis across the plane it was started in, for example z =
      // 0..d - 1 for area 1.
      if (full_depth) {
        if (start_area == 1) Z0 = 0, Z1 = (int)d - 1;
        else if (start_area == 2) Y0 = 0, Y1 = (int)h - 1;
        else if (start_area == 3) X0 = 0, X1 = (int)w - 1;
      }
      if (X0 > X1) std::swap(X0, X1);
      if (Y0 > Y1) std::swap(Y0, Y1);
      if (Z0 > Z1) std::swap(Z0, Z1);
    }
    const bool picked = X1 >= 0 && Y1 >= 0 && Z1 >= 0;
    // An ellipse reports absolute differences in place of the second point: X0 = 10 and X1 = 4
    // give 10 and 6. A segment keeps the order of its ends.
    const int values[6] = { X0, Y0, Z0, feature == 3 ? std::abs(X1 - X0) : X1, feature == 3 ? std::abs(Y1 - Y0) : Y1,
                            feature == 3 ? std::abs(Z1 - Z0) : Z1 };
    // Without a valid second point the result keeps its initial -1 values.
    if (picked) {
      const unsigned int n = feature == 0 ? 3 : feature <= 3 ? 6 : 3;
      std::copy(values, values + n, res.data);
    }
  }
  const bool middle_held = disp.buttons.load() & 4;
  if (!exit_on_key || !middle_held) disp.clear_buttons();
  if (!pointer_shown) disp.show_mouse();
  disp.normalization = saved_normalization;
  disp.is_resized = saved_resized || resize_happened;
  if (key != wheel_left_to_caller) disp.set_key_state(key, true);
  return res;
}

} // namespace kovo_picker

template<typename T>
Kovo<int> Kovo<T>::select_feature(KovoDisplay &display, const char *title, unsigned int feature, unsigned int *point,
                                  int offset_x, int offset_y, int offset_z, bool exit_on_key, bool reset_3d_view,
                                  bool show_z, bool full_depth_default) const {
  if (is_empty()) return Kovo<int>(1, feature ? 6 : 3, 1, 1, -1);
  kovo_picker::typed_session<T> ses(*this, display, feature, offset_x, offset_y, offset_z, exit_on_key, show_z,
                                    full_depth_default);
  ses.start(title, point, reset_3d_view);
  ses.run();
  return ses.finish(point);
}

template<typename T>
Kovo<int> Kovo<T>::get_select_feature(const char *title, unsigned int feature, unsigned int *point, bool exit_on_key,
                                      bool full_depth_default) const {
  KovoDisplay disp;
  const Kovo<int> res = select_feature(disp, title, feature, point, 0, 0, 0, exit_on_key, true, false,
                                       full_depth_default);
  disp.close_window();
  return res;
}

#define KOVO_INSTANTIATE_SELECT_FEATURE(T) \
  template Kovo<int> Kovo<T>::select_feature(KovoDisplay &, const char *, unsigned int, unsigned int *, int, int, \
                                             int, bool, bool, bool, bool) const; \
  template Kovo<int> Kovo<T>::get_select_feature(const char *, unsigned int, unsigned int *, bool, bool) const; \
  template struct kovo_picker::typed_session<T>;
KOVO_FOR_EACH_PIXEL_TYPE(KOVO_INSTANTIATE_SELECT_FEATURE)
#undef KOVO_INSTANTIATE_SELECT_FEATURE

} // namespace kovo_library
