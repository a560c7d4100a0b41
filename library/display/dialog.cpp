// The library's modal message dialog, drawn with Xlib: a title, the message
// (one line per newline), up to six buttons and an optional logo.
#include "library/display/display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace kovo_library {
namespace kovo {

namespace {

struct dialog_window {
  Display *display = nullptr;
  Window window = 0;
  GC gc = nullptr;
  XImage *logo_image = nullptr;
  ~dialog_window() {
    if (!display) return;
    if (logo_image) XDestroyImage(logo_image); // also frees its pixel buffer
    if (gc) XFreeGC(display, gc);
    if (window) XDestroyWindow(display, window);
    XCloseDisplay(display);
  }
};

std::vector<std::string> split_lines(const char *text) {
  std::vector<std::string> lines;
  std::string cur;
  for (const char *p = text ? text : ""; *p; ++p) {
    if (*p == '\n') { lines.push_back(cur); cur.clear(); }
    else cur += *p;
  }
  lines.push_back(cur);
  return lines;
}

// Channel value scaled into a visual's mask.
unsigned long scale_into(unsigned char v, unsigned long mask) {
  if (!mask) return 0;
  unsigned int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  const unsigned long maxv = mask >> shift;
  return (((unsigned long)v * maxv + 127) / 255) << shift;
}

unsigned long rgb_pixel(const Visual *visual, unsigned char r, unsigned char g, unsigned char b) {
  return scale_into(r, visual->red_mask) | scale_into(g, visual->green_mask) | scale_into(b, visual->blue_mask);
}

} // namespace

int dialog(const char *title, const char *msg, const char *button1_label, const char *button2_label,
           const char *button3_label, const char *button4_label, const char *button5_label,
           const char *button6_label, const Kovo<unsigned char> &logo, bool is_centered) {
  if (!button1_label) throw KovoArgumentException("kovo::dialog(): No buttons have been defined.");
  std::vector<std::string> labels;
  for (const char *l : {button1_label, button2_label, button3_label, button4_label, button5_label, button6_label}) {
    if (!l) break;
    labels.emplace_back(l);
  }

  dialog_window w;
  w.display = XOpenDisplay(nullptr);
  if (!w.display) throw KovoDisplayException("kovo::dialog(): Failed to open X11 display.");
  Display *const dpy = w.display;
  const int screen = DefaultScreen(dpy);
  Visual *const visual = DefaultVisual(dpy, screen);
  const bool is_truecolor = visual->red_mask && visual->green_mask && visual->blue_mask;

  XFontStruct *const font = XQueryFont(dpy, XGContextFromGC(DefaultGC(dpy, screen)));
  const int ascent = font ? font->ascent : 11, descent = font ? font->descent : 3;
  const int line_h = ascent + descent + 2;
  auto text_width = [&](const std::string &s) {
    return font ? XTextWidth(font, s.c_str(), (int)s.size()) : (int)s.size() * 7;
  };

  // Layout: logo on the left, message on the right, buttons below.
  const std::vector<std::string> lines = split_lines(msg);
  const int margin = 16, button_h = line_h + 10, button_gap = 10;
  const bool has_logo = is_truecolor && !logo.is_empty() && logo.spectrum >= 3;
  const int logo_w = has_logo ? (int)logo.width : 0, logo_h = has_logo ? (int)logo.height : 0;
  int text_w = 0;
  for (const std::string &l : lines) text_w = std::max(text_w, text_width(l));
  std::vector<int> button_w;
  int buttons_total = 0;
  for (const std::string &l : labels) {
    button_w.push_back(std::max(80, text_width(l) + 24));
    buttons_total += button_w.back();
  }
  buttons_total += button_gap * ((int)labels.size() - 1);
  const int text_x = margin + (has_logo ? logo_w + margin : 0);
  const int content_h = std::max(logo_h, (int)lines.size() * line_h);
  const int win_w = std::min(std::max(text_x + text_w + margin, buttons_total + 2 * margin), 1600);
  const int win_h = margin + content_h + margin + button_h + margin;
  int win_x = 0, win_y = 0;
  if (is_centered) {
    win_x = std::max(0, (DisplayWidth(dpy, screen) - win_w) / 2);
    win_y = std::max(0, (DisplayHeight(dpy, screen) - win_h) / 2);
  }

  const unsigned long white = WhitePixel(dpy, screen), black = BlackPixel(dpy, screen);
  const unsigned long face = is_truecolor ? rgb_pixel(visual, 224, 224, 224) : white;
  const unsigned long focus = is_truecolor ? rgb_pixel(visual, 80, 120, 200) : black;
  w.window = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), win_x, win_y, (unsigned int)win_w,
                                 (unsigned int)win_h, 0, black, face);
  XStoreName(dpy, w.window, title ? title : "");
  XSizeHints hints;
  std::memset(&hints, 0, sizeof(hints));
  hints.flags = PMinSize | PMaxSize | (is_centered ? (PPosition | USPosition) : 0);
  hints.min_width = hints.max_width = win_w;
  hints.min_height = hints.max_height = win_h;
  hints.x = win_x;
  hints.y = win_y;
  XSetWMNormalHints(dpy, w.window, &hints);
  Atom wm_delete = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(dpy, w.window, &wm_delete, 1);
  XSelectInput(dpy, w.window, ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask |
                              PointerMotionMask | StructureNotifyMask);
  w.gc = XCreateGC(dpy, w.window, 0, nullptr);

  if (has_logo) {
    const int depth = DefaultDepth(dpy, screen);
    const int bytes_per_pixel = depth > 16 ? 4 : depth > 8 ? 2 : 1;
    char *const pixels = (char *)std::calloc((std::size_t)logo_w * logo_h, (std::size_t)bytes_per_pixel);
    if (pixels) {
      w.logo_image = XCreateImage(dpy, visual, (unsigned int)depth, ZPixmap, 0, pixels, (unsigned int)logo_w,
                                  (unsigned int)logo_h, bytes_per_pixel * 8, 0);
      if (w.logo_image) {
        for (int y = 0; y < logo_h; ++y)
          for (int x = 0; x < logo_w; ++x)
            XPutPixel(w.logo_image, x, y, rgb_pixel(visual, logo(x, y, 0, 0), logo(x, y, 0, 1), logo(x, y, 0, 2)));
      } else std::free(pixels);
    }
  }

  // Button rectangles.
  const int buttons_y = margin + content_h + margin;
  std::vector<int> button_x;
  int bx = (win_w - buttons_total) / 2;
  for (const int bw : button_w) { button_x.push_back(bx); bx += bw + button_gap; }
  auto button_at = [&](int x, int y) {
    if (y < buttons_y || y >= buttons_y + button_h) return -1;
    for (std::size_t k = 0; k < button_x.size(); ++k)
      if (x >= button_x[k] && x < button_x[k] + button_w[k]) return (int)k;
    return -1;
  };

  const int nb = (int)labels.size();
  int selected = 0, pressed = -1, result = -1;
  bool done = false;
  auto redraw = [&]() {
    XSetForeground(dpy, w.gc, face);
    XFillRectangle(dpy, w.window, w.gc, 0, 0, (unsigned int)win_w, (unsigned int)win_h);
    if (w.logo_image) XPutImage(dpy, w.window, w.gc, w.logo_image, 0, 0, margin, margin, logo_w, logo_h);
    XSetForeground(dpy, w.gc, black);
    int y = margin + ascent;
    for (const std::string &l : lines) {
      XDrawString(dpy, w.window, w.gc, text_x, y, l.c_str(), (int)l.size());
      y += line_h;
    }
    for (int k = 0; k < nb; ++k) {
      XSetForeground(dpy, w.gc, k == selected ? focus : white);
      XFillRectangle(dpy, w.window, w.gc, button_x[k], buttons_y, (unsigned int)button_w[k], (unsigned int)button_h);
      XSetForeground(dpy, w.gc, black);
      XDrawRectangle(dpy, w.window, w.gc, button_x[k], buttons_y, (unsigned int)button_w[k] - 1,
                     (unsigned int)button_h - 1);
      XSetForeground(dpy, w.gc, k == selected ? white : black);
      const int tw = text_width(labels[k]);
      XDrawString(dpy, w.window, w.gc, button_x[k] + (button_w[k] - tw) / 2, buttons_y + 5 + ascent,
                  labels[k].c_str(), (int)labels[k].size());
    }
    XFlush(dpy);
  };

  XMapRaised(dpy, w.window);
  while (!done) {
    XEvent ev;
    XNextEvent(dpy, &ev);
    switch (ev.type) {
    case Expose:
      if (!ev.xexpose.count) redraw();
      break;
    case MapNotify:
      XSetInputFocus(dpy, w.window, RevertToParent, CurrentTime);
      break;
    case KeyPress: {
      const KeySym key = XLookupKeysym(&ev.xkey, 0);
      if (key == XK_Tab || key == XK_Right || key == XK_Down) { selected = (selected + 1) % nb; redraw(); }
      else if (key == XK_ISO_Left_Tab || key == XK_Left || key == XK_Up) { selected = (selected + nb - 1) % nb; redraw(); }
      else if (key == XK_Return || key == XK_KP_Enter) { result = selected; done = true; }
      else if (key == XK_Escape) { result = -1; done = true; }
      break;
    }
    case MotionNotify: {
      const int k = button_at(ev.xmotion.x, ev.xmotion.y);
      if (k >= 0 && k != selected) { selected = k; redraw(); }
      break;
    }
    case ButtonPress:
      if (ev.xbutton.button == Button1) pressed = button_at(ev.xbutton.x, ev.xbutton.y);
      break;
    case ButtonRelease:
      if (ev.xbutton.button == Button1 && pressed >= 0 && pressed == button_at(ev.xbutton.x, ev.xbutton.y)) {
        result = pressed;
        done = true;
      }
      pressed = -1;
      break;
    case ClientMessage:
      if ((Atom)ev.xclient.data.l[0] == wm_delete) { result = -1; done = true; }
      break;
    case DestroyNotify:
      result = -1;
      done = true;
      w.window = 0;
      break;
    default: break;
    }
  }
  if (font) XFreeFontInfo(nullptr, font, 1);
  return result;
}

} // namespace kovo
} // namespace kovo_library
