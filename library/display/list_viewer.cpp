// The list viewer: one image in its viewer, several as a row of thumbnails
// from which the user opens ranges in nested levels. A level ends on an exit
// key (which ends every level), on the window's closing, and in a nested
// level on the right button or a wheel turn down.
#include <algorithm>
#include <cmath>
#include <string>

#include "library/display/list_viewer_d2d.h"
#include "library/display/list_viewer_level.h"

namespace kovo_library {
namespace {

using namespace kovo_viewer;

// The arguments of one call, passed on to nested levels.
template<typename T>
struct list_call {
  // The struct holds references and borrowed pointers, so it must not outlive the display() call
  // that fills it.
  const KovoList<T> &list;
  KovoDisplay &disp;
  const KovoList<char> *names;
  unsigned int *XYZ;
  bool exit_on_anykey;
  // Added to local indices so labels keep the numbers of the outermost list: opening 4..9 and then
  // 2..3 within it gives offsets 4 and 6.
  unsigned int index_offset;
  bool is_first_call;
  // Nested levels receive the address of this same flag, so setting it in one ends the loops of
  // the levels around it.
  bool &is_exit;
  ::vamo_lang::vamo *interpreter;
  std::string title_text;
};

// A copy of names first..last (those that exist).
KovoList<char> names_of_range(const KovoList<char> &names, unsigned int first, unsigned int last) {
  KovoList<char> res;
  // This also covers an empty list, for which names.size - 1 would wrap around. With 3 names, a
  // range 1..5 is cut to 1..2.
  if (first >= names.size) return res;
  last = std::min(last, names.size - 1);
  res.assign(last - first + 1);
  for (unsigned int i = first; i <= last; ++i) res[i - first].assign(names[i], false);
  return res;
}

// Opens first..last by calling display() again with is_first_call false, and returns when the user
// leaves that level.
template<typename T>
void show_range(list_call<T> &call, unsigned int first, unsigned int last) {
  const KovoList<T> sub = call.list.get_shared_images(first, last);
  KovoList<char> sub_names;
  if (call.names) sub_names = names_of_range(*call.names, first, last);
  sub.display(call.disp, call.names ? &sub_names : nullptr, call.XYZ, call.exit_on_anykey, call.index_offset + first,
              false, &call.is_exit, call.interpreter);
}

// The image as float values: itself, or converted into 'converted'.
const Kovo<float> &as_float(const Kovo<float> &img, Kovo<float> &) { return img; }
// The result refers to 'converted', so the caller must keep that image alive while using it. The
// float overload leaves it untouched.
const Kovo<float> &as_float(const Kovo<double> &img, Kovo<float> &converted) {
  converted.assign(img);
  return converted;
}

// A flat image goes to run_d2d_core(), a volume to display_in_window(). Both use the caller's
// window, so its size and title are put back afterwards.
template<typename T>
void show_single(list_call<T> &call) {
  KovoDisplay &disp = call.disp;
  const Kovo<T> &img = call.list[0];
  // Read before anything resizes the window, since these are the values restored at the end.
  const unsigned int width = disp.width, height = disp.height;
  if (!call.is_first_call) resize_to(disp, fit_screen(img.width, img.height, img.depth));
  disp.set_window_title("%s (%ux%ux%ux%u)", call.title_text.c_str(), img.width, img.height, img.depth, img.spectrum);
  if (img.depth == 1) {
    Kovo<float> converted;
    run_d2d_core(call.interpreter, disp, as_float(img, converted), call.title_text.c_str(), call.is_first_call);
  } else {
    img.display_in_window(disp, nullptr, false, call.XYZ, call.exit_on_anykey, !call.is_first_call);
  }
  // A key still in front means the user left by the keyboard, which ends the enclosing levels too.
  if (front_key(disp)) call.is_exit = true;
  resize_to(disp, fit_screen(width, height, 1));
  disp.set_window_title("%s", call.title_text.c_str());
}

// Opens the window at the size of the row of thumbnails when it has none,
// and puts it wholly on the screen when it lies partly outside.
template<typename T>
void place_window(list_call<T> &call, unsigned long long sum_width, unsigned int max_height, bool is_first_pass) {
  KovoDisplay &disp = call.disp;
  // Clamped before narrowing; a larger sum would wrap to a small width.
  const window_size row = fit_screen((unsigned int)std::min<unsigned long long>(sum_width, ~0U), max_height, 1);
  if (disp.is_empty()) {
    disp.assign(row.width, row.height, nullptr, 1, false);
    disp.set_window_title("KovoList<%s> (%u)", KovoList<T>::pixel_type(), call.list.size);
  } else {
    const int x = disp.window_x.load(std::memory_order_relaxed), y = disp.window_y.load(std::memory_order_relaxed);
    const long long ww = disp.window_width.load(std::memory_order_relaxed),
                    wh = disp.window_height.load(std::memory_order_relaxed), sw = KovoDisplay::screen_width(),
                    sh = KovoDisplay::screen_height();
    // A window 800 wide at x 1500 on a 1920 screen moves to 1120. One larger than the screen gives
    // a negative limit, which the outer max turns into 0.
    if (x < 0 || y < 0 || x + ww > sw || y + wh > sh)
      disp.move_window((int)std::max(0LL, std::min((long long)x, sw - ww)),
                       (int)std::max(0LL, std::min((long long)y, sh - wh)));
  }
  // Only the first pass of the outermost call keeps the window's present size.
  if (!is_first_pass || !call.is_first_call) resize_to(disp, row);
}

// One pass over several images; false when this level returns.
template<typename T>
bool run_pass(list_call<T> &call, bool is_first_pass) {
  KovoDisplay &disp = call.disp;
  const unsigned int n = call.list.size;
  if (!n) kovo::throw_list<KovoInstanceException>(call.list, "select(): Empty instance.");
  std::vector<unsigned int> widths;
  unsigned long long sum_width = 0;
  unsigned int max_height = 0;
  thumbnail_level<T>::fitted_sizes(call.list, widths, sum_width, max_height);
  place_window(call, sum_width, max_height, is_first_pass);

  const unsigned int saved_normalization = disp.normalization;
  const bool saved_resized = disp.is_resized.load(std::memory_order_relaxed);
  // compose() normalizes the thumbnails with the saved mode, so the window's own mode is 0 while
  // the level runs.
  disp.normalization = 0;
  disp.show_window();
  // Puts 0 in front of both histories, so a key still in front from before does not lead this
  // level.
  disp.set_key_state(0, true);
  disp.is_event.store(false, std::memory_order_relaxed);
  disp.show_mouse();
  thumbnail_level<T> level(call.list, disp, call.index_offset, call.is_first_call, call.exit_on_anykey,
                           saved_normalization);
  unsigned int key = 0;
  const kovo_viewer::image_range range = level.select(key);
  // Read before the buttons are cleared; it tells below whether the user closed this level or the
  // whole viewer.
  const bool right = disp.buttons.load(std::memory_order_relaxed) & 2;
  if (!right) disp.clear_buttons();
  disp.normalization = saved_normalization;
  disp.is_resized.store(saved_resized, std::memory_order_relaxed);
  // The ending key goes back to the front of the history, where callers can read it.
  if (key) disp.set_key_state(key, true);

  const int a = range.first, b = range.last, w = disp.wheel.load(std::memory_order_relaxed);
  // No range and no wheel turn: the right button leaves this level alone, while a key or a closed
  // window ends them all.
  if (a < 0 && !w) {
    if (!right) call.is_exit = true;
    else {
      reset_viewer_events(disp);
      return false;
    }
  } else if (w) {
    disp.clear_wheel();
    if (w < 0 && !call.is_first_call) return false;
    if (w > 0 && n >= 4) {
      // Turning up opens about 30% of the list on each side of the pointed image. With n = 10 and
      // a = 5, v is 3 and the range 2..8. It must be smaller than the list and hold at least four
      // images.
      const int v = std::max(1, (int)std::floor(0.3 * n + 0.5));
      const int i0 = a - v > 0 ? a - v : 0, i1 = std::min(a + v, (int)n - 1);
      if ((a - v > 0 || a + v < (int)n - 1) && i1 - i0 >= 3) show_range(call, (unsigned int)i0, (unsigned int)i1);
    }
  } else if (!(a == 0 && b == (int)n - 1)) {
    // A selection of the whole list is not opened, as the nested level would show the same row
    // again.
    show_range(call, (unsigned int)a, (unsigned int)b);
  }
  disp.set_window_title("%s", call.title_text.c_str());
  return true;
}

} // namespace

template<typename T>
const KovoList<T> &KovoList<T>::display(KovoDisplay &disp, const KovoList<char> *names, unsigned int *XYZ,
                                        bool exit_on_anykey, unsigned int index_offset, bool is_first_call,
                                        bool *is_exit, ::vamo_lang::vamo *interpreter) const {
  if (!size) kovo::throw_list<KovoInstanceException>(*this, "display(): Empty instance.");
  bool own_exit = false;
  // The outermost call has no flag from a caller and uses its own.
  list_call<T> call{ *this, disp, names, XYZ, exit_on_anykey, index_offset, is_first_call,
                     is_exit ? *is_exit : own_exit, interpreter, std::string() };
  if (disp.is_empty()) {
    std::vector<unsigned int> widths;
    unsigned long long sum_width = 0;
    unsigned int max_height = 0;
    thumbnail_level<T>::fitted_sizes(*this, widths, sum_width, max_height);
    const window_size row = fit_screen((unsigned int)std::min<unsigned long long>(sum_width, ~0U), max_height, 1);
    const Kovo<char> title = make_image_titles(names);
    disp.assign(row.width, row.height, names ? title.data : nullptr, 1, false);
    if (!names) disp.set_window_title("KovoList<%s> (%u)", pixel_type(), size);
  } else if (names) {
    disp.set_window_title("%s", make_image_titles(names).data);
  }
  // Copied once the title is settled, because the passes change the window's title and restore it
  // from here. A null title becomes an empty string.
  call.title_text = disp.title ? disp.title : "";
  disp.show_window();
  reset_viewer_events(disp);
  if (size == 1) {
    show_single(call);
    return *this;
  }
  // After a nested range closes, the next pass composes this level's row again.
  for (bool is_first_pass = true; !call.is_exit && !disp.is_closed.load(std::memory_order_relaxed);
       is_first_pass = false)
    if (!run_pass(call, is_first_pass)) break;
  return *this;
}

// The template's body is in this source file, so each pixel type used elsewhere must be
// instantiated here.
template const KovoList<float> &KovoList<float>::display(KovoDisplay &, const KovoList<char> *, unsigned int *, bool,
                                                         unsigned int, bool, bool *, ::vamo_lang::vamo *) const;
template const KovoList<double> &KovoList<double>::display(KovoDisplay &, const KovoList<char> *, unsigned int *, bool,
                                                           unsigned int, bool, bool *, ::vamo_lang::vamo *) const;

} // namespace kovo_library
