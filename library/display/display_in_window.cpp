// The image viewer: one image explored in a display window. Each cycle runs
// the feature picker in box mode on the part of the image in view; a box
// drawn becomes the new view, and the wheel and the keys zoom, pan and step
// through slices. Ctrl+P plays the slices of a volume view as an animation.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "library/display/display_internal.h"
#include "library/display/list_viewer_support.h"
#include "library/kovo.h"

namespace kovo_library {
namespace kovo_viewer {

// key_codes and key_states are parallel arrays, so the index of the keysym finds its state. A
// keysym missing from the table counts as not held.
bool is_key_held(const KovoDisplay &disp, unsigned int keysym) {
  for (unsigned int k = 0; k < KovoDisplay::key_count; ++k)
    if (KovoDisplay::key_codes[k] == keysym) return disp.key_states[k].load(std::memory_order_relaxed);
  return false;
}

// Returns the key that ends the viewer, or 0 to go on. The control press of W is consumed only if
// the earlier tests fail, since the conditions short-circuit.
unsigned int exit_key(KovoDisplay &disp, unsigned int key, bool exit_on_anykey) {
  if (exit_on_anykey || key == key_escape || (key == key_w && disp.take_control_press(key_w))) return key;
  return 0;
}

window_size fit_screen(unsigned int dx, unsigned int dy, unsigned int dz) {
  return { KovoDisplay::fit_screen_size(dx, dy, dz, false), KovoDisplay::fit_screen_size(dx, dy, dz, true) };
}

// Computes a window size for an image within a percentage of the screen. A depth above 1 is added
// to both sides to make room for the depth projections: 100x50x10 enters the fit as 110x60. Each
// side of the result is at least 128.
window_size viewer_fit(unsigned int dx, unsigned int dy, unsigned int dz, float percent) {
  float w = dx < 2 ? 1.f : (float)dx, h = dy < 2 ? 1.f : (float)dy;
  if (dz > 1) {
    w += (float)dz;
    h += (float)dz;
  }
  const float mw = std::floor((float)KovoDisplay::screen_width() * percent * 0.01f + 0.5f),
              mh = std::floor((float)KovoDisplay::screen_height() * percent * 0.01f + 0.5f);
  kovo_display_detail::fit_within(w, h, 128, 128, mw, mh);
  const float rw = std::floor(std::max(w, 128.f) + 0.5f), rh = std::floor(std::max(h, 128.f) + 0.5f);
  return { rw < 1 ? 1U : (unsigned int)rw, rh < 1 ? 1U : (unsigned int)rh };
}

void leave_fullscreen(KovoDisplay &disp) {
  if (!disp.is_empty() && disp.is_fullscreen) disp.toggle_fullscreen();
}

// Run before the viewer starts, so that keys, clicks or wheel turns left from earlier use of the
// window do not act on the first view.
void reset_viewer_events(KovoDisplay &disp) {
  disp.clear_events().clear_buttons().clear_wheel();
  disp.is_event.store(false, std::memory_order_relaxed);
  disp.is_resized.store(false, std::memory_order_relaxed);
  disp.is_moved.store(false, std::memory_order_relaxed);
  disp.timer = 0;
}

// Step of a pan along an axis.
static int pan_step(const axis &a, unsigned int size) {
  // The step is a quarter of the extent: 25 for an extent of 100. Extents up to 3 would divide to
  // 0, so they move by 1, and an axis of size 1 does not move.
  const int e = a.extent();
  if (e >= -3 && e <= 3) return size > 1 ? 1 : 0;
  return size > 1 ? e / 4 : 0;
}

// Moves towards 0 and keeps the extent. 10..50 steps by 10 to 0..40; a further step would pass 0,
// so the view stays at 0..40.
void pan_back(axis &a, unsigned int size) {
  const int s = pan_step(a, size), e = a.extent();
  if (a.lo - s >= 0) {
    a.lo -= s;
    a.hi -= s;
  } else {
    a.lo = 0;
    a.hi = e;
  }
}

void pan_forward(axis &a, unsigned int size) {
  const int s = pan_step(a, size);
  // Widened to long long so that the sum cannot overflow and the comparison with the unsigned size
  // stays signed.
  if ((long long)a.hi + s < (long long)size) {
    a.lo += s;
    a.hi += s;
  } else {
    // The remaining distance to the last index replaces the step. With size 100, 70..95 has a step
    // of 6 but moves by 4, to 74..99.
    const int m = (int)size - 1 - a.hi;
    a.lo += m;
    a.hi += m;
  }
}

void zoom_out_axis(axis &a, unsigned int size) {
  const int e = a.extent();
  // Each end moves by an eighth of the extent, or by 1 where the division would give 0.
  const int s = (e >= -7 && e <= 7) ? (size > 1 ? 1 : 0) : (size > 1 ? e / 8 : 0);
  a.lo -= s;
  a.hi += s;
  if (a.lo < 0) {
    // What sticks out below 0 is added at the far end. With size 100, 5..85 grows to -5..95 and
    // ends as 0..99, since 100 is cut to the last index.
    a.hi = std::min(a.hi - a.lo, (int)size - 1);
    a.lo = 0;
  }
  if ((long long)a.hi >= (long long)size) {
    a.lo = std::max(a.lo - (a.hi - (int)size + 1), 0);
    a.hi = (int)size - 1;
  }
}

void zoom_in_axis(axis &a, int c) {
  if (a.extent() <= 4) return;
  a.lo = c - 3 * (c - a.lo) / 4;
  a.hi = c + 3 * (a.hi - c) / 4;
}

} // namespace kovo_viewer

namespace {

using namespace kovo_viewer;

// The changes of the view asked for in one cycle, applied in this order.
struct view_moves {
  // Several flags can be set in one cycle, as the diagonal keypad keys do, so these are separate
  // flags and not one choice.
  bool zoom_in = false, zoom_out = false, left = false, right = false, up = false, down = false, back = false,
       forward = false;
  int zoom_x = 0, zoom_y = 0; // window point of the zoom in
};

// The state of one call of the viewer.
template<typename T>
struct image_viewer {
  const Kovo<T> &img;
  KovoDisplay &disp;
  unsigned int *XYZ;
  bool exit_on_anykey, exit_on_simpleclick;
  // Bounds are inclusive indices into the whole image. They become meaningful in reset_view, which
  // the initial is_reset forces in the first cycle.
  axis ax{ 0, 0 }, ay{ 0, 0 }, az{ 0, 0 };
  unsigned int point[3] = { 0, 0, 0 };
  bool is_reset = true, is_resize = false, is_first_cycle = true;
  unsigned int cw = 0, ch = 0;
  int mouse_x = -1, mouse_y = -1;
  std::string title_text;
  unsigned int key = 0;
  bool is_done = false;

