// Runs the feature picker on its own thread against a window of a private
// Xvfb server and drives it through the window's input state: pointer,
// buttons, keys and wheel are set the way the event thread sets them, and
// every step waits until the picker has made a pass that saw it.
#ifndef VAMO_TESTS_PICKER_PICKER_DRIVER_H
#define VAMO_TESTS_PICKER_PICKER_DRIVER_H

#include "tests/display/x_test_util.h"

#include "library/display/picker_internal.h"

#include <future>

namespace picker_test {

using namespace kovo_library;

constexpr unsigned int escape = 0xFF1B, control_l = 0xFFE3, control_r = 0xFFE4, shift_l = 0xFFE1;

struct options {
  unsigned int feature = 2;
  unsigned int *point = nullptr;
  int offset[3] = { 0, 0, 0 };
  bool exit_on_key = false, reset_3d_view = true, show_z = false, full_depth_default = false;
  const char *title = nullptr;
};

class picker_driver {
public:
  KovoDisplay disp;

  // Opens the window (unless open_width is 0) and starts the picker on img.
  template<typename T>
  void start(const Kovo<T> &img, const options &opt, unsigned int open_width = 0, unsigned int open_height = 0) {
    if (open_width) disp.assign(open_width, open_height, "picker test", 3);
    result_ = std::async(std::launch::async, [this, &img, opt] {
      return img.select_feature(disp, opt.title, opt.feature, opt.point, opt.offset[0], opt.offset[1],
                                opt.offset[2], opt.exit_on_key, opt.reset_3d_view, opt.show_z,
                                opt.full_depth_default);
    });
    display_test::wait_until([&] { return disp.window_width.load() != 0; });
    pass();
  }

  // Waits until the picker has run a pass that began after this call
  // (or has returned): two rounds of waking it and seeing it wait again.
  void pass() {
    for (int round = 0; round < 2; ++round) {
      disp.is_event = true;
      kovo::broadcast_events();
      display_test::wait_until([&] { return !disp.is_event.load() || done(); }, 5000);
    }
  }

  bool done() const { return result_.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }

  Kovo<int> result() {
    const bool ready = result_.wait_for(std::chrono::seconds(20)) == std::future_status::ready;
    EXPECT_TRUE(ready) << "the picker did not end";
    if (!ready) { // end it as a closed window would
      disp.is_closed = true;
      kovo::broadcast_events();
    }
    return result_.get();
  }

  void move(int x, int y) {
    disp.mouse_x = x;
    disp.mouse_y = y;
    pass();
  }
  void button(unsigned int number, bool pressed) {
    disp.set_button_state(number, pressed);
    pass();
  }
  void click(int x, int y, unsigned int number = 1) {
    move(x, y);
    button(number, true);
    button(number, false);
  }
  void drag(int x0, int y0, int x1, int y1) {
    move(x0, y0);
    button(1, true);
    move(x1, y1);
    button(1, false);
  }
  void key(unsigned int keysym, bool pressed = true) {
    disp.set_key_state(keysym, pressed);
    pass();
  }
  // Control (left) with a key, both released afterwards.
  void control_key(unsigned int keysym) {
    key(control_l);
    key(keysym);
    key(keysym, false);
    key(control_l, false);
  }
  void wheel(int amount) {
    disp.set_wheel_state(amount);
    pass();
  }

  // The window's pixel (r, g, b) at (x, y), as the server shows it.
  unsigned long pixel(int x, int y) {
    display_test::x_driver x11;
    return x11.pixel(disp.window, x, y);
  }

private:
  std::future<Kovo<int>> result_;
};

// The window position of the centre of a layout cell (voxel u of a
// layout of 'layout' cells over 'window' pixels, integral ratios only).
inline int centre(unsigned int u, unsigned int window, unsigned int layout) {
  return (int)(u * window / layout + window / layout / 2);
}

inline std::vector<int> values(const Kovo<int> &img) { return std::vector<int>(img.begin(), img.end()); }

#define PICKER_PROCESS() IN_DISPLAY_PROCESS(24)

} // namespace picker_test

#endif
