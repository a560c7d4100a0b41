// Input of display windows on a private Xvfb server, driven with xdotool:
// keys and their histories, auto-repeat, buttons, wheel, the pointer,
// resizing by another client, the close request, and the waits for events.
#include "tests/display/x_test_util.h"

#include <future>
#include <string>

namespace input_test {

using namespace kovo_library;
using display_test::wait_until;
using display_test::x_driver;
using display_test::xdotool;

namespace {

constexpr unsigned int a_flag = 43, shift_left_flag = 53;

// A shown 200 x 150 window at (0, 0) with the pointer over it at (50, 40).
struct input_window {
  KovoDisplay disp;
  bool ready = false;
  input_window() {
    disp.assign(200, 150, "input");
    ready = xdotool({ "mousemove", "50", "40" }) &&
            wait_until([&] { return disp.mouse_x.load() == 50 && disp.mouse_y.load() == 40; });
  }
};

#define NEED_XDOTOOL() \
  do { \
    if (!display_test::has_program("xdotool")) GTEST_SKIP() << "xdotool is not installed"; \
  } while (0)

// In a test body: the test goes on in its own process, with 'disp' the
// shown input window under the pointer.
#define OPEN_INPUT_WINDOW(disp) \
  NEED_XDOTOOL(); \
  IN_DISPLAY_PROCESS(24); \
  input_window disp##_window; \
  ASSERT_TRUE(disp##_window.ready); \
  KovoDisplay &disp = disp##_window.disp

TEST(DisplayInput, KeyPressAndReleaseHistories) {
  OPEN_INPUT_WINDOW(disp);
  ASSERT_TRUE(xdotool({ "keydown", "a" }));
  ASSERT_TRUE(wait_until([&] { return disp.keys[0].load() == 0x61; }));
  EXPECT_TRUE(disp.key_states[a_flag].load());
  EXPECT_EQ(disp.keys[1].load(), 0u);
  EXPECT_EQ(disp.released_keys[0].load(), 0u);
  ASSERT_TRUE(xdotool({ "keyup", "a" }));
  ASSERT_TRUE(wait_until([&] { return disp.released_keys[0].load() == 0x61; }));
  EXPECT_EQ(disp.keys[0].load(), 0u);
  EXPECT_EQ(disp.keys[1].load(), 0x61u);
  EXPECT_EQ(disp.released_keys[1].load(), 0u);
  EXPECT_FALSE(disp.key_states[a_flag].load());
  EXPECT_TRUE(disp.is_event.load());
}

TEST(DisplayInput, ShiftAGivesUpperCaseWithoutTheAFlag) {
  OPEN_INPUT_WINDOW(disp);
  ASSERT_TRUE(xdotool({ "keydown", "shift+a" }));
  ASSERT_TRUE(wait_until([&] { return disp.keys[0].load() == 0x41; }));
  EXPECT_TRUE(disp.key_states[shift_left_flag].load());
  EXPECT_FALSE(disp.key_states[a_flag].load());
  EXPECT_EQ(disp.keys[1].load(), 0xFFE1u); // Shift_L came first
  ASSERT_TRUE(xdotool({ "keyup", "shift+a" }));
  ASSERT_TRUE(wait_until([&] { return !disp.key_states[shift_left_flag].load(); }));
}

TEST(DisplayInput, HeldKeysGiveNoReleases) {
  OPEN_INPUT_WINDOW(disp);
  ASSERT_TRUE(xdotool({ "keydown", "a" }));
  ASSERT_TRUE(wait_until([&] { return disp.keys[0].load() == 0x61; }));
  // Longer than the server's auto-repeat delay.
  std::this_thread::sleep_for(std::chrono::milliseconds(900));
  EXPECT_EQ(disp.released_keys[0].load(), 0u);
  // Repeated presses may fill the history, but no release separates them.
  bool seen_empty = false;
  for (unsigned int k = 0; k < KovoDisplay::history_size; ++k) {
    const unsigned int v = disp.keys[k].load();
    if (!v) seen_empty = true;
    else {
      EXPECT_EQ(v, 0x61u) << k;
      EXPECT_FALSE(seen_empty) << k;
    }
  }
  EXPECT_TRUE(disp.key_states[a_flag].load());
  ASSERT_TRUE(xdotool({ "keyup", "a" }));
  ASSERT_TRUE(wait_until([&] { return disp.released_keys[0].load() == 0x61; }));
  EXPECT_FALSE(disp.key_states[a_flag].load());
}

TEST(DisplayInput, ButtonsAndWheel) {
  OPEN_INPUT_WINDOW(disp);
  const struct {
    const char *x_button;
    unsigned int bit;
  } buttons[] = { { "1", 1 }, { "2", 4 }, { "3", 2 } };
  for (const auto &b : buttons) {
    ASSERT_TRUE(xdotool({ "mousedown", b.x_button }));
    EXPECT_TRUE(wait_until([&] { return disp.buttons.load() == b.bit; })) << "X button " << b.x_button;
    ASSERT_TRUE(xdotool({ "mouseup", b.x_button }));
    EXPECT_TRUE(wait_until([&] { return disp.buttons.load() == 0; })) << "X button " << b.x_button;
  }
  // The wheel counts on release of X buttons 4 (up) and 5 (down).
  ASSERT_TRUE(xdotool({ "mousedown", "4" }));
  // Events are handled in order: once the key is seen, so was the press.
  ASSERT_TRUE(xdotool({ "key", "b" }));
  ASSERT_TRUE(wait_until([&] { return disp.released_keys[0].load() == 'b'; }));
  EXPECT_EQ(disp.wheel.load(), 0);
  ASSERT_TRUE(xdotool({ "mouseup", "4" }));
  EXPECT_TRUE(wait_until([&] { return disp.wheel.load() == 1; }));
  ASSERT_TRUE(xdotool({ "click", "--repeat", "3", "5" }));
  EXPECT_TRUE(wait_until([&] { return disp.wheel.load() == -2; }));
  EXPECT_EQ(disp.buttons.load(), 0u);
}

TEST(DisplayInput, PointerLeavesAndEnters) {
  OPEN_INPUT_WINDOW(disp);
  ASSERT_TRUE(xdotool({ "mousemove", "120", "90" }));
  ASSERT_TRUE(wait_until([&] { return disp.mouse_x.load() == 120 && disp.mouse_y.load() == 90; }));
  disp.is_event = false;
  ASSERT_TRUE(xdotool({ "mousemove", "600", "500" }));
  ASSERT_TRUE(wait_until([&] { return disp.mouse_x.load() == -1 && disp.mouse_y.load() == -1; }));
  EXPECT_TRUE(disp.is_event.load());
}

TEST(DisplayInput, ResizedByAnotherClient) {
  OPEN_INPUT_WINDOW(disp);
  x_driver x;
  XResizeWindow(x.get(), disp.window, 300, 150);
  XSync(x.get(), False);
  ASSERT_TRUE(wait_until([&] { return disp.is_resized.load(); }));
  EXPECT_EQ(disp.window_width.load(), 300u);
  EXPECT_EQ(disp.window_height.load(), 150u);
  EXPECT_EQ(disp.width, 200u); // the buffer waits for its owner
  ASSERT_TRUE(xdotool({ "mousemove", "199", "10" }));
  ASSERT_TRUE(wait_until([&] { return disp.mouse_x.load() == 199; }));
  EXPECT_EQ(disp.mouse_y.load(), 10);
  // Inside the window but beyond the displayed area: -1, -1.
  ASSERT_TRUE(xdotool({ "mousemove", "250", "10" }));
  ASSERT_TRUE(wait_until([&] { return disp.mouse_x.load() == -1; }));
  EXPECT_EQ(disp.mouse_y.load(), -1);
  disp.resize_window(300, 150, false);
  EXPECT_FALSE(disp.is_resized.load());
  EXPECT_EQ(disp.width, 300u);
}

TEST(DisplayInput, CloseRequestOnlyUnmaps) {
  IN_DISPLAY_PROCESS(24);
  x_driver x;
  KovoDisplay disp;
  Kovo<unsigned char> img(30, 20, 1, 3, (unsigned char)77);
  disp.assign(img, "close me", 0);
  const unsigned long window = disp.window;
  ASSERT_EQ(x.wait_pixel(window, 3, 3, 0x4D4D4D), 0x4D4D4Du);
  x.send_delete(window);
  ASSERT_TRUE(wait_until([&] { return disp.is_closed.load(); }));
  EXPECT_TRUE(disp.is_event.load());
  EXPECT_EQ(disp.window, window);
  EXPECT_EQ(kovo::X11_attr().window_count, 1u);
  EXPECT_TRUE(wait_until([&] { return x.attributes(window).map_state == IsUnmapped; }));
  EXPECT_EQ(((const unsigned int *)disp.pixels)[5], 0x4D4D4Du);
  // A closed window returns from wait_event at once.
  disp.wait_event();
  disp.show_window();
  EXPECT_FALSE(disp.is_closed.load());
  EXPECT_EQ(x.attributes(window).map_state, IsViewable);
  EXPECT_EQ(x.wait_pixel(window, 3, 3, 0x4D4D4D), 0x4D4D4Du);
}

// Sends keys until 'done' is ready (a waiter may start after a key); at the
// end releases any waiter with a broadcast, so that no thread is left behind.
bool keys_until_ready(KovoDisplay &disp, std::future<void> &done) {
  for (int attempt = 0; attempt < 40; ++attempt) {
    if (!xdotool({ "key", "c" })) break;
    if (done.wait_for(std::chrono::milliseconds(100)) == std::future_status::ready) return true;
  }
  disp.clear_wheel();
  return false;
}

TEST(DisplayInput, WaitEventWakesOnInput) {
  OPEN_INPUT_WINDOW(disp);
  for (int round = 0; round < 3; ++round) {
    std::future<void> waiter = std::async(std::launch::async, [&] { disp.wait_event(); });
    EXPECT_TRUE(keys_until_ready(disp, waiter)) << round;
    std::future<void> any = std::async(std::launch::async, [] { KovoDisplay::wait_all_events(); });
    EXPECT_TRUE(keys_until_ready(disp, any)) << round;
  }
  // A close request ends a wait too.
  x_driver x;
  std::future<void> waiter = std::async(std::launch::async, [&] { disp.wait_event(); });
  for (int attempt = 0; attempt < 100 && !disp.is_closed.load(); ++attempt) {
    x.send_delete(disp.window);
    if (waiter.wait_for(std::chrono::milliseconds(50)) == std::future_status::ready) break;
  }
  if (waiter.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    disp.clear_wheel();
    FAIL() << "wait_event did not return";
  }
  EXPECT_TRUE(disp.is_closed.load());
}

TEST(DisplayInput, WaitPacing) {
  IN_DISPLAY_PROCESS(24);
  KovoDisplay disp;
  disp.assign(20, 20, "pace");
  EXPECT_EQ(disp.timer, 0u);
  const auto start = display_test::clock_type::now();
  for (int i = 0; i < 5; ++i) disp.wait(20);
  EXPECT_GE(display_test::elapsed_ms(start), 99);
  // A new window starts a new rhythm.
  disp.assign(20, 20, "pace");
  EXPECT_EQ(disp.timer, 0u);
}

} // namespace

} // namespace input_test
