// The event thread that serves every window of the process, and the
// handling of one X event into a window's input state (bursts of one kind
// merged per window, auto-repeated key releases dropped).
#include "library/display/display_internal.h"

#include <pthread.h>

namespace kovo_library {

using namespace kovo_display_detail;

namespace {

// Stores the pointer position, or -1, -1 outside the displayed area.
void store_pointer(KovoDisplay &disp, int x, int y) {
  const bool outside = x < 0 || y < 0 || (unsigned int)x >= disp.width || (unsigned int)y >= disp.height;
  disp.mouse_x.store(outside ? -1 : x, std::memory_order_relaxed);
  disp.mouse_y.store(outside ? -1 : y, std::memory_order_relaxed);
}

unsigned int keysym_of(XKeyEvent &event) {
  char text[1];
  KeySym keysym = 0;
  XLookupString(&event, text, 1, &keysym, nullptr);
  return (unsigned int)keysym;
}

// X buttons 1, 2, 3 are the button numbers 1 (left), 3 (middle), 2 (right).
unsigned int button_number(unsigned int x_button) {
  return x_button == 1 ? 1 : x_button == 2 ? 3 : x_button == 3 ? 2 : 0;
}

} // namespace

void *KovoDisplay::_events_thread(void *) {
  pthread_setcanceltype(PTHREAD_CANCEL_DEFERRED, nullptr);
  pthread_setcancelstate(PTHREAD_CANCEL_ENABLE, nullptr);
  kovo::X11_info &X = kovo::X11_attr();
  for (;;) {
    kovo::lock_mutex(kovo::kovo_lock::x11);
    Display *const dpy = connection();
    XEvent event;
    if (XCheckTypedEvent(dpy, ClientMessage, &event) || XCheckMaskEvent(dpy, window_event_mask, &event))
      for (unsigned int i = 0; i < X.window_count; ++i) {
        KovoDisplay &disp = *X.windows[i];
        if (!disp.is_closed.load(std::memory_order_relaxed) && disp.window == event.xany.window)
          disp.handle_event(&event);
      }
    kovo::unlock_mutex(kovo::kovo_lock::x11);
    pthread_testcancel();
    sleep_ms(8);
  }
  return nullptr;
}

void KovoDisplay::handle_event(_XEvent *ev) {
  Display *const dpy = connection();
  XEvent &event = *ev;
  switch (event.type) {
  case KeyPress: set_key_state(keysym_of(event.xkey), true); break;
  case KeyRelease: {
    char keymap[32] = { 0 };
    XQueryKeymap(dpy, keymap);
    const unsigned int code = event.xkey.keycode;
    if (code <= 255 && ((keymap[code >> 3] >> (code & 7)) & 1)) break; // auto-repeat
    set_key_state(keysym_of(event.xkey), false);
    break;
  }
  case ButtonPress:
    do {
      store_pointer(*this, event.xbutton.x, event.xbutton.y);
      if (const unsigned int b = button_number(event.xbutton.button)) set_button_state(b, true);
    } while (XCheckTypedWindowEvent(dpy, window, ButtonPress, &event));
    break;
  case ButtonRelease:
    do {
      store_pointer(*this, event.xbutton.x, event.xbutton.y);
      if (const unsigned int b = button_number(event.xbutton.button)) set_button_state(b, false);
      else if (event.xbutton.button == 4) set_wheel_state(1);
      else if (event.xbutton.button == 5) set_wheel_state(-1);
    } while (XCheckTypedWindowEvent(dpy, window, ButtonRelease, &event));
    break;
  case MotionNotify:
    while (XCheckTypedWindowEvent(dpy, window, MotionNotify, &event)) {
    }
    store_pointer(*this, event.xmotion.x, event.xmotion.y);
    is_event.store(true, std::memory_order_relaxed);
    kovo::broadcast_events();
    break;
  case EnterNotify:
    while (XCheckTypedWindowEvent(dpy, window, EnterNotify, &event)) {
    }
    store_pointer(*this, event.xcrossing.x, event.xcrossing.y);
    break;
  case LeaveNotify:
    while (XCheckTypedWindowEvent(dpy, window, LeaveNotify, &event)) {
    }
    mouse_x.store(-1, std::memory_order_relaxed);
    mouse_y.store(-1, std::memory_order_relaxed);
    is_event.store(true, std::memory_order_relaxed);
    kovo::broadcast_events();
    break;
  case Expose:
    while (XCheckTypedWindowEvent(dpy, window, Expose, &event)) {
    }
    if (!is_closed.load(std::memory_order_relaxed) && image) {
      XPutImage(dpy, window, DefaultGC(dpy, DefaultScreen(dpy)), image, 0, 0, 0, 0, width, height);
      if (is_fullscreen) {
        XWindowAttributes attributes;
        wait_viewable(dpy, window, attributes, map_timeout_ms);
        XSetInputFocus(dpy, window, RevertToParent, CurrentTime);
      }
      XFlush(dpy);
    }
    break;
  case ConfigureNotify: {
    while (XCheckTypedWindowEvent(dpy, window, ConfigureNotify, &event)) {
    }
    const XConfigureEvent &c = event.xconfigure;
    const unsigned int w = (unsigned int)c.width, h = (unsigned int)c.height;
    if (w && h && (w != window_width.load(std::memory_order_relaxed) ||
                   h != window_height.load(std::memory_order_relaxed))) {
      window_width.store(w, std::memory_order_relaxed);
      window_height.store(h, std::memory_order_relaxed);
      mouse_x.store(-1, std::memory_order_relaxed);
      mouse_y.store(-1, std::memory_order_relaxed);
      XResizeWindow(dpy, window, w, h);
      is_event.store(true, std::memory_order_relaxed);
      is_resized.store(true, std::memory_order_relaxed);
      kovo::broadcast_events();
    }
    if (c.x != window_x.load(std::memory_order_relaxed) || c.y != window_y.load(std::memory_order_relaxed)) {
      window_x.store(c.x, std::memory_order_relaxed);
      window_y.store(c.y, std::memory_order_relaxed);
      is_moved.store(true, std::memory_order_relaxed);
      is_event.store(true, std::memory_order_relaxed);
      kovo::broadcast_events();
    }
    break;
  }
  case ClientMessage:
    if (event.xclient.message_type == (Atom)protocols_atom && (Atom)event.xclient.data.l[0] == (Atom)delete_atom) {
      XUnmapWindow(dpy, window);
      is_event.store(true, std::memory_order_relaxed);
      is_closed.store(true, std::memory_order_relaxed);
      kovo::broadcast_events();
    }
    break;
  default: break;
  }
}

} // namespace kovo_library
