// Image reports and viewers of the interpreter: the textual report of each
// selected image (`print`), the list viewer with its console fallback
// (`display`), the interactive graphs of image values with zoom and pan
// (`plot`), and the interpreter's ten display windows.
#include "interpreter/vamo.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "interpreter/loop_context.h"
#include "interpreter/plot_navigation.h"
#include "interpreter/terminal_styles.h"

namespace vamo_lang {

using kovo_library::KovoDisplay;
using kovo_library::KovoDisplayException;

namespace {

// Messages and reports are printed.
bool is_printing(const vamo &v) { return v.verbosity > 0 || v.debug_mode; }

// The pending-newline counter of the library's output stream: the reports
// end their own lines.
void reset_newlines(vamo &v) {
  (kovo::output() == stdout ? v.newlines_stdout : v.newlines_other) = 0;
}

// True when there is nothing to act on: no images, no names or no selected index. describe, show
// and plot test this first and return before they format any text or open a window.
bool is_empty_call(unsigned int n_images, const KovoList<char> &names,
                   const Kovo<unsigned int> &selection) {
  return !n_images || !names.size || selection.is_empty();
}

// Selection text ("s [0,1]") and names text (cut to 80 characters).
std::string selection_text(const Kovo<unsigned int> &selection, const KovoList<char> &names) {
  Kovo<char> s;
  // The returned string is built before s goes out of scope, so the text outlives the local
  // buffer.
  return vamo::format_selection(selection, names, 1, s).data;
}
std::string names_text(const Kovo<unsigned int> &selection, const KovoList<char> &names) {
  Kovo<char> s;
  return clip_text(vamo::format_selection(selection, names, 2, s).data);
}

// An index past the list or a name without data gives an empty string, so callers can pass the
// result straight to %s or strrchr without a null test.
const char *name_of(const KovoList<char> &names, unsigned int k) {
  return k < names.size && names[k].data ? names[k].data : "";
}

// Separator written after value i of an image of w x h x d values per
// channel (n values in all), none after the last.
const char *value_separator(std::size_t i, std::size_t n, std::size_t w, std::size_t wh,
                            std::size_t whd) {
  // The tests run from the largest block to the smallest, because a value that ends a channel also
  // ends a slice and a row. With w=2, h=2, d=1 and two channels (n=8), value 1 is followed by ";",
  // value 3 by " ^ " and value 7 by nothing.
  if (i + 1 >= n) return "";
  if ((i + 1) % whd == 0) return " ^ ";
  if ((i + 1) % wh == 0) return "\\";
  if ((i + 1) % w == 0) return ";";
  return ",";
}

// One image block of the report; the console mutex is held by the caller.
template<typename T>
void write_report_block(std::FILE *out, const vamo &v, const Kovo<T> &img, const char *line) {
  const bool has_values = !img.is_empty();
  Kovo<double> st;
  // Statistics are computed for images with values only; the empty case returns below before st is
  // read.
  if (has_values) st = img.get_stats();
  // The product is taken in unsigned long long so that large images do not wrap. A unit is used
  // from 8 of its own size upwards: 100x100x1x3 values of 4 bytes make 120000 bytes, shown as 117
  // Kio, while 8191 bytes stay in bytes.
  const unsigned long long bytes = (unsigned long long)img.size() * sizeof(T);
  const unsigned long shown = (unsigned long)(bytes < 8192 ? bytes : bytes < 8388608 ? bytes / 1024
                                                                                     : bytes / 1048576);
  const char *const unit = bytes < 8192 ? "b" : bytes < 8388608 ? "Kio" : "Mio";
  std::fprintf(out, "%s%s%s%s:\n  %ssize%s = (%u,%u,%u,%u) [%lu %s of %s%ss].\n  %sdata%s = %s",
               vt_magenta, vt_bold, line, vt_reset, vt_bold, vt_reset, img.width, img.height, img.depth,
               img.spectrum, shown, unit, img.is_shared ? "shared " : "", img.pixel_type(), vt_bold,
               vt_reset, v.debug_mode ? "" : "(");
  // In debug mode the data address comes before the opening parenthesis, which is why the format
  // above leaves the parenthesis out in that mode.
  if (v.debug_mode) std::fprintf(out, "%p = (", (const void *)img.data);
  if (!has_values) {
    std::fprintf(out, ") [%s].\n", img.pixel_type());
    return;
  }
  // w is a std::size_t, so the products derived from it are computed in that type and not in the
  // 32 bits of the image's dimensions.
  const std::size_t n = img.size(), w = img.width, wh = w * img.height, whd = wh * img.depth;
  for (std::size_t i = 0; i < n; ++i) {
    // More than 24 values are shown as the first 12 and the last 12. The jump happens inside the
    // pass, so value n - 12 is printed at once: with n=25, value 12 is the one left out.
    if (n > 24 && i == 12) {
      std::fputs("(...),", out);
      i = n - 12;
    }
    std::fprintf(out, "%g%s", (double)img.data[i], value_separator(i, n, w, wh, whd));
  }
  // Layout of the statistics as read here: minimum, maximum, mean, the value whose square root is
  // printed as std, then four coordinates of the minimum and four of the maximum.
  const double *const s = st.data;
  std::fprintf(out,
               ")%s.\n  %smin%s = %g, %smax%s = %g, %smean%s = %g, %sstd%s = %g, %scoords_min%s = "
               "(%u,%u,%u,%u), %scoords_max%s = (%u,%u,%u,%u).\n",
               img.is_shared ? " [shared]" : "", vt_bold, vt_reset, s[0], vt_bold, vt_reset, s[1], vt_bold,
               vt_reset, s[2], vt_bold, vt_reset, std::sqrt(s[3]), vt_bold, vt_reset,
               (unsigned int)s[4], (unsigned int)s[5], (unsigned int)s[6], (unsigned int)s[7], vt_bold,
               vt_reset, (unsigned int)s[8], (unsigned int)s[9], (unsigned int)s[10], (unsigned int)s[11]);
}

// Prints one block per selected image when messages are on. show and plot call it with header
// false, because they have already printed their own opening message.
template<typename T>
vamo &describe(vamo &v, KovoList<T> &images, KovoList<char> &names, const Kovo<unsigned int> &selection,
               bool header) {
  if (is_empty_call(images.size, names, selection)) {
    if (header) v.print_message(images, "Print image [].");
    return v;
  }
  const bool printing = is_printing(v);
  if (header && printing)
    v.print_message(images, "Print image%s = '%s'.\n", selection_text(selection, names).c_str(),
                    names_text(selection, names).c_str());
  // Leaving here when nothing is printed also spares the statistics of every selected image.
  if (!printing) return v;
  std::FILE *const out = kovo::output();
  for (const unsigned int k : selection) {
    // An index beyond the list is skipped, so one stale entry does not stop the rest of the
    // report.
    if (k >= images.size) continue;
    char line[256];
    // snprintf cuts a long name to the buffer, and clip_text then shortens the line for display.
    std::snprintf(line, sizeof(line), "[%u] = '%s'", k, name_of(names, k));
    const std::string shown = clip_text(line);
    // The lock is taken anew for each image, so a block stays in one piece while other threads may
    // print between two blocks.
    kovo::mutex_guard lock(kovo::kovo_lock::console);
    write_report_block(out, v, images[k], shown.c_str());
    std::fflush(out);
  }
  reset_newlines(v);
  return v;
}

// The window a viewer uses: the interpreter's first one when open, else a
// window of its own for the call.
struct viewer_window {
  // Set only when this object created the window, which then closes with it. disp merely points to
  // the window in use, whoever owns it.
  std::unique_ptr<KovoDisplay> own;
  KovoDisplay *disp = nullptr;
  explicit viewer_window(vamo &v) {
    // A first window that exists but is empty counts as not open, so the call gets its own.
    KovoDisplay *const first = v.display_window(0);
    if (first && !first->is_empty()) disp = first;
    else {
      own.reset(new KovoDisplay());
      disp = own.get();
    }
  }
};

// Name shown in the viewer's titles: without its folder, unless the text
// after its last dot (with no folder separator in it) is longer than 6
// characters.
const char *title_name(const char *name) {
  // For example "dir/photo.png" has 3 characters after the dot and loses its folder, while
  // "dir/list.version2" has 8 and is returned whole. In "a.b/c" the last dot belongs to a folder,
  // so the folder is removed.
  const char *const dot = std::strrchr(name, '.');
  if (dot && !std::strpbrk(dot + 1, "/\\") && std::strlen(dot + 1) > 6) return name;
  return vamo::base_name(name);
}

// While alive, each visual entry carries the shared flag of its source
// image; the entries' own flags are put back afterwards.
template<typename T>
struct borrowed_flags {
  // Entry i of visuals must correspond to selection[i], and both lists must outlive this object,
  // since the destructor writes through the reference.
  KovoList<T> &visuals;
  std::vector<bool> own;
  borrowed_flags(KovoList<T> &visuals, const KovoList<T> &images, const Kovo<unsigned int> &selection)
      : visuals(visuals) {
    for (unsigned int i = 0; i < visuals.size; ++i) {
      own.push_back(visuals[i].is_shared);
      visuals[i].is_shared = images[selection[i]].is_shared;
    }
  }
  ~borrowed_flags() {
    for (unsigned int i = 0; i < visuals.size; ++i) visuals[i].is_shared = own[i];
  }
};

// Builds a list of views on the selected images with their titles, prints the report, then runs
// the list viewer. Without a screen it prints the report alone.
template<typename T>
vamo &show(vamo &v, KovoList<T> &images, KovoList<char> &names, const Kovo<unsigned int> &selection,
           unsigned int x, unsigned int y, unsigned int z, bool exit_on_any_key) {
  if (is_empty_call(images.size, names, selection)) {
    v.print_message(images, "Display image [].");
    return v;
  }
  // ~0U marks a coordinate that was not given. One given coordinate is enough to pass a starting
  // point, and the others then go along as ~0U.
  const bool printing = is_printing(v), has_point = x != ~0U || y != ~0U || z != ~0U;
  const std::string sel = printing ? selection_text(selection, names) : std::string();
  std::FILE *const out = kovo::output();
  if (!vamo::has_screen()) {
    v.print_message(images, "Display image%s", sel.c_str());
    if (printing) {
      kovo::mutex_guard lock(kovo::kovo_lock::console);
      if (has_point) std::fprintf(out, ", from point (%u,%u,%u)", x, y, z);
      std::fprintf(out, " (console output only, no display %s).\n", "available");
      std::fflush(out);
    }
    // The fallback message has been printed above, so the report is asked for without a header.
    return describe(v, images, names, selection, false);
  }
  // Both lists have one slot per selected index, in selection order, so views, titles and
  // selection match by position.
  KovoList<T> visuals(selection.size());
  KovoList<char> titles(selection.size());
  for (unsigned int i = 0; i < selection.size(); ++i) {
    const unsigned int k = selection[i];
    // An image without data leaves its slot empty instead of dropping it, which would shift the
    // later titles and flags.
    if (images[k].data) visuals[i].assign(images[k], true);
    char title[1024];
    std::snprintf(title, sizeof(title), "[%u] %s", k, title_name(name_of(names, k)));
    titles[i] = kovo::make_text(title);
  }
  const std::string shown_names = names_text(selection, names);
  v.print_message(images, "Display image%s = '%s'", sel.c_str(), shown_names.c_str());
  // The message above stops without a full stop so that the starting point can follow on the same
  // line; this part ends the line in either case.
  if (printing) {
    kovo::mutex_guard lock(kovo::kovo_lock::console);
    if (has_point) std::fprintf(out, ", from point (%u,%u,%u).\n", x, y, z);
    else std::fputs(".\n", out);
    std::fflush(out);
    reset_newlines(v);
  }
  viewer_window window(v);
  {
    // The inner block ends the borrowing before visuals is destroyed, so its entries are released
    // with the flags they had after assignment. The flags are also put back when an exception
    // passes through.
    borrowed_flags<T> flags(visuals, images, selection);
    describe(v, images, names, selection, false);
    unsigned int point[3] = { x, y, z };
    bool is_exit = false;
    // Only a display failure is turned into a command error here; other exceptions leave the
    // function.
    try {
      visuals.display(*window.disp, &titles, has_point ? point : nullptr, exit_on_any_key, 0, true, &is_exit,
                      &v);
    } catch (KovoDisplayException &) {
      try {
        v.throw_error(true, images, nullptr, "display", "Unable to display image '%s'.", shown_names.c_str());
      } catch (vamo_exception &) {
        // Printed and kept as the status; the command goes on.
      }
    }
  }
  return v;
}

// ---- Interactive plot ----

bool key_down(const KovoDisplay &disp, unsigned int keysym) {
  // key_codes and key_states run in parallel: the position of the code gives its state. A code
  // that is not in the table counts as not pressed.
  for (unsigned int k = 0; k < KovoDisplay::key_count; ++k)
    if (KovoDisplay::key_codes[k] == keysym) return disp.key_states[k].load(std::memory_order_relaxed);
  return false;
}
bool control_down(const KovoDisplay &disp) { return key_down(disp, 0xFFE3) || key_down(disp, 0xFFE4); }
bool shift_down(const KovoDisplay &disp) { return key_down(disp, 0xFFE1) || key_down(disp, 0xFFE2); }

// Points i0..i1 of every channel of `img`, as an image of one row.
template<typename T>
Kovo<T> zoomed_points(const Kovo<T> &img, const plot_navigation::view &p) {
  // Both ends are included, so i0=10 and i1=19 give 10 points. This needs 0 <= i0 <= i1 < n, which
  // keep_on_data restores after each move. Channels lie one after another, n values each: with
  // n=100, channel 2 is copied from offset 210.
  const unsigned int count = (unsigned int)(p.i1 - p.i0 + 1);
  Kovo<T> res(count, 1, 1, img.spectrum);
  for (unsigned int c = 0; c < img.spectrum; ++c)
    std::memcpy(res.data + (std::size_t)c * count, img.data + (std::size_t)c * p.n + p.i0, count * sizeof(T));
  return res;
}

// The window's normalisation, put back when the plot ends.
struct kept_normalization {
  // The display must outlive this object. Restoring in the destructor covers the normal end of the
  // plot as well as an exception.
  KovoDisplay &disp;
  unsigned int saved;
  explicit kept_normalization(KovoDisplay &disp) : disp(disp), saved(disp.normalization) {
    disp.normalization = 0;
  }
  ~kept_normalization() { disp.normalization = saved; }
};

// Each pass copies the visible points, settles the value range, hands both to select_graph, and
// turns the returned selection, key or wheel step into a new view for the next pass. It ends when
// the window closes or an exit key arrives.
template<typename T>
void plot_interactive(const Kovo<T> &img, KovoDisplay &disp, int plot_type, int vertex_type, double xmin,
                      double xmax, double ymin, double ymax, bool exit_on_any_key) {
  using namespace plot_navigation;
  view p;
  // Width, height and depth are flattened into one series of n points per channel.
  p.n = (long long)img.width * img.height * img.depth;
  // At least 1, because it divides the x labels below and an image of one point would give 0.
  p.n1 = std::max(p.n - 1, 1LL);
  // Equal x limits mean that points are labelled by index. With limits 0 and 10 and 101 points, dx
  // is 10 and n1 is 100, so index 50 is labelled 5.
  const double x0 = xmin == xmax ? 0 : xmin, x1 = xmin == xmax ? (double)p.n1 : xmax, dx = x1 - x0;
  disp.show_window().clear_events().clear_buttons().clear_wheel();
  disp.is_event = disp.is_resized = disp.is_moved = false;
  const kept_normalization normalization(disp);
  bool reset = true, stop = false;
  while (!disp.is_closed.load() && !stop) {
    // A reset is applied at the top of a pass, so it replaces whatever the previous pass did to
    // the view.
    if (reset) {
      p.i0 = 0;
      p.i1 = p.n - 1;
      p.y0 = ymin;
      p.y1 = ymax;
      reset = false;
    }
    const Kovo<T> zoomed = zoomed_points(img, p);
    // Equal value limits ask for a fit to the visible points of all channels, with 5% added on
    // each side: values 0 to 10 give -0.5 to 10.5. Constant data leaves no margin, so a constant 3
    // is widened to 2 to 4.
    if (p.y0 == p.y1) {
      const T *const lo = std::min_element(zoomed.begin(), zoomed.end()),
                     *const hi = std::max_element(zoomed.begin(), zoomed.end());
      const double m = (double)*lo, M = (double)*hi, margin = (M - m) * 0.05;
      p.y0 = m - margin;
      p.y1 = M + margin;
      if (p.y0 == p.y1) {
        p.y0 -= 1;
        p.y1 += 1;
      }
    }
    const Kovo<int> sel =
      zoomed.select_graph(disp, (unsigned int)plot_type, (unsigned int)vertex_type, x0 + p.i0 * dx / p.n1,
                          x0 + p.i1 * dx / p.n1, p.y0, p.y1);
    // A negative first entry means no range was selected, and the pass goes on to keys and wheel.
    // A range without a valid second point makes select_range fail, which resets the view.
    if (sel.size() >= 4 && sel[0] >= 0) {
      reset = !select_range(p, sel.data, disp.height);
      continue;
    }
    const unsigned int key = disp.keys[0].load();
    const int wheel = disp.wheel.load();
    moves m = key_moves(key);
    // Navigation keys are cleared here, so the exit test at the end of the pass is left to the
    // other keys.
    if (m.handled) disp.clear_events();
    // The wheel sets the same flags as the keys: with shift it pans along the points, with control
    // along the values, and otherwise it zooms. Each conditional yields the flag itself, which is
    // then assigned.
    if (wheel) {
      if (shift_down(disp)) (wheel > 0 ? m.right : m.left) = true;
      else if (control_down(disp)) (wheel > 0 ? m.up : m.down) = true;
      else (wheel > 0 ? m.zoom_in : m.zoom_out) = true;
      disp.clear_wheel();
    }
    if (m.reset) reset = true;
    // Zoom comes before pan, so a pan step is measured on the new span, and keep_on_data comes
    // last to bring the indices back into range before the next copy.
    if (m.zoom_in) zoom_in(p, disp.mouse_x.load(), disp.mouse_y.load(), disp.width, disp.height, control_down(disp));
    if (m.zoom_out) zoom_out(p);
    pan(p, m);
    keep_on_data(p);
    // Navigation keys do not end the plot even with exit_on_any_key. A key with no role is marked
    // as released so that it is not met again on the next pass.
    if (key && !m.handled) {
      if (exit_on_any_key || key == 0xFF1B || ((key == 'w' || key == 'W') && control_down(disp))) stop = true;
      else disp.set_key_state(key, false);
    }
  }
}

// Plots the selected images one after another in a single window, moving to the next when the
// current plot ends. Without a screen it falls back to the report.
template<typename T>
vamo &plot(vamo &v, KovoList<T> &images, KovoList<char> &names, const Kovo<unsigned int> &selection,
           int plot_type, int vertex_type, double xmin, double xmax, double ymin, double ymax,
           bool exit_on_any_key) {
  if (is_empty_call(images.size, names, selection)) {
    v.print_message(images, "Plot image [].");
    return v;
  }
  const bool printing = is_printing(v);
  const std::string sel = printing ? selection_text(selection, names) : std::string();
  if (!vamo::has_screen()) {
    v.print_message(images, "Plot image%s (console output only, no display %s).\n", sel.c_str(), "available");
    return describe(v, images, names, selection, false);
  }
  // Empty images are gathered into one warning that names them all; the plotting loop below then
  // skips them.
  if (printing) {
    std::vector<unsigned int> empty;
    for (const unsigned int k : selection)
      if (!images[k].data) empty.push_back(k);
    if (!empty.empty()) {
      Kovo<unsigned int> empties(1, (unsigned int)empty.size(), 1, 1);
      std::copy(empty.begin(), empty.end(), empties.data);
      v.print_warning(images, false, "Command 'plot': Image%s %s empty.", selection_text(empties, names).c_str(),
                      empty.size() > 1 ? "are" : "is");
    }
  }
  // The temporary string from names_text lives until the whole call has ended, so its c_str()
  // stays valid for the message.
  v.print_message(images, "Plot image%s = '%s'.", sel.c_str(),
                  printing ? names_text(selection, names).c_str() : "");
  viewer_window window(v);
  KovoDisplay &disp = *window.disp;
  bool first = true;
  for (const unsigned int k : selection) {
    const Kovo<T> &img = images[k];
    if (!img.data) continue;
    // Ends the line of the message above, once, before the first image that has data.
    if (printing && first) {
      kovo::mutex_guard lock(kovo::kovo_lock::console);
      std::fputc('\n', kovo::output());
      std::fflush(kovo::output());
    }
    first = false;
    img.print(name_of(names, k));
    // A window of the call's own is given its size only when the first image with data arrives,
    // fitted from half the screen in each direction. Later images find it open and reuse it.
    if (disp.is_empty()) {
      const unsigned int sw = (unsigned int)KovoDisplay::screen_width() / 2,
                         sh = (unsigned int)KovoDisplay::screen_height() / 2;
      disp.assign(KovoDisplay::fit_screen_size(sw, sh, 1, false), KovoDisplay::fit_screen_size(sw, sh, 1, true),
                  nullptr, 0, false, false);
    }
    disp.set_window_title("%s (%dx%dx%dx%d)", vamo::base_name(name_of(names, k)), (int)img.width,
                          (int)img.height, (int)img.depth, (int)img.spectrum);
    plot_interactive(img, disp, plot_type, vertex_type, xmin, xmax, ymin, ymax, exit_on_any_key);
    if (printing) reset_newlines(v);
  }
  return v;
}

} // namespace

// The public overloads for float and double lists forward to the local templates, so a change of
// behaviour belongs in the template.
vamo &vamo::describe_images(KovoList<float> &images, KovoList<char> &names,
                            const Kovo<unsigned int> &selection, bool header) {
  return describe(*this, images, names, selection, header);
}
vamo &vamo::describe_images(KovoList<double> &images, KovoList<char> &names,
                            const Kovo<unsigned int> &selection, bool header) {
  return describe(*this, images, names, selection, header);
}

vamo &vamo::show_images(KovoList<float> &images, KovoList<char> &names, const Kovo<unsigned int> &selection,
                        unsigned int x, unsigned int y, unsigned int z, bool exit_on_any_key) {
  return show(*this, images, names, selection, x, y, z, exit_on_any_key);
}
vamo &vamo::show_images(KovoList<double> &images, KovoList<char> &names, const Kovo<unsigned int> &selection,
                        unsigned int x, unsigned int y, unsigned int z, bool exit_on_any_key) {
  return show(*this, images, names, selection, x, y, z, exit_on_any_key);
}

vamo &vamo::plot_images(KovoList<float> &images, KovoList<char> &names, const Kovo<unsigned int> &selection,
                        int plot_type, int vertex_type, double xmin, double xmax, double ymin, double ymax,
                        bool exit_on_any_key) {
  return plot(*this, images, names, selection, plot_type, vertex_type, xmin, xmax, ymin, ymax, exit_on_any_key);
}
vamo &vamo::plot_images(KovoList<double> &images, KovoList<char> &names, const Kovo<unsigned int> &selection,
                        int plot_type, int vertex_type, double xmin, double xmax, double ymin, double ymax,
                        bool exit_on_any_key) {
  return plot(*this, images, names, selection, plot_type, vertex_type, xmin, xmax, ymin, ymax, exit_on_any_key);
}

// ---- Plot navigation ----

namespace plot_navigation {

// Handled is assumed and withdrawn in the default case, so key 0 or an unlisted key returns no
// move. The diagonal pad keys set two flags, which pan applies independently.
moves key_moves(unsigned int key) {
  moves m;
  m.handled = true;
  switch (key) {
  case 0xFF50: m.reset = true; break;                      // Home
  case 0xFF51: case 0xFFB4: m.left = true; break;          // Left, pad 4
  case 0xFF53: case 0xFFB6: m.right = true; break;         // Right, pad 6
  case 0xFF52: case 0xFFB8: m.up = true; break;            // Up, pad 8
  case 0xFF54: case 0xFFB2: m.down = true; break;          // Down, pad 2
  case 0xFFB7: m.up = m.left = true; break;                // pad 7
  case 0xFFB9: m.up = m.right = true; break;               // pad 9
  case 0xFFB1: m.down = m.left = true; break;              // pad 1
  case 0xFFB3: m.down = m.right = true; break;             // pad 3
  case 0xFFAB: m.zoom_in = true; break;                    // pad +
  case 0xFFAD: m.zoom_out = true; break;                   // pad -
  default: m.handled = false;
  }
  return m;
}

// Shrinks the view to about 7/8 around the point under the mouse. With i0=0, i1=80, width 672 and
// mouse_x=336, mx is 320 * 80 / 640 = 40 and the view becomes 5 to 75.
void zoom_in(view &p, int mouse_x, int mouse_y, unsigned int width, unsigned int height, bool with_values) {
  const long long span = p.i1 - p.i0;
  // A span of 4 or less is not zoomed further.
  if (span <= 4) return;
  const long long W = width, H = height;
  // The plot area has a border of 16 pixels on each side. A window of 32 pixels or less has no
  // area left to divide by, so the left end is used; a mouse in the border is brought back to the
  // nearest end.
  long long mx = W > 32 ? ((long long)mouse_x - 16) * span / (W - 32) : 0;
  mx = std::max(0LL, std::min(mx, span));
  const long long c = p.i0 + mx;
  p.i0 = c - 7 * mx / 8;
  p.i1 = c + 7 * (p.i1 - c) / 8;
  // Rows grow downwards, so the mouse offset is taken from the top value y1. With values 0 to 8
  // and my=4, the centre is 4 and the range becomes 0.5 to 7.5.
  if (with_values) {
    const double range = p.y1 - p.y0;
    double my = H > 32 ? ((double)mouse_y - 16) * range / (double)(H - 32) : 0;
    my = std::max(0.0, std::min(my, range));
    const double cy = p.y1 - my;
    p.y0 = cy + (p.y0 - cy) * 0.875;
    p.y1 = cy + my * 0.875;
  } else
    p.y0 = p.y1 = 0;
}

void zoom_out(view &p) {
  // When all points are visible nothing changes, the value range included.
  if (!(p.i1 < p.n1 || p.i0 > 0)) return;
  const long long span = p.i1 - p.i0;
  // An eighth of the span is added at each end, or one point when the span is under 8, so that
  // small views can still grow.
  const long long step = span >= 8 ? span / 8 : p.n > 1 ? 1 : 0;
  const double grow = (p.y1 - p.y0) / 8;
  p.y0 -= grow;
  p.y1 += grow;
  long long a = p.i0 - step, b = p.i1 + step;
  // What does not fit on one side is added on the other. With n=100, a view of 2 to 42 becomes -3
  // to 47 and is shifted to 0 to 50; a view of 55 to 95 becomes 50 to 100 and ends as 49 to 99.
  if (a < 0) {
    b = b - a < p.n ? b - a : p.n1;
    a = 0;
  }
  if (b < p.n) {
    p.i0 = a;
    p.i1 = b;
  } else {
    p.i1 = p.n1;
    p.i0 = std::max(0LL, p.n1 - (b - a));
  }
}

void pan(view &p, const moves &m) {
  // The step is a fifth of the span. At either end of the data the view stops with its span kept:
  // with n=100, 3 to 53 moves left to 0 to 50, and 45 to 95 moves right to 49 to 99.
  const long long span = p.i1 - p.i0, step = span <= 4 ? 1 : span / 5;
  if (m.left) {
    if (p.i0 - step < 0) {
      p.i0 = 0;
      p.i1 = span;
    } else {
      p.i0 -= step;
      p.i1 -= step;
    }
  }
  if (m.right) {
    if (p.i1 + step < p.n) {
      p.i0 += step;
      p.i1 += step;
    } else {
      p.i0 += p.n1 - p.i1;
      p.i1 = p.n1;
    }
  }
  if (m.up || m.down) {
    double step_y = (p.y1 - p.y0) / 10;
    // Equal limits still mean a pending fit; moving both by the same amount keeps them equal, so
    // the fit takes place on the next pass.
    if (step_y == 0) step_y = 1;
    // Down wins when both directions are set.
    if (m.down) step_y = -step_y;
    p.y0 += step_y;
    p.y1 += step_y;
  }
}

// sel holds two corners as pairs of point index and row, in either order. Indices count from the
// first visible point, hence the added i0.
bool select_range(view &p, const int *sel, unsigned int H) {
  if (sel[2] < 0) return false;
  const long long a = p.i0 + std::min(sel[0], sel[2]), b = p.i0 + std::max(sel[0], sel[2]);
  p.i0 = a;
  p.i1 = b;
  // Rows are turned into values only when both corners have one. With H=232, values 0 to 10 and
  // rows 50 and 150, the new range is 2.5 to 7.5; otherwise the old range stays.
  if (sel[1] >= 0 && sel[3] >= 0 && H > 32) {
    const double range = p.y1 - p.y0, rows = (double)(H - 32);
    const double top = p.y1 - std::min(sel[1], sel[3]) * range / rows,
                 bottom = p.y1 - std::max(sel[1], sel[3]) * range / rows;
    p.y0 = bottom;
    p.y1 = top;
  }
  keep_on_data(p);
  return true;
}

void keep_on_data(view &p) {
  // A single point pans to index 1 by the step rules; a selection may name
  // the point past the last.
  p.i1 = std::max(0LL, std::min(p.i1, p.n - 1));
  // i1 is limited first and then bounds i0, so i0 <= i1 holds and at least one point remains
  // visible.
  p.i0 = std::max(0LL, std::min(p.i0, p.i1));
}

} // namespace plot_navigation

// ---- Display windows ----

void vamo::make_display_windows() {
  // Old windows are released first, so the function can be called again. Without a screen the list
  // then stays empty and display_window returns null for every index.
  free_display_windows();
  if (!has_screen()) return;
  // The slots start at 0, so free_display_windows can run over a partly filled list if creating a
  // window throws.
  display_windows.assign(display_window_count, 1, 1, 1, 0);
  for (unsigned int n = 0; n < display_window_count; ++n)
    display_windows[n] = (std::uint64_t)(std::uintptr_t) new KovoDisplay();
}

void vamo::free_display_windows() {
  for (std::uint64_t &p : display_windows) {
    // The slots hold pointers as 64-bit integers and must be cast back to the type they were
    // created with. Deleting a slot that is still 0 does nothing.
    delete (KovoDisplay *)(std::uintptr_t)p;
    p = 0;
  }
  display_windows.assign();
}

// Null when the windows were not created or n is too large. The interpreter keeps ownership, and
// the pointer is valid until free_display_windows runs.
kovo_library::KovoDisplay *vamo::display_window(unsigned int n) const {
  if (n >= display_windows.size()) return nullptr;
  return (KovoDisplay *)(std::uintptr_t)display_windows[n];
}

} // namespace vamo_lang
