// The plot viewer in a window of a private Xvfb server, driven through the
// window's input state from a second thread: selections, keys, the wheel,
// narrow windows, snapshots and the errors.
#include "tests/display/x_test_util.h"

#include <stdlib.h>
#include <unistd.h>

#include <future>
#include <string>

namespace viewer_test {

using namespace kovo_library;
using display_test::message_of;
using display_test::wait_until;

namespace {

// Runs select_graph() on a second thread while the test thread plays the user by storing mouse,
// button, key and wheel state in the shared KovoDisplay. viewer_fixture bundles the window, the
// data and the pending result: start() launches the viewer, finish() waits for it and returns the
// selection as text. Between two inputs settle() lets the viewer see the first before the next one
// replaces it. After the input that ends the viewer, the tests wait for the future instead.
constexpr unsigned int key_ctrl_left = 0xFFE3;

// Wakes the viewer twice and waits each time until it sleeps again, so that
// an input state set before has been seen by a pass.
void settle(KovoDisplay &disp) {
  // One round is not enough: a pass already under way may have read the old input and still clear
  // the flag.
  for (int k = 0; k < 2; ++k) {
    disp.is_event.store(true);
    kovo::broadcast_events();
    // A failed ASSERT leaves only this function; the calling test goes on.
    ASSERT_TRUE(wait_until([&] { return !disp.is_event.load(); }));
  }
}

// The coordinates are stored one after the other, so a pass in between may see the new x with the
// old y; settle() makes sure that a later pass sees both.
void move_to(KovoDisplay &disp, int x, int y) {
  disp.mouse_x.store(x);
  disp.mouse_y.store(y);
  settle(disp);
}

// 21 values in a 232 x 132 window: index = (mx - 16) / 10 on lines.
struct viewer_fixture {
  KovoDisplay disp;
  Kovo<float> data;
  // Declared last and so destroyed first: the future of std::async blocks until the viewer has
  // returned, while disp and data still exist. A test must therefore end the viewer before the
  // fixture goes out of scope.
  std::future<Kovo<int>> result;
  viewer_fixture(unsigned int W = 232, unsigned int H = 132) : data(21, 1, 1, 1) {
    for (int i = 0; i < 21; ++i) data[i] = (float)(i % 5);
    disp.assign(W, H, "plot", 3);
    disp.mouse_x.store(-1);
    disp.mouse_y.store(-1);
  }
  void start() {
    // The lambda keeps 'this', so the fixture must stay at its address while the viewer runs.
    result = std::async(std::launch::async, [this] { return data.select_graph(disp, 1, 1, 0, 0, 0, 0); });
    settle(disp);
  }
  bool is_running() { return result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready; }
  // The text is x0,y0,x1,y1, with -1 for what was not selected. get() empties the future, so call
  // this once per start(); it also rethrows an exception of the viewer thread.
  std::string finish() {
    EXPECT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const Kovo<int> r = result.get();
    return std::to_string(r[0]) + "," + std::to_string(r[1]) + "," + std::to_string(r[2]) + "," +
           std::to_string(r[3]);
  }
};

TEST(PlotViewer, LeftDragClickAndRightBox) {
  IN_DISPLAY_PROCESS(24);
  {
    viewer_fixture f;
    f.start();
    move_to(f.disp, 121, 60);
    f.disp.set_button_state(1, true);
    settle(f.disp);
    move_to(f.disp, 51, 60);
    EXPECT_TRUE(f.is_running());
    f.disp.set_button_state(1, false);
    // Pressed at index 10, released at 3: the ends are put in order and the upper one is
    // exclusive, 10 + 1 = 11.
    EXPECT_EQ(f.finish(), "3,-1,11,-1");
    EXPECT_EQ(f.disp.normalization, 3u);
  }
  {
    viewer_fixture f;
    f.start();
    move_to(f.disp, 70, 60);
    f.disp.set_button_state(1, true);
    settle(f.disp);
    f.disp.set_button_state(1, false);
    EXPECT_EQ(f.finish(), "5,-1,-1,-1");
  }
  {
    viewer_fixture f;
    f.start();
    move_to(f.disp, 81, 66);
    f.disp.set_button_state(2, true);
    settle(f.disp);
    move_to(f.disp, 41, 26);
    f.disp.set_button_state(2, false);
    // Columns 6 and 2 become 2 to 7, rows 66 - 16 = 50 and 26 - 16 = 10 are only put in order.
    EXPECT_EQ(f.finish(), "2,10,7,50");
  }
}

TEST(PlotViewer, KeysAndWheelAreLeftForTheCaller) {
  IN_DISPLAY_PROCESS(24);
  {
    viewer_fixture f;
    f.start();
    f.disp.set_key_state(key_ctrl_left, true); // Control alone does not end it
    settle(f.disp);
    EXPECT_TRUE(f.is_running());
    f.disp.set_key_state(key_ctrl_left, false);
    f.disp.set_key_state('q', true);
    EXPECT_EQ(f.finish(), "-1,-1,-1,-1");
    // The key that ended the viewer is still in the first slot, where the caller can read it.
    EXPECT_EQ(f.disp.keys[0].load(), (unsigned int)'q');
  }
  {
    viewer_fixture f;
    f.start();
    f.disp.set_wheel_state(2);
    f.finish();
    EXPECT_EQ(f.disp.wheel.load(), 2);
  }
}

TEST(PlotViewer, NarrowWindowsAndClosing) {
  IN_DISPLAY_PROCESS(24);
  {
    // 32 pixels are all border, the plot area has no width: the click ends the viewer but yields
    // no index.
    viewer_fixture f(32, 100);
    f.start();
    move_to(f.disp, 20, 20);
    f.disp.set_button_state(1, true);
    settle(f.disp);
    f.disp.set_button_state(1, false);
    EXPECT_EQ(f.finish(), "-1,-1,-1,-1");
  }
  {
    viewer_fixture f;
    f.start();
    display_test::x_driver x;
    x.send_delete(f.disp.window);
    EXPECT_EQ(f.finish(), "-1,-1,-1,-1");
  }
}

TEST(PlotViewer, OpensItsOwnWindowAndSavesSnapshots) {
  IN_DISPLAY_PROCESS(24);
  // A writable array, because mkdtemp() replaces the X characters in place.
  char folder[] = "/tmp/plotviewer_XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  ASSERT_EQ(chdir(folder), 0);
  // Number 0 is taken by an empty file, so the first snapshot has to move on to 0001.
  std::FILE *taken = std::fopen("vamo_0000.bmp", "wb");
  ASSERT_NE(taken, nullptr);
  std::fclose(taken);

  KovoDisplay disp;
  Kovo<double> data(50, 1, 1, 3, 1.0);
  auto result = std::async(std::launch::async, [&] { return data.select_graph(disp); });
  display_test::x_driver x;
  // The window is asked for its name only once the display is no longer empty.
  ASSERT_TRUE(wait_until([&] { return !disp.is_empty() && x.window_name(disp.window) == "Kovo<double>"; }));
  settle(disp);
  const unsigned int W = disp.width, H = disp.height;
  EXPECT_EQ(W, KovoDisplay::fit_screen_size(960, 540, 1, false));
  disp.set_key_state(key_ctrl_left, true);
  // Control stays down throughout. Each 's' writes the next free .bmp, 'o' writes the data as
  // .kovoz, which is numbered on its own from 0000.
  for (unsigned int key : { 's', 's', 'o' }) {
    disp.set_key_state(key, true);
    settle(disp);
  }
  disp.set_key_state(key_ctrl_left, false);
  disp.set_key_state(0xFF1B, true);
  ASSERT_EQ(result.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  result.get();
  Kovo<unsigned char> snapshot;
  snapshot.load("vamo_0001.bmp");
  EXPECT_EQ(snapshot.width, W);
  EXPECT_EQ(snapshot.height, H);
  EXPECT_EQ(snapshot(0, 0, 0, 0), 220);
  EXPECT_EQ(access("vamo_0002.bmp", F_OK), 0);
  Kovo<double> saved;
  saved.load("vamo_0000.kovoz");
  EXPECT_EQ(saved.width, 50u);
  EXPECT_EQ(saved.spectrum, 3u);
  // rmdir() removes only an empty folder, so the files have to go first.
  for (const char *name : { "vamo_0000.bmp", "vamo_0001.bmp", "vamo_0002.bmp", "vamo_0000.kovoz" })
    std::remove(name);
  rmdir(folder);
}

// Needs no X server, as the error comes before a window is opened.
TEST(PlotViewer, EmptyDataFailsBeforeTheDisplay) {
  KovoDisplay disp;
  const std::string msg = message_of([&] { Kovo<float>().select_graph(disp); });
  EXPECT_EQ(msg, "[instance(0,0,0,0,(nil),non-shared)] Kovo<float>::select_graph(): Empty instance.");
  EXPECT_TRUE(disp.is_empty());
}

} // namespace

} // namespace viewer_test
