// Operations on an open display window: mapping (with its bounded waits for
// the server), the fullscreen backdrop, painting, resizing with the pixel
// buffer, moving, showing, the title, fullscreen toggling, the pointer and
// the colour maps of 8-bit screens.
#include "library/display/display_internal.h"

#include <poll.h>
#include <time.h>

#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace kovo_library {

using namespace kovo_display_detail;

namespace kovo_display_detail {

void sleep_ms(unsigned int milliseconds) {
  timespec ts;
  ts.tv_sec = milliseconds / 1000;
  ts.tv_nsec = (long)(milliseconds % 1000) * 1000000L;
  while (nanosleep(&ts, &ts) == -1) {
  }
}

bool wait_window_events(Display *dpy, Window window, long mask, const int *types, unsigned int type_count,
                        unsigned int timeout_ms) {
  bool seen[2] = { type_count < 1, type_count < 2 };
  const kovo_uint64 deadline = kovo::time_ms() + timeout_ms;
  for (;;) {
    XEvent event;
    while (XCheckWindowEvent(dpy, window, mask, &event))
      for (unsigned int k = 0; k < type_count; ++k)
        if (event.type == types[k]) seen[k] = true;
    if (seen[0] && seen[1]) return true;
    const kovo_uint64 now = kovo::time_ms();
    if (now >= deadline) return false;
    pollfd fd = { ConnectionNumber(dpy), POLLIN, 0 };
    const kovo_uint64 left = deadline - now;
    poll(&fd, 1, (int)(left < 10 ? left : 10));
  }
}

bool wait_viewable(Display *dpy, Window window, XWindowAttributes &attributes, unsigned int timeout_ms) {
  const kovo_uint64 deadline = kovo::time_ms() + timeout_ms;
  for (;;) {
    XGetWindowAttributes(dpy, window, &attributes);
    if (attributes.map_state == IsViewable) return true;
    if (kovo::time_ms() >= deadline) return false;
    XFlush(dpy);
    sleep_ms(10);
  }
}

} // namespace kovo_display_detail

// The waits are bounded: a window mapped wholly outside the screen is never
// exposed, and the connection is shared by every window of the process.
void KovoDisplay::map_window() {
  Display *const dpy = connection();
  XMapRaised(dpy, window);
  const int types[2] = { Expose, MapNotify };
  wait_window_events(dpy, window, ExposureMask | StructureNotifyMask, types, 2, map_timeout_ms);
  XWindowAttributes attributes;
  wait_viewable(dpy, window, attributes, map_timeout_ms);
  window_x.store(attributes.x, std::memory_order_relaxed);
  window_y.store(attributes.y, std::memory_order_relaxed);
}

void KovoDisplay::create_fullscreen_background() {
  if (!is_fullscreen || is_closed.load(std::memory_order_relaxed)) return;
  background_window = 0;
  Display *const dpy = connection();
  const int screen = DefaultScreen(dpy);
  const unsigned int sw = (unsigned int)DisplayWidth(dpy, screen), sh = (unsigned int)DisplayHeight(dpy, screen);
  if (sw == width && sh == height) return;
  XSetWindowAttributes attributes;
  attributes.background_pixel = BlackPixel(dpy, screen);
  attributes.override_redirect = True;
  background_window = XCreateWindow(dpy, RootWindow(dpy, screen), 0, 0, sw, sh, 0, CopyFromParent, InputOutput,
                                    CopyFromParent, CWBackPixel | CWOverrideRedirect, &attributes);
  XSelectInput(dpy, background_window, StructureNotifyMask);
  XMapRaised(dpy, background_window);
  const int types[1] = { MapNotify };
  wait_window_events(dpy, background_window, StructureNotifyMask, types, 1, map_timeout_ms);
  XWindowAttributes background_attributes;
  wait_viewable(dpy, background_window, background_attributes, map_timeout_ms);
}

KovoDisplay &KovoDisplay::repaint(bool via_expose) {
  if (is_empty()) return *this;
  kovo::mutex_guard x11_lock(kovo::kovo_lock::x11);
  repaint_unlocked(via_expose);
  return *this;
}

