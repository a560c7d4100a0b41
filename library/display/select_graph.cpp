// The plot viewer: curves of an image's channels in a display window, with
// read-outs under the mouse, range or box selection, window-size keys and
// snapshots of the view or the data.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "library/display/display.h"
#include "library/display/plot_view.h"

namespace kovo_library {

namespace {

using plot_detail::plot_setup;

// Keysyms the viewer handles itself.
constexpr unsigned int key_shift_left = 0xFFE1, key_shift_right = 0xFFE2, key_ctrl_left = 0xFFE3,
                       key_ctrl_right = 0xFFE4;
// Whether the named key with this keysym is held down.
bool is_down(const KovoDisplay &disp, unsigned int keysym) {
  for (unsigned int k = 0; k < KovoDisplay::key_count; ++k)
    if (KovoDisplay::key_codes[k] == keysym) return disp.key_states[k].load();
  return false;
}

// Process-wide counters of the snapshot and instance names.
unsigned int snapshot_counter = 0, instance_counter = 0;

// The first name "vamo_%.4u.<extension>" from the counter on that is free,
// reserved by creating it (never through a link). When a name cannot be
// created for another reason than being taken, that name is returned and
// saving reports the error; 'is_created' tells which case it was.
std::string reserve_name(unsigned int &counter, const char *extension, bool &is_created) {
  for (;;) {
    const std::string name = kovo::format("vamo_%.4u.%s", counter++, extension);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    is_created = fd >= 0;
    if (is_created) {
      ::close(fd);
      return name;
    }
    if (errno != EEXIST && errno != ELOOP) return name;
  }
}

// The Ctrl keys: window sizes, fullscreen, snapshots. Returns whether the key was one of them.
template<typename T>
bool handle_ctrl_key(const Kovo<T> &data, KovoDisplay &disp, unsigned int key, const Kovo<unsigned char> &view,
                     unsigned int &font_height) {
  const auto leave_fullscreen = [&] {
    if (!disp.is_empty() && disp.is_fullscreen) disp.toggle_fullscreen();
  };
  const auto resize_fitted = [&](unsigned int w, unsigned int h) {
    disp.resize_window((int)KovoDisplay::fit_screen_size(w, h, 1, false),
                       (int)KovoDisplay::fit_screen_size(w, h, 1, true));
  };
  const auto save = [&](bool is_snapshot) {
    bool is_created = false;
    const std::string name = is_snapshot ? reserve_name(snapshot_counter, "bmp", is_created)
                                         : reserve_name(instance_counter, "kovoz", is_created);
    Kovo<unsigned char> shown(view, false);
    disp.display(shown.make_fitted_label(is_snapshot ? " Saving snapshot... " : " Saving instance... ",
                                         &font_height, 0));
    try {
      if (is_snapshot) view.save(name.c_str());
      else data.save(name.c_str());
    } catch (...) {
      if (is_created) std::remove(name.c_str()); // the reserved, still empty file
      throw;
    }
    shown.assign(view, false);
    disp.display(shown.make_fitted_label(is_snapshot ? " Snapshot '%s' saved. " : " Instance '%s' saved. ",
                                         &font_height, 0, name.c_str()));
  };
  const unsigned int W = disp.width, H = disp.height;
  switch (key) {
  case 'c':
    leave_fullscreen();
    resize_fitted(2 * W / 3, 2 * H / 3);
    break;
  case 'd': {
    leave_fullscreen();
    unsigned int w = 0, h = 0;
    plot_detail::enlarged_size(W, H, (unsigned int)KovoDisplay::screen_width(),
                               (unsigned int)KovoDisplay::screen_height(), w, h);
    disp.resize_window((int)w, (int)h);
    break;
  }
  case 'f':
    disp.resize_window(KovoDisplay::screen_width(), KovoDisplay::screen_height()).toggle_fullscreen();
    break;
  case 'r':
    leave_fullscreen();
    resize_fitted((unsigned int)KovoDisplay::screen_width() / 2, (unsigned int)KovoDisplay::screen_height() / 2);
    break;
  case 's':
    save(true);
    return true;
  case 'o':
    save(false);
    return true;
  default:
    return false;
  }
  disp.is_resized.store(true, std::memory_order_relaxed);
  return true;
}

// Restores the display's normalization when the viewer ends.
struct normalization_keeper {
  KovoDisplay &disp;
  unsigned int saved;
  explicit normalization_keeper(KovoDisplay &d) : disp(d), saved(d.normalization) {}
  ~normalization_keeper() { disp.normalization = saved; }
};

} // namespace

template<typename T>
Kovo<int> Kovo<T>::select_graph(KovoDisplay &disp, unsigned int plot_type, unsigned int vertex_type, double xmin,
                                double xmax, double ymin, double ymax) const {
  if (is_empty()) kovo::throw_image<KovoInstanceException>(*this, "select_graph(): Empty instance.");
  if (disp.is_empty()) {
    const unsigned int sw = (unsigned int)KovoDisplay::screen_width() / 2,
                       sh = (unsigned int)KovoDisplay::screen_height() / 2;
    disp.assign(KovoDisplay::fit_screen_size(sw, sh, 1, false), KovoDisplay::fit_screen_size(sw, sh, 1, true),
                nullptr, 0, false, false);
    disp.set_window_title("Kovo<%s>", pixel_type());
  }
  const normalization_keeper keeper(disp);
  disp.show_window().clear_buttons().clear_wheel();
  disp.normalization = 0;

  plot_detail::resolve_ranges(*this, xmin, xmax, ymin, ymax);
  plot_setup setup;
  setup.N = (unsigned long long)width * height * depth;
  setup.S = spectrum;
  setup.plot_type = plot_type;
  setup.vertex_type = vertex_type;
  setup.xmin = xmin, setup.xmax = xmax, setup.ymin = ymin, setup.ymax = ymax;

  plot_detail::selection sel;
  // The background with the selection drawn, and the selection it shows.
  Kovo<unsigned char> background, selected, view;
  int shown[4] = { -1, -1, -1, -1 };
  unsigned int key = 0, font_height = 32;
  while (!sel.is_done) {
    if (disp.wheel.load() || key || disp.is_closed.load()) break;
    const int mx = disp.mouse_x.load(), my = disp.mouse_y.load();
    key = disp.keys[0].load();
    const unsigned int buttons = disp.buttons.load();
    if (background.is_empty()) {
      setup.W = disp.width, setup.H = disp.height;
      background = plot_detail::background_view(*this, setup);
      selected.assign();
      view.assign();
    }
    if (view.is_empty()) {
      if (selected.is_empty() || shown[0] != sel.x0 || shown[1] != sel.y0 || shown[2] != sel.x1 ||
          shown[3] != sel.y1) {
        selected = plot_detail::selection_view(background, setup, sel);
        shown[0] = sel.x0, shown[1] = sel.y0, shown[2] = sel.x1, shown[3] = sel.y1;
      }
      view = plot_detail::current_view(selected, *this, setup, sel, mx, my);
      disp.display(view);
    }
    if (key == key_shift_left || key == key_shift_right || key == key_ctrl_left || key == key_ctrl_right)
      key = 0;
    else if (key && (is_down(disp, key_ctrl_left) || is_down(disp, key_ctrl_right)) &&
             handle_ctrl_key(*this, disp, key, view, font_height)) {
      disp.set_key_state(key, false);
      key = 0;
    }
    if (mx != sel.mouse_x || my != sel.mouse_y || buttons != sel.buttons) {
      view.assign();
      sel.update(setup, mx, my, buttons);
    }
    if (disp.is_resized.load()) {
      disp.resize_window((int)disp.window_width.load(), (int)disp.window_height.load(), false);
      background.assign();
    } else if (!background.is_empty() && !view.is_empty() && !sel.is_done && !key)
      disp.wait_event();
  }

  disp.set_key_state(key, true);
  Kovo<int> res(4, 1, 1, 1);
  if (sel.x1 >= 0) {
    res[0] = std::min(sel.x0, sel.x1);
    res[2] = std::max(sel.x0, sel.x1) + (int)setup.d();
  } else {
    res[0] = sel.x0;
    res[2] = -1;
  }
  res[1] = std::min(sel.y0, sel.y1);
  res[3] = std::max(sel.y0, sel.y1);
  return res;
}

template Kovo<int> Kovo<float>::select_graph(KovoDisplay &, unsigned int, unsigned int, double, double, double,
                                             double) const;
template Kovo<int> Kovo<double>::select_graph(KovoDisplay &, unsigned int, unsigned int, double, double, double,
                                              double) const;

} // namespace kovo_library