  image_viewer(const Kovo<T> &img, KovoDisplay &disp, unsigned int *XYZ, bool exit_on_anykey,
               bool exit_on_simpleclick)
      : img(img), disp(disp), XYZ(XYZ), exit_on_anykey(exit_on_anykey), exit_on_simpleclick(exit_on_simpleclick) {}

  // An empty image also counts as whole: after reset_view its axes run from 0 to -1, which equals
  // size minus 1. run relies on this to choose the black image.
  bool is_whole() const {
    return ax.lo == 0 && ay.lo == 0 && az.lo == 0 && ax.hi == (int)img.width - 1 && ay.hi == (int)img.height - 1 &&
           az.hi == (int)img.depth - 1;
  }

  void reset_view() {
    if (XYZ) {
      point[0] = XYZ[0];
      point[1] = XYZ[1];
      point[2] = XYZ[2];
    } else {
      // Reads the axes before they are overwritten below, so without XYZ the point becomes the
      // centre of the view being left: 20..59 gives 40. In the first cycle the result is 0.
      point[0] = (unsigned int)((ax.lo + ax.hi + 1) / 2);
      point[1] = (unsigned int)((ay.lo + ay.hi + 1) / 2);
      point[2] = (unsigned int)((az.lo + az.hi + 1) / 2);
    }
    resize_to(disp, fit_screen(img.width, img.height, img.depth));
    ax = { 0, (int)img.width - 1 };
    ay = { 0, (int)img.height - 1 };
    az = { 0, (int)img.depth - 1 };
    // Taking the window size as the previous extents makes the factors in resize_in_proportion
    // cancel, so the next resize uses the proportions of the full view directly.
    cw = disp.width;
    ch = disp.height;
    is_resize = true;
    is_reset = false;
  }

