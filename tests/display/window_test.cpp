// Display windows on a private Xvfb server: creation and its limits, the
// window's X properties, resizing, moving, showing, titles, fullscreen,
// the window list, screenshots, refused screen depths and the errors
// without any X server. Each test runs in its own process (one X
// connection per process).
#include "tests/display/x_test_util.h"

#include <memory>
#include <string>

namespace window_test {

using namespace kovo_library;
using display_test::message_of;
using display_test::x_driver;

namespace {

// Fills the pixel buffer of a 24-bit display with a colour per quadrant,
// under the X11 lock as the event thread may be painting from it.
void paint_quadrants(KovoDisplay &disp) {
  kovo::mutex_guard x11_lock(15);
  unsigned int *const p = (unsigned int *)disp.pixels;
  // The left half is red and the right half green, and the lower half adds blue: 0xFF00FF at the
  // lower left, 0x00FFFF at the lower right. This changes the buffer alone; the window shows it
  // after an expose or a repaint.
  for (unsigned int y = 0; y < disp.height; ++y)
    for (unsigned int x = 0; x < disp.width; ++x)
      p[y * disp.width + x] = (x < disp.width / 2 ? 0xFF0000u : 0x00FF00u) | (y < disp.height / 2 ? 0 : 0x0000FFu);
}

TEST(DisplayWindow, CreationLimitsAndProperties) {
  IN_DISPLAY_PROCESS(24);
  x_driver x;
  ASSERT_NE(x.get(), nullptr);
  KovoDisplay disp;
  // All three numbers exceed their limits: the size is cut to the 1920 x 1080 screen and the
  // normalisation 7 to 3.
  disp.assign(4000, 3000, "Big", 7);
  EXPECT_EQ(disp.width, 1920u);
  EXPECT_EQ(disp.height, 1080u);
  EXPECT_EQ(disp.normalization, 3u);
  EXPECT_FALSE(disp.is_closed.load());
  EXPECT_EQ(disp.window_width.load(), 1920u);
  EXPECT_EQ(kovo::X11_attr().depth, 24u);
  EXPECT_EQ(kovo::X11_attr().window_count, 1u);
  EXPECT_EQ(x.attributes(disp.window).map_state, IsViewable);
  EXPECT_EQ(x.window_name(disp.window), "Big");
  XClassHint hint;
  ASSERT_TRUE(XGetClassHint(x.get(), disp.window, &hint));
  EXPECT_STREQ(hint.res_name, "vamo");
  EXPECT_STREQ(hint.res_class, "vamo");
  // XGetClassHint allocates both strings and leaves them to the caller, so they are released one
  // by one.
  XFree(hint.res_name);
  XFree(hint.res_class);
  Atom *protocols = nullptr;
  int count = 0;
  ASSERT_TRUE(XGetWMProtocols(x.get(), disp.window, &protocols, &count));
  ASSERT_EQ(count, 1);
  // Registering this protocol makes a window manager send a message when the user closes the
  // window, instead of cutting the client's connection.
  EXPECT_EQ(protocols[0], XInternAtom(x.get(), "WM_DELETE_WINDOW", False));
  XFree(protocols);
  // A fresh window is black (cleared buffer, painted through an expose).
  EXPECT_EQ(x.wait_pixel(disp.window, 100, 100, 0), 0u);

  // Negative sizes compare as huge unsigned values: the screen size.
  disp.assign(-5, 20);
  // The limit works per axis: the negative width becomes 1920 while the height of 20 stays as
  // given.
  EXPECT_EQ(disp.width, 1920u);
  EXPECT_EQ(disp.height, 20u);
  EXPECT_STREQ(disp.title, "");
  // A size of 0 closes the window.
  const unsigned long old_window = disp.window;
  disp.assign(0, 10);
  EXPECT_TRUE(disp.is_empty());
  EXPECT_EQ(disp.title, nullptr);
  EXPECT_EQ(disp.window, 0u);
  EXPECT_EQ(kovo::X11_attr().window_count, 0u);
  XWindowAttributes gone;
  // Xlib's default handler ends the process on a protocol error. Querying a destroyed window
  // raises BadWindow, so this handler swallows it and the call can report failure by returning 0.
  XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
  EXPECT_FALSE(XGetWindowAttributes(x.get(), old_window, &gone));
}

TEST(DisplayWindow, TitlesAreCutTo1023Characters) {
  IN_DISPLAY_PROCESS(24);
  x_driver x;
  KovoDisplay disp;
  disp.assign(50, 40, "first");
  // The long text is passed as an argument of %s, so the cut applies to the formatted result. The
  // stored title and the window's name must both end at 1023 characters.
  disp.set_window_title("%s", std::string(2000, 'x').c_str());
  EXPECT_EQ(std::string(disp.title), std::string(1023, 'x'));
  EXPECT_EQ(x.window_name(disp.window), std::string(1023, 'x'));
  disp.set_window_title("n=%d", 5);
  EXPECT_STREQ(disp.title, "n=5");
  EXPECT_EQ(x.window_name(disp.window), "n=5");
  // The title takes part in the messages.
  EXPECT_EQ(message_of([&] { disp.display(Kovo<float>()); }),
            "[instance(50,40,3,\"n=5\")] KovoDisplay::display(): Empty specified image.");
  // A display may be reassigned with its own title.
  disp.assign(30, 30, disp.title);
  // The title passed in points into the display's own storage, which assign replaces. It has to be
  // copied before the old one is released.
  EXPECT_STREQ(disp.title, "n=5");
}

TEST(DisplayWindow, ResizeByPercentKeepsTheContent) {
  IN_DISPLAY_PROCESS(24);
  x_driver x;
  KovoDisplay disp;
  disp.assign(640, 480, "r");
  paint_quadrants(disp);
  // Negative sizes are percentages of the present size: -50 turns 640 x 480 into 320 x 240.
  disp.resize_window(-50, -50, true);
  ASSERT_EQ(disp.width, 320u);
  ASSERT_EQ(disp.height, 240u);
  EXPECT_EQ(disp.window_width.load(), 320u);
  // A resize requested by the program itself must not look like one made by the user, so the flag
  // stays clear.
  EXPECT_FALSE(disp.is_resized.load());
  const XWindowAttributes a = x.attributes(disp.window);
  EXPECT_EQ(a.width, 320);
  EXPECT_EQ(a.height, 240);
  // The buffer was replaced by the resize, so its pointer is fetched anew. Halving maps (300, 230)
  // back to about (600, 460), in the lower right quadrant.
  const unsigned int *const p = (const unsigned int *)disp.pixels;
  EXPECT_EQ(p[10 * 320 + 10], 0xFF0000u);
  EXPECT_EQ(p[10 * 320 + 300], 0x00FF00u);
  EXPECT_EQ(p[230 * 320 + 10], 0xFF00FFu);
  EXPECT_EQ(p[230 * 320 + 300], 0x00FFFFu);
  // The content reaches the screen through an expose event.
  EXPECT_EQ(x.wait_pixel(disp.window, 300, 230, 0x00FFFF), 0x00FFFFu);

  disp.resize_window(50, 50, false);
  // One percent of 50 is half a pixel. The result must be 1, because a size of 0 would close the
  // window, as the next call shows.
  disp.resize_window(-1, -1);
  EXPECT_EQ(disp.width, 1u);
  EXPECT_EQ(disp.height, 1u);
  disp.resize_window(0, 5);
  EXPECT_TRUE(disp.is_empty());
  // An empty display: a positive size opens a cleared window, a percentage cannot.
  disp.resize_window(-30, 200);
  // Thirty percent of a width of 0 is still 0, so nothing is opened.
  EXPECT_TRUE(disp.is_empty());
  disp.resize_window(300, 200);
  ASSERT_EQ(disp.width, 300u);
  EXPECT_EQ(disp.height, 200u);
  EXPECT_STREQ(disp.title, "");
  EXPECT_EQ(disp.normalization, 3u);
  EXPECT_EQ(((const unsigned int *)disp.pixels)[299 * 200 / 2], 0u);
}

TEST(DisplayWindow, MovingAClosedWindowShowsIt) {
  IN_DISPLAY_PROCESS(24);
  x_driver x;
  KovoDisplay disp;
  // The last argument creates the window without mapping it: it exists on the server but counts as
  // closed, and its position stays unset.
  disp.assign(60, 40, "m", 3, false, true);
  EXPECT_TRUE(disp.is_closed.load());
  EXPECT_EQ(disp.window_x.load(), KovoDisplay::unset_position);
  EXPECT_EQ(x.attributes(disp.window).map_state, IsUnmapped);
  disp.move_window(100, 50);
  EXPECT_FALSE(disp.is_closed.load());
  EXPECT_EQ(disp.window_x.load(), 100);
  EXPECT_EQ(disp.window_y.load(), 50);
  const XWindowAttributes a = x.attributes(disp.window);
  EXPECT_EQ(a.map_state, IsViewable);
  EXPECT_EQ(a.x, 100);
  EXPECT_EQ(a.y, 50);
  // The move came from the program, so it is not reported as a user's move.
  EXPECT_FALSE(disp.is_moved.load());
}

TEST(DisplayWindow, ShowingAWindowOutsideTheScreenReturns) {
  IN_DISPLAY_PROCESS(24);
  x_driver x;
  KovoDisplay disp;
  disp.assign(60, 40, "far");
  // At 60 x 40 pixels nothing of the window reaches the screen from here, which is what the test
  // needs when it shows the window again.
  disp.move_window(-5000, -5000);
  x.send_delete(disp.window);
  // The close message is handled on the event thread, so the state has to be polled; showing the
  // window earlier would not exercise the closed case.
  ASSERT_TRUE(display_test::wait_until([&] { return disp.is_closed.load(); }));
  // Mapped where nothing of it is visible, it never gets an expose event.
  const auto start = display_test::clock_type::now();
  disp.show_window();
  // The limit is generous on purpose: it separates a bounded wait from an endless one and does not
  // measure speed.
  EXPECT_LT(display_test::elapsed_ms(start), 10000);
  EXPECT_FALSE(disp.is_closed.load());
}

TEST(DisplayWindow, FullscreenTwiceKeepsSizeAndPixels) {
  IN_DISPLAY_PROCESS(24);
  x_driver x;
  KovoDisplay disp;
  disp.assign(200, 100, "f");
  paint_quadrants(disp);
  disp.repaint();
  disp.toggle_fullscreen();
  EXPECT_TRUE(disp.is_fullscreen);
  EXPECT_EQ(disp.width, 200u);
  EXPECT_NE(disp.background_window, 0u);
  XWindowAttributes a = x.attributes(disp.window);
  // Override redirect keeps a window manager from placing or decorating the window. The display
  // centres it itself, at ((1920 - 200) / 2, (1080 - 100) / 2) = (860, 490), and leaves its size
  // unchanged.
  EXPECT_TRUE(a.override_redirect);
  EXPECT_EQ(a.x, (1920 - 200) / 2);
  EXPECT_EQ(a.y, (1080 - 100) / 2);
  EXPECT_EQ(x.wait_pixel(disp.window, 150, 80, 0x00FFFF), 0x00FFFFu);
  // Saved for the last check, since leaving fullscreen resets the field to 0 while the server must
  // also have destroyed the window.
  const unsigned long background = disp.background_window;
  EXPECT_EQ(x.attributes(background).map_state, IsViewable);

  disp.toggle_fullscreen();
  EXPECT_FALSE(disp.is_fullscreen);
  EXPECT_EQ(disp.background_window, 0u);
  EXPECT_EQ(disp.width, 200u);
  EXPECT_EQ(disp.height, 100u);
  EXPECT_STREQ(disp.title, "f");
  a = x.attributes(disp.window);
  EXPECT_FALSE(a.override_redirect);
  // Column 150 and row 90 lie in the lower right quadrant. The buffer itself is read here, so the
  // pixels must survive both switches and not merely remain on the screen.
  EXPECT_EQ(((const unsigned int *)disp.pixels)[90 * 200 + 150], 0x00FFFFu);
  EXPECT_EQ(x.wait_pixel(disp.window, 150, 80, 0x00FFFF), 0x00FFFFu);
  XSetErrorHandler([](Display *, XErrorEvent *) { return 0; });
  XWindowAttributes gone;
  EXPECT_FALSE(XGetWindowAttributes(x.get(), background, &gone));
}

TEST(DisplayWindow, ClosingTheMiddleOfThreeWindows) {
  IN_DISPLAY_PROCESS(24);
  KovoDisplay a, b, c;
  a.assign(10, 10, "a", 3, false, true);
  b.assign(10, 10, "b", 3, false, true);
  c.assign(10, 10, "c", 3, false, true);
  // A reference, so the checks below see the live list and not a snapshot. After b closes, c moves
  // down to slot 1: the list keeps no gaps and preserves its order.
  kovo::X11_info &X = kovo::X11_attr();
  ASSERT_EQ(X.window_count, 3u);
  b.close_window();
  ASSERT_EQ(X.window_count, 2u);
  EXPECT_EQ(X.windows[0], &a);
  EXPECT_EQ(X.windows[1], &c);
  // Reassigning a window registers it again, at the end.
  a.assign(12, 12);
  EXPECT_EQ(X.windows[0], &c);
  EXPECT_EQ(X.windows[1], &a);
}

TEST(DisplayWindow, At1024WindowsTheNextOneIsRefused) {
  IN_DISPLAY_PROCESS(24);
  // The window list stores the displays' addresses, so they must not move. Through the pointers
  // the vector can grow while the KovoDisplay objects stay in place.
  std::vector<std::unique_ptr<KovoDisplay>> windows;
  for (unsigned int i = 0; i < 1024; ++i) {
    windows.emplace_back(new KovoDisplay);
    windows.back()->assign(2, 2, "w", 3, false, true);
  }
  ASSERT_EQ(kovo::X11_attr().window_count, 1024u);
  KovoDisplay extra;
  EXPECT_EQ(message_of([&] { extra.assign(2, 2, "x", 3, false, true); }),
            "[instance(0,0,0,[untitled])] KovoDisplay::assign(): Too many display windows (1024).");
  EXPECT_TRUE(extra.is_empty());
  // The refused attempt must leave no trace in the count, so closing one window is enough for the
  // next assign to succeed, in the freed slot 1023.
  EXPECT_EQ(kovo::X11_attr().window_count, 1024u);
  windows.back()->close_window();
  extra.assign(2, 2, "x", 3, false, true);
  EXPECT_EQ(kovo::X11_attr().windows[1023], &extra);
}

TEST(DisplayWindow, Screenshots) {
  IN_DISPLAY_PROCESS(24);
  x_driver x;
  KovoDisplay disp;
  Kovo<float> img(40, 30, 1, 3);
  for (unsigned int c = 0; c < 3; ++c) img.get_shared_channel(c).fill((float)(10 * (c + 1)));
  disp.assign(img, "s", 0);
  disp.move_window(100, 200);
  // Drawing is asynchronous. Without waiting for this pixel the screenshot could be taken before
  // the window shows its image.
  ASSERT_EQ(x.wait_pixel(disp.window, 5, 5, 0x0A141E), 0x0A141Eu);
  Kovo<float> shot;
  // Coordinates far past the screen are cut to its edges and the output image is resized to fit.
  // Screen pixel (110, 210) lies inside the window, which covers x 100..139 and y 200..229.
  KovoDisplay::screenshot(0, 0, 2147483647, 2147483647, shot);
  ASSERT_EQ(shot.width, 1920u);
  ASSERT_EQ(shot.height, 1080u);
  ASSERT_EQ(shot.spectrum, 3u);
  EXPECT_EQ(shot(110, 210, 0, 0), 10.f);
  EXPECT_EQ(shot(110, 210, 0, 1), 20.f);
  EXPECT_EQ(shot(110, 210, 0, 2), 30.f);
  // Corners in any order, limited to the screen.
  KovoDisplay::screenshot(139, 229, 130, -20, shot);
  // The corners are sorted first: x runs from 130 to 139, which is 10 columns, and y is cut from
  // -20 to 0 and runs to 229, which is 230 rows. The last pixel is the window's lower right one.
  ASSERT_EQ(shot.width, 10u);
  ASSERT_EQ(shot.height, 230u);
  EXPECT_EQ(shot(9, 229, 0, 2), 30.f);
  EXPECT_EQ(message_of([&] { KovoDisplay::screenshot(-10, -10, -1, -1, shot); }),
            "KovoDisplay::screenshot(): Failed to take screenshot with coordinates (-10,-10)-(-1,-1).");
  EXPECT_TRUE(shot.is_empty());
  // Column 1920 is one past the last, so no part of the area is on the screen. That is an error,
  // not an empty picture.
  EXPECT_EQ(message_of([&] { KovoDisplay::screenshot(1920, 0, 3000, 10, shot); }),
            "KovoDisplay::screenshot(): Failed to take screenshot with coordinates (1920,0)-(3000,10).");
}

TEST(DisplayWindow, FitScreenSize) {
  IN_DISPLAY_PROCESS(24);
  const struct {
    // Large images shrink to 85% of the screen with their proportions kept: 4000 x 1000 becomes
    // 1632 x 408, and 3000 x 3000 is limited by the height, 918. Small ones grow to 480, extreme
    // ones such as 1 x 5000 give up their proportions, and 600 x 400 already fits.
    unsigned int dx, dy, dz, width, height;
  } cases[] = { { 100, 100, 1, 480, 480 }, { 4000, 1000, 1, 1632, 408 }, { 3000, 3000, 1, 918, 918 },
                { 1, 5000, 1, 480, 918 },  { 0, 0, 0, 480, 480 },       { 600, 400, 1, 600, 400 },
                { 100, 100, 300, 480, 480 } };
  for (const auto &c : cases) {
    EXPECT_EQ(KovoDisplay::fit_screen_size(c.dx, c.dy, c.dz, false), c.width) << c.dx << "x" << c.dy << "x" << c.dz;
    EXPECT_EQ(KovoDisplay::fit_screen_size(c.dx, c.dy, c.dz, true), c.height) << c.dx << "x" << c.dy << "x" << c.dz;
  }
  EXPECT_EQ(KovoDisplay::screen_width(), 1920);
  EXPECT_EQ(KovoDisplay::screen_height(), 1080);
}

TEST(DisplayWindow, Depth15IsRefusedEveryTime) {
  IN_DISPLAY_PROCESS(15);
  KovoDisplay disp;
  const std::string expected = "[instance(0,0,0,[untitled])] KovoDisplay::assign(): Invalid 15 bits screen mode "
                               "detected (only 8, 16, 24 and 32 bits modes are managed).";
  // The second attempt matters as much as the first: a failed assign has to drop its connection
  // and start no event thread, or the next call would take another path and report something else.
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_EQ(message_of([&] { disp.assign(10, 10, "d"); }), expected) << attempt;
    EXPECT_TRUE(disp.is_empty());
    EXPECT_EQ(kovo::X11_attr().display.load(), nullptr);
    EXPECT_EQ(kovo::X11_attr().events_thread, nullptr);
  }
  // Showing an image opens the window through assign, so the message names assign and not display.
  EXPECT_EQ(message_of([&] { disp.display(Kovo<float>(3, 3, 1, 1, 0.f)); }), expected);
  // The screen size still comes from a short-lived connection.
  EXPECT_EQ(KovoDisplay::screen_width(), 1920);
}

TEST(DisplayWindow, WithoutAnXServerEveryCallFails) {
  IN_DISPLAY_PROCESS(0);
  KovoDisplay disp;
  // The messages name the function that first needed the server, not always the one called:
  // fit_screen_size and the view of a volume fail in screen_width, while display and resize_window
  // fail in assign.
  const struct {
    const char *expected;
    std::function<void()> call;
  } cases[] = {
    { "KovoDisplay::screen_width(): Failed to open X11 display.", [] { KovoDisplay::screen_width(); } },
    { "KovoDisplay::screen_height(): Failed to open X11 display.", [] { KovoDisplay::screen_height(); } },
    { "KovoDisplay::screen_width(): Failed to open X11 display.", [] { KovoDisplay::fit_screen_size(10, 10); } },
    { "[instance(0,0,0,[untitled])] KovoDisplay::assign(): Failed to open X11 display.",
      [&] { disp.assign(10, 10, "t"); } },
    { "[instance(0,0,0,[untitled])] KovoDisplay::assign(): Failed to open X11 display.",
      [&] { disp.display(Kovo<float>(4, 4, 1, 3, 1.f)); } },
    { "[instance(0,0,0,[untitled])] KovoDisplay::assign(): Failed to open X11 display.",
      [&] { disp.resize_window(30, 30); } },
    { "KovoDisplay::screenshot(): Failed to open X11 display.",
      [] {
        Kovo<float> shot;
        KovoDisplay::screenshot(0, 0, 10, 10, shot);
      } },
    { "KovoDisplay::screen_width(): Failed to open X11 display.",
      [&] { Kovo<float>::get_display_view(Kovo<float>(3, 3, 3, 1, 0.f), disp, 1, 0, 0, 0); } },
  };
  for (const auto &c : cases) EXPECT_EQ(message_of(c.call), c.expected);
  // The lambdas share one display, so a failed call must leave it empty for the next, whose
  // message again starts with instance(0,0,0,[untitled]).
  EXPECT_TRUE(disp.is_empty());
  // Waiting without a connection returns at once.
  KovoDisplay::wait_all_events();
  disp.wait_event();
  // Images of one slice need no screen for their view.
  EXPECT_EQ(Kovo<float>::get_display_view(Kovo<float>(2, 2, 1, 1, 3.f), disp, 0, 0, 0, 0)[3], 3);
}

} // namespace

} // namespace window_test
