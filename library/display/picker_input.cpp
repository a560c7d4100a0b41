// One pass of the feature picker, input side: where the pointer is, the
// window keys, the selection rules of the mouse and the end of a selection.
#include "library/display/picker_internal.h"

#include <algorithm>
#include <iterator>

namespace kovo_library {
namespace kovo_picker {

namespace {

bool key_flag(const KovoDisplay &disp, unsigned int keysym) {
  for (unsigned int k = 0; k < KovoDisplay::key_count; ++k)
    if (KovoDisplay::key_codes[k] == keysym) return disp.key_states[k].load();
  return false;
}

// Sets a coordinate, telling whether it changed.
bool set_changed(int &target, int value) {
  const bool changed = target != value;
  target = value;
  return changed;
}

} // namespace

session::session(KovoDisplay &display, unsigned int feature_, int ox, int oy, int oz, bool exit_key, bool z_shown,
                 bool full_depth_def, unsigned int w_, unsigned int h_, unsigned int d_, unsigned int s_)
  : disp(display), feature(feature_), offset_x(ox), offset_y(oy), offset_z(oz), exit_on_key(exit_key),
    show_z(z_shown), full_depth_default(full_depth_def), w(w_), h(h_), d(d_), s(s_), dp(d_ > 1 ? d_ : 0),
    LW(w_ + (d_ > 1 ? d_ : 0)), LH(h_ + (d_ > 1 ? d_ : 0)), fit_w(0), fit_h(0), full_depth(full_depth_def) {}

bool session::control_held() const { return key_flag(disp, key_control_l) || key_flag(disp, key_control_r); }

bool session::modifier_held() const {
  return control_held() || key_flag(disp, key_shift_l) || key_flag(disp, key_shift_r);
}

void session::read_pointer() {
  // The buttons first: a press stores its pointer position before its
  // button, so the position read next is at least as new as the press.
  pass_buttons = disp.take_buttons(&pass_held);
  omx = mx;
  omy = my;
  mx = disp.mouse_x.load();
  my = disp.mouse_y.load();
  const float mX = mx < 0 ? -1.0f : (float)mx * (float)LW / (float)disp.width,
              mY = my < 0 ? -1.0f : (float)my * (float)LH / (float)disp.height;
  const bool in_x = mX >= 0 && mX < (float)w, in_y = mY >= 0 && mY < (float)h;
  if (in_x && in_y) {
    area = 1;
    X = mX, Y = mY, Z = (float)(step ? Z1 : Z0);
  } else if (in_x && mY >= (float)h) {
    area = 2;
    X = mX, Y = (float)(step ? Y1 : Y0), Z = mY - (float)h;
  } else if (in_y && mX >= (float)w) {
    area = 3;
    X = (float)(step ? X1 : X0), Y = mY, Z = mX - (float)w;
  } else
    area = mX >= (float)w && mY >= (float)h ? 4 : 0;
  if (!pass_buttons) pressed_area = 0;
  else if (!pressed_area) pressed_area = area;
}

void session::resize_for_key(unsigned int k) {
  if (k == 'f') {
    disp.resize_window(KovoDisplay::screen_width(), KovoDisplay::screen_height(), false).toggle_fullscreen();
    return;
  }
  if (!disp.is_empty() && disp.is_fullscreen) disp.toggle_fullscreen();
  unsigned int nw = fit_w, nh = fit_h;
  if (k == 'c') {
    const unsigned int cw = 2 * disp.width / 3, ch = 2 * disp.height / 3;
    nw = KovoDisplay::fit_screen_size(cw, ch, 1, false);
    nh = KovoDisplay::fit_screen_size(cw, ch, 1, true);
  } else if (k == 'd')
    enlarged_size(disp.width, disp.height, nw, nh);
  disp.resize_window((int)nw, (int)nh, false);
}

void session::handle_key() {
  key = disp.take_front_key();
  if (!key || key == key_control_l || key == key_control_r) {
    key = 0;
    return;
  }
  // The keys of the table act with a Control key held at their press (a
  // quick Control+key may be over before this pass); the others stay.
  static const unsigned int table[] = { key_page_up, key_page_down, 's', 'o', 'c', 'd', 'f', 'r', 'v', 'x' };
  if (std::find(std::begin(table), std::end(table), key) == std::end(table) || !disp.take_control_press(key)) return;
  switch (key) {
  // One wheel step per press: the key is marked released, so that the
  // passes that follow while it is held do not add more.
  case key_page_up:
  case key_page_down:
    disp.set_wheel_state(key == key_page_up ? 1 : -1).set_key_state(key, false);
    key = 0;
    return;
  case 's': save_snapshot(); return;
  case 'o': save_instance(); return;
  case 'c': case 'd': case 'f': case 'r': resize_for_key(key); disp.is_resized = true; break;
  case 'v': shared().show_3d_view = !shared().show_3d_view.load(); break;
  case 'x': shared().show_crosshair = !shared().show_crosshair.load(); break;
  default: return;
  }
  disp.set_key_state(key, false);
  discard_view();
  key = 0;
}

void session::apply_selection_rules() {
  const unsigned int buttons = pass_buttons;
  const bool b1 = buttons & 1, b2 = buttons & 2, b4 = buttons & 4, volume = d >= 2;
  const int xi = (int)X, yi = (int)Y, zi = (int)Z;
  bool changed = false;
  if (step == 1 && b1 && area == pressed_area)
    changed = set_changed(X1, xi) | set_changed(Y1, yi) | set_changed(Z1, zi);
  else if (step == 2 && !b1 && area != pressed_area) {
    if (start_area == 1) changed = set_changed(Z1, zi);
    else if (start_area == 2) changed = set_changed(Y1, yi);
    else if (start_area == 3) changed = set_changed(X1, xi);
  }
  if (b2 && area == pressed_area) {
    int &x = step ? X1 : X0, &y = step ? Y1 : Y0, &z = step ? Z1 : Z0;
    changed = (set_changed(x, xi) | set_changed(y, yi) | set_changed(z, zi)) || changed;
  }
  if (changed && volume) discard_view();
  if (b4) {
    X = (float)X0, Y = (float)Y0, Z = (float)Z0;
    step = pressed_area = start_area = area = 0;
    discard_view();
  }
  const int wheel = disp.wheel.load();
  if (wheel) {
    if (!modifier_held() && volume) {
      if (area == 1) Z = (float)((step ? Z1 : Z0) += wheel);
      else if (area == 2) Y = (float)((step ? Y1 : Y0) += wheel);
      else if (area == 3) X = (float)((step ? X1 : X0) += wheel);
      discard_view();
      disp.clear_wheel();
    } else if (!key)
      key = wheel_left_to_caller; // a key read in this pass keeps its effect
  }
  if (step == 0 && b1) {
    if (area == pressed_area) {
      X0 = X1 = xi, Y0 = Y1 = yi, Z0 = Z1 = zi;
      start_area = area;
      step = 1;
    }
  } else if (step == 1 && !b1) {
    if (area == start_area) {
      X1 = xi, Y1 = yi, Z1 = zi;
      step = 2;
      if (volume) {
        if (key_flag(disp, key_control_l)) full_depth = !full_depth_default;
        if (full_depth) step = 3;
      }
    } else {
      step = 0;
      X = (float)X0, Y = (float)Y0, Z = (float)Z0;
      discard_view();
    }
  } else if (step == 2 && b1)
    step = 3;
}

void session::check_completion() {
  if (step && (feature == 0 || step == (d >= 2 ? 3U : 2U))) is_complete = true;
}

void session::clamp_points() {
  const auto clamp = [](int &v, unsigned int size) { v = v < 0 ? 0 : v >= (int)size ? (int)size - 1 : v; };
  clamp(X0, w), clamp(Y0, h), clamp(Z0, d), clamp(X1, w), clamp(Y1, h), clamp(Z1, d);
}

} // namespace kovo_picker
} // namespace kovo_library