  // Resizes the window to the proportions of a view of extents (ncw, nch).
  void resize_in_proportion(unsigned int ncw, unsigned int nch) {
    if (!img.is_empty() && is_resize && !disp.is_fullscreen && cw && ch) {
      // Scales each window side by the change of its view extent, then brings the longer side back
      // to its former length. A 400x400 window whose view goes from 100x100 to 50x100 asks for
      // 200x400.
      const float a = (float)disp.width * (float)ncw / (float)cw, b = (float)disp.height * (float)nch / (float)ch,
                  m = (float)std::max(disp.width, disp.height), s = 1 / std::max(a, b);
      resize_to(disp, fit_screen((unsigned int)std::floor(a * m * s), (unsigned int)std::floor(b * m * s), 1));
      is_resize = false;
    }
    // Recorded even when no resize took place, so that the next one measures its change from the
    // view last shown.
    cw = ncw;
    ch = nch;
  }

  void set_title(const Kovo<T> &view) {
    // Starting from the plain title drops the coordinates of the previous cycle. A suffix is then
    // added for an axis of the image that the view has narrowed to one position.
    disp.set_window_title("%s", title_text.c_str());
    if (img.width > 1 && view.width == 1) disp.set_window_title("%s | x=%u", disp.title, (unsigned int)ax.lo);
    if (img.height > 1 && view.height == 1) disp.set_window_title("%s | y=%u", disp.title, (unsigned int)ay.lo);
    if (img.depth > 1 && view.depth == 1) disp.set_window_title("%s | z=%u", disp.title, (unsigned int)az.lo);
  }

  // The box the picker returned (view coordinates), or a click.
  void take_box(const Kovo<int> &box) {
    const int x = box[0], y = box[1], z = box[2], x2 = box[3], y2 = box[4], z2 = box[5];
    // The box must extend in x or y. In a volume it must also extend in z, or in both x and y; a
    // line along x alone is treated as a click. A flat image accepts that line.
    if ((x != x2 || y != y2) && (z != z2 || (x != x2 && y != y2) || img.depth < 2)) {
      // Box coordinates count from the start of the view: in a view starting at x=30, a box from 5
      // to 20 becomes 35..50.
      const int x0 = ax.lo, y0 = ay.lo, z0 = az.lo;
      ax = { x0 + x, x0 + x2 };
      ay = { y0 + y, y0 + y2 };
      az = { z0 + z, z0 + z2 };
      is_resize = true;
    } else if (!exit_on_simpleclick) {
      // A click returns to the full view. When clicks may end the viewer, a click on a partial
      // view still resets it, and a click on the whole view ends it.
      is_reset = is_resize = true;
    } else if (!img.is_empty() && !is_whole()) {
      is_reset = true;
    } else {
      is_done = true;
    }
  }

  // A wheel turn w left by the picker.
  void take_wheel(int w, view_moves &moves) {
    // Ctrl zooms, Shift pans vertically, and both together pan horizontally. A plain turn zooms a
    // flat image but requests no move here for a volume.
    const bool ctrl = is_ctrl_held(disp), shift = is_shift_held(disp);
    if ((!ctrl && !shift && img.depth <= 1) || (ctrl && !shift)) {
      if (w > 0) {
        moves.zoom_in = true;
        moves.zoom_x = mouse_x;
        moves.zoom_y = mouse_y;
      } else {
        moves.zoom_out = true;
      }
    } else if (shift && !ctrl) {
      (w > 0 ? moves.up : moves.down) = true;
    } else if (ctrl && shift) {
      (w > 0 ? moves.right : moves.left) = true;
    }
  }

  // The viewer's keys; returns the key left for the exit test.
  unsigned int take_key(unsigned int k, const Kovo<T> &view, view_moves &moves) {
    // Returning 0 marks the key as used, so it cannot end the viewer even with exit_on_anykey.
    // Keys the viewer does not use are passed back for exit_key.
    switch (k) {
    case key_home: is_reset = is_resize = true; return 0;
    case key_left: case key_pad4: moves.left = true; return 0;
    case key_up: case key_pad8: moves.up = true; return 0;
    case key_right: case key_pad6: moves.right = true; return 0;
    case key_down: case key_pad2: moves.down = true; return 0;
    case key_pageup: moves.back = true; return 0;
    case key_pagedown: moves.forward = true; return 0;
    case key_padadd:
      moves.zoom_in = true;
      moves.zoom_x = (int)(disp.width / 2);
      moves.zoom_y = (int)(disp.height / 2);
      return 0;
    case key_padsub: moves.zoom_out = true; return 0;
    case key_pad1: moves.left = moves.down = true; return 0;
    case key_pad3: moves.right = moves.down = true; return 0;
    case key_pad7: moves.left = moves.up = true; return 0;
    case key_pad9: moves.right = moves.up = true; return 0;
    // Swallowed so that pressing a modifier for a combination does not close a viewer that exits
    // on any key.
    case key_shiftleft: case key_shiftright: case key_ctrlleft: case key_ctrlright: return 0;
    case key_p:
      // Control held at the press of P, also when released since.
      if (disp.take_control_press(key_p) && view.depth >= 2) {
        animate(view);
        return 0;
      }
      return k;
    default: return k;
    }
  }