void KovoDisplay::repaint_unlocked(bool via_expose) {
  if (is_closed.load(std::memory_order_relaxed) || !image) return;
  Display *const dpy = connection();
  if (via_expose) {
    XEvent event;
    std::memset(&event, 0, sizeof(event));
    event.type = Expose;
    event.xexpose.serial = 0;
    event.xexpose.send_event = True;
    event.xexpose.display = dpy;
    event.xexpose.window = window;
    event.xexpose.x = event.xexpose.y = 0;
    event.xexpose.width = (int)width;
    event.xexpose.height = (int)height;
    event.xexpose.count = 0;
    XSendEvent(dpy, window, False, 0, &event);
  } else
    XPutImage(dpy, window, DefaultGC(dpy, DefaultScreen(dpy)), image, 0, 0, 0, 0, width, height);
  XFlush(dpy);
}

void KovoDisplay::reallocate_ximage(unsigned int new_width, unsigned int new_height, bool keep_content) {
  Display *const dpy = connection();
  const unsigned int depth = kovo::X11_attr().depth, bytes = pixel_bytes(depth);
  void *const buffer = std::malloc((std::size_t)new_width * new_height * bytes);
  if (!buffer) throw std::bad_alloc();
  if (!keep_content) std::memset(buffer, 0, (std::size_t)new_width * new_height * bytes);
  else if (bytes == 1)
    scale_pixel_buffer((const unsigned char *)pixels, width, height, (unsigned char *)buffer, new_width, new_height);
  else if (bytes == 2)
    scale_pixel_buffer((const unsigned short *)pixels, width, height, (unsigned short *)buffer, new_width,
                       new_height);
  else
    scale_pixel_buffer((const unsigned int *)pixels, width, height, (unsigned int *)buffer, new_width, new_height);
  XDestroyImage(image);
  pixels = buffer;
  image = XCreateImage(dpy, DefaultVisual(dpy, DefaultScreen(dpy)), depth, ZPixmap, 0, (char *)pixels, new_width,
                       new_height, 8, 0);
}

KovoDisplay &KovoDisplay::resize_window(int new_width, int new_height, bool keep_content) {
  if (!new_width || !new_height) return close_window();
  if (is_empty()) {
    if (new_width < 0 || new_height < 0) return close_window();
    assign_core((unsigned int)new_width, (unsigned int)new_height, nullptr, 3, false, false);
    range_min = range_max = 0;
    std::memset(pixels, 0, (std::size_t)width * height * pixel_bytes(kovo::X11_attr().depth));
    return repaint(true);
  }
  // -p is p percent of the current size, in signed 32-bit arithmetic.
  auto percent = [](int size, unsigned int current) {
    const int v = (int)(-(long long)size * (int)current / 100);
    return v ? v : 1;
  };
  const unsigned int nw = (unsigned int)(new_width < 0 ? percent(new_width, width) : new_width),
                     nh = (unsigned int)(new_height < 0 ? percent(new_height, height) : new_height);
  const bool same_window = nw == window_width.load(std::memory_order_relaxed) &&
                           nh == window_height.load(std::memory_order_relaxed);
  if (!(nw == width && nh == height && same_window)) {
    show_window();
    kovo::mutex_guard x11_lock(kovo::kovo_lock::x11);
    Display *const dpy = connection();
    if (!same_window)
      for (unsigned int attempt = 0; attempt < 10; ++attempt) {
        XResizeWindow(dpy, window, nw, nh);
        XWindowAttributes attributes;
        XGetWindowAttributes(dpy, window, &attributes);
        if ((unsigned int)attributes.width == nw && (unsigned int)attributes.height == nh) break;
        wait(5);
      }
    if (nw != width || nh != height) reallocate_ximage(nw, nh, keep_content);
    width = nw;
    height = nh;
    window_width.store(nw, std::memory_order_relaxed);
    window_height.store(nh, std::memory_order_relaxed);
  }
  is_resized.store(false, std::memory_order_relaxed);
  if (is_fullscreen)
    move_window((int)(((unsigned int)screen_width() - width) / 2), (int)(((unsigned int)screen_height() - height) / 2));
  if (keep_content) repaint(true);
  return *this;
}

