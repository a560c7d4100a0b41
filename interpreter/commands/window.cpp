// The window commands: `window` and `w0` to `w9` (open, change, fill or
// close one of the interpreter's 10 display windows), `wait` (user events
// or a paced delay), `cursor` (show or hide the mouse cursor), `screen` (a
// screenshot as a new image) and `shared` (views that share parts of the
// selected images' buffers).
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "interpreter/commands/forms.h"
#include "interpreter/loop_internal.h"

namespace vamo_lang {
namespace {

using argument_forms::written_coordinate;
using kovo_library::KovoDisplay;

// The set holds no comma, so commas separate the fields, and the limit of 255 characters leaves
// room for the ending zero in the 256-byte buffers that receive them.
#define VAMO_POSITION "%255[0-9.eE%+-]"
// Without '-' in the set a negative coordinate does not match, and neither does an exponent such
// as 1e-1.
#define VAMO_UNSIGNED_POSITION "%255[0-9.eE%+]"

// Display window n of the interpreter; made when this interpreter has none
// yet (the interpreters of `parallel` threads start without). Null without
// a screen.
KovoDisplay *window_at(vamo &interp, unsigned int n) {
  // Tested first, so that no windows are made without a screen; callers have to handle the null.
  if (!vamo::has_screen()) return nullptr;
  if (interp.display_windows.is_empty()) interp.make_display_windows();
  return interp.display_window(n);
}

// Accepts null, so a result of window_at can be passed directly; a window object that exists but
// was not opened counts as not open.
bool is_open(const KovoDisplay *disp) { return disp && !disp->is_empty(); }

// Halves go up: 2.5 gives 3 and -2.5 gives -2.
double rounded(double v) { return std::floor(v + 0.5); }

// Sleeps `ms` milliseconds, giving up when the run is aborted.
void sleep_abortable(vamo &interp, double ms) {
  // The steady clock keeps the end time independent of changes to the system time, and the double
  // duration keeps fractions of a millisecond.
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double, std::milli>(ms);
  for (;;) {
    // Comes before the time check, so an abort is noticed even when ms is 0 or less.
    loop::test_run_abort(interp);
    const auto now = std::chrono::steady_clock::now();
    if (now >= until) return;
    // The cast drops the fraction: 0.4 ms left becomes 0. The extra millisecond below then gives a
    // sleep of 1 ms instead of a busy loop, and the cap of 20 ms keeps the abort test running
    // often during a long delay.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now);
    std::this_thread::sleep_for(std::min(left + std::chrono::milliseconds(1), std::chrono::milliseconds(20)));
  }
}

// Converting a double beyond the unsigned range is undefined, so large delays stop at the greatest
// value. Callers pass rounded delays that are not negative.
unsigned int milliseconds(double ms) { return ms >= 4294967295.0 ? ~0U : (unsigned int)ms; }

// ---- window ----

struct window_request {
  // The texts are kept beside the parsed values because the log prints the position as written. A
  // size of -1 means "not given": a new window then takes the natural size and an open one keeps
  // its own.
  char width_text[256] = "-1", height_text[256] = "-1", pos_x_text[256] = { 0 }, pos_y_text[256] = { 0 };
  char title[256] = { 0 };
  // -1 means "not given" for both: a new window then gets normalization 3 and no fullscreen, while
  // an open window keeps its current state.
  int normalization = -1, fullscreen = -1;
  written_coordinate width, height, pos_x, pos_y;
  // pos_x and pos_y hold a request only when this is set.
  bool has_position = false;
  window_request() { width.value = height.value = -1; }
};

// Reads the argument of `window`; false when it fits no form or is out of
// range (the request then keeps its defaults).
bool read_window_argument(const std::string &argument, window_request &r) {
#define P VAMO_POSITION
  static const argument_forms::form forms[] = {
    { P "%c", 1, 0 },
    { P "," P "%c", 2, 0 },
    { P "," P ",%d%c", 3, 0 },
    { P "," P ",%d,%d%c", 4, 0 },
    { P "," P ",%d,%d," P "," P "%c", 6, 0 },
    { P "," P ",%d,%d," P "," P ",%255[^\n]%c", 7, 0 },
    { P "," P ",%d,%d,%255[^\n]%c", 5, 0 },
    { P "," P ",%d,%255[^\n]%c", 4, 0 },
    { P "," P ",%255[^\n]%c", 3, 0 },
  };
#undef P
  // The target table points into w, so each attempt must reset w in place; a fresh object per
  // attempt would leave the pointers aimed at the wrong one.
  window_request w;
  // Row f belongs to forms[f], so both tables must keep the same order. A single target list would
  // not do, because the title is the 7th, 5th, 4th or 3rd field depending on the form.
  void *const targets[9][7] = {
    { w.width_text },
    { w.width_text, w.height_text },
    { w.width_text, w.height_text, &w.normalization },
    { w.width_text, w.height_text, &w.normalization, &w.fullscreen },
    { w.width_text, w.height_text, &w.normalization, &w.fullscreen, w.pos_x_text, w.pos_y_text },
    { w.width_text, w.height_text, &w.normalization, &w.fullscreen, w.pos_x_text, w.pos_y_text, w.title },
    { w.width_text, w.height_text, &w.normalization, &w.fullscreen, w.title },
    { w.width_text, w.height_text, &w.normalization, w.title },
    { w.width_text, w.height_text, w.title },
  };
  // Forms with numbers come before those with a title, since a title field accepts digits too: in
  // "400,300,1" the 1 has to be read as the normalization, not as a title.
  for (std::size_t f = 0; f < sizeof(forms) / sizeof(*forms); ++f) {
    // Clears what a failed attempt may have stored. With "400,300,2d view" the third form can read
    // 2 as the normalization before it fails on the "d"; the last form then takes "2d view" as the
    // title, and the 2 must not remain.
    w = window_request();
    const argument_forms::form one[] = { forms[f] };
    if (argument_forms::match_form(argument.c_str(), one, targets[f]) < 0) continue;
    // The indexes of the two forms with position fields; they must follow any change in the order
    // of the table.
    w.has_position = f == 4 || f == 5;
    // Once a form matches, an unreadable coordinate ends the search; the remaining forms are not
    // tried.
    if (!w.width.read(w.width_text) || !w.height.read(w.height_text)) return false;
    if (w.has_position && (!w.pos_x.read(w.pos_x_text) || !w.pos_y.read(w.pos_y_text))) return false;
    // Fullscreen has no range check: above 0 asks for it, 0 asks to leave it, and a negative value
    // counts as not given.
    const bool valid = (w.width.value >= 0 || w.width.value == -1) && (w.height.value >= 0 || w.height.value == -1) &&
                       w.normalization >= -1 && w.normalization <= 3;
    if (!valid) return false;
    // r is written only here, so a failed read leaves the caller's request untouched.
    r = w;
    return true;
  }
  return false;
}

// The natural size of a list of images shown side by side (volumes as their
// three planes).
void natural_size(const KovoList<float> &shown, const window_request &r, int &width, int &height) {
  // The sums are 64 bits wide, so many wide images cannot wrap the total before it is cut to the
  // int range below.
  unsigned long long w = 0, h = 0;
  for (const Kovo<float> &img : shown) {
    // A volume takes its depth as extra width for the side planes: 100 wide and 20 deep counts as
    // 120.
    w += img.width + (img.depth > 1 ? img.depth : 0);
    if (img.height > h) h = img.height + (img.depth > 1 ? img.depth : 0);
  }
  w = std::min(w, 2147483647ULL);
  h = std::min(h, 2147483647ULL);
  // With nothing to show, a percentage refers to the screen, so 50% on a screen 1920 wide gives
  // 960; otherwise the fallback is 256.
  width = w ? (int)w : r.width.percent ? KovoDisplay::screen_width() : 256;
  height = h ? (int)h : r.height.percent ? KovoDisplay::screen_height() : 256;
}

// A requested size: -1 stays, a percentage is of the natural size.
int requested_size(const written_coordinate &c, int natural) {
  // -1 has to be caught before the scaling, as it is a mark and not a size.
  if (c.value == -1) return -1;
  // 50% of 301 is 150.5 and gives 151. A result that rounds to 0 is treated by the callers like a
  // size not given, because they test for w > 0 and h > 0.
  const double v = rounded(c.of_size(natural));
  return v > 2147483647.0 ? 2147483647 : (int)v;
}

// Needs the final window size, so it runs after the window is opened or resized. A percentage is
// of the free space, not of the screen: with a screen 1920 wide and a window of 400, 50% gives
// 760, which centres it, and 100% puts it at the right edge.
void move_to_position(KovoDisplay &disp, const window_request &r) {
  const double x = rounded(r.pos_x.of_size((double)KovoDisplay::screen_width() - disp.window_width.load())),
               y = rounded(r.pos_y.of_size((double)KovoDisplay::screen_height() - disp.window_height.load()));
  // Keeps the conversion to int defined for huge coordinates.
  auto clamp = [](double v) { return (int)std::max(-2147483647.0, std::min(v, 2147483647.0)); };
  disp.move_window(clamp(x), clamp(y));
}

// Shows the images in the window: one plain image directly, otherwise
// their display views side by side.
void show_in_window(KovoDisplay &disp, const KovoList<float> &shown) {
  // Several images, volumes, two-channel images and normalization 1 go through display views
  // instead. The caller does not come here with an empty list.
  if (shown.size == 1 && shown[0].depth == 1 && shown[0].spectrum != 2 && disp.normalization != 1) {
    disp.display(shown[0]);
    return;
  }
  KovoList<unsigned char> views(shown.size);
  unsigned int channels = 0;
  for (unsigned int k = 0; k < shown.size; ++k) {
    const Kovo<float> &img = shown[k];
    // The planes of a volume cross at its middle: a depth of 20 gives index 9, a depth of 1 gives
    // 0. The sizes are unsigned, so an empty image would wrap below zero here; run_window leaves
    // such images out.
    Kovo<float>::get_display_view(img, disp, (int)disp.normalization, (img.width - 1) / 2, (img.height - 1) / 2,
                                  (img.depth - 1) / 2)
      .move_to(views[k]);
    channels = std::max(channels, views[k].spectrum);
  }
  // Views with fewer channels than the richest one are extended, so that grey and colour views can
  // be joined in one row.
  for (Kovo<unsigned char> &view : views)
    if (view.spectrum < channels) view.resize(-100, -100, -100, (int)channels, 1,
                                              kovo::boundary::dirichlet, 0, 0, 0, 0);
  disp.display(views.get_append('x'));
}

// Opens a closed window for the request.
void open_window(KovoDisplay &disp, unsigned int n, const window_request &r, const KovoList<float> &shown,
                 int natural_w, int natural_h, int w, int h) {
  char title[256];
  if (*r.title) std::snprintf(title, sizeof(title), "%s", r.title);
  else std::snprintf(title, sizeof(title), "[V'AMO] Window #%u", n);
  // natural_size falls back to a default for an empty list, so the window gets a usable size even
  // when no image is shown.
  disp.assign((unsigned int)(w > 0 ? w : natural_w), (unsigned int)(h > 0 ? h : natural_h), title,
              r.normalization == -1 ? 3 : (unsigned int)r.normalization, r.fullscreen > 0, r.has_position);
  // Follows assign because the position depends on the size of the window.
  if (r.has_position) move_to_position(disp, r);
  // This mode fixes the value range when the window opens; change_window does not compute it
  // again. The range spans all images shown: values 10 to 50 in one and 0 to 200 in another give 0
  // to 200. Without images it stays 0 to 255.
  if (r.normalization == 2) {
    float lo = 0, hi = 255;
    bool first = true;
    for (const Kovo<float> &img : shown)
      for (const float v : img) {
        // The flag makes the first value replace both defaults; otherwise an image with values 10
        // to 50 would keep the range 0 to 255.
        if (first || v < lo) lo = v;
        if (first || v > hi) hi = v;
        first = false;
      }
    disp.range_min = lo;
    disp.range_max = hi;
  }
}

// Changes an open window by the request.
void change_window(KovoDisplay &disp, const window_request &r, bool no_images, int w, int h) {
  // With an empty selection no display call follows, so the window has to be brought up here.
  if (no_images) disp.show_window();
  // Comes before the move, which computes percentages from the new window size.
  disp.resize_window(w > 0 ? w : (int)disp.window_width.load(), h > 0 ? h : (int)disp.window_height.load());
  if (r.has_position) move_to_position(disp, r);
  // Must be set before the images are shown, since show_in_window reads the mode from the window.
  if (r.normalization >= 0) disp.normalization = (unsigned int)r.normalization;
  // An empty title keeps the current one. The title is passed through "%s" so that percent signs
  // in it are not read as format marks.
  if (*r.title && (!disp.title || std::strcmp(disp.title, r.title))) disp.set_window_title("%s", r.title);
  if (r.fullscreen >= 0 && (r.fullscreen > 0) != disp.is_fullscreen) {
    // Copied first, because assign sets the title anew and may replace the buffer that disp.title
    // points to. The window is set up again with its current size and the normalization stored
    // above.
    const std::string title = disp.title ? disp.title : "";
    disp.assign(disp.width, disp.height, title.c_str(), disp.normalization, r.fullscreen > 0, false);
  }
}

// The argument is read and consumed before the screen is checked, so a run without a display steps
// through the same items as one with it.
command_result run_window(command_context &ctx) {
  // "w3" has two characters and gives 3; "window" is longer and gives window 0.
  const unsigned int n = ctx.name.size() == 2 ? (unsigned int)(ctx.name[1] - '0') : 0;
  window_request r;
  // Text that fits no form is not consumed, and the command runs with its defaults.
  if (read_window_argument(ctx.peek_argument(), r)) ctx.consume_argument();
  else r = window_request();
  // One zero is enough to close the window, as in "0", where the height is still -1. Setting both
  // lets the test below look at the width alone.
  if (r.width.value == 0 || r.height.value == 0) r.width.value = r.height.value = 0;
  // The title is converted before it is compared with the window's title, set or logged.
  restore_controls(r.title);
  kovo::unescape(r.title);
  vamo &interp = ctx.interp;
  KovoDisplay *const disp = window_at(interp, n);
  if (!disp) {
    interp.print_message(ctx.images, "Display image%s in display window [%d] (skipped, no display %s).",
                         ctx.selection_display.c_str(), (int)n, "available");
    return command_result::next_item;
  }
  if (r.width.value == 0) {
    interp.print_message(ctx.images, "Close display window [%d].", (int)n);
    disp->close_window();
    return command_result::next_item;
  }
  // Holds shared entries instead of pixel copies, so the images must stay in place while the list
  // is in use. Empty images are left out.
  KovoList<float> shown;
  for (const unsigned int k : ctx.selection)
    if (!ctx.images[k].is_empty()) shown.insert(ctx.images[k], ~0U, true);
  int natural_w = 0, natural_h = 0;
  natural_size(shown, r, natural_w, natural_h);
  const int w = requested_size(r.width, natural_w), h = requested_size(r.height, natural_h);
  if (disp->is_empty()) open_window(*disp, n, r, shown, natural_w, natural_h, w, h);
  else change_window(*disp, r, ctx.selection.is_empty(), w, h);
  // Indexed by the normalization mode and placed between "with" and "normalization": mode 0 reads
  // "without normalization", mode 3 "with auto-normalization".
  static const char *const words[] = { "out ", " ", " 1st-time ", " auto-" };
  // Taken from the window, as the request may hold -1; the minimum keeps the index inside the
  // table.
  const char *const word = words[std::min(disp->normalization, 3U)];
  if (r.has_position)
    interp.print_message(ctx.images,
                         "Display image%s in %dx%d %sdisplay window [%d], with%snormalization, %sfullscreen, at "
                         "position (%s,%s) and title '%s'.",
                         ctx.selection_display.c_str(), (int)disp->width, (int)disp->height,
                         disp->is_fullscreen ? "fullscreen " : "", (int)n, word, disp->is_fullscreen ? "" : "no ",
                         r.pos_x_text, r.pos_y_text, r.title);
  else
    interp.print_message(ctx.images,
                         "Display image%s in %dx%d %sdisplay window [%d], with%snormalization, %sfullscreen and "
                         "title '%s'.",
                         ctx.selection_display.c_str(), (int)disp->width, (int)disp->height,
                         disp->is_fullscreen ? "fullscreen " : "", (int)n, word, disp->is_fullscreen ? "" : "no ",
                         r.title);
  // Commands that alter the images set this flag. It is cleared once they are on display; a call
  // that showed nothing leaves it as it was.
  if (shown.size) {
    show_in_window(*disp, shown);
    interp.images_changed = false;
  }
  return command_result::next_item;
}

// ---- wait and cursor ----

// The windows an item selects: its written selection, or all 10.
Kovo<unsigned int> selected_windows(const command_context &ctx) {
  // The numbers of a written selection are used as window numbers here, not as image indexes.
  if (!ctx.is_implicit_selection) return ctx.selection;
  Kovo<unsigned int> all(1, vamo::display_window_count, 1, 1);
  for (unsigned int k = 0; k < vamo::display_window_count; ++k) all[k] = k;
  return all;
}

std::string windows_text(const command_context &ctx, const Kovo<unsigned int> &windows) {
  // Skips the formatting when no message will be printed.
  if (!ctx.messages_on()) return std::string();
  Kovo<char> text;
  return vamo::format_selection(windows, KovoList<char>(), 1, text).data;
}

// Waits until a selected window reports an event or all of them are closed.
void wait_for_events(vamo &interp, const Kovo<unsigned int> &windows) {
  std::vector<KovoDisplay *> list;
  for (const unsigned int k : windows)
    if (KovoDisplay *const disp = window_at(interp, k)) list.push_back(disp);
  // Without windows there is nothing that could end the wait.
  if (list.empty() || list.size() > vamo::display_window_count) return;
  // Forgets earlier events, so only those from now on count. This must be finished for all windows
  // before the loop; resetting inside it could lose an event.
  for (KovoDisplay *disp : list) disp->is_event = false;
  for (;;) {
    bool all_closed = true;
    // An event is looked for before the closed state, and windows that are empty or closed do not
    // hold up the return.
    for (KovoDisplay *disp : list) {
      if (disp->is_event.load()) return;
      if (!disp->is_empty() && !disp->is_closed.load()) all_closed = false;
    }
    if (all_closed) return;
    // Waits on no particular window, so the wake-up may come from one outside the list; the loop
    // then checks again.
    KovoDisplay::wait_all_events();
  }
}

// The sign of the delay picks the action: 0 waits for events, a positive value waits that long,
// and a negative one first discards pending events and then waits for its absolute value. Without
// a screen, events cannot arrive, so that wait is skipped, but delays are still carried out.
command_result run_wait(command_context &ctx) {
  vamo &interp = ctx.interp;
  const Kovo<unsigned int> windows = selected_windows(ctx);
  double delay = 0;
  // Without a number the delay is 0, which means waiting for events, and the text stays for the
  // next item.
  if (argument_forms::read_number(ctx.peek_argument(), delay)) ctx.consume_argument();
  else delay = 0;
  const std::string shown = windows_text(ctx, windows);
  if (!vamo::has_screen()) {
    if (delay == 0) {
      interp.print_message(ctx.images, "Wait for user events on display window%s (skipped, no display support).",
                           shown.c_str());
      return command_result::next_item;
    }
    // Rounded after the test for 0, so 0.3 becomes a delay of 0 ms and does not turn into a wait
    // for events.
    delay = rounded(delay);
    interp.print_message(ctx.images, "%s for %g milliseconds according to display window%s.",
                         delay < 0 ? "Sleep" : "Wait", delay, shown.c_str());
    if (delay < 0) sleep_abortable(interp, -delay);
    else kovo::wait_ms(milliseconds(delay));
    return command_result::next_item;
  }
  // The first selected window does the timing; when it is not open, the branches below fall back
  // to a plain wait.
  KovoDisplay *const first = windows.is_empty() ? nullptr : window_at(interp, windows[0]);
  if (delay == 0) {
    interp.print_message(ctx.images, "Wait for user events on display window%s.", shown.c_str());
    wait_for_events(interp, windows);
    return command_result::next_item;
  }
  if (delay > 0) {
    delay = rounded(delay);
    interp.print_message(ctx.images, "Wait for %g milliseconds according to display window%s.", delay,
                         shown.c_str());
    if (is_open(first)) first->wait(milliseconds(delay));
    else sleep_abortable(interp, delay);
    return command_result::next_item;
  }
  // From here on the delay is positive, or 0 after rounding.
  delay = rounded(-delay);
  interp.print_message(ctx.images, "Flush display events of display window%s and wait for %g milliseconds.",
                       shown.c_str(), delay);
  // Every selected window is flushed before the wait, so the discarded events are the old ones and
  // not those that arrive during the delay.
  for (const unsigned int k : windows)
    if (KovoDisplay *const disp = window_at(interp, k)) {
      disp->clear_events().clear_buttons().clear_wheel();
      disp->is_event = disp->is_resized = disp->is_moved = false;
      disp->timer = 0;
    }
  if (is_open(first)) first->wait(milliseconds(delay));
  else kovo::wait_ms(milliseconds(delay));
  return command_result::next_item;
}

command_result run_cursor(command_context &ctx) {
  vamo &interp = ctx.interp;
  const Kovo<unsigned int> windows = selected_windows(ctx);
  const std::string &argument = ctx.peek_argument();
  bool show = true;
  // Only the exact texts "0" and "1" are taken; anything else is left for the next item and the
  // cursor is shown.
  if (argument == "0" || argument == "1") {
    // Evaluated before the argument is consumed, because argument is a reference to the peeked
    // item.
    show = argument == "1";
    ctx.consume_argument();
  }
  const std::string shown = windows_text(ctx, windows);
  if (!vamo::has_screen()) {
    interp.print_message(ctx.images, "%s mouse cursor for display window%s (skipped, no display %s).",
                         show ? "Show" : "Hide", shown.c_str(), "available");
    return command_result::next_item;
  }
  for (const unsigned int k : windows) {
    KovoDisplay *const disp = window_at(interp, k);
    // Covers both a missing window and one that is not open.
    if (!is_open(disp)) continue;
    if (show) disp->show_mouse();
    else disp->hide_mouse();
  }
  interp.print_message(ctx.images, "%s mouse cursor for display window%s.", show ? "Show" : "Hide", shown.c_str());
  return command_result::next_item;
}

// ---- screen ----

command_result run_screen(command_context &ctx) {
  vamo &interp = ctx.interp;
  static const argument_forms::form corner_forms[] = {
    { VAMO_POSITION "," VAMO_POSITION "," VAMO_POSITION "," VAMO_POSITION "%c", 4, 0 },
  };
  char text[4][256] = { { 0 }, { 0 }, { 0 }, { 0 } };
  void *const targets[] = { text[0], text[1], text[2], text[3] };
  written_coordinate at[4];
  // All four corners are needed; a partial set does not match, and one unreadable coordinate turns
  // the whole argument down. It then stays unconsumed and the default corners apply.
  bool has_corners = argument_forms::match_form(ctx.peek_argument().c_str(), corner_forms, targets) >= 0;
  for (int k = 0; k < 4 && has_corners; ++k) has_corners = at[k].read(text[k]);
  // The far corner lies beyond any screen, so without an argument the area is not limited from
  // here.
  double corner[4] = { 0, 0, 2147483647.0, 2147483647.0 };
  std::string name = "[Screenshot]";
  if (has_corners) {
    interp.print_message(ctx.images, "Take screenshot, with coordinates (%s,%s) - (%s,%s).", text[0], text[1],
                         text[2], text[3]);
    for (int k = 0; k < 4; ++k) {
      // Even indexes are x and use the screen width, odd ones are y and use the height: 50% at
      // index 2 on a screen 1920 wide gives 960. A plain number needs no size.
      const double size = !at[k].percent ? 0
                          : k % 2 ? (double)KovoDisplay::screen_height()
                                  : (double)KovoDisplay::screen_width();
      // Limited to the int range, so the conversions in the screenshot call are defined.
      corner[k] = std::max(-2147483647.0, std::min(rounded(at[k].of_size(size)), 2147483647.0));
    }
    // The name carries the resolved pixel coordinates, while the message above shows them as
    // written.
    name = kovo::format("[Screenshot (%g,%g)-(%g,%g)]", corner[0], corner[1], corner[2], corner[3]);
    ctx.consume_argument();
  } else
    interp.print_message(ctx.images, "Take screenshot.");
  // The image and its name join the lists only once the capture worked.
  Kovo<float> shot;
  KovoDisplay::screenshot((int)corner[0], (int)corner[1], (int)corner[2], (int)corner[3], shot);
  ctx.images.insert(1, ~0U);
  shot.move_to(ctx.images[ctx.images.size - 1]);
  // Names and images are matched by position, so both lists must grow together.
  ctx.names.insert(kovo::make_text(name));
  interp.images_changed = true;
  return command_result::next_item;
}

// ---- shared ----

struct shared_form {
  int fields;
  const char *message;
};

// Ordered from 5 fields down to 1, so the entry for a count is at 5 - fields. Each message takes
// one %g%s pair per field between two strings, and the calls in run_shared must pass exactly these
// arguments.
const shared_form shared_forms[] = {
  { 5, "Insert shared buffer%s from points (%g%s->%g%s,%g%s,%g%s,%g%s) of image%s." },
  { 4, "Insert shared buffer%s from lines (%g%s->%g%s,%g%s,%g%s) of image%s." },
  { 3, "Insert shared buffer%s from planes (%g%s->%g%s,%g%s) of image%s." },
  { 2, "Insert shared buffer%s from channels (%g%s->%g%s) of image%s." },
  { 1, "Insert shared buffer%s from channel %g%s of image%s." },
};

// Reads 1 to 5 coordinates (no minus sign); the count read, or 0.
int read_shared_argument(const std::string &argument, written_coordinate (&at)[5]) {
#define U VAMO_UNSIGNED_POSITION
  // In the order of shared_forms: five coordinates first.
  static const argument_forms::form forms[] = {
    { U "," U "," U "," U "," U "%c", 5, 0 }, { U "," U "," U "," U "%c", 4, 0 }, { U "," U "," U "%c", 3, 0 },
    { U "," U "%c", 2, 0 },                   { U "%c", 1, 0 },
  };
#undef U
  char text[5][256] = { { 0 }, { 0 }, { 0 }, { 0 }, { 0 } };
  void *const targets[] = { text[0], text[1], text[2], text[3], text[4] };
  const int matched = argument_forms::match_form(argument.c_str(), forms, targets);
  // 0 stands for "no coordinates": the caller then shares the whole image and leaves the argument
  // unconsumed.
  if (matched < 0) return 0;
  const int fields = forms[matched].fields;
  for (int k = 0; k < fields; ++k)
    if (!at[k].read(text[k])) return 0;
  return fields;
}

// Limited to the unsigned range but not to n, so a coordinate past the end of the axis reaches the
// sharing call as it is.
unsigned int resolve(const written_coordinate &c, unsigned int n) {
  const double v = rounded(c.along(n));
  return v <= 0 ? 0 : v >= 4294967295.0 ? ~0U : (unsigned int)v;
}

// The shared view of `img` that a form of `fields` coordinates names.
Kovo<float> shared_part(const Kovo<float> &img, const written_coordinate *at, int fields) {
  // The first two coordinates are a range along one axis, and the rest fix the axes after it:
  // "0,9,5,0,1" names points 0 to 9 of row 5 in plane 0 of channel 1. A single coordinate serves
  // as both ends of a channel range.
  switch (fields) {
  case 5:
    return img.get_shared_points(resolve(at[0], img.width), resolve(at[1], img.width), resolve(at[2], img.height),
                                 resolve(at[3], img.depth), resolve(at[4], img.spectrum));
  case 4:
    return img.get_shared_rows(resolve(at[0], img.height), resolve(at[1], img.height), resolve(at[2], img.depth),
                               resolve(at[3], img.spectrum));
  case 3:
    return img.get_shared_slices(resolve(at[0], img.depth), resolve(at[1], img.depth), resolve(at[2], img.spectrum));
  case 2: return img.get_shared_channels(resolve(at[0], img.spectrum), resolve(at[1], img.spectrum));
  case 1: return img.get_shared_channels(resolve(at[0], img.spectrum), resolve(at[0], img.spectrum));
  default: return Kovo<float>(img, true);
  }
}

command_result run_shared(command_context &ctx) {
  vamo &interp = ctx.interp;
  written_coordinate at[5];
  const int fields = read_shared_argument(ctx.peek_argument(), at);
  const char *const plural = ctx.selection.size() > 1 ? "s" : "";
  const char *const sel = ctx.selection_display.c_str();
  // Each count needs its own call because the number of message arguments differs.
  switch (fields) {
  case 5:
    interp.print_message(ctx.images, shared_forms[0].message, plural, at[0].value, at[0].mark(), at[1].value,
                         at[1].mark(), at[2].value, at[2].mark(), at[3].value, at[3].mark(), at[4].value,
                         at[4].mark(), sel);
    break;
  case 4:
    interp.print_message(ctx.images, shared_forms[1].message, plural, at[0].value, at[0].mark(), at[1].value,
                         at[1].mark(), at[2].value, at[2].mark(), at[3].value, at[3].mark(), sel);
    break;
  case 3:
    interp.print_message(ctx.images, shared_forms[2].message, plural, at[0].value, at[0].mark(), at[1].value,
                         at[1].mark(), at[2].value, at[2].mark(), sel);
    break;
  case 2:
    interp.print_message(ctx.images, shared_forms[3].message, plural, at[0].value, at[0].mark(), at[1].value,
                         at[1].mark(), sel);
    break;
  case 1:
    interp.print_message(ctx.images, shared_forms[4].message, plural, at[0].value, at[0].mark(), sel);
    break;
  default: interp.print_message(ctx.images, "Insert shared buffer%s from image%s.", plural, sel);
  }
  if (fields) ctx.consume_argument();
  for (const unsigned int k : ctx.selection) {
    // The view and the name are taken before the insertion, which may move the list's entries. New
    // images go to the end, so the selected indexes stay valid throughout the loop.
    const Kovo<float> view = shared_part(ctx.images[k], at, fields);
    const Kovo<char> name = get_mark_copy_name(ctx.names[k]);
    // Inserted as shared; a copy would lose the link to the source image's buffer.
    ctx.images.insert(view, ~0U, true);
    ctx.names.insert(name);
  }
  interp.images_changed = true;
  return command_result::next_item;
}

// All eleven window names lead to one function, which takes the window number from the second
// character of a two-character name.
const command_entry window_entries[] = {
  { "window", run_window }, { "w0", run_window }, { "w1", run_window }, { "w2", run_window },
  { "w3", run_window },     { "w4", run_window }, { "w5", run_window }, { "w6", run_window },
  { "w7", run_window },     { "w8", run_window }, { "w9", run_window }, { "wait", run_wait },
  { "cursor", run_cursor }, { "screen", run_screen }, { "shared", run_shared },
};
// Its constructor enters the table at program start, so the table must stay defined above it.
const command_registrar window_registrar(window_entries);

} // namespace
} // namespace vamo_lang

#undef VAMO_POSITION
#undef VAMO_UNSIGNED_POSITION
