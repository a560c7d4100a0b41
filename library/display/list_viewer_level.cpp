// The thumbnail level of the list viewer: the column map, the composition
// of the thumbnails, the highlight of the pointed or selected images with
// its label, the pointer and key rules of the selection step, and the
// saving of the list (Ctrl+O) and of a snapshot (Ctrl+S).
#include "library/display/list_viewer_level.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>

namespace kovo_library {
namespace kovo_viewer {

// Lets the user pick a range of images from a row of thumbnails stretched across the window.
// select() drives it: compose() builds the plain row in 'visual', redraw() puts highlight and
// label on 'view', and after each event the pointer moves anchor and current while Ctrl keys
// resize or save. An empty 'visual' leads to a new composition, an empty 'view' only to a redraw.
// The column map and the positions come from the same composition and must fit the window's
// current width, because the pointer and the highlight index them directly.
std::string next_free_name(bool is_snapshot) {
  static std::atomic<unsigned int> snapshot_counter(0), instance_counter(0);
  std::atomic<unsigned int> &counter = is_snapshot ? snapshot_counter : instance_counter;
  // The longest name, vamo_4294967295.kovoz, needs 22 bytes with its terminator.
  char name[32];
  for (;;) {
    // The shared atomic counter gives each caller a different number, and a later search goes on
    // from there instead of starting at 0.
    kovo::snprintf_locked(name, sizeof(name), is_snapshot ? "vamo_%.4u.bmp" : "vamo_%.4u.kovoz", counter++);
    std::FILE *const file = std::fopen(name, "r");
    if (!file) return name;
    kovo::fclose(file);
  }
}

template<typename T>
void thumbnail_level<T>::fitted_sizes(const KovoList<T> &list, std::vector<unsigned int> &widths,
                                      unsigned long long &sum_width, unsigned int &max_height) {
  // The outputs are replaced, not added to, so the caller's old contents do not matter. The sum is
  // 64 bits wide to hold many thumbnails.
  widths.assign(list.size, 0);
  sum_width = 0;
  max_height = 0;
  for (unsigned int i = 0; i < list.size; ++i) {
    const window_size s = viewer_fit(list[i].width, list[i].height, list[i].depth, 85);
    widths[i] = s.width;
    sum_width += s.width;
    max_height = std::max(max_height, s.height);
  }
}

// Column x shows the image that holds position floor(x * sum / window
// width) of the row of sum values where image i fills widths[i] places:
// the row stretched to the window by nearest-neighbour resizing.
template<typename T>
void thumbnail_level<T>::build_column_map() {
  std::vector<unsigned int> widths;
  unsigned long long sum = 0;
  unsigned int max_height = 0;
  fitted_sizes(list, widths, sum, max_height);
  const unsigned int ww = disp.width;
  columns.assign(ww, 0);
  unsigned int image = 0;
  unsigned long long end = widths.empty() ? 0 : widths[0];
  for (unsigned int x = 0; x < ww; ++x) {
    // Widths 30 and 10 in a window of 20 columns: column 14 gives place 28 and image 0, column 15
    // gives place 30 and image 1. Places never decrease, so one walk through the widths is enough,
    // and a window of width 0 never reaches the division.
    const unsigned long long place = (unsigned long long)x * sum / ww;
    while (place >= end && image + 1 < list.size) end += widths[++image];
    columns[x] = image;
  }
}

template<typename T>
void thumbnail_level<T>::compose() {
  // Forces redraw() to rebuild the view even if the highlight has not moved.
  view.assign();
  build_column_map();
  std::vector<unsigned int> widths;
  unsigned long long sum = 0;
  unsigned int max_height = 0;
  fitted_sizes(list, widths, sum, max_height);
  const unsigned int ww = disp.width, wh = disp.height;
  visual.assign(ww, wh, 1, 3, (unsigned char)0);
  // -1 marks an image that gets no columns; redraw() skips it.
  positions.assign(list.size, 4, 1, 1, -1);
  static const Kovo<T> black(1, 1, 1, 1, (T)0);
  for (unsigned int i = 0; i < list.size; ++i) {
    const auto first = std::find(columns.begin(), columns.end(), i);
    // Thumbnails start one column to the right of their first mapped column. In the 20-column
    // example above, image 0 starts at 1 with 15 columns and image 1 at 16 with 4.
    const unsigned int ind0 = first == columns.end() ? ww : (unsigned int)(first - columns.begin()) + 1;
    const auto past = std::find_if(columns.begin() + std::min(ind0, ww), columns.end(),
                                   [i](unsigned int v) { return v != i; });
    const unsigned int ind1 = past == columns.end() ? ww : (unsigned int)(past - columns.begin()) + 1;
    // An image with no column, or with just the last one, has no width left to draw and keeps its
    // -1.
    if (ind1 <= ind0) continue;
    const Kovo<T> &src = list[i].is_empty() ? black : list[i];
    Kovo<unsigned char> thumb =
      Kovo<T>::get_display_view(src, disp, (int)normalization, src.width / 2, src.height / 2, src.depth / 2);
    const unsigned long long fit = viewer_fit(thumb.width, thumb.height, 1, 85).height;
    // Heights are scaled so that the tallest fitted one fills the window: 40 with a maximum of 80
    // in a window 200 high gives 100. The cap keeps the later casts to int in range.
    unsigned int th = (unsigned int)std::min<unsigned long long>(fit * wh / std::max(1U, max_height), 1U << 30);
    if (th <= 32) th = 32;
    thumb.resize((int)(ind1 - ind0), (int)th, 1, thumb.spectrum == 1 ? 3 : (int)thumb.spectrum, 1,
                 kovo::boundary::dirichlet, 0, 0, 0, 0);
    // Centres the thumbnail; y is negative when it is taller than the window.
    const int y = (int)(0.5f * ((float)wh - (float)th));
    visual.draw_image((int)ind0, y, 0, 0, thumb, 1);
    positions(i, 0) = (int)ind0;
    positions(i, 1) = y;
    positions(i, 2) = (int)(ind0 + thumb.width);
    positions(i, 3) = y + (int)th - 1;
  }
  if (list.size && positions(0, 0) >= 0) --positions(0, 2);
  is_redisplay = true;
}

template<typename T>
void thumbnail_level<T>::redraw() {
  // Nothing moved, so the finished view is shown again at most, not rebuilt.
  if (anchor == drawn_anchor && current == drawn_current && !view.is_empty()) {
    if (is_redisplay) disp.display(view);
    is_redisplay = false;
    return;
  }
  if (anchor >= 0 && current >= 0) {
    // Highlight and label are drawn into this image, so it needs its own pixels; 'visual' must
    // stay unmarked for the next redraw.
    view.assign(visual, false);
    const int lo = std::min(anchor, current), hi = std::max(anchor, current);
    static const unsigned char white[3] = { 255, 255, 255 };
    for (int k = lo; k <= hi; ++k) {
      const int x0 = positions(k, 0), y0 = positions(k, 1), x1 = positions(k, 2), y1 = positions(k, 3);
      if (x0 < 0) continue;
      view.draw_rectangle(x0, y0, 0, 0, x1, y1, 0, (int)view.spectrum - 1, (unsigned char)0, 0.2f);
      if (x1 - x0 >= 8) view.draw_rectangle(x0, y0, x1, y1, white, 0.9f, 0xAAAAAAAAU);
    }
    // Images 2 to 5 with offset 10 read "#12 - #15, Size = 4".
    if (is_selecting)
      view.make_fitted_label(" Images #%u - #%u, Size = %u ", &font_height, label_at_bottom, index_offset + lo,
                             index_offset + hi, (unsigned int)(hi - lo + 1));
    else {
      const Kovo<T> &img = list[anchor];
      view.make_fitted_label(" Image #%u (%u,%u,%u,%u) ", &font_height, label_at_bottom, index_offset + anchor,
                             img.width, img.height, img.depth, img.spectrum);
    }
    is_redisplay = true;
  } else {
    view.assign(visual, true);
  }
  drawn_anchor = anchor;
  drawn_current = current;
  disp.display(view);
  is_redisplay = false;
}

template<typename T>
void thumbnail_level<T>::take_pointer() {
  const int mx = disp.mouse_x.load(std::memory_order_relaxed);
  const unsigned int b = disp.buttons.load(std::memory_order_relaxed);
  const bool left = b & 1, right = b & 2, middle = b & 4;
  if (mx >= 0 && (unsigned int)mx < columns.size()) {
    const int k = (int)columns[mx];
    // Releasing the button after a drag ends the step, while moving without a button only changes
    // the pointed image. A click is thus a selection of one image.
    if (!left) {
      if (is_selecting) is_end = true;
      else anchor = current = k;
    } else if (!is_selecting) {
      is_selecting = true;
      anchor = current = k;
    } else {
      current = k;
    }
  } else if (!is_selecting) {
    anchor = current = -1;
  } else if (left) {
    // Dragging off the row keeps the anchor, so coming back with the button down continues the
    // selection. Releasing it outside drops the selection.
    current = -1;
  } else {
    anchor = current = -1;
    is_selecting = is_end = false;
  }
  if (middle) {
    is_selecting = is_end = false;
    anchor = current = -1;
  }
  // An ending with -1 for both is what run_pass() reads as no range, so a nested level closes. In
  // the first level the button does nothing here.
  if (right && !is_first_call) {
    anchor = current = -1;
    is_end = true;
  }
  // The pointed image stays in anchor and current, since run_pass() opens the range around it.
  if (disp.wheel.load(std::memory_order_relaxed)) is_end = true;
}

template<typename T>
void thumbnail_level<T>::show_label(const char *format, const char *name) {
  // The message goes on a copy, so neither 'visual' nor a saved snapshot contains it.
  Kovo<unsigned char> copy(visual, false);
  copy.make_fitted_label(format, &font_height, label_at_bottom, name);
  disp.display(copy);
}

template<typename T>
void thumbnail_level<T>::save(bool is_snapshot) {
  const std::string name = next_free_name(is_snapshot);
  if (is_snapshot) {
    if (!visual.is_empty()) {
      show_label("%s", " Saving snapshot... ");
      visual.save(name.c_str());
      show_label(" Snapshot '%s' saved. ", name.c_str());
    }
  } else {
    show_label("%s", " Saving instance... ");
    list.save(name.c_str());
    show_label(" Instance '%s' saved. ", name.c_str());
  }
  // Records the release so the shortcut's key does not stay in front. It raises is_event, but
  // wait_event() clears that first, so the message stays until the next real event.
  disp.set_key_state(is_snapshot ? key_s : key_o, false);
  disp.wait_event();
}

template<typename T>
unsigned int thumbnail_level<T>::take_key(unsigned int key) {
  // Pressing control alone is swallowed, or it could end the level as an exit key before the
  // second key comes.
  if (key == key_ctrlleft || key == key_ctrlright) return 0;
  if (!is_ctrl_held(disp)) return key;
  switch (key) {
  case key_c:
    leave_fullscreen(disp);
    resize_to(disp, fit_screen(2 * disp.width / 3, 2 * disp.height / 3, 1));
    break;
  case key_d:
    leave_fullscreen(disp);
    resize_to(disp, viewer_fit(3 * disp.width / 2, 3 * disp.height / 2, 1, 100));
    break;
  case key_f:
    disp.resize_window(KovoDisplay::screen_width(), KovoDisplay::screen_height());
    disp.toggle_fullscreen();
    break;
  case key_r: {
    leave_fullscreen(disp);
    std::vector<unsigned int> widths;
    unsigned long long sum = 0;
    unsigned int max_height = 0;
    fitted_sizes(list, widths, sum, max_height);
    resize_to(disp, fit_screen((unsigned int)std::min<unsigned long long>(sum, ~0U), max_height, 1));
    break;
  }
  case key_o: save(false); return 0;
  case key_s: save(true); return 0;
  // Other combinations go back to select(), which tests them as exit keys.
  default: return key;
  }
  // Makes select() run its resize step in the same round.
  disp.is_resized.store(true, std::memory_order_relaxed);
  disp.set_key_state(key, false);
  discard_visual();
  return 0;
}

template<typename T>
image_range thumbnail_level<T>::select(unsigned int &key) {
  key = 0;
  for (;;) {
    // The key found in the previous round is returned through the reference, with an empty range.
    if (key || disp.is_closed.load(std::memory_order_relaxed)) return { -1, -1 };
    if (visual.is_empty()) compose();
    redraw();
    disp.wait_event();
    take_pointer();
    key = take_key(front_key(disp));
    if (disp.is_resized.load(std::memory_order_relaxed)) {
      disp.resize_window((int)disp.window_width.load(std::memory_order_relaxed),
                         (int)disp.window_height.load(std::memory_order_relaxed), false);
      discard_visual();
    }
    const int my = disp.mouse_y.load(std::memory_order_relaxed);
    // The label moves away from the pointer: in a window 200 high, rows 0-12 send it to the bottom
    // and rows from 187 back to the top. Emptying the view is needed because anchor and current
    // may be unchanged.
    if (my >= 0 && !label_at_bottom && my <= 12) {
      label_at_bottom = true;
      view.assign();
    } else if (my >= 0 && label_at_bottom && my >= (int)disp.height - 13) {
      label_at_bottom = false;
      view.assign();
    }
    key = exit_key(disp, key, exit_on_anykey);
    // A drag from right to left has current below anchor, so the two are put in order.
    if (is_end) return { std::min(anchor, current), std::max(anchor, current) };
  }
}

template class thumbnail_level<float>;
template class thumbnail_level<double>;

} // namespace kovo_viewer
} // namespace kovo_library