KovoDisplay &KovoDisplay::move_window(int x, int y) {
  if (is_empty()) return *this;
  show_window();
  if (x != window_x.load(std::memory_order_relaxed) || y != window_y.load(std::memory_order_relaxed)) {
    kovo::mutex_guard x11_lock(kovo::kovo_lock::x11);
    XMoveWindow(connection(), window, x, y);
    window_x.store(x, std::memory_order_relaxed);
    window_y.store(y, std::memory_order_relaxed);
  }
  is_moved.store(false, std::memory_order_relaxed);
  return repaint(true);
}

KovoDisplay &KovoDisplay::show_window() {
  if (is_empty() || !is_closed.load(std::memory_order_relaxed)) return *this;
  {
    kovo::mutex_guard x11_lock(kovo::kovo_lock::x11);
    is_closed.store(false, std::memory_order_relaxed);
    if (is_fullscreen) create_fullscreen_background();
    map_window();
  }
  return repaint(true);
}

KovoDisplay &KovoDisplay::set_window_title(const char *format, ...) {
  if (is_empty()) return *this;
  char text[1024];
  va_list ap;
  va_start(ap, format);
  kovo::vsnprintf_locked(text, sizeof(text), format, ap);
  va_end(ap);
  if (title && !std::strcmp(title, text)) return *this;
  const std::size_t n = std::strlen(text);
  char *const copy = new char[n + 1];
  std::memcpy(copy, text, n + 1);
  delete[] title;
  title = copy;
  kovo::mutex_guard x11_lock(kovo::kovo_lock::x11);
  XStoreName(connection(), window, title);
  XFlush(connection());
  return *this;
}

KovoDisplay &KovoDisplay::toggle_fullscreen() {
  if (is_empty()) return *this;
  const std::size_t bytes = (std::size_t)width * height * pixel_bytes(kovo::X11_attr().depth);
  std::vector<unsigned char> saved((const unsigned char *)pixels, (const unsigned char *)pixels + bytes);
  assign_core(width, height, title, normalization, !is_fullscreen, false);
  range_min = range_max = 0;
  std::memcpy(pixels, saved.data(), bytes);
  return repaint(true);
}

KovoDisplay &KovoDisplay::show_mouse() {
  if (is_empty()) return *this;
  kovo::mutex_guard x11_lock(kovo::kovo_lock::x11);
  XUndefineCursor(connection(), window);
  XFlush(connection());
  return *this;
}

KovoDisplay &KovoDisplay::hide_mouse() {
  if (is_empty()) return *this;
  kovo::mutex_guard x11_lock(kovo::kovo_lock::x11);
  Display *const dpy = connection();
  static const char zeros[8] = { 0 };
  const Pixmap bitmap = XCreateBitmapFromData(dpy, window, zeros, 8, 8);
  XColor black;
  std::memset(&black, 0, sizeof(black));
  const Cursor cursor = XCreatePixmapCursor(dpy, bitmap, bitmap, &black, &black, 0, 0);
  XFreePixmap(dpy, bitmap);
  XDefineCursor(dpy, window, cursor);
  XFreeCursor(dpy, cursor); // the window keeps it
  XFlush(dpy);
  return *this;
}

void KovoDisplay::install_colormap(unsigned long map, unsigned int kind) {
  XColor cells[256];
  for (unsigned int i = 0; i < 256; ++i) {
    XColor &cell = cells[i];
    cell.pixel = i;
    cell.flags = DoRed | DoGreen | DoBlue;
    cell.pad = 0;
    if (kind == 1) cell.red = cell.green = cell.blue = (unsigned short)(256 * i);
    else if (kind == 2) {
      const unsigned int a = i >> 4, b = i & 15;
      cell.red = cell.blue = (unsigned short)(4096 * a + 2048);
      cell.green = (unsigned short)(4096 * b + 2048);
    } else {
      const unsigned int r = i >> 5, g = (i >> 2) & 7, b = i & 3;
      cell.red = (unsigned short)(8192 * r + 4096);
      cell.green = (unsigned short)(8192 * g + 4096);
      cell.blue = (unsigned short)(16384 * b + 8192);
    }
  }
  XStoreColors(connection(), map, cells, 256);
}

} // namespace kovo_library
