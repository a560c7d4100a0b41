// Driving the viewers from a test: the viewer runs on a thread of its own
// while the test sets the window's input state (keys, buttons, wheel,
// pointer) the way the event thread does, and reads titles and sizes
// through a second connection.
#ifndef VAMO_TESTS_VIEWERS_VIEWER_DRIVER_H
#define VAMO_TESTS_VIEWERS_VIEWER_DRIVER_H

#include "tests/display/x_test_util.h"

#include <chrono>
#include <functional>
#include <future>
#include <string>

namespace viewer_test {

using display_test::wait_until;
using kovo_library::KovoDisplay;

constexpr unsigned int key_escape = 0xff1b, key_ctrl_left = 0xffe3, key_home = 0xff50, key_p = 0x70,
                       key_space = 0x20, key_pageup = 0xff55, key_pagedown = 0xff56,
                       key_arrowright = 0xff53;

// A viewer call running on its own thread.
class running_viewer {
public:
  explicit running_viewer(std::function<void()> call)
      : done_(std::async(std::launch::async, [call] {
          try {
            call();
          } catch (kovo_library::KovoException &e) {
            return std::string(e.what());
          }
          return std::string();
        })) {}
  ~running_viewer() {
    if (done_.valid()) done_.wait();
  }
  // Whether the call returned within the time.
  bool ends_within(unsigned int ms) {
    return done_.wait_for(std::chrono::milliseconds(ms)) == std::future_status::ready;
  }
  // The message of the library exception the call threw ("" when none).
  std::string error() { return done_.get(); }

private:
  std::future<std::string> done_;
};

// The window's name as the server knows it.
inline std::string window_name(const display_test::x_driver &x, const KovoDisplay &disp) {
  return x.window_name(disp.window);
}

// Waits until the window is open with the given name.
inline bool wait_name(const display_test::x_driver &x, const KovoDisplay &disp, const std::string &name,
                      unsigned int timeout_ms = 5000) {
  return wait_until([&] { return disp.window && window_name(x, disp) == name; }, timeout_ms);
}

// Presses a key (with Control held when asked) as the event thread would.
inline void press(KovoDisplay &disp, unsigned int keysym, bool with_ctrl = false) {
  if (with_ctrl) disp.set_key_state(key_ctrl_left, true);
  disp.set_key_state(keysym, true);
}

// Presses a key every 100 ms (the viewer may begin a cycle that hides an
// earlier press) until the call ends or the time passes; whether it ended.
inline bool press_until_ended(running_viewer &viewer, KovoDisplay &disp, unsigned int keysym, bool with_ctrl = false,
                              unsigned int timeout_ms = 5000) {
  for (unsigned int t = 0; t < timeout_ms; t += 100) {
    press(disp, keysym, with_ctrl);
    if (viewer.ends_within(100)) return true;
  }
  return false;
}

// Sets the pointer position, then waits until the viewer took the event
// and went back to waiting.
inline void point_at(KovoDisplay &disp, int x, int y) {
  disp.mouse_x.store(x);
  disp.mouse_y.store(y);
  disp.is_event.store(true);
  kovo_library::kovo::broadcast_events();
}

// Waits until the viewer consumed the pending event (it clears the flag
// when it waits for the next one).
inline bool wait_consumed(const KovoDisplay &disp) {
  const bool ok = wait_until([&] { return !disp.is_event.load(); }, 3000);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  return ok;
}

} // namespace viewer_test

#endif