  // Maps a window point to image coordinates. The window holds the x-y plane with depth panels to
  // its right and below. For 100x50x20 in a 240x140 window, mx=220 gives X=110, past the plane by
  // 10, so with the whole image in view the zoom centres on z=10.
  void zoom_in(int mx, int my) {
    const long long w = img.width, h = img.height, d = img.depth, dz = d > 1 ? d : 0;
    const long long ww = std::max(1U, disp.width), wh = std::max(1U, disp.height);
    // The mouse position is -1 outside the window, so the point is brought inside before scaling.
    mx = std::min(std::max(mx, 0), (int)ww - 1);
    my = std::min(std::max(my, 0), (int)wh - 1);
    const long long X = (w + dz) * mx / ww, Y = (h + dz) * my / wh;
    // The axis that the panel under the mouse does not show keeps the last point, and so do all
    // three in the corner outside the panels.
    long long cx = point[0], cy = point[1], cz = point[2];
    if (X < w) {
      cx = X * (ax.extent() + 1) / w + ax.lo;
      if (Y < h) cy = Y * (ay.extent() + 1) / h + ay.lo;
      else cz = (Y - h) * (az.extent() + 1) / d + az.lo;
    } else if (Y < h) {
      cy = Y * (ay.extent() + 1) / h + ay.lo;
      cz = (X - w) * (az.extent() + 1) / d + az.lo;
    }
    zoom_in_axis(ax, (int)cx);
    zoom_in_axis(ay, (int)cy);
    zoom_in_axis(az, (int)cz);
  }

  void zoom_out() {
    zoom_out_axis(ax, img.width);
    zoom_out_axis(ay, img.height);
    zoom_out_axis(az, img.depth);
    const float r = (float)ax.extent() / (float)ay.extent(), q = (float)disp.width / (float)disp.height;
    // Differences are taken for the ratio and its inverse, so tall and wide views are treated
    // alike. A resize is requested when both exceed 0.01.
    if (std::min(std::fabs(r - q), std::fabs(1 / r - 1 / q)) > 0.01f) is_resize = true;
  }

  // Zooms come before pans, so the pan steps are computed from the new extents.
  void apply(const view_moves &m) {
    if (m.zoom_in) zoom_in(m.zoom_x, m.zoom_y);
    if (m.zoom_out) zoom_out();
    if (m.left) pan_back(ax, img.width);
    if (m.right) pan_forward(ax, img.width);
    if (m.up) pan_back(ay, img.height);
    if (m.down) pan_forward(ay, img.height);
    if (m.back) pan_back(az, img.depth);
    if (m.forward) pan_forward(az, img.depth);
  }

