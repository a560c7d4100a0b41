// The window commands on an X server of their own (Xvfb, 1920 x 1080): the
// interpreter's 10 display windows, `window` sizes, titles, positions and
// closing, the display features read by substitution, `wait` pacing and
// event waits, `cursor`, `screen`, and `display` and `plot` with a screen.
#include "tests/display/x_test_util.h"
#include "tests/reports/report_run.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace report_test {
namespace window_test {
namespace {

using display_test::x_driver;
using kovo_library::KovoDisplay;

#define WITH_DISPLAY() IN_DISPLAY_PROCESS(24)

TEST(DisplayWindows, TenClosedWindowsWithAScreen) {
  WITH_DISPLAY();
  session s;
  ASSERT_TRUE(vamo_lang::vamo::has_screen());
  ASSERT_EQ(s.interp.display_windows.size(), 10U);
  for (unsigned int n = 0; n < 10; ++n) {
    ASSERT_NE(s.interp.display_window(n), nullptr);
    EXPECT_TRUE(s.interp.display_window(n)->is_empty());
  }
  EXPECT_EQ(s.interp.display_window(10), nullptr);
  ASSERT_TRUE(s.run("u {*0},{*9,w,h,c}")) << s.error;
  EXPECT_EQ(s.status(), "0,0,0,1");
}

TEST(WindowCommand, SizesFromTheImagesAndPercentages) {
  WITH_DISPLAY();
  const struct {
    const char *line;
    unsigned int width, height;
  } cases[] = {
    // Half of 100 + 100 by half of 80.
    { "window 50%,50%", 100, 40 },
    { "window", 200, 80 },
    { "w2 300,-1", 300, 80 },
    { "w5 -1,120", 200, 120 },
  };
  for (const auto &c : cases) {
    session s;
    s.add(Kovo<float>(100, 80, 1, 1, 0.f), "a");
    s.add(Kovo<float>(100, 80, 1, 1, 1.f), "b");
    ASSERT_TRUE(s.run(c.line)) << c.line << ": " << s.error;
    const unsigned int n = c.line[1] == '2' ? 2 : c.line[1] == '5' ? 5 : 0;
    const KovoDisplay &disp = *s.interp.display_window(n);
    EXPECT_EQ(disp.width, c.width) << c.line;
    EXPECT_EQ(disp.height, c.height) << c.line;
    x_driver x;
    const XWindowAttributes a = x.attributes(disp.window);
    EXPECT_EQ((unsigned int)a.width, c.width) << c.line;
    EXPECT_EQ((unsigned int)a.height, c.height) << c.line;
    EXPECT_FALSE(s.interp.images_changed);
  }
}

TEST(WindowCommand, DefaultWindowTitleNormalisationAndLog) {
  WITH_DISPLAY();
  session s;
  ASSERT_TRUE(s.run("v + window u {*0,w},{*0,h},{*0,n},{*0,t}")) << s.error;
  EXPECT_EQ(s.status(), "256,256,3,[V'AMO] Window #0");
  x_driver x;
  EXPECT_EQ(x.window_name(s.interp.display_window(0)->window), "[V'AMO] Window #0");
  EXPECT_NE(s.messages.find("Display image [] in 256x256 display window [0], with auto-normalization, no "
                            "fullscreen and title ''."),
            std::string::npos)
    << s.messages;
  // A second `window` changes the open window: title and normalisation.
  ASSERT_TRUE(s.run("v + window 300,200,1,My_title u {*0,w},{*0,h},{*0,n}")) << s.error;
  EXPECT_EQ(s.status(), "300,200,1");
  EXPECT_EQ(x.window_name(s.interp.display_window(0)->window), "My_title");
}

TEST(WindowCommand, CloseAndArgumentsNotTaken) {
  WITH_DISPLAY();
  session s;
  ASSERT_TRUE(s.run("w3 100,100 u {*3}")) << s.error;
  EXPECT_EQ(s.status(), "1");
  ASSERT_TRUE(s.run("v + w3 0 u {*3}")) << s.error;
  EXPECT_EQ(s.status(), "0");
  EXPECT_NE(s.messages.find("Close display window [3]."), std::string::npos) << s.messages;
  ASSERT_TRUE(s.run("w3 10,10 w3 100,0 u {*3}")) << s.error;
  EXPECT_EQ(s.status(), "0");
  // -2 is no width: the window opens at its natural size and -2,100 runs
  // next as an item of its own.
  session t;
  t.run("window -2,100");
  EXPECT_EQ(t.interp.display_window(0)->width, 256U);
  EXPECT_EQ(t.interp.display_window(0)->height, 256U);
  EXPECT_TRUE(!t.error.empty() || t.images.size == 1) << t.error;
}

TEST(WindowCommand, PositionMovesTheWindow) {
  WITH_DISPLAY();
  session s;
  ASSERT_TRUE(s.run("v + window 512,512,0,0,10%,10%")) << s.error;
  const KovoDisplay &disp = *s.interp.display_window(0);
  // 10% of the free space: (1920 - 512) / 10 = 140.8 and (1080 - 512) / 10 = 56.8.
  x_driver x;
  int px = -1, py = -1;
  display_test::wait_until([&] {
    Window child;
    x.sync_library();
    XTranslateCoordinates(x.get(), disp.window, DefaultRootWindow(x.get()), 0, 0, &px, &py, &child);
    return px == 141 && py == 57;
  });
  EXPECT_EQ(px, 141);
  EXPECT_EQ(py, 57);
  EXPECT_EQ(x.attributes(disp.window).map_state, IsViewable);
  EXPECT_NE(s.messages.find("Display image [] in 512x512 display window [0], without normalization, no "
                            "fullscreen, at position (10%,10%) and title ''."),
            std::string::npos)
    << s.messages;
}

TEST(WindowCommand, VolumesAndSeveralImagesShowTheirViews) {
  WITH_DISPLAY();
  session s;
  s.add(ramp(4, 3, 2, 1), "vol");
  s.add(ramp(6, 2, 1, 3), "rgb");
  ASSERT_TRUE(s.run("window u {*0,w},{*0,h}")) << s.error;
  // Widths 4 + 2 and 6; heights 3 + 2 (the volume's) beats 2.
  EXPECT_EQ(s.status(), "12,5");
}

TEST(WaitCommand, PacesAndReturns) {
  WITH_DISPLAY();
  session s;
  ASSERT_TRUE(s.run("window 64,64")) << s.error;
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(s.run("repeat 5 wait 40 done")) << s.error;
  const long long ms =
    std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
  // Five rounds of 40 ms on the window's timer, which counts whole
  // milliseconds of the wall clock.
  EXPECT_GE(ms, 195);
  // A closed window reports no event: waiting on it returns at once.
  ASSERT_TRUE(s.run("wait[4] wait[4,5,6] u ok")) << s.error;
  EXPECT_EQ(s.status(), "ok");
  // Flush and sleep: the whole delay.
  const auto flush = std::chrono::steady_clock::now();
  ASSERT_TRUE(s.run("v + wait -30")) << s.error;
  EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - flush).count(),
            28);
  EXPECT_NE(s.messages.find("Flush display events of display windows [0,1,2,(...),7,8,9] and wait for 30 "
                            "milliseconds."),
            std::string::npos)
    << s.messages;
}

