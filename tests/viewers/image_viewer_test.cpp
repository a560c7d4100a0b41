// The image viewer on a private Xvfb server: the window it opens, its
// exit rules, the key left pressed for the caller, the window's closing and
// the slice animation of a volume.
#include "tests/viewers/viewer_driver.h"

namespace image_viewer_test {

using namespace kovo_library;
using namespace viewer_test;

namespace {

TEST(ImageViewer, OpensAFittedTitledWindowAndEndsOnEscape) {
  IN_DISPLAY_PROCESS(24);
  display_test::x_driver x;
  const Kovo<float> img(100, 100, 1, 1, 1.f);
  KovoDisplay disp;
  unsigned int xyz[3] = { 10, 20, 0 };
  running_viewer viewer([&] { img.display_in_window(disp, nullptr, false, xyz); });
  ASSERT_TRUE(wait_name(x, disp, "Kovo<float> (100x100x1x1)"));
  // 25 % of a 1920 x 1080 screen is 480 pixels wide: the smallest size.
  EXPECT_EQ(disp.width, 480u);
  EXPECT_EQ(disp.height, 480u);
  ASSERT_TRUE(press_until_ended(viewer, disp, key_escape));
  EXPECT_EQ(viewer.error(), "");
  EXPECT_EQ(disp.keys[0].load(), key_escape);
  EXPECT_FALSE(disp.is_empty());
}

TEST(ImageViewer, OnlyEscapeAndCtrlWEndItUnlessAnyKeyIsAsked) {
  IN_DISPLAY_PROCESS(24);
  struct row {
    bool exit_on_anykey;
    unsigned int key;
    bool with_ctrl;
    bool ends;
  } rows[] = {
    { false, 'a', false, false },
    { false, 'w', false, false },
    { false, 'w', true, true },
    { true, 'a', false, true },
    { true, key_escape, false, true },
  };
  display_test::x_driver x;
  const Kovo<double> img(30, 20, 1, 3, 0.5);
  for (const row &r : rows) {
    SCOPED_TRACE(testing::Message() << "key " << r.key << (r.with_ctrl ? " with Ctrl" : "")
                                    << (r.exit_on_anykey ? ", any key" : ""));
    KovoDisplay disp;
    running_viewer viewer([&] { img.display_in_window(disp, "shown", false, nullptr, r.exit_on_anykey); });
    ASSERT_TRUE(wait_name(x, disp, "shown"));
    EXPECT_EQ(press_until_ended(viewer, disp, r.key, r.with_ctrl, r.ends ? 5000 : 800), r.ends);
    if (!r.ends) { ASSERT_TRUE(press_until_ended(viewer, disp, key_escape)); }
    EXPECT_EQ(disp.keys[0].load(), r.ends ? r.key : key_escape);
  }
}

TEST(ImageViewer, ClosingTheWindowEndsItWithoutAKey) {
  IN_DISPLAY_PROCESS(24);
  display_test::x_driver x;
  const Kovo<float> img(64, 32, 1, 1, 0.f);
  KovoDisplay disp;
  running_viewer viewer([&] { img.display_in_window(disp, "closing", false); });
  ASSERT_TRUE(wait_name(x, disp, "closing"));
  // 64 x 32 fitted: 480 x 240 at the smallest width, then 540 x 270 at the smallest height.
  EXPECT_EQ(disp.width, 540u);
  EXPECT_EQ(disp.height, 270u);
  // The close request is sent again until the viewer ends, in case the
  // first one comes before the viewer listens for it.
  bool ended = false;
  for (int k = 0; k < 20 && !ended; ++k) {
    x.send_delete(disp.window);
    ended = viewer.ends_within(250);
  }
  ASSERT_TRUE(ended);
  EXPECT_EQ(disp.keys[0].load(), 0u);
}

TEST(ImageViewer, ViewsAnImageWithoutValues) {
  IN_DISPLAY_PROCESS(24);
  display_test::x_driver x;
  const Kovo<float> img;
  KovoDisplay disp;
  running_viewer viewer([&] { img.display_in_window(disp, nullptr, false); });
  ASSERT_TRUE(wait_name(x, disp, "Kovo<float> (0x0x0x0)"));
  ASSERT_TRUE(press_until_ended(viewer, disp, key_escape));
  EXPECT_EQ(viewer.error(), "");
}

// Whether the named key of 'keysym' is down in the window's state.
bool is_down(const KovoDisplay &disp, unsigned int keysym) {
  for (unsigned int k = 0; k < KovoDisplay::key_count; ++k)
    if (KovoDisplay::key_codes[k] == keysym) return disp.key_states[k].load();
  return false;
}

// Waits until the viewer is past its start and its picker waits for input
// (which clears the event flag): two rounds of setting the flag and seeing
// it cleared.
bool wait_ready(KovoDisplay &disp) {
  for (int round = 0; round < 2; ++round) {
    disp.is_event.store(true);
    kovo_library::kovo::broadcast_events();
    if (!wait_until([&] { return !disp.is_event.load(); }, 5000)) return false;
  }
  return true;
}

// Ctrl+P plays the slices, titled with the slice shown; a button ends the
// animation and the title text comes back; the viewer goes on. The Ctrl+P
// and the click are quick ones: pressed and released before the viewer
// looks again, they still count once.
TEST(ImageViewer, CtrlPAnimatesTheSlicesUntilAButton) {
  IN_DISPLAY_PROCESS(24);
  display_test::x_driver x;
  Kovo<float> img(200, 150, 50, 1);
  for (unsigned int z = 0; z < 50; ++z) img.get_shared_slice(z).fill((float)z);
  KovoDisplay disp;
  running_viewer viewer([&] { img.display_in_window(disp, "volume", false); });
  ASSERT_TRUE(wait_name(x, disp, "volume"));
  // 250 x 200 with the side planes, fitted to 480 x 384.
  EXPECT_EQ(disp.height, 384u);
  ASSERT_TRUE(wait_ready(disp));
  disp.set_key_state(key_ctrl_left, true).set_key_state(key_p, true).set_key_state(key_p, false);
  disp.set_key_state(key_ctrl_left, false);
  ASSERT_TRUE(wait_until([&] { return window_name(x, disp).rfind("volume | z=", 0) == 0; }, 5000))
    << "the quick Ctrl+P was missed";
  const std::string first = window_name(x, disp);
  const int z0 = std::stoi(first.substr(11));
  // From the current slice on, forwards (a loaded machine may not see every
  // title); the side planes are dropped meanwhile: 384 x 288 fitted to
  // 480 x 360.
  int previous = z0;
  for (int k = 1; k <= 3; ++k) {
    int shown = previous;
    ASSERT_TRUE(wait_until(
        [&] {
          const std::string name = window_name(x, disp);
          if (name.rfind("volume | z=", 0) != 0) return false;
          shown = std::stoi(name.substr(11));
          return shown != previous;
        },
        5000));
    EXPECT_GT((shown - previous + 50) % 50, 0);
    EXPECT_LT((shown - previous + 50) % 50, 25);
    previous = shown;
  }
  EXPECT_EQ(disp.height, 360u);
  // Space pauses: once the animation has taken it (and released it in the
  // window state), the title stays on one slice.
  disp.set_key_state(key_space, true);
  ASSERT_TRUE(wait_until([&] { return !is_down(disp, key_space); }, 5000));
  const std::string paused = window_name(x, disp);
  ASSERT_EQ(paused.rfind("volume | z=", 0), 0u) << paused;
  EXPECT_FALSE(wait_until([&] { return window_name(x, disp) != paused; }, 600)) << window_name(x, disp);
  // ARROWRIGHT steps back one slice, and stays paused.
  const int z_paused = std::stoi(paused.substr(11));
  disp.set_key_state(key_arrowright, true);
  EXPECT_TRUE(wait_until([&] { return window_name(x, disp) == "volume | z=" + std::to_string((z_paused + 49) % 50); },
                         5000))
    << window_name(x, disp);
  // A quick click ends the animation.
  disp.set_button_state(1, true).set_button_state(1, false);
  ASSERT_TRUE(wait_name(x, disp, "volume"));
  // The planes come back: (50 + 200) x 480 / 200 by (50 + 150) x 360 / 150.
  EXPECT_EQ(disp.width, 600u);
  EXPECT_EQ(disp.height, 480u);
  EXPECT_FALSE(viewer.ends_within(300));
  ASSERT_TRUE(press_until_ended(viewer, disp, key_escape));
}

} // namespace

} // namespace image_viewer_test
