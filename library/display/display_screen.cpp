// The screen: its size (from the shared connection or a short-lived one),
// window sizes fitted to it, and screenshots into float images.
#include "library/display/display_internal.h"

#include <cerrno>
#include <cmath>

namespace kovo_library {

using namespace kovo_display_detail;

Display *kovo_display_detail::open_display() {
  for (unsigned int attempt = 0;; ++attempt) {
    errno = 0;
    if (Display *const dpy = XOpenDisplay(nullptr)) return dpy;
    // ENOENT comes from the fallback to the socket file after the first
    // try was turned away; a display without a server gives ECONNREFUSED.
    const bool is_transient =
      errno == EAGAIN || errno == EWOULDBLOCK || errno == ECONNRESET || errno == EINTR || errno == ENOENT;
    if (!is_transient || attempt == 20) return nullptr;
    sleep_ms(attempt < 5 ? 2 : 20);
  }
}

namespace {

// Width or height of the default screen, through a temporary connection
// when none is open.
int screen_size(bool is_height, const char *method) {
  Display *dpy = connection();
  if (dpy) return is_height ? DisplayHeight(dpy, DefaultScreen(dpy)) : DisplayWidth(dpy, DefaultScreen(dpy));
  dpy = open_display();
  if (!dpy) throw KovoDisplayException("KovoDisplay::%s(): Failed to open X11 display.", method);
  const int res = is_height ? DisplayHeight(dpy, DefaultScreen(dpy)) : DisplayWidth(dpy, DefaultScreen(dpy));
  XCloseDisplay(dpy);
  return res;
}

// Position and width of the bits of a channel mask.
struct mask_field {
  unsigned int shift = 0;
  unsigned long max = 0;
  explicit mask_field(unsigned long mask) {
    if (!mask) return;
    while (!((mask >> shift) & 1)) ++shift;
    max = mask >> shift;
  }
  // The channel of pixel p, scaled to 0..255.
  float of(unsigned long p, unsigned long mask) const {
    if (!max) return 0;
    const unsigned long v = (p & mask) >> shift;
    return (float)((v * 255 + max / 2) / max);
  }
};

// Fills 'img' from the server image: true-colour channels by their masks,
// colour-mapped pixels through the root window's colour map.
void pixels_to_rgb(Display *dpy, XImage *ximage, Colormap map, Kovo<float> &img) {
  Visual *const visual = DefaultVisual(dpy, DefaultScreen(dpy));
  const bool is_mapped = visual->c_class != TrueColor && visual->c_class != DirectColor;
  XColor cells[256];
  if (is_mapped) {
    const unsigned int n = visual->map_entries < 256 ? (unsigned int)visual->map_entries : 256;
    for (unsigned int i = 0; i < 256; ++i) cells[i].pixel = i < n ? i : 0;
    XQueryColors(dpy, map, cells, 256);
  }
  const mask_field red(visual->red_mask), green(visual->green_mask), blue(visual->blue_mask);
  const std::size_t plane = (std::size_t)img.width * img.height;
  for (unsigned int y = 0; y < img.height; ++y)
    for (unsigned int x = 0; x < img.width; ++x) {
      const unsigned long p = XGetPixel(ximage, (int)x, (int)y);
      float *const out = img.data + (std::size_t)y * img.width + x;
      if (is_mapped) {
        const XColor &cell = cells[p & 255];
        out[0] = (float)(cell.red >> 8);
        out[plane] = (float)(cell.green >> 8);
        out[2 * plane] = (float)(cell.blue >> 8);
      } else {
        out[0] = red.of(p, visual->red_mask);
        out[plane] = green.of(p, visual->green_mask);
        out[2 * plane] = blue.of(p, visual->blue_mask);
      }
    }
}

} // namespace

int KovoDisplay::screen_width() { return screen_size(false, "screen_width"); }
int KovoDisplay::screen_height() { return screen_size(true, "screen_height"); }

void kovo_display_detail::fit_within(float &W, float &H, float min_w, float min_h, float max_w, float max_h) {
  if (W < min_w) {
    H = H * min_w / W;
    W = min_w;
  }
  if (H < min_h) {
    W = W * min_h / H;
    H = min_h;
  }
  if (W > max_w) {
    H = H * max_w / W;
    W = max_w;
    if (H > max_h) {
      W = W * max_h / H;
      H = max_h;
    }
  } else if (H > max_h) {
    W = W * max_h / H;
    H = max_h;
  }
}

unsigned int KovoDisplay::fit_screen_size(unsigned int dx, unsigned int dy, unsigned int dz, bool return_height) {
  float W = dx > 1 ? (float)dx : 1.f, H = dy > 1 ? (float)dy : 1.f;
  if (dz > 1) {
    W += (float)dz;
    H += (float)dz;
  }
  const float sw = (float)screen_width(), sh = (float)screen_height();
  const float min_w = std::floor(sw * 25 * 0.01f + 0.5f), min_h = std::floor(sh * 25 * 0.01f + 0.5f),
              max_w = std::floor(sw * 85 * 0.01f + 0.5f), max_h = std::floor(sh * 85 * 0.01f + 0.5f);
  fit_within(W, H, min_w, min_h, max_w, max_h);
  const float res = std::floor((return_height ? std::max(min_h, H) : std::max(min_w, W)) + 0.5f);
  return res < 1 ? 1U : (unsigned int)res;
}

void KovoDisplay::screenshot(int x0, int y0, int x1, int y1, Kovo<float> &img) {
  img.assign();
  {
    kovo::mutex_guard x11_lock(kovo::kovo_lock::x11);
    Display *dpy = connection();
    const bool is_own = !dpy;
    if (is_own) dpy = open_display();
    if (!dpy) throw KovoDisplayException("KovoDisplay::screenshot(): Failed to open X11 display.");
    const Window root = DefaultRootWindow(dpy);
    XWindowAttributes attributes;
    XGetWindowAttributes(dpy, root, &attributes);
    const int sw = attributes.width, sh = attributes.height;
    if (std::max(x0, x1) >= 0 && std::max(y0, y1) >= 0 && std::min(x0, x1) < sw && std::min(y0, y1) < sh) {
      const int xa = std::max(std::min(x0, x1), 0), ya = std::max(std::min(y0, y1), 0),
                xb = std::min(std::max(x0, x1), sw - 1), yb = std::min(std::max(y0, y1), sh - 1);
      const unsigned int w = (unsigned int)(xb - xa + 1), h = (unsigned int)(yb - ya + 1);
      XImage *const ximage = XGetImage(dpy, root, xa, ya, w, h, AllPlanes, ZPixmap);
      if (ximage) {
        try {
          img.assign(w, h, 1, 3);
          pixels_to_rgb(dpy, ximage, attributes.colormap, img);
        } catch (...) {
          XDestroyImage(ximage);
          if (is_own) XCloseDisplay(dpy);
          throw;
        }
        XDestroyImage(ximage);
      }
    }
    if (is_own) XCloseDisplay(dpy);
  }
  if (img.is_empty())
    throw KovoDisplayException("KovoDisplay::screenshot(): Failed to take screenshot with coordinates (%d,%d)-(%d,%d).",
                               x0, y0, x1, y1);
}

} // namespace kovo_library