  // Plays the slices of view in the window until a click, an unused key or the closing of the
  // window ends it, then restores the window's room for the depth panels.
  void animate(const Kovo<T> &view);
  void run();
};

// One key of the animation; false when it ends the animation.
struct animation_state {
  // Number of loop passes a slice waits, kept as a float so that keys and wheel can change it by
  // fractions.
  float delay = 5;
  unsigned int counter = 0, z = 0;
  bool is_paused = false;
};

template<typename T>
void image_viewer<T>::animate(const Kovo<T> &view) {
  const unsigned int D = view.depth, vw = view.width, vh = view.height;
  disp.set_key_state(key_p, false);
  disp.clear_wheel();
  // Shrinks the window to the part used by the x-y plane: 240x140 showing 100x50 with 20 slices
  // becomes 200x100. The wide type keeps the products from overflowing.
  resize_to(disp, fit_screen((unsigned int)((unsigned long long)disp.width * vw / (vw + D)),
                             (unsigned int)((unsigned long long)disp.height * vh / (vh + D)), 1));
  animation_state a;
  // The remainder keeps the start within the slices of the view. D is at least 2, because take_key
  // checks the depth before calling.
  a.z = point[2] % D;
  bool is_running = !disp.is_closed.load(std::memory_order_relaxed);
  // A click shorter than a step still ends the animation.
  while (is_running && !disp.take_buttons()) {
    disp.wait(20);
    if (disp.is_resized.load(std::memory_order_relaxed))
      disp.resize_window((int)disp.window_width.load(std::memory_order_relaxed),
                         (int)disp.window_height.load(std::memory_order_relaxed), false);
    if (!a.counter) {
      const Kovo<T> slice = view.get_crop(0, 0, (int)a.z, 0, (int)vw - 1, (int)vh - 1, (int)a.z,
                                          (int)view.spectrum - 1, kovo::boundary::dirichlet);
      disp.set_window_title("%s | z=%d", title_text.c_str(), (int)a.z);
      disp.display(slice);
      // From here on a.z is the slice to draw next, one past the slice on the screen. The stepping
      // keys depend on that.
      a.z = (a.z + 1) % D;
    }
    // A paused counter stays at 1, so nothing is redrawn until a key sets it to 0. When running
    // with a delay of 5, it counts to 6 before returning to 0, so a slice is drawn on every sixth
    // pass.
    if (a.is_paused) a.counter = 1;
    else if (++a.counter > (unsigned int)a.delay) a.counter = 0;
    if (const int w = disp.wheel.load(std::memory_order_relaxed)) {
      a.delay -= (float)w / 3;
      disp.clear_wheel();
    }
    // A key pressed and released within a step is still taken once.
    unsigned int k = disp.take_front_key();
    const bool ctrl = (k == key_c || k == key_d || k == key_f || k == key_r) && disp.take_control_press(k);
    if (ctrl) {
      // Ctrl+F toggles fullscreen itself, so leaving it beforehand would turn a request to leave
      // into one to enter again.
      if (k != key_f) leave_fullscreen(disp);
      if (k == key_c) resize_to(disp, fit_screen(2 * disp.width / 3, 2 * disp.height / 3, 1));
      else if (k == key_d) resize_to(disp, viewer_fit(3 * disp.width / 2, 3 * disp.height / 2, 1, 100));
      else if (k == key_r) resize_to(disp, fit_screen(img.width, img.height, 1));
      else {
        disp.resize_window(KovoDisplay::screen_width(), KovoDisplay::screen_height(), false);
        disp.toggle_fullscreen();
      }
      disp.set_key_state(k, false);
      k = 0;
    } else if (k == key_space || k == key_left || k == key_up || k == key_right || k == key_down ||
               k == key_pageup || k == key_pagedown) {
      if (k == key_space) a.is_paused = !a.is_paused;
      else if (k == key_left || k == key_up) {
        a.is_paused = true;
        // Forces a redraw in the next pass. As a.z is already one ahead, this shows the following
        // slice and then pauses again.
        a.counter = 0;
      } else if (k == key_right || k == key_down) {
        a.is_paused = true;
        a.counter = 0;
        // Two back from the next slice is one back from the slice shown. With 10 slices and slice
        // 0 shown, a.z is 1 and becomes 9; adding D first avoids unsigned wraparound.
        a.z = (a.z + D - 2) % D;
      } else {
        a.delay += k == key_pageup ? -0.3f : 0.3f;
      }
      disp.set_key_state(k, false);
      k = 0;
    } else if (k == key_ctrlleft || k == key_ctrlright) {
      k = 0;
    }
    // The lower limit keeps the conversion to unsigned in the counter test valid after repeated
    // speeding up.
    a.delay = std::min(std::max(a.delay, 1.f), 39.f);
    // A key not set to 0 above ends the animation. It is not handed to the viewer, because
    // take_key returns 0 after animate.
    is_running = !k && !disp.is_closed.load(std::memory_order_relaxed);
  }
  const unsigned int Dp = D < 2 ? 0 : D;
  // Undoes the shrinking at the start: 200x100 with 20 slices of 100x50 becomes 240x140 again.
  resize_to(disp, fit_screen((unsigned int)((unsigned long long)(Dp + vw) * disp.width / vw),
                             (unsigned int)((unsigned long long)(Dp + vh) * disp.height / vh), 1));
  disp.set_window_title("%s", title_text.c_str());
  disp.clear_events().clear_buttons().clear_wheel();
}

template<typename T>
void image_viewer<T>::run() {
  // Shown for an empty image, so that the picker has one pixel to work on.
  static const Kovo<T> black(1, 1, 1, 1, (T)0);
  while (!key && !is_done) {
    if (disp.is_closed.load(std::memory_order_relaxed)) break;
    if (is_reset) reset_view();
    // The view: the image itself when whole, else the crop of the box.
    Kovo<T> crop;
    // The crop is declared outside the condition because view may refer to it for the rest of the
    // cycle. A whole image is used directly, without a copy.
    const bool whole = is_whole();
    if (!whole) crop = img.get_crop(ax.lo, ay.lo, az.lo, 0, ax.hi, ay.hi, az.hi, (int)img.spectrum - 1,
                                    kovo::boundary::dirichlet);
    const Kovo<T> &view = whole ? (img.is_empty() ? black : img) : crop;
    const int dz = az.extent() + 1 <= 1 ? 0 : az.extent() + 1;
    resize_in_proportion((unsigned int)(ax.extent() + 1 + dz), (unsigned int)(ay.extent() + 1 + dz));
    set_title(view);
    // A key pressed since the last cycle took its key (during the pacing
    // wait) is this cycle's key: the picker would start past it.
    Kovo<int> box;
    // When the picker is skipped, box stays empty, and the size test below sends the cycle to
    // take_key.
    if (!disp.has_pending_front_key()) {
      // Hands the picker the mouse position it left in the previous cycle, since the viewer keeps
      // its own copy between cycles.
      disp.mouse_x.store(mouse_x, std::memory_order_relaxed);
      disp.mouse_y.store(mouse_y, std::memory_order_relaxed);
      box = view.select_feature(disp, nullptr, 2, point, ax.lo, ay.lo, az.lo, true, is_first_cycle, img.depth > 1,
                                true);
      is_first_cycle = false;
      mouse_x = disp.mouse_x.load(std::memory_order_relaxed);
      mouse_y = disp.mouse_y.load(std::memory_order_relaxed);
    }
    view_moves moves;
    if (const int w = disp.wheel.load(std::memory_order_relaxed)) {
      take_wheel(w, moves);
      disp.clear_wheel();
    }
    unsigned int k = 0;
    // A negative coordinate means that no box was completed, so the cycle looks for a key instead.
    if (box.size() >= 6 && box[0] >= 0 && box[1] >= 0 && box[2] >= 0 && box[3] >= 0 && box[4] >= 0 && box[5] >= 0)
      take_box(box);
    else
      k = take_key(disp.take_front_key(), view, moves);
    apply(moves);
    disp.wait(100);
    // A non-zero result ends the loop and stays in key, where display_in_window finds it.
    key = exit_key(disp, k, exit_on_anykey);
  }
}

} // namespace

// Shows the image in disp until a key, a click or the closing of the window ends the viewer. An
// empty display is first given a window fitted to the screen; an open one is reused and retitled
// if a title is passed.
template<typename T>
const Kovo<T> &Kovo<T>::display_in_window(KovoDisplay &disp, const char *title, bool display_info, unsigned int *XYZ,
                                          bool exit_on_anykey, bool exit_on_simpleclick) const {
  if (disp.is_empty()) {
    const window_size size = fit_screen(width, height, depth);
    disp.assign(size.width, size.height, title, 1, false);
    if (!title) disp.set_window_title("Kovo<%s> (%ux%ux%ux%u)", pixel_type(), width, height, depth, spectrum);
  } else if (title) {
    disp.set_window_title("%s", title);
  }
  disp.show_window();
  reset_viewer_events(disp);
  image_viewer<T> viewer(*this, disp, XYZ, exit_on_anykey, exit_on_simpleclick);
  // Copied because set_title and animate keep rewriting the window title and need the original
  // text to start from.
  viewer.title_text = disp.title ? disp.title : "";
  if (display_info) print(viewer.title_text.c_str());
  viewer.run();
  // Marks the key that ended the viewer as pressed again, so the caller can see which one it was.
  if (viewer.key) disp.set_key_state(viewer.key, true);
  // Written back however the viewer ended, so the caller's point changes even if the window was
  // closed.
  if (XYZ) {
    XYZ[0] = viewer.point[0];
    XYZ[1] = viewer.point[1];
    XYZ[2] = viewer.point[2];
  }
  return *this;
}

// The template bodies are in this source file, so the pixel types that other sources may link
// against are instantiated here.
template const Kovo<float> &Kovo<float>::display_in_window(KovoDisplay &, const char *, bool, unsigned int *, bool,
                                                           bool) const;
template const Kovo<double> &Kovo<double>::display_in_window(KovoDisplay &, const char *, bool, unsigned int *, bool,
                                                             bool) const;

} // namespace kovo_library
