// What the display family's sources share: the Xlib headers, the shared
// connection, the X11 lock, the instance part of the messages and the
// bounded waits for the server.
#ifndef KOVO_DISPLAY_INTERNAL_H
#define KOVO_DISPLAY_INTERNAL_H

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdarg>
#include <string>

#include "library/display/display.h"

namespace kovo_library {
namespace kovo_display_detail {

// Input selected on every window: keys, buttons, enter, leave, motion,
// exposure and structure notification.
constexpr long window_event_mask = 0x2807F;
// Longest wait for the server to map a window or expose it.
constexpr unsigned int map_timeout_ms = 2000;

inline Display *connection() { return kovo::X11_attr().display.load(std::memory_order_acquire); }

// Throws E with the display's instance part before the formatted text.
template<typename E>
[[noreturn]] void throw_display(const KovoDisplay &disp, const char *format, ...) KOVO_PRINTF(2, 3);
template<typename E>
[[noreturn]] void throw_display(const KovoDisplay &disp, const char *format, ...) {
  const std::string fmt = kovo::escape_percent(disp.instance_prefix()) + format;
  va_list ap;
  va_start(ap, format);
  E e(kovo::va_tag(), fmt.c_str(), ap);
  va_end(ap);
  throw e;
}

// Reads events of 'window' of the kinds in 'mask' until one of each type in
// 'types' (up to two) has come, or the time-out passes. Returns whether all came.
bool wait_window_events(Display *dpy, Window window, long mask, const int *types, unsigned int type_count,
                        unsigned int timeout_ms);
// Polls until the window is viewable (flushing, 10 ms apart), at most the
// time-out; stores its attributes. Returns whether it became viewable.
bool wait_viewable(Display *dpy, Window window, XWindowAttributes &attributes, unsigned int timeout_ms);

// Sleeps for the given number of milliseconds.
void sleep_ms(unsigned int milliseconds);

// A window of W x H (a volume's depth already added) brought within the
// given bounds, proportions kept: first up to the minimum width and height,
// then down to the maximum width (and, if still too high, height) or the
// maximum height.
void fit_within(float &W, float &H, float min_w, float min_h, float max_w, float max_h);

// XOpenDisplay on the default display. A busy server can refuse or reset a
// new connection for a moment (its backlog is full); such a failure is
// retried for a short while, any other failure is returned at once (null).
Display *open_display();

} // namespace kovo_display_detail
} // namespace kovo_library

#endif