TEST(WaitCommand, AnEventInAnOpenWindowEndsTheWait) {
  WITH_DISPLAY();
  session s;
  ASSERT_TRUE(s.run("window 64,64")) << s.error;
  const unsigned long id = s.interp.display_window(0)->window;
  std::thread closer([id] {
    x_driver x;
    x.send_delete(id);
  });
  ASSERT_TRUE(s.run("wait[0] u {*0,c}")) << s.error;
  closer.join();
  EXPECT_EQ(s.status(), "1");
}

// A script that checks a key between its waits sees a key that was pressed
// and released in between, once; a key held down reads 1 at every check.
TEST(KeyFeatures, APressReleasedBetweenTwoChecksIsSeenOnce) {
  WITH_DISPLAY();
  const unsigned int escape = 0xFF1B, space = 0x20;
  const struct {
    const char *what;
    std::vector<std::pair<unsigned int, bool>> events;  // keysym, pressed
    const char *line;
    const char *status;
  } cases[] = {
    { "tap, read twice", { { escape, true }, { escape, false } }, "u {*,ESC},{*,ESC}", "1,0" },
    { "tap, read in two items", { { escape, true }, { escape, false } }, "a={*,ESC} u $a{*,ESC}", "10" },
    { "held", { { escape, true } }, "u {*,ESC},{*,ESC}", "1,1" },
    { "held, then cleared", { { escape, true } }, "u {*,-ESC},{*,ESC}", "1,0" },
    { "tap, cleared", { { escape, true }, { escape, false } }, "u {*,-ESC},{*,ESC}", "1,0" },
    { "tap of another key", { { space, true }, { space, false } }, "u {*,ESC},{*,SPACE},{*,SPACE}", "0,1,0" },
    { "two taps read once", { { escape, true }, { escape, false }, { escape, true }, { escape, false } },
      "u {*,ESC},{*,ESC}", "1,0" },
    { "tap, then the events flushed", { { escape, true }, { escape, false } }, "wait -1 u {*,ESC}", "0" },
    { "tap, last key", { { escape, true }, { escape, false } }, "u {*,k}", "0" },
    { "tap in another window", { { escape, true }, { escape, false } }, "u {*1,ESC}", "0" },
  };
  for (const auto &c : cases) {
    session s;
    ASSERT_TRUE(s.run("w0 64,64 w1 64,64")) << s.error;
    KovoDisplay *const disp = s.interp.display_window(0);
    for (const auto &e : c.events) disp->set_key_state(e.first, e.second);
    ASSERT_TRUE(s.run(c.line)) << c.what << ": " << s.error;
    EXPECT_EQ(s.status(), c.status) << c.what;
  }
}

