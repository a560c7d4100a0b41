// Helpers of the display-window tests: the re-run of one test in a fresh
// process bound to a private Xvfb server (the library keeps one X
// connection per process), a second connection that reads window pixels and
// sends window-manager messages, and the exception messages of calls.
#ifndef VAMO_TESTS_DISPLAY_X_TEST_UTIL_H
#define VAMO_TESTS_DISPLAY_X_TEST_UTIL_H

#include <gtest/gtest.h> // before Xlib, whose macros clash with it

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "library/kovo.h"
#include "tests/common/output_capture.h"
#include "tests/display/xvfb_server.h"

namespace display_test {

// The message of the library exception that f throws (printed nowhere).
inline std::string message_of(const std::function<void()> &f) {
  vamo_test::output_capture quiet(0);
  try {
    f();
  } catch (kovo_library::KovoException &e) {
    return e.what();
  }
  return "(no exception)";
}

constexpr const char *child_variable = "KOVO_DISPLAY_TEST_CHILD";

inline bool is_child() { return std::getenv(child_variable) != nullptr; }

// Runs the current test again in a fresh process, with DISPLAY set to a new
// Xvfb server of the given depth (unset for depth 0), and reports a failure
// of that run. Returns false with a reason when the server cannot start.
inline bool run_child(unsigned int depth, std::string &skip_reason, unsigned int width = 1920,
                      unsigned int height = 1080) {
  std::unique_ptr<xvfb_server> server;
  if (depth) {
    server.reset(new xvfb_server(depth, width, height));
    if (!server->is_running()) {
      skip_reason = server->error();
      return false;
    }
  }
  const ::testing::TestInfo *const info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string filter = std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
  std::vector<std::string> env = environment_with("DISPLAY", depth ? server->name().c_str() : nullptr);
  env.push_back(std::string(child_variable) + "=1");
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
  if (n <= 0) {
    ADD_FAILURE() << "cannot find the test program";
    return true;
  }
  self[n] = 0;
  const pid_t pid = spawn({ self, filter }, &env);
  EXPECT_GT(pid, 0) << "cannot start " << self;
  if (pid > 0) {
    EXPECT_EQ(wait_child(pid, 240000), 0) << "the test failed in its own process (see its output above)";
  }
  return true;
}

// In a test body: the test continues in a fresh process bound to a new Xvfb
// server of the given depth (0: no X server at all).
#define IN_DISPLAY_PROCESS_SIZED(depth, width, height) \
  do { \
    if (!display_test::is_child()) { \
      std::string skip_reason_; \
      if (!display_test::run_child(depth, skip_reason_, width, height)) GTEST_SKIP() << skip_reason_; \
      return; \
    } \
  } while (0)
#define IN_DISPLAY_PROCESS(depth) IN_DISPLAY_PROCESS_SIZED(depth, 1920, 1080)

// A second connection to the test's server, the way another client sees
// the library's windows.
class x_driver {
public:
  x_driver() : dpy_(XOpenDisplay(nullptr)) {}
  ~x_driver() {
    if (dpy_) XCloseDisplay(dpy_);
  }
  x_driver(const x_driver &) = delete;
  x_driver &operator=(const x_driver &) = delete;
  Display *get() const { return dpy_; }

  // Waits until the server has handled every request the library sent.
  void sync_library() const {
    kovo_library::kovo::mutex_guard lock(15);
    if (Display *lib = kovo_library::kovo::X11_attr().display.load()) XSync(lib, False);
  }

  // Raw pixel value of a window at (x, y); ~0 while the window does not
  // exist yet. Every query below first waits, briefly, for the window: a
  // window that another thread is still opening has the id 0, and a
  // request about window 0 is an X error that ends the program.
  unsigned long pixel(unsigned long window, int x, int y) const {
    if (!await_window(window)) return ~0UL;
    XImage *const img = XGetImage(dpy_, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!img) return ~0UL;
    const unsigned long p = XGetPixel(img, 0, 0);
    XDestroyImage(img);
    return p;
  }
  // Polls until the pixel has the value; returns the last one read.
  unsigned long wait_pixel(unsigned long window, int x, int y, unsigned long expected) const {
    unsigned long p = ~0UL;
    wait_until([&] { return (p = pixel(window, x, y)) == expected; }, 3000);
    return p;
  }

  XWindowAttributes attributes(unsigned long window) const {
    XWindowAttributes a;
    std::memset(&a, 0, sizeof(a));
    if (!await_window(window)) return a;
    XGetWindowAttributes(dpy_, window, &a);
    return a;
  }

  std::string window_name(unsigned long window) const {
    if (!await_window(window)) return std::string();
    char *name = nullptr;
    std::string res;
    if (XFetchName(dpy_, window, &name) && name) {
      res = name;
      XFree(name);
    }
    return res;
  }

  // Asks the window to close, as a window manager does.
  void send_delete(unsigned long window) const {
    if (!await_window(window)) {
      ADD_FAILURE() << "no window to close";
      return;
    }
    XEvent ev;
    std::memset(&ev, 0, sizeof(ev));
    ev.xclient.type = ClientMessage;
    ev.xclient.window = window;
    ev.xclient.message_type = XInternAtom(dpy_, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = (long)XInternAtom(dpy_, "WM_DELETE_WINDOW", False);
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy_, window, False, NoEventMask, &ev);
    XSync(dpy_, False);
  }

private:
  // Waits until the library has sent its requests and the server knows the
  // window (a window the server has not made yet is asked nothing). False
  // for no window at all, or one that does not appear within a few seconds.
  bool await_window(unsigned long window) const {
    if (!dpy_ || !window) return false;
    return wait_until(
        [&] {
          sync_library();
          return has_window(DefaultRootWindow(dpy_), window);
        },
        3000);
  }
  // Whether 'window' is 'top' or below it in the server's window tree.
  bool has_window(Window top, unsigned long window) const {
    if (top == window) return true;
    Window root = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(dpy_, top, &root, &parent, &children, &count)) return false;
    bool found = false;
    for (unsigned int i = 0; i < count && !found; ++i) found = has_window(children[i], window);
    if (children) XFree(children);
    return found;
  }

  Display *dpy_;
};

} // namespace display_test

#endif
