// The feature picker in a window of a private Xvfb server: the features'
// results, the selection steps of images and volumes, the keys, the wheel,
// the start and the end of a call.
#include "tests/picker/picker_driver.h"

namespace picker_select_test {

using namespace kovo_library;
using namespace picker_test;

namespace {

// 10 x 10 in a 480 x 480 window: 48 pixels per voxel.
int c10(unsigned int u) { return centre(u, 480, 10); }
// A 10 x 10 x 10 volume in a 400 x 400 window: a layout of 20 cells of 20 pixels.
int v20(unsigned int u) { return centre(u, 400, 20); }

// One drag read four ways. Feature 1 keeps the drag's direction and feature 2 sorts the corners
// per axis, so (2, 5) to (0, 1) becomes (0, 1) to (2, 5). Feature 3 gives the centre and the radii
// |0 - 2| = 2 and |1 - 5| = 4. Feature 7 reports just the start point, with -1 in the other three
// places.
TEST(PickerSelect, FeaturesOfAnImage) {
  PICKER_PROCESS();
  struct row {
    unsigned int feature;
    std::vector<int> expected;
  };
  // Dragged from (2, 5) to (0, 1).
  const row rows[] = {
    { 1, { 2, 5, 0, 0, 1, 0 } },
    { 2, { 0, 1, 0, 2, 5, 0 } },
    { 3, { 2, 5, 0, 2, 4, 0 } },
    { 7, { 2, 5, 0, -1, -1, -1 } },
  };
  const Kovo<float> img(10, 10, 1, 1, 0.0f);
  for (const row &r : rows) {
    picker_driver p;
    options opt;
    opt.feature = r.feature;
    p.start(img, opt, 480, 480);
    p.drag(c10(2), c10(5), c10(0), c10(1));
    EXPECT_EQ(values(p.result()), r.expected) << "feature " << r.feature;
    // A selection finished with the mouse leaves no key for the caller to find, unlike one ended
    // by Escape.
    EXPECT_EQ(p.disp.keys[0].load(), 0u);
  }
}

TEST(PickerSelect, PointCompletesAtTheFirstPressAndClearsTheButtons) {
  PICKER_PROCESS();
  const Kovo<float> img(10, 10, 1, 1, 0.0f);
  picker_driver p;
  options opt;
  opt.feature = 0;
  // The array is read as the start position and written back at the end, so it has to outlive the
  // call.
  unsigned int point[3] = { 0, 0, 0 };
  opt.point = point;
  p.start(img, opt, 480, 480);
  p.move(c10(3), c10(7));
  p.button(1, true); // still held
  EXPECT_EQ(values(p.result()), (std::vector<int>{ 3, 7, 0 }));
  // The left button was not released, yet the display reports none down: a caller that polls the
  // buttons afterwards does not see the picking press as a new one.
  EXPECT_EQ(p.disp.buttons.load(), 0u);
  EXPECT_EQ(std::vector<unsigned int>(point, point + 3), (std::vector<unsigned int>{ 3, 7, 0 }));
}

// The order matters: the middle button goes down and up while the left one is still held, so the
// later left release belongs to a selection that no longer exists. The complete drag that follows
// must start from scratch and give its own corners, with nothing left of (2, 2) or (5, 5).
TEST(PickerSelect, MiddleClickResetsASelectionInProgress) {
  PICKER_PROCESS();
  const Kovo<float> img(10, 10, 1, 1, 0.0f);
  picker_driver p;
  p.start(img, options(), 480, 480);
  p.move(c10(2), c10(2));
  p.button(1, true);
  p.move(c10(5), c10(5));
  p.button(3, true); // middle
  p.button(3, false);
  p.button(1, false); // would have completed the first box
  EXPECT_FALSE(p.done());
  p.drag(c10(7), c10(7), c10(8), c10(9));
  EXPECT_EQ(values(p.result()), (std::vector<int>{ 7, 7, 0, 8, 9, 0 }));
}

// Each coordinate wraps by the image's size on its axis: 13 % 10 = 3, 25 % 10 = 5 and 7 % 1 = 0.
// Escape cancels the selection, giving six times -1, but the start point is still written back,
// either the wrapped one or the one set by the right click.
TEST(PickerSelect, RightButtonMovesTheStartPointAndPointIsTakenModuloTheSizes) {
  PICKER_PROCESS();
  const Kovo<float> img(10, 10, 1, 1, 0.0f);
  struct row {
    bool right_click;
    std::vector<unsigned int> expected;
  };
  for (const row &r : { row{ false, { 3, 5, 0 } }, row{ true, { 4, 6, 0 } } }) {
    picker_driver p;
    options opt;
    unsigned int point[3] = { 13, 25, 7 };
    opt.point = point;
    p.start(img, opt, 480, 480);
    // Button 2 is the right one here and 3 the middle one, the reverse of the X server's own
    // numbering.
    if (r.right_click) p.click(c10(4), c10(6), 2);
    p.key(escape);
    EXPECT_EQ(values(p.result()), std::vector<int>(6, -1));
    EXPECT_EQ(std::vector<unsigned int>(point, point + 3), r.expected);
  }
}

// The XY plane fills layout rows 0 to 9 and the XZ plane rows 10 to 19. With no point given the
// cut is at slice 5, which becomes the first corner's z. A full-depth box spans z = 0 to 9 and is
// complete at the release; otherwise a further press must supply the second z.
TEST(PickerSelect, BoxesOfAVolume) {
  PICKER_PROCESS();
  Kovo<float> img(10, 10, 10, 1);
  for (std::size_t k = 0; k < img.size(); ++k) img[k] = (float)k;
  struct row {
    const char *name;
    bool full_depth_default, control_at_release, third_click;
    std::vector<int> expected;
  };
  const row rows[] = {
    { "third click sets z", false, false, true, { 2, 3, 5, 6, 8, 7 } },
    { "full depth at the release", true, false, false, { 2, 3, 0, 6, 8, 9 } },
    { "Control_L turns full depth off", true, true, true, { 2, 3, 5, 6, 8, 7 } },
    { "Control_L turns full depth on", false, true, false, { 2, 3, 0, 6, 8, 9 } },
  };
  for (const row &r : rows) {
    picker_driver p;
    options opt;
    opt.full_depth_default = r.full_depth_default;
    p.start(img, opt, 400, 400);
    p.move(v20(2), v20(3));
    p.button(1, true);
    p.move(v20(6), v20(8));
    // Control has to be down at the moment of the release, where it inverts the full-depth default
    // for this box; it is let go only afterwards.
    if (r.control_at_release) p.key(control_l);
    p.button(1, false);
    if (r.control_at_release) p.key(control_l, false);
    if (r.third_click) {
      EXPECT_FALSE(p.done()) << r.name;
      // Only z is taken from this press: its column stands for x = 4, but the box keeps x = 2 to 6
      // from the drag.
      p.move(v20(4), v20(10 + 7)); // XZ plane, z = 7
      p.button(1, true);
    }
    EXPECT_EQ(values(p.result()), r.expected) << r.name;
  }
}

// The release must fall in the plane where the press was made. Layout row 11 lies in the XZ plane,
// so the box is dropped while the picker goes on, and Escape is needed to end it.
TEST(PickerSelect, ReleaseOutsideTheStartPlaneCancels) {
  PICKER_PROCESS();
  const Kovo<float> img(10, 10, 10, 1, 1.0f);
  picker_driver p;
  options opt;
  unsigned int point[3] = { 0, 0, 0 };
  opt.point = point;
  p.start(img, opt, 400, 400);
  p.move(v20(2), v20(3));
  p.button(1, true);
  p.move(v20(2), v20(10 + 1)); // into the XZ plane
  p.button(1, false);
  EXPECT_FALSE(p.done());
  p.key(escape);
  EXPECT_EQ(values(p.result()), std::vector<int>(6, -1));
  // The start of the cancelled box, in the slice of the given point.
  EXPECT_EQ(std::vector<unsigned int>(point, point + 3), (std::vector<unsigned int>{ 2, 3, 0 }));
  EXPECT_EQ(p.disp.keys[0].load(), escape);
}

// Escape and Control+W end the picker whatever the options; W alone does not. With exit_on_key
// other keys do too, such as A or Page Up (0xFF55), but not Control_L (0xFFE3), since a modifier
// may only be the first half of a shortcut.
TEST(PickerSelect, KeysThatEndThePicker) {
  PICKER_PROCESS();
  struct row {
    bool exit_on_key, control;
    unsigned int key;
    bool ends;
  };
  const row rows[] = {
    { false, false, escape, true },  { false, true, 'w', true },  { false, false, 'w', false },
    { false, false, 'a', false },    { true, false, 'a', true },  { true, false, 0xFF55, true },
    { false, false, 0xFF55, false }, { true, false, 0xFFE3, false },
  };
  const Kovo<float> img(10, 10, 1, 1, 0.0f);
  for (const row &r : rows) {
    picker_driver p;
    options opt;
    opt.exit_on_key = r.exit_on_key;
    p.start(img, opt, 480, 480);
    p.move(c10(1), c10(1));
    // Control stays down here, so the key that follows arrives as a combination.
    if (r.control) p.key(control_l);
    p.key(r.key);
    EXPECT_EQ(p.done(), r.ends) << std::hex << r.key;
    if (!r.ends) {
      // A picker that ignored the key is still running, and Escape lets the wait for its result
      // finish.
      p.key(escape);
      EXPECT_EQ(values(p.result()), std::vector<int>(6, -1));
      continue;
    }
    EXPECT_EQ(values(p.result()), std::vector<int>(6, -1));
    // The key that ended the picker is pressed again for the caller.
    EXPECT_EQ(p.disp.keys[0].load(), r.key);
  }
}

// An image has no slices to step through, so the wheel count stays at 1 for the caller. With
// exit_on_key the wheel ends the call just as a key would, but leaves no key behind.
TEST(PickerSelect, WheelOverAnImageIsLeftToTheCaller) {
  PICKER_PROCESS();
  const Kovo<float> img(10, 10, 1, 1, 0.0f);
  for (const bool exit_on_key : { false, true }) {
    picker_driver p;
    options opt;
    opt.exit_on_key = exit_on_key;
    p.start(img, opt, 480, 480);
    p.move(c10(4), c10(4));
    p.wheel(1);
    EXPECT_EQ(p.done(), exit_on_key);
    if (!exit_on_key) p.key(escape);
    EXPECT_EQ(values(p.result()), std::vector<int>(6, -1));
    EXPECT_EQ(p.disp.wheel.load(), 1);
    EXPECT_EQ(p.disp.keys[0].load(), exit_on_key ? 0u : escape);
  }
}

// The slice starts at 5 in a depth of 10: two wheel steps lead to 7 and Control+Page Up to 6,
// while the wheel with Shift held leaves it at 5. The slice is seen only through the z of the
// point picked at the end.
TEST(PickerSelect, WheelAndControlPageUpMoveTheSliceOfAVolume) {
  PICKER_PROCESS();
  const Kovo<float> img(10, 10, 10, 1, 1.0f);
  struct row {
    const char *name;
    int expected_z;
  };
  for (const row &r : { row{ "wheel", 7 }, row{ "control page up", 6 }, row{ "shift wheel", 5 } }) {
    picker_driver p;
    options opt;
    opt.feature = 0;
    p.start(img, opt, 400, 400);
    p.move(v20(4), v20(4));
    const std::string name = r.name;
    if (name == "wheel") p.wheel(2);
    else if (name == "shift wheel") {
      p.key(shift_l);
      p.wheel(1);
    } else {
      p.key(control_l);
      p.key(0xFF55);
      p.key(0xFF55, false);
      // Page Up is turned into one wheel step, which stays in the display's count until Control is
      // released; only then is it consumed and the slice moved.
      EXPECT_EQ(p.disp.wheel.load(), 1) << "the step waits while Control is held";
      p.key(control_l, false);
    }
    // Steps that moved the slice are used up, so the caller does not see them again.
    if (name != "shift wheel") { EXPECT_EQ(p.disp.wheel.load(), 0) << r.name; }
    p.button(1, true);
    EXPECT_EQ(values(p.result()), (std::vector<int>{ 4, 4, r.expected_z })) << r.name;
  }
}

// The window is closed in the middle of a box, with the button still down: the half-made selection
// is discarded instead of being returned.
TEST(PickerSelect, ClosedWindowEndsWithNothingPicked) {
  PICKER_PROCESS();
  const Kovo<float> img(10, 10, 1, 1, 0.0f);
  picker_driver p;
  p.start(img, options(), 480, 480);
  p.move(c10(2), c10(2));
  p.button(1, true);
  display_test::x_driver().send_delete(p.disp.window);
  EXPECT_EQ(values(p.result()), std::vector<int>(6, -1));
}

// The result keeps its usual length, three values for a point and six for the other features, so
// callers can index it without a special case. No window is opened on the way.
TEST(PickerSelect, EmptyImageLeavesTheDisplayAlone) {
  PICKER_PROCESS();
  KovoDisplay disp;
  EXPECT_EQ(values(Kovo<float>().select_feature(disp, "x", 0)), std::vector<int>(3, -1));
  EXPECT_EQ(values(Kovo<float>().get_select_feature(nullptr, 2)), std::vector<int>(6, -1));
  EXPECT_TRUE(disp.is_empty());
  EXPECT_EQ(kovo::X11_attr().window_count, 0u);
}

// Both fitted windows are at least a quarter of the 1920 x 1080 screen in each direction, 480 x
// 270, and keep the image's shape. At a width of 480 the 100 x 50 image would be only 240 high, so
// it gets 540 x 270.
TEST(PickerSelect, StartOpensAFittedTitledWindowAndRestoresTheDisplay) {
  PICKER_PROCESS();
  struct row {
    unsigned int w, h;
    const char *title, *expected_title;
    unsigned int ww, wh;
  };
  const row rows[] = {
    { 100, 100, nullptr, "Kovo<float> (100x100x1x1)", 480, 480 },
    { 100, 50, "picked", "picked", 540, 270 },
  };
  for (const row &r : rows) {
    const Kovo<float> img(r.w, r.h, 1, 1, 0.0f);
    picker_driver p;
    options opt;
    opt.title = r.title;
    p.start(img, opt);
    p.key(escape);
    p.result();
    EXPECT_EQ(std::string(p.disp.title), r.expected_title);
    EXPECT_EQ(p.disp.width, r.ww);
    EXPECT_EQ(p.disp.height, r.wh);
    EXPECT_EQ(p.disp.normalization, 1u);
    EXPECT_FALSE(p.disp.is_resized.load());
  }
  // An open window keeps its normalisation and resize flag; one partly
  // off the screen is moved onto it.
  const Kovo<double> img(10, 10, 1, 1, 0.0);
  picker_driver p;
  p.disp.assign(480, 480, "kept", 2);
  // At (1700, 900) a 480 x 480 window would reach to (2180, 1380), beyond the screen's right and
  // bottom edges, so both coordinates have to be pulled back.
  p.disp.move_window(1700, 900);
  p.disp.is_resized = true;
  options opt;
  p.start(img, opt);
  EXPECT_EQ(p.disp.window_x.load(), 1920 - 480);
  EXPECT_EQ(p.disp.window_y.load(), 1080 - 480);
  p.key(escape);
  p.result();
  EXPECT_EQ(p.disp.normalization, 2u);
  EXPECT_TRUE(p.disp.is_resized.load());
  EXPECT_EQ(std::string(p.disp.title), "kept");
}

// The 4000 columns share 1632 window columns, so what is shown is smaller than the image. The
// result must still be in the image's own voxels. The window does not keep the 40 to 1 shape,
// hence the separate scales for x and y.
TEST(PickerSelect, ImagesLargerThanTheScreenArePickedThroughAThumbnail) {
  PICKER_PROCESS();
  Kovo<float> img(4000, 100, 1, 3);
  for (std::size_t k = 0; k < img.size(); ++k) img[k] = (float)(k % 251);
  picker_driver p;
  options opt;
  opt.feature = 0;
  p.start(img, opt);
  ASSERT_EQ(p.disp.window_width.load(), 1632u);
  ASSERT_EQ(p.disp.window_height.load(), 270u);
  p.move(816, 135); // 816 * 4000 / 1632 = 2000, 135 * 100 / 270 = 50
  p.button(1, true);
  EXPECT_EQ(values(p.result()), (std::vector<int>{ 2000, 50, 0 }));
}

// The steps build on each other. D enlarges by 1.5 (600 to 900), C undoes that (900 to 600), and R
// goes to the fitted size whatever the current one is, so the last D starts from 540 and gives 810
// x 405.
TEST(PickerSelect, ControlKeysResizeTheWindow) {
  PICKER_PROCESS();
  const Kovo<float> img(100, 50, 1, 1, 0.0f); // fitted size 540 x 270
  picker_driver p;
  p.start(img, options(), 600, 300);
  const struct {
    unsigned int key, w, h;
  } steps[] = { { 'd', 900, 450 }, { 'c', 600, 300 }, { 'r', 540, 270 }, { 'd', 810, 405 } };
  for (const auto &s : steps) {
    p.control_key(s.key);
    EXPECT_EQ(p.disp.window_width.load(), s.w) << (char)s.key;
    EXPECT_EQ(p.disp.window_height.load(), s.h) << (char)s.key;
  }
  EXPECT_FALSE(p.done());
  p.key(escape);
  p.result();
  // The new size stays with the display after the call, and the resize flag tells the caller about
  // it.
  EXPECT_EQ(p.disp.width, 810u);
  EXPECT_TRUE(p.disp.is_resized.load());
}

// The size grows by 1.5 and is then scaled as a whole to meet the limits. 50 x 40 becomes 75 x 60,
// and raising 60 to 128 gives 160 x 128. 1600 x 1000 becomes 2400 x 1500, and lowering 1500 to
// 1080 gives 1728 x 1080.
TEST(PickerSelect, EnlargedSizeStaysBetween128PixelsAndTheScreen) {
  PICKER_PROCESS();
  const unsigned int rows[][4] = { { 50, 40, 160, 128 }, { 1600, 1000, 1728, 1080 }, { 200, 100, 300, 150 } };
  for (const auto &r : rows) {
    unsigned int w = 0, h = 0;
    kovo_picker::enlarged_size(r[0], r[1], w, h);
    EXPECT_EQ(w, r[2]) << r[0] << "x" << r[1];
    EXPECT_EQ(h, r[3]) << r[0] << "x" << r[1];
  }
}

// A real click, pressed and released at once, in the picker's own window
// picks the voxel under the pointer, however it falls between the picker's
// passes.
TEST(PickerSelect, RealPointerClickInItsOwnWindow) {
  if (!display_test::has_program("xdotool")) GTEST_SKIP() << "xdotool is not installed";
  PICKER_PROCESS();
  const Kovo<float> img(10, 10, 1, 1, 0.0f);
  // The call blocks until something is picked, so it runs in its own thread while this one plays
  // the user. The lambda refers to the image, which is declared before the future and therefore
  // outlives it.
  std::future<Kovo<int>> res = std::async(std::launch::async, [&] { return img.get_select_feature("own", 0); });
  // The picker's thread opens the window: its table is read under the
  // library's lock.
  const auto open_windows = [] {
    kovo::mutex_guard lock(kovo::kovo_lock::x11);
    return kovo::X11_attr().window_count;
  };
  ASSERT_TRUE(display_test::wait_until([&] { return open_windows() == 1; }));
  // Pointer events reach the window only once it is on the screen.
  unsigned long window = 0;
  {
    kovo::mutex_guard lock(kovo::kovo_lock::x11);
    window = kovo::X11_attr().windows[0]->window;
  }
  ASSERT_TRUE(display_test::wait_until([&] { return display_test::x_driver().attributes(window).map_state == IsViewable; }));
  // These are screen coordinates; they match the window's own because it sits at the screen's
  // origin. At 48 pixels per voxel, 168 = 3.5 * 48 and 360 = 7.5 * 48 are the voxel's centre.
  ASSERT_TRUE(display_test::xdotool({ "mousemove", "168", "360" })); // voxel (3, 7)
  ASSERT_TRUE(display_test::xdotool({ "click", "1" }));
  ASSERT_EQ(res.wait_for(std::chrono::seconds(20)), std::future_status::ready) << "the click was missed";
  EXPECT_EQ(values(res.get()), (std::vector<int>{ 3, 7, 0 }));
  EXPECT_EQ(open_windows(), 0u);
}

// Clicks and keys shorter than the time between two passes: pressed and
// released before the picker looks again, they still count once.
TEST(PickerSelect, QuickClicksAndKeysBetweenPassesCountOnce) {
  PICKER_PROCESS();
  const Kovo<float> img(100, 50, 1, 1, 0.0f); // fitted size 540 x 270
  {
    // A click on a box picker: the corners at the press and the release.
    picker_driver p;
    p.start(img, options(), 540, 270);
    p.move(54, 27); // voxel (10, 5)
    // Both changes are made directly on the display, one right after the other, so the button can
    // be up again by the time the picker looks.
    p.disp.set_button_state(1, true).set_button_state(1, false);
    EXPECT_EQ(values(p.result()), (std::vector<int>{ 10, 5, 0, 10, 5, 0 }));
  }
  {
    // Control+D, then Escape, each over before the picker's next pass.
    picker_driver p;
    p.start(img, options(), 600, 300);
    // Control goes down before D and comes up after it, as the shortcut counts only if Control was
    // held when D was pressed.
    p.disp.set_key_state(control_l, true).set_key_state('d', true).set_key_state('d', false);
    p.disp.set_key_state(control_l, false);
    ASSERT_TRUE(display_test::wait_until([&] { return p.disp.window_width.load() == 900u; }));
    EXPECT_EQ(p.disp.window_height.load(), 450u);
    // The D of the quick Control+D stays taken: a later D alone changes nothing.
    p.key('d');
    p.key('d', false);
    EXPECT_EQ(p.disp.window_width.load(), 900u);
    p.disp.set_key_state(escape, true).set_key_state(escape, false);
    EXPECT_EQ(values(p.result()), std::vector<int>(6, -1));
  }
}

} // namespace

} // namespace picker_select_test
