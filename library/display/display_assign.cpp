// Creation and destruction of display windows: the empty display, the
// process-wide X11 record, the window creation that every opening goes
// through (connection, event thread, window, colour map, pixel buffer,
// protocols, registration) and close_window.
#include "library/display/display_internal.h"

#include <X11/Xatom.h>

#include <cstdlib>
#include <cstring>
#include <new>

namespace kovo_library {

using namespace kovo_display_detail;

namespace kovo {

// The lambda runs during the initialisation of a function-local static, which C++ performs once
// even if several threads call at the same moment. Later calls return the same record.
X11_info &X11_attr() {
  // Never destroyed: the event thread reads it until the process ends.
  static X11_info *const val = [] {
    X11_info *const r = new X11_info;
    r->window_count = 0;
    r->events_thread = nullptr;
    r->event_generation.store(0);
    // The trailing parentheses zero the table, so slots from window_count upwards hold null.
    // close_window keeps that true by nulling the slot it vacates.
    r->windows = new KovoDisplay *[X11_info::max_windows]();
    r->display.store(nullptr);
    r->depth = 0;
    r->blue_first = false;
    r->byte_order_msb = false;
    return r;
  }();
  return *val;
}

} // namespace kovo

// Builds an empty display without touching X11: no window, no pixels, and is_closed set. The
// connection is opened later, by the first assign that needs it.
KovoDisplay::KovoDisplay()
  : timer(0), width(0), height(0), normalization(0), range_min(0), range_max(0), is_fullscreen(false),
    title(nullptr), window_width(0), window_height(0), buttons(0), keys(nullptr), released_keys(nullptr),
    window_x(unset_position), window_y(unset_position), mouse_x(-1), mouse_y(-1), wheel(0), is_closed(true),
    is_resized(false), is_moved(false), is_event(false), delete_atom(0), protocols_atom(0), window(0),
    background_window(0), colormap(0), image(nullptr), pixels(nullptr) {
  keys = new std::atomic<unsigned int>[history_size];
  released_keys = new std::atomic<unsigned int>[history_size];
  // Relaxed stores are enough here, because the object is not entered in X.windows until the end
  // of assign_core.
  for (unsigned int k = 0; k < history_size; ++k) {
    keys[k].store(0, std::memory_order_relaxed);
    released_keys[k].store(0, std::memory_order_relaxed);
  }
  for (unsigned int k = 0; k < key_count; ++k) {
    key_states[k].store(false, std::memory_order_relaxed);
    key_presses[k].store(0, std::memory_order_relaxed);
    key_presses_seen[k].store(0, std::memory_order_relaxed);
    key_presses_taken[k].store(0, std::memory_order_relaxed);
    control_presses[k].store(0, std::memory_order_relaxed);
    control_presses_taken[k].store(0, std::memory_order_relaxed);
  }
  for (unsigned int b = 0; b < 3; ++b) {
    button_presses[b].store(0, std::memory_order_relaxed);
    button_presses_taken[b].store(0, std::memory_order_relaxed);
  }
}

// close_window has to run first: it takes this display out of X.windows and resets the input state
// while the two key histories still exist.
KovoDisplay::~KovoDisplay() {
  close_window();
  delete[] keys;
  delete[] released_keys;
}

// A 640x480 display with normalization 1 and title a gives [instance(640,480,1,"a")]
// KovoDisplay::, while a null title is shown as [untitled] without quotes.
std::string KovoDisplay::instance_prefix() const {
  return kovo::format("[instance(%u,%u,%u,%c%s%c)] KovoDisplay::", width, height, normalization,
                      title ? '\"' : '[', title ? title : "untitled", title ? '\"' : ']');
}

void KovoDisplay::reset_input_state() {
  clear_events();
  clear_buttons();
  clear_wheel();
  is_event.store(false, std::memory_order_relaxed);
  is_resized.store(false, std::memory_order_relaxed);
  is_moved.store(false, std::memory_order_relaxed);
  timer = 0;
}

KovoDisplay &KovoDisplay::assign() { return close_window(); }

KovoDisplay &KovoDisplay::assign(unsigned int w, unsigned int h, const char *new_title, unsigned int norm,
                                 bool fullscreen, bool closed) {
  // A zero side is a request for the empty display. Past this point both sides are at least 1, so
  // the pixel buffer has a non-zero size.
  if (!w || !h) return close_window();
  assign_core(w, h, new_title, norm, fullscreen, closed);
  range_min = range_max = 0;
  // Uses the members, not w and h, because assign_core may have reduced them to the screen size.
  // The cast comes first so that the product is computed in size_t.
  std::memset(pixels, 0, (std::size_t)width * height * pixel_bytes(kovo::X11_attr().depth));
  return repaint(true);
}

namespace {

// Opens the shared connection, checks the screen depth, records the pixel
// format and starts the event thread. A refused depth closes the connection
// again, so that every later assign fails the same way. Called with the
// assignment lock held; returns with the X11 lock held.
void open_connection(const KovoDisplay &disp) {
  kovo::X11_info &X = kovo::X11_attr();
  Display *const dpy = open_display();
  if (!dpy) throw_display<KovoDisplayException>(disp, "assign(): Failed to open X11 display.");
  const int screen = DefaultScreen(dpy);
  const unsigned int depth = (unsigned int)DefaultDepth(dpy, screen);
  if (depth != 8 && depth != 16 && depth != 24 && depth != 32) {
    // The connection has not been published in X.display yet and the X11 lock is not held, so this
    // path has nothing else to undo before it throws.
    XCloseDisplay(dpy);
    throw_display<KovoDisplayException>(
      disp, "assign(): Invalid %u bits screen mode detected (only 8, 16, 24 and 32 bits modes are managed).", depth);
  }
  XVisualInfo templ;
  templ.visualid = XVisualIDFromVisual(DefaultVisual(dpy, screen));
  int count = 0;
  XVisualInfo *const info = XGetVisualInfo(dpy, VisualIDMask, &templ, &count);
  // Compares the positions of the colour masks: red 0xFF with blue 0xFF0000 gives true, the
  // reverse gives false. A failed visual lookup also gives false.
  const bool blue_first = info && count > 0 && info->red_mask < info->blue_mask;
  if (info) XFree(info);

  kovo::lock_mutex(kovo::kovo_lock::x11);
  X.depth = depth;
  X.blue_first = blue_first;
  X.byte_order_msb = ImageByteOrder(dpy) != LSBFirst;
  // Stored after the pixel format fields with release order, so a thread that loads the pointer
  // with acquire order also sees depth, blue_first and byte_order_msb.
  X.display.store(dpy, std::memory_order_release);
  // close_window neither ends this thread nor closes the connection, so both are reused by later
  // windows.
  X.events_thread = new pthread_t;
  pthread_create(X.events_thread, nullptr, KovoDisplay::_events_thread, nullptr);
}

} // namespace

void KovoDisplay::assign_core(unsigned int w, unsigned int h, const char *new_title, unsigned int norm,
                              bool fullscreen, bool closed) {
  // Held for the whole call and taken before the X11 lock. It keeps two threads from both finding
  // no connection and opening one each.
  kovo::mutex_guard assign_lock(kovo::kovo_lock::display_assign);
  const std::string title_copy = new_title ? new_title : ""; // may be this display's own title
  // close_window takes and releases the X11 lock itself, so it runs before this function acquires
  // that lock. It also frees the old title, hence the copy above.
  if (!is_empty()) close_window();

  kovo::X11_info &X = kovo::X11_attr();
  if (!connection()) open_connection(*this);
  else kovo::lock_mutex(kovo::kovo_lock::x11);
  // Both branches above leave the X11 lock held; this object releases it on normal return and on
  // each throw below.
  struct x11_unlock {
    ~x11_unlock() { kovo::unlock_mutex(kovo::kovo_lock::x11); }
  } x11_lock;
  // Tested before any member is changed, so a refused display stays empty.
  if (X.window_count >= kovo::X11_info::max_windows)
    throw_display<KovoDisplayException>(*this, "assign(): Too many display windows (%u).",
                                        kovo::X11_info::max_windows);

  Display *const dpy = connection();
  const int screen = DefaultScreen(dpy);
  const unsigned int sw = (unsigned int)DisplayWidth(dpy, screen), sh = (unsigned int)DisplayHeight(dpy, screen);
  // Sizes are cut to the screen: 3000x400 on a 1920x1080 screen becomes 1920x400. This also keeps
  // the unsigned subtractions that centre a fullscreen window from wrapping.
  width = w < sw ? w : sw;
  height = h < sh ? h : sh;
  normalization = norm < 3 ? norm : 3;
  is_fullscreen = fullscreen;
  is_closed.store(closed, std::memory_order_relaxed);
  window_x.store(unset_position, std::memory_order_relaxed);
  window_y.store(unset_position, std::memory_order_relaxed);
  title = new char[title_copy.size() + 1];
  std::memcpy(title, title_copy.c_str(), title_copy.size() + 1);
  reset_input_state();

  const Window root = RootWindow(dpy, screen);
  if (is_fullscreen) {
    if (!closed) create_fullscreen_background();
    XSetWindowAttributes attributes;
    // The window manager leaves an override-redirect window alone, so it gets no frame and stays
    // at the centred position given here.
    attributes.override_redirect = True;
    window = XCreateWindow(dpy, root, (int)((sw - width) / 2), (int)((sh - height) / 2), width, height, 0,
                           CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
  } else
    window = XCreateSimpleWindow(dpy, root, 0, 0, width, height, 0, 0L, 0L);
  XSelectInput(dpy, window, window_event_mask);
  XStoreName(dpy, window, title);
  if (X.depth == 8) {
    colormap = XCreateColormap(dpy, window, DefaultVisual(dpy, screen), AllocAll);
    install_colormap(colormap, 3);
    XSetWindowColormap(dpy, window, colormap);
  }
  char class_name[] = "vamo";
  XClassHint class_hint;
  class_hint.res_name = class_name;
  class_hint.res_class = class_name;
  XSetClassHint(dpy, window, &class_hint);
  window_width.store(width, std::memory_order_relaxed);
  window_height.store(height, std::memory_order_relaxed);

  const std::size_t bytes = (std::size_t)width * height * pixel_bytes(X.depth);
  pixels = std::malloc(bytes); // XDestroyImage frees it
  image = pixels ? XCreateImage(dpy, DefaultVisual(dpy, screen), X.depth, ZPixmap, 0, (char *)pixels, width,
                                height, 8, 0)
                 : nullptr;
  // Covers a failed malloc as well as a failed XCreateImage. The display is not registered yet, so
  // destroying the X resources and resetting the members makes it empty again.
  if (!image) {
    std::free(pixels);
    pixels = nullptr;
    if (X.depth == 8) XFreeColormap(dpy, colormap);
    if (background_window) XDestroyWindow(dpy, background_window);
    XDestroyWindow(dpy, window);
    window = background_window = colormap = 0;
    delete[] title;
    title = nullptr;
    width = height = normalization = 0;
    window_width.store(0, std::memory_order_relaxed);
    window_height.store(0, std::memory_order_relaxed);
    is_fullscreen = false;
    is_closed.store(true, std::memory_order_relaxed);
    throw std::bad_alloc();
  }

  // Announcing this protocol makes the window manager send a message when the user closes the
  // window, instead of cutting the X connection that the windows share.
  Atom atom = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
  delete_atom = atom;
  protocols_atom = XInternAtom(dpy, "WM_PROTOCOLS", False);
  XSetWMProtocols(dpy, window, &atom, 1);
  // An override-redirect window is not given the focus by the window manager, so the keyboard is
  // grabbed explicitly.
  if (is_fullscreen) XGrabKeyboard(dpy, window, True, GrabModeAsync, GrabModeAsync, CurrentTime);
  // Registration waits until the image exists, so the failure path above needs no removal from the
  // table.
  X.windows[X.window_count++] = this;
  if (!closed) map_window();
}

// May be called repeatedly: an empty display just has its input state reset, without the X11 lock.
KovoDisplay &KovoDisplay::close_window() {
  if (is_empty()) {
    reset_input_state();
    return *this;
  }
  kovo::mutex_guard x11_lock(kovo::kovo_lock::x11);
  kovo::X11_info &X = kovo::X11_attr();
  Display *const dpy = connection();
  for (unsigned int i = 0; i < X.window_count; ++i)
    if (X.windows[i] == this) {
      // Closing the gap keeps the used slots contiguous and in order: A, B, C without A becomes B,
      // C, null.
      for (unsigned int j = i + 1; j < X.window_count; ++j) X.windows[j - 1] = X.windows[j];
      X.windows[--X.window_count] = nullptr;
      break;
    }
  if (is_fullscreen) {
    // A fullscreen window closed by the user has lost its grab already, but
    // its black backdrop would stay on the screen.
    if (!is_closed.load(std::memory_order_relaxed)) XUngrabKeyboard(dpy, CurrentTime);
    if (background_window) XDestroyWindow(dpy, background_window);
    background_window = 0;
    is_fullscreen = false;
  }
  // This frees the pixel buffer together with the image, which is why pixels is merely set to null
  // below.
  XDestroyImage(image);
  if (X.depth == 8) XFreeColormap(dpy, colormap);
  XDestroyWindow(dpy, window);
  // Sends the queued requests and waits until the server has processed them, before the handles
  // are forgotten.
  XSync(dpy, False);

  window = colormap = 0;
  image = nullptr;
  pixels = nullptr;
  delete[] title;
  title = nullptr;
  window_width.store(0, std::memory_order_relaxed);
  window_height.store(0, std::memory_order_relaxed);
  normalization = width = height = 0;
  range_min = range_max = 0;
  window_x.store(unset_position, std::memory_order_relaxed);
  window_y.store(unset_position, std::memory_order_relaxed);
  is_closed.store(true, std::memory_order_relaxed);
  reset_input_state();
  return *this;
}

} // namespace kovo_library