TEST(CursorAndScreen, WithAScreen) {
  WITH_DISPLAY();
  session s;
  ASSERT_TRUE(s.run("window 64,64 v + cursor 0 cursor[0] 1")) << s.error;
  EXPECT_NE(s.messages.find("Hide mouse cursor for display windows [0,1,2,(...),7,8,9]."), std::string::npos);
  EXPECT_NE(s.messages.find("Show mouse cursor for display window [0]."), std::string::npos);
  ASSERT_TRUE(s.run("screen 0,0,50%,50% screen")) << s.error;
  ASSERT_EQ(s.images.size, 2U);
  // Corners (0,0) and (960,540), both included.
  EXPECT_EQ(s.images[0].width, 961U);
  EXPECT_EQ(s.images[0].height, 541U);
  EXPECT_EQ(s.images[0].spectrum, 3U);
  EXPECT_STREQ(s.names[0].data, "[Screenshot (0,0)-(960,540)]");
  EXPECT_EQ(s.images[1].width, 1920U);
  EXPECT_EQ(s.images[1].height, 1080U);
  EXPECT_STREQ(s.names[1].data, "[Screenshot]");
  EXPECT_TRUE(s.interp.images_changed);
}

TEST(DisplayWithAScreen, TheRunGoesOnAfterTheViewer) {
  WITH_DISPLAY();
  session s;
  s.add(ramp(3, 3), "/tmp/folder/img.png");
  ASSERT_TRUE(s.run("window 100,100")) << s.error;
  KovoDisplay *const disp = s.interp.display_window(0);
  std::atomic<bool> done(false);
  // One 2-D image goes to the command library's viewer in window 0, which
  // ends on Escape whatever the exit-on-any-key flag says; a viewer that
  // fails is reported without ending the run.
  std::thread driver([&] {
    while (!done.load()) {
      disp->set_key_state(0xFF1B, true);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  const bool ok = s.run("display 50%,50%,0,1 u {*0}");
  done = true;
  driver.join();
  ASSERT_TRUE(ok) << s.error;
  EXPECT_EQ(s.status(), "1");
  EXPECT_EQ(s.images.size, 1U);
  EXPECT_FALSE(s.images[0].is_shared);
  EXPECT_FALSE(s.interp.images_changed);
}

TEST(PlotWithAScreen, EscapeEndsThePlot) {
  WITH_DISPLAY();
  session s;
  s.add(ramp(50), "signal.png");
  ASSERT_TRUE(s.run("window 320,240")) << s.error;
  KovoDisplay *const disp = s.interp.display_window(0);
  std::atomic<bool> done(false);
  std::thread driver([&] {
    // Escape ends the plot; pressed again until it does, since the plot
    // clears the events it finds at its start.
    while (!done.load()) {
      disp->set_key_state(0xFF1B);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  const bool ok = s.run("plot u {*0,t}");
  done = true;
  driver.join();
  ASSERT_TRUE(ok) << s.error;
  EXPECT_EQ(s.status(), "signal.png (50x1x1x1)");
  EXPECT_EQ(disp->normalization, 3U);  // put back after the plot
}

} // namespace
} // namespace window_test

} // namespace report_test
